/*
 * Builds the statistics window in code and turns its controls into one SQL statement whose rows
 * fill the grid. A change of type goes through Charger, which resets the scopes and reloads the
 * lists from that type's tables, while a change of scope only refreshes the headings and the combo
 * states. The validate button reads the selection with Choix, gets the date condition from
 * Periode, has RequeteStat compose the statement, keeps it in StrInterroLw and lets ChargerGrille
 * run it. Queries go through the main object P, and list results are copied out of its string
 * lists straight after each query.
 */
#include "tools/statistics/fm_stats.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <optional>

#include "app/core/values/month_names.h"
#include "app/core/services/now.h"
#include "app/core/values/number_text.h"
#include "app/principal/principal.h"
#include "app/windows/frm_gauge.h"
#include "db/query/query.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The list is created empty. Its entries are added later, each with a caption and a whole number
// that is read back through Object.
ui::ComboBox *Liste(QWidget *Parent, const QString &Name, int Largeur = 120)
{
    auto *c = new ui::ComboBox(Parent, Name);
    c->setMinimumWidth(Largeur);
    return c;
}

// The day edits: two digits, Backspace, and Enter to the next control.
ui::Edit *Jour(QWidget *Parent, const QString &Name)
{
    auto *e = new ui::Edit(Parent, Name);
    e->SetMaxLength(2);
    e->setMaximumWidth(40);
    e->OnKeyPress = [e](QChar &Key) {
        if (Key == u'\r') {
            // A cleared Key drops the keystroke, so Enter moves the focus without reaching the
            // text. The same trick refuses letters below.
            Key = QChar();
            if (QWidget *suivant = e->nextInFocusChain())
                suivant->setFocus();
            return;
        }
        // This filters keys and does not check the day: 45 can be typed here and is refused later
        // by DateChoisie.
        if (!Key.isDigit() && Key != u'\b')
            Key = QChar();
    };
    return e;
}

ui::Label *Etiquette(QWidget *Parent, const QString &Name, const QString &Caption)
{
    return new ui::Label(Parent, Name, Caption);
}

// A day, a month and a year picked together, in the program's short date
// format ("dd/mm/yyyy"); nothing when
// they make no calendar date.
std::optional<QString> DateChoisie(const ui::Edit &Jour, const ui::ComboBox &Mois, const ui::ComboBox &Annee)
{
    // A text that is no number gives 0 from toInt, so the two flags are tested together with the
    // validity of the date.
    bool okJour = false, okAnnee = false;
    const int jour = Jour.Text().trimmed().toInt(&okJour);
    const int annee = Annee.Text().trimmed().toInt(&okAnnee);
    // The month is the position in the list plus one, not the entry's kept number, so the list
    // must hold the twelve months in order. With nothing selected, -1 gives month 0 and an invalid
    // date. Day 31 with index 1 means 31 February and is refused too.
    const QDate date(annee, Mois.ItemIndex() + 1, jour);
    if (!okJour || !okAnnee || !date.isValid())
        return std::nullopt;
    // Day and month are padded, so 5 March 2024 becomes "05/03/2024". In Qt formats the capital MM
    // is the month; mm would be minutes.
    return date.toString(u"dd/MM/yyyy"_s);
}

// Selects the entry whose kept number is Wanted, else the one of Otherwise,
// else the first one; an empty list is disabled.
void Selectionner(ui::ComboBox &Combo, int Wanted, int Otherwise)
{
    // Since other starts at 0, the first entry is the last resort. With 2021, 2022 and 2023 in the
    // list, Wanted 2022 selects index 1; Wanted 2020 with Otherwise 2025 matches nothing and
    // selects 2021.
    int index = -1, other = 0;
    for (int i = 0; i < Combo.Count(); ++i) {
        if (Combo.Object(i) == Wanted)
            index = i;
        if (Combo.Object(i) == Otherwise)
            other = i;
    }
    if (index < 0)
        index = other;
    // An empty list leaves index at 0, hence the test of the count. The disabled state is also
    // information: BtnValiderClick reads it on CbxAnneeA to learn that there are no documents.
    Combo.SetItemIndex(Combo.Count() ? index : -1);
    Combo.setEnabled(Combo.Count() > 0);
}

// "###,###,##0.00"; an empty field stays empty.
QString Montant(const TField &Field)
{
    // SUM over no rows is NULL in SQL, and a blank cell keeps that apart from a real total of
    // 0.00.
    if (Field.IsNull())
        return {};
    return FormatGroupe(Field.AsFloat(), 2);
}

} // namespace

// Only builds the controls; the lists stay empty until FormShow calls Charger. The controls are
// created with a Qt parent, so the pointers kept in the class are not deleted by hand.
TFmStats::TFmStats(TPrincipal &Principal) : P(Principal)
{
    SetCaption(u"Statistiques"_s);
    resize(1000, 700);
    setMinimumSize(900, 600);
    auto *layout = new QVBoxLayout(this);
    auto *haut = new QHBoxLayout;
    haut->addWidget(ConstruireSelection(this), 3);
    haut->addWidget(ConstruirePeriodes(this), 2);
    layout->addLayout(haut);
    ConstruireGrille();
    layout->addWidget(GrdStats, 1);
    auto *barre = new QHBoxLayout;
    BtnAbandonner = new ui::Button(this, u"BtnAbandonner"_s, u"Abandonner"_s);
    BtnAbandonner->OnClick = [this] { Close(); };
    BtnValider = new ui::Button(this, u"BtnValider"_s, u"Valider - Actualiser "_s);
    BtnValider->OnClick = [this] { BtnValiderClick(); };
    barre->addStretch();
    barre->addWidget(BtnAbandonner);
    barre->addWidget(BtnValider);
    layout->addLayout(barre);
}

QWidget *TFmStats::ConstruireSelection(QWidget *Parent)
{
    GbxSelection = new ui::GroupBox(Parent, u"GbxSelection"_s, u"SÉLECTION STATISTIQUE"_s);
    auto *layout = new QVBoxLayout(GbxSelection);
    // The three kinds have a parent of their own: radio buttons make one
    // group, one stop of Tab, with every radio button under their parent, and
    // the two groups below would be part of it.
    auto *cadreTypes = new QWidget(GbxSelection);
    auto *types = new QHBoxLayout(cadreTypes);
    types->setContentsMargins(0, 0, 0, 0);
    RbtnVentes = new ui::RadioButton(cadreTypes, u"RbtnVentes"_s, u"Ventes"_s);
    RbtnAchats = new ui::RadioButton(cadreTypes, u"RbtnAchats"_s, u"Achats"_s);
    RbtnTva = new ui::RadioButton(cadreTypes, u"RbtnTva"_s, u"Tva / Ventes"_s);
    // The default is checked before the click handlers are attached. TypeClick reads the scope
    // buttons and combos, which do not exist yet at this point.
    RbtnVentes->SetChecked(true);
    for (ui::RadioButton *r : {RbtnVentes, RbtnAchats, RbtnTva}) {
        types->addWidget(r);
        r->OnClick = [this] { TypeClick(); };
    }
    types->addStretch();
    layout->addWidget(cadreTypes);

    // Builds the same three scopes and combo for parties and for products. The pointers are taken
    // by reference because this is where the class members receive their controls.
    auto portee = [this](ui::GroupBox *Groupe, ui::RadioButton *&Global, ui::RadioButton *&Detail,
                         ui::RadioButton *&Choix, ui::ComboBox *&Combo, const QString &Suffixe,
                         const QString &DetailCaption, const QString &ChoixCaption) {
        auto *g = new QGridLayout(Groupe);
        Global = new ui::RadioButton(Groupe, u"RbtnGlobal"_s + Suffixe, u"TOUS - GLOBAL"_s);
        Detail = new ui::RadioButton(Groupe, u"RbtnDetail"_s + Suffixe, DetailCaption);
        Choix = new ui::RadioButton(Groupe, u"RbtnChoix"_s + Suffixe, ChoixCaption);
        Combo = Liste(Groupe, u"Cbx"_s + Suffixe, 260);
        Global->SetChecked(true);
        g->addWidget(Global, 0, 0);
        g->addWidget(Detail, 1, 0);
        g->addWidget(Choix, 2, 0);
        g->addWidget(Combo, 2, 1);
        g->setColumnStretch(1, 1);
        // The handler captures only this, not the lambda's reference parameters, so it stays valid
        // after the lambda has returned.
        for (ui::RadioButton *r : {Global, Detail, Choix})
            r->OnClick = [this] { PorteeClick(); };
    };
    GbxTiers = new ui::GroupBox(GbxSelection, u"GbxTiers"_s, u"CLIENTS / FOURNISSEURS"_s);
    portee(GbxTiers, RbtnTiersGlobal, RbtnTiersDetail, RbtnTiersChoix, CbxTiers, u"Tiers"_s,
           u"TOUS - DETAIL (Liste)"_s, u"CHOIX > "_s);
    GbxProduits = new ui::GroupBox(GbxSelection, u"GbxProduits"_s, u"PRODUITS - SERVICES"_s);
    portee(GbxProduits, RbtnPrdtGlobal, RbtnPrdtDetail, RbtnPrdtChoix, CbxProduits, u"Produits"_s,
           u"TOUS - DETAIL "_s, u"CHOIX >"_s);
    layout->addWidget(GbxTiers);
    layout->addWidget(GbxProduits);
    return GbxSelection;
}

// The order in which the tabs are created fixes their index, and Periode casts that index to
// TStatPeriode. Moving or inserting a tab therefore means changing the enumerators to match.
QWidget *TFmStats::ConstruirePeriodes(QWidget *Parent)
{
    PageCtrl = new ui::PageControl(Parent, u"PageCtrl"_s);
    // Every tab in sight: the form is as wide as its five tabs need.
    PageCtrl->setUsesScrollButtons(false);
    PageCtrl->OnChange = [this] { PageCtrlChange(); };

    TabMensuel = new ui::TabSheet(PageCtrl, u"TabMensuel"_s, u"MENSUEL"_s);
    auto *m = new QGridLayout(TabMensuel);
    CbxMoisM = Liste(TabMensuel, u"CbxMoisM"_s);
    CbxAnneeM = Liste(TabMensuel, u"CbxAnneeM"_s);
    m->addWidget(Etiquette(TabMensuel, u"LblMoisM"_s, u"Mois"_s), 0, 0);
    m->addWidget(CbxMoisM, 0, 1);
    m->addWidget(Etiquette(TabMensuel, u"LblAnneeM"_s, u"Années"_s), 1, 0);
    m->addWidget(CbxAnneeM, 1, 1);
    m->setRowStretch(2, 1);

    TabHebdo = new ui::TabSheet(PageCtrl, u"TabHebdo"_s, u"HEBDOMADAIRE"_s);
    auto *h = new QGridLayout(TabHebdo);
    CbxSemaineH = Liste(TabHebdo, u"CbxSemaineH"_s);
    CbxAnneeH = Liste(TabHebdo, u"CbxAnneeH"_s);
    h->addWidget(Etiquette(TabHebdo, u"LblSemaineH"_s, u"Semaines"_s), 0, 0);
    h->addWidget(CbxSemaineH, 0, 1);
    h->addWidget(Etiquette(TabHebdo, u"LblAnneeH"_s, u"Années"_s), 1, 0);
    h->addWidget(CbxAnneeH, 1, 1);
    h->setRowStretch(2, 1);

    TabAnnuel = new ui::TabSheet(PageCtrl, u"TabAnnuel"_s, u"ANNUEL"_s);
    auto *a = new QGridLayout(TabAnnuel);
    CbxAnneeA = Liste(TabAnnuel, u"CbxAnneeA"_s);
    a->addWidget(Etiquette(TabAnnuel, u"LblAnneeA"_s, u"Années    >"_s), 0, 0);
    a->addWidget(CbxAnneeA, 0, 1);
    a->setRowStretch(1, 1);

    // A day edit, a month list and a year list in a group of their own.
    auto jourMoisAnnee = [](QWidget *Page, const QString &Caption, const QString &Suffixe, ui::Edit *&Jr,
                                ui::ComboBox *&Mois, ui::ComboBox *&Annee) {
        // The suffix completes the control names: "Du" gives GbxDu, EdtJourDu, CbxMoisDu and
        // CbxAnneeDu. The three inner controls come back through the reference parameters, the
        // group as the result.
        auto *g = new ui::GroupBox(Page, u"Gbx"_s + Suffixe, Caption);
        auto *l = new QHBoxLayout(g);
        Jr = Jour(g, u"EdtJour"_s + Suffixe);
        Mois = Liste(g, u"CbxMois"_s + Suffixe);
        Annee = Liste(g, u"CbxAnnee"_s + Suffixe, 90);
        l->addWidget(Jr);
        l->addWidget(Mois);
        l->addWidget(Annee);
        l->addStretch();
        return g;
    };
    TabJour = new ui::TabSheet(PageCtrl, u"TabJour"_s, u"JOURNALIER"_s);
    auto *j = new QVBoxLayout(TabJour);
    j->addWidget(jourMoisAnnee(TabJour, u"LE"_s, u"J"_s, EdtJourJ, CbxMoisJ, CbxAnneeJ));
    j->addStretch();

    TabDates = new ui::TabSheet(PageCtrl, u"TabDates"_s, u"CHOIX DATES"_s);
    auto *d = new QVBoxLayout(TabDates);
    d->addWidget(jourMoisAnnee(TabDates, u"DU"_s, u"Du"_s, EdtJourDu, CbxMoisDu, CbxAnneeDu));
    d->addWidget(jourMoisAnnee(TabDates, u"AU"_s, u"Au"_s, EdtJourAu, CbxMoisAu, CbxAnneeAu));
    d->addStretch();
    return PageCtrl;
}

// The five columns match the five headings of PresentationStat and the five fields that
// ChargerGrille reads by position. A change of their number has to be made in all three places.
void TFmStats::ConstruireGrille()
{
    GrdStats = new ui::Grid(this, u"GrdStats"_s);
    for (int c = 0; c < 5; ++c)
        GrdStats->AddColumn(QString());
    for (int c = 3; c < 5; ++c)
        GrdStats->SetColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // Column 2, the designation, is left out because it sizes itself below; columns 0 and 1 get
    // 130, columns 3 and 4 get 170.
    for (int c : {0, 1, 3, 4})
        GrdStats->setColumnWidth(c, c < 2 ? 130 : 170);
    GrdStats->SetColumnAutoSize(2);
}

// Turns the buttons into one value that the headings, the period condition and the statement all
// start from. When neither tested button is checked, the result falls back to Ventes for the type
// and Global for a scope.
TStatChoix TFmStats::Choix() const
{
    TStatChoix c;
    c.Type = RbtnAchats->Checked() ? TStatType::Achats : RbtnTva->Checked() ? TStatType::TvaVentes : TStatType::Ventes;
    auto portee = [](const ui::RadioButton *Detail, const ui::RadioButton *Choix) {
        return Detail->Checked() ? TStatPortee::Detail : Choix->Checked() ? TStatPortee::Choix : TStatPortee::Global;
    };
    c.Tiers = portee(RbtnTiersDetail, RbtnTiersChoix);
    c.Produits = portee(RbtnPrdtDetail, RbtnPrdtChoix);
    // The number is taken whenever an entry is selected, even if the scope is not Choix or the
    // combo is disabled. RequeteStat uses it only in its Choix branches.
    if (CbxTiers->ItemIndex() >= 0)
        c.IdTiers = CbxTiers->Object(CbxTiers->ItemIndex());
    if (CbxProduits->ItemIndex() >= 0)
        c.IdProduit = CbxProduits->Object(CbxProduits->ItemIndex());
    return c;
}

// Runs each time the form is shown, so every opening starts again with today's dates and the first
// tab.
void TFmStats::FormShow() { Charger(true); }

// Charger puts this label on the progress window and does not hide it itself, so the hint about
// Actualiser is removed when the form closes.
void TFmStats::FormClose()
{
    if (FrmGauge)
        FrmGauge->LblInfos->hide();
}

// Applies the type's rules before reading any list, because the tables and the headings depend on
// the resulting selection. The fixed date lists are filled on opening only; a change of type thus
// keeps the days already typed.
void TFmStats::Charger(bool Ouverture)
{
    // The guard is wanted only when there is a progress window, hence the optional. It is
    // destroyed on leaving the method, also when a query throws.
    std::optional<GaugeShown> montree;
    auto avance = [](int Position) {
        if (FrmGauge)
            FrmGauge->ProgressBar1->SetPosition(Position);
    };
    if (FrmGauge) {
        FrmGauge->ProgressBar1->SetMax(100);
        FrmGauge->ProgressBar1->SetPosition(0);
        FrmGauge->LblInfos->SetCaption(u"Cliquez sur Actualiser après ce traitement"_s);
        FrmGauge->LblInfos->show();
        montree.emplace(*FrmGauge);
    }
    AppliquerReglesType();
    MajEntetes();
    if (Ouverture)
        ChargerListesDates();
    avance(25);
    ChargerListesPeriode();
    avance(50);
    // VAT on sales has no detail or choice by party or product, so both combos keep their former
    // entries and MajEntetes disables them.
    if (Choix().Type != TStatType::TvaVentes)
        ChargerTiersEtProduits();
    avance(95);
    // Called a second time because the combos are enabled only if they hold entries, and at the
    // first call they had not been filled for this type.
    MajEntetes();
    if (Ouverture) {
        // The field is set along with the tab, so that it is right even when tab 0 was already
        // active and no change is signalled.
        PageCtrl->SetActivePageIndex(0);
        ChoixPageNGPal = 0;
    }
}

void TFmStats::TypeClick() { Charger(false); }

// Keeps the buttons to the combinations that RequeteStat can answer for the type, apart from
// detail by detail, which BtnValiderClick refuses.
void TFmStats::AppliquerReglesType()
{
    const TStatType type = Choix().Type;
    const bool tva = type == TStatType::TvaVentes;
    for (ui::RadioButton *r : {RbtnTiersDetail, RbtnTiersChoix, RbtnPrdtDetail})
        r->setEnabled(!tva);
    // Purchases have no choice of a single product: RequeteStat returns an empty text for it.
    RbtnPrdtChoix->setEnabled(type == TStatType::Ventes);
    // Disabling a radio button does not uncheck it, so the party scope is put back to Global by
    // hand. For sales and purchases the party scope is kept.
    if (tva)
        RbtnTiersGlobal->SetChecked(true);
    // The product scope is reset at every change of type. Otherwise a product choice made for
    // sales would stay checked, though disabled, after a switch to purchases.
    RbtnPrdtGlobal->SetChecked(true);
    GbxProduits->SetCaption(type == TStatType::Achats ? u"DETAIL DES LIGNES DE CHARGES"_s
                                                      : u"PRODUITS - SERVICES"_s);
}

void TFmStats::PorteeClick() { MajEntetes(); }

// Periode reads this copy and not the page control, so it has to follow each change of tab.
void TFmStats::PageCtrlChange() { ChoixPageNGPal = PageCtrl->ActivePageIndex(); }

// The rows are cleared first, since figures of the former selection would otherwise stand under
// the new headings.
void TFmStats::MajEntetes()
{
    GrdStats->ClearRows();
    const TStatChoix choix = Choix();
    const TStatPresentation p = PresentationStat(choix);
    for (int c = 0; c < 5; ++c)
        GrdStats->SetColumnHeader(c, p.Entetes[static_cast<std::size_t>(c)]);
    const bool tva = choix.Type == TStatType::TvaVentes;
    // A combo opens only if the type allows it, its scope is Choix and it has entries. The flags
    // from PresentationStat cover the scope alone.
    CbxTiers->setEnabled(!tva && p.CbxTiers && CbxTiers->Count() > 0);
    CbxProduits->setEnabled(choix.Type == TStatType::Ventes && p.CbxProduits && CbxProduits->Count() > 0);
}

// Offers only months, years and weeks found in the type's document table, so a type without
// documents ends with empty, disabled lists.
void TFmStats::ChargerListesPeriode()
{
    const QString entete = TablesStat(Choix().Type).Entete;
    const QDate aujourdhui = Maintenant().date();
    // Runs a one-column query and converts the texts left in P.TslIntLx. What is not a whole
    // number is skipped: "3", "" and "12" give 3 and 12. The copy is needed because the next query
    // goes through the same list.
    auto valeurs = [this](const QString &Sql) {
        P.InterroLigneX(Sql);
        QList<int> v;
        for (int i = 0; i < P.TslIntLx.Count(); ++i) {
            bool ok = false;
            const int n = P.TslIntLx.Strings(i).trimmed().toInt(&ok);
            if (ok)
                v << n;
        }
        return v;
    };
    const QList<int> mois = valeurs(u"SELECT DISTINCT TbDoc_DateMois FROM "_s + entete + u" ORDER BY TbDoc_DateMois ASC"_s);
    const QList<int> annees =
        valeurs(u"SELECT DISTINCT TbDoc_DateAnnee FROM "_s + entete + u" ORDER BY TbDoc_DateAnnee ASC"_s);
    const QList<int> semaines =
        valeurs(u"SELECT DISTINCT TbDoc_IdSemaine FROM "_s + entete + u" ORDER BY TbDoc_IdSemaine ASC"_s);

    // A period the user chose stays chosen when the lists are filled again for
    // another type, as long as the new list holds it; else today's.
    const auto choisi = [](const ui::ComboBox &Combo, int Defaut) {
        return Combo.ItemIndex() >= 0 ? Combo.Object(Combo.ItemIndex()) : Defaut;
    };
    // The choice must be read before Clear, which empties the list. On the first opening nothing
    // is selected and today's month is used.
    const int moisChoisi = choisi(*CbxMoisM, aujourdhui.month());
    CbxMoisM->Clear();
    // The range test protects the month names, which are indexed from 0 by m - 1.
    for (int m : mois)
        if (m >= 1 && m <= 12)
            CbxMoisM->AddItem(NomsMois().at(m - 1), m);
    // If March was chosen, the new list holds 1, 2 and 5 and today is in May, 3 is not found and 5
    // is selected. Without an entry for May either, January is taken.
    Selectionner(*CbxMoisM, moisChoisi, aujourdhui.month());
    // The three year lists get the same values, but each keeps its own choice.
    for (ui::ComboBox *c : {CbxAnneeM, CbxAnneeH, CbxAnneeA}) {
        const int anneeChoisie = choisi(*c, aujourdhui.year());
        c->Clear();
        for (int a : annees)
            c->AddItem(QString::number(a), a);
        Selectionner(*c, anneeChoisie, aujourdhui.year());
    }
    const int semaineChoisie = choisi(*CbxSemaineH, aujourdhui.weekNumber());
    CbxSemaineH->Clear();
    // Two digits in the caption, the plain number behind it: week 5 shows as "Semaine 05" and
    // keeps 5 for the condition.
    for (int s : semaines)
        CbxSemaineH->AddItem(u"Semaine "_s + QString::number(s).rightJustified(2, u'0'), s);
    Selectionner(*CbxSemaineH, semaineChoisie, aujourdhui.weekNumber());
}

// Lists only parties and products that occur in the type's documents, since the numbers come from
// the document and line tables and only the names from the party and product tables.
void TFmStats::ChargerTiersEtProduits()
{
    const TStatTables t = TablesStat(Choix().Type);
    auto remplir = [this](ui::ComboBox &Combo, const QString &Sql) {
        P.InterroTableauDblEntreeX(Sql);
        Combo.Clear();
        // Number and name arrive in two parallel lists; the shorter one sets the limit, so that no
        // index runs past an end.
        const int n = std::min(P.TslDblSortie1.Count(), P.TslDblSortie2.Count());
        for (int i = 0; i < n; ++i) {
            bool ok = false;
            // Entries without a valid number or without a name are dropped. The name is missing
            // when the sub-select finds no party or product for the number.
            const int id = P.TslDblSortie1.Strings(i).trimmed().toInt(&ok);
            const QString nom = P.TslDblSortie2.Strings(i).trimmed();
            if (ok && !nom.isEmpty())
                Combo.AddItem(nom, id);
        }
        // Unlike the period lists, these do not keep the former choice: the first entry is
        // selected after each filling.
        Combo.SetItemIndex(Combo.Count() ? 0 : -1);
    };
    // The sub-select finds the name for the number of each row of T1, and DISTINCT reduces the
    // many documents of one party to a single entry.
    remplir(*CbxTiers, u"SELECT DISTINCT T1.TbDoc_NmIdCltFeur , (SELECT T2.TbDCF_Nom FROM "_s + t.Tiers +
                           u" T2 WHERE T2.TbDCF_NmIdCltFr = T1.TbDoc_NmIdCltFeur) As \"Nom\" FROM "_s + t.Entete +
                           u" T1 ORDER BY \"Nom\" ASC"_s);
    remplir(*CbxProduits, u"SELECT DISTINCT T1.TbLg_NmIdPrdt , (SELECT T2.TbPrdt_Designation FROM TbPrdt T2 WHERE "
                          u"T2.TbPrdt_NmIdPrdt = T1.TbLg_NmIdPrdt) As \"Nom\" FROM "_s +
                              t.Lignes + u" T1 ORDER BY \"Nom\" ASC"_s);
}

// Fills the day and range tabs without a query, so any date can be asked for there, with or
// without documents.
void TFmStats::ChargerListesDates()
{
    const QDate aujourdhui = Maintenant().date();
    for (ui::ComboBox *c : {CbxMoisJ, CbxMoisDu, CbxMoisAu}) {
        c->Clear();
        for (int m = 1; m <= 12; ++m)
            c->AddItem(NomsMois().at(m - 1), m);
        c->SetItemIndex(aujourdhui.month() - 1);
    }
    for (ui::ComboBox *c : {CbxAnneeJ, CbxAnneeDu, CbxAnneeAu}) {
        c->Clear();
        // Runs from last year to ten years ahead. In 2024 that is 2023 to 2034, which is why index
        // 1 below is the current year.
        for (int a = aujourdhui.year() - 1; a <= aujourdhui.year() + 10; ++a)
            c->AddItem(QString::number(a), a);
        c->SetItemIndex(1);
    }
    // The single day starts as today, while both days of the range start blank and must be typed
    // before Periode accepts them.
    EdtJourJ->SetText(QString::number(aujourdhui.day()).rightJustified(2, u'0'));
    EdtJourDu->SetText(QString());
    EdtJourAu->SetText(QString());
}

void TFmStats::Remarque(const QString &Texte, const QString &Titre)
{
    P.TskMessageBox(0, QString(), QString(), Texte, Titre, 64);
}

// Collects the fields of the active tab, and only those, for ConditionPeriodeStat. Lignes must
// tell which table the statement reads, because the column names differ.
bool TFmStats::Periode(bool Lignes, QString &Condition)
{
    TStatPeriodeChoix t;
    t.Periode = static_cast<TStatPeriode>(ChoixPageNGPal);
    QString absence = u"voir abscence dates"_s;
    switch (t.Periode) {
    case TStatPeriode::Mensuel:
        // With nothing selected, the year stays empty and the month 0, values for which
        // ConditionPeriodeStat gives no condition.
        t.Annee = CbxAnneeM->ItemIndex() >= 0 ? CbxAnneeM->Text() : QString();
        t.Mois = CbxMoisM->ItemIndex() >= 0 ? CbxMoisM->Object(CbxMoisM->ItemIndex()) : 0;
        break;
    case TStatPeriode::Hebdomadaire:
        absence = u"voir abscence dates semX"_s;
        t.Annee = CbxAnneeH->ItemIndex() >= 0 ? CbxAnneeH->Text() : QString();
        t.Semaine = CbxSemaineH->ItemIndex() >= 0 ? CbxSemaineH->Object(CbxSemaineH->ItemIndex()) : 0;
        break;
    case TStatPeriode::Annuel:
        t.Annee = CbxAnneeA->ItemIndex() >= 0 ? CbxAnneeA->Text() : QString();
        break;
    case TStatPeriode::Journalier: {
        absence = u"voir abscence dates jrn"_s;
        const auto date = DateChoisie(*EdtJourJ, *CbxMoisJ, *CbxAnneeJ);
        if (!date) {
            Remarque(u"[Date invalide]\rMerci de renseigner une date valide pour cette recherche."_s);
            EdtJourJ->SetColor(QColor(Qt::magenta));
            EdtJourJ->setFocus();
            EdtJourJ->selectAll();
            return false;
        }
        t.Date = *date;
        break;
    }
    case TStatPeriode::ChoixDates: {
        const auto du = DateChoisie(*EdtJourDu, *CbxMoisDu, *CbxAnneeDu);
        const auto au = DateChoisie(*EdtJourAu, *CbxMoisAu, *CbxAnneeAu);
        // The start is tested first, so when both dates are wrong the message and the text
        // selection concern the start date.
        if (!du || !au) {
            Remarque(!du ? u"Merci de renseigner une date valide (Date de départ - Du:).\r"_s
                         : u"Merci de renseigner une date valide (Date de limite - Au:).\r"_s);
            GrdStats->ClearRows();
            (!du ? EdtJourDu : EdtJourAu)->selectAll();
            return false;
        }
        t.DateDu = *du;
        t.DateAu = *au;
        break;
    }
    }
    // An empty condition brings up a message but still returns true; RequeteStat then composes the
    // statement without a period filter.
    Condition = ConditionPeriodeStat(t, Lignes);
    if (Condition.isEmpty())
        ui::ShowMessage(absence);
    return true;
}

void TFmStats::BtnValiderClick()
{
    // Selectionner disables this list when the type's table gave no year, which stands here for
    // the absence of documents, whatever tab is shown.
    if (!CbxAnneeA->isEnabled()) {
        Remarque(u"Absence de données. Commencez par créer des documents.\rMerci de faire un autre choix."_s);
        return;
    }
    const TStatChoix choix = Choix();
    // RequeteStat has no statement for detail by detail; the test comes before Periode so that no
    // date message appears first.
    if (choix.Tiers == TStatPortee::Detail && choix.Produits == TStatPortee::Detail) {
        Remarque(u"Ce type de statistique n'est pas opérationnel.\rMerci de faire un autre choix."_s);
        return;
    }
    QString condition;
    if (!Periode(StatSurLignes(choix), condition))
        return;
    // Stored in the member because ChargerGrille takes its statement from there and not from a
    // parameter. An empty text means that the combination has no statement.
    StrInterroLw = RequeteStat(choix, condition);
    if (StrInterroLw.isEmpty()) {
        Remarque(u"Erreur demande: "_s + StrInterroLw + u"\r"_s, u"Erreur..."_s);
        return;
    }
    ChargerGrille(choix);
}

// Runs StrInterroLw on the query object of P, which is closed before and after use, and reads the
// fields by position: two references, designation, amount, quantity.
void TFmStats::ChargerGrille(const TStatChoix &Choix)
{
    TKLDQuery &q = *P.qQuery;
    GrdStats->ClearRows();
    try {
        q.Close();
        q.SetSQLText(StrInterroLw.toStdString());
        q.Open();
        const bool charges = StatParLigneDeCharge(Choix);
        // The guard lives inside the try block, so it is already destroyed when the handler below
        // clears the grid.
        ui::GridUpdate update(*GrdStats);
        for (q.First(); !q.Eof(); q.Next()) {
            const int r = GrdStats->AddRow();
            GrdStats->SetCell(0, r, QString::fromStdString(q.Fields(0).AsString()));
            GrdStats->SetCell(1, r, QString::fromStdString(q.Fields(1).AsString()));
            QString designation = QString::fromStdString(q.Fields(2).AsString()).trimmed();
            // For purchases by charge row the third field is a row number: "7" becomes "Eau,
            // électricité". A number outside the list, or a text that converts to 0, stays as it
            // came.
            if (charges && !designation.isEmpty()) {
                const QString ligne = LigneDeCharge(designation.toInt());
                if (!ligne.isEmpty())
                    designation = ligne;
            }
            GrdStats->SetCell(2, r, designation.isEmpty() ? DesignationAbsente() : designation);
            GrdStats->SetCell(3, r, Montant(q.Fields(3)));
            GrdStats->SetCell(4, r, Montant(q.Fields(4)));
        }
        q.Close();
    } catch (const std::exception &) {
        // The error may come after some rows were added, so the query is closed and the partial
        // result removed before the message.
        q.Close();
        GrdStats->ClearRows();
        ui::ShowMessage(u"Erreur de chargement de la liste - revoir la demande"_s);
    }
}
