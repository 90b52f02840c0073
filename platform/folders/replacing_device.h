#pragma once
// The one way a file is saved whole, for the writers built on Qt: a device,
// open for writing, over a platform::ReplacingFile of path. The bytes go to a
// temporary file beside the file replaced (the one a symbolic link leads to);
// Commit puts it in that file's place only when every write and the flush
// succeeded. QSaveFile is not used: on a full disk its commit() does not see
// a failed final flush and puts the cut file in place.

#include <QIODevice>
#include <QString>

#include "platform/files/files.h"

namespace platform {

// Who may read a saved file.
enum class SavedFor {
    Others,   // a file to keep or hand on: SavedFilePermissions
    UserOnly, // the program's own data: its user's alone
};

class ReplacingDevice : public QIODevice {
public:
    // Open when the temporary file could be made.
    ReplacingDevice(const QString &path, SavedFor readers);
    ReplacingDevice(const ReplacingDevice &) = delete;
    ReplacingDevice &operator=(const ReplacingDevice &) = delete;

    // For a library that writes a file by its name: the temporary file.
    QString TemporaryPath() const;
    // The file replaced.
    QString Target() const;
    // Closes the device and puts the file in place; false (errno set) when a
    // write, the mode, the flush or the rename failed: the old file stays as
    // it was and the temporary file goes with the object.
    bool Commit();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    ReplacingFile FFile;
    SavedFor FReaders;
};

// Saves bytes whole as path; false (errno set) when they could not be, the
// old file then left as it was.
bool SaveWholeFile(const QString &path, const QByteArray &bytes, SavedFor readers);

} // namespace platform
