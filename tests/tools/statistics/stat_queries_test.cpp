/*
 * Checks the statistics queries at two levels. The first tests compare pure text: the SQL
 * condition built for a period, the column headings and combo boxes chosen for a type and two
 * scopes, and the names of the charge rows. The last test joins these parts as a caller would,
 * building the condition first and the statement around it, then runs the result on a seeded
 * company. It proves that the engine accepts the SQL, not that the figures are right.
 */
#include "tools/statistics/stat_queries.h"

#include "app/principal/company_opening_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using P = TStatPortee;

TEST(StatQueries, PeriodConditionsOnDocumentAndLineColumns)
{
    // The fields come in the order kind, year, month, week, single day, first date, last date.
    // Each kind fills only its own fields and leaves the others at zero or empty.
    TStatPeriodeChoix mois{TStatPeriode::Mensuel, u"2026"_s, 3, 0, {}, {}, {}};
    EXPECT_EQ(ConditionPeriodeStat(mois, false), u"TbDoc_DateAnnee = 2026 AND TbDoc_DateMois = 3"_s);
    // The flag alone picks the column family: the same choice names TbDoc_ columns on false and
    // TbLg_ columns on true.
    EXPECT_EQ(ConditionPeriodeStat(mois, true), u"TbLg_Annee = 2026 AND TbLg_IdMois = 3"_s);
    TStatPeriodeChoix semaine{TStatPeriode::Hebdomadaire, u"2026"_s, 0, 9, {}, {}, {}};
    EXPECT_EQ(ConditionPeriodeStat(semaine, true), u"TbLg_Annee = 2026 AND TbLg_IdSemaine = 9"_s);
    TStatPeriodeChoix dates{TStatPeriode::ChoixDates, {}, 0, 0, {}, u"01/03/2026"_s, u"31/03/2026"_s};
    EXPECT_EQ(ConditionPeriodeStat(dates, false), u"TbDoc_DateIsoFmt BETWEEN '01/03/2026' AND '31/03/2026'"_s);
    // A missing value gives no condition at all.
    EXPECT_TRUE(ConditionPeriodeStat({TStatPeriode::Annuel, {}, 0, 0, {}, {}, {}}, false).isEmpty());
    // Month 0 counts as missing even though the year is given: a condition on the year alone would
    // silently widen a monthly query to twelve months.
    EXPECT_TRUE(ConditionPeriodeStat({TStatPeriode::Mensuel, u"2026"_s, 0, 0, {}, {}, {}}, false).isEmpty());
}

TEST(StatQueries, HeadingsFollowTheScopesAndTheType)
{
    struct Cas {
        TStatType Type;
        P Tiers, Produits;
        QString Designation, Montant;
        bool CbxTiers, CbxProduits;
    };
    // The plural "(s)" goes with a detailed scope and the singular with a single choice, which
    // also turns on the combo box of that side.
    const Cas cas[] = {
        {TStatType::Achats, P::Detail, P::Global, u"Désignation fournisseur(s)"_s, u"CA TTC"_s, false, false},
        {TStatType::Ventes, P::Choix, P::Global, u"Désignation client"_s, u"CA HT"_s, true, false},
        {TStatType::Achats, P::Global, P::Detail, u"Désignation produit(s)"_s, u"CA HT et TVA"_s, false, false},
        {TStatType::Ventes, P::Global, P::Choix, u"Désignation produit"_s, u"CA HT"_s, false, true},
        {TStatType::Ventes, P::Detail, P::Choix, u"Désignation client(s)"_s, u"CA HT"_s, false, true},
        {TStatType::Ventes, P::Detail, P::Detail, u"Désignation"_s, u"CA HT"_s, false, false},
        {TStatType::Achats, P::Choix, P::Detail, u"Désignation produit(s)"_s, u"CA HT et TVA"_s, true, false},
    };
    for (const Cas &c : cas) {
        const TStatPresentation p = PresentationStat({c.Type, c.Tiers, c.Produits, 0, 0});
        EXPECT_EQ(p.Entetes[2], c.Designation);
        EXPECT_EQ(p.Entetes[3], c.Montant);
        EXPECT_EQ(p.Entetes[4], u"Qté pr infos (*)"_s);
        EXPECT_EQ(p.CbxTiers, c.CbxTiers);
        EXPECT_EQ(p.CbxProduits, c.CbxProduits);
    }
    EXPECT_EQ(PresentationStat({TStatType::Ventes, P::Choix, P::Choix, 0, 0}).Entetes[1], u"sans Réf."_s);
}

TEST(StatQueries, ChargeRowsAreNumberedFromOne)
{
    EXPECT_EQ(LigneDeCharge(1), u"TVA Taux Normal"_s);
    EXPECT_EQ(LigneDeCharge(4), u"Achat de marchandises"_s);
    EXPECT_EQ(LigneDeCharge(24), u"[Rapide] Total TVA"_s);
    // Rows 0 and 25 sit just outside the range 1 to 24 and must give an empty text.
    EXPECT_TRUE(LigneDeCharge(0).isEmpty());
    EXPECT_TRUE(LigneDeCharge(25).isEmpty());
}

// Every statement the form can build runs on the engine, over every period.
class StatStatementsTest : public SeededCompanyTest {};

TEST_F(StatStatementsTest, EveryCombinationRunsOnTheEngineOverEveryPeriod)
{
    const TStatPeriodeChoix periodes[] = {
        {TStatPeriode::Mensuel, u"2026"_s, 3, 0, {}, {}, {}},
        {TStatPeriode::Hebdomadaire, u"2026"_s, 0, 10, {}, {}, {}},
        {TStatPeriode::Annuel, u"2026"_s, 0, 0, {}, {}, {}},
        {TStatPeriode::Journalier, {}, 0, 0, u"05/03/2026"_s, {}, {}},
        {TStatPeriode::ChoixDates, {}, 0, 0, {}, u"01/03/2026"_s, u"31/03/2026"_s},
    };
    int construites = 0;
    for (TStatType type : {TStatType::Ventes, TStatType::Achats, TStatType::TvaVentes})
        for (P tiers : {P::Global, P::Detail, P::Choix})
            for (P produits : {P::Global, P::Detail, P::Choix}) {
                const TStatChoix choix{type, tiers, produits, 1, 1};
                for (const TStatPeriodeChoix &periode : periodes) {
                    // StatSurLignes decides which column family the condition uses, so the period
                    // filter and the statement are always built from the same choice.
                    const QString sql = RequeteStat(choix, ConditionPeriodeStat(periode, StatSurLignes(choix)));
                    // Three types by three by three scopes make 27 combinations, and those without
                    // a statement are skipped uncounted. The final count therefore catches a
                    // combination that stops producing SQL.
                    if (sql.isEmpty())
                        continue;
                    ++construites;
                    EXPECT_NO_THROW(Values(sql)) << sql.toStdString();
                }
            }
    // Fourteen combinations (two shapes serve sales and purchases), each
    // over five periods.
    EXPECT_EQ(construites, 14 * 5);
}

} // namespace
