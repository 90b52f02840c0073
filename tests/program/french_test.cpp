/*
 * Checks that French reaches Qt's standard buttons, its number and date formats, its folder names
 * and the system locale variables. The dialog test routes a real question through a substitute
 * host, which records the button texts instead of showing the box. The first two tests leave
 * French installed in the application, while the last one saves the environment variables it
 * changes and puts them back.
 */
#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QDir>
#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

#include "app/shell/french.h"
#include "app/principal/principal.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Shows each task dialog as the program's host builds it, keeps the texts of
// its buttons and answers "no".
class BoxTexts final : public ui::ModalHost {
public:
    // InstallHost returns the host it replaces. Keeping that pointer lets the destructor reinstate
    // it, so the substitution lasts only as long as this object.
    BoxTexts() : FPrevious(ui::InstallHost(this)) {}
    ~BoxTexts() override { ui::InstallHost(FPrevious); }

    QStringList Buttons;

    int ShowModal(ui::Form &) override { return ui::mrCancel; }
    int TaskDialog(const ui::DialogSpec &d) override
    {
        QMessageBox box;
        // The box is built but never executed, so the test cannot block. The ampersand marks a
        // keyboard shortcut and is removed before the texts are compared.
        for (const auto &[button, id] : ui::PrepareBox(box, d, true))
            Buttons << button->text().remove(u'&');
        return ui::mrNo;
    }
    int MessageBox(const ui::DialogSpec &) override { return ui::mrOk; }

private:
    ui::ModalHost *FPrevious;
};

TEST(FrenchTest, QtsOwnTextsAndTheFormatsAreFrenchWhateverTheMachinesLocale)
{
    // What a machine set to LANG=C starts with.
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(InstallerFrancais(*qApp));

    // Declared before the main window, the host is destroyed after it and stays installed for the
    // window's whole life.
    BoxTexts host;
    TPrincipal principal;
    EXPECT_EQ(principal.TskMessageDlgBs(0, u"Remarque..."_s, QString(), u"Continuer ?"_s,
                                        ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0),
              ui::mrNo);
    EXPECT_EQ(host.Buttons, (QStringList{u"Oui"_s, u"Non"_s}));

    QMessageBox box;
    EXPECT_EQ(box.addButton(QMessageBox::Cancel)->text().remove(u'&'), u"Annuler"_s);
    EXPECT_EQ(box.addButton(QMessageBox::Close)->text().remove(u'&'), u"Fermer"_s);

    const QLocale locale;
    EXPECT_EQ(locale.decimalPoint(), u","_s);
    // 1234.5 with two decimals gives 1, the separator, then 234,50. The separator is read from the
    // locale, so the test does not fix which space character it is.
    EXPECT_EQ(locale.toString(1234.5, 'f', 2), u"1"_s + locale.groupSeparator() + u"234,50"_s);
    EXPECT_EQ(locale.toString(QDate(2024, 3, 5), QLocale::ShortFormat), u"05/03/2024"_s);
}

TEST(FrenchTest, TheFileDialogsNameFoldersInFrench)
{
    ASSERT_TRUE(InstallerFrancais(*qApp));
    const QAbstractFileIconProvider icons;
    EXPECT_EQ(icons.type(QFileInfo(QDir::tempPath())), u"Dossier"_s);
}

// Qt's system locale, which dates the files of the file dialogs, is read from
// these variables; LC_ALL would override them, so what it said moves to the
// categories that keep the machine's choice.
TEST(FrenchTest, TheSystemLocaleVariablesSayFrenchAndKeepTheCharacterSet)
{
    const char *names[] = {"LC_ALL", "LC_CTYPE", "LC_COLLATE", "LC_TIME", "LC_NUMERIC",
                           "LC_MESSAGES", "LC_MONETARY", "LC_MEASUREMENT", "LANGUAGE", "LANG"};
    std::vector<std::pair<const char *, std::optional<QByteArray>>> saved;
    for (const char *name : names) {
        // The optional keeps a variable that was unset apart from one set to an empty value, which
        // the restoring loop needs.
        saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qunsetenv(name);
    }
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LC_ALL", "C.UTF-8");
    // LC_COLLATE has its own value and must keep it, whereas LC_CTYPE, left unset, must receive
    // the C.UTF-8 of LC_ALL.
    qputenv("LC_COLLATE", "de_DE.UTF-8");

    ImposerLocaleSystemeFrancaise();
    EXPECT_FALSE(qEnvironmentVariableIsSet("LC_ALL"));
    EXPECT_EQ(qgetenv("LC_CTYPE"), "C.UTF-8");
    EXPECT_EQ(qgetenv("LC_COLLATE"), "de_DE.UTF-8");
    for (const char *name : {"LC_TIME", "LC_NUMERIC", "LC_MESSAGES", "LC_MONETARY", "LC_MEASUREMENT"})
        EXPECT_EQ(qgetenv(name), "fr_FR.UTF-8") << name;
    EXPECT_EQ(qgetenv("LANGUAGE"), "fr");
    EXPECT_EQ(QLocale(QString::fromLatin1(qgetenv("LC_TIME"))).toString(QDate(2026, 12, 17), u"d MMM yyyy"_s),
              u"17 déc. 2026"_s);

    // The checks above are non-fatal, so a failed one still lets this restoring loop run.
    for (const auto &[name, value] : saved) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
}

} // namespace
