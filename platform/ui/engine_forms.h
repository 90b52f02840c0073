#pragma once
// The database engine's two windows, in English as the engine words them:
// the wait window of its long operations (a progress bar, "Abort" and
// "Background Mode") and the password dialog of an enciphered file. The
// program shows them through the engine's dialog interface (app/).

#include "platform/ui/bars.h"
#include "platform/ui/buttons.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"
#include "platform/ui/timer.h"

#include <vector>

namespace ui {

class TfrmWait : public Form {
    Q_OBJECT
public:
    TfrmWait();

    Label *lMessage;
    ProgressBar *pb;
    Button *btnCancel;
    Button *btnBgMode;
    Timer *ShowTimer;

    // Starts an operation with Text; the window itself appears only when
    // the timer fires with the bar at half way or less.
    void Show(const QString &Text);
    // Hides the window for good.
    void CloseWindow();

    bool IsShown = false;
    bool IsClosed = false;
    // "Abort" was pressed.
    bool Terminated = false;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void ShowTimerTimer();
    void btnBgModeClick();
    // The program's windows are disabled while this one shows.
    std::vector<QWidget *> FDisabled;
    QWidget *FActiveWindow = nullptr;
    bool FInBackground = false;
};

class TKLDPassDialog : public Form {
    Q_OBJECT
public:
    TKLDPassDialog();

    Label *lbName;
    Label *Label1;
    Edit *Pass;
    Button *cbOk;
    Button *cbCancel;
};

// The password dialog over NameText; True with OK, the typed text in Password.
bool ShowPasswordDialog(const QString &NameText, QString &Password);

} // namespace ui
