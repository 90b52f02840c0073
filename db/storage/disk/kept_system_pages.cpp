/*
 * Holds private copies of pages and of the database header, and keeps each in one of two states:
 * equal to the file, or changed and still owed to it. Writes pass through BeforeWrite and
 * AfterWrite, which lay the written bytes over the copies, and a write of the whole page or header
 * settles what was owed. Reads are served by CopyBytes only from copies equal to the file. SetByte
 * and DropFrom record undo steps, which Undo replays backwards; BeginUndo must come before the
 * change, as it empties the steps and takes the header to return to.
 */
#include "db/storage/disk/kept_system_pages.h"

#include "db/storage/disk/disk_page_manager.h"
#include "db/storage/pages/page.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

// The pointer leads into the kept copy itself, so it must not be used once the page is dropped or
// replaced.
std::uint8_t *TKLDKeptSystemPages::Find(std::int32_t PageNo)
{
    const auto it = FPages.find(PageNo);
    return it == FPages.end() ? nullptr : it->second.Bytes.data();
}

// Bytes must hold a full PageSize. A page not kept before starts out unchanged.
void TKLDKeptSystemPages::Keep(std::int32_t PageNo, const std::uint8_t *Bytes)
{
    FPages[PageNo].Bytes.assign(Bytes, Bytes + FOwner.PageSize());
}

bool TKLDKeptSystemPages::SetByte(std::int32_t PageNo, std::int32_t DataOffset, std::uint8_t Value, bool Undoable)
{
    const auto it = FPages.find(PageNo);
    if (it == FPages.end())
        return false;
    std::uint8_t *bytes = it->second.Bytes.data();
    std::int32_t state;
    std::memcpy(&state, bytes + offsetof(TKLDDiskPageHeader, State), sizeof state);
    std::uint8_t &byte = bytes[FOwner.PageHeaderSize() + DataOffset];
    // Byte and State are recorded before either is altered; the empty Whole marks this as a
    // single-byte step for Undo.
    if (Undoable)
        FUndo.push_back({PageNo, DataOffset, byte, state, {}});
    // What a write makes of a PFS or EAM page: its State advanced (it is
    // neither checksummed nor enciphered).
    state = KLDNextPageState(state);
    std::memcpy(bytes + offsetof(TKLDDiskPageHeader, State), &state, sizeof state);
    byte = Value;
    it->second.Changed = true;
    return true;
}

void TKLDKeptSystemPages::KeepHeader(const TKLDDBHeader &Header)
{
    FHeader = Header;
    FHeaderValid = true;
}

// From here the copy is newer than the file: CopyBytes stops serving it, until a write of the
// whole header by a lone user clears the flag.
void TKLDKeptSystemPages::ChangeHeader(const TKLDDBHeader &Header)
{
    FHeader = Header;
    FHeaderValid = true;
    FHeaderChanged = true;
}

bool TKLDKeptSystemPages::TouchesHeader(std::int64_t Offset, std::int64_t Count) const
{
    const std::int64_t start = FOwner.DatabaseStart();
    return Offset < start + static_cast<std::int64_t>(sizeof(TKLDDBHeader)) && Offset + Count > start;
}

// The copy is given up before the write, so a write that fails halfway cannot leave a header that
// passes for the file's.
void TKLDKeptSystemPages::BeforeWrite(std::int64_t Offset, std::int64_t Count)
{
    // A changed kept header stays what the file is to hold, whether or not
    // this write reaches it.
    if (TouchesHeader(Offset, Count) && !FHeaderChanged)
        FHeaderValid = false;
}

void TKLDKeptSystemPages::AfterWrite(const void *Buffer, std::int64_t Count, std::int64_t Offset, bool MultiUser)
{
    UpdatePages(Buffer, Count, Offset);
    if (!TouchesHeader(Offset, Count))
        return;
    const std::int64_t start = FOwner.DatabaseStart();
    // Only a write of exactly the whole header, alone in the file, proves that copy and file
    // agree. Buffer may be the kept header itself, and then there is nothing to copy.
    if (Offset == start && Count == sizeof(TKLDDBHeader) && !MultiUser) {
        if (Buffer != &FHeader)
            std::memcpy(&FHeader, Buffer, sizeof FHeader);
        FHeaderValid = true;
        FHeaderChanged = false;
    } else if (FHeaderChanged) {
        // A partial write is laid over the changed header, which remains owed to the file. Eight
        // bytes written 16 past the start of the header replace bytes 16 to 23 of the copy.
        const std::int64_t from = std::max(Offset, start);
        const std::int64_t to = std::min(Offset + Count, start + std::int64_t{sizeof(TKLDDBHeader)});
        std::memcpy(reinterpret_cast<std::uint8_t *>(&FHeader) + (from - start),
                    static_cast<const std::uint8_t *>(Buffer) + (from - Offset), static_cast<std::size_t>(to - from));
    }
}

void TKLDKeptSystemPages::UpdatePages(const void *Buffer, std::int64_t Count, std::int64_t Offset)
{
    const std::int64_t firstPage = FOwner.PageOffset(0);
    const std::int32_t pageSize = FOwner.PageSize();
    if (FPages.empty() || Offset + Count <= firstPage)
        return;
    // The write is turned into a range of page numbers. With pages of 4096 bytes from offset 512,
    // 1000 bytes written at 4000 touch pages 0 and 1: 608 bytes go to the end of page 0 and 392 to
    // the start of page 1.
    const std::int64_t first = std::max<std::int64_t>(Offset - firstPage, 0) / pageSize;
    const std::int64_t last = (Offset + Count - 1 - firstPage) / pageSize;
    for (auto it = FPages.lower_bound(static_cast<std::int32_t>(first)); it != FPages.end() && it->first <= last;
         ++it) {
        const std::int64_t start = FOwner.PageOffset(it->first);
        const std::int64_t from = std::max(start, Offset), to = std::min(start + pageSize, Offset + Count);
        std::uint8_t *into = it->second.Bytes.data() + (from - start);
        const std::uint8_t *bytes = static_cast<const std::uint8_t *>(Buffer) + (from - Offset);
        if (into != bytes)
            std::memcpy(into, bytes, static_cast<std::size_t>(to - from));
        // A write of part of a page leaves Changed as it was, since the rest of the copy may still
        // differ from the file.
        if (to - from == pageSize)
            it->second.Changed = false;
    }
}

bool TKLDKeptSystemPages::CopyBytes(void *Buffer, std::int64_t Count, std::int64_t Offset, bool MultiUser) const
{
    const std::int64_t header = FOwner.DatabaseStart();
    if (!MultiUser && FHeaderValid && !FHeaderChanged && Offset >= header &&
        Offset + Count <= header + static_cast<std::int64_t>(sizeof(TKLDDBHeader))) {
        std::memcpy(Buffer, reinterpret_cast<const std::uint8_t *>(&FHeader) + (Offset - header),
                    static_cast<std::size_t>(Count));
        return true;
    }
    const std::int64_t firstPage = FOwner.PageOffset(0);
    const std::int32_t pageSize = FOwner.PageSize();
    if (FPages.empty() || Offset < firstPage)
        return false;
    const auto no = static_cast<std::int32_t>((Offset - firstPage) / pageSize);
    const auto it = FPages.find(no);
    const std::int64_t start = firstPage + static_cast<std::int64_t>(no) * pageSize;
    // A changed page is refused because the file does not hold those bytes yet, and a range that
    // runs into the next page because one copy cannot fill it.
    if (it == FPages.end() || it->second.Changed || Offset + Count > start + pageSize)
        return false;
    std::memcpy(Buffer, it->second.Bytes.data() + (Offset - start), static_cast<std::size_t>(Count));
    return true;
}

// The result is a deep copy, so it outlives a Drop and can be handed to Restore later. Its Header
// counts only when HeaderChanged is set.
TKLDKeptSystemPages::Changes TKLDKeptSystemPages::Changed() const
{
    Changes changed;
    for (const auto &[no, page] : FPages)
        if (page.Changed)
            changed.Pages.emplace(no, page.Bytes);
    changed.HeaderChanged = FHeaderChanged;
    changed.Header = FHeader;
    return changed;
}

// Pages kept but not named in Changed stay as they are, and so does the header when it was not a
// changed one.
void TKLDKeptSystemPages::Restore(const Changes &Changed)
{
    for (const auto &[no, bytes] : Changed.Pages)
        FPages[no] = {bytes, true};
    if (Changed.HeaderChanged)
        ChangeHeader(Changed.Header);
}

void TKLDKeptSystemPages::BeginUndo(bool MultiUser)
{
    FUndo.clear();
    // Without a valid header of a lone user there is nothing dependable to return to, and Undo
    // then leaves both headers alone.
    FUndoHeaderValid = !MultiUser && FHeaderValid;
    if (FUndoHeaderValid)
        FUndoHeader = FHeader;
}

void TKLDKeptSystemPages::ClearUndo()
{
    FUndo.clear();
    FUndoHeaderValid = false;
}

void TKLDKeptSystemPages::Undo(TKLDDBHeader &DBHeader)
{
    // Newest first, so that the oldest value wins: a byte taken from 5 to 6 to 7 has steps 5 and
    // 6, and ends at 5. A page cut off after byte changes likewise comes back whole before its
    // earlier bytes are put back.
    for (auto undo = FUndo.rbegin(); undo != FUndo.rend(); ++undo) {
        if (!undo->Whole.empty()) {
            FPages[undo->PageNo] = {std::move(undo->Whole), true};
            continue;
        }
        const auto it = FPages.find(undo->PageNo);
        if (it == FPages.end())
            continue;
        std::uint8_t *bytes = it->second.Bytes.data();
        std::memcpy(bytes + offsetof(TKLDDiskPageHeader, State), &undo->State, sizeof undo->State);
        bytes[FOwner.PageHeaderSize() + undo->DataOffset] = undo->Byte;
        // Unchanged before perhaps, but the file may not hold it any more.
        it->second.Changed = true;
    }
    FUndo.clear();
    // The old header returns as changed, because the failed change may already have written a
    // newer one to the file.
    if (FUndoHeaderValid) {
        FHeader = FUndoHeader;
        DBHeader = FUndoHeader;
        FHeaderValid = true;
        FHeaderChanged = true;
        FUndoHeaderValid = false;
    }
}

void TKLDKeptSystemPages::Drop()
{
    FPages.clear();
    FHeaderValid = false;
    FHeaderChanged = false;
    ClearUndo();
}

void TKLDKeptSystemPages::DropUnchanged()
{
    // Erasing yields the next entry, so the loop must not advance by itself. Changed pages
    // survive, being the only place that holds their new contents.
    for (auto it = FPages.begin(); it != FPages.end();)
        it = it->second.Changed ? std::next(it) : FPages.erase(it);
    if (!FHeaderChanged)
        FHeaderValid = false;
}

void TKLDKeptSystemPages::DropFrom(std::int64_t Length, bool Undoable)
{
    for (auto it = FPages.begin(); it != FPages.end();) {
        // A page stays only if it ends at or before Length; one the cut runs through goes too.
        // With 4096-byte pages from offset 512 and Length 8704, page 1 ends exactly there and
        // stays, while page 2 is dropped.
        if (FOwner.PageOffset(it->first) + FOwner.PageSize() <= Length) {
            ++it;
            continue;
        }
        // The bytes are moved out just before the entry is erased. An unchanged page needs no
        // step, as the file held the same bytes.
        if (Undoable && it->second.Changed)
            FUndo.push_back({it->first, 0, 0, 0, std::move(it->second.Bytes)});
        it = FPages.erase(it);
    }
}
