#pragma once
// The user's local application-data folder and the file operations the
// program makes on its data: create a folder, copy, move, delete, and send to
// the trash. Paths use "/". Failures are return values: nothing here throws
// or shows a message; callers report in their own words.

#include <QFileDevice>
#include <QString>

namespace platform {

// $XDG_DATA_HOME (~/.local/share when unset), without a trailing "/". It is
// made when missing, as the desktop would have made it: a new account may not
// have one yet.
QString LocalAppDataFolder();

bool FolderExists(const QString &path);
bool FileExists(const QString &path);

// Creates one folder level: its parent must exist. A new folder is 0700 (the
// data it holds is its user's alone). True when the folder exists afterwards
// (also when it was already there).
bool CreateFolder(const QString &path);

// Copies a file; an existing target is replaced only when overwrite is true.
bool CopyFile(const QString &from, const QString &to, bool overwrite);
// Moves or renames a file or folder; an existing target is never replaced.
// Across file systems the data is copied, then the source removed.
bool MoveFile(const QString &from, const QString &to);
// Removes a file (not a folder).
bool DeleteFile(const QString &path);

// The permissions for a file the user saves to keep or to hand on (an
// export, a PDF), written aside and then put in path's place: those of the
// file it replaces, or, for a new file, read and write for all less what the
// user's umask takes away, as any program's new file gets. The program's
// own data keeps to its user alone and does not use this.
QFileDevice::Permissions SavedFilePermissions(const QString &path);

// The file that a save to path replaces, a symbolic link followed to the
// file it names (platform::ReplacedFile of the file layer). Whatever writes
// a file whole, through a ReplacingDevice or a ReplacingFile, writes there.
QString ReplacedFile(const QString &path);

// Sends a file or folder to the user's trash ($XDG_DATA_HOME/Trash, the
// desktop's common trash), from which the user can put it back. The trashed
// item keeps its name, with " 2", " 3"... added when the trash already holds
// one of that name.
bool MoveToTrash(const QString &path);

} // namespace platform
