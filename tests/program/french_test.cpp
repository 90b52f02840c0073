#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/shell/french.h"
#include "app/principal/principal.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Shows each task dialog as the program's host builds it, keeps the texts of
// its buttons and answers "no".
class BoxTexts final : public ui::ModalHost {
public:
    BoxTexts() : FPrevious(ui::InstallHost(this)) {}
    ~BoxTexts() override { ui::InstallHost(FPrevious); }

    QStringList Buttons;

    int ShowModal(ui::Form &) override { return ui::mrCancel; }
    int TaskDialog(const ui::DialogSpec &d) override
    {
        QMessageBox box;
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
    EXPECT_EQ(locale.toString(1234.5, 'f', 2), u"1"_s + locale.groupSeparator() + u"234,50"_s);
    EXPECT_EQ(locale.toString(QDate(2024, 3, 5), QLocale::ShortFormat), u"05/03/2024"_s);
}

} // namespace
