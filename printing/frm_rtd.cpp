// The donation receipt form: its layout, its lists, opening (beneficiary,
// last choices, receipt number) and closing.

#include "printing/frm_rtd.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/core/services/app_settings.h"
#include "app/core/openers/form_openers.h"
#include "app/core/services/now.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"

using namespace Qt::Literals::StringLiterals;

// Stands in the donor's name label from construction until RecevoirTiers writes a real name over
// it.
const QString TFrmRTD::kSansDonateur = u"Nom donateur ... [ Cliquer sur 'Changer - Choisir un donateur' ...]"_s;

namespace {

const QString kNonDetermine = u"< non déterminé >"_s;

// The registry values of the box-1 dates: day text, month index, year text.
struct ValeursDate {
    const char *Jour, *Mois, *An;
};
// Row l goes with date group 2 + l: both the reading and the writing of the registry walk this
// table and Groupe side by side, so the rows must stay in the order of the lines of box 1.
const ValeursDate kRegDates[] = {{"REG_RTD_DTL1_DY", "REG_RTD_DTL1_MT", "REG_RTD_DTL1_YR"},
                                 {"REG_RTD_DTL2_DY", "REG_RTD_DTL2_MT", "REG_RTD_DTL2_YR"},
                                 {"REG_RTD_DTL3_DY", "REG_RTD_DTL3_MT", "REG_RTD_DTL3_YR"}};

// Enough for the registry names used here, which are plain ASCII.
QString L1(const char *s) { return QString::fromLatin1(s); }

ui::Label *Libelle(QWidget *parent, const QString &texte) { return new ui::Label(parent, QString(), texte); }

ui::Edit *Saisie(QWidget *parent, const QString &nom, int longueur)
{
    auto *e = new ui::Edit(parent, nom);
    e->SetMaxLength(longueur);
    return e;
}

ui::ComboBox *Liste(QWidget *parent, const QString &nom) { return new ui::ComboBox(parent, nom); }

void Gras(QWidget *w)
{
    // The font is copied, changed and set again, since the widget hands out its own font as
    // read-only. Family and size stay as they were.
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

// A day edit, its month and its year side by side.
QHBoxLayout *LigneDate(QWidget *parent, const QString &suffixe, ui::Edit *&jour, ui::ComboBox *&mois,
                       ui::ComboBox *&an)
{
    // The three widgets go back through the reference parameters, which are members of the form.
    // The suffix completes their names: "CaseA" gives EdtJourCaseA, CbxMoisCaseA and CbxAnCaseA,
    // an empty one EdtJour, CbxMois and CbxAn.
    auto *ligne = new QHBoxLayout;
    jour = Saisie(parent, u"EdtJour"_s + suffixe, 2);
    jour->setAlignment(Qt::AlignCenter);
    jour->setFixedWidth(44);
    mois = Liste(parent, u"CbxMois"_s + suffixe);
    an = Liste(parent, u"CbxAn"_s + suffixe);
    mois->setMinimumWidth(120);
    ligne->addWidget(jour);
    ligne->addWidget(mois);
    ligne->addWidget(an);
    ligne->addStretch(1);
    return ligne;
}

} // namespace

// Only the widgets are made here. The lists stay empty until FormShow fills them, so no index can
// be selected in them before that.
TFrmRTD::TFrmRTD(TPrincipal &Principal) : Ppal(Principal) { Construire(); }

TFrmRTD::~TFrmRTD() = default;

// The panels top to bottom, in the order of the keyboard's tab.
void TFrmRTD::Construire()
{
    SetCaption(u"Reçu au titre des dons.  [ Associations ... ]"_s);
    auto *racine = new QVBoxLayout(this);
    LblEntete = ui::AddCaptionStrip(this, *racine, u"PnlEntete"_s, u"LblEntete"_s,
                                    u"    RECU AU TITRE DES DONS  [ASSOCIATIONS]"_s)
                    .label;
    auto *haut = new QHBoxLayout;
    haut->addWidget(ConstruireDonateur(), 3);
    haut->addWidget(ConstruireNumeroDate(), 2);
    racine->addLayout(haut);
    racine->addWidget(ConstruireInformations());
    racine->addWidget(ConstruireMontants());
    racine->addStretch(1);
    racine->addLayout(ConstruireBoutons());
    // Comes after all the panels, because it dereferences the edits, lists and buttons that they
    // create.
    BrancherEvenements();
    resize(1052, 720);
    setMinimumSize(900, 640);
}

// The donor, the button that chooses one, and the donation's object.
ui::GroupBox *TFrmRTD::ConstruireDonateur()
{
    GbxDonateur = new ui::GroupBox(this, u"GbxDonateur"_s, u"Donateur "_s);
    auto *donateur = new QGridLayout(GbxDonateur);
    BtnChangementDonat = new ui::Button(GbxDonateur, u"BtnChangementDonat"_s, u"Changer - Choisir un donateur"_s);
    LblNomDonateur = new ui::Label(GbxDonateur, u"LblNomDonateur"_s, kSansDonateur);
    Gras(LblNomDonateur);
    LblAdrADonateur = new ui::Label(GbxDonateur, u"LblAdrADonateur"_s);
    LblAdrBDonateur = new ui::Label(GbxDonateur, u"LblAdrBDonateur"_s);
    LblCPDonateur = new ui::Label(GbxDonateur, u"LblCPDonateur"_s);
    LblVilleDonateur = new ui::Label(GbxDonateur, u"LblVilleDonateur"_s);
    LblCPDonateur->setMinimumWidth(70);
    EdtObjetDonA = Saisie(GbxDonateur, u"EdtObjetDonA"_s, 120);
    EdtObjetDonB = Saisie(GbxDonateur, u"EdtObjetDonB"_s, 120);
    auto *bouton = new QHBoxLayout;
    bouton->addWidget(BtnChangementDonat);
    bouton->addStretch(1);
    donateur->addLayout(bouton, 0, 0, 1, 2);
    donateur->addWidget(LblNomDonateur, 1, 0, 1, 2);
    donateur->addWidget(LblAdrADonateur, 2, 0, 1, 2);
    donateur->addWidget(LblAdrBDonateur, 3, 0, 1, 2);
    auto *cpVille = new QHBoxLayout;
    cpVille->addWidget(LblCPDonateur);
    cpVille->addWidget(LblVilleDonateur, 1);
    donateur->addLayout(cpVille, 4, 0, 1, 2);
    donateur->addWidget(Libelle(GbxDonateur, u"Objet du don:"_s), 5, 0);
    donateur->addWidget(EdtObjetDonA, 5, 1);
    donateur->addWidget(EdtObjetDonB, 6, 1);
    donateur->setColumnStretch(1, 1);
    return GbxDonateur;
}

// The receipt's number and date.
ui::GroupBox *TFrmRTD::ConstruireNumeroDate()
{
    GbxNumDate = new ui::GroupBox(this, u"GbxNumDate"_s, u"N° d'ordre de reçu - date document"_s);
    auto *numero = new QGridLayout(GbxNumDate);
    EdtNumRecuDon = Saisie(GbxNumDate, u"EdtNumRecuDon"_s, 20);
    numero->addWidget(Libelle(GbxNumDate, u"n° d'ordre de reçu"_s), 0, 0);
    numero->addWidget(EdtNumRecuDon, 0, 1);
    numero->addWidget(Libelle(GbxNumDate, u"Date du reçu :"_s), 1, 0);
    // The empty suffix makes this the receipt's own date, apart from the three dates of box 1 and
    // the date of the donation.
    numero->addLayout(LigneDate(GbxNumDate, QString(), EdtJour, CbxMois, CbxAn), 1, 1);
    numero->setRowStretch(2, 1);
    numero->setColumnStretch(1, 1);
    return GbxNumDate;
}

// The first page: the beneficiary's kind and the dates of box 1.
ui::PageControl *TFrmRTD::ConstruireInformations()
{
    PgcInfos = new ui::PageControl(this, u"PgcInfos"_s);
    TabInfosRecu = new ui::TabSheet(PgcInfos, u"TabInfosRecu"_s, u"Informations - Reçu"_s);
    auto *infos = new QGridLayout(TabInfosRecu);
    LblNomBeneficiaire = new ui::Label(TabInfosRecu, u"LblNomBeneficiaire"_s, u"Bénéficiaire : "_s);
    Gras(LblNomBeneficiaire);
    CbxPA1 = Liste(TabInfosRecu, u"CbxPA1"_s);
    infos->addWidget(LblNomBeneficiaire, 0, 0, 1, 2);
    infos->addWidget(Libelle(TabInfosRecu, u"Première page - Cochez la case concernée (1) :"_s), 1, 0);
    infos->addWidget(CbxPA1, 1, 1);
    infos->addWidget(Libelle(TabInfosRecu, u"Date première ligne [case1]"_s), 2, 0);
    infos->addLayout(LigneDate(TabInfosRecu, u"CaseA"_s, EdtJourCaseA, CbxMoisCaseA, CbxAnCaseA), 2, 1);
    infos->addWidget(Libelle(TabInfosRecu, u"Date seconde ligne [case1]"_s), 3, 0);
    infos->addLayout(LigneDate(TabInfosRecu, u"CaseB"_s, EdtJourCaseB, CbxMoisCaseB, CbxAnCaseB), 3, 1);
    infos->addWidget(Libelle(TabInfosRecu, u"Date troisième ligne [case1]"_s), 4, 0);
    infos->addLayout(LigneDate(TabInfosRecu, u"CaseC"_s, EdtJourCaseC, CbxMoisCaseC, CbxAnCaseC), 4, 1);
    EdtAutreOrganisme = Saisie(TabInfosRecu, u"EdtAutreOrganisme"_s, 120);
    infos->addWidget(Libelle(TabInfosRecu, u"Case [19] > Autre organisme :"_s), 5, 0);
    infos->addWidget(EdtAutreOrganisme, 5, 1);
    infos->setColumnStretch(1, 1);
    return PgcInfos;
}

// The second page: amount, donation date and the four choices.
ui::GroupBox *TFrmRTD::ConstruireMontants()
{
    GbxMontants = new ui::GroupBox(this, u"GbxMontants"_s, u"Montants"_s);
    auto *montants = new QGridLayout(GbxMontants);
    EdtSommeDonChiffre = Saisie(GbxMontants, u"EdtSommeDonChiffre"_s, 15);
    EdtSommeDonChiffre->setAlignment(Qt::AlignRight);
    EdtSommeDonChiffre->setMaximumWidth(160);
    EdtSommeDonLettre = Saisie(GbxMontants, u"EdtSommeDonLettre"_s, 150);
    auto *montant = new QHBoxLayout;
    montant->addWidget(EdtSommeDonChiffre);
    montant->addSpacing(24);
    montant->addWidget(Libelle(GbxMontants, u"Date de versement du don:"_s));
    montant->addLayout(LigneDate(GbxMontants, u"Don"_s, EdtJourDon, CbxMoisDon, CbxAnDon), 1);
    montants->addWidget(Libelle(GbxMontants, u"Montant:"_s), 0, 0);
    montants->addLayout(montant, 0, 1);
    montants->addWidget(Libelle(GbxMontants, u"Montant en toutes lettres :"_s), 1, 0);
    montants->addWidget(EdtSommeDonLettre, 1, 1);
    CbxPB1 = Liste(GbxMontants, u"CbxPB1"_s);
    montants->addWidget(Libelle(GbxMontants, u"Le bénéficiaire certifie ... prévue à l'article (3):"_s), 2, 0);
    montants->addWidget(CbxPB1, 2, 1);
    // The three groups share the width evenly.
    auto *groupes = new QHBoxLayout;
    // Builds one titled box around one list and stores the list in the member passed by reference,
    // while the box itself is returned for its own member. Each box gets a stretch of 1 in the
    // row.
    const auto groupe = [&](const QString &nom, const QString &titre, const QString &liste, ui::ComboBox *&cbx) {
        auto *g = new ui::GroupBox(GbxMontants, nom, titre);
        auto *l = new QVBoxLayout(g);
        cbx = Liste(g, liste);
        l->addWidget(cbx);
        groupes->addWidget(g, 1);
        return g;
    };
    GbxFormeDon = groupe(u"GbxFormeDon"_s, u"Forme du don"_s, u"CbxPB2"_s, CbxPB2);
    GbxNatureDon = groupe(u"GbxNatureDon"_s, u"Nature du don"_s, u"CbxPB3"_s, CbxPB3);
    GbxModeVersement = groupe(u"GbxModeVersement"_s, u"Mode versement du don :"_s, u"CbxPB4"_s, CbxPB4);
    montants->addLayout(groupes, 3, 0, 1, 2);
    montants->setColumnStretch(1, 1);
    return GbxMontants;
}

QHBoxLayout *TFrmRTD::ConstruireBoutons()
{
    auto *boutons = new QHBoxLayout;
    NxToolButton1 = new ui::Button(this, u"NxToolButton1"_s, u"Abandonner"_s);
    NxToolButton1->SetLeavesForm(true);
    NxToolButton3 = new ui::Button(this, u"NxToolButton3"_s, u"Remettre à zéro le formulaire ..."_s);
    NxToolButton2 = new ui::Button(this, u"NxToolButton2"_s, u"Editer le reçu au titre des dons."_s);
    boutons->addWidget(NxToolButton1);
    boutons->addStretch(1);
    boutons->addWidget(NxToolButton3);
    boutons->addWidget(NxToolButton2);
    return boutons;
}

void TFrmRTD::BrancherEvenements()
{
    // Replacing the typed character with a null one discards it, so months and years come from the
    // lists and not from the keyboard. The registry code relies on this: it stores a month as its
    // index and finds a year again by its text.
    for (ui::ComboBox *c : {CbxMois, CbxAn, CbxMoisCaseA, CbxAnCaseA, CbxMoisCaseB, CbxAnCaseB, CbxMoisCaseC,
                            CbxAnCaseC, CbxMoisDon, CbxAnDon})
        c->OnKeyPress = [](QChar &Key) { Key = QChar(); };
    for (ui::Edit *jour : {EdtJour, EdtJourCaseA, EdtJourCaseB, EdtJourCaseC, EdtJourDon})
        BrancherJour(jour);
    EdtSommeDonChiffre->OnKeyPress = [this](QChar &Key) { EdtSommeDonChiffreKeyPress(Key); };
    EdtSommeDonChiffre->OnChange = [this] { EdtSommeDonChiffreChange(); };
    BtnChangementDonat->OnClick = [this] { BtnChangementDonatClick(); };
    NxToolButton1->OnClick = [this] { NxToolButton1Click(); };
    NxToolButton2->OnClick = [this] { NxToolButton2Click(); };
    NxToolButton3->OnClick = [this] { NxToolButton3Click(); };
}

void TFrmRTD::AppliquerRequete(const TFormRequest &Requete)
{
    // A request that carries no party gives a null pointer here, and the donor on screen stays as
    // it is.
    if (const TPickedParty *donateur = Requete.Remis<TPickedParty>())
        RecevoirTiers(*donateur);
}

void TFrmRTD::FormCreate()
{
    // The settings object lives from here to FormClose, which stores the form's state through it
    // and then releases it.
    SettingsRTD = std::make_unique<TAppSettingsRTD>();
    SettingsRTD->ApplyTo(*this, &Ppal);
}

void TFrmRTD::FormShow()
{
    // The order matters. The lists are filled first, because OuvLectureRegistre accepts an index
    // only if the list already has that many entries. AffichageCbxDates selects today's month and
    // year before the registry is read, so that stored values replace them and missing ones leave
    // them standing.
    InitPA1();
    InitPB1();
    InitPB2();
    InitPB3();
    InitPB4();
    AffichageCbxDates();
    LectureBeneficiaire();
    OuvLectureRegistre();
    OuvertureRensEditNumDon();
}

namespace {

// A list whose entry k is box k of the printed form, entry 0 not decided;
// nothing chosen until the user or the stored choice says.
void Remplir(ui::ComboBox *Cbx, std::initializer_list<const char16_t *> Cases)
{
    // FormShow can run more than once; without clearing, every showing would append the entries
    // again and the indexes would no longer match the boxes.
    Cbx->Clear();
    Cbx->AddItem(kNonDetermine);
    for (const char16_t *c : Cases)
        Cbx->AddItem(QString::fromUtf16(c));
    // An index of -1 means nothing chosen, which differs from entry 0, the explicit "not
    // determined". Both are saved and restored as they are.
    Cbx->SetItemIndex(-1);
}

} // namespace

void TFrmRTD::InitPA1()
{
    // The order of the entries is also the storage format, since only the index is written to the
    // registry. With entry 0 in front, "Musée de France" is index 5 and box 5, and the valid
    // indexes run up to 19. Inserting or moving an entry would make choices already stored point
    // to another box.
    Remplir(CbxPA1, {u"Association ou fondation reconnue d'utilité publique ... [case 1]",
                     u"Fondation universitaire ou fondation partenariale ... [case 2]",
                     u"Fondation d'entreprise [case 3]",
                     u"Oeuvre ou organisme d'intérêt général [case 4]",
                     u"Musée de France [case 5]",
                     u"Etablissement d'enseignement supérieur ... [case 6]",
                     u"Organisme ayant pour objet exclusif de participer financièrement ... [case 7]",
                     u"Association cultuelle ou de bienfaisance ... [case 8]",
                     u"Organisme ayant pour activité principale l'organisation de festivals [case 9]",
                     u"Association fournissant gratuitement une aide alimentaire ... [case 10]",
                     u"Fondation du patrimoine ou fondation ou association qui affecte ... [case 11]",
                     u"Etablissement de recherche public ou privé ... [case 12]",
                     u"Entreprise d'insertion ou entreprise de travail temporaire ... [case 13]",
                     u"Associations intermédiaires (article L.5132 du code du travail) [case 14]",
                     u"Ateliers et chantiers d'insertion ... [case 15]",
                     u"Entreprises adaptées ... [case 16]",
                     u"Agence nationale de la recherche ... [case 17]",
                     u"Société ou organisme agrée de recherche scientifique ... [case 18]",
                     u"Autre organisme [case 19]"});
}

void TFrmRTD::InitPB1()
{
    // Three boxes after entry 0, so the stored index runs from -1 to 3.
    Remplir(CbxPB1, {u"200 du CGI [case 1]", u"238 bis du CGI [case 2]", u"885-0 V bis A du CGI [case 3]"});
}

void TFrmRTD::InitPB2()
{
    // Index 3 is the manual gift, box 3; as in the other lists, index and box number agree only
    // because entry 0 comes first.
    Remplir(CbxPB2, {u"Acte authentique [case 1]", u"Acte sous seing privé [case 2]",
                     u"Déclaration de don manuel [case 3]", u"Autres [case 4]"});
}

void TFrmRTD::InitPB3()
{
    Remplir(CbxPB3, {u"Numéraire [case 1]", u"Titres de sociétés cotés [case 2]", u"Autres (4)... [case 3]"});
}

void TFrmRTD::InitPB4()
{
    Remplir(CbxPB4,
            {u"Remise d'espèces [case 1]", u"Chèque [case 2]", u"Virement, prélèvement, carte bancaire [case 3]"});
}

void TFrmRTD::AffichageCbxDates()
{
    // The date is read once, so the lists and the selections in them agree even if midnight passes
    // during the loop.
    const QDate aujourdhui = Maintenant().date();
    SauvAnneeEnCours = QString::number(aujourdhui.year());
    // The five groups are the receipt's date, the three lines of box 1 and the donation's date.
    // Only months and years are set here; the day edits are left alone.
    for (int g = 1; g <= 5; ++g) {
        const GroupeDate d = Groupe(g);
        d.Mois->Clear();
        for (const QString &mois : {u"Janvier"_s, u"Février"_s, u"Mars"_s, u"Avril"_s, u"Mai"_s, u"Juin"_s,
                                    u"Juillet"_s, u"Aout"_s, u"Septembre"_s, u"Octobre"_s, u"Novembre"_s,
                                    u"Décembre"_s})
            d.Mois->AddItem(mois);
        d.An->Clear();
        // Twelve years, from last year to ten years ahead. On a day in March 2025 the list runs
        // from 2024 to 2035.
        for (int an = aujourdhui.year() - 1; an <= aujourdhui.year() + 10; ++an)
            d.An->AddItem(QString::number(an));
        d.Mois->SetItemIndex(aujourdhui.month() - 1);
        // The list starts one year back, so the current year is entry 1. The month above is moved
        // from 1-12 to 0-11: March, month 3, is entry 2.
        d.An->SetItemIndex(1);
    }
}

void TFrmRTD::LectureBeneficiaire()
{
    Ppal.InterroLigneXBis(u"SELECT TbDoss_Civ, TbDoss_Nom, TbDoss_Adr1, TbDoss_Adr2, TbDoss_Adr3, TbDoss_Cp, "
                          u"TbDoss_Ville, TbDoss_Pays, TbDoss_Tel, TbDoss_Fax FROM TbDoss WHERE TbDoss_IdDoss = '1'"_s);
    const ui::StringList &v = Ppal.TslIntLxBis;
    // The positions below follow the column order of the SELECT, so a column added or moved there
    // shifts them. A position past the end reads as the empty text, so a short or empty result
    // blanks the fields instead of reaching outside the list.
    const auto valeur = [&v](int i) { return i < v.Count() ? v.Strings(i) : QString(); };
    INF_NOM_BENEF = valeur(1);
    INF_ADRESSEA_BENEF = valeur(2);
    INF_ADRESSEB_BENEF = valeur(3);
    // Position 4, the third address line, is passed over: the postcode is column 5 and the town
    // column 6, counted from 0.
    INF_CP_BENEF = valeur(5);
    INF_VILLE_BENEF = valeur(6);
    LblNomBeneficiaire->SetCaption(u"Bénéficiaire : "_s + INF_NOM_BENEF);
}

void TFrmRTD::OuvLectureRegistre()
{
    const auto index = [](const char *nom, ui::ComboBox *cbx) {
        // A value never stored leaves the list as FormShow prepared it: nothing chosen for the box
        // lists, the current month for the dates.
        if (!ExisteRegistreDoss(L1(nom)))
            return;
        bool ok = false;
        const int i = LectRegistreDoss(L1(nom)).toInt(&ok);
        // The stored text may not be a number, or may no longer fit the list. CbxPB1 has four
        // entries, so -1 to 3 are taken, while 7 or an empty text changes nothing.
        if (ok && i >= -1 && i < cbx->Count())
            cbx->SetItemIndex(i);
    };
    const auto texte = [](const char *nom, ui::Edit *edit) {
        // Tested first so that a missing value does not overwrite the edit, while a stored empty
        // text does clear it.
        if (ExisteRegistreDoss(L1(nom)))
            edit->SetText(LectRegistreDoss(L1(nom)));
    };
    index("REG_RTD_CBX_PA1", CbxPA1);
    index("REG_RTD_CBX_PB1", CbxPB1);
    index("REG_RTD_CBX_PB2", CbxPB2);
    index("REG_RTD_CBX_PB3", CbxPB3);
    index("REG_RTD_CBX_PB4", CbxPB4);
    texte("REG_RTD_EDT_OBJ1", EdtObjetDonA);
    texte("REG_RTD_EDT_OBJ2", EdtObjetDonB);
    texte("REG_RTD_EDT_ORG", EdtAutreOrganisme);
    for (int l = 0; l < 3; ++l) {
        // Groups 2 to 4 are the three lines of box 1. The receipt's date and the donation's date
        // are not restored from the registry here.
        const GroupeDate d = Groupe(2 + l);
        texte(kRegDates[l].Jour, d.Jour);
        index(kRegDates[l].Mois, d.Mois);
        // The year is kept as its text, so that a date comes back unchanged
        // once the list has moved on with the calendar.
        if (ExisteRegistreDoss(L1(kRegDates[l].An))) {
            // A year moves down one index each January: 2026 is entry 2 of the list built in 2025
            // and entry 1 of the one built in 2026. A text that is not found gives -1, and the
            // year already selected stays.
            const int i = d.An->findText(LectRegistreDoss(L1(kRegDates[l].An)));
            if (i >= 0)
                d.An->SetItemIndex(i);
        }
    }
}

void TFrmRTD::FermEcritureRegistre()
{
    // The mirror of the reading in OuvLectureRegistre: same names, same use of the index, -1
    // included. A change to one side has to be made on the other.
    const auto index = [](const char *nom, const ui::ComboBox *cbx) {
        EcritRegistreDoss(L1(nom), QString::number(cbx->ItemIndex()));
    };
    index("REG_RTD_CBX_PA1", CbxPA1);
    index("REG_RTD_CBX_PB1", CbxPB1);
    index("REG_RTD_CBX_PB2", CbxPB2);
    index("REG_RTD_CBX_PB3", CbxPB3);
    index("REG_RTD_CBX_PB4", CbxPB4);
    // Blanks around the text are dropped, and an emptied edit is stored as empty, so the old text
    // does not come back at the next opening.
    EcritRegistreDoss(u"REG_RTD_EDT_OBJ1"_s, EdtObjetDonA->Text().trimmed());
    EcritRegistreDoss(u"REG_RTD_EDT_OBJ2"_s, EdtObjetDonB->Text().trimmed());
    EcritRegistreDoss(u"REG_RTD_EDT_ORG"_s, EdtAutreOrganisme->Text().trimmed());
    for (int l = 0; l < 3; ++l) {
        const GroupeDate d = Groupe(2 + l);
        // The day decides for the whole line: month and year always have something selected, so
        // they are written only when a day, even with blanks around it, has been typed.
        if (d.Jour->Text().trimmed().isEmpty())
            continue;
        EcritRegistreDoss(L1(kRegDates[l].Jour), d.Jour->Text().trimmed());
        index(kRegDates[l].Mois, d.Mois);
        // Stored as text, unlike the month above, because the reading side looks the year up with
        // findText.
        EcritRegistreDoss(L1(kRegDates[l].An), d.An->Text());
    }
}

void TFrmRTD::BtnChangementDonatClick()
{
    TOuvertureListeTiers donateurs;
    donateurs.Mode = TModeTiers::Donateur;
    TFormRequest r;
    r.Remettre(donateurs);
    // Names this form as the target of the choice. Nothing is read back here after Open; a picked
    // party enters through AppliquerRequete, which hands it to RecevoirTiers.
    r.Cible = this;
    TFormOpeners::Instance().Open(Ppal, formes::SelecteurTiers, r);
}

void TFrmRTD::RecevoirTiers(const TPickedParty &Tiers)
{
    // All five labels are written, empty fields included, so no line of the previous donor's
    // address survives under a new name.
    LblNomDonateur->SetCaption(Tiers.Nom);
    LblAdrADonateur->SetCaption(Tiers.AdrA);
    LblAdrBDonateur->SetCaption(Tiers.AdrB);
    LblCPDonateur->SetCaption(Tiers.CP);
    LblVilleDonateur->SetCaption(Tiers.Ville);
}

void TFrmRTD::FormCloseQuery(bool &CanClose)
{
    // Only an explicit No keeps the form open; any other result lets it close. The choices are
    // written to the registry at this point, before FormClose runs, so answering No leaves the
    // stored values untouched.
    CanClose = Ppal.TskMessageDlgBs(0, {}, {}, u"Voulez-vous quitter l'opération en cours ?"_s,
                                    ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrNo;
    if (CanClose)
        FermEcritureRegistre();
}

void TFrmRTD::FormClose()
{
    RecupRegistreNumDonFermeture();
    // The pointer is null if FormCreate never ran or the form has already been closed once.
    // Releasing it after StoreFrom means the state is stored a single time for each FormCreate.
    if (SettingsRTD) {
        SettingsRTD->StoreFrom(*this);
        SettingsRTD.reset();
    }
}
