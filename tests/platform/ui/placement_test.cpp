// Where windows open and how wide messages are: a form opens centred on the
// main window (on the screen without one), never past the screen's edges;
// a message box is as wide as its longest line, up to two thirds of the main
// window, and wraps beyond it.

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <gtest/gtest.h>

#include "platform/ui/form.h"
#include "platform/ui/modal_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class PlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.SetPosition(ui::Form::Position::Designed);
        main.setGeometry(150, 100, 600, 500);
        main.show();
        ui::Form::SetMainForm(&main);
    }
    void TearDown() override { ui::Form::SetMainForm(nullptr); }

    static QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    static int Distance(QPoint a, QPoint b) { return (a - b).manhattanLength(); }

    ui::Form main;
};

TEST_F(PlacementTest, AFormOpensCentredOnTheMainWindowAndInsideTheScreen)
{
    ui::Form dialog;
    dialog.resize(300, 200);
    dialog.show();
    EXPECT_LE(Distance(dialog.frameGeometry().center(), main.frameGeometry().center()), 4);
    dialog.hide();

    // Near the screen's corner, the form stays whole on the screen.
    main.move(Screen().topLeft() - QPoint(250, 200));
    dialog.show();
    EXPECT_TRUE(Screen().contains(dialog.frameGeometry())) << dialog.frameGeometry().x();
    dialog.hide();

    // Without a main window: the screen's centre.
    ui::Form::SetMainForm(nullptr);
    dialog.show();
    EXPECT_LE(Distance(dialog.frameGeometry().center(), Screen().center()), 4);
    dialog.hide();

    ui::Form placed;
    placed.SetPosition(ui::Form::Position::Designed);
    placed.setGeometry(20, 30, 200, 100);
    placed.show();
    EXPECT_EQ(placed.geometry().topLeft(), QPoint(20, 30));
}

// The label of a shown box that holds Text, broken into lines or not.
const QLabel *Holder(const QMessageBox &box, const QString &Text)
{
    for (const QLabel *label : box.findChildren<QLabel *>())
        if (QString(label->text()).replace(u'\n', u' ') == Text && label->isVisible())
            return label;
    return nullptr;
}

TEST_F(PlacementTest, AMessageIsAsWideAsItsLongestLineUpToTwoThirdsOfTheMainWindow)
{
    struct Cas {
        QString Heading, Text;
    };
    const QString question = u"Voulez-vous vraiment supprimer ce document ?"_s;
    for (const Cas &c : {Cas{{}, question}, Cas{u"Suppression"_s, question}}) {
        QMessageBox box;
        ui::DialogSpec d;
        d.Heading = c.Heading;
        d.Text = c.Text;
        d.Buttons = {ui::mrYes, ui::mrNo};
        ui::PrepareBox(box, d, true);
        box.show();
        const QLabel *label = Holder(box, question);
        ASSERT_NE(label, nullptr) << c.Heading.toStdString();
        // One line: as wide as the text.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(question)) << c.Heading.toStdString();
    }

    // A longer text wraps at two thirds of the main window, whatever the
    // screen: under a narrow main window on a wide screen, Qt would not wrap
    // it and the box cut the line at its edge.
    for (const int largeur : {600, 450}) {
        main.resize(largeur, 500);
        QMessageBox box;
        ui::DialogSpec d;
        d.Text = QString(u"Une ligne bien plus longue que la fenêtre. "_s).repeated(8);
        ui::PrepareBox(box, d, false);
        box.show();
        const QLabel *label = Holder(box, d.Text);
        ASSERT_NE(label, nullptr) << largeur;
        EXPECT_LE(label->width(), main.width() * 2 / 3 + 2) << largeur;
        EXPECT_GE(label->width(), main.width() / 2) << largeur;
        EXPECT_GT(label->height(), 2 * label->fontMetrics().lineSpacing()) << largeur;
        if (!label->wordWrap()) {
            for (const QString &line : label->text().split(u'\n'))
                EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->width()) << largeur;
        }
    }

    // A short text under a longer title: the box leaves the title whole.
    QMessageBox court;
    ui::DialogSpec termine;
    termine.Text = u"Terminé !\r"_s;
    termine.Title = u"Remarque..."_s;
    ui::PrepareBox(court, termine, false);
    court.show();
    EXPECT_GE(court.width(), court.fontMetrics().horizontalAdvance(termine.Title) + 100);
}

} // namespace
