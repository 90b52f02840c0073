/*
 * Tests the functions behind the VAT series form directly, without a window: creating a series,
 * adding a rate, deleting a series, checking a table name, moving the default rate and composing a
 * short label. A series exists in two places, its own TbTvaNNN table and its row in TbGestTva, and
 * the tests check that both appear and disappear together. The fixture adds two readers, one that
 * turns a whole table into text and one that tells whether a table exists.
 */
#include "tools/vat_series/vat_series_rules.h"

#include <stdexcept>

#include "app/principal/company_opening_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SerieTvaTest : public SeededCompanyTest {
protected:
    // Returns one text per row, ordered by rate, with the columns joined by a bar and nulls
    // written as <NULL>. SELECT * makes the comparison cover every column and its position, so a
    // column added to the table changes the expected texts. The query object belongs to the
    // principal and is closed before and after use.
    QStringList Rows(const QString &Table)
    {
        QStringList rows;
        TKLDQuery &q = *principal.qQuery4;
        q.Close();
        q.SetSQLText(("SELECT * FROM " + Table + " ORDER BY TbTva_Id").toStdString());
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            QStringList row;
            for (int i = 0; i < q.FieldCount(); ++i)
                row << (q.Fields(i).IsNull() ? u"<NULL>"_s : QString::fromStdString(q.Fields(i).AsString()));
            rows << row.join(u'|');
        }
        q.Close();
        return rows;
    }
    // Probes with a count and takes a standard exception as absence. Another engine failure would
    // therefore also read as a missing table.
    bool TableExists(const QString &Table)
    {
        try {
            Values(u"SELECT COUNT(*) FROM "_s + Table);
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }
};

TEST_F(SerieTvaTest, ANewSeriesGetsItsTableWithFourRatesAtZeroAndItsRegisterRow)
{
    // The seed holds series 1 and 2, so the next number is 3 and the table name pads it to three
    // digits.
    EXPECT_EQ(CreerSerieTva(principal), 3);
    EXPECT_EQ(Rows(u"TbTva003"_s),
              (QStringList{u"0|000|TbTva003|Exoneration|Exo.|0|CAHT|<NULL>|Y|N|N|1|0|<NULL>|<NULL>|<NULL>"_s,
                           u"1|001|TbTva003|Taux normal|Taux|0|CAHT|<NULL>|Y|N|Y|1|0|<NULL>|<NULL>|<NULL>"_s,
                           u"2|002|TbTva003|Taux reduit|Taux|0|CAHT|<NULL>|Y|N|N|1|0|<NULL>|<NULL>|<NULL>"_s,
                           u"3|003|TbTva003|Taux intermediaire|Taux|0|CAHT|<NULL>|Y|N|N|1|0|<NULL>|<NULL>|<NULL>"_s}));
    EXPECT_EQ(Values(u"SELECT TbTva_NomTable FROM TbGestTva WHERE TbTva_IdSerieTva = 3"_s), QStringList{u"TbTva003"_s});
    // A new series is neither in force nor scheduled.
    EXPECT_EQ(Values(u"SELECT TbTva_AncienActuelYN + TbTva_FuturChgtTxYN FROM TbGestTva WHERE TbTva_IdSerieTva = 3"_s),
              QStringList{u"NN"_s});
    EXPECT_EQ(Values(u"SELECT TbTva_StrId FROM TbGestTva WHERE TbTva_IdSerieTva = 3"_s), QStringList{u"<NULL>"_s});

    // The added rate takes the next number after the four created with the series, 4, with the
    // code 004.
    EXPECT_EQ(AjouterTauxSerieTva(principal, u"TbTva003"_s), 4);
    EXPECT_EQ(Rows(u"TbTva003"_s).last(),
              u"4|004|TbTva003|Taux [nouveau]|Taux|0|CAHT|<NULL>|Y|N|N|1|0|<NULL>|<NULL>|<NULL>"_s);
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(SerieTvaTest, ACreationThatFailsLeavesNeitherTableNorRegisterRow)
{
    // The register refuses a second row naming TbTva003.
    Exec(u"UPDATE TbGestTva SET TbTva_NomTable = 'TbTva003' WHERE TbTva_IdSerieTva = 1"_s);
    // With series 1 already carrying the name TbTva003, this index makes the register row of the
    // new series fail, so the creation has to undo whatever it had done.
    Exec(u"CREATE UNIQUE INDEX ParNom ON TbGestTva (TbTva_NomTable)"_s);
    EXPECT_ANY_THROW(CreerSerieTva(principal));
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbGestTva"_s), QStringList{u"2"_s});
    Exec(u"UPDATE TbGestTva SET TbTva_NomTable = 'TbTva001' WHERE TbTva_IdSerieTva = 1"_s);
    EXPECT_FALSE(TableExists(u"TbTva003"_s));
}

TEST_F(SerieTvaTest, ADeletedSeriesTakesItsTableAndItsLabelsAlong)
{
    CreerSerieTva(principal);
    // The first digit of each code is also its table number, giving two labels for series 3 and
    // one for series 2 that must survive.
    for (const char *code : {"30", "31", "21"})
        Exec(u"INSERT INTO TbCorrespTvaCdTableCdLng (TbCorresp_CodeTableCodeLigne, TbCorresp_CodeTable) VALUES ("_s +
             QLatin1String(code) + u", "_s + QLatin1Char(code[0]) + u")"_s);
    SupprimerSerieTva(principal, u"3"_s, u"TbTva003"_s);
    EXPECT_FALSE(TableExists(u"TbTva003"_s));
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbGestTva"_s), QStringList{u"2"_s});
    // The limit keeps labels of higher tables out of the result; of the three planted codes only
    // 21 is left.
    EXPECT_EQ(Values(u"SELECT TbCorresp_CodeTableCodeLigne FROM TbCorrespTvaCdTableCdLng WHERE TbCorresp_CodeTable < 4"_s),
              QStringList{u"21"_s});
}

TEST_F(SerieTvaTest, OnlyARegisteredSeriesTableNameReachesAStatement)
{
    EXPECT_EQ(SerieTvaSure(*principal.qQueryX, u"TbTva002"_s), u"TbTva002"_s);
    // One name is well formed but not registered. The others have the wrong number of digits, the
    // wrong case, extra SQL, another table or no text.
    for (const QString &name : {u"TbTva007"_s, u"TbTva02"_s, u"TbTva0021"_s, u"tbtva002"_s,
                                u"TbTva002; DROP TABLE TbDoss"_s, u"TbDoss"_s, QString()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(SerieTvaSure(*principal.qQueryX, name), std::invalid_argument);
    }
    // The deletion applies the same check to its table name, even when the series number is a real
    // one.
    EXPECT_THROW(SupprimerSerieTva(principal, u"2"_s, u"TbTva002 WHERE 1=1"_s), std::invalid_argument);
    // The size is the number of rows returned, not the count itself: getting one row shows that
    // the table still exists.
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbTva002"_s).size(), 1);
}

TEST_F(SerieTvaTest, TheDefaultRateMovesInsideTheSeriesInForceAndCanBeRemoved)
{
    // TbTva001 is the series these calls act on here, whereas the form tests run
    // LanctParamRegistreTva first and find series 2 in force.
    const auto defauts = [&] { return Values(u"SELECT TbTva_TvaParDefautYN FROM TbTva001 ORDER BY TbTva_Id"_s); };
    const QString avant = IdLgnTxDefautTableTva(principal);
    ChangtBascltTxDefautTva(principal, QString(), u"2"_s);
    EXPECT_EQ(IdLgnTxDefautTableTva(principal), u"2"_s);
    // Exactly one flag is left, so the former default was cleared as well as the new one set.
    EXPECT_EQ(defauts().count(u"Y"_s), 1);
    // An empty rate number means that the default is removed, not moved.
    ChangtBascltTxDefautTva(principal, QString(), QString());
    EXPECT_EQ(IdLgnTxDefautTableTva(principal), u"-1"_s);
    EXPECT_EQ(defauts().count(u"Y"_s), 0);
    // Nothing to remove, nothing to do.
    ChangtBascltTxDefautTva(principal, QString(), QString());
    EXPECT_EQ(defauts().count(u"Y"_s), 0);
    // Confirms that the default was another rate at the start, so the move to 2 was a real change.
    EXPECT_NE(avant, u"2"_s);
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(SerieTvaTest, TheShortLabelOfARate)
{
    // An empty or generic label is completed with the rate, as "" with 10,00 gives "Taux 10,00%",
    // while a label of its own such as "Réduit" is kept as it is. The generic word with a zero
    // rate is refused, whatever its case or surrounding spaces.
    const struct {
        const char *label, *rate, *stored;
        bool refused;
    } cases[] = {
        {"Taux", "20,00", "Taux 20,00%", false}, {"taux", "5,50", "Taux 5,50%", false},
        {"", "10,00", "Taux 10,00%", false},     {"Réduit", "5,50", "Réduit", false},
        {"Taux", "0,00", "", true},              {" taux ", "0,00", "", true},
        {"Exo.", "0,00", "Exo.", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(TauxSansIntitule(QString::fromUtf8(c.label), QString::fromLatin1(c.rate)), c.refused);
        // A refused label has no stored form, so its empty third value is not compared.
        if (!c.refused) {
            EXPECT_EQ(IntituleCourtTaux(QString::fromUtf8(c.label), QString::fromLatin1(c.rate)),
                      QString::fromUtf8(c.stored));
        }
    }
}

} // namespace
