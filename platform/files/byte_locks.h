#pragma once
// Byte-range locks that behave as the engine expects of a file handle: a lock
// belongs to one open handle (not to the process), another handle - in this
// process or another - is refused an overlapping lock, a handle is refused a
// second lock overlapping one it holds, and an unlock must name a range the
// handle holds. Locks never wait: a refused lock is an answer, callers retry.
//
// Built on Linux open-file-description locks (F_OFD_SETLK), which conflict
// between descriptors but not within one; the table of ranges each handle
// holds supplies the rest. On a descriptor opened read-only the system allows
// only shared locks, so such a handle takes shared locks: they exclude writers'
// locks but not each other.
//
// Share modes are emulated with locks too: every open handle keeps shared
// locks on marker bytes far beyond any data, saying what it accesses and what
// it denies to others; a new handle whose access or denial meets another
// handle's is refused. Markers are taken first and checked afterwards, so of
// two handles opening at the same moment one or both are refused, never both
// admitted.

#include "platform/files/files.h"

#include <cstdint>
#include <map>

namespace platform {

enum class ShareMode { Exclusive, DenyWrite, DenyNone };

class ByteLocks {
public:
    // Takes the share-mode markers of a handle just opened with the given
    // access. False (errno EACCES) when another handle's modes exclude ours.
    bool Share(const FileHandle &file, bool read, bool write, ShareMode mode);

    bool Lock(const FileHandle &file, std::int64_t offset, std::int64_t count);
    bool Unlock(const FileHandle &file, std::int64_t offset, std::int64_t count);
    // Tries the lock and gives it back at once: True when it could not be had,
    // which includes a range this handle holds itself.
    bool IsLocked(const FileHandle &file, std::int64_t offset, std::int64_t count);

    // The handle was closed: its locks went with it.
    void Forget()
    {
        FHeld.clear();
        FTypeFd = -1;
    }
    std::size_t HeldCount() const { return FHeld.size(); }

private:
    bool Overlaps(std::int64_t offset, std::int64_t count) const;
    // The kind of lock the handle's access allows, asked of the system once
    // per descriptor.
    short ExclusiveType(const FileHandle &file);

    // The ranges held, by first byte: they never overlap, so whether a new
    // one meets any is told by its two neighbours.
    std::map<std::int64_t, std::int64_t> FHeld;
    int FTypeFd = -1;
    short FType = 0;
};

} // namespace platform
