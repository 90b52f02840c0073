/*
 * Checks LanctParamRegistreTva, which copies the TbDoss row of a company into its registry values,
 * adds the state of the VAT series and loads the identity texts into principal. Values are
 * normalised or replaced by defaults on the way, and one that already holds text is kept. The
 * tests alter the row with Exec, run the call and read the result back with LectRegistreDoss, so
 * the order of row change, registry write and call decides what is expected.
 */
#include <stdexcept>

#include "app/principal/settings_mirror.h"
#include "app/principal/company_opening_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using SettingsMirrorTest = SeededCompanyTest;

TEST_F(SettingsMirrorTest, ANewCompanyGetsEveryMirroredValueTheVatValuesAndItsIdentity)
{
    LanctParamRegistreTva(principal);
    EXPECT_TRUE(host.Dialogs().empty());

    // The seeded settings row, normalised and completed by the defaults.
    const struct {
        const char *name, *value;
    } expected[] = {
        {"Doss_BaseCalcTvaHtTtc", "HT"}, {"Doss_IdTvaDebExoEnc", "52"}, {"Doss_AffMentExoDebEnctTvaYN", "Y"},
        {"Doss_MsgTvaValYN", "Y"}, {"Doss_MsgEchValYN", "Y"}, {"Doss_MsgPmtValYN", "Y"},
        {"Doss_IdEchOnglet1D2C", "1"}, {"Doss_IdEchDefaut", "0"}, {"Doss_IdPmtDefaut", "0"},
        {"Doss_AvantId1B", ""}, {"Doss_ApresId1B", ""}, {"Doss_AvantId5B", ""}, {"Doss_ApresId5B", ""},
        {"Doss_DuplDoc1T", "0"}, {"Doss_DuplDoc5T", "0"}, {"Doss_MsgActivDossYN", "Y"},
        {"Doss_MsgActivCltYN", "Y"}, {"Doss_MsgActivFeurYN", "Y"}, {"Doss_MsgActivPrdtsYN", "Y"},
        {"Doss_Date_max_saisie", ""}, {"Doss_Date_max_ActifYN", "N"}, {"Doss_UtilsDateJour", "N"},
        {"Doss_InfosDerSaiOuDoss", "D"}, {"Doss_IdDossNmDoc1", "0"}, {"Doss_IdDossNmDoc7", "0"},
        {"Doss_ChoixLstPersNomDoc1", "L"}, {"Doss_ChoixLstPersNomDoc7", "L"}, {"Doss_ArrondisVirgulePU", "2"},
        {"Doss_AffTiersIdentifTvaYN", "Y"}, {"Doss_DeviseShort", "euro"}, {"Doss_SigleTva", "Tva"},
        {"Doss_StockMouvtGpBoxYN", "N"}, {"Doss_IdNomTiers", "0"}, {"Doss_IdAffDocs", "0"},
        {"Doss_IntegrerStkYN", "N"},
        // The seeded change of series is long past: it was made final.
        {"Doss_NmTableTxEnCoursTva", "TbTva002"}, {"Doss_GererChgtTxTvaYN", "N"},
        {"Reg_GererChgtTxTvaJour", ""}, {"Reg_GererChgtTxTvaMois", ""}, {"Reg_GererChgtTxTvaAn", ""},
        {"Reg_GererChgtLimJours", "500"}, {"Doss_NmTableTxAncienChgtTva", "TbTva002"},
        {"Doss_NmTableTxAttenteChgtTva", ""},
    };
    // Reading gives an empty text for a missing value too, so the entries expecting "" do not
    // prove that the value was written.
    for (const auto &e : expected)
        EXPECT_EQ(LectRegistreDoss(QString::fromLatin1(e.name)), QString::fromLatin1(e.value)) << e.name;
    EXPECT_EQ(principal.DossInfoTel, u"00 00 00 00 00"_s);
    EXPECT_EQ(principal.DossInfoFax, u"00 00 00 00 00"_s);
    EXPECT_EQ(principal.DossInfoApe, QString());
    // Under the company's own key only.
    principal.IdLgnGlobBddPpalRegistre.clear();
    // With the id cleared, the read goes to the program's own key, where the call has written
    // nothing.
    EXPECT_EQ(LectRegistreDoss(u"Doss_SigleTva"_s), QString());
}

TEST_F(SettingsMirrorTest, ColumnTextsAreNormalisedAndAValueAlreadyThereStays)
{
    // Mixes texts to be corrected with texts to be kept: 'ht' becomes HT, 54 becomes 52 and 'x'
    // becomes Y, while 'FA' and 'USD' pass unchanged. Column TbDoss_ApresId1C feeds the value
    // Doss_ApresId1B, despite the different ending.
    Exec(u"UPDATE TbDoss SET TbDoss_BaseCalcTvaHtTtc = 'ht', TbDoss_IdTvaDebExoEnc = 54, "
         u"TbDoss_IdEchOnglet1D2C = 2, TbDoss_ApresId1C = 'FA', TbDoss_DeviseShort = 'USD', "
         u"TbDoss_MsgTvaValYN = 'x', TbDoss_SigleTva = 'VAT' WHERE TbDoss_IdDoss = 1"_s);
    // Has to be written before the call: the value is then no longer empty, and 'VAT' from the row
    // is ignored.
    EcritRegistreDoss(u"Doss_SigleTva"_s, u"TVA à la main"_s);
    LanctParamRegistreTva(principal);
    const struct {
        const char *name, *value;
    } expected[] = {
        {"Doss_BaseCalcTvaHtTtc", "HT"}, {"Doss_IdTvaDebExoEnc", "52"}, {"Doss_IdEchOnglet1D2C", "2"},
        {"Doss_ApresId1B", "FA"},        {"Doss_DeviseShort", "USD"},   {"Doss_MsgTvaValYN", "Y"},
    };
    for (const auto &e : expected)
        EXPECT_EQ(LectRegistreDoss(QString::fromLatin1(e.name)), QString::fromLatin1(e.value)) << e.name;
    EXPECT_EQ(LectRegistreDoss(u"Doss_SigleTva"_s), u"TVA à la main"_s);

    // A later change of the row reaches only the values still empty.
    Exec(u"UPDATE TbDoss SET TbDoss_AvantId1B = 'F-', TbDoss_DeviseShort = 'CHF', "
         u"TbDoss_IdTvaDebExoEnc = 53 WHERE TbDoss_IdDoss = 1"_s);
    // On this second run Doss_AvantId1B was still empty and takes 'F-'. The currency already holds
    // USD and the VAT id 52, so 'CHF' and 53 are not copied.
    LanctParamRegistreTva(principal);
    EXPECT_EQ(LectRegistreDoss(u"Doss_AvantId1B"_s), u"F-"_s);
    EXPECT_EQ(LectRegistreDoss(u"Doss_DeviseShort"_s), u"USD"_s);
    EXPECT_EQ(LectRegistreDoss(u"Doss_IdTvaDebExoEnc"_s), u"52"_s);
}

TEST_F(SettingsMirrorTest, WithoutItsSettingsRowTheDefaultsAreWrittenAndTheOpeningFails)
{
    Exec(u"DELETE FROM TbDoss"_s);
    // The exception undoes nothing: what was written before it can still be read below.
    EXPECT_THROW(LanctParamRegistreTva(principal), std::runtime_error);
    // N is the default without a row; the seeded row gives Y for the same value.
    EXPECT_EQ(LectRegistreDoss(u"Doss_MsgActivDossYN"_s), u"N"_s);
    EXPECT_EQ(LectRegistreDoss(u"Doss_AffTiersIdentifTvaYN"_s), u"N"_s);
    EXPECT_EQ(LectRegistreDoss(u"Doss_IdNomTiers"_s), u"0"_s);
    // The series name comes from TbGestTva, which still has its rows, and is written before the
    // failure.
    EXPECT_EQ(LectRegistreDoss(u"Doss_NmTableTxEnCoursTva"_s), u"TbTva002"_s);
    // The values after the identity texts are not reached.
    EXPECT_EQ(LectRegistreDoss(u"Doss_IdAffDocs"_s), QString());
    EXPECT_TRUE(principal.DossInfoTel.isEmpty());
}

} // namespace
