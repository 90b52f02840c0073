/*
 * Locks byte ranges through Linux open file description locks, and builds share modes from locks
 * on four marker bytes near the top of the offset range. Share claims the markers for a newly
 * opened handle; Lock, Unlock and IsLocked then work on data ranges. The kernel sees no conflict
 * between locks of one description, so FHeld, a map from offset to length, is what reveals
 * overlaps with ranges already held here.
 */
#include "platform/files/byte_locks.h"

#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <limits>

namespace platform {

namespace {

// Share-mode marker bytes, far above any offset a database reaches.
constexpr std::int64_t kMarkers = std::numeric_limits<std::int64_t>::max() - 16;
constexpr std::int64_t kAccessRead = kMarkers;
constexpr std::int64_t kAccessWrite = kMarkers + 1;
constexpr std::int64_t kDenyRead = kMarkers + 2;
constexpr std::int64_t kDenyWrite = kMarkers + 3;

// Never waits: a conflicting lock elsewhere makes it fail at once, with errno from fcntl.
bool setLock(int fd, short type, std::int64_t offset, std::int64_t count)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = count;
    // The F_OFD commands demand a zero l_pid.
    fl.l_pid = 0;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// True when another open file description holds a lock on the byte.
bool heldElsewhere(int fd, std::int64_t offset)
{
    struct flock fl {};
    // Probing for a write lock also finds shared locks, which the markers are.
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    fl.l_pid = 0;
    // A failed query counts as held, so Share refuses when in doubt.
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return true;
    return fl.l_type != F_UNLCK;
}

// A write lock needs a descriptor open for writing. Others get a shared lock, which still keeps
// out write locks but not other shared ones.
short exclusiveType(int fd)
{
    int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY ? F_WRLCK : F_RDLCK;
}

} // namespace

short ByteLocks::ExclusiveType(const FileHandle &file)
{
    if (file.Fd() != FTypeFd) {
        FType = exclusiveType(file.Fd());
        FTypeFd = file.Fd();
    }
    return FType;
}

bool ByteLocks::Share(const FileHandle &file, bool read, bool write, ShareMode mode)
{
    // Descriptor numbers are reused, so the type cached for this number may belong to an earlier
    // file.
    FTypeFd = -1; // a handle just opened
    bool denyRead = mode == ShareMode::Exclusive;
    bool denyWrite = mode != ShareMode::DenyNone;
    struct Marker {
        bool wanted;
        std::int64_t offset;
        std::int64_t opposite;
    };
    const Marker markers[] = {{read, kAccessRead, kDenyRead},
                              {write, kAccessWrite, kDenyWrite},
                              {denyRead, kDenyRead, kAccessRead},
                              {denyWrite, kDenyWrite, kAccessWrite}};
    // Claim first, check afterwards: of two opens racing each other, at least one sees the other's
    // marker. Both may be refused, but conflicting ones cannot both pass.
    for (const Marker &m : markers)
        if (m.wanted && !setLock(file.Fd(), F_RDLCK, m.offset, 1))
            return false;
    for (const Marker &m : markers)
        if (m.wanted && heldElsewhere(file.Fd(), m.opposite)) {
            for (const Marker &u : markers)
                if (u.wanted)
                    setLock(file.Fd(), F_UNLCK, u.offset, 1);
            // Set after the unlocks, which could change errno themselves.
            errno = EACCES;
            return false;
        }
    return true;
}

bool ByteLocks::Overlaps(std::int64_t offset, std::int64_t count) const
{
    // Held ranges never overlap, so only the neighbours on either side matter. With 100 to 109
    // held, offset 105 is caught by the prior range, while offset 110 is free.
    auto next = FHeld.lower_bound(offset);
    if (next != FHeld.end() && next->first < offset + count)
        return true;
    if (next == FHeld.begin())
        return false;
    const auto prior = std::prev(next);
    return offset < prior->first + prior->second;
}

bool ByteLocks::Lock(const FileHandle &file, std::int64_t offset, std::int64_t count)
{
    if (count <= 0 || offset < 0) {
        errno = EINVAL;
        return false;
    }
    if (Overlaps(offset, count)) {
        errno = EACCES;
        return false;
    }
    if (!setLock(file.Fd(), ExclusiveType(file), offset, count))
        return false;
    FHeld.emplace(offset, count);
    return true;
}

bool ByteLocks::Unlock(const FileHandle &file, std::int64_t offset, std::int64_t count)
{
    const auto it = FHeld.find(offset);
    // Only a range exactly as locked can be released: after locking 10 bytes at 100, unlocking 5
    // there fails.
    if (it == FHeld.end() || it->second != count) {
        errno = ENOLCK;
        return false;
    }
    if (!setLock(file.Fd(), F_UNLCK, offset, count))
        return false;
    FHeld.erase(it);
    return true;
}

bool ByteLocks::IsLocked(const FileHandle &file, std::int64_t offset, std::int64_t count)
{
    // Must come before the probe, which would succeed on a range held here and then release it.
    if (Overlaps(offset, count))
        return true;
    // Tests by taking the lock for a moment; a failure of any kind counts as locked.
    if (!setLock(file.Fd(), ExclusiveType(file), offset, count))
        return true;
    setLock(file.Fd(), F_UNLCK, offset, count);
    return false;
}

} // namespace platform
