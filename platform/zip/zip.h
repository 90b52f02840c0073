#pragma once
// Zip archives of a folder: writing every file under a base folder, and
// extracting an archive into a folder. Entry names are paths relative to the
// base, with "/", stored as UTF-8 and flagged as such. Failures throw
// ZipError; a failed write leaves no archive behind.

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace platform {

class ZipError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Percentage of the whole operation done, from 0 to 100.
using ZipProgress = std::function<void(double)>;

// Writes every file of base and of its sub-folders (hidden ones included,
// symbolic links left out) into archive, replacing an archive of that name,
// with the fastest compression. The archive is made 0600.
void ZipFolder(const QString &archive, const QString &base, const ZipProgress &progress = {});

// The entry names of an archive, in archive order.
QStringList ZipEntries(const QString &archive);

// Extracts every entry of archive under target (an existing folder), new
// folders 0700 and files 0600, replacing files of the same name. The archive
// is checked whole before anything is written: an entry whose name is
// absolute or climbs out with "..", a symbolic link, or an encrypted entry
// refuses the whole archive.
void UnzipInto(const QString &archive, const QString &target, const ZipProgress &progress = {});

} // namespace platform
