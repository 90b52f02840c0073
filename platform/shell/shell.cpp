#include "platform/shell/shell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>

namespace platform {

namespace {

std::function<void(const QUrl &)> &Hook()
{
    static std::function<void(const QUrl &)> hook;
    return hook;
}

bool &HookOpens()
{
    static bool opens = true;
    return opens;
}

} // namespace

bool OpenUrl(const QUrl &url)
{
    if (!Hook())
        return QDesktopServices::openUrl(url);
    Hook()(url);
    return HookOpens();
}

bool OpenLocalFile(const QString &path)
{
    QString full = path;
    if (full.startsWith(QStringLiteral("~/")))
        full = QDir::homePath() + full.mid(1);
    return OpenUrl(QUrl::fromLocalFile(full));
}

void MessageBeep() { QApplication::beep(); }

void SetOpenHook(std::function<void(const QUrl &)> hook, bool opens)
{
    Hook() = std::move(hook);
    HookOpens() = opens;
}

} // namespace platform
