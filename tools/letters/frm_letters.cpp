// The letters form: its construction and the recipient page.

#include "tools/letters/frm_letters.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/core/values/field_text.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "platform/folders/folders.h"
#include "platform/richtext/rich_edit.h"

using namespace Qt::Literals::StringLiterals;

// Construire runs before resize because FormResize reads Apercu, which is set while the editor
// page is built. Nothing is loaded here: the recipients, the list of models and the sender are
// read in FormShow.
TForm1::TForm1(TPrincipal &Principal) : P(Principal)
{
    setObjectName(u"Form1"_s);
    SetCaption(u"Courrier et publipostage"_s);
    Construire();
    resize(1180, 760);
    setMinimumSize(980, 620);
}

TForm1::~TForm1() = default;

void TForm1::Construire()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    PageCtrl = new ui::PageControl(this, u"PageControl1"_s);
    // With the tabs hidden, the user changes page through BtnCreerClick and BtnRetourClick, which
    // run the checks that go with the change.
    PageCtrl->SetTabsVisible(false);
    TabDonnees = new ui::TabSheet(PageCtrl, u"TabDonnees"_s, u"Données"_s);
    TabDonnees->setLayout(new QVBoxLayout);
    TabDonnees->layout()->addWidget(ConstruirePageDonnees());
    TabEditeur = new ui::TabSheet(PageCtrl, u"TabEditeur"_s, u"Editeur"_s);
    TabEditeur->setLayout(new QVBoxLayout);
    TabEditeur->layout()->setContentsMargins(0, 0, 0, 0);
    TabEditeur->layout()->addWidget(ConstruirePageEditeur());
    layout->addWidget(PageCtrl, 1);
    BarreEtat = new QStatusBar(this);
    BarreEtat->setSizeGripEnabled(false);
    layout->addWidget(BarreEtat);
}

QWidget *TForm1::ConstruirePageDonnees()
{
    auto *page = new QWidget(TabDonnees);
    auto *col = new QVBoxLayout(page);

    auto *haut = new QHBoxLayout;
    LblTitreDonnees =
        new ui::Label(page, u"LblTitreDonnees"_s, u" - SELECTION DES DESTINATAIRES - COURRIER ET PUBLIPOSTAGE - "_s);
    QFont titre = LblTitreDonnees->font();
    titre.setBold(true);
    LblTitreDonnees->setFont(titre);
    BtnAbandon = new ui::Button(page, u"BtnAbandon"_s, u"Abandon"_s);
    BtnCreerDocuments = new ui::Button(page, u"BtnCreerDocuments"_s, u"  Créer les documents >>"_s);
    haut->addWidget(LblTitreDonnees, 1);
    haut->addWidget(BtnAbandon);
    haut->addWidget(BtnCreerDocuments);
    col->addLayout(haut);

    auto *choix = new QHBoxLayout;
    GbxTiers = new ui::GroupBox(page, u"GbxTiers"_s, u"Tiers"_s);
    auto *tiers = new QHBoxLayout(GbxTiers);
    RbClients = new ui::RadioButton(GbxTiers, u"RbClients"_s, u"Clients"_s);
    RbFournisseurs = new ui::RadioButton(GbxTiers, u"RbFournisseurs"_s, u"Fournisseurs"_s);
    RbClients->setChecked(true);
    tiers->addWidget(RbClients);
    tiers->addWidget(RbFournisseurs);
    choix->addWidget(GbxTiers);

    GbxRecherche = new ui::GroupBox(page, u"GbxRecherche"_s, u"Recherche"_s);
    auto *recherche = new QHBoxLayout(GbxRecherche);
    EdtRecherche = new ui::Edit(GbxRecherche, u"EdtRecherche"_s);
    EdtRecherche->SetMaxLength(45);
    EdtRecherche->setMinimumWidth(260);
    BtnRechercher = new ui::Button(GbxRecherche, u"BtnRechercher"_s, u"Rechercher"_s);
    BtnToutAfficher = new ui::Button(GbxRecherche, u"BtnToutAfficher"_s, u"*"_s);
    BtnToutAfficher->setToolTip(u"Tout Afficher ... "_s);
    BtnToutAfficher->setFixedWidth(32);
    recherche->addWidget(EdtRecherche, 1);
    recherche->addWidget(BtnRechercher);
    recherche->addWidget(BtnToutAfficher);
    choix->addWidget(GbxRecherche, 1);

    auto *selection = new QVBoxLayout;
    BtnToutSelectionner = new ui::Button(page, u"BtnToutSelectionner"_s, u"Tout Sélectionner "_s);
    BtnRienSelectionner = new ui::Button(page, u"BtnRienSelectionner"_s, u"Rien Sélectionner"_s);
    selection->addWidget(BtnToutSelectionner);
    selection->addWidget(BtnRienSelectionner);
    choix->addLayout(selection);
    BtnCreer = new ui::Button(page, u"BtnCreer"_s, u" Créer >> "_s);
    BtnCreer->setMinimumHeight(52);
    QFont gros = BtnCreer->font();
    gros.setBold(true);
    BtnCreer->setFont(gros);
    choix->addWidget(BtnCreer);
    col->addLayout(choix);

    GrdTiers = new ui::Grid(page, u"GrdTiers"_s);
    // These headings, the widths below, the Colonne enum, the select list of ChargementGrille and
    // the values BtnCreerClick copies share one order of sixteen columns. A column added or moved
    // in one must be added or moved in the others.
    const char *const entetes[NbColonnes] = {"IdInt", "IdExt", "Civ.",  "Nom",     "Adresse 1", "Adresse 2",
                                             "Adr3",  "C.P.",  "Ville", "Pays",    "PblA",      "PblB",
                                             "Contact", "DivA", "Sélection", "DivB"};
    for (int c = 0; c < NbColonnes; ++c)
        GrdTiers->AddColumn(QString::fromUtf8(entetes[c]),
                            c == ColSelection ? ui::Grid::ColumnKind::Check : ui::Grid::ColumnKind::Text);
    // A width of 0 hides the column but keeps its cells: BtnCreerClick still reads hidden ones,
    // such as ColAdr2 or ColPays, into Persons. Column 3, ColNom, starts at 472 pixels, while
    // column 0, ColIdInt, is hidden.
    const int largeurs[NbColonnes] = {0, 0, 85, 472, 195, 0, 0, 50, 185, 0, 0, 0, 200, 0, 80, 0};
    for (int c = 0; c < NbColonnes; ++c) {
        if (largeurs[c] == 0)
            GrdTiers->setColumnHidden(c, true);
        else
            GrdTiers->setColumnWidth(c, largeurs[c]);
    }
    GrdTiers->SetColumnAutoSize(ColNom);
    GrdTiers->SetColumnAlignment(ColSelection, Qt::AlignCenter);
    col->addWidget(GrdTiers, 1);

    BtnAbandon->OnClick = [this] { Close(); };
    BtnCreerDocuments->OnClick = [this] { BtnCreerClick(); };
    BtnCreer->OnClick = [this] { BtnCreerClick(); };
    ui::Connect(RbClients, &QRadioButton::clicked, this, [this] { RbClientsClick(); });
    ui::Connect(RbFournisseurs, &QRadioButton::clicked, this, [this] { RbClientsClick(); });
    BtnRechercher->OnClick = [this] { BtnRechercherClick(); };
    EdtRecherche->OnKeyPress = [this](QChar &Key) {
        if (Key == u'\r') {
            Key = QChar();
            BtnRechercherClick();
        }
    };
    BtnToutAfficher->OnClick = [this] { BtnToutAfficherClick(); };
    BtnToutSelectionner->OnClick = [this] { SelectionnerTout(true); };
    BtnRienSelectionner->OnClick = [this] { SelectionnerTout(false); };
    return page;
}

void TForm1::LocaliserDossierModeles()
{
    const QString dossier = P.DossChemAppliLoc + P.StrFinDossBaseMod;
    // The creation is tried only when the folder is absent. If it fails, the exception leaves
    // before the path below is stored.
    if (!platform::FolderExists(dossier) && !platform::CreateFolder(dossier))
        throw std::runtime_error("Vavazevu vu Vovarov - Impossible de trouver le répertoire des modèles");
    STR_ChemDossModeleAvcSlh = dossier + u'/';
}

// Brings the form back to the recipient page with an empty editor and a fresh grid, so that
// showing it again does not start from the last letter. Persons is left alone here and is rebuilt
// by BtnCreerClick.
void TForm1::FormShow()
{
    CtrlClicDdeApercu = u"N"_s;
    PageCtrl->SetActivePage(TabDonnees);
    static const char *const nommages[] = {"Clients", "Locataires", "Membres", "Adhérents", "Sociétaire"};
    // The index picks one of the five labels, 0 for Clients up to 4 for Sociétaire; a value
    // outside that range leaves the button's label as it is.
    if (P.IdNommageTiers >= 0 && P.IdNommageTiers < 5)
        RbClients->setText(QString::fromUtf8(nommages[P.IdNommageTiers]));
    ListerModeles();
    NouvelEditeurVide();
    SetCaption(u"Courrier - Publipostage"_s);
    ChargementGrille(QString());
    P.InterroLigneXBis(u"SELECT * FROM TbDoss WHERE TbDoss_IdDoss = "_s + QuotedStr(u"1"_s));
    // A row with fewer fields than expected gives empty strings rather than a read past the end of
    // the list.
    const auto valeur = [this](int i) { return i < P.TslIntLxBis.Count() ? P.TslIntLxBis.Strings(i) : QString(); };
    // The values fill TEmetteur in the order its fields are declared, and positions 8 and 14 of
    // the row are left out. A column inserted in the middle of TbDoss would shift them, since
    // SELECT * returns the columns in table order.
    Emetteur = {valeur(5), valeur(6), valeur(7), valeur(9), valeur(10), valeur(11), valeur(12), valeur(13), valeur(15)};
}

// At the starting width of 1180 the pane gets 570 pixels, and at the minimum of 980 it gets 470,
// so the floor of 200 matters only below the form's own minimum. The width is set on Apercu's
// parent, which also holds the page scroll bar.
void TForm1::FormResize()
{
    // The preview pane takes half the page less 20 pixels, the editor half less 9.
    if (Apercu)
        Apercu->parentWidget()->setFixedWidth(std::max(200, width() / 2 - 20));
}

void TForm1::RbClientsClick()
{
    EdtRecherche->clear();
    ChargementGrille(QString());
}

void TForm1::BtnRechercherClick() { ChargementGrille(EdtRecherche->Text().trimmed()); }

void TForm1::BtnToutAfficherClick()
{
    EdtRecherche->clear();
    ChargementGrille(QString());
}

bool TForm1::Coche(int Row) const { return GrdTiers->Checked(ColSelection, Row); }

void TForm1::Cocher(int Row, bool Coche) { GrdTiers->SetChecked(ColSelection, Row, Coche); }

void TForm1::SelectionnerTout(bool Coche)
{
    const ui::GridUpdate update(*GrdTiers);
    for (int r = 0; r < GrdTiers->RowCount(); ++r)
        Cocher(r, Coche);
}

// Rebuilds the grid from the customer or supplier table, visible records only, ordered by name. An
// empty search lists them all; digits alone search the start of TbDCF_NmIdCltFr, anything else the
// start of TbDCF_Nom. When AccentsEnJokers leaves the text unchanged, 12 gives LIKE '12%' on the
// first and dupont gives LIKE 'DUPONT%' on the second. Every row comes back unticked, so ticks
// made before a new search are lost.
void TForm1::ChargementGrille(const QString &Recherche)
{
    const QString s = AccentsEnJokers(Recherche);
    QString sql = u"SELECT TbDCF_NmIdCltFr, TbDCF_RefExt, TbDCF_Civilite, TbDCF_Nom, TbDCF_Adr1, TbDCF_Adr2, "
                  u"TbDCF_Adr3, TbDCF_CP, TbDCF_Ville, TbDCF_Pays, TbDCF_LibPubliA, TbDCF_LibPubliB, "
                  u"TbDCF_Contact, TbDCF_DateDonDern, TbDCF_MontantDonDern, TbDCF_Date_Don_StrDern FROM "_s +
                  (RbFournisseurs->isChecked() ? u"TbFR"_s : u"TbCLT"_s);
    static const QRegularExpression chiffres(u"^[0-9]+$"_s);
    if (s.isEmpty())
        sql += u" WHERE TbDCF_Visible = 'Y' ORDER BY TbDCF_Nom"_s;
    else
        sql += (chiffres.match(s).hasMatch() ? u" WHERE TbDCF_Visible = 'Y' AND UPPER(TbDCF_NmIdCltFr) LIKE "_s
                                              : u" WHERE TbDCF_Visible = 'Y' AND UPPER(TbDCF_Nom) LIKE "_s) +
               QuotedStr(s.toUpper() + u'%') + u" ORDER BY TbDCF_Nom"_s;
    TKLDQuery &q = *P.qQuery;
    q.Close();
    q.SetSQLText(sql.toStdString());
    q.Open();
    const ui::GridUpdate update(*GrdTiers);
    GrdTiers->ClearRows();
    for (q.First(); !q.Eof(); q.Next()) {
        const int row = GrdTiers->AddRow();
        for (int c = 0; c < NbColonnes; ++c) {
            // The query has a field at this position, which keeps field and column numbers equal,
            // but the cell is a tick box and gets no text.
            if (c == ColSelection)
                continue;
            GrdTiers->SetCell(c, row, TexteChamp(q.Fields(c)));
        }
        const QString civilite = GrdTiers->Cell(ColCiv, row).trimmed();
        QString texte;
        if (!civilite.isEmpty()) {
            // Designations are kept by code in FCivilites, a member of the form, so rows with the
            // same code cost one query. An empty result is kept too, and the test on end() tells
            // it apart from a code not met yet.
            auto it = FCivilites.find(civilite);
            if (it == FCivilites.end()) {
                QString designation;
                // The code goes into the SQL without quotes, so only a string of digits is looked
                // up; any other text ends as an empty title.
                if (chiffres.match(civilite).hasMatch())
                    designation = P.InterroX(u"select Designation FROM TbCivil WHERE IdRef = "_s + civilite);
                // The trailing space is part of the stored title: a designation Madame is kept as
                // "Madame ", while a code without designation stays empty, with no stray space.
                it = FCivilites.insert(civilite, designation.isEmpty() ? QString() : designation + u' ');
            }
            texte = *it;
        }
        GrdTiers->SetCell(ColCiv, row, texte);
        Cocher(row, false);
    }
    q.Close();
}

// Passes from the recipients to the editor: refuses when nothing is ticked, otherwise copies the
// ticked rows to Persons in grid order and loads the starting model. Persons is a copy, so later
// changes to the grid do not reach the merge until this runs again.
void TForm1::BtnCreerClick()
{
    bool coche = false;
    for (int r = 0; r < GrdTiers->RowCount() && !coche; ++r)
        coche = Coche(r);
    if (!coche) {
        P.TskMessageBox(0, QString(), QString(),
                        u"Les destinataires doivent être sélectionnés avant la réalisation du courrier.\r"
                        u"Il est nécessaire de cocher une ou plusieurs cases de la dernière colonne."_s,
                        u"Remarque..."_s, 64);
        return;
    }
    PageCtrl->SetActivePage(TabEditeur);
    AfficherGroupeModeles(true);
    Persons.clear();
    for (int r = 0; r < GrdTiers->RowCount(); ++r) {
        if (!Coche(r))
            continue;
        const auto cell = [&](int c) { return GrdTiers->Cell(c, r); };
        // The empty string stands at the place of ColSelection, which has no text, so that ColDivB
        // still lands in the last field.
        Persons.push_back({cell(ColIdInt), cell(ColIdExt), cell(ColCiv), cell(ColNom), cell(ColAdr1), cell(ColAdr2),
                           cell(ColAdr3), cell(ColCp), cell(ColVille), cell(ColPays), cell(ColPblA), cell(ColPblB),
                           cell(ColContact), cell(ColDivA), QString(), cell(ColDivB)});
    }
    LblCompteur->SetCaption(QString::number(Persons.size()) + u" sélection(s) dans la base de données."_s);
    PositionnerSur(u"w Aide"_s);
    CbxModelesChange();
}
