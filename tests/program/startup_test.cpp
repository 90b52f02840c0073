/*
 * Runs the whole start-up of the program against scripted forms and checks what it leaves in the
 * windows and in the stored settings. SetUp wipes the data and registers the forms; a test then
 * scripts the chooser on a ScriptedHost, builds a TProgramme and calls Demarrer, which shows that
 * chooser before it returns. The script therefore has to be in place first. A second TProgramme on
 * the same instances folder stands for a second start, and the placement read back from the
 * settings shows what closing the window wrote.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "app/company/frm_chx_doss.h"
#include "app/principal/principal.h"
#include "app/windows/frm_gauge.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/settings/settings_file.h"
#include "platform/ui/scripted_host.h"
#include "program/forms.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kPlacementKey = u"\\Software\\vx3\\vezarorurevezadezude\\ProgEcran"_s;

// Each test starts from an empty data folder and no settings: a first run.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // XDG_DATA_HOME must name a test folder: DaZedEze3 under it is deleted with all its
        // contents before each test.
        QDir(QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME")) + u"/DaZedEze3"_s).removeRecursively();
        QFile::remove(platform::SettingsFilePath());
        Demarrage = RegisterForms();
    }

    // Returns -1 for a value that does not exist, so that "never written" stays distinct from a
    // stored 0; the tests rely on both.
    static int Placement(const QString &name)
    {
        const platform::SettingsKey key = platform::SettingsKey::Open(kPlacementKey, true);
        return key.ValueExists(name) ? key.ReadInteger(name) : -1;
    }

    static int VisibleWindows()
    {
        // Each visible top-level widget adds 1 and a hidden one 0, so forms made but not shown do
        // not count.
        int n = 0;
        for (const QWidget *w : QApplication::topLevelWidgets())
            n += w->isVisible();
        return n;
    }

    // The chooser shown at start-up opens the example company file.
    static void OuvrirExemple(ui::ScriptedHost &host)
    {
        // Looks the row up by its id, not by its position, so the order of the list does not
        // matter. Without a row of id 1 the button would be clicked on the selection the form
        // already had.
        host.OnForm<TFrmChxDoss>([](TFrmChxDoss &f) {
            for (int row = 0; row < f.NGChxDoss->RowCount(); ++row)
                if (f.NGChxDoss->Cell(TFrmChxDoss::ColId, row) == u"1")
                    f.NGChxDoss->SetSelectedRow(row);
            f.BtnOuvrirDossier->Click();
        });
    }

    // Two TProgramme objects given this path compete for the same instance; the fixture is made
    // anew for each test, so tests do not meet each other here.
    QTemporaryDir instances; // the mutex and message of the single instance
    std::vector<TStartupForm> Demarrage; // the forms made at start-up
};

TEST_F(StartupTest, TheStartUpListHoldsOnlyFormsItMakes)
{
    // Without this check an empty list would pass the loop below unseen.
    ASSERT_FALSE(Demarrage.empty());
    for (const TStartupForm &f : Demarrage)
        EXPECT_TRUE(f.Create) << f.Name.toStdString();
}

TEST_F(StartupTest, AFirstRunPreparesEverythingAndTheNextStartIsNotAFirstRun)
{
    {
        // The block bounds the first run: programme is destroyed at its end, before host, so
        // FrmGauge can be checked for null and the second start finds no running instance.
        ui::ScriptedHost host;
        OuvrirExemple(host);
        TProgramme programme(Demarrage, instances.path());
        ASSERT_TRUE(programme.Demarrer());
        TPrincipal &window = *programme.Fenetre();
        EXPECT_EQ(window.VarTtePremiereOuvertureYN, u"Y"_s);
        EXPECT_EQ(host.Forms().size(), 1u); // the chooser
        EXPECT_EQ(window.windowTitle(), u"Quivane  --  ["_s + window.NomDuDossierOuvert + u']');
        EXPECT_FALSE(window.NomDuDossierOuvert.isEmpty());
        // The invoice tab lists the example invoice.
        EXPECT_EQ(window.MultiPagePpal->ActivePageIndex(), 0);
        // The amounts of all rows are gathered first, so the check does not depend on the order of
        // the invoices.
        QStringList amounts;
        for (int row = 0; row < window.NextGridPal->RowCount(); ++row)
            amounts << window.NextGridPal->Cell(4, row);
        EXPECT_TRUE(amounts.contains(u"34 891,92"_s)) << amounts.join(u'|').toStdString();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.OK_BLOQ_SAIMODFRES_YN, u"N"_s);
        EXPECT_EQ(window.DOSS_SCDECR_IMPR, u"Y"_s);
        // The progress window is the start-up instance every operation shows.
        ASSERT_NE(FrmGauge, nullptr);
        EXPECT_FALSE(FrmGauge->isVisible());
        // Nothing has stored a placement yet; after the close the same value reads 0.
        EXPECT_EQ(Placement(u"LastPosition"_s), -1);

        // The navigation panel opens with the stored width.
        EXPECT_EQ(window.EcrPpalPanelGauche->width(), 285);

        // Page 3 and width 310 differ from the 0 and 285 seen above, so the second start cannot
        // pass by showing its defaults.
        window.MultiPagePpal->SetActivePageIndex(3);
        window.LargeurPanneauGauche(310);
        window.move(40, 30);
        window.resize(900, 640);
        window.close();
        EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
    }
    // Closing kept the placement: the window opens where it was left.
    EXPECT_EQ(FrmGauge, nullptr);
    EXPECT_EQ(Placement(u"LastPosition"_s), 0);
    EXPECT_EQ(Placement(u"LastWidth"_s), 900);
    EXPECT_EQ(Placement(u"LastHeight"_s), 640);
    EXPECT_EQ(Placement(u"LastPageIndex"_s), 3);
    EXPECT_EQ(Placement(u"LastTreeWidth"_s), 310);

    ui::ScriptedHost host;
    OuvrirExemple(host);
    TProgramme programme(Demarrage, instances.path());
    ASSERT_TRUE(programme.Demarrer());
    // "Y" on the first run, empty on this one: the settings and data left by the first block make
    // the difference.
    EXPECT_TRUE(programme.Fenetre()->VarTtePremiereOuvertureYN.isEmpty());
    EXPECT_EQ(programme.Fenetre()->size(), QSize(900, 640));
    EXPECT_EQ(programme.Fenetre()->pos(), QPoint(40, 30));
    EXPECT_EQ(programme.Fenetre()->MultiPagePpal->ActivePageIndex(), 3);
    EXPECT_EQ(programme.Fenetre()->EcrPpalPanelGauche->width(), 310);
}

TEST_F(StartupTest, CancellingTheChooserAtStartUpEndsTheProgramAndKeepsThePlacement)
{
    ui::ScriptedHost host;
    host.OnForm<TFrmChxDoss>([](TFrmChxDoss &f) { f.sSpeedButton1->Click(); });
    {
        TProgramme programme(Demarrage, instances.path());
        EXPECT_FALSE(programme.Demarrer());
        EXPECT_TRUE(programme.Formes().empty());
    }
    EXPECT_EQ(VisibleWindows(), 0);
    // SetUp removed the settings, so this 0 was written during the cancelled start itself.
    EXPECT_EQ(Placement(u"LastPosition"_s), 0);
    EXPECT_TRUE(host.Dialogs().empty()); // the close, and its backup, did not run
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(StartupTest, ASecondStartMakesNoWindowAndBringsTheFirstBack)
{
    ui::ScriptedHost host;
    OuvrirExemple(host);
    TProgramme first(Demarrage, instances.path());
    ASSERT_TRUE(first.Demarrer());
    TPrincipal &window = *first.Fenetre();
    // Maximized alone first, then with the minimized flag added: the window has a maximized state
    // to come back to.
    window.setWindowState(Qt::WindowMaximized);
    window.setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
    const QWidgetList before = QApplication::topLevelWidgets();

    TProgramme second(Demarrage, instances.path());
    // The capture covers Demarrer alone; it has to be ended by GetCapturedStderr before another
    // can begin.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(second.Demarrer());
    const std::string dit = testing::internal::GetCapturedStderr();
    EXPECT_NE(dit.find("Quivane est déjà ouvert dans cette session : sa fenêtre a été ramenée au premier plan.\n"),
              std::string::npos)
        << dit;
    EXPECT_EQ(second.Fenetre(), nullptr);
    EXPECT_EQ(QApplication::topLevelWidgets(), before);

    // Minimized from maximized, it comes back maximized.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isMinimized(); }, 5000));
    EXPECT_TRUE(window.isMaximized());
}

TEST_F(StartupTest, MinimizingTheMainWindowTakesTheOtherWindowsAlong)
{
    ui::ScriptedHost host;
    OuvrirExemple(host);
    TProgramme programme(Demarrage, instances.path());
    ASSERT_TRUE(programme.Demarrer());
    TPrincipal &window = *programme.Fenetre();
    // The start-up leaves this form hidden; it is shown by hand so that there is a second window
    // to follow the main one.
    FrmGauge->show();

    // Only the minimized bit is set, then cleared, so the other window states stay as they were.
    window.setWindowState(window.windowState() | Qt::WindowMinimized);
    EXPECT_TRUE(FrmGauge->isMinimized());
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    EXPECT_FALSE(FrmGauge->isMinimized());
    FrmGauge->hide();
    EXPECT_EQ(VisibleWindows(), 1);
}

TEST_F(StartupTest, AutomaticBackupWithoutAFolderIsReportedAndTheWindowStillCloses)
{
    ui::ScriptedHost host;
    OuvrirExemple(host);
    TProgramme programme(Demarrage, instances.path());
    ASSERT_TRUE(programme.Demarrer());
    // The key path comes from the open window, and the setting is written after start-up, so the
    // close has to read it when it runs.
    platform::SettingsKey key =
        platform::SettingsKey::Open(programme.Fenetre()->DossRegistreLocRacine, true);
    key.WriteString(u"Doss_ActiveReportSvgAutom"_s, u"Y"_s);
    EXPECT_TRUE(programme.Fenetre()->close());
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs().at(0).Title, u"Remarque..."_s);
    EXPECT_TRUE(host.Dialogs().at(0).Text.startsWith(
        u"Sauvegarde impossible. Le dossier de sauvegarde n'est pas disponible.\r"_s));
}

} // namespace
