#pragma once
// Zip archives of a folder: writing every file under a base folder, and
// extracting an archive into a folder. Entry names are paths relative to the
// base, with "/", stored as UTF-8 and flagged as such. Failures throw
// ZipError; a failed write leaves no archive behind.

#include <QString>
#include <QStringList>
#include <QByteArray>
#include <functional>
#include <stdexcept>
#include <vector>

struct zip;

namespace platform {

class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Percentage of the whole operation done, from 0 to 100.
using ZipProgress = std::function<void(double)>;

// Writes every file of base and of its sub-folders (hidden ones included,
// symbolic links left out, and the files named in leaveOut, relative to
// base) into archive, replacing an archive of that name, with the fastest
// compression. The archive is made 0600.
void ZipFolder(const QString &archive, const QString &base, const ZipProgress &progress = {},
               const QStringList &leaveOut = {});

// The entry names of an archive, in archive order.
QStringList ZipEntries(const QString &archive);

// Extracts every entry of archive under target (an existing folder), new
// folders 0700 and files 0600, replacing files of the same name. The archive
// is checked whole before anything is written: an entry whose name is
// absolute or climbs out with "..", a symbolic link, or an encrypted entry
// refuses the whole archive.
void UnzipInto(const QString &archive, const QString &target, const ZipProgress &progress = {});

// One entry written from memory. Stored entries are not compressed (the
// first entry of some formats must be, so that readers find it at a fixed
// place).
struct ZipMemoryEntry {
    QString Name;
    QByteArray Data;
    bool Stored = false;
};

// Writes entries, in their order, into a new archive (replacing one of that
// name), made 0600. A failed write leaves no archive behind.
void ZipWriteEntries(const QString &archive, const std::vector<ZipMemoryEntry> &entries);

// An archive opened for reading entries into memory, for files that are
// archives of parts (spreadsheets). It never writes to disk. Opening refuses
// an archive of more than MaxEntries entries; Read refuses an entry larger
// than MaxSize bytes once uncompressed, checking what is actually inflated
// rather than trusting the size the archive claims.
class ZipMemoryReader {
public:
    ZipMemoryReader(const QString &archive, qint64 MaxEntries);
    ~ZipMemoryReader();
    ZipMemoryReader(const ZipMemoryReader &) = delete;
    ZipMemoryReader &operator=(const ZipMemoryReader &) = delete;

    bool Contains(const QString &entry) const;
    QByteArray Read(const QString &entry, qint64 MaxSize) const;

private:
    ::zip *FZip;
    QString FArchive;
};

} // namespace platform
