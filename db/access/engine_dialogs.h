#pragma once
// The engine's own windows (the wait window of long operations, the
// password dialog, the repair and conversion notices) reach the screen
// through one interface that the program installs; the engine has no
// windows of its own. Without one (tests, tools), nothing is shown and the
// default answers hold: no password, no repair, the conversion goes ahead.
// Texts are the engine's, in English, UTF-8.

#include "db/access/dataset_copy.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// One wait window, from the start of an operation to its end; it closes
// when destroyed.
class TKLDWaitWindow {
public:
    virtual ~TKLDWaitWindow() = default;
    virtual void SetProgress(std::int32_t PercentDone) = 0;
    // Keeps the program responsive; the window shows itself once half a
    // second has passed unless the bar is already past half way.
    virtual void ProcessMessages() = 0;
    // Shows the window at once (a repair does).
    virtual void ShowNow() = 0;
    // "Abort" was pressed.
    virtual bool Terminated() const = 0;
};

class TKLDEngineDialogs {
public:
    virtual ~TKLDEngineDialogs() = default;
    // A wait window with Text as its message.
    virtual std::unique_ptr<TKLDWaitWindow> ShowWaitWindow(std::string_view Text) = 0;
    // The password dialog over the name text; True with OK, the typed text in Password.
    virtual bool ShowPasswordDialog(std::string_view NameText, std::string &Password) = 0;
    // A question with Yes and No; True for Yes.
    virtual bool Confirm(std::string_view Text) = 0;
    // A notice with an OK button.
    virtual void Information(std::string_view Text) = 0;
    virtual void Warning(std::string_view Text) = 0;
};

// The installed dialogs, or nullptr; the installer keeps them alive.
void SetEngineDialogs(TKLDEngineDialogs *Dialogs);
TKLDEngineDialogs *EngineDialogs();

using TKLDNotifyEvent = std::function<void()>;

// The before, progress and after steps of one long operation: each calls
// its event when one is assigned; otherwise the steps show a wait window
// with Text (unless Silent or no dialogs are installed) and turn its
// "Abort" into a stop.
class TKLDOperationProgress {
public:
    TKLDOperationProgress(std::string_view Text, bool Silent, const TKLDNotifyEvent &Before,
                          TKLDProgressEvent Progress, TKLDNotifyEvent After, bool ShowAtOnce = false);
    TKLDOperationProgress(const TKLDOperationProgress &) = delete;
    TKLDOperationProgress &operator=(const TKLDOperationProgress &) = delete;
    // The after step; its failure is raised unless the operation is already failing.
    ~TKLDOperationProgress() noexcept(false);

    void Step(std::int32_t PercentDone, bool &Continue);
    // The progress step as an event, for the record copy.
    TKLDProgressEvent Event()
    {
        return [this](std::int32_t PercentDone, bool &Continue) { Step(PercentDone, Continue); };
    }

private:
    TKLDProgressEvent FProgress;
    TKLDNotifyEvent FAfter;
    std::unique_ptr<TKLDWaitWindow> FWindow;
    bool FShowAtOnce;
    int FUncaught;
};
