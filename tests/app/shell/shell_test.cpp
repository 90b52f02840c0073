// The running program shows the engine's dialogs: its password request for an
// enciphered file opened without the password, its wait window during a long
// table rebuild; once the program has ended the engine shows nothing.

#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "app/company/frm_chx_doss.h"
#include "app/company/frm_lw_chx_doss.h"
#include "app/principal/commands.h"
#include "app/principal/principal.h"
#include "app/shell/french.h"
#include "app/shell/openers.h"
#include "app/shell/shell.h"
#include "app/shell/splash.h"
#include "db/access/database.h"
#include "db/access/engine_dialogs.h"
#include "db/access/table.h"
#include "platform/settings/settings_file.h"
#include "platform/ui/engine_forms.h"
#include "platform/ui/form.h"
#include "platform/ui/buttons.h"
#include "platform/ui/grid.h"
#include "platform/ui/scripted_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Not a check: with QUIVANE_SHOTS naming a folder, the whole screen as it is.
void Cliche(const QString &Name)
{
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(200); // the windows shown are drawn
    QScreen *screen = QGuiApplication::primaryScreen();
    QPixmap picture = screen->grabWindow(0);
    // Under a window manager some X servers leave the managed windows black
    // in the screen's image: each window is drawn again from its own
    // contents, the main window first and the active one last.
    std::vector<QWidget *> windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isMinimized() && w->windowType() != Qt::ToolTip)
            windows.push_back(w);
    std::stable_sort(windows.begin(), windows.end(), [](QWidget *a, QWidget *b) {
        const auto rank = [](QWidget *w) {
            return w == ui::Form::MainForm() ? 0 : w == QApplication::activeModalWidget() ? 2 : 1;
        };
        return rank(a) < rank(b);
    });
    QPainter painter(&picture);
    for (QWidget *w : windows)
        painter.drawPixmap(w->mapToGlobal(QPoint(0, 0)) - screen->geometry().topLeft(), w->grab());
    painter.end();
    picture.save(folder + u'/' + Name + u".png"_s);
}

// Records the first showing of the engine's wait window.
class GuetteurAttente : public QObject {
public:
    GuetteurAttente() { qApp->installEventFilter(this); }
    ~GuetteurAttente() override { qApp->removeEventFilter(this); }
    GuetteurAttente(const GuetteurAttente &) = delete;
    GuetteurAttente &operator=(const GuetteurAttente &) = delete;

    QString Message; // the text of the window shown, empty while none was

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        auto *wait = qobject_cast<ui::TfrmWait *>(Watched);
        if (wait && Event->type() == QEvent::Show && Message.isEmpty()) {
            Message = wait->lMessage->Caption();
            // Once it is drawn, at the rebuild's next look at its events.
            QTimer::singleShot(0, wait, [] { Cliche(u"engine_wait_window"_s); });
        }
        return false;
    }
};

class ProgrammeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME")) + u"/DaZedEze3"_s).removeRecursively();
        QFile::remove(platform::SettingsFilePath());
        RegisterShellForms();
        // The chooser shown at start-up opens the example company file.
        host.OnForm<TFrmChxDoss>([this](TFrmChxDoss &f) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<TSplashForm *>(w))
                    splashUnderChooser = w->isVisible() ? Splash::Shown : Splash::Hidden;
            for (int row = 0; row < f.NGChxDoss->RowCount(); ++row)
                if (f.NGChxDoss->Cell(TFrmChxDoss::ColId, row) == u"1")
                    f.NGChxDoss->SetSelectedRow(row);
            f.BtnOuvrirDossier->Click();
        });
    }

    QTemporaryDir instances;
    ui::ScriptedHost host;
    enum class Splash { None, Shown, Hidden } splashUnderChooser = Splash::None;
};

// The chooser waits on the user: the splash no longer drawing its busy bar
// under it, the program waits without using the processor.
TEST_F(ProgrammeTest, TheSplashIsGoneOnceTheChooserWaitsForTheUser)
{
    TProgramme programme({}, instances.path());
    ASSERT_TRUE(programme.Demarrer());
    EXPECT_EQ(host.Forms().size(), 1u);
    EXPECT_EQ(splashUnderChooser, Splash::Hidden);
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(ProgrammeTest, TheEngineAsksForAPasswordAndShowsItsWaitWindowWhileTheProgramRuns)
{
    {
        TProgramme programme({}, instances.path());
        ASSERT_NE(EngineDialogs(), nullptr);
        ASSERT_TRUE(programme.Demarrer());
        TPrincipal &window = *programme.Fenetre();
        window.resize(1000, 700);

        // The print database, enciphered, pointed at without its password.
        TKLDDatabase &print = *window.KLDDatabase2;
        print.Close();
        print.SetPassword({});
        const QString password = window.MdpBddImp();
        host.OnForm<ui::TKLDPassDialog>([&](ui::TKLDPassDialog &f) {
            f.Pass->SetText(password);
            f.show();
            Cliche(u"engine_password_dialog"_s);
            f.cbOk->Click();
        });
        print.Open();
        EXPECT_TRUE(print.Connected());
        ASSERT_EQ(host.Forms().size(), 2u); // the chooser, then the password dialog
        EXPECT_EQ(host.Forms()[1], u"Database authentication"_s);

        // A table rebuilt slowly: the machine is busy for 0.7 s as the
        // rebuild starts, so that the wait window's half second has passed
        // well before half the rows are copied.
        TKLDTable table;
        table.SetDatabaseName(window.KLDDatabase1->DatabaseName());
        table.SetTableName("TbAttente");
        table.FieldDefs().Add("ID", ftInteger, 0, true);
        table.FieldDefs().Add("NOM", ftString, 60);
        table.CreateTable();
        table.Open();
        window.KLDDatabase1->StartTransaction();
        for (int id = 1; id <= 300; ++id) {
            table.Append();
            table.FieldByName("ID").SetAsInteger(id);
            table.FieldByName("NOM").SetAsString("Ligne numéro " + std::to_string(id));
            table.Post();
        }
        window.KLDDatabase1->Commit();
        table.Close();
        table.RestructureFieldDefs().Add("SOLDE", aftDouble);
        GuetteurAttente guetteur;
        QTimer::singleShot(0, [] { QThread::msleep(700); });
        std::string log;
        ASSERT_TRUE(table.RestructureTable(log)) << log;
        EXPECT_EQ(guetteur.Message, u"Restructure Table..."_s);
        window.close();
        EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
    }
    EXPECT_EQ(EngineDialogs(), nullptr);
}

// The forms of the running program open centred on its window: the switch
// chooser and the company settings form. With QUIVANE_SHOTS, the screen with
// each of them, a question and the file dialog.
TEST_F(ProgrammeTest, TheProgramsFormsOpenCentredOnItsWindow)
{
    TProgramme programme({}, instances.path());
    ASSERT_TRUE(programme.Demarrer());
    TPrincipal &window = *programme.Fenetre();
    window.setGeometry(30, 20, 740, 560);
    QApplication::processEvents();
    // Centred on the window where that keeps the form on the screen, else
    // against the screen's edge.
    const auto centree = [&](QWidget &f, const QString &cliche) {
        Cliche(cliche);
        const QRect ecran = f.screen()->availableGeometry(), cadre = f.frameGeometry();
        QRect voulu = cadre;
        voulu.moveCenter(window.frameGeometry().center());
        if (ecran.contains(voulu))
            EXPECT_LE((cadre.center() - voulu.center()).manhattanLength(), 4) << cliche.toStdString();
        else
            EXPECT_TRUE(cadre.left() >= ecran.left() && cadre.top() >= ecran.top()) << cliche.toStdString();
    };
    host.OnForm<TFrmChxDoss>([&](TFrmChxDoss &f) {
        centree(f, u"switch_chooser"_s);
        f.sSpeedButton1->Click();
    });
    window.Basculerversunautredossier1Click();
    host.OnForm<TFrmLwChxDoss>([&](TFrmLwChxDoss &f) {
        centree(f, u"settings_form"_s);
        f.BtnAbandonner->Click();
    });
    ExecuterCommande(window, u"ParametrageDossier1Click"_s);
    EXPECT_EQ(host.Forms().size(), 3u);
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();

    if (qEnvironmentVariable("QUIVANE_SHOTS").isEmpty())
        return;
    // Qt's own texts as the program shows them.
    InstallerFrancais(*QCoreApplication::instance());
    QMessageBox question(&window);
    ui::DialogSpec d;
    d.Text = u"Voulez-vous vraiment supprimer ce document ?"_s;
    d.Buttons = {ui::mrYes, ui::mrNo};
    ui::PrepareBox(question, d, true);
    question.show();
    Cliche(u"question_box"_s);
    question.hide();
    QFileDialog files(&window, u"Localisation du fichier de sauvegarde"_s, QDir::homePath());
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.show();
    Cliche(u"file_dialog"_s);
    files.hide();
}

} // namespace
