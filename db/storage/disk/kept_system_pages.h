#pragma once
// Alone in the file, the page manager keeps the PFS and EAM pages as last
// read or written, so that allocation does not read them again, or as
// allocation changed them (Changed) and the file is still to hold; and the
// same for the database header. Every write of the file passes through
// BeforeWrite and AfterWrite, which keep the copies current; whatever writes
// the file otherwise drops the unchanged ones (DropUnchanged).
//
// A change of the free space outside a commit records here what it did to
// the copies (the byte and State each page had before, or the whole page when
// the file was cut under it; and the header before), so that a change that
// fails is undone in the copies too (Undo).

#include "db/storage/disk/database_format.h"

#include <cstdint>
#include <map>
#include <vector>

class TKLDDiskPageManager;

class TKLDKeptSystemPages {
public:
    struct Page {
        std::vector<std::uint8_t> Bytes;
        bool Changed = false;
    };

    explicit TKLDKeptSystemPages(const TKLDDiskPageManager &Owner) : FOwner(Owner) {}

    const std::map<std::int32_t, Page> &Pages() const { return FPages; }
    // The kept copy of a page; nil when it is not kept.
    std::uint8_t *Find(std::int32_t PageNo);
    // A page as the file holds it.
    void Keep(std::int32_t PageNo, const std::uint8_t *Bytes);
    // Sets one data byte of a kept page and advances its State as a write of
    // the page would; with Undoable, the change is recorded for Undo. False,
    // and nothing done, when the page is not kept.
    bool SetByte(std::int32_t PageNo, std::int32_t DataOffset, std::uint8_t Value, bool Undoable);

    bool HeaderValid() const { return FHeaderValid; }
    bool HeaderChanged() const { return FHeaderChanged; }
    const TKLDDBHeader &Header() const { return FHeader; }
    // The header as the file holds it.
    void KeepHeader(const TKLDDBHeader &Header);
    // The header as the file is to hold it.
    void ChangeHeader(const TKLDDBHeader &Header);
    // The file's header is to be read again.
    void InvalidateHeader() { FHeaderValid = false; }

    // Around every write of the file; MultiUser when others write it too.
    void BeforeWrite(std::int64_t Offset, std::int64_t Count);
    void AfterWrite(const void *Buffer, std::int64_t Count, std::int64_t Offset, bool MultiUser);
    // The file's bytes from the kept copies when they hold them all unchanged.
    bool CopyBytes(void *Buffer, std::int64_t Count, std::int64_t Offset, bool MultiUser) const;

    // A change of the free space begins: its undo starts empty, from the
    // kept header when there is one.
    void BeginUndo(bool MultiUser);
    void ClearUndo();
    // Puts the kept copies back as they were before the failed change, to be
    // written again; the header goes back into DBHeader too.
    void Undo(TKLDDBHeader &DBHeader);

    // The changed copies, which the file is still to hold.
    struct Changes {
        std::map<std::int32_t, std::vector<std::uint8_t>> Pages;
        bool HeaderChanged = false;
        TKLDDBHeader Header{};
    };
    Changes Changed() const;
    // Puts them back as changed copies, over what is kept.
    void Restore(const Changes &Changed);
    // Drops the pages and the header, changed or not, and the undo.
    void Drop();
    // Drops those the file holds as they are: it is about to change under
    // them.
    void DropUnchanged();
    // Drops the pages from Length on, the file being cut there. With
    // Undoable, a changed page is recorded whole, to come back if the change
    // fails and the file is lengthened again.
    void DropFrom(std::int64_t Length, bool Undoable);

private:
    struct UndoStep {
        std::int32_t PageNo;
        std::int32_t DataOffset;
        std::uint8_t Byte;
        std::int32_t State;
        std::vector<std::uint8_t> Whole;
    };

    bool TouchesHeader(std::int64_t Offset, std::int64_t Count) const;
    void UpdatePages(const void *Buffer, std::int64_t Count, std::int64_t Offset);

    const TKLDDiskPageManager &FOwner;
    std::map<std::int32_t, Page> FPages;
    TKLDDBHeader FHeader{};
    bool FHeaderValid = false;
    bool FHeaderChanged = false;
    std::vector<UndoStep> FUndo;
    TKLDDBHeader FUndoHeader{};
    bool FUndoHeaderValid = false;
};
