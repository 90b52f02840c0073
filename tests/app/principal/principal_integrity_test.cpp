/*
 * Checks the answers TPrincipal gives before a value is deleted or a name is taken. SetUp stores
 * one small set of customers, suppliers, document lines, products and families, and the tests ask
 * about values that do or do not occur in it. The answers are the letters Y and N, whose sense
 * depends on the kind of check. When a check cannot be carried out, it shows a message and gives
 * the letter that blocks the operation.
 */
#include <functional>

#include "app/principal/principal_data_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The rows below are shared by all the cases, so one more row can turn a "not used" answer around.
// Before adding one, look for cases that expect its value to be free.
class IntegrityTest : public CompanyDataTest {
protected:
    void SetUp() override
    {
        CompanyDataTest::SetUp();
        // Civility 2 and payment mode 3 occur on this customer; due term 4 is on the supplier
        // below. Mode 3 is therefore in use while due term 3 is free, which shows that the two
        // columns are not mixed up.
        Company("TbCLT", {{"TbDCF_NmIdCltFr", "1"}, {"TbDCF_Nom", "Boulangerie"}, {"TbDCF_Civilite", "2"},
                          {"TbDCF_Mode_Rglt", "3"}});
        // The apostrophe tests the quoting in the name check. The name also differs from the
        // supplier's Atelier, so that one is not found among the customers.
        Company("TbCLT", {{"TbDCF_NmIdCltFr", "2"}, {"TbDCF_Nom", "L'Atelier"}});
        Company("TbFR", {{"TbDCF_NmIdCltFr", "1"}, {"TbDCF_Nom", "Atelier"}, {"TbDCF_Ech_Rglt", "4"}});
        // An address alone uses civility 5, so the global check has to look beyond customers and
        // suppliers to find it.
        Company("TbAdr", {{"TbAdr_Civilite", "5"}});
        // Customer 3 only on a credit note (an invoice line), supplier 6 only
        // on a purchase order, customer 7 on a quote.
        Company("TbLgFr", {{"TbLg_NmIdCltFeur", "3"}, {"TbLg_NmIdPrdt", "10"}, {"TbLg_Tva_NmTb", "TbTva002"},
                           {"TbLg_Code_Tva", "1"}, {"TbLg_CodePmt", "1"}});
        // Number 6 occurs on a supplier document and nowhere among customer lines, so the same
        // number is in use as a supplier and free as a customer.
        Company("TbLgBdC", {{"TbLg_NmIdCltFeur", "6"}, {"TbLg_IdPrdtExt", "EXT-9"}});
        // The two VAT columns pair up across the lines: series TbTva001 with code 2 here, series
        // TbTva002 with code 1 on the invoice line.
        Company("TbLgDev", {{"TbLg_NmIdCltFeur", "7"}, {"TbLg_IdPrdtInt", "INT-8"},
                            {"TbLg_Tva_NmTb", "TbTva001"}, {"TbLg_Code_Tva", "2"}, {"TbLg_IdUnite", "4"}});
        // VAT value 3 and unit 2 are on the product, while the documents use mention 2 and unit 4.
        // A value can thus be free for one check and in use for the other.
        Company("TbPrdt", {{"TbPrdt_Designation", "Pain de mie"}, {"TbPrdt_NmIdFr", "1"},
                           {"TbPrdt_Famille_Prdt", "1"}, {"TbPrdt_Unite", "2"}, {"TbPrdt_Tva", "3"}});
        // The families are numbered by insertion, so Boissons is 1 and Pains is 2. The product
        // belongs to family 1.
        Company("TbFamPrdt", {{"Designation", "Boissons"}});
        Company("TbFamPrdt", {{"Designation", "Pains"}});
        // ValInt holds the number of the parent family, so family 1 has a sub-family and family 2
        // has none. No product uses the sub-family itself, which leaves it free.
        Company("TbSFamPrdt", {{"Designation", "Jus"}, {"ValInt", "1"}});
        // The mention sits on the invoice header and not on a line, so the check has to read the
        // document tables as well.
        Company("TbFre", {{"TbDoc_CodeMentionTva", "2"}});
    }
};

// The letters have two senses. The ControleIntegrite checks answer Y when nothing refers to the
// value and N when something does; the ControleNmExisteDeja checks answer Y when the name is
// already taken and N when it is new.
TEST_F(IntegrityTest, ChecksAnswerYWhenNothingUsesTheValueOrNoRowHasTheName)
{
    using P = TPrincipal;
    // In the checks on parties, the first argument picks the side: 1 for customers, 2 for
    // suppliers. Number 6 gives Y with 1 and N with 2, since it is on a purchase order line.
    const struct {
        const char *what;
        // A VAT code counts together with its series: code 1 of TbTva001 is free although code 1
        // exists under TbTva002. With no code given, one line using the series is enough for N.
        // For products, one match among id, internal and external reference is enough, and the "x"
        // arguments match no row.
        std::function<QString(P &)> check;
        // Names and references are compared without regard to case: ATELIER finds Atelier, and
        // int-8 finds INT-8.
        const char *answer;
    } cases[] = {
        {"customer on a credit note", [](P &p) { return p.ControleIntegriteTiers(1, u"3"_s); }, "N"},
        {"customer id only on supplier lines", [](P &p) { return p.ControleIntegriteTiers(1, u"6"_s); }, "Y"},
        {"supplier on a purchase order", [](P &p) { return p.ControleIntegriteTiers(2, u"6"_s); }, "N"},
        {"customer on a quote", [](P &p) { return p.ControleIntegriteTiers(1, u"7"_s); }, "N"},
        {"supplier name in other case", [](P &p) { return p.ControleNmExisteDejaTiers(2, u"ATELIER"_s); }, "Y"},
        {"customer name of a supplier", [](P &p) { return p.ControleNmExisteDejaTiers(1, u"Atelier"_s); }, "N"},
        {"name with an apostrophe", [](P &p) { return p.ControleNmExisteDejaTiers(1, u"l'atelier"_s); }, "Y"},
        {"payment mode of a customer", [](P &p) { return p.ControleIntegritePmtEtEchTiers(u"3"_s, u"TbModPmt"_s); }, "N"},
        {"due term of a supplier", [](P &p) { return p.ControleIntegritePmtEtEchTiers(u"4"_s, u"TbEch"_s); }, "N"},
        {"unused due term", [](P &p) { return p.ControleIntegritePmtEtEchTiers(u"3"_s, u"TbEch"_s); }, "Y"},
        {"civility on an address", [](P &p) { return p.ControleIntegriteCiviliteAdr(u"5"_s); }, "N"},
        {"civility of a customer", [](P &p) { return p.ControleIntegriteCiviliteTiers(u"2"_s); }, "N"},
        {"civility on an address, global", [](P &p) { return p.ControleIntegriteCiviliteGlobal(u"5"_s); }, "N"},
        {"civility of a customer, global", [](P &p) { return p.ControleIntegriteCiviliteGlobal(u"2"_s); }, "N"},
        {"unused civility", [](P &p) { return p.ControleIntegriteCiviliteGlobal(u"9"_s); }, "Y"},
        {"product by id", [](P &p) { return p.ControleIntegriteProduits(u"10"_s, u"x"_s, u"x"_s); }, "N"},
        {"product by internal ref", [](P &p) { return p.ControleIntegriteProduits(u"0"_s, u"int-8"_s, u"x"_s); }, "N"},
        {"product by external ref", [](P &p) { return p.ControleIntegriteProduits(u"0"_s, u"x"_s, u"EXT-9"_s); }, "N"},
        {"unused product", [](P &p) { return p.ControleIntegriteProduits(u"11"_s, u"x"_s, u"x"_s); }, "Y"},
        {"product id, simple", [](P &p) { return p.ControleIntegriteProduitsSimple(u"10"_s); }, "N"},
        {"product name", [](P &p) { return p.ControleNmExisteDejaPrdts(u"PAIN DE MIE"_s); }, "Y"},
        {"VAT code 1 of another series", [](P &p) { return p.ControleIntegriteValeursLngs(u"TbGestTva"_s, u"TbTva001"_s, u"1"_s); }, "Y"},
        {"VAT code 2 of the series", [](P &p) { return p.ControleIntegriteValeursLngs(u"TbGestTva"_s, u"TbTva001"_s, u"2"_s); }, "N"},
        {"VAT series on lines", [](P &p) { return p.ControleIntegriteValeursLngs(u"TbGestTva"_s, u"TbTva002"_s, {}); }, "N"},
        {"payment code on a line", [](P &p) { return p.ControleIntegriteValeursLngs(u"TbModPmt"_s, u"1"_s, {}); }, "N"},
        {"unit on a line", [](P &p) { return p.ControleIntegriteValeursLngs(u"TbUnite"_s, u"4"_s, {}); }, "N"},
        {"unused account", [](P &p) { return p.ControleIntegriteValeursLngs(u"TbCpteCpta"_s, u"1"_s, {}); }, "Y"},
        {"VAT mention on an invoice", [](P &p) { return p.ControleIntegriteValeursLngs(u"TbMentionTva"_s, u"2"_s, {}); }, "N"},
        {"unused VAT mention", [](P &p) { return p.ControleIntegriteValeursLngs(u"TbMentionTva"_s, u"3"_s, {}); }, "Y"},
        {"VAT mention of a product", [](P &p) { return p.ControleIntegriteValeursPrdts(u"TbMentionTva"_s, u"3"_s); }, "N"},
        {"unit of a product", [](P &p) { return p.ControleIntegriteValeursPrdts(u"TbUnite"_s, u"4"_s); }, "Y"},
        {"supplier of a product", [](P &p) { return p.ControleIntegriteTiersFeurPrdts(u"1"_s); }, "N"},
        {"family of a product", [](P &p) { return p.ControleIntegriteFamSFamPrdts(u"TbFamPrdt"_s, u"1"_s); }, "N"},
        {"unused sub-family", [](P &p) { return p.ControleIntegriteFamSFamPrdts(u"TbSFamPrdt"_s, u"1"_s); }, "Y"},
        {"family with a sub-family", [](P &p) { return p.ControleIntegriteFamSiFamLieeAvecSFam(u"1"_s); }, "N"},
        {"family without", [](P &p) { return p.ControleIntegriteFamSiFamLieeAvecSFam(u"2"_s); }, "Y"},
        {"family name in other case", [](P &p) { return p.ControleNmExisteDejaFam(u"boissons"_s); }, "Y"},
        {"new sub-family name", [](P &p) { return p.ControleNmExisteDejaSousFam(u"Sodas"_s); }, "N"},
    };
    // The cases run one after another on the same window, so a check must not leave behind
    // anything that disturbs the next. EXPECT_EQ lets the rest run after a failure, and the text
    // names the case.
    for (const auto &c : cases)
        EXPECT_EQ(c.check(principal), QString::fromLatin1(c.answer)) << c.what;
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(IntegrityTest, AFailedCheckIsShownAndRefusesTheDeletionOrTheName)
{
    using P = TPrincipal;
    // Most cases fail on an argument the check does not handle, such as party side 3 or 0, or a
    // table that is not among its own. TbUnite fails because of the second value, since the same
    // table is accepted without one.
    const struct {
        std::function<QString(P &)> check;
        // The refusing letter depends on the check: N means "in use" and stops a deletion, Y means
        // "taken" and stops a name.
        const char *answer;
        QString message;
    } cases[] = {
        {[](P &p) { return p.ControleIntegriteFamSFamPrdts(u"TbVille"_s, u"1"_s); }, "N",
         u"Contrôle integrité erroné F Sf Prdt - Suppression impossible"_s},
        {[](P &p) { return p.ControleIntegriteTiers(3, u"1"_s); }, "N",
         u"Contrôle integrité erroné Tiers Intgr - Suppression impossible"_s},
        {[](P &p) { return p.ControleNmExisteDejaTiers(0, u"x"_s); }, "Y",
         u"Contrôle integrité erroné Nm Tiers - Suppression impossible"_s},
        {[](P &p) { return p.ControleIntegriteValeursLngs(u"TbUnite"_s, u"1"_s, u"2"_s); }, "N",
         u"Contrôle integrité erroné Tb Div - Suppression impossible"_s},
        {[](P &p) { return p.ControleIntegritePmtEtEchTiers(u"1"_s, u"TbCivil"_s); }, "N",
         u"Contrôle integrité erroné Civilite Tiers - Suppression impossible"_s},
        {[](P &p) { return p.ControleIntegriteValeursPrdts(u"TbEch"_s, u"1"_s); }, "N",
         u"Contrôle integrité erroné Prdt Int- Suppression impossible"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // A new host for each case, so the single dialog expected below belongs to this case and
        // not to an earlier one.
        ui::ScriptedHost local;
        QString answer;
        // Handler's own result is a bool, so the letter is carried out through the captured
        // variable.
        EXPECT_TRUE(Handler([&] { answer = c.check(principal); }));
        EXPECT_EQ(answer, QString::fromLatin1(c.answer));
        // Has to be an ASSERT, because the next lines read element 0.
        ASSERT_EQ(local.Dialogs().size(), 1u);
        EXPECT_EQ(local.Dialogs()[0].Kind, ui::ScriptedHost::DialogKind::Message);
        EXPECT_EQ(local.Dialogs()[0].Text, c.message);
    }
}

TEST_F(IntegrityTest, NameChecksFailOnAMissingTable)
{
    // The table object is closed before it is pointed at another table, and the table is then
    // dropped through it.
    principal.tCurTable->Close();
    principal.tCurTable->SetTableName("TbSFamPrdt");
    principal.tCurTable->DeleteTable();
    // Jus is one of the stored names, so Y alone would also be the normal answer; the dialog
    // checked next is what proves that the check failed.
    EXPECT_EQ(principal.ControleNmExisteDejaSousFam(u"Jus"_s), u"Y"_s);
    EXPECT_EQ(OnlyDialog().Text, u"Contrôle integrité erronné Nm Sfam - Suppression impossible"_s);
}

} // namespace
