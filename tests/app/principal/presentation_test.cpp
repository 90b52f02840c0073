/*
 * Checks how the codes chosen for the main window's upper area, lower area and skin are kept in
 * memory, stored under the Doss_ registry keys and turned into plans. The fixture replaces the
 * AppliquerPlanPresentation callback with a recorder, so the tests read the plans from a list.
 * Some tests ask for a plan, a height or a layout directly, passing widths or codes as arguments.
 * The last one clicks through the style dialog, and its clicks must reach the same codes, keys and
 * plans.
 */
#include <QFile>
#include <QTest>

#include "app/forms/frm_skins.h"
#include "app/shell/openers.h"
#include "app/principal/registry_store.h"
#include "platform/settings/settings_file.h"
#include "platform/skins/skin_manager.h"
#include "app/principal/principal_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class PresentationTest : public PrincipalTest {
protected:
    void SetUp() override
    {
        // Settings left by an earlier test would hide the defaults, so the file goes before each
        // one.
        QFile::remove(platform::SettingsFilePath());
        RegisterShellForms();
        // Keeps a copy of each plan in the order applied, so plans.back() is the latest.
        principal.AppliquerPlanPresentation = [this](const PresentationPlan &p) { plans.push_back(p); };
    }
    std::vector<PresentationPlan> plans;
};

TEST_F(PresentationTest, AFirstRunShowsTilesOverTheLatestDocumentsInStyleG)
{
    // The argument is only a default: with nothing stored, it becomes the current code and is
    // written to the registry.
    principal.DefinirPresentationHaut(u"C"_s);
    principal.DefinirPresentationBas(u"A"_s);
    principal.DefinirPresentationSkin(u"G"_s);
    EXPECT_EQ(principal.CodeEcrPpalPresentation, u"C"_s);
    EXPECT_EQ(LectRegistreGlob(u"Doss_PresentationActive"_s), u"C"_s);
    EXPECT_EQ(LectRegistreGlob(u"Doss_PresentationActiveBas"_s), u"A"_s);
    EXPECT_EQ(LectRegistreGlob(u"Doss_PresentationActiveSkin"_s), u"G"_s);

    // With B stored, the same call ignores its default C and takes B.
    EcritRegistreGlob(u"Doss_PresentationActive"_s, u"B"_s);
    principal.DefinirPresentationHaut(u"C"_s);
    EXPECT_EQ(principal.CodeEcrPpalPresentation, u"B"_s);

    // Sends style G, set above, to the skin manager, which is one shared instance.
    principal.AppliquerChangtPresentationSkin();
    auto &skins = platform::SkinManager::Instance();
    EXPECT_EQ(skins.SkinName(), u"AlterMetro 2017 (internal)"_s);
    EXPECT_EQ(skins.Saturation(), -5);
    EXPECT_EQ(skins.HueOffset(), 0);
    EXPECT_EQ(skins.NavBarSkin(), u"SevenClassic"_s);
}

TEST_F(PresentationTest, EachCodeSaysWhatItsAreaShows)
{
    principal.AppliquerPresentationHaut(u"A"_s);
    principal.AppliquerPresentationBas(u"C"_s);
    // Each call applies one area but yields a whole plan: the second holds the upper part from A
    // beside the lower part from C.
    ASSERT_EQ(plans.size(), 2u);
    const PresentationPlan &p = plans.back();
    ASSERT_TRUE(p.Upper && p.Lower);
    EXPECT_EQ(p.Upper->Code, u"A"_s);
    EXPECT_EQ(p.Upper->Height, 80);
    EXPECT_FALSE(p.Lower->Documents);
    EXPECT_FALSE(p.Lower->LinkGrids); // the links group fills the area, empty
    EXPECT_EQ(LectRegistreGlob(u"Doss_PresentationActiveBas"_s), u"C"_s);

    principal.CodeEcrPpalPresentation = u"C"_s;
    principal.CodeEcrPpalPresentationBas = u"B"_s;
    // For code C the limit is strict: a width of 2001 gets the large tile, 2000 does not.
    EXPECT_TRUE(principal.PlanPresentation(2001).Upper->LargeManagementTile);
    EXPECT_FALSE(principal.PlanPresentation(2000).Upper->LargeManagementTile);
    EXPECT_TRUE(principal.PlanPresentation(2000).Lower->LinkGrids);
    // An unknown code leaves its part of the plan empty instead of falling back on a default.
    principal.CodeEcrPpalPresentation = u"Z"_s;
    principal.CodeEcrPpalPresentationBas = u"Z"_s;
    EXPECT_FALSE(principal.PlanPresentation(1000).Upper);
    EXPECT_FALSE(principal.PlanPresentation(1000).Lower);
}

TEST_F(PresentationTest, UpperHeightsAreKeptPerPresentation)
{
    // Reading a height that is not stored returns the default and also writes it, under a key
    // ending in the presentation's code. Reading B must therefore not create the keys of A and C.
    EXPECT_EQ(principal.HauteurPresentationHaut(u"B"_s), 372);
    EXPECT_EQ(LectRegistreGlob(u"Doss_HautPnlMilieuB"_s), u"372"_s);
    principal.EnregHauteurPresentationHaut(u"B"_s, 300);
    EXPECT_EQ(principal.HauteurPresentationHaut(u"B"_s), 300);
    EXPECT_FALSE(ExisteRegistreGlob(u"Doss_HautPnlMilieuA"_s));
    EXPECT_FALSE(ExisteRegistreGlob(u"Doss_HautPnlMilieuC"_s));

    // Text that is not a number counts as no height, so C gets its default, 450.
    EcritRegistreGlob(u"Doss_HautPnlMilieuC"_s, u"haut"_s);
    EXPECT_EQ(principal.HauteurPresentationHaut(u"C"_s), 450);
    EXPECT_EQ(LectRegistreGlob(u"Doss_HautPnlMilieuC"_s), u"haut"_s); // not corrected
}

TEST_F(PresentationTest, TheUpperAreaIsLaidOutFromTheWindowWidths)
{
    // The two widths differ so that a mix-up shows: the button width comes from 1001, the left
    // positions from 1000.
    const UpperLayout l = LayoutUpperArea(1001, 1000, 150, 300);
    EXPECT_EQ(l.QBtnWidth, 217); // (1001 - 130) / 4 rounds down
    EXPECT_EQ(l.RSBtnWidth, 277);
    // step (1000 - 24) / 4 = 244, first (244 - 150) / 2 = 47
    EXPECT_EQ(l.Pres2Lefts[0], 47);
    EXPECT_EQ(l.Pres2Lefts[3], 47 + 3 * 244);
    EXPECT_EQ(l.Pres2Top, 75);
    EXPECT_EQ(l.BtnRgltPopUpLeft, 47);
    EXPECT_EQ(l.LinkGridHeight, 245);
}

TEST_F(PresentationTest, TheStyleDialogAppliesAndStoresEachChoiceAtOnce)
{
    // C is the third style, hence index 2 below. The codes of the two areas stay unset, so the
    // dialog has to use their defaults.
    EcritRegistreGlob(u"Doss_PresentationActiveSkin"_s, u"C"_s);
    // Only registered here: the checks and clicks run once LancementEcranSkins shows the form.
    host.OnForm<TFrmSkins>([&](TFrmSkins &f) {
        EXPECT_EQ(f.Caption(), u"Thème Écran"_s);
        ASSERT_EQ(f.SkinList->Count(), 7);
        EXPECT_EQ(f.SkinList->Item(0), u"Présentation - Style A [/défaut]"_s);
        EXPECT_EQ(f.SkinList->ItemIndex(), 2);
        EXPECT_TRUE(f.RbtnHautC->Checked()); // absent: tiles, written
        EXPECT_TRUE(f.RbtnBasA->Checked());
        EXPECT_TRUE(plans.empty()); // showing applies nothing

        QTest::mouseClick(f.RbtnHautB, Qt::LeftButton);
        EXPECT_EQ(principal.CodeEcrPpalPresentation, u"B"_s);
        EXPECT_TRUE(f.BtnValider->isEnabled());

        // Item rectangles are in viewport coordinates, so the click goes to the viewport. Row 5 is
        // style F, counting A as 0.
        const QRect row = f.SkinList->visualItemRect(f.SkinList->item(5));
        QTest::mouseClick(f.SkinList->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_EQ(principal.CodeEcrPpalSkin, u"F"_s);
        EXPECT_EQ(platform::SkinManager::Instance().NavBarSkin(), u"Office2007Blue"_s);
        f.BtnValider->Click();
    });
    principal.LancementEcranSkins(nullptr);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
    EXPECT_EQ(LectRegistreGlob(u"Doss_PresentationActive"_s), u"B"_s);
    EXPECT_EQ(LectRegistreGlob(u"Doss_PresentationActiveBas"_s), u"A"_s);
    EXPECT_EQ(LectRegistreGlob(u"Doss_PresentationActiveSkin"_s), u"F"_s);
    // Two choices were made but one plan was applied: the upper area's click produced it, while
    // the style went to the skin manager.
    ASSERT_EQ(plans.size(), 1u);
    EXPECT_EQ(plans[0].Upper->Height, 372);
}

} // namespace
