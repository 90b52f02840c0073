/*
 * Shows the contacts of TbAgenda on two stacked screens, a searchable list and an entry form,
 * beside a panel with the numbers of the contact in hand. ChargementListe reads the rows into
 * Lignes and fills the grid in the same order, so a grid row number is also an index into Lignes.
 * An entry goes from the edits to the Agd_ fields of the main window, whose ADG_Insert or
 * ADG_Update is then called before the list is read again. TypeSaisie is set while an entry is
 * open and blocks closing; Stabiliseur and StabiliseurSleep hold back the automatic search.
 */
#include "tools/frm_agenda.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "app/core/services/app_settings.h"
#include "app/core/values/field_text.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "db/query/query.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Both options are stored as "Y" or "N": the first for the search that runs while typing, the
// second for loading the whole list when the form opens. FormShow reads them and an accepted close
// writes them back.
const QString kOptionReport = u"Doss_ActiveReportAgdChk"_s;
const QString kOptionListe = u"Doss_ActiveAutoListAgdChk"_s;
// Positions in a row of Lignes and in the grid alike. ConstruireRecherche and AfficherLigne use
// the same positions as plain numbers, so a change here must be made there too.
constexpr int kColNom = 4, kColCp = 8, kColVille = 9;

} // namespace

// The widgets are built before the settings are applied, because the saved splitter width needs
// Separateur to exist. The size and position set first are what remains when no settings can be
// read.
TFrmAgenda::TFrmAgenda(TPrincipal &Principal) : P(Principal)
{
    setObjectName(u"FrmAgenda"_s);
    SetCaption(u"Répertoire - Contacts"_s);
    Construire();
    resize(835, 525);
    setMinimumSize(700, 460);
    SetPosition(Position::ScreenCenter);
    try {
        SettingsG = std::make_unique<TAppSettingsG>();
        SettingsG->ApplyTo(*this);
        if (SettingsG->FLastPosition != 0)
            SetPosition(Position::ScreenCenter);
        else
            SetPosition(Position::Designed);
        // Zero means no width was saved, and the sizes given by Construire stay. The right side
        // gets the rest of the window but at least 200: at a width of 835, a saved 300 gives 300
        // and 535, while a saved 700 would leave 135 and so asks for 200.
        if (SettingsG->FLastTreeWidth > 0)
            Separateur->setSizes({SettingsG->FLastTreeWidth, std::max(200, width() - SettingsG->FLastTreeWidth)});
    } catch (const std::exception &) {
        // The form opens without its settings rather than not at all. The null pointer also tells
        // the destructor to save nothing, so settings that could not be read are not overwritten
        // with defaults.
        SettingsG.reset();
    }
}

TFrmAgenda::~TFrmAgenda()
{
    if (!SettingsG)
        return;
    // The form's state is taken first, then the splitter's left width, and only then is the whole
    // saved; a value set after SaveSettings would be lost.
    SettingsG->StoreFrom(*this);
    SettingsG->FLastTreeWidth = Separateur->sizes().value(0);
    SettingsG->SaveSettings();
}

void TFrmAgenda::Construire()
{
    auto *layout = new QVBoxLayout(this);
    Separateur = new QSplitter(Qt::Horizontal, this);
    GbxListe = new ui::GroupBox(Separateur, u"GbxListe"_s, u"CRÉATION - LISTE"_s);
    auto *gauche = new QVBoxLayout(GbxListe);
    Ecrans = new QStackedWidget(GbxListe);
    // Both screens are made here, once, and stay alive in the stack; switching between them only
    // changes the current widget, so the edits and the grid keep their content.
    EcranRecherche = ConstruireRecherche();
    EcranSaisie = ConstruireSaisie();
    Ecrans->addWidget(EcranRecherche);
    Ecrans->addWidget(EcranSaisie);
    gauche->addWidget(Ecrans);
    GbxContact = new ui::GroupBox(Separateur, u"GbxContact"_s, u"CONTACT"_s);
    auto *droite = new QFormLayout(GbxContact);
    LblNomContact = new ui::Label(GbxContact, u"LblNomContact"_s);
    QFont gras = LblNomContact->font();
    gras.setBold(true);
    gras.setPointSizeF(gras.pointSizeF() * 1.2);
    LblNomContact->setFont(gras);
    LblNomContact->setWordWrap(true);
    LblTel = new ui::Label(GbxContact, u"LblTel"_s);
    LblFax = new ui::Label(GbxContact, u"LblFax"_s);
    LblPortable = new ui::Label(GbxContact, u"LblPortable"_s);
    LblMail = new ui::Label(GbxContact, u"LblMail"_s);
    droite->addRow(LblNomContact);
    droite->addRow(u"Téléphone"_s, LblTel);
    droite->addRow(u"Fax"_s, LblFax);
    droite->addRow(u"Portable"_s, LblPortable);
    droite->addRow(LblMail);
    Separateur->addWidget(GbxListe);
    Separateur->addWidget(GbxContact);
    Separateur->setSizes({480, 355});
    layout->addWidget(Separateur);

    TmrRecherche = new QTimer(this);
    // Single shot: each start gives one search. The 150 ms run from the key that started the
    // pause, since EdtRechercheKeyUp ignores further keys until it ends.
    TmrRecherche->setSingleShot(true);
    TmrRecherche->setInterval(150);
    ui::Connect(TmrRecherche, &QTimer::timeout, this, [this] { RechercheAutoTimer(); });
}

// Builds the list screen and wires its events. It runs before the contact panel's labels are
// created, so nothing here may call Contact or AfficherLigne directly; the handlers do so only
// later, on user action.
QWidget *TFrmAgenda::ConstruireRecherche()
{
    auto *ecran = new QWidget(Ecrans);
    auto *col = new QVBoxLayout(ecran);
    col->setContentsMargins(0, 0, 0, 0);
    auto *barre = new QHBoxLayout;
    BtnNouveau = new ui::Button(ecran, u"BtnNouveau"_s, u"NOUVEAU"_s);
    BtnModifier = new ui::Button(ecran, u"BtnModifier"_s);
    BtnModifier->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    BtnModifier->setToolTip(u"Modifier le contact"_s);
    BtnSupprimer = new ui::Button(ecran, u"BtnSupprimer"_s);
    BtnSupprimer->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    BtnSupprimer->setToolTip(u"Supprimer le contact"_s);
    BtnFermer = new ui::Button(ecran, u"BtnFermer"_s);
    BtnFermer->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    BtnFermer->setToolTip(u"Fermer"_s);
    barre->addWidget(BtnNouveau);
    barre->addWidget(BtnModifier);
    barre->addWidget(BtnSupprimer);
    barre->addStretch();
    barre->addWidget(BtnFermer);
    col->addLayout(barre);
    auto *recherche = new QHBoxLayout;
    EdtRecherche = new ui::Edit(ecran, u"EdtRecherche"_s);
    EdtRecherche->SetMaxLength(50);
    EdtRecherche->setToolTip(u"Saisir un nom à rechercher"_s);
    EdtRecherche->setPlaceholderText(u"Saisir un nom à rechercher ..."_s);
    BtnRechercher = new ui::Button(ecran, u"BtnRechercher"_s);
    BtnRechercher->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BtnRechercher->setToolTip(u"Rechercher"_s);
    recherche->addWidget(EdtRecherche, 1);
    recherche->addWidget(BtnRechercher);
    col->addLayout(recherche);
    auto *options = new QHBoxLayout;
    ChkRechAuto = new ui::CheckBox(ecran, u"ChkRechAuto"_s, u"Rech. autom. saisie..."_s);
    ChkListeOuverture = new ui::CheckBox(ecran, u"ChkListeOuverture"_s, u"Lancer la liste à l'ouverture..."_s);
    options->addWidget(ChkRechAuto);
    options->addWidget(ChkListeOuverture);
    options->addStretch();
    col->addLayout(options);
    GrdContacts = new ui::Grid(ecran, u"GrdContacts"_s);
    // The headings follow the column order of TbAgenda, as the rows are read by position. The
    // first 20 match the entries of Lignes; the last one, Divers, gets no value from it.
    const char *const entetes[] = {"IdContact", "IdDossier", "IdRefExt", "Civilite", "Nom", "Adr1", "Adr2",
                                   "Adr3", "Cp", "Ville", "Pays", "Tel", "Fax", "Portable", "Mail", "SiteW",
                                   "GpeTiers1C2F", "TableTiers", "IdTiers", "Tiers1Y2N", "Divers"};
    for (int c = 0; c < 21; ++c) {
        GrdContacts->AddColumn(QString::fromLatin1(entetes[c]));
        // The other columns stay hidden but keep their place, so that grid column numbers and
        // positions in Lignes remain the same.
        GrdContacts->setColumnHidden(c, c != 4 && c != 8 && c != 9);
    }
    GrdContacts->setColumnWidth(8, 60);
    GrdContacts->setColumnWidth(9, 140);
    GrdContacts->SetColumnAutoSize(4);
    col->addWidget(GrdContacts, 1);

    BtnNouveau->OnClick = [this] { BtnNouveauClick(); };
    BtnModifier->OnClick = [this] { BtnModifierClick(); };
    BtnSupprimer->OnClick = [this] { BtnSupprimerClick(); };
    BtnFermer->OnClick = [this] { Close(); };
    BtnRechercher->OnClick = [this] { BtnRechercherClick(); };
    // textEdited fires for the user's changes only, not for text set by code, so filling the edit
    // from the program starts no search.
    connect(EdtRecherche, &QLineEdit::textEdited, this, [this] { ui::RunHandler([this] { EdtRechercheKeyUp(); }); });
    GrdContacts->OnClick = [this] { AfficherLigne(GrdContacts->SelectedRow()); };
    // The panel follows the selection when it is moved with the arrow keys, which raise no click.
    // Reading it on key release gives the row reached, since the selection has moved by then.
    GrdContacts->OnKeyUp = [this](int Key) {
        if (Key == Qt::Key_Up || Key == Qt::Key_Down)
            AfficherLigne(GrdContacts->SelectedRow());
    };
    // Without this test a double click on an empty part of the grid would bring up the message
    // BtnModifierClick shows when no row is selected.
    GrdContacts->OnDblClick = [this] {
        if (GrdContacts->SelectedRow() >= 0)
            BtnModifierClick();
    };
    return ecran;
}

QWidget *TFrmAgenda::ConstruireSaisie()
{
    auto *ecran = new QWidget(Ecrans);
    auto *col = new QVBoxLayout(ecran);
    col->setContentsMargins(0, 0, 0, 0);
    auto *barre = new QHBoxLayout;
    BtnAbandon = new ui::Button(ecran, u"BtnAbandon"_s, u"ABANDON"_s);
    BtnValider = new ui::Button(ecran, u"BtnValider"_s, u"VALIDER"_s);
    barre->addWidget(BtnAbandon);
    barre->addStretch();
    barre->addWidget(BtnValider);
    col->addLayout(barre);
    LblTitreSaisie = new ui::Label(ecran, u"LblTitreSaisie"_s, u"- Création - Modification d'un contact -"_s);
    LblTitreSaisie->setAlignment(Qt::AlignCenter);
    col->addWidget(LblTitreSaisie);
    auto *form = new QFormLayout;
    // One line per edit: the member that receives it, its object name, its label, its position in
    // a row of Lignes and its greatest length. EdtVille, for instance, has tag 9 and is filled
    // from Lignes[r][9]. Position 7, the third address line, has no edit, hence the step from 6 to
    // 8.
    const struct {
        ui::Edit *TFrmAgenda::*Champ;
        const char *Nom, *Libelle;
        int Tag, Longueur;
    } edits[] = {
        {&TFrmAgenda::EdtNom, "EdtNom", "Nom", 4, 50},      {&TFrmAgenda::EdtAdr1, "EdtAdr1", "Adresse", 5, 50},
        {&TFrmAgenda::EdtAdr2, "EdtAdr2", "", 6, 50},       {&TFrmAgenda::EdtCp, "EdtCp", "Cp", 8, 6},
        {&TFrmAgenda::EdtVille, "EdtVille", "Ville", 9, 45}, {&TFrmAgenda::EdtPays, "EdtPays", "Pays", 10, 25},
        {&TFrmAgenda::EdtTel, "EdtTel", "Téléphone", 11, 20}, {&TFrmAgenda::EdtFax, "EdtFax", "Fax", 12, 20},
        {&TFrmAgenda::EdtPortable, "EdtPortable", "Portable", 13, 20},
        {&TFrmAgenda::EdtMail, "EdtMail", "Mail", 14, 60},
    };
    for (const auto &e : edits) {
        auto *edit = new ui::Edit(ecran, QString::fromLatin1(e.Nom));
        edit->Tag = e.Tag;
        edit->SetMaxLength(e.Longueur);
        // The pointer to member sets the form's own field, so Edits and the handlers can use
        // EdtNom and the others by name. They hold no valid pointer before this loop has run.
        this->*e.Champ = edit;
        form->addRow(QString::fromUtf8(e.Libelle), edit);
    }
    col->addLayout(form);
    col->addStretch();
    // Only these five values appear in the contact panel, so the address edits need no connection.
    for (ui::Edit *e : {EdtNom, EdtTel, EdtFax, EdtPortable, EdtMail})
        connect(e, &QLineEdit::textEdited, this, [this] { AfficherSaisie(); });
    BtnAbandon->OnClick = [this] { BtnAbandonClick(); };
    BtnValider->OnClick = [this] { BtnValiderClick(); };
    return ecran;
}

std::vector<ui::Edit *> TFrmAgenda::Edits() const
{
    return {EdtNom, EdtAdr1, EdtAdr2, EdtCp, EdtVille, EdtPays, EdtTel, EdtFax, EdtPortable, EdtMail};
}

void TFrmAgenda::Info(const QString &Texte) { P.TskMessageBox(0, QString(), QString(), Texte, u"Remarque..."_s, 64); }

void TFrmAgenda::Contact(const QString &Nom, const QString &Tel, const QString &Fax, const QString &Portable,
                         const QString &Mail)
{
    LblNomContact->SetCaption(Nom);
    LblTel->SetCaption(Tel);
    LblFax->SetCaption(Fax);
    LblPortable->SetCaption(Portable);
    LblMail->SetCaption(Mail);
}

// An option not yet stored is created as "Y", so both are on the first time the form is shown and
// the whole list loads at once. If the store cannot be read or written the answer is "N", which
// leaves the option off and lets the form open.
QString TFrmAgenda::Option(const QString &Nom)
{
    try {
        if (ExisteRegistreGlob(Nom))
            return LectRegistreGlob(Nom);
        EcritRegistreGlob(Nom, u"Y"_s);
        return u"Y"_s;
    } catch (const std::exception &) {
        return u"N"_s;
    }
}

void TFrmAgenda::FormShow()
{
    try {
        // Reopens the automatic search in case the form was left during a pause.
        StabiliseurSleep = u"Y"_s;
        Contact({}, {}, {}, {}, {});
        Ecrans->setCurrentWidget(EcranRecherche);
        Activ_Report_Chk = Option(kOptionReport);
        Activ_AutoList_Chk = Option(kOptionListe);
        ChkRechAuto->setChecked(Activ_Report_Chk == u"Y"_s);
        ChkListeOuverture->setChecked(Activ_AutoList_Chk == u"Y"_s);
        if (ChkListeOuverture->isChecked()) {
            Stabiliseur = u"N"_s;
            ChargementListe(QString());
            Stabiliseur = u"Y"_s;
        }
    } catch (const std::exception &) {
        // The failure may have come during the load, with the flag at "N"; left so,
        // EdtRechercheKeyUp would ignore every key.
        Stabiliseur = u"Y"_s;
        Info(u"Erreur lors de l'ouverture.\rCliquez sur Valider ou Abandon."_s);
    }
}

// Replaces the whole list by the contacts matching the text, or by all of them when it is empty.
// The grid, Lignes and the panel are emptied first, so a query that fails leaves an empty list and
// not rows of the former search.
void TFrmAgenda::ChargementListe(const QString &Recherche)
{
    GrdContacts->ClearRows();
    Lignes.clear();
    Contact({}, {}, {}, {}, {});
    const QString s = AccentsEnJokers(Recherche);
    static const QRegularExpression chiffres(u"^[0-9]+$"_s);
    QString sql = u"SELECT * FROM TbAgenda "_s;
    // Text made of digits alone searches the contact's id, anything else the name, and both match
    // from the start: 12 finds ids 12, 120 and 1234, while DUP finds names beginning with it. The
    // column and the text are both put in capitals, so the case typed does not matter.
    if (s.isEmpty())
        sql += u"ORDER BY TbAgd_Nom"_s;
    else
        sql += (chiffres.match(s).hasMatch() ? u"WHERE UPPER(TbAgd_NmIdCltFr) LIKE "_s : u"WHERE UPPER(TbAgd_Nom) LIKE "_s) +
               QuotedStr(s.toUpper() + u'%') + u" ORDER BY TbAgd_Nom"_s;
    // This query belongs to the main window and also serves the numbering and the deletion below.
    // It is closed before its text changes and again once read, so that the next user finds it
    // free.
    TKLDQuery &q = *P.qQueryGlob3;
    q.Close();
    q.SetSQLText(sql.toStdString());
    q.Open();
    const ui::GridUpdate update(*GrdContacts);
    for (q.First(); !q.Eof(); q.Next()) {
        auto &ligne = Lignes.emplace_back();
        // Fields are taken by position from SELECT *, so the table must keep its first 20 columns
        // in this order; the edits' tags, the panel and the visible columns all rely on it.
        for (int c = 0; c < kColonnes; ++c)
            ligne[c] = TexteChamp(q.Fields(c));
    }
    q.Close();
    // Only the shown cells get an item: a list of 10,000 contacts fills at once.
    GrdContacts->SetRowCount(static_cast<int>(Lignes.size()));
    for (int r = 0; r < GrdContacts->RowCount(); ++r)
        for (const int c : {kColNom, kColCp, kColVille})
            GrdContacts->SetCell(c, r, Lignes[r][c]);
}

void TFrmAgenda::AfficherLigne(int Row)
{
    // The grid gives a negative row when nothing is selected. The id is cleared then, so that no
    // contact remains designated by an earlier selection.
    if (Row < 0 || Row >= GrdContacts->RowCount()) {
        IdModifNgAgd.clear();
        return;
    }
    const auto cell = [&](int c) { return Lignes[Row][c]; };
    Contact(cell(4), cell(11), cell(12), cell(13), cell(14));
    IdModifNgAgd = cell(0);
}

void TFrmAgenda::AfficherSaisie()
{
    // Trimmed as BtnValiderClick trims them, so the panel shows the values as they will be handed
    // over.
    Contact(EdtNom->Text().trimmed(), EdtTel->Text().trimmed(), EdtFax->Text().trimmed(),
            EdtPortable->Text().trimmed(), EdtMail->Text().trimmed());
}

void TFrmAgenda::ViderSaisie()
{
    for (ui::Edit *e : Edits())
        e->clear();
    // The main window's fields outlive this form's entry, so they are emptied along with the
    // edits; otherwise values of the former contact would remain in them.
    for (QString *champ : {&P.Agd_Nom, &P.Agd_Adr1, &P.Agd_Adr2, &P.Agd_CP, &P.Agd_Ville, &P.Agd_Pays, &P.Agd_Tel,
                           &P.Agd_Fax, &P.Agd_Portable, &P.Agd_Mail})
        champ->clear();
}

void TFrmAgenda::BtnNouveauClick()
{
    ViderSaisie();
    Ecrans->setCurrentWidget(EcranSaisie);
    TypeSaisie = u"INSERT"_s;
    EdtNom->setFocus();
}

void TFrmAgenda::BtnModifierClick()
{
    const int r = GrdContacts->SelectedRow();
    if (r < 0) {
        Info(u"Procédez à une selection de ligne ...\r"_s);
        return;
    }
    // The id is taken from the selected row itself, not from what AfficherLigne last stored.
    // BtnValiderClick uses it to say which contact to update.
    IdModifNgAgd = Lignes[r][0];
    P.IdElementModifAgd = IdModifNgAgd;
    for (ui::Edit *e : Edits())
        e->SetText(Lignes[r][e->Tag]);
    Ecrans->setCurrentWidget(EcranSaisie);
    TypeSaisie = u"UPDATE"_s;
    // Text set by code raises no textEdited, so the panel has to be refreshed by hand.
    AfficherSaisie();
}

void TFrmAgenda::BtnRechercherClick()
{
    Stabiliseur = u"N"_s;
    ChargementListe(EdtRecherche->Text().trimmed());
    Stabiliseur = u"Y"_s;
}

void TFrmAgenda::EdtRechercheKeyUp()
{
    // A key typed while a search pauses or runs is taken by that search,
    // which reads the edit when its pause ends.
    if (!ChkRechAuto->isChecked() || StabiliseurSleep == u"N"_s || Stabiliseur == u"N"_s)
        return;
    // Closes the door until the pause ends. Typing "dup" within 150 ms starts one pause at the
    // "d"; the "u" and the "p" return above, and the search then reads "dup".
    StabiliseurSleep = u"N"_s;
    TmrRecherche->start();
}

void TFrmAgenda::RechercheAutoTimer()
{
    TmrRecherche->stop();
    // The pause is over, so its flag is released before the load; from here Stabiliseur alone
    // holds back a new search.
    StabiliseurSleep = u"Y"_s;
    Stabiliseur = u"N"_s;
    ChargementListe(EdtRecherche->Text().trimmed());
    Stabiliseur = u"Y"_s;
    // A single result is selected and shown at once, without a click. With none or several the
    // panel stays empty, since no contact has been chosen.
    if (GrdContacts->RowCount() == 1) {
        GrdContacts->SetSelectedRow(0);
        AfficherLigne(0);
    } else {
        Contact({}, {}, {}, {}, {});
    }
}

// Checks the name, the only value required, copies the entry to the main window's contact fields
// and has it inserted or updated there according to TypeSaisie.
void TFrmAgenda::BtnValiderClick()
{
    if (EdtNom->Text().trimmed().isEmpty()) {
        Info(u"Indiquez un nom de contact. Merci.\r"_s);
        return;
    }
    const std::pair<QString *, ui::Edit *> champs[] = {
        {&P.Agd_Nom, EdtNom},     {&P.Agd_Adr1, EdtAdr1}, {&P.Agd_Adr2, EdtAdr2},         {&P.Agd_CP, EdtCp},
        {&P.Agd_Ville, EdtVille}, {&P.Agd_Pays, EdtPays}, {&P.Agd_Tel, EdtTel},           {&P.Agd_Fax, EdtFax},
        {&P.Agd_Portable, EdtPortable}, {&P.Agd_Mail, EdtMail}};
    for (const auto &[champ, edit] : champs)
        *champ = edit->Text().trimmed();
    P.Agd_NmIdDoss = P.IdLgnGlobBddPpal;
    // This form writes no reference, civility, third line, web site nor link
    // to a party: whatever a card left in the record is not carried over.
    for (QString *champ : {&P.Agd_RefExt, &P.Agd_Civilite, &P.Agd_Adr3, &P.Agd_Site_web, &P.Agd_GpeTiers1C2F,
                           &P.Agd_TableTiers, &P.Agd_IdTableTiers, &P.Agd_EstUnTiers1Y2N})
        champ->clear();
    if (TypeSaisie == u"INSERT"_s) {
        // On an empty table Max returns null, which is no number to add one to, so the first
        // contact gets 1 directly. Otherwise the new id is the highest plus one: after 41 comes
        // 42. If 42 is then deleted, the next contact gets 42 again.
        if (P.InterroXG(u"Select Count(*) From TbAgenda"_s) == u"0"_s) {
            IdMaxListeAgd = u"1"_s;
        } else {
            TKLDQuery &q = *P.qQueryGlob3;
            q.Close();
            q.SetSQLText("select Max(TbAgd_NmIdCltFr) As \"NmIdTiers\" From TbAgenda");
            q.Open();
            IdMaxListeAgd = QString::number(EntierStrict(TexteChamp(q.Fields(0))) + 1);
            q.Close();
        }
        P.Agd_NmIdCltFr = IdMaxListeAgd;
        P.ADG_Insert(nullptr);
    } else if (TypeSaisie == u"UPDATE"_s) {
        P.Agd_NmIdCltFr = IdModifNgAgd;
        P.IdElementModifAgd = IdModifNgAgd;
        P.ADG_Update(nullptr);
    }
    // The full list is read again, whatever search was active, so the contact just written appears
    // in it. TypeSaisie is cleared last: if the writing throws, the entry screen stays with its
    // text and can be validated again.
    ChargementListe(QString());
    Ecrans->setCurrentWidget(EcranRecherche);
    TypeSaisie.clear();
}

void TFrmAgenda::BtnAbandonClick()
{
    if (P.TskMessageDlgBs(0, QString(), QString(), u"Voulez-vous quitter cet écran ?"_s, ui::MsgDlgType::Confirmation,
                          ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;
    Ecrans->setCurrentWidget(EcranRecherche);
    ViderSaisie();
    // Ends the entry, after which FormCloseQuery lets the form close.
    TypeSaisie.clear();
}

void TFrmAgenda::BtnSupprimerClick()
{
    const int r = GrdContacts->SelectedRow();
    if (r < 0) {
        Info(u"Procédez à une sélection de ligne ... Merci.\r"_s);
        return;
    }
    if (P.TskMessageDlgBs(0, QString(), QString(), u"Voulez-vous supprimer ce contact ?"_s,
                          ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;
    // The id goes through a conversion to an integer, so the statement is built from a number and
    // not from the text of the cell. It is read before the reload below, which empties Lignes.
    const int id = EntierStrict(Lignes[r][0].trimmed());
    TKLDQuery &q = *P.qQueryGlob3;
    q.Close();
    q.SetSQLText((u"DELETE FROM TbAgenda WHERE TbAgd_NmIdCltFr = "_s + QString::number(id)).toStdString());
    q.ExecSQL();
    q.Close();
    ChargementListe(QString());
}

// Refuses to close while an entry is open, which would otherwise be lost without a question. The
// two options are stored only once closing is accepted, for the next FormShow.
void TFrmAgenda::FormCloseQuery(bool &CanClose)
{
    if (TypeSaisie == u"INSERT"_s || TypeSaisie == u"UPDATE"_s) {
        Info(u"Merci de finir l'opération en cours.\rCliquez sur Valider ou Abandon."_s);
        CanClose = false;
        return;
    }
    EcritRegistreGlob(kOptionReport, ChkRechAuto->isChecked() ? u"Y"_s : u"N"_s);
    EcritRegistreGlob(kOptionListe, ChkListeOuverture->isChecked() ? u"Y"_s : u"N"_s);
}
