/*
 * Gives Qt's writers a QIODevice whose bytes go to a ReplacingFile's temporary file: the
 * constructor opens it, writes pass through writeData, and Commit settles the mode and puts the
 * file in place.
 */
#include "platform/folders/replacing_device.h"

#include <QFile>
#include <cerrno>

#include "platform/folders/folders.h"

namespace platform {

ReplacingDevice::ReplacingDevice(const QString &path, SavedFor readers)
    : FFile(QFile::encodeName(path).toStdString()), FReaders(readers)
{
    if (FFile.Valid())
        open(QIODevice::WriteOnly);
}

QString ReplacingDevice::TemporaryPath() const { return QFile::decodeName(FFile.TemporaryPath().c_str()); }

QString ReplacingDevice::Target() const { return QFile::decodeName(FFile.Target().c_str()); }

bool ReplacingDevice::Commit()
{
    if (!isOpen())
        return false;
    close();
    // The temporary file is made 0600; a file to hand on takes the mode of
    // the file it replaces, or a new file's.
    if (FReaders == SavedFor::Others &&
        !QFile::setPermissions(TemporaryPath(), SavedFilePermissions(Target()))) {
        errno = EPERM;
        return false;
    }
    // The mode had to be settled first: after the rename, Target() would name the new file and the
    // old one's mode would be lost.
    return FFile.Commit();
}

qint64 ReplacingDevice::readData(char *, qint64) { return -1; }

qint64 ReplacingDevice::writeData(const char *data, qint64 size)
{
    // All or nothing: QIODevice is never told of a partial write.
    return FFile.Write(data, size) ? size : -1;
}

bool SaveWholeFile(const QString &path, const QByteArray &bytes, SavedFor readers)
{
    ReplacingDevice file(path, readers);
    return file.isOpen() && file.write(bytes) == bytes.size() && file.Commit();
}

} // namespace platform
