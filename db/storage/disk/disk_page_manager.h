#pragma once
// The page manager of one database file: where a page lies, how it is read
// and written (checksum and, in an encrypted file, cipher), page allocation
// through the free-space manager, creating and opening the file, object ids,
// the byte-range locks other multi-user structures use, and the commit.
//
// A commit runs under the database-header lock and is all-or-nothing: before
// it writes anything to the database file it puts the original image of
// everything it will overwrite in a journal beside the file (journal.h); a
// commit cut off half-way is rolled back from it, by this process at once
// when it can, else by the next process that takes the header lock. Every
// page is enciphered before the first byte is written, so a cipher failure
// fails the commit with the file untouched.
//
// A session takes its new pages (and its rollback gives them back) before it
// commits, writing the free-space pages and the header counters at once.
// These writes are guarded too, by a second journal: when this process is
// the only writer of the file (single-user or exclusive) that journal keeps
// the images from the first such change until the next commit is durable, so
// a crash undoes the pages taken as well as the commit; with several writing
// processes it lasts one change, under the header lock, since the pages it
// covers are shared. A change that fails is undone at once from images kept
// in memory, and when even that cannot be written, again before the next
// change or commit.
//
// Alone in the file, these changes are made in the kept copies of the PFS and
// EAM pages and of the header only, marked changed, and written by the next
// commit, under its journal: that journal also holds the originals the
// free-space journal saved and ends the file where that one began, so that
// one flush guards the allocations and the commit. The free-space journal is
// then written but flushed only before a write it guards itself. Until the
// commit nothing reads the changes from the file, as no other process writes
// it; and should the process end first, by a crash or a close, the
// free-space journal puts back what those writes would have changed anyway.
//
// Such a change, alone in the file with the free-space journal already open,
// takes no header lock: it writes only the kept copies, the length of the
// file and pages past the committed end, none of which another process reads
// (the only others are readers; they read the header and committed pages,
// which it leaves as they are), and it opens no journal.
//
// Alone in the file, a session may write the pages it added past the end the
// free-space journal restores before it commits: no committed page refers to
// them, and a crash or a rollback takes them back with the rest.
//
// A file opened read-only, or that another process holds single-user,
// refuses every change with 20239 before anything is written.

#include "db/storage/common/native_errors.h"
#include "db/storage/crypto/crypto_algorithm.h"
#include "db/storage/crypto/password.h"
#include "db/storage/disk/database_file.h"
#include "db/storage/disk/database_format.h"
#include "db/storage/disk/free_space.h"
#include "db/storage/disk/kept_system_pages.h"
#include "db/storage/pages/page_manager.h"
#include "db/storage/disk/table_page_cache.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TKLDCommitJournal;

// Calls LockFunction up to TryCount times, sleeping DelayMS after every
// failed attempt; True as soon as one succeeds.
bool RetryLockCall(std::int32_t TryCount, std::int32_t DelayMS, const std::function<bool()> &LockFunction);

class TKLDDiskPageManager : public TKLDPageManager {
public:
    // 4500 attempts 20 ms apart: the header and object-id locks.
    static constexpr std::int32_t HeaderLockTries = 4500;
    static constexpr std::int32_t HeaderLockDelayMS = 20;
    // The clean pages kept between passes, whatever the file's page size:
    // enough for the customers, products and recent documents of a company
    // (its customer table alone is about 5 MiB for 10,000 customers), at
    // most a sixteenth of the free memory.
    static constexpr std::int64_t CacheBytes = 16 * 1024 * 1024;

    TKLDDiskPageManager();
    ~TKLDDiskPageManager() override;

    void CreateAndOpenDatabase(const std::string &DatabaseFileName, const TKLDPassword &Password,
                               std::uint16_t PageSize, std::uint16_t ExtentPageCount);
    // On return Password.CryptoAlgorithm is the file's algorithm.
    void OpenDatabase(const std::string &DatabaseFileName, TKLDPassword &Password, bool &ReadOnly,
                      bool &RepairNeeded, bool Exclusive, bool &aMultiUser);
    void CloseDatabase();
    void TruncateDatabase();
    void ExtendFile(std::int32_t PageCount);
    void TruncateFile(std::int32_t PageCount);

    // 20239 unless the file may be written.
    void RequireWritable() const;
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool Writable() const { return !FReadOnly && FDatabaseFile.AccessMode() == amReadWrite; }

    std::int32_t GetNextObjectID(std::int32_t TryCount, std::int32_t DelayMS);
    void InitObjectID(std::int32_t TryCount, std::int32_t DelayMS);

    std::int32_t GetPageCount() override;
    bool IsPageUpToDate(std::int32_t SessionID, TKLDPage &Page) override;
    void StampPageTableState(std::int32_t SessionID, TKLDPage &Page) override;
    void RemovePage(std::int32_t SessionID, std::int32_t PageNo) override;
    TKLDPage *GetPage(std::int32_t SessionID, std::int32_t PageNo, std::uint16_t PageType,
                      bool SynchronizeAllowed) override;
    void ApplyChanges(std::int32_t SessionID) override;
    bool ReadStoredPageState(std::int32_t PageNo, std::int32_t &State) override;

    // Straight in the file: no cache, checksum or cipher.
    void ReadPageRegion(void *Buffer, std::int32_t PageNo, std::uint16_t Offset, std::uint16_t Count);
    void WritePageRegion(const void *Buffer, std::int32_t PageNo, std::uint16_t Offset, std::uint16_t Count);
    std::int32_t InternalReadPageState(std::int32_t PageNo);
    void InternalWritePageState(std::int32_t PageNo, std::int32_t PageState);

    // Single attempts; callers retry. The header lock nests: only the
    // outermost lock and the last unlock reach the file.
    bool LockDBHeader();
    bool UnlockDBHeader();
    bool LockTables();
    bool UnlockTables();
    bool LockFreeSpaceManager();
    bool UnlockFreeSpaceManager();
    bool LockLastObjectID();
    bool UnlockLastObjectID();
    bool LockPageByte(std::int32_t PageNo, std::uint16_t Offset);
    bool UnlockPageByte(std::int32_t PageNo, std::uint16_t Offset);
    bool IsPageByteLocked(std::int32_t PageNo, std::uint16_t Offset);
    bool IsPageRegionLocked(std::int32_t PageNo, std::uint16_t Offset, std::uint16_t Count);
    // One lock over Count bytes: taken whole or not at all.
    bool LockPageRegion(std::int32_t PageNo, std::uint16_t Offset, std::uint16_t Count);
    bool UnlockPageRegion(std::int32_t PageNo, std::uint16_t Offset, std::uint16_t Count);

    void ReadDBHeader();
    void WriteDBHeader();

    const TKLDDBHeader &DBHeader() const { return FDBHeader; }
    TKLDDBHeader &DBHeader() { return FDBHeader; }
    const TKLDCryptoHeader &CryptoHeader() const { return FCryptoHeader; }
    const TKLDPassword &Password() const { return FPassword; }
    bool Encrypted() const { return FDBHeader.Encrypted != 0; }
    bool IsOpened() const { return FDatabaseFile.IsOpened(); }
    bool Exclusive() const { return FExclusive; }
    std::int64_t DatabaseStart() const { return FOffsetToDBHeader; }
    std::int64_t PageOffset(std::int32_t PageNo) const;
    std::string JournalFileName() const;
    std::string SpaceJournalFileName() const;
    TKLDDatabaseFile &DatabaseFile() { return FDatabaseFile; }
    TKLDDatabaseFreeSpaceManager *FreeSpaceManager() { return FDatabaseFreeSpaceManager.get(); }
    TKLDDiskTablePagesCacheManager &TablePagesCacheManager() { return FTablePagesCacheManager; }

protected:
    friend class TKLDDatabaseFreeSpaceManager; // reads and writes its pages directly

    // True when a change of the free space needs no header lock: alone in
    // the file, outside a commit, with the free-space journal open and no
    // failed change to undo in the file.
    bool ChangesFreeSpaceAlone() const
    {
        return !FMultiUser && FState != TState::Committing && FSpaceJournal && FSpaceUndo.empty() &&
               FSpaceUndoLength < 0 && FKept.HeaderValid();
    }
    // Around a change of the free-space manager, under the header lock. Inside
    // a commit the commit's journal guards it and these do nothing.
    void BeginFreeSpaceChange();
    void EndFreeSpaceChange();
    void AbandonFreeSpaceChange();

    // A PFS or EAM page, from the copy kept when this process is the only
    // writer of the file.
    void ReadSystemPage(TKLDPage &aPage);
    // The kept copy of a PFS or EAM page (read and kept first when needed),
    // to be read at once; nil with other writers or past the file's end.
    const std::uint8_t *KeptSystemPage(std::int32_t PageNo);
    // Alone in the file, during a change of the free space or a commit: sets
    // one data byte of the kept copy of a PFS or EAM page and advances its
    // State as a write of the page would, the page written later with the
    // rest (WriteKeptImages). False, and nothing done, otherwise.
    bool SetKeptSystemPageByte(std::int32_t PageNo, std::int32_t DataOffset, std::uint8_t Value);
    // The header counters changed by allocation: kept only, as the page
    // above, or written at once.
    void StoreDBHeader();

    void InternalAddPage(TKLDPage &aPage) override;
    void InternalRemovePage(std::int32_t PageNo) override;
    // All released first, then the State of those still in the file marked:
    // a page the releases cut off the file's end is not written.
    void InternalRemovePages(const std::vector<std::int32_t> &PageNos) override;
    bool InternalReadPage(TKLDPage &aPage) override;
    void RecyclePageBuffer(TKLDPage &aPage) override;
    void InternalWritePage(TKLDPage &aPage) override;
    // Pages that follow each other in the file go in one write; alone in the
    // file, the disk starts on what was written at once.
    void InternalWritePages(TKLDPage *const *Pages, std::int32_t Count, std::int32_t &Written) override;
    bool SpillablePage(std::int32_t PageNo) override;

private:
    class PageImage;

    // What the manager is doing, which says what guards a write of the file.
    enum class TState : std::uint8_t {
        Idle,
        // BeginFreeSpaceChange to its end, outside a commit: the free-space
        // journal, and the images kept to undo the change.
        FreeSpaceChange,
        // A commit under the header lock, before its journal: the
        // free-space journal, while the allocations made before reach the
        // file.
        WritingKeptImages,
        // A commit with its journal (FJournal) open: that journal.
        Committing,
    };

    void InitHeaders();
    // The page sizes and the cache capacity that follows from them.
    void SetSizes(std::int32_t aPageSize);
    void RequireOpened(const TKLDNativeError &Error) const;
    bool IsSystemPage(std::int32_t PageNo) const;
    bool IsEnciphered(const TKLDPage &Page) const;
    // The stored image of a page, its State advanced: the page itself, or in
    // an encrypted file a copy made in Copy, its checksum set and its data
    // enciphered (the cached page stays plain).
    const std::uint8_t *BuildPageImage(TKLDPage &Page, std::uint8_t *Copy);
    // The image the running commit prepared for the page; nil if none.
    const std::uint8_t *PreparedImage(TKLDPage &Page) const;
    // Every write and length change of the file passes here, so that a
    // running commit saves what it overwrites first.
    void WriteFile(const void *Buffer, std::int64_t Count, std::int64_t Offset, const TKLDNativeError &Error);
    // The buffers one after the other from Offset on, in one write.
    void WriteFile(const platform::WriteBufferRef *Buffers, std::int32_t Count, std::int64_t Offset,
                   const TKLDNativeError &Error);
    void BeforeWriteFile(std::int64_t Offset, std::int64_t Count);
    void AfterWriteFile(const void *Buffer, std::int64_t Count, std::int64_t Offset);
    void SetFileLength(std::int64_t Length);
    // Changes of the kept copies are the file's to be: alone, in a change of
    // the free space or a commit.
    bool DefersSystemWrites() const;
    // Writes the changed kept copies, each original saved first by the
    // running journal, and the kept header unless WithHeader is False (the
    // caller writes the header next). A copy whose write fails stays changed.
    void WriteKeptImages(bool WithHeader = true);
    void RecoverJournal();
    // Puts back what a failed free-space change had written; when the file
    // refuses, the images stay for the next try.
    void UndoFreeSpaceChange();
    void FinishSpaceJournal();
    void SaveCommitImages(const TKLDSessionPageInfo &Info);
    void RollBackFailedCommit(TKLDSessionPageInfo *Info, const std::vector<std::int32_t> &Added,
                              const std::vector<std::int32_t> &Removed);
    void PutBackAllocations(TKLDKeptSystemPages::Changes Pending, std::int64_t Length);
    void RestoreOwnCommitAllocations();
    void ReadCryptoHeader();
    void WriteCryptoHeader();
    void WriteLockedBytes();

    std::unique_ptr<TKLDDatabaseFreeSpaceManager> FDatabaseFreeSpaceManager;
    TKLDDatabaseFile FDatabaseFile;
    TKLDDBHeader FDBHeader{};
    TKLDCryptoHeader FCryptoHeader{};
    TKLDLockedBytes FLockedBytes{};
    TKLDPassword FPassword;
    std::int32_t FLockDBHeaderCount = 0;
    bool FExclusive = false;
    TKLDDiskTablePagesCacheManager FTablePagesCacheManager;
    std::int64_t FOffsetToDBHeader = 0;
    std::int64_t FOffsetToCryptoHeader = 76;
    std::int64_t FOffsetToLockedBytes = 356;
    std::int64_t FOffsetToLastObjectID = 376;
    std::int64_t FOffsetToFirstPage = 380;
    std::unique_ptr<TKLDCommitJournal> FJournal;
    std::unique_ptr<TKLDCommitJournal> FSpaceJournal;
    // Alone in the file: the journals of the last commit, stale, kept open
    // to be overwritten by the next.
    std::unique_ptr<TKLDCommitJournal> FIdleJournal;
    std::unique_ptr<TKLDCommitJournal> FIdleSpaceJournal;
    // Alone in the file: the PFS and EAM pages and the header, kept.
    TKLDKeptSystemPages FKept{*this};
    // The bytes a free-space change overwrote, in order, and the file's
    // length before it (-1 while unchanged).
    struct SavedRange {
        std::int64_t Offset;
        std::vector<std::uint8_t> Bytes;
    };
    std::vector<SavedRange> FSpaceUndo;
    std::int64_t FSpaceUndoLength = -1;
    TState FState = TState::Idle;
    bool FOwnCommitFailed = false; // the journal left is of our failed commit
    // The allocations a failed commit took over, and the file's length
    // before it (-1 when none wait to be put back).
    TKLDKeptSystemPages::Changes FOwnCommitAllocations;
    std::int64_t FOwnCommitLength = -1;
    bool FReadOnly = false;
    // The pages the running commit prepared, with the enciphered copies of an
    // encrypted file; a plain page is its own image (nil here).
    std::map<std::int32_t, std::unique_ptr<PageImage>> FPreparedImages;
    // The enciphered images of the run of pages being written.
    std::unique_ptr<PageImage> FRunImages;
};
