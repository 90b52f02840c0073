#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "platform/ui/caption_panel.h"
#include "platform/ui/form.h"
#include "platform/ui/scripted_host.h"

using namespace Qt::Literals::StringLiterals;
using Btn = ui::CaptionPanel::CaptionButton;

namespace {

// A panel of 266 by 176 floating over a shown form of 800 by 600.
class CaptionPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(800, 600);
        panel = new ui::CaptionPanel(&form, u"FlxPanel"_s, u"Infos..."_s);
        panel->SetBounds(100, 100, 266, 176);
        form.show();
        QCoreApplication::processEvents();
    }
    QWidget *Strip() const { return panel->Button(Btn::Close)->parentWidget(); }

    ui::ScriptedHost host;
    ui::Form form;
    ui::CaptionPanel *panel = nullptr;
};

TEST_F(CaptionPanelTest, DraggingTheStripMovesThePanelAndEndsWithOneEvent)
{
    int ends = 0;
    QPoint at;
    panel->OnEndAutoDrag = [&] {
        ++ends;
        at = panel->pos();
    };
    const QPoint grip(40, ui::CaptionPanel::kCaptionHeight / 2);
    QTest::mousePress(Strip(), Qt::LeftButton, {}, grip);
    QTest::mouseMove(Strip(), grip + QPoint(30, 20));
    EXPECT_EQ(ends, 0);
    QTest::mouseRelease(Strip(), Qt::LeftButton, {}, grip + QPoint(30, 20));
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(at, QPoint(130, 120));
    EXPECT_EQ(panel->Left(), 130);
    EXPECT_EQ(panel->Top(), 120);

    // A click on the strip without a move is no drag.
    QTest::mouseClick(Strip(), Qt::LeftButton, {}, grip);
    EXPECT_EQ(ends, 1);
}

TEST_F(CaptionPanelTest, CaptionButtonsReachTheOwnerOrCloseByThemselves)
{
    EXPECT_EQ(panel->Caption(), u"Infos..."_s);
    panel->Button(Btn::Close)->click();
    EXPECT_TRUE(panel->isHidden()); // no handler: close hides
    panel->show();

    std::vector<Btn> clicked;
    panel->OnButtonClick = [&](Btn b) { clicked.push_back(b); };
    for (Btn b : {Btn::Minimize, Btn::Maximize, Btn::Close})
        panel->Button(b)->click();
    EXPECT_EQ(clicked, (std::vector<Btn>{Btn::Minimize, Btn::Maximize, Btn::Close}));
    EXPECT_TRUE(panel->isVisible()); // the owner decides what close does

    // An aborting handler stays inside the panel.
    panel->OnButtonClick = [](Btn) { ui::Abort(); };
    panel->Button(Btn::Close)->click();
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(CaptionPanelTest, ALongCaptionIsCutBeforeTheButtonsAndShownWhole)
{
    const QString longCaption = u"NOUVEAU PRODUIT - EXEMPLE AVEC UNE DÉSIGNATION TRÈS LONGUE"_s;
    panel->SetCaption(longCaption);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->Caption(), longCaption);
    EXPECT_EQ(Strip()->toolTip(), longCaption);

    const QLabel *title = Strip()->findChild<QLabel *>();
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->text().endsWith(QChar(0x2026))) << title->text().toStdString();
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->contentsRect().width());
    for (Btn b : {Btn::Minimize, Btn::Maximize, Btn::Close}) {
        const QRect button = panel->Button(b)->geometry();
        EXPECT_TRUE(Strip()->rect().contains(button));
        EXPECT_FALSE(title->geometry().intersects(button));
    }

    // Back to a caption that fits: shown whole, no tooltip.
    panel->SetCaption(u"Infos..."_s);
    EXPECT_EQ(title->text(), u"Infos..."_s);
    EXPECT_TRUE(Strip()->toolTip().isEmpty());
}

} // namespace
