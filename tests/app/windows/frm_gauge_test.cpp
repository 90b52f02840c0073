/*
 * Checks the progress window and the two scope objects that drive it. GaugeShown shows a given
 * window and hides it when its scope ends, even by an exception; GaugeProgress works through the
 * global FrmGauge, sets the scale to 100 and moves the bar while the window is visible. The window
 * keeps its caption and position between uses, so an operation cannot count on finding them blank.
 */
#include <stdexcept>

#include "app/principal/principal_fixture.h"
#include "app/windows/frm_gauge.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST_F(PrincipalTest, TheProgressWindowShowsOverTheMainWindowAndHidesOnEveryWayOut)
{
    TFrmGauge gauge(&principal);
    EXPECT_EQ(gauge.Caption(), u"Traitement en cours"_s);
    EXPECT_EQ(gauge.size(), QSize(497, 127));
    EXPECT_EQ(gauge.Label1->Caption(), u"Traitement en cours ..."_s);
    EXPECT_FALSE(gauge.LblInfos->isVisibleTo(&gauge));
    EXPECT_EQ(gauge.ProgressBar1->Max(), 100);

    principal.setGeometry(20, 40, 760, 700); // on the screen: a form never leaves it
    try {
        GaugeShown shown(gauge);
        EXPECT_TRUE(gauge.isVisible());
        EXPECT_EQ(gauge.frameGeometry().center(), principal.frameGeometry().center());
        gauge.Label1->SetCaption(u"Création de la sauvegarde..."_s);
        gauge.ProgressBar1->SetMax(40);
        gauge.ProgressBar1->SetPosition(10);
        // The text is a share of Max: 10 out of 40 reads 25%.
        EXPECT_EQ(gauge.ProgressBar1->text(), u"25%"_s);
        throw std::runtime_error("échec");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(gauge.isVisible());
    // What one operation left stays for the next.
    EXPECT_EQ(gauge.Label1->Caption(), u"Création de la sauvegarde..."_s);
    EXPECT_EQ(gauge.ProgressBar1->Position(), 10);
}

TEST_F(PrincipalTest, TheProgressOfAnOperationCountsOutOf100AndNeedsNoWindow)
{
    {
        GaugeProgress sansFenetre(30); // a program without its progress window
        sansFenetre.Position(60);
    }
    TFrmGauge gauge;
    // A scale other than 100 beforehand shows that GaugeProgress sets it itself.
    gauge.ProgressBar1->SetMax(40);
    FrmGauge = &gauge;
    {
        GaugeProgress progress(10);
        EXPECT_TRUE(gauge.isVisible());
        EXPECT_EQ(gauge.ProgressBar1->Max(), 100);
        EXPECT_EQ(gauge.ProgressBar1->Position(), 10);
        progress.Position(70);
        EXPECT_EQ(gauge.ProgressBar1->Position(), 70);
        progress.Masquer();
        EXPECT_FALSE(gauge.isVisible());
        progress.Position(85); // hidden: left as it was
        EXPECT_EQ(gauge.ProgressBar1->Position(), 70);
        EXPECT_FALSE(gauge.isVisible());
    }
    EXPECT_FALSE(gauge.isVisible());
    // The window is local to this test, so the global must let go of it before it is destroyed.
    FrmGauge = nullptr;
}

} // namespace
