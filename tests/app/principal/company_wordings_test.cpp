/*
 * Checks how the wordings chosen for parties and documents are saved. A choice passes from a combo
 * box to its handler in principal, which keeps the index in memory and writes it to the TbDoss row
 * and to the company registry. The tests read all three places and also make the database
 * statement fail.
 */
#include "app/principal/company_opening_fixture.h"
#include "platform/ui/choice_controls.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class CompanyWordingsTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        // The two lists of the navigation bar.
        tiers = principal.Find<ui::ComboBox>(u"CbxNommageTiers"_s);
        docs = principal.Find<ui::ComboBox>(u"CbxNommageDocs"_s);
        ASSERT_TRUE(tiers && docs);
        principal.RemplirCbxNommage(*tiers, *docs);
    }
    // Reads one column of the company's settings row. Without a row, value(0) gives an empty
    // string and the comparison fails.
    QString Column(const char *name)
    {
        return Values(u"SELECT "_s + QLatin1String(name) + u" FROM TbDoss WHERE TbDoss_IdDoss = 1"_s).value(0);
    }
    ui::ComboBox *tiers, *docs;
};

TEST_F(CompanyWordingsTest, AChosenWordingIsStoredInTheSettingsRowAndTheRegistry)
{
    tiers->SetItemIndex(2);
    principal.CbxNommageTiersChange(tiers);
    EXPECT_EQ(principal.IdNommageTiers, 2);
    EXPECT_EQ(Column("TbDoss_IdNomTiers"), u"2"_s);
    EXPECT_EQ(LectRegistreDoss(u"Doss_IdNomTiers"_s), u"2"_s);

    // The invoice title goes back to the built-in one of that index.
    Exec(u"UPDATE TbDoss SET TbDoss_ChoixLstPersNomDoc1 = 'P' WHERE TbDoss_IdDoss = 1"_s);
    // One choice changes two things: the general document wording and title 1, whose source goes
    // from P back to L with the same index 8.
    docs->SetItemIndex(8);
    principal.CbxNommageDocsChange(docs);
    EXPECT_EQ(principal.IdNommageAffNomDoc, 8);
    EXPECT_EQ(Column("TbDoss_IdAffDocs"), u"8"_s);
    EXPECT_EQ(Column("TbDoss_ChoixLstPersNomDoc1"), u"L"_s);
    EXPECT_EQ(Column("TbDoss_IdDossNmDoc1"), u"8"_s);
    EXPECT_EQ(LectRegistreDoss(u"Doss_IdAffDocs"_s), u"8"_s);
    EXPECT_EQ(LectRegistreDoss(u"Doss_IdDossNmDoc1"_s), u"8"_s);
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(CompanyWordingsTest, AFailedStatementIsShownAndLeavesTheWordingAtZero)
{
    // Saves 3 successfully first, so that the failed change to 4 has something to leave behind:
    // memory drops to 0 while the registry still holds 3.
    principal.MajEcrChangementIdNommageTiers(3);
    ASSERT_EQ(principal.IdNommageTiers, 3);
    principal.KLDDatabase1->Close();
    principal.KLDDatabase1->SetDatabaseFileName((root + u"/absent/Absent.kld"_s).toStdString());
    principal.MajEcrChangementIdNommageTiers(4);
    EXPECT_EQ(principal.IdNommageTiers, 0);
    EXPECT_TRUE(OnlyDialog().Text.startsWith(u"Erreur dans ExeSql ppal: "_s));
    EXPECT_EQ(LectRegistreDoss(u"Doss_IdNomTiers"_s), u"3"_s);
}

} // namespace
