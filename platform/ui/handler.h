#pragma once
// Every event handler of the program runs through RunHandler: a SilentAbort
// ends the handler without a word, any other exception is shown to the user in
// the plain message box. No exception ever reaches Qt's event loop.

#include <QObject>
#include <functional>
#include <utility>

#include "platform/sync/silent_abort.h"

namespace ui {

// Runs handler; true when it ran to its end, false when it was aborted.
bool RunHandler(const std::function<void()> &handler) noexcept;

// Ends the running handler silently.
[[noreturn]] inline void Abort() { throw SilentAbort(); }

// Connects a signal of sender to handler, run through RunHandler; the
// connection ends with context. The signal's arguments are not passed on.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection Connect(Sender *sender, Signal signal, const QObject *context,
                                Handler handler)
{
    return QObject::connect(sender, signal, context,
                            [h = std::function<void()>(std::move(handler))] { RunHandler(h); });
}

// Runs an event handler of a control when one is assigned; false when it was
// aborted.
template <typename Event, typename... Args>
bool Fire(const Event &event, Args &&...args)
{
    if (!event)
        return true;
    return RunHandler([&] { event(std::forward<Args>(args)...); });
}

} // namespace ui
