#pragma once
// The desktop's "open" of a web address or a local file, and the message beep.
// Opening asks the desktop and says only whether it found a program to hand
// the address to. Tests replace the desktop with a hook.

#include <QString>
#include <QUrl>
#include <functional>

namespace platform {

// Whether the desktop took the address (false: no program to open it).
bool OpenUrl(const QUrl &url);
// A local path; "~/" at its start stands for the home folder.
bool OpenLocalFile(const QString &path);
void MessageBeep();

// Receives what would be opened instead of the desktop (empty: the desktop);
// opening then answers opens, as a desktop with or without a browser would.
void SetOpenHook(std::function<void(const QUrl &)> hook, bool opens = true);

} // namespace platform
