// The engine's dialogs on the screen: the wait window appears only for an
// operation still short of half way after half a second and turns "Abort"
// into a stop; the password dialog and the questions go through the modal host.

#include <gtest/gtest.h>

#include <QTest>

#include "app/shell/engine_dialogs_host.h"
#include "platform/ui/engine_forms.h"
#include "platform/ui/scripted_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Looks for a visible TfrmWait among the application's top-level widgets; one that exists but is
// hidden counts as absent.
ui::TfrmWait *ShownWaitWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *wait = qobject_cast<ui::TfrmWait *>(window); wait && wait->isVisible())
            return wait;
    return nullptr;
}

TEST(EngineDialogsHost, TheWaitWindowShowsLateAndOnlyForLongOperations)
{
    TEngineDialogsHost host;
    // Constructing the host is enough to install it as the engine's dialogs.
    ASSERT_EQ(EngineDialogs(), &host);
    {
        auto fast = host.ShowWaitWindow("Compacting Database...");
        // Reported before the wait starts, so the half second ends with the work already at 60,
        // past half way, and no window may come.
        fast->SetProgress(60);
        QTest::qWait(650);
        EXPECT_EQ(ShownWaitWindow(), nullptr);
    }
    auto slow = host.ShowWaitWindow("Repairing Database...");
    // At 10 the window is still due, but only after the delay: none right away, one after 650 ms
    // of running events.
    slow->SetProgress(10);
    EXPECT_EQ(ShownWaitWindow(), nullptr);
    QTest::qWait(650);
    ui::TfrmWait *wait = ShownWaitWindow();
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->Caption(), u"Please Wait..."_s);
    EXPECT_EQ(wait->lMessage->Caption(), u"Repairing Database..."_s);
    EXPECT_FALSE(slow->Terminated());
    wait->btnCancel->Click();
    EXPECT_TRUE(slow->Terminated());
    // Letting go of the handle is what takes the window off the screen.
    slow.reset();
    EXPECT_EQ(ShownWaitWindow(), nullptr);
}

TEST(EngineDialogsHost, PasswordAndQuestionsGoThroughTheModalHost)
{
    TEngineDialogsHost host;
    ui::ScriptedHost modal;
    modal.OnForm<ui::TKLDPassDialog>([](ui::TKLDPassDialog &f) {
        EXPECT_EQ(f.Caption(), u"Database authentication"_s);
        f.Pass->SetText(u"sésame"_s);
        f.cbOk->Click();
    });
    // Serves both ways: an accepted dialog overwrites it with the typed text, a cancelled one
    // leaves it, so "faux" never reaches it below.
    std::string password = "ancien";
    EXPECT_TRUE(host.ShowPasswordDialog({}, password));
    EXPECT_EQ(password, "sésame");
    modal.OnForm<ui::TKLDPassDialog>([](ui::TKLDPassDialog &f) {
        f.Pass->SetText(u"faux"_s);
        f.cbCancel->Click();
    });
    EXPECT_FALSE(host.ShowPasswordDialog({}, password));
    EXPECT_EQ(password, "sésame");

    // Given before the question, since Confirm returns only once it has been answered.
    modal.Answer(ui::mrNo);
    EXPECT_FALSE(host.Confirm("Database file was not correctly closed last time. Do you want to repair it?"));
    ASSERT_EQ(modal.Dialogs().size(), 1u);
    EXPECT_EQ(modal.Dialogs()[0].Text,
              u"Database file was not correctly closed last time. Do you want to repair it?"_s);
    EXPECT_EQ(modal.Dialogs()[0].Buttons, (std::vector<int>{ui::mrYes, ui::mrNo}));
    EXPECT_TRUE(modal.Problems().empty()) << modal.Problems().join(u"; "_s).toStdString();
}

} // namespace
