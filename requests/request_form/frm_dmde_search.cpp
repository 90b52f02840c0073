// The search tabs of the request form: their controls, the criteria check,
// the statement and the grid fill.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "app/core/values/money.h"
#include "app/core/values/request_kind.h"
#include "app/principal/principal.h"
#include "requests/date_entry.h"
#include "requests/request_form/frm_dmde.h"
#include "requests/request_form/result_grid.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Builds the six search tabs and runs the search that fills the grid. A button, Enter or a tab
// change leads to a check of the active tab's criteria, then to the statement, then to the rows; a
// failed check aborts, so the later steps do not run. The steps talk through the form's fields:
// the tab index, the prepared date texts and the amount bounds must be set before Criteres copies
// them for the statement. The amounts tab has its own entry, BtnLanctRechSomme, because its bounds
// are worked out between check and statement. The grid's handlers then copy the clicked row for
// the request.
const QColor kBlanc(0xFF, 0xFF, 0xFF);
// The "$" notation lists the bytes as blue, green, red: $8686F9 is red F9, green 86, blue 86. This
// colour marks a refused or absent date, kRouge an unreadable amount or piece number.
const QColor kDateFausse(0xF9, 0x86, 0x86); // $8686F9
const QColor kRouge(0xFF, 0x00, 0x00);       // $0000FF

// Hands back the box and, through l, its row layout. ConstruireOngletNomDate reuses one l for
// several boxes, so a box's controls must be added before the next call replaces it.
ui::GroupBox *Groupe(QWidget *parent, const QString &nom, const QString &titre, QBoxLayout *&l)
{
    auto *g = new ui::GroupBox(parent, nom, titre);
    l = new QHBoxLayout(g);
    return g;
}

// Digits only, and for an amount one decimal comma (a point becomes one)
// and a sign.
void FiltreNombre(ui::Edit &Edit, QChar &Key, bool Moins)
{
    // Backspace has to pass or the field could not be corrected; the callers deal with Enter
    // before they come here.
    if (Key == u'\r' || Key == u'\b')
        return;
    // Done before the tests, so a typed point follows the comma's rules: accepted once in an
    // amount, refused in a piece number.
    if (Key == u'.')
        Key = u',';
    if (Key.isDigit())
        return;
    // A second comma fails this test and is swallowed at the end. In an empty field the comma
    // brings its own zero: typing ",5" gives "0,5".
    if (Moins && Key == u',' && !Edit.Text().contains(u',')) {
        if (Edit.Text().isEmpty()) {
            Edit.SetText(u"0,"_s);
            Key = QChar();
        }
        return;
    }
    // The minus key flips the sign at the front wherever the caret stands: "12,5" becomes "-12,5",
    // and a second press gives "12,5" again. The key itself is then swallowed below.
    if (Moins && Key == u'-') {
        const QString t = Edit.Text();
        Edit.SetText(t.startsWith(u'-') ? t.mid(1) : u"-"_s + t);
    }
    // A null character tells the edit that there is nothing to insert.
    Key = QChar();
}

} // namespace

void TFrmDmde::GroupeDate(QWidget *parent, QBoxLayout &l, ui::Edit *&Jour, ui::ComboBox *&Mois, ui::ComboBox *&An,
                          const QString &Nom, bool Blanchir)
{
    Jour = new ui::Edit(parent, u"EdtJour"_s + Nom);
    Jour->SetMaxLength(2);
    Jour->setAlignment(Qt::AlignCenter);
    Jour->setFixedWidth(36);
    Mois = new ui::ComboBox(parent, u"CbxMois"_s + Nom);
    Mois->setMinimumWidth(110);
    An = new ui::ComboBox(parent, u"CbxAn"_s + Nom);
    An->setMinimumWidth(70);
    ui::Edit *jour = Jour;
    jour->OnKeyPress = [jour, Blanchir](QChar &k) {
        if (Blanchir)
            jour->SetColor(kBlanc);
        // Enter moves on to the next control and is swallowed.
        if (k == u'\r') {
            k = QChar();
            if (QWidget *suivant = jour->nextInFocusChain())
                suivant->setFocus();
        } else if (k != u'\b' && !k.isDigit()) {
            k = QChar();
        }
    };
    // Leaving the day: a day out of 1 to 31 is only pointed out (the date's
    // conversion refuses it); one digit gets its leading zero.
    jour->OnExit = [this, jour] {
        const QString t = jour->Text().trimmed();
        // An empty day returns before the colour is reset, so a mark set by VerifCondAvtRqEtNg
        // stays until something is typed.
        if (t.isEmpty())
            return;
        jour->SetColor(kBlanc);
        // toInt gives 0 for text that is not a number, so such text gets the "less than 1" remark.
        const int jourNum = t.toInt();
        if (jourNum > 31)
            Remarque(u"Date incorrecte - La valeur maximale autorisée est 31.\r"_s);
        if (jourNum < 1)
            Remarque(u"Date incorrecte - La valeur ne peut être inférieure à 1.\r"_s);
        // "7" becomes "07".
        if (t.size() == 1)
            jour->SetText(u"0"_s + t);
    };
    l.addWidget(Jour);
    l.addWidget(Mois);
    l.addWidget(An);
}

QWidget *TFrmDmde::ConstruireOnglets()
{
    sPageControl1 = new ui::PageControl(this, u"sPageControl1"_s);
    sPageControl1->setFixedHeight(170);
    // The order in which the sheets are created gives their page index, which sPageControl1Change
    // compares with the ong constants: a sheet moved here would be searched with another tab's
    // criteria.
    TabDerniers = new ui::TabSheet(sPageControl1, u"TabDerniers"_s, u"Derniers Documents"_s);
    TabNom = new ui::TabSheet(sPageControl1, u"TabNom"_s, u"Nom Client"_s);
    TabDates = new ui::TabSheet(sPageControl1, u"TabDates"_s, u"Dates"_s);
    TabMontants = new ui::TabSheet(sPageControl1, u"TabMontants"_s, u"Montants"_s);
    TabIdPiece = new ui::TabSheet(sPageControl1, u"TabIdPiece"_s, u"N° Pièce"_s);
    TabNomDate = new ui::TabSheet(sPageControl1, u"TabNomDate"_s, u"Nom + dates"_s);
    ConstruireOngletDerniers();
    ConstruireOngletNom();
    ConstruireOngletDates();
    ConstruireOngletMontants();
    ConstruireOngletPiece();
    ConstruireOngletNomDate();
    // Set once the tabs are filled, because the handler reads their radio buttons.
    sPageControl1->OnChange = [this] { sPageControl1Change(); };
    // The search menu's entries show their tab.
    const std::pair<ui::MenuItem *, ui::TabSheet *> entrees[] = {{D1, TabDerniers}, {N1, TabNom}, {D2, TabDates},
                                                                 {M1, TabMontants}, {N2, TabIdPiece}, {N3, TabNomDate}};
    // The menu items must exist by now, so the bar that holds them has to be built before the
    // tabs.
    for (auto [item, onglet] : entrees)
        item->OnClick = [this, onglet] { MontrerOnglet(onglet); };
    return sPageControl1;
}

void TFrmDmde::ConstruireOngletDerniers()
{
    QBoxLayout *l = nullptr;
    auto *h = new QHBoxLayout(TabDerniers);
    auto *g = Groupe(TabDerniers, u"GbxDerniers"_s, u"Afficher les derniers documents"_s, l);
    const std::pair<ui::RadioButton **, const char *> radios[] = {
        {&Rbtn10, "10 derniers"}, {&Rbtn20, "20 derniers"}, {&Rbtn30, "30 derniers"},
        {&Rbtn40, "40 derniers"}, {&Rbtn50, "50 derniers documents"}};
    // n numbers the buttons from 1 to 5 and gives both texts: the third is named "Rbtn30" and
    // stores "31,1", one more than the number it shows.
    int n = 1;
    for (auto [radio, texte] : radios) {
        *radio = new ui::RadioButton(g, u"Rbtn%1"_s.arg(n * 10), QString::fromUtf8(texte));
        l->addWidget(*radio);
        const QString top = u"%1,1"_s.arg(n * 10 + 1);
        (*radio)->OnClick = [this, top] {
            RbtSelTop = top;
            // Silent, as this tab has no criterion to ask for.
            Recherche(u"S"_s);
        };
        ++n;
    }
    h->addWidget(g);
    h->addStretch();
}

void TFrmDmde::ConstruireOngletNom()
{
    QBoxLayout *l = nullptr;
    auto *grille = new QGridLayout(TabNom);
    LblRechNom = new ui::Label(TabNom, u"LblRechNom"_s, u"Rechercher un client"_s);
    EdtNomrech = new ui::Edit(TabNom, u"EdtNomrech"_s);
    EdtNomrech->SetMaxLength(100);
    EdtNomrech->setMinimumWidth(300);
    BtnRechNom = new ui::Button(TabNom, u"BtnRechNom"_s, u"Rechercher"_s);
    LblNomSimple = new ui::Label(TabNom, u"LblNomSimple"_s, u"Fournisseur N° :"_s);
    // Placed on this tab but shared with the name and dates tab: both write the party number here,
    // and Criteres reads it for either.
    LblIdClt = new ui::Label(TabNom, u"LblIdClt"_s);
    LblIdClt->setMinimumWidth(120);
    GbxOngletNomSimple = Groupe(TabNom, u"GbxOngletNomSimple"_s, u"Clients enregistrés:"_s, l);
    RbtnCltEnrSlt = new ui::RadioButton(GbxOngletNomSimple, u"RbtnCltEnrSlt"_s, u"Seulement"_s);
    RbtnCltTous = new ui::RadioButton(GbxOngletNomSimple, u"RbtnCltTous"_s, u"Tous"_s);
    // Ticked before its OnClick is set, so IdClicTsEnrRbtn keeps its initial 2 until
    // sPageControl1Change reads the buttons.
    RbtnCltEnrSlt->SetChecked(true);
    l->addWidget(RbtnCltEnrSlt);
    l->addWidget(RbtnCltTous);
    grille->addWidget(LblRechNom, 0, 0);
    grille->addWidget(EdtNomrech, 1, 0);
    grille->addWidget(BtnRechNom, 1, 1);
    grille->addWidget(LblNomSimple, 2, 0, Qt::AlignRight);
    grille->addWidget(LblIdClt, 2, 1);
    grille->addWidget(GbxOngletNomSimple, 0, 2, 3, 1);
    grille->setColumnStretch(3, 1);

    BtnRechNom->OnClick = [this] { BtnRechNomClick(); };
    EdtNomrech->OnKeyPress = [this](QChar &k) {
        if (k == u'\r') {
            k = QChar();
            NomSearch(*EdtNomrech, false);
        }
    };
    EdtNomrech->OnExit = [e = EdtNomrech] { e->SetColor(kBlanc); };
    // Changing the kind of party empties the name, which was typed for the other kind.
    // IdClicTsEnrRbtn, 1 for registered parties and 2 for everyone, is passed to the party window
    // by OuvrirRechTiers.
    RbtnCltEnrSlt->OnClick = [this] {
        EdtNomrech->SetText(QString());
        IdClicTsEnrRbtn = 1;
    };
    RbtnCltTous->OnClick = [this] {
        EdtNomrech->SetText(QString());
        IdClicTsEnrRbtn = 2;
    };
}

void TFrmDmde::ConstruireOngletDates()
{
    auto *h = new QHBoxLayout(TabDates);
    h->addWidget(new ui::Label(TabDates, u"LblDu"_s, u"Du:"_s));
    GroupeDate(TabDates, *h, EdtJourDu, CbxMoisDu, CbxAnDu, u"Du"_s, true);
    h->addSpacing(20);
    h->addWidget(new ui::Label(TabDates, u"LblAu"_s, u"Au:"_s));
    GroupeDate(TabDates, *h, EdtJourAu, CbxMoisAu, CbxAnAu, u"Au"_s, true);
    BtnDateRecherche = new ui::Button(TabDates, u"BtnDateRecherche"_s, u"Rechercher"_s);
    h->addSpacing(20);
    h->addWidget(BtnDateRecherche);
    h->addStretch();
    // The search itself converts the two dates; a refused one is coloured there and turns white
    // again when its day is edited.
    BtnDateRecherche->OnClick = [this] { Recherche(u"M"_s); };
}

void TFrmDmde::ConstruireOngletMontants()
{
    auto *h = new QHBoxLayout(TabMontants);
    h->addWidget(new ui::Label(TabMontants, u"LblRechMontant"_s, u"Recherche de montants :"_s));
    EdtSomme = new ui::Edit(TabMontants, u"EdtSomme"_s);
    EdtSomme->SetMaxLength(12);
    EdtSomme->setAlignment(Qt::AlignRight);
    EdtSomme->setFixedWidth(120);
    h->addWidget(EdtSomme);
    auto *g = new ui::GroupBox(TabMontants, u"GbxMarges"_s, u"Marges recherches"_s);
    auto *gl = new QGridLayout(g);
    const std::pair<ui::RadioButton **, int> radios[] = {
        {&RbtnEcart0, 0}, {&RbtnEcart1, 1}, {&RbtnEcart5, 5}, {&RbtnEcart10, 10}, {&RbtnEcart20, 20}};
    int col = 0;
    for (auto [radio, p] : radios) {
        *radio = new ui::RadioButton(g, u"RbtnEcart%1"_s.arg(p), u"%1 %"_s.arg(p));
        gl->addWidget(*radio, 0, col++);
        (*radio)->OnClick = [this] { BtnLanctRechSomme(); };
    }
    // The buttons already have their handler here. Without the block, ticking the default would
    // start a search on an empty amount, with its message, while the form is still being built.
    RbtnEcart0->blockSignals(true);
    RbtnEcart0->SetChecked(true);
    RbtnEcart0->blockSignals(false);
    LblInfosEcart = new ui::Label(g, u"LblInfosEcart"_s, u"De:"_s);
    gl->addWidget(LblInfosEcart, 1, 0, 1, 5);
    h->addWidget(g);
    BtnRechercheSomme = new ui::Button(TabMontants, u"BtnRechercheSomme"_s, u"Rechercher"_s);
    h->addWidget(BtnRechercheSomme);
    h->addStretch();

    // Not Recherche directly: that would reuse the bounds of the last amount searched instead of
    // working out new ones.
    BtnRechercheSomme->OnClick = [this] { BtnLanctRechSomme(); };
    EdtSomme->OnKeyPress = [this](QChar &k) {
        if (k == u'\r') {
            k = QChar();
            BtnLanctRechSomme();
            return;
        }
        FiltreNombre(*EdtSomme, k, true);
    };
    EdtSomme->OnExit = [e = EdtSomme] { e->SetColor(kBlanc); };
}

void TFrmDmde::ConstruireOngletPiece()
{
    auto *h = new QHBoxLayout(TabIdPiece);
    h->addWidget(new ui::Label(TabIdPiece, u"LblPiece"_s, u"Numéro de pièce:"_s));
    EdtPieceRecherche = new ui::Edit(TabIdPiece, u"EdtPieceRecherche"_s);
    EdtPieceRecherche->SetMaxLength(10);
    EdtPieceRecherche->setAlignment(Qt::AlignRight);
    EdtPieceRecherche->setFixedWidth(120);
    h->addWidget(EdtPieceRecherche);
    sButton1 = new ui::Button(TabIdPiece, u"sButton1"_s, u"Rechercher"_s);
    h->addWidget(sButton1);
    h->addStretch();

    sButton1->OnClick = [this] { Recherche(u"M"_s); };
    EdtPieceRecherche->OnKeyPress = [this](QChar &k) {
        if (k == u'\r') {
            k = QChar();
            Recherche(u"M"_s);
            return;
        }
        // With false, comma and minus are refused too and digits alone get through.
        FiltreNombre(*EdtPieceRecherche, k, false);
    };
    EdtPieceRecherche->OnExit = [e = EdtPieceRecherche] { e->SetColor(kBlanc); };
}

void TFrmDmde::ConstruireOngletNomDate()
{
    QBoxLayout *l = nullptr;
    auto *grille = new QGridLayout(TabNomDate);
    LblRechNomBis = new ui::Label(TabNomDate, u"LblRechNomBis"_s, u"Rechercher un client"_s);
    EdtNomRechBis = new ui::Edit(TabNomDate, u"EdtNomRechBis"_s);
    EdtNomRechBis->SetMaxLength(50);
    EdtNomRechBis->setMinimumWidth(260);
    BtnRechNomBis = new ui::Button(TabNomDate, u"BtnRechNomBis"_s, u"Rechercher"_s);
    GbxChxDerniersOnglet = Groupe(TabNomDate, u"GbxChxDerniersOnglet"_s, u"Choix clients:"_s, l);
    RbtnCltEnrSltBis = new ui::RadioButton(GbxChxDerniersOnglet, u"RbtnCltEnrSltBis"_s, u"Enregistrés"_s);
    RbtnCltTousBis = new ui::RadioButton(GbxChxDerniersOnglet, u"RbtnCltTousBis"_s, u"Tous"_s);
    RbtnCltCpltBis = new ui::RadioButton(GbxChxDerniersOnglet, u"RbtnCltCpltBis"_s, u"(*) TOUS"_s);
    RbtnCltTousBis->SetChecked(true);
    l->addWidget(RbtnCltEnrSltBis);
    l->addWidget(RbtnCltTousBis);
    l->addWidget(RbtnCltCpltBis);
    GrpBoxDateDu = Groupe(TabNomDate, u"GrpBoxDateDu"_s, QString(), l);
    GroupeDate(GrpBoxDateDu, *l, EdtJourDuBis, CbxMoisDuBis, CbxAnDuBis, u"DuBis"_s, true);
    l->addWidget(new ui::Label(GrpBoxDateDu, u"LblDuBis"_s, u"< Du"_s));
    GrpBoxDateAu = Groupe(TabNomDate, u"GrpBoxDateAu"_s, QString(), l);
    GroupeDate(GrpBoxDateAu, *l, EdtJourAuBis, CbxMoisAuBis, CbxAnAuBis, u"AuBis"_s, true);
    LblAuBis = new ui::Label(GrpBoxDateAu, u"LblAuBis"_s, u"< Au"_s);
    l->addWidget(LblAuBis);
    auto *periode = Groupe(TabNomDate, u"GbxPeriodeBis"_s, u"Dates"_s, l);
    RbtnAPartirBis = new ui::RadioButton(periode, u"RbtnAPartirBis"_s, u"A partir du: ..."_s);
    RbtnDuAuBis = new ui::RadioButton(periode, u"RbtnDuAuBis"_s, u"Du:  -  Au: ..."_s);
    l->addWidget(RbtnAPartirBis);
    l->addWidget(RbtnDuAuBis);
    auto *base = Groupe(TabNomDate, u"GbxBaseBis"_s, u"Base Dates:"_s, l);
    RbtnDateDocBis = new ui::RadioButton(base, u"RbtnDateDocBis"_s, u"Date du document..."_s);
    RbtnDateEchBis = new ui::RadioButton(base, u"RbtnDateEchBis"_s, u"Date d'échéance..."_s);
    l->addWidget(RbtnDateDocBis);
    l->addWidget(RbtnDateEchBis);
    RbtnDateDocBis->SetChecked(true);
    grille->addWidget(LblRechNomBis, 0, 0);
    grille->addWidget(EdtNomRechBis, 1, 0);
    grille->addWidget(BtnRechNomBis, 1, 1);
    grille->addWidget(GbxChxDerniersOnglet, 2, 0, 1, 2);
    grille->addWidget(GrpBoxDateDu, 0, 2, 2, 1);
    grille->addWidget(GrpBoxDateAu, 2, 2);
    grille->addWidget(periode, 0, 3, 2, 1);
    grille->addWidget(base, 2, 3);
    grille->setColumnStretch(4, 1);
    RbtnAPartirBis->OnClick = [this] { GrpBoxDateAu->hide(); };
    RbtnDuAuBis->OnClick = [this] { GrpBoxDateAu->show(); };
    // Ticked after its OnClick is set, unlike the other defaults on this tab, so that the tick
    // also hides the end date box.
    RbtnAPartirBis->SetChecked(true);

    BtnRechNomBis->OnClick = [this] { BtnRechNomBisClick(); };
    EdtNomRechBis->OnKeyPress = [this](QChar &k) {
        if (k == u'\r') {
            k = QChar();
            NomSearch(*EdtNomRechBis, true);
        }
    };
    EdtNomRechBis->OnExit = [e = EdtNomRechBis] { e->SetColor(kBlanc); };
    // Shared by the two ordinary choices. It undoes what "(*) TOUS" did: the field is emptied,
    // enabled again and given back its usual caption.
    const auto nomBis = [this](int choix) {
        EdtNomRechBis->SetText(QString());
        EdtNomRechBis->setEnabled(true);
        IdClicTsEnrRbtn = choix;
        LblRechNomBis->SetCaption(IntgIdTbTiers == sortes_tiers::Fournisseurs ? u"Rechercher un fournisseur"_s
                                                                               : u"Rechercher un client"_s);
    };
    RbtnCltEnrSltBis->OnClick = [nomBis] { nomBis(1); };
    RbtnCltTousBis->OnClick = [nomBis] { nomBis(2); };
    // Writes the "*" that ProcedureClientBis takes as the whole list and locks the field so it
    // cannot be altered. IdClicTsEnrRbtn keeps its value, as no single party is looked for.
    RbtnCltCpltBis->OnClick = [this] {
        EdtNomRechBis->SetText(u"*"_s);
        EdtNomRechBis->setEnabled(false);
        LblRechNomBis->SetCaption(IntgIdTbTiers == sortes_tiers::Clients || IntgIdTbTiers == sortes_tiers::Fournisseurs
                                      ? u" > Liste complète (sans critère)"_s
                                      : u"Recherche liste complète (sans critère)"_s);
    };
}

void TFrmDmde::MontrerOnglet(ui::TabSheet *Onglet)
{
    sPageControl1->SetActivePage(Onglet);
    // Called here as well, so that choosing the tab already on show still empties the grid and
    // restarts its search.
    sPageControl1Change();
}

void TFrmDmde::sPageControl1Change()
{
    // The rows on show answer the previous tab's criteria.
    NextGrid1->ClearRows();
    // Must come before the handlers called below: the search they start reads this index to know
    // its criteria.
    IdChoixTabulDde = sPageControl1->ActivePageIndex();
    // This tab searches as soon as it is shown, by replaying the handler of the ticked button;
    // with none ticked the grid stays empty.
    if (IdChoixTabulDde == ongDerniers) {
        for (ui::RadioButton *r : {Rbtn10, Rbtn20, Rbtn30, Rbtn40, Rbtn50})
            if (r->Checked())
                r->OnClick();
    } else if (IdChoixTabulDde == ongNom) {
        // Two tabs share IdClicTsEnrRbtn, so it is read again from the buttons of the tab being
        // entered.
        IdClicTsEnrRbtn = RbtnCltEnrSlt->Checked() ? 1 : 2;
    } else if (IdChoixTabulDde == ongNomDates && !RbtnCltCpltBis->Checked()) {
        IdClicTsEnrRbtn = RbtnCltEnrSltBis->Checked() ? 1 : 2;
    }
}

// The order matters: the check also fills the date texts that the statement takes. ChargtLwMaj
// composes the statement once more, so calling it alone refreshes the grid, with the dates of the
// last check that passed.
void TFrmDmde::Recherche(const QString &TypeSortie)
{
    VerifCondAvtRqEtNg(TypeSortie);
    RecuperationSqlStr();
    ChargtLwMaj();
}

// Does not return. Whether or not a message is shown, the grid is emptied, so that old rows are
// not taken for the answer to an incomplete search.
void TFrmDmde::Stop(const QString &TypeSortie, const QString &Message)
{
    if (TypeSortie == u"M"_s)
        Remarque(Message + u"\r"_s);
    NextGrid1->ClearRows();
    ui::Abort();
}

// Returns a valid date or aborts, so callers need no test. Oussa tells which field to mark: 1 for
// the dates tab, 2 for the name and dates tab, any other value for none. The remark appears even
// in a silent search, as TypeSortie is not passed down here.
QDate TFrmDmde::ConvertirDu(const QString &Texte, int Oussa)
{
    if (const auto d = DateAAAAMMJJ(Texte))
        return *d;
    Remarque(u"Merci de renseigner une date valide (Date de départ - Du:).\r"_s);
    NextGrid1->ClearRows();
    if (ui::Edit *e = Oussa == 1 ? EdtJourDu : Oussa == 2 ? EdtJourDuBis : nullptr) {
        e->selectAll();
        e->SetColor(kDateFausse);
    }
    ui::Abort();
}

// Same rule as ConvertirDu, for the end date.
QDate TFrmDmde::ConvertirAu(const QString &Texte, int Oussa)
{
    if (const auto d = DateAAAAMMJJ(Texte))
        return *d;
    Remarque(u"Merci de renseigner une date valide (Date de limite - Au:).\r"_s);
    NextGrid1->ClearRows();
    if (ui::Edit *e = Oussa == 1 ? EdtJourAu : Oussa == 2 ? EdtJourAuBis : nullptr) {
        e->selectAll();
        e->SetColor(kDateFausse);
    }
    ui::Abort();
}

// An empty day is no date: the routine's own check names what is missing.
QDate TFrmDmde::DateEditionPanneau()
{
    if (EdtJour->Text().trimmed().isEmpty())
        return QDate();
    if (const auto d = DateAAAAMMJJ(TexteAAAAMMJJ(*EdtJour, *CbxMois, *CbxAn)))
        return *d;
    Remarque(u"[Date du document]\rMerci de renseigner une date valide pour ce document."_s);
    // The "N" outlives the abort; NextGrid1DblClick puts "Y" back before it launches the request
    // again.
    RetourControle = u"N"_s;
    EdtJour->setFocus();
    EdtJour->selectAll();
    EdtJour->SetColor(kDateFausse);
    ui::Abort();
}

// Works as DateEditionPanneau does, with a null date for an empty day, but leaves the field's
// colour and focus alone.
QDate TFrmDmde::DateEcheancePanneau()
{
    if (EdtJourEch->Text().trimmed().isEmpty())
        return QDate();
    if (const auto d = DateAAAAMMJJ(TexteAAAAMMJJ(*EdtJourEch, *CbxMoisEch, *CbxAnEch)))
        return *d;
    Remarque(u"[Date d'échéance]\rMerci de renseigner une date valide pour ce document."_s);
    RetourControle = u"N"_s;
    ui::Abort();
}

// Keeps each date in two forms: 5 March 2024 gives "2024-03-05" for the statement and "05/03/2024"
// for display. Oussa 1 serves the dates tab; any other value serves the name and dates tab.
void TFrmDmde::PreparerDates(int Oussa)
{
    const auto iso = [](const QDate &d) { return d.toString(u"yyyy-MM-dd"_s); };
    const auto std_ = [](const QDate &d) { return d.toString(u"dd/MM/yyyy"_s); };
    if (Oussa == 1) {
        DateStringDu = TexteAAAAMMJJ(*EdtJourDu, *CbxMoisDu, *CbxAnDu);
        DateStringAu = TexteAAAAMMJJ(*EdtJourAu, *CbxMoisAu, *CbxAnAu);
        // Both dates are converted before either is stored, so a refused end date leaves the
        // earlier ISO and display texts as they were.
        const QDate du = ConvertirDu(DateStringDu, 1), au = ConvertirAu(DateStringAu, 1);
        DateDuIso = iso(du);
        DateDuStd = std_(du);
        DateAuIso = iso(au);
        DateAuStd = std_(au);
        return;
    }
    DateStringDuBis = TexteAAAAMMJJ(*EdtJourDuBis, *CbxMoisDuBis, *CbxAnDuBis);
    DateStringAuBis = TexteAAAAMMJJ(*EdtJourAuBis, *CbxMoisAuBis, *CbxAnAuBis);
    const QDate du = ConvertirDu(DateStringDuBis, 2);
    DateDuIsoBis = iso(du);
    DateDuStdBis = std_(du);
    // With "A partir du" the end is not read from the controls: RecuperationSqlStr derives it from
    // the start.
    if (RbtnDuAuBis->Checked()) {
        const QDate au = ConvertirAu(DateStringAuBis, 2);
        DateAuIsoBis = iso(au);
        DateAuStdBis = std_(au);
    }
}

// Each test either passes or aborts, so reaching the end means the criteria can be used. The last
// documents tab has no case because it needs none.
void TFrmDmde::VerifCondAvtRqEtNg(const QString &TypeSortie)
{
    switch (IdChoixTabulDde) {
    case ongNom:
        if (EdtNomrech->Text().trimmed().isEmpty())
            Stop(TypeSortie, u"Saisir un nom de recherche."_s);
        break;
    case ongDates:
        if (EdtJourDu->Text().trimmed().isEmpty() || EdtJourAu->Text().trimmed().isEmpty())
            Stop(TypeSortie, u"Saisir les dates pour la recherche. Merci."_s);
        PreparerDates(1);
        break;
    case ongMontants:
        if (EdtSomme->Text().isEmpty())
            Stop(TypeSortie, u"Saisir un montant à rechercher."_s);
        // Unlike an empty field, an unreadable amount is reported even in a silent search, and the
        // grid keeps its rows. The text becomes "0" on red so that the user can start again.
        if (!TMontant::Lire(EdtSomme->Text())) {
            Principal.TskMessageDlgEr(0, QString(), QString(), u"La valeur indiquée est incorrecte."_s,
                                      ui::MsgDlgType::Error, ui::mbOK, 0);
            EdtSomme->SetText(u"0"_s);
            EdtSomme->SetColor(kRouge);
            ui::Abort();
        }
        break;
    case ongPiece:
        if (EdtPieceRecherche->Text().trimmed().isEmpty())
            Stop(TypeSortie, u"Saisir un numéro de pièce à rechercher."_s);
        // The number goes through the same reader as an amount; the key filter alone does not
        // prove that the text can be read.
        if (!TMontant::Lire(EdtPieceRecherche->Text())) {
            Principal.TskMessageDlgEr(0, QString(), QString(), u"La valeur indiquée est incorrecte."_s,
                                      ui::MsgDlgType::Error, ui::mbOK, 0);
            EdtPieceRecherche->SetText(u"0"_s);
            EdtPieceRecherche->SetColor(kRouge);
            ui::Abort();
        }
        break;
    case ongNomDates: {
        // The field is coloured only when a message goes with it; a silent search leaves no mark.
        const auto manque = [&](ui::Edit *e, const QString &m) {
            if (TypeSortie == u"M"_s) {
                e->selectAll();
                e->SetColor(kDateFausse);
            }
            Stop(TypeSortie, m);
        };
        // A period needs both days, an open start just the first. The month and year combos are
        // checked with the day, when PreparerDates converts the whole date.
        if (RbtnDuAuBis->Checked()) {
            if (EdtJourDuBis->Text().trimmed().isEmpty())
                manque(EdtJourDuBis, u"Saisir les dates pour la recherche [Date Du: ..]. Merci."_s);
            if (EdtJourAuBis->Text().trimmed().isEmpty())
                manque(EdtJourAuBis, u"Saisir les dates pour la recherche [Date Au: ..]. Merci."_s);
        } else if (EdtJourDuBis->Text().trimmed().isEmpty()) {
            Stop(TypeSortie, u"Saisir une date [Date Du ..] pour la recherche. Merci."_s);
        }
        // Comes before the name test, so a wrong date is reported before an empty name.
        PreparerDates(2);
        if (EdtNomRechBis->Text().trimmed().isEmpty())
            Stop(TypeSortie, u"Saisir un nom de recherche."_s);
        break;
    }
    default: break;
    }
}

// Copies the values of every tab, whichever is active; Onglet tells the statement builder which
// ones count. The dates and amount bounds come from the fields prepared earlier, not from the
// controls, so an edit made since the last check is not seen here.
TCriteresRecherche TFrmDmde::Criteres() const
{
    TCriteresRecherche c;
    c.Onglet = IdChoixTabulDde;
    c.RbtSelTop = RbtSelTop;
    c.LblIdClt = LblIdClt->Caption();
    c.NomRech = EdtNomrech->Text();
    c.NomRechBis = EdtNomRechBis->Text();
    c.Piece = EdtPieceRecherche->Text();
    c.DateDuIso = DateDuIso;
    c.DateAuIso = DateAuIso;
    c.DateDuIsoBis = DateDuIsoBis;
    c.DateAuIsoBis = DateAuIsoBis;
    c.DateEcheanceBis = RbtnDateEchBis->Checked();
    c.StrEcartMoins = StrEcartMoins;
    c.StrEcartPlus = StrEcartPlus;
    return c;
}

void TFrmDmde::RecuperationSqlStr()
{
    if (IdChoixTabulDde == ongNomDates) {
        if (RbtnAPartirBis->Checked()) {
            // Ten years from the start: the period has no end of its own.
            EdtJourAuBis->SetText(EdtJourDuBis->Text().trimmed());
            DateStringDuBis = TexteAAAAMMJJ(*EdtJourDuBis, *CbxMoisDuBis, *CbxAnDuBis);
            const QDate du = ConvertirDu(DateStringDuBis, 2);
            // 120 months from 15/03/2024 give 2034-03-15. From 29/02/2024 they give 2034-02-28, as
            // addMonths falls back to the last day of a shorter month.
            DateAuIsoBis = du.addMonths(120).toString(u"yyyy-MM-dd"_s);
            DateDuIsoBis = du.toString(u"yyyy-MM-dd"_s);
        }
        // Both marks for the whole list end up as "%", the SQL wildcard. "%" is accepted as input
        // because a search passes here twice and finds its own result the second time.
        if (const QString l = LblIdClt->Caption().trimmed(); l == u"*"_s || l == u"%"_s)
            LblIdClt->SetCaption(u"%"_s);
    }
    // The leading :: reaches the free function; without it the name would mean this method, which
    // takes no arguments.
    IdStrRqNg = ::RecuperationSqlStr(TypeDde, Pres, Criteres());
    // Only the two books searched by dates have a totals line; other requests stop here.
    if ((TypeDde != demandes::LivreDepenses && TypeDde != demandes::LivreRecettes) || IdChoixTabulDde != ongDates)
        return;

    IdStrRqNgSynt = SyntheseLivres(Pres, Criteres());
    Principal.InterroLigneX(IdStrRqNgSynt);
    // A reference to the principal form's own list, so the values must be read before another
    // query fills it. In order: number of invoices, then the HT, Tva and Ttc totals.
    const ui::StringList &r = Principal.TslIntLx;
    const auto somme = [&](int i) {
        bool ok = false;
        const double v = i < r.Count() ? QString(r.Strings(i)).replace(u',', u'.').toDouble(&ok) : 0.0;
        const auto m = ok ? TMontant::DepuisDouble(v) : std::nullopt;
        return m ? m->Affiche() : u"0,00"_s;
    };
    TotLignes = r.Count() == 0 ? u"0"_s : r.Strings(0);
    if (TotLignes != u"0"_s) {
        TotHT = somme(1);
        TotTva = somme(2);
        TotTtc = somme(3);
        TxtTotaux = u"Totaux HT: "_s + TotHT + u" - Tva: "_s + TotTva + u" - Ttc: "_s + TotTtc + u" >> "_s +
                    TotLignes + u" Facture(s). "_s;
    } else {
        TxtTotaux = u" Pas de résultat ..."_s;
    }
    DateDepartDu = DateDuStd;
    DateArriveeAu = DateAuStd;
    LblResultRqLivres->SetCaption((TypeDde == demandes::LivreDepenses ? u"Dépenses du: "_s : u"Recettes du: "_s) + DateDepartDu +
                                  u" Au: "_s + DateArriveeAu + u" . Soit "_s + TxtTotaux);
    MemoEdtTxt = LblResultRqLivres->Caption();
    // Emptied after the caption is built, so the caption still names the period searched while the
    // fields carry no totals or dates from an earlier search.
    if (TotLignes == u"0"_s)
        TotHT = TotTva = TotTtc = DateDepartDu = DateArriveeAu = QString();
}

void TFrmDmde::RemplirLignes(const std::vector<std::array<QString, 14>> &Lignes)
{
    ui::GridUpdate update(*NextGrid1);
    const bool tri = NextGrid1->isSortingEnabled();
    // With sorting on, Qt moves a row as soon as its sort column is written, and the remaining
    // cells would land in other rows.
    NextGrid1->setSortingEnabled(false);
    NextGrid1->SetRowCount(static_cast<int>(Lignes.size()));
    for (int r = 0; r < static_cast<int>(Lignes.size()); ++r) {
        for (int c = 0; c < 14; ++c)
            NextGrid1->SetCell(c, r, Lignes[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
        // The item exists because the loop above has just written column 10. That column carries
        // the tick box of the row, and each fill starts with it unticked.
        QTableWidgetItem *coche = NextGrid1->item(r, 10);
        coche->setFlags(coche->flags() | Qt::ItemIsUserCheckable);
        coche->setCheckState(Qt::Unchecked);
    }
    // If sorting was on, this sorts the complete rows.
    NextGrid1->setSortingEnabled(tri);
}

void TFrmDmde::ChargtLwMaj()
{
    NextGrid1->ClearRows();
    RecuperationSqlStr();
    // Every row is read before the grid is touched: an engine error leaves
    // it empty rather than half filled.
    RemplirLignes(LireResultatDemande(*Principal.qQuery, IdStrRqNg, TypeDde));
}

void TFrmDmde::BtnLanctRechSomme()
{
    VerifCondAvtRqEtNg(u"M"_s);
    const auto montant = TMontant::Lire(EdtSomme->Text().trimmed());
    // The check above covers the active tab only, so the amount is tested again before it is used.
    if (!montant)
        ui::Abort();
    // Stays 0 when none of the four margins is ticked, which is the case of RbtnEcart0.
    int pourcent = 0;
    for (auto [radio, p] : {std::pair{RbtnEcart1, 1}, {RbtnEcart5, 5}, {RbtnEcart10, 10}, {RbtnEcart20, 20}})
        if (radio->Checked())
            pourcent = p;
    const auto [bas, haut] = BornesMontant(*montant, pourcent);
    // Stored before the statement is composed, as Criteres copies these two texts. The label shows
    // the same values, so the user sees the range really searched.
    StrEcartMoins = bas.Sql();
    StrEcartPlus = haut.Sql();
    LblInfosEcart->SetCaption(u"De : "_s + StrEcartMoins + u" à : "_s + StrEcartPlus);
    RecuperationSqlStr();
    ChargtLwMaj();
}

void TFrmDmde::NextGrid1Click()
{
    const int r = NextGrid1->SelectedRow();
    if (NextGrid1->RowCount() == 0 || r < 0) {
        // An id of 0 means that no row is selected; the other texts keep their last values, so the
        // id is the one to test.
        DdeFrmPIdDoc = 0;
        return;
    }
    bool ok = false;
    const int id = NextGrid1->Cell(1, r).toInt(&ok);
    // A row whose column 1 is not a whole number leaves the previous selection in place.
    if (!ok)
        return;
    DdeFrmPIdDoc = id;
    DdeFrmPStrNumDoc = NextGrid1->Cell(2, r);
    DdeFrmPStrDateDoc = NextGrid1->Cell(3, r);
    DdeFrmPStrNomTiers = NextGrid1->Cell(4, r);
    DdeFrmPStrMontantDoc = NextGrid1->Cell(5, r);
}

void TFrmDmde::NextGrid1DblClick()
{
    // Clears an "N" left by a refused date in the selection panel, so that an earlier refusal does
    // not weigh on this launch.
    RetourControle = u"Y"_s;
    if (NextGrid1->RowCount() > 0 && NextGrid1->SelectedRow() >= 0)
        LancementAction();
}

// Removes plain spaces from the clicked column: "1 234,50" becomes "1234,50" and stays so until
// the grid is filled again.
void TFrmDmde::NextGrid1HeaderClick(int ACol)
{
    // Amounts shown with blank thousands separators then sort as numbers.
    for (int r = 0; r < NextGrid1->RowCount(); ++r)
        NextGrid1->SetCell(ACol, r, NextGrid1->Cell(ACol, r).remove(u' '));
}
