/*
 * Keeps the pointer to the installed dialogs and carries a long operation through its start, its
 * steps and its end, with assigned events taking the place of the wait window.
 */
#include "db/access/engine_dialogs.h"

#include <exception>
#include <utility>

namespace {

TKLDEngineDialogs *InstalledDialogs = nullptr;

} // namespace

void SetEngineDialogs(TKLDEngineDialogs *Dialogs) { InstalledDialogs = Dialogs; }

TKLDEngineDialogs *EngineDialogs() { return InstalledDialogs; }

TKLDOperationProgress::TKLDOperationProgress(std::string_view Text, bool Silent, const TKLDNotifyEvent &Before,
                                             TKLDProgressEvent Progress, TKLDNotifyEvent After, bool ShowAtOnce)
    : FProgress(std::move(Progress)), FAfter(std::move(After)), FShowAtOnce(ShowAtOnce), FUncaught(std::uncaught_exceptions())
{
    // A Before event rules out the window even when no progress event is assigned; Step then finds
    // no window and leaves Continue unchanged.
    if (Before) {
        Before();
        return;
    }
    if (Silent || !InstalledDialogs)
        return;
    FWindow = InstalledDialogs->ShowWaitWindow(Text);
    FWindow->SetProgress(0);
    if (ShowAtOnce)
        FWindow->ShowNow();
    FWindow->ProcessMessages();
}

TKLDOperationProgress::~TKLDOperationProgress() noexcept(false)
{
    FWindow.reset();
    if (!FAfter)
        return;
    // Compared with the count taken at construction, not with zero, so an operation run while
    // another error unwinds can still report its own.
    if (std::uncaught_exceptions() == FUncaught) {
        FAfter();
        return;
    }
    // The operation's own error is the one to report.
    try {
        FAfter();
    } catch (...) {
    }
}

void TKLDOperationProgress::Step(std::int32_t PercentDone, bool &Continue)
{
    if (FProgress) {
        FProgress(PercentDone, Continue);
        return;
    }
    if (!FWindow)
        return;
    FWindow->SetProgress(PercentDone);
    if (FShowAtOnce)
        FWindow->ShowNow();
    FWindow->ProcessMessages();
    Continue = !FWindow->Terminated();
}
