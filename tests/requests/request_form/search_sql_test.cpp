/*
 * Checks the path from search criteria to displayed rows. PresentationDemande supplies the tables
 * and the condition, RecuperationSqlStr combines them with the active tab's criteria into a
 * statement, and LireResultatDemande runs it and formats the cells. The first tests compare SQL
 * text and amount bounds without an engine; the fixture tests insert an invoice and run the
 * statements for real. Criteria objects are reused from step to step, so a field set earlier stays
 * set until it is overwritten.
 */
#include <gtest/gtest.h>

#include "app/principal/company_opening_fixture.h"
#include "requests/request_form/result_grid.h"
#include "requests/request_form/search_sql.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The order matters beyond the SQL text: the cells read further down follow it, counting from 0,
// so 1 is the document number, 5 the total and 6 the amount still due.
const QString kCols = u" TbDoc_NmIdCltFeur, TbDoc_NmIdDoc, TbDoc_RefExt, TbDoc_Date, TbDoc_NomIdentifiant, "
                      u"TbDoc_Total_ttc, TbDoc_Reste_du, TbDoc_CodeEtat, TbDoc_Ref_Comt"_s;
const QString kOrdre = u" ORDER BY TbDoc_NomIdentifiant, TbDoc_DateIsoFmt DESC"_s;

TEST(RequestSearchSql, TabsBuildTheirStatementWithTheRequestCondition)
{
    const TPresentationDemande p =
        PresentationDemande(demandes::Paiement, sortes::Facture, sortes_tiers::Clients, u"CHQ"_s, 0, u"1"_s);
    // The parentheses are needed because AND binds tighter than OR. Without them, "amount AND
    // total = 'N' OR partial = 'Y'" would let in every partly paid invoice, whatever its amount.
    const QString cond = u"(TbDoc_PmtTotal_YN = 'N' OR TbDoc_PmtPartiel_YN = 'Y')"_s;
    TCriteresRecherche c;
    // Criteria left at their defaults select the one statement here that has a TOP clause.
    EXPECT_EQ(RecuperationSqlStr(demandes::Paiement, p, c),
              u"SELECT TOP 21,1"_s + kCols + u" FROM TbFre WHERE "_s + cond + kOrdre);

    c.Onglet = ongMontants;
    c.StrEcartMoins = u"95.00"_s;
    c.StrEcartPlus = u"105.00"_s;
    EXPECT_EQ(RecuperationSqlStr(demandes::Paiement, p, c),
              u"SELECT"_s + kCols + u" FROM TbFre WHERE TbDoc_Total_ttc BETWEEN 95.00 AND 105.00 AND "_s + cond +
                  kOrdre);

    // What the user typed or picked goes in as a literal.
    c.Onglet = ongNom;
    // An unregistered party has no id of its own, so the statement looks for id '0' plus the name.
    // The name is trimmed and its quote doubled: " L'Atelier " becomes 'L''Atelier'.
    c.LblIdClt = kNonEnregistre;
    c.NomRech = u" L'Atelier "_s;
    EXPECT_EQ(RecuperationSqlStr(demandes::Paiement, p, c),
              u"SELECT"_s + kCols +
                  u" FROM TbFre WHERE TbDoc_NmIdCltFeur = '0' AND  TbDoc_NomIdentifiant  = 'L''Atelier' AND "_s + cond +
                  kOrdre);
    // Each quote in the id is doubled, so the whole text stays one literal compared with the id
    // column.
    c.LblIdClt = u"12' OR '1'='1"_s;
    EXPECT_TRUE(
        RecuperationSqlStr(demandes::Paiement, p, c).contains(u"TbDoc_NmIdCltFeur = '12'' OR ''1''=''1' AND"_s));

    // "*" stands for every party and becomes LIKE '%'. NomRech still holds the name from the
    // previous step, yet it must not appear in this statement.
    c.Onglet = ongNomDates;
    c.LblIdClt = u"*"_s;
    c.DateDuIsoBis = u"2024-02-29"_s;
    c.DateAuIsoBis = u"2034-02-28"_s;
    EXPECT_EQ(RecuperationSqlStr(demandes::Paiement, p, c),
              u"SELECT"_s + kCols + u" FROM TbFre WHERE TbDoc_NomIdentifiant LIKE '%' AND "_s + cond +
                  u" AND TbDoc_DateIsoFmt BETWEEN '2024-02-29' AND '2034-02-28'"_s + kOrdre);
}

TEST(RequestSearchSql, ConditionsOfTheNameAndDatesRequests)
{
    TCriteresRecherche c;
    c.Onglet = ongNomDates;
    c.LblIdClt = u"%"_s;
    c.DateEcheanceBis = true;
    // The conditions are matched character for character, including the outer parentheses that the
    // statement adds around them.
    const struct {
        int dde, doc;
        const char *cond;
    } cases[] = {
        {13, 9, "(TbDoc_PmtTotal_YN = 'N' AND TbDoc_PmtPartiel_YN = 'N' AND TbDoc_PmtAttente_YN = 'N')"},
        {14, 9, "(((TbDoc_PmtTotal_YN = 'N' AND TbDoc_PmtAttente_YN = 'Y') OR (TbDoc_PmtTotal_YN = 'N' and "
                "TbDoc_PmtAttente_YN = 'N')))"},
        {16, 1, "(TbDoc_PmtTotal_YN = 'N' AND TbDoc_PmtPartiel_YN = 'N' AND TbDoc_PmtAttente_YN = 'N')"},
        {24, 1, "((TbDoc_PmtPartiel_YN = 'N' AND TbDoc_PmtTotal_YN = 'N'AND TbDoc_PmtAttente_YN = 'Y'))"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.dde);
        const QString sql =
            RecuperationSqlStr(static_cast<TTypeDemande>(k.dde),
                               PresentationDemande(static_cast<TTypeDemande>(k.dde), static_cast<TSorteDoc>(k.doc),
                                                   sortes_tiers::Clients, {}, 0, u"1"_s),
                               c);
        // DateEcheanceBis moves the range from TbDoc_DateIsoFmt to TbDoc_Date_EchIso. No dates are
        // set in the criteria, so the match stops at BETWEEN.
        EXPECT_TRUE(sql.contains(u"LIKE '%' AND "_s + QString::fromUtf8(k.cond) + u" AND TbDoc_Date_EchIso BETWEEN"_s))
            << sql.toStdString();
    }
    EXPECT_FALSE(RecuperationSqlStr(demandes::ReleveFrn,
                                    PresentationDemande(demandes::ReleveFrn, sortes::FactureAchat,
                                                        sortes_tiers::Fournisseurs, {}, 0, u"1"_s),
                                    c)
                     .contains(u"NmIdDoss"_s));
}

TEST(RequestSearchSql, AmountBoundsAreExactAndAscending)
{
    // Bounds are rounded to the cent, halves away from zero: 0,05 with 10 % gives 0.045 and 0.055,
    // hence 0.05 and 0.06. For negative amounts the lower bound is the one further from zero, -210
    // before -190 for -200, because BETWEEN with its bounds reversed matches nothing.
    const struct {
        const char *montant;
        int pourcent;
        const char *bas, *haut;
    } cases[] = {
        {"100", 5, "95.00", "105.00"},   {"1234,56", 1, "1222.21", "1246.91"}, {"-200", 5, "-210.00", "-190.00"},
        {"100,5", 0, "100.50", "100.50"}, {"0,05", 10, "0.05", "0.06"},        {"-0,05", 10, "-0.06", "-0.05"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.montant);
        // The result of Lire is dereferenced unchecked, so a new row needs an amount it can parse.
        const auto [bas, haut] = BornesMontant(*TMontant::Lire(QString::fromUtf8(k.montant)), k.pourcent);
        EXPECT_EQ(bas.Sql(), QString::fromUtf8(k.bas));
        EXPECT_EQ(haut.Sql(), QString::fromUtf8(k.haut));
    }
}

// Every request runs its statement on the real engine on every tab it
// shows, with the filters' own quotes.
class RequestSearchOnEngine : public SeededCompanyTest {};

TEST_F(RequestSearchOnEngine, EveryRequestRunsOnEveryTabItShows)
{
    // No document number or amount due is given, yet the checks below expect "000001" and "0,00"
    // for them. The three 'N' flags make the invoice unpaid, which request 0 looks for.
    Exec(u"INSERT INTO TbFre (TbDoc_NmIdCltFeur, TbDoc_NomIdentifiant, TbDoc_DateIsoFmt, TbDoc_Date_EchIso, "
         u"TbDoc_Total_ttc, TbDoc_PmtTotal_YN, TbDoc_PmtPartiel_YN, TbDoc_PmtAttente_YN, TbDoc_NmIdDoss) "
         u"VALUES (3, 'L''Atelier', '2026-03-05', '2026-04-05', 100, 'N', 'N', 'N', 1)"_s);
    TCriteresRecherche c;
    c.LblIdClt = u"3"_s;
    // The plain and the Bis fields get the same values, so one criteria object can serve all the
    // tabs.
    c.NomRech = c.NomRechBis = u"L'Atelier"_s;
    c.Piece = u"000001"_s;
    c.DateDuIso = c.DateDuIsoBis = u"2026-01-01"_s;
    c.DateAuIso = c.DateAuIsoBis = u"2026-12-31"_s;
    c.StrEcartMoins = u"95.00"_s;
    c.StrEcartPlus = u"105.00"_s;
    for (int dde = 0; dde <= 27; ++dde) {
        // Requests on the kind read the invoices; the others name their table.
        const int doc = dde == 26 ? 8 : 1;
        const TPresentationDemande p = PresentationDemande(static_cast<TTypeDemande>(dde), static_cast<TSorteDoc>(doc),
                                                           static_cast<TTypeTiers>(doc == 1 ? 1 : 2), {}, 0, u"1"_s);
        std::vector<int> onglets;
        if (p.Onglets == TOngletsDemande::NomDates)
            onglets = {ongNomDates};
        else if (p.Onglets == TOngletsDemande::Dates)
            onglets = {ongDates};
        else
            onglets = {ongDerniers, ongNom, ongDates, ongMontants, ongPiece, ongNomDates};
        for (int onglet : onglets) {
            for (const QString &tiers : {u"3"_s, kNonEnregistre, u"%"_s}) {
                c.Onglet = onglet;
                c.LblIdClt = tiers;
                const QString sql = RecuperationSqlStr(static_cast<TTypeDemande>(dde), p, c);
                SCOPED_TRACE(sql.toStdString());
                std::vector<TCellulesDemande> lignes;
                // The assignment sits inside the macro so that the rows can still be examined
                // afterwards; after a throw the vector is simply empty.
                EXPECT_NO_THROW(lignes = LireResultatDemande(*principal.qQuery, sql, static_cast<TTypeDemande>(dde)));
                // The party label is an id on "Nom Client"; "%" means every
                // party on "Nom + dates" only.
                const bool parTiers = onglet == ongNom || onglet == ongNomDates;
                // False means only that the rows go unchecked, not that none are expected. On the
                // name tab, for instance, "%" is taken as an id and is not expected to find party
                // 3.
                const bool trouve = (!parTiers || tiers == u"3"_s || (tiers == u"%"_s && onglet == ongNomDates)) &&
                                    onglet != ongPiece;
                if (dde == 0 && trouve) {
                    // ASSERT rather than EXPECT, since the next lines index the first row.
                    ASSERT_EQ(lignes.size(), 1u);
                    EXPECT_EQ(lignes[0][1], u"000001"_s);
                    EXPECT_EQ(lignes[0][5], u"100,00"_s);
                    EXPECT_EQ(lignes[0][6], u"0,00"_s);
                }
            }
        }
        // Runs once per request, after the tab loop, so the criteria still hold the last tab tried
        // and "%" as the party.
        if (dde == 18 || dde == 19) {
            EXPECT_NO_THROW(Values(SyntheseLivres(p, c)));
        }
    }
}

TEST_F(RequestSearchOnEngine, RowsShowTheNumberTheAmountsAndTheReminderLevel)
{
    // The number is given here, so 42 must come out padded to six digits. The due date lies inside
    // the 2026 range that the criteria apply to it.
    Exec(u"INSERT INTO TbFre (TbDoc_NmIdDoc, TbDoc_NmIdCltFeur, TbDoc_NomIdentifiant, TbDoc_DateIsoFmt, "
         u"TbDoc_Date_EchIso, TbDoc_Date_Ech, TbDoc_Total_ttc, TbDoc_Reste_du, TbDoc_Niv_relance, "
         u"TbDoc_PmtTotal_YN) VALUES (42, 3, 'Bertin', '2026-03-05', '2026-04-05', '2026-04-05', 1234.5, 1234.5, "
         u"'0', 'N')"_s);
    TCriteresRecherche c;
    c.Onglet = ongNomDates;
    c.LblIdClt = u"%"_s;
    c.DateEcheanceBis = true;
    c.DateDuIsoBis = u"2026-01-01"_s;
    c.DateAuIsoBis = u"2026-12-31"_s;
    const auto lignes = LireResultatDemande(
        *principal.qQuery,
        RecuperationSqlStr(
            demandes::Relances,
            PresentationDemande(demandes::Relances, sortes::Facture, sortes_tiers::Clients, {}, 0, u"1"_s), c),
        demandes::Relances);
    ASSERT_EQ(lignes.size(), 1u);
    EXPECT_EQ(lignes[0][1], u"000042"_s);
    EXPECT_EQ(lignes[0][5], u"1 234,50"_s);
    EXPECT_EQ(lignes[0][6], u"1 234,50"_s);
    // For reminders cell 7 holds the due date, turned from ISO into day/month/year.
    EXPECT_EQ(lignes[0][7], u"05/04/2026"_s);
    // The row was inserted with level '0', so the expected "1" is not a plain copy of the stored
    // value.
    EXPECT_EQ(lignes[0][8], u"1"_s);

    // An engine error must reach the caller instead of passing for an empty result; the
    // EXPECT_NO_THROW checks above depend on that.
    EXPECT_ANY_THROW(LireResultatDemande(*principal.qQuery, u"SELECT TbDoc_Nope FROM TbFre"_s, demandes::Paiement));
}

} // namespace
