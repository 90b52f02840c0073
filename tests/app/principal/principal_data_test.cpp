/*
 * Tests the data services of the principal: one-value queries, updates, row readers and search
 * counts, run against real company, print and global databases. The services differ in how they
 * fail, and the tests pin this down. One-value queries and ExeSqlX show a message and end the
 * running handler, while updates, row readers and counts show a message and return. Several
 * services leave tCurTable named after the table they used, which the tests read as a trace of
 * what ran.
 */
#include <functional>

#include "db/query/query.h"
#include "app/principal/principal_data_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Adds seven customers and one supplier to the empty company file. The names come in near pairs,
// with and without accent, capital or apostrophe, so that each search rule changes a count.
// Customer 12 and the supplier share their id, so a mail lookup in the wrong table returns the
// wrong address.
class DataServicesTest : public CompanyDataTest {
protected:
    void SetUp() override
    {
        // The base set-up creates the files and tables, so it has to run before any row is added.
        CompanyDataTest::SetUp();
        Company("TbCLT", {{"TbDCF_NmIdCltFr", "12"}, {"TbDCF_Nom", "Crémerie"}, {"TbDCF_Mail", "cr@ex.fr"}});
        Company("TbCLT", {{"TbDCF_NmIdCltFr", "13"}, {"TbDCF_Nom", "Cremerie"}});
        Company("TbCLT", {{"TbDCF_NmIdCltFr", "14"}, {"TbDCF_Nom", "L'Atelier"}});
        Company("TbCLT", {{"TbDCF_NmIdCltFr", "15"}, {"TbDCF_Nom", "atelier"}});
        Company("TbCLT", {{"TbDCF_NmIdCltFr", "16"}, {"TbDCF_Nom", "Atelier du Port"}});
        Company("TbCLT", {{"TbDCF_NmIdCltFr", "17"}, {"TbDCF_Nom", "Fête"}});
        Company("TbCLT", {{"TbDCF_NmIdCltFr", "18"}, {"TbDCF_Nom", "Fete"}});
        Company("TbFR", {{"TbDCF_NmIdCltFr", "12"}, {"TbDCF_Nom", "Grossiste"}, {"TbDCF_Mail", "gr@ex.fr"}});
    }
};

// --- One value

TEST_F(DataServicesTest, OneValueQueriesReadTheFirstRowAndEmptyOrZeroWithout)
{
    EXPECT_EQ(principal.InterroX(u"  SELECT TbDCF_Nom FROM TbCLT WHERE TbDCF_NmIdCltFr = 14 \r\n"_s), u"L'Atelier"_s);
    // No row and a null value give the same empty string, so a caller cannot tell them apart.
    EXPECT_EQ(principal.InterroX(u"SELECT TbDCF_Nom FROM TbCLT WHERE TbDCF_NmIdCltFr = 99"_s), QString());
    EXPECT_EQ(principal.InterroX(u"SELECT TbDCF_Mail FROM TbCLT WHERE TbDCF_NmIdCltFr = 13"_s), QString()); // null
    EXPECT_EQ(principal.InterroXInt(u"SELECT COUNT(*) FROM TbCLT"_s), 7);
    EXPECT_EQ(principal.InterroXInt(u"SELECT TbDCF_NmIdCltFr FROM TbCLT WHERE TbDCF_Nom = 'x'"_s), 0);
    // InterroXI reads the print database and InterroXG the global one. The 62 rows are put there
    // when the print database is created, not by this test.
    EXPECT_EQ(principal.InterroXI(u"SELECT COUNT(*) FROM TbImpTrTrait"_s), u"62"_s);
    EXPECT_EQ(principal.InterroXG(u"SELECT COUNT(*) FROM LogUsrTBL"_s), u"0"_s);
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(DataServicesTest, AFailedOneValueQueryShowsItsStatementAndEndsTheHandler)
{
    const struct {
        std::function<void(TPrincipal &)> call;
        // InterroX reports the statement after trimming it, whereas ExeSqlX reports it as it was
        // given, blanks included. A party type other than 1 or 2 never gets a statement, so
        // nothing follows the line break in its message.
        QString message;
    } cases[] = {
        {[](TPrincipal &p) { p.InterroX(u" SELEC TbDCF_Nom FROM TbCLT "_s); },
         u"Erreur dans InterroX: \rSELEC TbDCF_Nom FROM TbCLT"_s},
        // A text that is not an integer fails the conversion.
        {[](TPrincipal &p) { p.InterroXInt(u"SELECT TbDCF_Nom FROM TbCLT WHERE TbDCF_NmIdCltFr = 14"_s); },
         u"Erreur dans InterroX: \rSELECT TbDCF_Nom FROM TbCLT WHERE TbDCF_NmIdCltFr = 14"_s},
        {[](TPrincipal &p) { p.InterroXI(u"SELECT x FROM Absente"_s); },
         u"Erreur dans Interro XI [hors tsl]: \rSELECT x FROM Absente"_s},
        {[](TPrincipal &p) { p.InterroXG(u"SELECT x FROM Absente"_s); },
         u"Erreur dans Interro XG: \rSELECT x FROM Absente"_s},
        {[](TPrincipal &p) { p.RechercheAdresseMailPpalTiers(u"3"_s, u"12"_s); },
         u"Erreur dans InterroX - AdrMail Tiers: \r"_s},
        {[](TPrincipal &p) { p.ExeSqlX(u"TbCLT"_s, u" DELET FROM TbCLT "_s); },
         u"Erreur dans ExeSql ppal: \r DELET FROM TbCLT "_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // A new host for each case, so that its dialog count starts from zero.
        ui::ScriptedHost local;
        // Stays false only if the call never returns to the handler, which is what callers rely on
        // to skip the steps after a failed query.
        bool after = false;
        EXPECT_FALSE(Handler([&] {
            c.call(principal);
            after = true;
        }));
        EXPECT_FALSE(after);
        ASSERT_EQ(local.Dialogs().size(), 1u);
        EXPECT_EQ(local.Dialogs()[0].Kind, ui::ScriptedHost::DialogKind::Message);
        EXPECT_EQ(local.Dialogs()[0].Text, c.message);
    }
    // The components stay usable.
    EXPECT_EQ(principal.InterroX(u"SELECT TbDCF_Nom FROM TbFR"_s), u"Grossiste"_s);
}

TEST_F(DataServicesTest, AStatementShownInAMessageHidesItsPassword)
{
    // The parenthesis is left open so that the statement fails and its text has to be shown.
    EXPECT_FALSE(Handler([&] { principal.ExeSqlX({}, u"CREATE TABLE Tb PASSWORD 'secret' (x"_s); }));
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_FALSE(host.Dialogs()[0].Text.contains(u"secret"_s)) << host.Dialogs()[0].Text.toStdString();
}

TEST_F(DataServicesTest, MailAddressOfACustomerOrSupplier)
{
    // Type 1 looks in TbCLT and type 2 in TbFR, under the same id.
    EXPECT_EQ(principal.RechercheAdresseMailPpalTiers(u"1"_s, u"12"_s), u"cr@ex.fr"_s);
    EXPECT_EQ(principal.RechercheAdresseMailPpalTiers(u"2"_s, u"12"_s), u"gr@ex.fr"_s);
    EXPECT_EQ(principal.tCurTable->TableName(), "TbFR");
    // An id typed with an apostrophe stays a value.
    EXPECT_EQ(principal.RechercheAdresseMailPpalTiers(u"1"_s, u"12' OR '1'='1"_s), QString());
    // The name went back from TbFR to TbCLT, so the lookup did run and the empty result means that
    // no customer matched. Unescaped, the condition would have been true for every customer.
    EXPECT_EQ(principal.tCurTable->TableName(), "TbCLT");
    // Nothing to look for: no statement at all.
    EXPECT_EQ(principal.RechercheAdresseMailPpalTiers(u"2"_s, QString()), QString());
    // Type 2 would have set TbFR; the unchanged name shows that the empty id returned before any
    // table was chosen.
    EXPECT_EQ(principal.tCurTable->TableName(), "TbCLT");
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(DataServicesTest, StockFlagIsNWithoutSettingsRowOrTable)
{
    // The table exists but holds no row yet.
    EXPECT_EQ(principal.RecupInterroStkDossYN(), u"N"_s);
    Company("TbDoss", {{"TbDoss_IntegrerStkYN", "Y"}});
    EXPECT_EQ(principal.RecupInterroStkDossYN(), u"Y"_s);
    EXPECT_TRUE(host.Dialogs().empty());

    principal.tCurTable->Close();
    principal.tCurTable->SetTableName("TbDoss");
    principal.tCurTable->DeleteTable();
    // The message is the one from InterroX, but its failure does not end the caller here: the
    // answer falls back to N.
    EXPECT_EQ(principal.RecupInterroStkDossYN(), u"N"_s);
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_TRUE(host.Dialogs()[0].Text.startsWith(u"Erreur dans InterroX: \rSELECT TbDoss_IntegrerStkYN"_s));
}

// --- Statements and updates

TEST_F(DataServicesTest, MajValeurXWritesTheTrimmedValueQuotedOnTheNamedBase)
{
    Company("TbDoss", {{"TbDoss_Nom", "avant"}});
    // The arguments are base, table, field, new value, key field and key.
    principal.MajValeurX(u"Bdd"_s, u"TbDoss"_s, u"TbDoss_Nom"_s, u" L'Atelier "_s, u"TbDoss_IdDoss"_s, u"1"_s);
    EXPECT_TRUE(host.Dialogs().empty());
    EXPECT_EQ(principal.InterroX(u"SELECT TbDoss_Nom FROM TbDoss"_s), u"L'Atelier"_s);
    EXPECT_EQ(principal.tCurTable->TableName(), "TbDoss");
    // The base name is compared exactly.
    principal.MajValeurX(u"bdd"_s, u"TbDoss"_s, u"TbDoss_Nom"_s, u"autre"_s, u"TbDoss_IdDoss"_s, u"1"_s);
    principal.MajValeurX(u"Glob"_s, u"LogUsrTBL"_s, u"LogUsrIDNM"_s, u"x"_s, u"LogUsrID"_s, u"1"_s);
    // A base name in the wrong case writes nothing and shows nothing.
    EXPECT_EQ(principal.InterroX(u"SELECT TbDoss_Nom FROM TbDoss"_s), u"L'Atelier"_s);
    EXPECT_TRUE(host.Dialogs().empty());

    // "Imp" reaches only the rows whose Tb_Dc01 is 1, "ImpB" every row.
    for (const char *dc : {"1", "0"})
        Add(*principal.tCurTable2, "TbImpTrARect", {{"TbRect_ID_Doc", "7"}, {"TbRect_Nom", "a"}, {"Tb_Dc01", dc}});
    // The shipped bill rows are under key 1.
    const QString names = u"SELECT TbRect_Nom FROM TbImpTrARect WHERE TbRect_ID_Doc = 7 ORDER BY Tb_Dc01"_s;
    principal.MajValeurX(u"Imp"_s, u"TbImpTrARect"_s, u"TbRect_Nom"_s, u"b"_s, u"TbRect_ID_Doc"_s, u"7"_s);
    // Sorted by Tb_Dc01, the row holding 0 comes first, so this reads the row that "Imp" must
    // leave alone.
    EXPECT_EQ(principal.InterroXI(names), u"a"_s);
    EXPECT_EQ(principal.InterroXI(u"SELECT TbRect_Nom FROM TbImpTrARect WHERE TbRect_ID_Doc = 7 AND Tb_Dc01 = '1'"_s), u"b"_s);
    principal.MajValeurX(u"ImpB"_s, u"TbImpTrARect"_s, u"TbRect_Nom"_s, u"c"_s, u"TbRect_ID_Doc"_s, u"7"_s);
    EXPECT_EQ(principal.InterroXI(u"SELECT COUNT(*) FROM TbImpTrARect WHERE TbRect_Nom = 'c'"_s), u"2"_s);
    // The second key pair narrows the update further. Both rows hold "c" after the previous step,
    // yet only the one with Tb_Dc01 at 1 becomes "d".
    principal.MajValeurX2(u"Imp2"_s, u"TbImpTrARect"_s, u"TbRect_Nom"_s, u"d"_s, u"TbRect_ID_Doc"_s, u"7"_s,
                          u"TbRect_Nom"_s, u"c"_s);
    EXPECT_EQ(principal.InterroXI(u"SELECT TbRect_Nom FROM TbImpTrARect WHERE TbRect_ID_Doc = 7 AND Tb_Dc01 = '1'"_s), u"d"_s);
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(DataServicesTest, AFailedUpdateIsShownAndTheCallerGoesOn)
{
    bool after = false;
    // True here, unlike for a failed query: an update that fails does not end the handler, so the
    // second one still runs and gives its own message.
    EXPECT_TRUE(Handler([&] {
        principal.MajValeurX(u"Bdd"_s, u"TbDoss"_s, u"Absente"_s, u"x"_s, u"TbDoss_IdDoss"_s, u"1"_s);
        principal.MajValeurX2(u"Imp2"_s, u"TbImpCols"_s, u"Absente"_s, u"x"_s, u"TbCols_ID_Doc"_s, u"7"_s,
                              u"TbCols_Nom"_s, u"c"_s);
        after = true;
    }));
    EXPECT_TRUE(after);
    ASSERT_EQ(host.Dialogs().size(), 2u);
    // Every value is quoted, the numeric key too; the text after the line break is the statement
    // as it was built.
    EXPECT_EQ(host.Dialogs()[0].Text,
              u"Erreur dans MajValeurX: \rUPDATE TbDoss SET Absente = 'x' WHERE TbDoss_IdDoss = '1'"_s);
    EXPECT_EQ(host.Dialogs()[1].Text, u"Erreur dans MajValeurX2: \rUPDATE TbImpCols SET Absente = 'x' WHERE "
                                      u"TbCols_ID_Doc = '7' AND Tb_Dc01 ='1' AND TbCols_Nom = 'c'"_s);
}

TEST_F(DataServicesTest, ExeSqlXRunsTheStatementAndNamesItsTable)
{
    // The first argument only names tCurTable; the statement carries its own table name and runs
    // as written.
    principal.ExeSqlX(u"TbFR"_s, u" DELETE FROM TbFR "_s);
    EXPECT_EQ(principal.tCurTable->TableName(), "TbFR");
    EXPECT_EQ(principal.ComptageTotalTable(u"TbFR"_s), 0);
    EXPECT_TRUE(host.Dialogs().empty());
}

// --- Rows into lists

TEST_F(DataServicesTest, RowReadersListEveryFieldRowAfterRow)
{
    // A marker to show that InterroLigneX leaves the second list alone.
    principal.TslIntLxBis.Add(u"gardé"_s);
    principal.InterroLigneX(
        u"SELECT TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Mail FROM TbCLT WHERE TbDCF_NmIdCltFr < 14 ORDER BY 1"_s);
    // Two rows of three fields laid end to end: field c of row r is at r * 3 + c, so index 3 is
    // the id of the second row.
    ASSERT_EQ(principal.TslIntLx.Count(), 6);
    EXPECT_EQ(principal.TslIntLx.Strings(0), u"12"_s);
    EXPECT_EQ(principal.TslIntLx.Strings(2), u"cr@ex.fr"_s);
    EXPECT_EQ(principal.TslIntLx.Strings(3), u"13"_s);
    // A null still takes its place as an empty string; dropping it would shift all the fields
    // after it.
    EXPECT_EQ(principal.TslIntLx.Strings(5), QString()); // null
    principal.InterroLigneX(u"SELECT TbDCF_Nom FROM TbCLT WHERE TbDCF_NmIdCltFr = 99"_s);
    EXPECT_EQ(principal.TslIntLx.Count(), 0);
    ASSERT_EQ(principal.TslIntLxBis.Count(), 1);

    principal.InterroLigneXBis(u"SELECT TbDCF_Nom FROM TbFR"_s);
    // The marker is gone: this reader replaces its list as the first one does.
    ASSERT_EQ(principal.TslIntLxBis.Count(), 1);
    EXPECT_EQ(principal.TslIntLxBis.Strings(0), u"Grossiste"_s);

    principal.InterroTableauDblEntreeX(u"SELECT TbDCF_NmIdCltFr, TbDCF_Nom FROM TbCLT ORDER BY 1"_s);
    // The two lists run in parallel, and the same index in both is the same row.
    ASSERT_EQ(principal.TslDblSortie1.Count(), 7);
    ASSERT_EQ(principal.TslDblSortie2.Count(), 7);
    EXPECT_EQ(principal.TslDblSortie1.Strings(2), u"14"_s);
    EXPECT_EQ(principal.TslDblSortie2.Strings(2), u"L'Atelier"_s);
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(DataServicesTest, FailedRowReadersAreShownAndTheCallerGoesOn)
{
    principal.InterroLigneX(u"SELECT Absente FROM TbCLT"_s);
    principal.InterroLigneXBis(u"SELECT Absente FROM TbCLT"_s);
    // One column where two are read.
    principal.InterroTableauDblEntreeX(u"SELECT TbDCF_Nom FROM TbCLT"_s);
    EXPECT_EQ(principal.TslIntLx.Count(), 0);
    // The first column could be read, but no half row is kept, so the two lists stay the same
    // length.
    EXPECT_EQ(principal.TslDblSortie1.Count(), 0);
    EXPECT_EQ(principal.TslDblSortie2.Count(), 0);
    ASSERT_EQ(host.Dialogs().size(), 3u);
    EXPECT_EQ(host.Dialogs()[0].Text, u"Erreur InterroLigneX: \rSELECT Absente FROM TbCLT"_s);
    EXPECT_EQ(host.Dialogs()[1].Text, u"Erreur InterroLigneXBis: \rSELECT Absente FROM TbCLT"_s);
    EXPECT_EQ(host.Dialogs()[2].Text, u"Erreur InterroDbleSrt"_s);
}

// --- Counts

TEST_F(DataServicesTest, SearchCountsMatchWholeOrBeginningWithAccentsAsWildcards)
{
    const struct {
        bool whole;
        QString text;
        // "Atelier" as a whole name finds only "atelier", not "Atelier du Port"; "Ate" as a
        // beginning finds both. "L'Atelier" starts with another letter and is in neither count.
        int count;
    } cases[] = {
        {true, u"12"_s, 1},         // digits: the id column
        {true, u"Atelier"_s, 1},    // any letter case, whole name
        {false, u"Ate"_s, 2},       // names beginning with it
        {true, u"Crémerie"_s, 2},   // é stands for any letter
        {true, u"L'Atelier"_s, 1},  // apostrophe kept as a letter
        {false, u"l'"_s, 1},
        {true, u"Fête"_s, 2},       // ê too, in the whole match only
        {false, u"Fête"_s, 1},
        {true, QString(), 0},       // empty: an empty id
        {false, QString(), 7},      // every row
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + (c.whole ? " whole" : " begins"));
        // Both functions take the table, id column, name column and text in the same order and
        // differ only in how the text is matched.
        const int count =
            c.whole ? principal.NbOccurStrgEntierTableChamp(u"TbCLT"_s, u"TbDCF_NmIdCltFr"_s, u"TbDCF_Nom"_s, c.text)
                    : principal.NbOccurStrgTableChamp(u"TbCLT"_s, u"TbDCF_NmIdCltFr"_s, u"TbDCF_Nom"_s, c.text);
        EXPECT_EQ(count, c.count);
    }
    EXPECT_EQ(principal.ComptageTotalTable(u"TbCLT"_s), 7);
    // Counting leaves the shared table component closed, ready to be given another name.
    EXPECT_FALSE(principal.tCurTable->Active());
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(DataServicesTest, FailedCountsAreShownAndGiveZero)
{
    // Zero is also the answer for a search without matches, so only the message tells a failure
    // from an empty result.
    EXPECT_EQ(principal.ComptageTotalTable(u"Absente"_s), 0);
    EXPECT_EQ(principal.NbOccurStrgEntierTableChamp(u"TbCLT"_s, u"Id"_s, u"Absente"_s, u"x"_s), 0);
    EXPECT_EQ(principal.NbOccurStrgTableChamp(u"TbCLT"_s, u"Id"_s, u"Absente"_s, u"x"_s), 0);
    ASSERT_EQ(host.Dialogs().size(), 3u);
    EXPECT_EQ(host.Dialogs()[0].Text, u"Erreur Comptage Tot Table"_s);
    EXPECT_EQ(host.Dialogs()[1].Text, u"Erreur NbOccurStrgEntierTableChamp"_s);
    EXPECT_EQ(host.Dialogs()[2].Text, u"Erreur NbOccurStrgTableChamp"_s);
}

} // namespace
