/*
 * Checks how window placements are kept between runs. A settings object loads its fields when
 * constructed, taking defaults for what isn't stored, and writes them back when destroyed or on
 * SaveSettings; the tests therefore use inner blocks and temporaries to force a save before
 * reading the values again. ApplyTo and ApplyToMain carry the fields to widgets, StoreFrom and
 * StoreFromMain carry them back. All objects share one settings file, so each test starts by
 * deleting it, and the widgets need a running QApplication.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/core/services/app_settings.h"
#include "platform/settings/settings_file.h"
#include "platform/ui/containers.h"
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kMainKey = u"\\Software\\vx3\\vezarorurevezadezude\\ProgEcran"_s;
const QString kFormsKey = u"\\Software\\vx\\vezarorurevezadezude\\ProgEcran"_s;

class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { QFile::remove(platform::SettingsFilePath()); }

    // Reads the file without going through the settings classes, so a wrong key or name can't
    // cancel out between load and save. Passing false means the key isn't created: opening a
    // missing one throws SettingsError.
    static int Stored(const QString &key, const QString &name)
    {
        return platform::SettingsKey::Open(key, false).ReadInteger(name);
    }
};

// Expected values for one settings class. Make builds a new object at each call, so the caller
// decides when it is destroyed and thus when it saves.
struct SiblingCase {
    const char *Label;
    std::function<std::unique_ptr<TPlacementSettings>()> Make;
    QString Key;
    QString Prefix;
    int Position, Width, Height;
    QString Extra;   // empty: none
    int ExtraDefault;
};

// Every sibling with its defaults; the extra measure is read back by name.
std::vector<SiblingCase> Siblings()
{
    // The constructor argument replaces the default height alone: the quick entry rows differ from
    // their neighbours by 750 instead of 800 and keep the same key and prefix.
    return {
        {"B", [] { return std::make_unique<TAppSettingsB>(); }, kFormsKey, u"Pr"_s, 6, 1200, 800,
         u"PrLastZoneImgTxt"_s, 320},
        {"B quick entry", [] { return std::make_unique<TAppSettingsB>(750); }, kFormsKey, u"Pr"_s, 6,
         1200, 750, u"PrLastZoneImgTxt"_s, 320},
        {"C", [] { return std::make_unique<TAppSettingsC>(); }, kFormsKey, u"Tr"_s, 6, 1200, 800,
         u"TrLastZoneImgTxt"_s, 320},
        {"C quick entry", [] { return std::make_unique<TAppSettingsC>(750); }, kFormsKey, u"Tr"_s, 6,
         1200, 750, u"TrLastZoneImgTxt"_s, 320},
        {"D", [] { return std::make_unique<TAppSettingsD>(); }, kFormsKey, u"Lf"_s, 6, 1300, 800, {}, 0},
        {"E", [] { return std::make_unique<TAppSettingsE>(); }, kFormsKey, u"Lg"_s, 6, 1200, 820, {}, 0},
        {"F", [] { return std::make_unique<TAppSettingsF>(); }, kFormsKey, u"Ld"_s, 6, 1250, 800, {}, 0},
        {"G", [] { return std::make_unique<TAppSettingsG>(); }, kMainKey, u"Agd"_s, 4, 835, 525,
         u"AgdLastTreeWidth"_s, 480},
        {"RTD", [] { return std::make_unique<TAppSettingsRTD>(); }, kFormsKey, u"Rtd"_s, 6, 1052, 720,
         {}, 0},
    };
}

TEST_F(AppSettingsTest, TheMainWindowStartsCentredOnTheWholeScreen)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    {
        TAppSettings s;
        EXPECT_EQ(s.FLastPageIndex, 0);
        EXPECT_EQ(s.FLastPosition, poScreenCenter);
        EXPECT_EQ(s.FLastWindowState, 0);
        EXPECT_EQ(s.FLastLeft, 0);
        EXPECT_EQ(s.FLastTop, 0);
        EXPECT_EQ(s.FLastWidth, screen.width());
        EXPECT_EQ(s.FLastHeight, screen.height());
        EXPECT_EQ(s.FLastTreeWidth, 285);
        s.FLastPageIndex = 3;
        s.FLastTreeWidth = 310;
    }
    EXPECT_EQ(Stored(kMainKey, u"LastPageIndex"_s), 3);
    EXPECT_EQ(Stored(kMainKey, u"LastTreeWidth"_s), 310);
    // The position was left at poScreenCenter, which is stored as the number 4; fields nobody
    // changed are saved too.
    EXPECT_EQ(Stored(kMainKey, u"LastPosition"_s), 4);
    TAppSettings again;
    EXPECT_EQ(again.FLastPageIndex, 3);
}

TEST_F(AppSettingsTest, EachSiblingHasItsDefaultsAndSavesUnderItsPrefix)
{
    for (const SiblingCase &c : Siblings()) {
        SCOPED_TRACE(c.Label);
        // Most siblings write under the same key, so without this the last check in the loop would
        // find a key left by an earlier case.
        QFile::remove(platform::SettingsFilePath());
        {
            auto s = c.Make();
            EXPECT_EQ(s->FLastPosition, c.Position);
            EXPECT_EQ(s->FLastWindowState, 0);
            EXPECT_EQ(s->FLastLeft, 0);
            EXPECT_EQ(s->FLastTop, 0);
            EXPECT_EQ(s->FLastWidth, c.Width);
            EXPECT_EQ(s->FLastHeight, c.Height);
            s->FLastLeft = 17;
        }
        EXPECT_EQ(Stored(c.Key, c.Prefix + u"LastLeft"_s), 17);
        EXPECT_EQ(Stored(c.Key, c.Prefix + u"LastHeight"_s), c.Height);
        if (!c.Extra.isEmpty()) {
            EXPECT_EQ(Stored(c.Key, c.Extra), c.ExtraDefault);
        }
        // Saving must create the class's own key and leave the other one absent.
        const QString other = c.Key == kMainKey ? kFormsKey : kMainKey;
        EXPECT_THROW(platform::SettingsKey::Open(other, false), platform::SettingsError);
    }
}

TEST_F(AppSettingsTest, CopiesOfAClassShareWhatWasStored)
{
    // The temporary dies at the end of this statement, so its 750 is already stored when the next
    // object loads and replaces that class's usual 800.
    EXPECT_EQ(TAppSettingsC(750).FLastHeight, 750); // saves 750 when destroyed
    TAppSettingsC list;
    EXPECT_EQ(list.FLastHeight, 750);
    list.FLastZoneImgTxt = 200;
    // An explicit save is needed here because list is still alive when the next line reads the
    // file.
    list.SaveSettings();
    EXPECT_EQ(TAppSettingsC(750).FLastZoneImgTxt, 200);
    EXPECT_EQ(TAppSettingsB(750).FLastZoneImgTxt, 320); // another family
}

TEST_F(AppSettingsTest, AValueOfAnotherTypeTakesItsDefault)
{
    auto key = platform::SettingsKey::Open(kFormsKey, true);
    // Text where a number is expected affects that field only: the width falls back to 1300 while
    // the top beside it still loads as 40.
    key.WriteString(u"LfLastWidth"_s, u"large"_s);
    key.WriteInteger(u"LfLastTop"_s, 40);
    TAppSettingsD s;
    EXPECT_EQ(s.FLastWidth, 1300);
    EXPECT_EQ(s.FLastTop, 40);
}

TEST_F(AppSettingsTest, ADamagedSettingsFileLeavesZerosAndIsNotOverwritten)
{
    {
        // QFile creates a file but not its folder, which may not exist yet.
        QDir().mkpath(QFileInfo(platform::SettingsFilePath()).absolutePath());
        QFile f(platform::SettingsFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{ damaged");
    }
    {
        TAppSettingsE s;
        EXPECT_EQ(s.FLastPosition, 0);
        EXPECT_EQ(s.FLastWidth, 0);
        EXPECT_EQ(s.FLastHeight, 0);
        // A changed value gives the destructor something to save, so the unchanged bytes below
        // show that saving was held back after the failed load.
        s.FLastWidth = 900;
    }
    QFile f(platform::SettingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "{ damaged");
}

TEST_F(AppSettingsTest, AFormReopensWhereItWasLeftInsteadOfBeingCentred)
{
    QWidget main;
    main.setGeometry(100, 100, 600, 400);
    QWidget form;
    {
        TAppSettingsF s;
        s.FLastWidth = 300;
        s.FLastHeight = 200;
        // Nothing is stored yet, so the default position centres the form over main. The centre of
        // main is at 399,299, which puts the corner of a 300 by 200 form at 250,200.
        s.ApplyTo(form, &main);
        EXPECT_EQ(form.size(), QSize(300, 200));
        EXPECT_EQ(form.frameGeometry().center(), main.frameGeometry().center());

        form.move(20, 30);
        form.resize(320, 240);
        // Storing also switches the position to poDesigned, which makes the next ApplyTo use the
        // saved corner instead of centring again.
        s.StoreFrom(form);
        EXPECT_EQ(s.FLastPosition, poDesigned);
    }
    // A new widget has none of the earlier geometry, so what it shows can only come from the
    // stored values.
    QWidget reopened;
    TAppSettingsF s;
    s.ApplyTo(reopened, &main);
    EXPECT_EQ(reopened.pos(), QPoint(20, 30));
    EXPECT_EQ(reopened.size(), QSize(320, 240));
    EXPECT_EQ(s.FLastWindowState, 0);

    // A placement of zeros keeps the form's own size.
    s.FLastWidth = 0;
    s.FLastHeight = 0;
    s.ApplyTo(reopened, &main);
    EXPECT_EQ(reopened.size(), QSize(320, 240));
}

TEST_F(AppSettingsTest, TheStoredTabIsSelectedOnlyWhenItIsVisible)
{
    QWidget window;
    ui::PageControl pages(&window, u"MultiPagePpal"_s);
    new ui::TabSheet(&pages, u"Tab0"_s, u"Factures"_s);
    new ui::TabSheet(&pages, u"Tab1"_s, u"Devis"_s);
    auto *hidden = new ui::TabSheet(&pages, u"Tab2"_s, u"Achats"_s);
    hidden->SetTabVisible(false);
    {
        TAppSettings s;
        // Index 2 is the hidden tab, so the request is ignored and page 0 stays active; index 1 is
        // visible and gets selected.
        s.FLastPageIndex = 2;
        s.ApplyToMain(window, pages);
        EXPECT_EQ(pages.ActivePageIndex(), 0);
        s.FLastPageIndex = 1;
        s.ApplyToMain(window, pages);
        EXPECT_EQ(pages.ActivePageIndex(), 1);

        // The window must be maximized before it is stored, as the state is read from the widget;
        // it comes back below as 2.
        window.showMaximized();
        s.StoreFromMain(window, pages, 250);
    }
    TAppSettings s;
    EXPECT_EQ(s.FLastPageIndex, 1);
    EXPECT_EQ(s.FLastPosition, poDesigned);
    EXPECT_EQ(s.FLastWindowState, 2);
    EXPECT_EQ(s.FLastTreeWidth, 250);
}

} // namespace
