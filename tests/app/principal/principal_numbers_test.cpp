/*
 * Checks the main window's helpers for typed values and for links. Number tests cover the digit
 * and padding functions, then an edit whose keys pass through VerNumAll, then the checks run when
 * a field is left, which either format the text or refuse it by throwing SilentAbort. Link tests
 * install an open hook that records addresses in place of opening them, so it must be removed
 * after each test.
 */
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>

#include "platform/shell/shell.h"
#include "platform/ui/text_controls.h"
#include "app/principal/principal_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(NumberHelpers, DigitsAndPadding)
{
    // An empty string passes as a number, so callers that need a value must test for emptiness
    // themselves.
    EXPECT_TRUE(TPrincipal::IsStrANumber(QString()));
    EXPECT_TRUE(TPrincipal::IsStrANumber(u"0123"_s));
    // Only the digits 0 to 9 count: signs, separators and blanks fail, and so does the last case,
    // an Arabic digit that a Unicode digit test would accept.
    for (const QString &s : {u"12,5"_s, u"-1"_s, u"+1"_s, u"1 2"_s, u"1.5"_s, u"١"_s})
        EXPECT_FALSE(TPrincipal::IsStrANumber(s)) << s.toStdString();

    EXPECT_EQ(TPrincipal::AddLeadingZeros(u"42"_s, 5), u"00042"_s);
    // A text longer than the width comes back whole and is never cut.
    EXPECT_EQ(TPrincipal::AddLeadingZeros(u"123456"_s, 5), u"123456"_s);
    EXPECT_EQ(TPrincipal::AddLeadingZeros(QString(), 2), u"00"_s);
    EXPECT_EQ(TPrincipal::AddLeadingZerosDt(u"7"_s, 2), u"07"_s);
    EXPECT_EQ(TPrincipal::AddLeadingZerosDt(u"12"_s, 2), u"12"_s);
    // Unlike AddLeadingZeros, this variant answers an empty or too long text with an empty string,
    // so "123" at width 2 is lost and not kept.
    EXPECT_EQ(TPrincipal::AddLeadingZerosDt(QString(), 2), QString());
    EXPECT_EQ(TPrincipal::AddLeadingZerosDt(u"123"_s, 2), QString());
}

// A numeric edit filtered by VerNumAll, as the forms wire it.
class NumericEditTest : public PrincipalTest {
protected:
    void SetUp() override
    {
        auto *layout = new QVBoxLayout(&form);
        edit = new ui::Edit(&form, u"XQST_Remise"_s);
        next = new ui::Edit(&form, u"XQST_Suivant"_s);
        layout->addWidget(edit);
        layout->addWidget(next);
        // The key is passed by reference, which lets the filter change or drop it. moins and
        // virgule are read at each key press, so a test can switch them without wiring the edit
        // again.
        edit->OnKeyPress = [this](QChar &key) { principal.VerNumAll(edit, key, moins, virgule); };
    }
    // Sets the text first and the caret second, since the position refers to the new text, then
    // types the keys one after the other through the filter.
    void Type(const QString &start, int caret, const QString &keys)
    {
        edit->SetText(start);
        edit->SetSelStart(caret);
        ui::TypeText(edit, keys);
    }

    // Parent of both edits, which are deleted with it.
    ui::Form form;
    ui::Edit *edit;
    ui::Edit *next;
    bool moins = true;
    bool virgule = true;
};

TEST_F(NumericEditTest, KeysAreFilteredAsNumbersWithADecimalComma)
{
    // A point is turned into a comma, and a comma without a digit before it gets a zero: "-"
    // becomes "-0,". In the last row everything but the 3 is dropped, leaving "123".
    const struct {
        const char *start;
        int caret;
        const char *keys;
        const char *text;
        // Counted in the resulting text: adding the sign to "12,5" moves the caret from 4 to 5,
        // removing it moves it back.
        int caretAfter;
    } cases[] = {
        {"5", 1, ".", "5,", 2},
        {"5,2", 3, ",", "5,2", 3},     // a second comma is dropped
        {"", 0, ",", "0,", 2},
        {"-", 1, ",", "-0,", 3},
        {"12,5", 4, "-", "-12,5", 5},  // the sign toggles, the caret follows
        {"-12,5", 5, "-", "12,5", 4},
        {"", 0, "-", "-", 1},
        {"-", 1, "-", "", 0},
        {"7", 1, "-", "-7", 2},
        {"12", 2, "a%'é 3", "123", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start + std::string(" + ") + c.keys);
        Type(QString::fromUtf8(c.start), c.caret, QString::fromUtf8(c.keys));
        EXPECT_EQ(edit->Text(), QString::fromUtf8(c.text));
        EXPECT_EQ(edit->SelStart(), c.caretAfter);
    }

    // With both switches off, the sign, the comma and the point are all dropped, and only the 4 is
    // added to "12".
    moins = false;
    virgule = false;
    Type(u"12"_s, 2, u"-,.4"_s);
    EXPECT_EQ(edit->Text(), u"124"_s);
}

TEST_F(NumericEditTest, EnterMovesToTheNextControl)
{
    // The form is shown and made active because keyboard focus cannot be followed in a hidden
    // window.
    form.show();
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QCoreApplication::processEvents(); // delivers the move the filter posted
    EXPECT_EQ(QApplication::focusWidget(), next);
    // Enter must leave no character behind in the edit.
    EXPECT_EQ(edit->Text(), QString());
}

TEST_F(NumericEditTest, ExitCheckFormatsTwoDecimalsOrRefusesSilently)
{
    // Blanks around the number are ignored but not inside it. "-0,004" rounds to zero and loses
    // its sign, and "1,5E3" is read as 1,5 times 1000. A point is refused here, although typing
    // one gives a comma.
    const struct {
        const char *text;
        const char *formatted; // nullptr: refused
    } cases[] = {
        {"1234,5", "1234,50"}, {" 12 ", "12,00"}, {"-0,004", "0,00"}, {",5", "0,50"},
        {"1,5E3", "1500,00"},  {"abc", nullptr},  {"1.5", nullptr},   {"1 234,5", nullptr},
        {"", nullptr},         {"12,5%", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        edit->SetText(QString::fromUtf8(c.text));
        // Yellow is neither of the two expected colours, so a white or red edit proves that the
        // check set it.
        edit->SetColor(Qt::yellow);
        // The host keeps the dialogs of earlier rows, so each row compares with the count before
        // its call.
        const size_t before = host.Dialogs().size();
        if (c.formatted) {
            EXPECT_NO_THROW(principal.CtrlEtFormatDecCalc(edit));
            EXPECT_EQ(edit->Text(), QString::fromUtf8(c.formatted));
            EXPECT_EQ(edit->Color(), QColor(Qt::white));
            EXPECT_EQ(host.Dialogs().size(), before);
        } else {
            // Refusal shows its message, resets the edit to "0,00", paints it red and throws to
            // stop the caller.
            EXPECT_THROW(principal.CtrlEtFormatDecCalc(edit), SilentAbort);
            EXPECT_EQ(edit->Text(), u"0,00"_s);
            EXPECT_EQ(edit->Color(), QColor(Qt::red));
            ASSERT_EQ(host.Dialogs().size(), before + 1);
            const auto &d = host.Dialogs().back();
            EXPECT_EQ(d.Text, u"La valeur indiquée est incorrecte."_s);
            EXPECT_EQ(d.Title, u"Erreur - Information absente ou non valide"_s);
            EXPECT_EQ(d.Heading, u"Remarque"_s);
        }
    }
}

TEST_F(NumericEditTest, DayExitCheckInformsOutOfRangeAndPadsOneDigit)
{
    const QString trop = u"Date incorrecte - La valeur maximale autorisée est 31.\r"_s;
    const QString peu = u"Date incorrecte - La valeur ne peut être inférieure à 1.\r"_s;
    // An out-of-range day only brings a remark, without an exception. The flag decides whether
    // such a value is padded: "0" becomes "00" with it and stays "0" without, while a valid "7"
    // gives "07" either way. "1,5" passes unchanged and without a remark.
    const struct {
        const char *text;
        bool padOutOfRange;
        const char *after;
        const QString *remark; // nullptr: no remark
    } cases[] = {
        {"7", true, "07", nullptr},   {" 7 ", true, "07", nullptr}, {"31", true, "31", nullptr},
        {"45", true, "45", &trop},    {"0", true, "00", &peu},      {"0", false, "0", &peu},
        {"7", false, "07", nullptr},  {"-3", false, "-3", &peu},    {"1,5", true, "1,5", nullptr},
        {"   ", true, "   ", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text + std::string(c.padOutOfRange ? " padded" : " unpadded"));
        edit->SetText(QString::fromUtf8(c.text));
        edit->SetColor(Qt::yellow);
        const size_t before = host.Dialogs().size();
        EXPECT_NO_THROW(principal.CtrlEtFormatDecTxRecup(edit, c.padOutOfRange));
        EXPECT_EQ(edit->Text(), QString::fromUtf8(c.after));
        ASSERT_EQ(host.Dialogs().size(), before + (c.remark ? 1 : 0));
        if (c.remark) {
            EXPECT_EQ(host.Dialogs().back().Text, *c.remark);
            EXPECT_EQ(host.Dialogs().back().Title, u"Remarque..."_s);
        }
        // A blank text is left alone entirely, so the yellow set above remains.
        EXPECT_EQ(edit->Color(), QColor(QString::fromUtf8(c.text).trimmed().isEmpty() ? Qt::yellow : Qt::white));
    }

    // Text that is no number is refused by exception, but here it stays in the edit for
    // correction, whereas CtrlEtFormatDecCalc replaces it.
    for (const char *faux : {"abc", "7%", "1 5"}) {
        SCOPED_TRACE(faux);
        edit->SetText(QString::fromUtf8(faux));
        const size_t before = host.Dialogs().size();
        EXPECT_THROW(principal.CtrlEtFormatDecTxRecup(edit), SilentAbort);
        EXPECT_EQ(edit->Text(), QString::fromUtf8(faux));
        EXPECT_EQ(edit->Color(), QColor(Qt::red));
        ASSERT_EQ(host.Dialogs().size(), before + 1);
        EXPECT_EQ(host.Dialogs().back().Text, u"Date incorrecte - La valeur indiquée est incorrecte. [Date]"_s);
    }
}

class ShellOpenTest : public PrincipalTest {
protected:
    void SetUp() override
    {
        // The hook refers to this fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        platform::SetOpenHook([this](const QUrl &url) { opened.push_back(url); });
    }
    void TearDown() override { platform::SetOpenHook({}); }
    std::vector<QUrl> opened;
};

TEST_F(ShellOpenTest, AddressesAreCompletedAndLocalPathsOpenAsFiles)
{
    // An empty url: the link makes no web address and is refused with a word.
    const struct {
        const char *text;
        QUrl url;
    } cases[] = {
        {"  www.exemple.fr ", QUrl(u"http://www.exemple.fr"_s)},
        {"https://exemple.fr/a?b=1", QUrl(u"https://exemple.fr/a?b=1"_s)},
        {"exemple.fr", QUrl(u"http://www.exemple.fr"_s)},
        {"WWW.exemple.fr", QUrl(u"http://www.WWW.exemple.fr"_s)},
        {"C:\\Sons\\alarme.wav", QUrl::fromLocalFile(u"C:\\Sons\\alarme.wav"_s)},
        {"P:\\Sons\\alarme.wav", QUrl::fromLocalFile(u"P:\\Sons\\alarme.wav"_s)},
        {"c:\\Sons\\alarme.wav", QUrl()},
        {"Q:\\Sons\\alarme.wav", QUrl()},
        {" Z:\\fiches\\a.pdf", QUrl()},
        {"mon site.fr/été.pdf", QUrl()},
        {"www.exemple.fr/mes devis/été.pdf", QUrl(u"http://www.exemple.fr/mes%20devis/%C3%A9t%C3%A9.pdf"_s)},
        {"/home/moi/Fiche technique.pdf", QUrl::fromLocalFile(u"/home/moi/Fiche technique.pdf"_s)},
        {"~/Sons/alarme.wav", QUrl::fromLocalFile(QDir::homePath() + u"/Sons/alarme.wav"_s)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        opened.clear();
        const size_t before = host.Dialogs().size();
        principal.LancementFichierSiteDiv(QString::fromUtf8(c.text));
        // Refusal must open nothing and show one remark that repeats the link without its outer
        // blanks.
        if (c.url.isEmpty()) {
            EXPECT_TRUE(opened.empty());
            ASSERT_EQ(host.Dialogs().size(), before + 1);
            EXPECT_EQ(host.Dialogs().back().Text,
                      u"Ce lien n'est ni une adresse internet valide ni un fichier de ce poste.\r"_s +
                          QString::fromUtf8(c.text).trimmed());
            EXPECT_EQ(host.Dialogs().back().Title, u"Remarque..."_s);
            continue;
        }
        EXPECT_EQ(host.Dialogs().size(), before);
        ASSERT_EQ(opened.size(), 1u);
        // Both sides are compared fully encoded, so blanks and accents have one form only.
        EXPECT_EQ(opened[0].toString(QUrl::FullyEncoded), c.url.toString(QUrl::FullyEncoded));
    }
    opened.clear();
    // Blank text opens nothing.
    principal.LancementFichierSiteDiv(u"   "_s);
    EXPECT_TRUE(opened.empty());
}

TEST_F(ShellOpenTest, WebAddressesAreNeverTakenForFiles)
{
    principal.OuvertureSiteWeb(u"exemple.fr"_s);
    // A leading slash would make LancementFichierSiteDiv open a local file; here it is completed
    // like any other address.
    principal.OuvertureSiteWeb(u"/chemin"_s);
    principal.OuvertureSiteWeb(u"www.exemple.fr"_s);
    principal.OuvertureSiteWeb(QString());
    // Four calls but three addresses, because the empty string opens nothing. Fatal, as the
    // entries are read by index next.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], QUrl(u"http://www.exemple.fr"_s));
    EXPECT_EQ(opened[1], QUrl(u"http://www./chemin"_s));
    EXPECT_EQ(opened[2], QUrl(u"http://www.exemple.fr"_s));
}

} // namespace
