/*
 * Checks the bank-detail tests of TPrincipal: the IBAN functions, which are static and need no
 * window, and EstValideRIB, which returns its verdict and also writes it on the button passed as
 * sender. Both checks rest on a remainder by 97 but turn letters into digits by different tables,
 * so each has its own letter cases.
 */
#include <QImage>
#include "platform/ui/buttons.h"
#include "platform/ui/text_controls.h"
#include "app/principal/principal_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(BankChecks, CheckIBAN)
{
    const struct {
        // Spaces, lower case and a leading "IBAN" are tolerated, while hyphens, dots and accented
        // letters are refused. Changing one digit, in the account or at its end, must break the
        // remainder.
        const char *iban;
        bool valid;
    } cases[] = {
        {"FR76 3000 6000 0112 3456 7890 189", true},
        {"FR7630006000011234567890189", true},
        {"fr76 3000 6000 0112 3456 7890 189", true},
        {"IBAN FR76 3000 6000 0112 3456 7890 189", true},
        {"MT84MALT011000012345MTLCAST001S", true}, // 31 characters, letters inside
        {"FR76 3000 6000 0112 3456 7890 188", false},
        {"FR76 3000 6000 0112 3456 7891 189", false},
        {"FR76-3000-6000-0112-3456-7890-189", false},
        {"FR76.3000.6000.0112.3456.7890.189", false},
        {"FR76 3000 6000 0112 3456 7890 18é", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TPrincipal::CheckIBAN(QString::fromUtf8(c.iban)), c.valid) << c.iban;
}

TEST(BankChecks, LettersBecomeTheirNumbers)
{
    EXPECT_EQ(TPrincipal::ChangeAlpha(u"FR76"_s), u"152776"_s);
    // Only capitals are converted, A to 10 and Z to 35; the hyphen and the small z pass through
    // unchanged.
    EXPECT_EQ(TPrincipal::ChangeAlpha(u"AZ-z"_s), u"1035-z"_s);
    // The account part 30006000011234567890189 is a multiple of 97, so with FR76 moved behind it
    // as 152776 the remainder is that of 152776 = 1575 * 97 + 1.
    EXPECT_EQ(TPrincipal::CalculateDigits(u"FR7630006000011234567890189"_s), 1);
    EXPECT_EQ(TPrincipal::CalculateDigits(QString()), 0);
}

TEST_F(PrincipalTest, EstValideRIBShowsItsVerdictOnTheButton)
{
    ui::Button button(nullptr, u"BtnTstRIB"_s, u"Tester RIB ..."_s);
    EXPECT_TRUE(principal.EstValideRIB(&button, u"30006 00001 12345678901 89"_s));
    EXPECT_EQ(button.Caption(), u"Rib valide !"_s);
    EXPECT_EQ(button.ImageIndex(), 3);
    ASSERT_FALSE(button.icon().isNull());
    const QImage valide = button.icon().pixmap(16).toImage();

    // A wrong key, then a number one digit short and one a digit too long.
    for (const QString &rib : {u"30006 00001 12345678901 88"_s, u"3000600001123456789018"_s,
                               u"300060000112345678901890"_s}) {
        button.SetCaption(QString());
        EXPECT_FALSE(principal.EstValideRIB(&button, rib)) << rib.toStdString();
        EXPECT_EQ(button.Caption(), u"Rib non valide !"_s);
        EXPECT_EQ(button.ImageIndex(), 4);
        // A null icon would give an empty image, which differs from the valid one and would let
        // the next comparison pass for nothing.
        ASSERT_FALSE(button.icon().isNull());
        EXPECT_NE(button.icon().pixmap(16).toImage(), valide) << rib.toStdString();
    }
}

TEST_F(PrincipalTest, EstValideRIBChecksTheKeyWithTheRibLetterTable)
{
    // Letters of an account number count 1 to 9 (A and J = 1 ... I, R and Z = 9), not as in
    // an IBAN; the second key of each pair is the one an IBAN reading would accept.
    const struct {
        // M counts 4 and gives key 06; N counts 5 and would need key 13. In "0F" the F would count
        // 6 and complete the right key, yet letters are not accepted there.
        const char *rib;
        bool valid;
    } cases[] = {
        {"20041 01005 0500013M026 06", true},
        {"20041 01005 0500013m026 06", true},
        {"30002 00550 0000157841Z 25", true},
        {"10107 00118 00AB1234567 61", true},
        {"20041 01005 0500013M026 54", false},
        {"30002 00550 0000157841Z 27", false},
        {"10107 00118 00AB1234567 10", false},
        {"20041 01005 0500013N026 06", false},
        {"20041 01005 0500013-026 06", false},
        {"20041 01005 0500013M026 0F", false},
    };
    ui::Button button(nullptr, u"BtnTstRIB"_s, u"Tester RIB ..."_s);
    for (const auto &c : cases) {
        EXPECT_EQ(principal.EstValideRIB(&button, QString::fromUtf8(c.rib)), c.valid) << c.rib;
        EXPECT_EQ(button.Caption().toStdString(), c.valid ? "Rib valide !" : "Rib non valide !")
            << c.rib;
    }
}

TEST_F(PrincipalTest, EstValideRIBLeavesAnyOtherSenderAlone)
{
    // Only a plain button takes the verdict, as the card's test buttons are.
    class OtherButton : public ui::Button {
    public:
        using ui::Button::Button;
    };
    OtherButton other(nullptr, u"Btn"_s, u"Tester"_s);
    ui::Edit edit(nullptr, u"Edt"_s);
    // The RIB is the valid one, so the false result can only come from the sender; a class derived
    // from the button is refused too.
    EXPECT_FALSE(principal.EstValideRIB(&other, u"30006 00001 12345678901 89"_s));
    EXPECT_EQ(other.Caption(), u"Tester"_s);
    EXPECT_FALSE(principal.EstValideRIB(&edit, u"30006 00001 12345678901 89"_s));
    EXPECT_FALSE(principal.EstValideRIB(nullptr, u"30006 00001 12345678901 89"_s));
}

} // namespace
