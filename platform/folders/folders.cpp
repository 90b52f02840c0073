/*
 * Carries out file operations on Qt paths and turns failures into return values. MoveFile tries a
 * single rename and falls back to copying and removing only when the two paths lie on different
 * file systems; MoveToTrash builds on it and on LocalAppDataFolder. SavedFilePermissions works out
 * the mode for a saved file. Nothing is remembered between calls: each one looks at the disk
 * afresh.
 */
#include "platform/folders/folders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <utility>

#include "platform/files/files.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

fs::path Native(const QString &path) { return fs::path(QFile::encodeName(path).toStdString()); }

// Renames without replacing an existing target. Sets crossDevice when the two
// are on different file systems.
bool RenameNoReplace(const QString &from, const QString &to, bool &crossDevice)
{
    crossDevice = false;
    // The kernel tests for the target and renames in one step, so a file that another program
    // makes meanwhile is not overwritten.
    if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD,
                    QFile::encodeName(to).constData(), RENAME_NOREPLACE) == 0)
        return true;
    crossDevice = errno == EXDEV;
    return false;
}

bool CopyThenRemove(const QString &from, const QString &to)
{
    std::error_code ec;
    // An error while looking counts as a target in the way: nothing is copied when the answer is
    // unknown.
    if (fs::exists(Native(to), ec) || ec)
        return false;
    fs::copy(Native(from), Native(to), fs::copy_options::recursive | fs::copy_options::copy_symlinks,
             ec);
    if (ec) {
        // A partial copy is taken away; the source has not been touched yet.
        fs::remove_all(Native(to), ec);
        return false;
    }
    fs::remove_all(Native(from), ec);
    return !ec;
}

// The process's umask, from where the kernel shows it: umask() can only be
// read by setting it, which would race with other threads making files.
// Unknown, it is taken as keeping the file to its user.
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    // The 6 skips the label "Umask:"; strtoul passes over the blank after it and reads octal, so
    // 0022 gives 18.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    return 077;
}

} // namespace

QFileDevice::Permissions SavedFilePermissions(const QString &path)
{
    const QFileInfo existing(path);
    if (existing.exists())
        return existing.permissions();
    // With umask 022, 0666 & ~022 is 0644: the table gives read and write to the owner, read to
    // the group and to others. With 077 it is 0600.
    const mode_t mode = 0666 & ~CurrentUmask();
    const std::pair<mode_t, QFileDevice::Permissions> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {S_IRGRP, QFileDevice::ReadGroup},
        {S_IWGRP, QFileDevice::WriteGroup},
        {S_IROTH, QFileDevice::ReadOther},
        {S_IWOTH, QFileDevice::WriteOther},
    };
    QFileDevice::Permissions permissions;
    for (const auto &[bit, permission] : bits)
        if (mode & bit)
            permissions |= permission;
    return permissions;
}

QString ReplacedFile(const QString &path)
{
    return QFile::decodeName(ReplacedFile(QFile::encodeName(path).toStdString()).c_str());
}

QString LocalAppDataFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // A lone "/" is kept: cut, it would become an empty path.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

bool FolderExists(const QString &path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

bool FileExists(const QString &path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

bool CreateFolder(const QString &path)
{
    if (FolderExists(path))
        return true;
    std::error_code ec;
    // A folder made by someone else since the test gives false without an error, and its mode is
    // then left alone.
    const bool created = fs::create_directory(Native(path), ec);
    if (ec)
        return false;
    if (created)
        fs::permissions(Native(path), fs::perms::owner_all, fs::perm_options::replace, ec);
    return !ec && FolderExists(path);
}

bool CopyFile(const QString &from, const QString &to, bool overwrite)
{
    std::error_code ec;
    if (!fs::is_regular_file(Native(from), ec))
        return false;
    const auto options = overwrite ? fs::copy_options::overwrite_existing : fs::copy_options::none;
    return fs::copy_file(Native(from), Native(to), options, ec) && !ec;
}

bool MoveFile(const QString &from, const QString &to)
{
    bool crossDevice = false;
    if (RenameNoReplace(from, to, crossDevice))
        return true;
    return crossDevice && CopyThenRemove(from, to);
}

bool DeleteFile(const QString &path)
{
    std::error_code ec;
    // symlink_status looks at the link itself, so a link to a folder is removed as a link. Real
    // folders are refused because fs::remove would delete an empty one.
    const auto status = fs::symlink_status(Native(path), ec);
    if (ec || !fs::exists(status) || fs::is_directory(status))
        return false;
    return fs::remove(Native(path), ec) && !ec;
}

bool MoveToTrash(const QString &path)
{
    const QFileInfo source(path);
    // exists() follows links, so a dangling one needs the second test to be trashed.
    if (!source.exists() && !source.isSymLink())
        return false;
    const QString absolute = source.absoluteFilePath();
    const QString trash = LocalAppDataFolder() + QStringLiteral("/Trash");
    const QString files = trash + QStringLiteral("/files");
    const QString info = trash + QStringLiteral("/info");
    if (!QDir().mkpath(files) || !QDir().mkpath(info))
        return false;
    QFile::setPermissions(trash, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner);

    // The info file is made first and exclusively: it reserves the name.
    const QString base = source.fileName();
    for (int n = 1; n < 10000; ++n) {
        // For "a.txt" the names tried are "a.txt", "a.txt 2", "a.txt 3" and so on up to "a.txt
        // 9999".
        const QString name = n == 1 ? base : base + QStringLiteral(" %1").arg(n);
        QFile record(info + QLatin1Char('/') + name + QStringLiteral(".trashinfo"));
        // NewOnly fails when the record exists, so two programs cannot reserve the same name. A
        // failure with no record there has another cause, such as a folder that cannot be written,
        // and ends the search.
        if (!record.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (record.exists())
                continue;
            return false;
        }
        // The path is percent-encoded except for "/": "/home/a b" is written "/home/a%20b".
        const QByteArray text =
            "[Trash Info]\nPath=" + QUrl::toPercentEncoding(absolute, "/") + "\nDeletionDate=" +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toUtf8() +
            "\n";
        const bool written = record.write(text) == text.size() && record.flush();
        record.close();
        const QString target = files + QLatin1Char('/') + name;
        if (written && MoveFile(absolute, target))
            return true;
        // Without its file the record would describe nothing, so the reservation is given up.
        record.remove();
        // A trashed item whose record went missing holds the name: try the next.
        if (written && QFileInfo::exists(target))
            continue;
        return false;
    }
    return false;
}

} // namespace platform
