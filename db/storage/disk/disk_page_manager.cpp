#include "db/storage/disk/disk_page_manager.h"

#include "db/storage/compression/crc32.h"
#include "db/storage/common/exception.h"
#include "db/storage/disk/header_lock.h"
#include "db/storage/disk/journal.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/common/scope_exit.h"
#include "platform/sync/sync.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <limits>
#include <random>
#include <utility>

namespace {

std::mt19937 &generator()
{
    static thread_local std::mt19937 g{std::random_device{}()};
    return g;
}

std::string printable(const char *bytes, std::size_t n)
{
    std::string s;
    for (std::size_t i = 0; i < n && bytes[i]; ++i)
        s += bytes[i] >= 32 && bytes[i] < 127 ? bytes[i] : '?';
    return s;
}

bool validSizes(std::uint16_t PageSize, std::uint16_t ExtentPageCount)
{
    // A page holds its header and an internal-file header at least, and the
    // pages one extent-map page addresses (4 extents per data byte) are
    // numbered in 32 bits.
    return PageSize >= KLDDiskPageHeaderSize + 10 && ExtentPageCount >= 1 &&
           4 * std::int64_t(PageSize - KLDDiskPageHeaderSize) * ExtentPageCount <=
               std::numeric_limits<std::int32_t>::max();
}

} // namespace

bool RetryLockCall(std::int32_t TryCount, std::int32_t DelayMS, const std::function<bool()> &LockFunction)
{
    for (std::int32_t i = 0; i < TryCount; ++i) {
        if (LockFunction())
            return true;
        platform::SleepMs(static_cast<std::uint32_t>(DelayMS));
    }
    return false;
}

// A page image in a buffer of the engine allocator.
class TKLDDiskPageManager::PageImage {
public:
    explicit PageImage(std::int32_t Size) : FBytes(MemoryManager().GetMemAs<std::uint8_t>(Size)) {}
    PageImage(const PageImage &) = delete;
    PageImage &operator=(const PageImage &) = delete;
    ~PageImage() { MemoryManager().FreeAndNil(FBytes); }
    std::uint8_t *Bytes() const { return FBytes; }

private:
    std::uint8_t *FBytes;
};

TKLDDiskPageManager::TKLDDiskPageManager()
{
    SetSizes(4096);
    InitHeaders();
}

void TKLDDiskPageManager::SetSizes(std::int32_t aPageSize)
{
    SetPageSizes(aPageSize, KLDDiskPageHeaderSize);
    SetCacheCapacity(static_cast<std::int32_t>(
        std::min(CacheBytes, MemoryManager().GetFreeMemorySize() / 16) / aPageSize));
}

TKLDDiskPageManager::~TKLDDiskPageManager()
{
    if (IsOpened())
        CloseDatabase();
}

void TKLDDiskPageManager::InitHeaders()
{
    FKept.Drop();
    FDBHeader = {};
    std::memcpy(FDBHeader.Signature, KLDDatabaseSignature, KLDSignatureSize);
    FDBHeader.HeaderSize = sizeof(TKLDDBHeader);
    FDBHeader.Version = KLDDatabaseVersion;
    FDBHeader.TotalPageCount = 0;
    FDBHeader.LastUsedPageNo = -1;
    FDBHeader.WriteChangesState = KLDWriteChangesDone;
    FLockedBytes = {};
    FLockedBytes.LockedByteSize = sizeof(TKLDLockedBytes);
    FCryptoHeader = {};
    FCryptoHeader.CryptoHeaderSize = sizeof(TKLDCryptoHeader);
    FOffsetToDBHeader = 0;
    FOffsetToCryptoHeader = sizeof(TKLDDBHeader);
    FOffsetToLockedBytes = FOffsetToCryptoHeader + sizeof(TKLDCryptoHeader);
    FOffsetToLastObjectID = FOffsetToLockedBytes + sizeof(TKLDLockedBytes);
    FOffsetToFirstPage = FOffsetToLastObjectID + 4;
}

std::string TKLDDiskPageManager::JournalFileName() const
{
    return TKLDCommitJournal::JournalFileName(FDatabaseFile.FileName());
}

std::string TKLDDiskPageManager::SpaceJournalFileName() const
{
    return TKLDCommitJournal::SpaceJournalFileName(FDatabaseFile.FileName());
}

void TKLDDiskPageManager::RequireWritable() const
{
    if (IsOpened() && !Writable())
        throw EKLDException(kErrCannotWriteChanges);
}

void TKLDDiskPageManager::RequireOpened(const TKLDNativeError &Error) const
{
    if (!IsOpened())
        throw EKLDException(Error);
}

std::int64_t TKLDDiskPageManager::PageOffset(std::int32_t PageNo) const
{
    if (PageNo < 0)
        throw EKLDException(kErrInvalidPageNo, {PageNo});
    return FOffsetToFirstPage + static_cast<std::int64_t>(PageNo) * PageSize();
}

bool TKLDDiskPageManager::IsSystemPage(std::int32_t PageNo) const
{
    return FDatabaseFreeSpaceManager && FDatabaseFreeSpaceManager->IsSystemPage(PageNo);
}

bool TKLDDiskPageManager::IsEnciphered(const TKLDPage &Page) const
{
    return Encrypted() && !IsSystemPage(Page.PageNo) && Page.EncryptionEnabled;
}

// ---- file access -----------------------------------------------------------

void TKLDDiskPageManager::WriteFile(const void *Buffer, std::int64_t Count, std::int64_t Offset,
                                    const TKLDNativeError &Error)
{
    const platform::WriteBufferRef one{Buffer, Count};
    WriteFile(&one, 1, Offset, Error);
}

// Each range is seen to as though written alone, in order: the running
// journal saves what it overwrites first, and the kept copies follow it.
void TKLDDiskPageManager::WriteFile(const platform::WriteBufferRef *Buffers, std::int32_t Count, std::int64_t Offset,
                                    const TKLDNativeError &Error)
{
    RequireWritable();
    for (std::int64_t i = 0, at = Offset; i < Count; at += Buffers[i++].Count)
        BeforeWriteFile(at, Buffers[i].Count);
    FDatabaseFile.WriteBuffers(Buffers, Count, Offset, Error);
    for (std::int64_t i = 0, at = Offset; i < Count; at += Buffers[i++].Count)
        AfterWriteFile(Buffers[i].Data, Buffers[i].Count, at);
}

void TKLDDiskPageManager::BeforeWriteFile(std::int64_t Offset, std::int64_t Count)
{
    switch (FState) {
    case TState::Committing:
        FJournal->Protect(Offset, Count);
        break;
    case TState::FreeSpaceChange: {
        FSpaceJournal->Protect(Offset, Count);
        std::int64_t kept = std::min(Count, FDatabaseFile.GetSize() - Offset);
        if (kept > 0) {
            SavedRange saved{Offset, std::vector<std::uint8_t>(static_cast<std::size_t>(kept))};
            if (!FKept.CopyBytes(saved.Bytes.data(), kept, Offset, FMultiUser))
                FDatabaseFile.ReadBuffer(saved.Bytes.data(), kept, Offset, kErrCannotReadFromFileInBeforeWriteFile);
            FSpaceUndo.push_back(std::move(saved));
        }
        break;
    }
    case TState::WritingKeptImages:
        if (FSpaceJournal)
            FSpaceJournal->Protect(Offset, Count);
        break;
    case TState::Idle:
        break;
    }
    FKept.BeforeWrite(Offset, Count);
}

void TKLDDiskPageManager::AfterWriteFile(const void *Buffer, std::int64_t Count, std::int64_t Offset)
{
    FKept.AfterWrite(Buffer, Count, Offset, FMultiUser);
}

bool TKLDDiskPageManager::DefersSystemWrites() const
{
    return !FMultiUser &&
           (FState == TState::Committing || (FState == TState::FreeSpaceChange && FSpaceJournal));
}

bool TKLDDiskPageManager::SetKeptSystemPageByte(std::int32_t PageNo, std::int32_t DataOffset, std::uint8_t Value)
{
    if (!DefersSystemWrites() || !FKept.Find(PageNo))
        return false;
    RequireWritable();
    // Inside a commit its journal undoes everything; a change of the free
    // space is undone from the kept copies.
    return FKept.SetByte(PageNo, DataOffset, Value, FState != TState::Committing);
}

void TKLDDiskPageManager::StoreDBHeader()
{
    if (!DefersSystemWrites()) {
        WriteDBHeader();
        return;
    }
    RequireWritable();
    FKept.ChangeHeader(FDBHeader);
}

void TKLDDiskPageManager::WriteKeptImages(bool WithHeader)
{
    // Changed pages that follow each other in the file (the first PFS page
    // and the EAM page after it) go in one write; a write of the whole page
    // marks it unchanged.
    std::vector<platform::WriteBufferRef> run;
    std::int32_t first = -1;
    const auto writeRun = [&] {
        if (!run.empty())
            WriteFile(run.data(), static_cast<std::int32_t>(run.size()), PageOffset(first),
                      kErrCannotWriteFileInWriteKeptImages);
        run.clear();
    };
    for (const auto &[no, kept] : FKept.Pages()) {
        if (!kept.Changed)
            continue;
        if (!run.empty() && no != first + static_cast<std::int32_t>(run.size()))
            writeRun();
        if (run.empty())
            first = no;
        run.push_back({kept.Bytes.data(), PageSize()});
    }
    writeRun();
    if (WithHeader && FKept.HeaderChanged())
        WriteFile(&FKept.Header(), sizeof(TKLDDBHeader), FOffsetToDBHeader, kErrCannotWriteFileInWriteKeptImages2);
}

void TKLDDiskPageManager::ReadSystemPage(TKLDPage &aPage)
{
    if (FMultiUser) {
        FKept.Drop();
        InternalReadPage(aPage);
        return;
    }
    if (const std::uint8_t *kept = FKept.Find(aPage.PageNo)) {
        if (!aPage.PageBuffer) {
            aPage.PageBuffer = MemoryManager().GetMemAs<std::uint8_t>(PageSize());
            aPage.OwnBuffer = true;
        }
        std::memcpy(aPage.PageBuffer, kept, static_cast<std::size_t>(PageSize()));
        return;
    }
    if (InternalReadPage(aPage) && PageOffset(aPage.PageNo) + PageSize() <= FDatabaseFile.GetSize())
        FKept.Keep(aPage.PageNo, aPage.PageBuffer);
}

const std::uint8_t *TKLDDiskPageManager::KeptSystemPage(std::int32_t PageNo)
{
    if (FMultiUser)
        return nullptr;
    if (const std::uint8_t *kept = FKept.Find(PageNo))
        return kept;
    TKLDPage page(this);
    page.PageNo = PageNo;
    page.SessionID = -2;
    ReadSystemPage(page);
    return FKept.Find(PageNo);
}

void TKLDDiskPageManager::SetFileLength(std::int64_t Length)
{
    RequireWritable();
    std::int64_t current = FDatabaseFile.GetSize();
    TKLDCommitJournal *journal = FState == TState::Committing        ? FJournal.get()
                                 : FState == TState::FreeSpaceChange ? FSpaceJournal.get()
                                                                     : nullptr;
    if (Length < current)
        FKept.DropFrom(Length, FState == TState::FreeSpaceChange);
    if (journal && Length < current) {
        // What the journal holds of the range already stays as it is; the
        // rest is read in one go.
        journal->Save(Length, current - Length);
        journal->Flush();
    }
    if (FState == TState::FreeSpaceChange) {
        if (FSpaceUndoLength < 0)
            FSpaceUndoLength = current;
        for (std::int64_t at = Length; at < current; at += PageSize()) {
            std::int64_t kept = std::min<std::int64_t>(PageSize(), current - at);
            SavedRange saved{at, std::vector<std::uint8_t>(static_cast<std::size_t>(kept))};
            FDatabaseFile.ReadBuffer(saved.Bytes.data(), kept, at, kErrCannotReadFromFileInBeforeWriteFile);
            FSpaceUndo.push_back(std::move(saved));
        }
    }
    FDatabaseFile.SetSize(Length);
}

// ---- free-space changes outside a commit -----------------------------------

void TKLDDiskPageManager::BeginFreeSpaceChange()
{
    if (FState == TState::Committing)
        return;
    RequireWritable();
    UndoFreeSpaceChange();
    ReadDBHeader();
    if (!FSpaceJournal) {
        std::unique_ptr<TKLDCommitJournal> journal = std::move(FIdleSpaceJournal);
        if (journal)
            journal->Restart(FDBHeader.State);
        else
            journal = std::make_unique<TKLDCommitJournal>(FDatabaseFile, SpaceJournalFileName(), FOffsetToDBHeader,
                                                          std::int32_t{FDBHeader.State});
        try {
            // The header and the map pages the next page number needs, with
            // one flush; pages further on are saved when first written.
            // Saved together, they are read from the file in one go.
            std::vector<std::pair<std::int64_t, std::int64_t>> ranges{{FOffsetToDBHeader, sizeof(TKLDDBHeader)}};
            std::int32_t next = std::max(FDBHeader.LastUsedPageNo + 1, 0);
            if (next < FDBHeader.TotalPageCount) {
                ranges.emplace_back(PageOffset(FDatabaseFreeSpaceManager->PFSPageFor(next)), PageSize());
                ranges.emplace_back(PageOffset(FDatabaseFreeSpaceManager->EAMPageFor(next)), PageSize());
            }
            journal->Save(std::move(ranges));
            // Alone in the file, the changes wait in the kept copies for the
            // commit, whose journal takes these images over: the journal is
            // flushed only before a write it guards, and written now so that
            // a killed process's growth of the file is cut off again.
            if (FMultiUser)
                journal->Flush();
            else
                journal->Write();
        } catch (...) {
            journal->Finish();
            throw;
        }
        FSpaceJournal = std::move(journal);
    }
    FState = TState::FreeSpaceChange;
    FKept.BeginUndo(FMultiUser);
}

void TKLDDiskPageManager::EndFreeSpaceChange()
{
    if (FState == TState::Committing)
        return;
    // With other writers the change is made durable now, and its journal
    // goes while the header lock still keeps them out.
    if (FMultiUser) {
        FDatabaseFile.FlushFileBuffers();
        FinishSpaceJournal();
    }
    FState = TState::Idle;
    FSpaceUndo.clear();
    FSpaceUndoLength = -1;
    FKept.ClearUndo();
}

void TKLDDiskPageManager::AbandonFreeSpaceChange()
{
    if (FState == TState::Committing)
        return;
    FState = TState::Idle;
    FKept.Undo(FDBHeader);
    try {
        UndoFreeSpaceChange();
        if (FMultiUser)
            FDatabaseFile.FlushFileBuffers();
    } catch (const EKLDException &) {
        // Tried again before the next change; another writer may only
        // recover it from the journal, which stays for that.
        if (FMultiUser) {
            FSpaceUndo.clear();
            FSpaceUndoLength = -1;
            FSpaceJournal.reset();
        }
        return;
    }
    if (FMultiUser)
        FinishSpaceJournal();
}

void TKLDDiskPageManager::UndoFreeSpaceChange()
{
    if (FSpaceUndo.empty() && FSpaceUndoLength < 0)
        return;
    // The changed kept copies are what the file is to hold, unless the file
    // ends before them.
    FKept.DropUnchanged();
    while (!FSpaceUndo.empty()) {
        const SavedRange &saved = FSpaceUndo.back();
        FDatabaseFile.WriteBuffer(saved.Bytes.data(), static_cast<std::int64_t>(saved.Bytes.size()), saved.Offset,
                                  kErrCannotWriteFileInWriteKeptImages);
        FSpaceUndo.pop_back();
    }
    if (FSpaceUndoLength >= 0) {
        FDatabaseFile.SetSize(FSpaceUndoLength);
        FKept.DropFrom(FSpaceUndoLength, FState == TState::FreeSpaceChange);
        FSpaceUndoLength = -1;
    }
    ReadDBHeader();
}

void TKLDDiskPageManager::FinishSpaceJournal()
{
    if (FSpaceJournal) {
        // Emptied durably first when others write: it could not be told
        // stale by the commit counter, which allocation does not move.
        // Alone in the file, the journal the commit made stale is kept for
        // the next change.
        if (FMultiUser)
            FSpaceJournal->Discard();
        else
            FIdleSpaceJournal = std::move(FSpaceJournal);
        FSpaceJournal.reset();
    }
}

void TKLDDiskPageManager::ReadDBHeader()
{
    RequireOpened(kErrErrorInReadDBHeader);
    if (!FMultiUser && FKept.HeaderValid()) {
        FDBHeader = FKept.Header();
        return;
    }
    FKept.InvalidateHeader();
    FDatabaseFile.ReadBuffer(&FDBHeader, sizeof FDBHeader, FOffsetToDBHeader, kErrCannotReadFromFileInBeforeWriteFile);
    if (!FMultiUser)
        FKept.KeepHeader(FDBHeader);
}

void TKLDDiskPageManager::WriteDBHeader()
{
    RequireOpened(kErrErrorInWriteDBHeader);
    WriteFile(&FDBHeader, sizeof FDBHeader, FOffsetToDBHeader, kErrCannotWriteFileInWriteKeptImages2);
}

void TKLDDiskPageManager::ReadCryptoHeader()
{
    RequireOpened(kErrErrorInReadCryptoHeader);
    FDatabaseFile.ReadBuffer(&FCryptoHeader, sizeof FCryptoHeader, FOffsetToCryptoHeader,
                             kErrCannotReadFromFileInReadCryptoHeader);
}

void TKLDDiskPageManager::WriteCryptoHeader()
{
    RequireOpened(kErrErrorInWriteCryptoHeader);
    WriteFile(&FCryptoHeader, sizeof FCryptoHeader, FOffsetToCryptoHeader, kErrCannotWriteFileInWriteCryptoHeader);
}

void TKLDDiskPageManager::WriteLockedBytes()
{
    RequireOpened(kErrErrorInWriteLockedBytes);
    WriteFile(&FLockedBytes, sizeof FLockedBytes, FOffsetToLockedBytes, kErrCannotWriteFileInWriteLockedBytes);
}

void TKLDDiskPageManager::ExtendFile(std::int32_t PageCount)
{
    if (PageCount < 1)
        return;
    SetFileLength(FDatabaseFile.GetSize() + static_cast<std::int64_t>(PageCount) * PageSize());
    FDBHeader.TotalPageCount += PageCount;
}

void TKLDDiskPageManager::TruncateFile(std::int32_t PageCount)
{
    if (PageCount < 1 || PageCount > FDBHeader.TotalPageCount)
        return;
    FDBHeader.TotalPageCount -= PageCount;
    SetFileLength(FDatabaseFile.GetSize() - static_cast<std::int64_t>(PageCount) * PageSize());
    StoreDBHeader();
}

void TKLDDiskPageManager::TruncateDatabase()
{
    std::int32_t unused = FDBHeader.TotalPageCount - 1 - FDBHeader.LastUsedPageNo;
    if (unused > 0)
        TruncateFile(unused);
}

// ---- creating and opening --------------------------------------------------

void TKLDDiskPageManager::CreateAndOpenDatabase(const std::string &DatabaseFileName,
                                                const TKLDPassword &Password, std::uint16_t aPageSize,
                                                std::uint16_t ExtentPageCount)
{
    if (IsOpened())
        throw EKLDException(kErrDatabaseFileInUseInCreateAndOpenDatabase, {FDatabaseFile.FileName()});
    if (!validSizes(aPageSize, ExtentPageCount))
        throw EKLDException(kErrInvalidDatabaseFormat);
    InitHeaders();
    SetSizes(aPageSize);
    FPassword = Password;
    FDatabaseFile.CreateAndOpenFile(DatabaseFileName);
    FDatabaseFile.SetKeepSize(!FMultiUser);
    try {
        // Journals beside the name belonged to the file just replaced.
        platform::RemoveFile(JournalFileName());
        platform::RemoveFile(SpaceJournalFileName());
        FDBHeader.Encrypted = Password.Password.empty() ? 0 : 0xFF;
        FDBHeader.PageSize = aPageSize;
        FDBHeader.PageCountInExtent = ExtentPageCount;
        if (!Password.Password.empty()) {
            FCryptoHeader.CryptoAlgorithm = Password.CryptoAlgorithm;
            std::uniform_int_distribution<int> byte(0, 254);
            for (std::uint8_t &b : FCryptoHeader.ControlBlock)
                b = static_cast<std::uint8_t>(byte(generator()));
            FCryptoHeader.ControlBlockCRC =
                CalculateCRC32(0, FCryptoHeader.ControlBlock, sizeof FCryptoHeader.ControlBlock);
            if (!EncipherBuffer(Password.CryptoAlgorithm, FCryptoHeader.ControlBlock,
                                sizeof FCryptoHeader.ControlBlock, Password.Password))
                throw EKLDException(kErrCannotEncipherPasswordBlock);
        }
        WriteDBHeader();
        WriteCryptoHeader();
        WriteLockedBytes();
        InitObjectID(HeaderLockTries, HeaderLockDelayMS);
        FDatabaseFreeSpaceManager = std::make_unique<TKLDDatabaseFreeSpaceManager>(this);
    } catch (...) {
        FDatabaseFile.CloseFile();
        throw;
    }
}

void TKLDDiskPageManager::OpenDatabase(const std::string &DatabaseFileName, TKLDPassword &Password,
                                       bool &ReadOnly, bool &RepairNeeded, bool Exclusive, bool &aMultiUser)
{
    if (IsOpened())
        throw EKLDException(kErrDatabaseFileInUseInOpenDatabase, {FDatabaseFile.FileName()});
    InitHeaders();
    FPassword = Password;
    if (!ReadOnly && platform::FileExists(DatabaseFileName)) {
        // Writability probe: a file we may not write, or that another handle
        // has open when we want it alone, is opened read-only.
        platform::FileHandle rw = platform::OpenFile(DatabaseFileName, platform::FileAccess::ReadWrite);
        if (!rw.Valid() && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            ReadOnly = true;
            aMultiUser = false;
        } else {
            rw.Close();
            TKLDDatabaseFile probe;
            try {
                probe.OpenFile(DatabaseFileName, amReadWrite, aMultiUser ? smShareDenyNone : smExclusive);
                std::uint8_t first = 0;
                probe.ReadBuffer(&first, 1, 0, kErrCannotReadFromFileInBeforeWriteFile);
                probe.WriteBuffer(&first, 1, 0, kErrCannotWriteFileInWriteKeptImages2);
            } catch (const EKLDException &) {
                ReadOnly = true;
            }
        }
    }
    FMultiUser = aMultiUser;
    FExclusive = Exclusive;
    TKLDAccessMode access = ReadOnly ? amReadOnly : amReadWrite;
    TKLDShareMode share = smShareDenyNone;
    if (!ReadOnly && Exclusive) {
        share = smExclusive;
        FMultiUser = false;
    }
    aMultiUser = FMultiUser;
    FDatabaseFile.OpenFile(DatabaseFileName, access, share);
    // Alone in the file, its size changes only through this manager.
    FDatabaseFile.SetKeepSize(!FMultiUser && access == amReadWrite);
    try {
        // The signature and header size never change once written, so the
        // start is found before the header lock, which lies behind it.
        std::int64_t start = 0;
        if (!FDatabaseFile.FindSignature(start))
            start = 0;
        FOffsetToDBHeader = start;
        {
            TKLDHeaderLock lock(*this, TKLDHeaderLock::DBHeader);
            if (!lock.Take())
                throw EKLDException(kErrDatabaseLockedInOpenDatabase);
            FDBHeader = {};
            ReadDBHeader();
        }
        RepairNeeded = FDBHeader.WriteChangesState != KLDWriteChangesDone || FDBHeader.Version < 2.99;
        if (std::memcmp(FDBHeader.Signature, KLDDatabaseSignature, KLDSignatureSize) != 0)
            throw EKLDException(kErrInvalidFileFormat,
                                {printable(FDBHeader.Signature, KLDSignatureSize), KLDDatabaseSignature});
        const bool knownVersion =
            FDBHeader.Version >= KLDOldestDatabaseVersion && FDBHeader.Version <= KLDDatabaseVersion;
        if (!knownVersion || !validSizes(FDBHeader.PageSize, FDBHeader.PageCountInExtent) ||
            FDBHeader.HeaderSize <= 0)
            throw EKLDException(kErrInvalidDatabaseFormat);
        SetSizes(FDBHeader.PageSize);
        FOffsetToCryptoHeader = start + FDBHeader.HeaderSize;
        FOffsetToLockedBytes = FOffsetToCryptoHeader + sizeof(TKLDCryptoHeader);
        ReadCryptoHeader();
        if (Encrypted()) {
            FPassword.CryptoAlgorithm = static_cast<TKLDCryptoAlgorithm>(FCryptoHeader.CryptoAlgorithm);
            std::uint8_t block[sizeof FCryptoHeader.ControlBlock];
            std::memcpy(block, FCryptoHeader.ControlBlock, sizeof block);
            if (!DecipherBuffer(FPassword.CryptoAlgorithm, block, sizeof block, FPassword.Password) ||
                CalculateCRC32(0, block, sizeof block) != FCryptoHeader.ControlBlockCRC)
                throw EKLDException(kErrCannotOpenDatabase);
        }
        if (FOffsetToCryptoHeader + FCryptoHeader.CryptoHeaderSize != FOffsetToLockedBytes)
            throw EKLDException(kErrInvalidDatabaseFormat);
        std::int16_t lockedSize = 0;
        FDatabaseFile.ReadBuffer(&lockedSize, 2, FOffsetToLockedBytes, kErrCannotReadFromFileInOpenDatabase);
        FLockedBytes.LockedByteSize = lockedSize;
        FOffsetToLastObjectID = FOffsetToLockedBytes + lockedSize;
        FOffsetToFirstPage = FOffsetToLastObjectID + 4;
        FDatabaseFreeSpaceManager = std::make_unique<TKLDDatabaseFreeSpaceManager>(this);
        Password.CryptoAlgorithm = FPassword.CryptoAlgorithm;
    } catch (...) {
        FDatabaseFile.CloseFile();
        throw;
    }
}

void TKLDDiskPageManager::CloseDatabase()
{
    for (auto *idle : {&FIdleJournal, &FIdleSpaceJournal})
        if (*idle) {
            (*idle)->Finish();
            idle->reset();
        }
    if (FSpaceJournal) {
        // What it guards was never committed: the pages taken since go back.
        FSpaceJournal.reset();
        try {
            TKLDHeaderLock(*this, TKLDHeaderLock::DBHeader).TryTake();
        } catch (const EKLDException &) {
            // The journal stays for the next opening.
        }
    }
    FSpaceUndo.clear();
    FSpaceUndoLength = -1;
    FKept.Drop();
    FDatabaseFreeSpaceManager.reset();
    FLockDBHeaderCount = 0;
    if (IsOpened()) {
        try {
            FDatabaseFile.CloseFile();
        } catch (const EKLDException &) {
            // Closing only marks the file closed.
        }
    }
}

// ---- locks -----------------------------------------------------------------

bool TKLDDiskPageManager::LockDBHeader()
{
    if (FLockDBHeaderCount > 0) {
        ++FLockDBHeaderCount;
        return true;
    }
    if (!FDatabaseFile.LockByte(FOffsetToDBHeader + 360))
        return false;
    FLockDBHeaderCount = 1;
    try {
        RecoverJournal();
    } catch (...) {
        UnlockDBHeader();
        throw;
    }
    return true;
}

bool TKLDDiskPageManager::UnlockDBHeader()
{
    if (FLockDBHeaderCount == 0 || !IsOpened())
        return false;
    if (--FLockDBHeaderCount > 0)
        return true;
    return FDatabaseFile.UnlockByte(FOffsetToDBHeader + 360);
}

// With the header lock newly taken: a journal beside the file is that of a
// commit whose writer is gone; it is rolled back before anything reads on.
// The commit's journal goes first: it leaves the file as the commit found it,
// which is what the free-space journal's images were taken against.
void TKLDDiskPageManager::RecoverJournal()
{
    if (FState == TState::Committing || FDatabaseFile.AccessMode() != amReadWrite)
        return;
    // A journal this process keeps between commits is stale and its own.
    // Whatever a rollback puts back is read from the file again.
    bool restored = false;
    const bool ownFailed = FOwnCommitFailed;
    if (!FIdleJournal && platform::FileExists(JournalFileName())) {
        FKept.InvalidateHeader();
        restored = TKLDCommitJournal::Recover(FDatabaseFile, JournalFileName(), FOwnCommitFailed);
    }
    FOwnCommitFailed = false;
    if (!FSpaceJournal && !FIdleSpaceJournal && platform::FileExists(SpaceJournalFileName())) {
        FKept.InvalidateHeader();
        if (TKLDCommitJournal::Recover(FDatabaseFile, SpaceJournalFileName())) {
            restored = true;
            FSpaceUndo.clear();
            FSpaceUndoLength = -1;
        }
    }
    if (restored) {
        FKept.Drop();
        DropUnusedSharedPages();
    }
    if (ownFailed)
        RestoreOwnCommitAllocations();
}

bool TKLDDiskPageManager::LockTables() { return FDatabaseFile.LockByte(FOffsetToDBHeader + 359); }
bool TKLDDiskPageManager::UnlockTables() { return FDatabaseFile.UnlockByte(FOffsetToDBHeader + 359); }
bool TKLDDiskPageManager::LockFreeSpaceManager() { return FDatabaseFile.LockByte(FOffsetToDBHeader + 358); }
bool TKLDDiskPageManager::UnlockFreeSpaceManager() { return FDatabaseFile.UnlockByte(FOffsetToDBHeader + 358); }
bool TKLDDiskPageManager::LockLastObjectID() { return FDatabaseFile.LockByte(FOffsetToLastObjectID); }
bool TKLDDiskPageManager::UnlockLastObjectID() { return FDatabaseFile.UnlockByte(FOffsetToLastObjectID); }

bool TKLDDiskPageManager::LockPageByte(std::int32_t PageNo, std::uint16_t Offset)
{
    return FDatabaseFile.LockByte(PageOffset(PageNo) + Offset);
}

bool TKLDDiskPageManager::UnlockPageByte(std::int32_t PageNo, std::uint16_t Offset)
{
    return FDatabaseFile.UnlockByte(PageOffset(PageNo) + Offset);
}

bool TKLDDiskPageManager::IsPageByteLocked(std::int32_t PageNo, std::uint16_t Offset)
{
    return FDatabaseFile.IsByteLocked(PageOffset(PageNo) + Offset);
}

bool TKLDDiskPageManager::LockPageRegion(std::int32_t PageNo, std::uint16_t Offset, std::uint16_t Count)
{
    return FDatabaseFile.LockByte(PageOffset(PageNo) + Offset, Count);
}

bool TKLDDiskPageManager::UnlockPageRegion(std::int32_t PageNo, std::uint16_t Offset, std::uint16_t Count)
{
    return FDatabaseFile.UnlockByte(PageOffset(PageNo) + Offset, Count);
}

bool TKLDDiskPageManager::IsPageRegionLocked(std::int32_t PageNo, std::uint16_t Offset, std::uint16_t Count)
{
    return FDatabaseFile.IsRegionLocked(PageOffset(PageNo) + Offset, Count);
}

// ---- object ids ------------------------------------------------------------

std::int32_t TKLDDiskPageManager::GetNextObjectID(std::int32_t, std::int32_t)
{
    RequireOpened(kErrErrorInGetNextObjectID);
    TKLDHeaderLock lock(*this, TKLDHeaderLock::LastObjectID);
    if (!lock.Take())
        throw EKLDException(kErrCannotGetNextObjectID);
    std::int32_t id = 0;
    FDatabaseFile.ReadBuffer(&id, 4, FOffsetToLastObjectID, kErrCannotReadFromFileInGetNextObjectID);
    ++id;
    if (Writable())
        WriteFile(&id, 4, FOffsetToLastObjectID, kErrCannotWriteFileInGetNextObjectID);
    else
        id += std::uniform_int_distribution<std::int32_t>(0, 9999)(generator());
    return id;
}

void TKLDDiskPageManager::InitObjectID(std::int32_t, std::int32_t)
{
    TKLDHeaderLock lock(*this, TKLDHeaderLock::LastObjectID);
    if (!lock.Take())
        return;
    if (Writable()) {
        std::int32_t zero = 0;
        WriteFile(&zero, 4, FOffsetToLastObjectID, kErrCannotWriteFileInInitObjectID);
    }
}

// ---- pages -----------------------------------------------------------------

std::int32_t TKLDDiskPageManager::GetPageCount()
{
    TKLDHeaderLock lock(*this, TKLDHeaderLock::DBHeader);
    if (!lock.TryTake())
        throw EKLDException(kErrDatabaseLockedInGetPageCount);
    ReadDBHeader();
    return FDBHeader.TotalPageCount;
}

bool TKLDDiskPageManager::IsPageUpToDate(std::int32_t SessionID, TKLDPage &Page)
{
    if (!FMultiUser)
        return true;
    std::int32_t work = 0, stamped = 0;
    return FTablePagesCacheManager.GetWorkTableState(SessionID, work) && Page.GetTableState(SessionID, stamped) &&
           stamped == work;
}

void TKLDDiskPageManager::StampPageTableState(std::int32_t SessionID, TKLDPage &Page)
{
    std::int32_t work = 0;
    if (FMultiUser && FTablePagesCacheManager.GetWorkTableState(SessionID, work))
        Page.SetTableState(SessionID, work);
}

bool TKLDDiskPageManager::ReadStoredPageState(std::int32_t PageNo, std::int32_t &State)
{
    if (!FMultiUser)
        return false;
    State = InternalReadPageState(PageNo);
    return true;
}

void TKLDDiskPageManager::RemovePage(std::int32_t SessionID, std::int32_t PageNo)
{
    RequireWritable();
    if (FDatabaseFreeSpaceManager)
        FDatabaseFreeSpaceManager->CheckPageNoForSystemPages(PageNo);
    TKLDPageManager::RemovePage(SessionID, PageNo);
}

TKLDPage *TKLDDiskPageManager::GetPage(std::int32_t SessionID, std::int32_t PageNo, std::uint16_t PageType,
                                       bool SynchronizeAllowed)
{
    // A PFS or EAM page never enters the caches (it is refused here before
    // it is read, and never handed out by AddPage): the number is checked
    // only when the page must be read.
    if (TKLDPage *page = GetCachedPage(SessionID, PageNo, SynchronizeAllowed))
        return page;
    if (FDatabaseFreeSpaceManager)
        FDatabaseFreeSpaceManager->CheckPageNoForSystemPages(PageNo);
    return ReadPageIntoCache(SessionID, PageNo, PageType);
}

void TKLDDiskPageManager::InternalAddPage(TKLDPage &aPage)
{
    RequireOpened(kErrErrorInWriteDBHeader);
    RequireWritable();
    aPage.PageNo = FDatabaseFreeSpaceManager->GetPage(-1);
    aPage.AllocPageBuffer();
}

void TKLDDiskPageManager::InternalRemovePage(std::int32_t PageNo)
{
    InternalWritePageState(PageNo, KLDFreedPageState);
    FDatabaseFreeSpaceManager->FreePage(PageNo);
}

void TKLDDiskPageManager::InternalRemovePages(const std::vector<std::int32_t> &PageNos)
{
    for (std::int32_t no : PageNos)
        FDatabaseFreeSpaceManager->FreePage(no);
    std::vector<std::int32_t> left;
    for (std::int32_t no : PageNos)
        if (PageOffset(no) < FDatabaseFile.GetSize())
            left.push_back(no);
    std::sort(left.begin(), left.end());
    // In a commit, pages that follow each other are read and written back
    // whole, in one write instead of one per page: only their States change,
    // and the commit's journal holds those (SaveCommitImages).
    constexpr std::size_t runPages = 64;
    std::vector<std::uint8_t> pages;
    for (std::size_t i = 0; i < left.size();) {
        std::size_t k = i + 1;
        while (k < left.size() && left[k] == left[k - 1] + 1 && k - i < runPages)
            ++k;
        if (k == i + 1 || FState != TState::Committing) {
            InternalWritePageState(left[i++], KLDFreedPageState);
            continue;
        }
        const std::int64_t offset = PageOffset(left[i]);
        const std::int64_t count = static_cast<std::int64_t>(k - i) * PageSize();
        pages.resize(static_cast<std::size_t>(count));
        FDatabaseFile.ReadBuffer(pages.data(), count, offset, kErrCannotReadFromFileInBeforeWriteFile);
        for (std::size_t j = 0; j < k - i; ++j) {
            const std::int64_t at = static_cast<std::int64_t>(j) * PageSize() + offsetof(TKLDDiskPageHeader, State);
            FJournal->Protect(offset + at, 4);
            std::memcpy(pages.data() + at, &KLDFreedPageState, 4);
        }
        RequireWritable();
        FKept.BeforeWrite(offset, count);
        FDatabaseFile.WriteBuffer(pages.data(), count, offset, kErrCannotWriteFileInInternalRemovePages);
        FKept.AfterWrite(pages.data(), count, offset, FMultiUser);
        i = k;
    }
}

bool TKLDDiskPageManager::InternalReadPage(TKLDPage &aPage)
{
    // A new buffer is filled by the read: it is cleared only when the read
    // fails or stops at the end of the file.
    const bool fresh = !aPage.PageBuffer;
    const std::int64_t offset = PageOffset(aPage.PageNo);
    bool read = false;
    if (fresh) {
        // A page the file read ahead comes as it was read, without a copy.
        if (void *ahead = FDatabaseFile.TakeReadAhead(PageSize(), offset)) {
            aPage.PageBuffer = static_cast<std::uint8_t *>(ahead);
            read = true;
        } else {
            aPage.PageBuffer = static_cast<std::uint8_t *>(FDatabaseFile.NewBlock(PageSize()));
        }
        aPage.OwnBuffer = true;
    }
    if (!read)
        read = FDatabaseFile.ReadBuffer(aPage.PageBuffer, PageSize(), offset);
    if (fresh && (!read || FDatabaseFile.GetPosition() - offset < PageSize())) {
        aPage.ClearPageBuffer();
        aPage.InitHeader();
        read = FDatabaseFile.ReadBuffer(aPage.PageBuffer, PageSize(), offset);
    }
    if (!read) {
        aPage.PageHeader()->State = KLDFreedPageState;
        return false;
    }
    if (Encrypted() && !IsSystemPage(aPage.PageNo)) {
        bool deciphered = DecipherBuffer(aPage.PageHeader()->Cipherype, aPage.PageData(), PageDataSize(),
                                         FPassword.Password);
        if (!FIgnoreCRCErrors &&
            (!deciphered || CalculateCRC32(0, aPage.PageData(), PageDataSize()) != aPage.PageHeader()->CRC32))
            throw EKLDException(kErrDecryptPageError, {aPage.PageNo});
    }
    aPage.Reloaded = true;
    return true;
}

void TKLDDiskPageManager::RecyclePageBuffer(TKLDPage &aPage)
{
    if (aPage.OwnBuffer && aPage.PageBuffer && FDatabaseFile.KeepSpareBlock(aPage.PageBuffer, PageSize()))
        aPage.PageBuffer = nullptr;
}

const std::uint8_t *TKLDDiskPageManager::BuildPageImage(TKLDPage &Page, std::uint8_t *Copy)
{
    TKLDDiskPageHeader *h = Page.PageHeader();
    h->State = KLDNextPageState(h->State);
    if (!IsEnciphered(Page))
        return Page.PageBuffer;
    if (!Copy)
        throw EKLDException(kErrEncryptPageError, {Page.PageNo});
    h->Cipherype = FPassword.CryptoAlgorithm;
    h->CRC32 = CalculateCRC32(0, Page.PageData(), PageDataSize());
    // The cached page stays plain: only the copy is enciphered.
    std::memcpy(Copy, Page.PageBuffer, static_cast<std::size_t>(PageSize()));
    if (!EncipherBuffer(FPassword.CryptoAlgorithm, Copy + PageHeaderSize(), PageDataSize(), FPassword.Password))
        throw EKLDException(kErrEncryptPageError, {Page.PageNo});
    return Copy;
}

const std::uint8_t *TKLDDiskPageManager::PreparedImage(TKLDPage &Page) const
{
    const auto it = FPreparedImages.find(Page.PageNo);
    if (it == FPreparedImages.end())
        return nullptr;
    return it->second ? it->second->Bytes() : Page.PageBuffer;
}

void TKLDDiskPageManager::InternalWritePage(TKLDPage &aPage)
{
    TKLDPage *const page = &aPage;
    std::int32_t written = 0;
    InternalWritePages(&page, 1, written);
}

void TKLDDiskPageManager::InternalWritePages(TKLDPage *const *Pages, std::int32_t Count, std::int32_t &Written)
{
    // A run is at most this many pages; in an encrypted file their images
    // are built in one buffer.
    constexpr std::int32_t runPages = 64;
    platform::WriteBufferRef run[runPages];
    std::int32_t inRun = 0;
    std::int64_t start = 0, first = -1, end = 0;
    Written = 0;
    auto write = [&] {
        if (inRun > 0)
            WriteFile(run, inRun, start, kErrCannotWriteFileInWriteKeptImages);
        Written += inRun;
        inRun = 0;
    };
    for (std::int32_t i = 0; i < Count; ++i) {
        TKLDPage &page = *Pages[i];
        const std::int64_t offset = PageOffset(page.PageNo);
        if (inRun == runPages || (inRun > 0 && offset != start + static_cast<std::int64_t>(inRun) * PageSize()))
            write();
        if (inRun == 0)
            start = offset;
        const std::uint8_t *bytes = PreparedImage(page);
        if (!bytes) {
            std::uint8_t *copy = nullptr;
            if (IsEnciphered(page)) {
                if (!FRunImages)
                    FRunImages = std::make_unique<PageImage>(runPages * PageSize());
                copy = FRunImages->Bytes() + static_cast<std::ptrdiff_t>(inRun) * PageSize();
            }
            bytes = BuildPageImage(page, copy);
        }
        run[inRun++] = {bytes, PageSize()};
        first = first < 0 ? offset : std::min(first, offset);
        end = std::max(end, offset + PageSize());
    }
    write();
    // Pages written ahead of their commit: the flush of the commit then
    // finds most of them on the disk already.
    if (first >= 0 && !FMultiUser && FState != TState::Committing)
        FDatabaseFile.StartWriteBack(first, end - first);
}

bool TKLDDiskPageManager::SpillablePage(std::int32_t PageNo)
{
    return !FMultiUser && FState != TState::Committing && FSpaceJournal &&
           PageOffset(PageNo) >= FSpaceJournal->Length();
}

std::int32_t TKLDDiskPageManager::InternalReadPageState(std::int32_t PageNo)
{
    if (!FMultiUser)
        return 0;
    std::int32_t state = KLDFreedPageState;
    try {
        if (!FDatabaseFile.ReadBuffer(&state, 4, PageOffset(PageNo) + offsetof(TKLDDiskPageHeader, State)))
            return KLDFreedPageState;
    } catch (const EKLDException &) {
        return KLDFreedPageState;
    }
    return state;
}

void TKLDDiskPageManager::InternalWritePageState(std::int32_t PageNo, std::int32_t PageState)
{
    WriteFile(&PageState, 4, PageOffset(PageNo) + offsetof(TKLDDiskPageHeader, State),
              kErrCannotWriteFileInInternalRemovePages);
}

void TKLDDiskPageManager::ReadPageRegion(void *Buffer, std::int32_t PageNo, std::uint16_t Offset,
                                         std::uint16_t Count)
{
    if (Offset + Count > PageSize())
        throw EKLDException(kErrInvalidPageOffsetInReadPageRegion, {Offset + Count, PageSize()});
    FDatabaseFile.ReadBuffer(Buffer, Count, PageOffset(PageNo) + Offset, kErrCannotReadFromFileInReadPageRegion);
}

void TKLDDiskPageManager::WritePageRegion(const void *Buffer, std::int32_t PageNo, std::uint16_t Offset,
                                          std::uint16_t Count)
{
    if (Offset + Count > PageSize())
        throw EKLDException(kErrInvalidPageOffsetInWritePageRegion, {Offset + Count, PageSize()});
    WriteFile(Buffer, Count, PageOffset(PageNo) + Offset, kErrCannotWriteFileInWritePageRegion);
}

// ---- commit ----------------------------------------------------------------

void TKLDDiskPageManager::SaveCommitImages(const TKLDSessionPageInfo &Info)
{
    FJournal->Save(FOffsetToDBHeader, sizeof(TKLDDBHeader));
    // Alone in the file, a page this session took is free in the committed
    // state (the free-space journal, rolled back after this one, frees it)
    // or at least referred to by no committed page: its old bytes are never
    // read again, and it needs no image.
    std::vector<std::int32_t> added;
    if (!FMultiUser) {
        added = Info.AddedPageNumbers;
        std::sort(added.begin(), added.end());
    }
    // A released page is not written with the dirty ones (ApplyChanges).
    std::vector<std::int32_t> removed = Info.RemovedPageNumbers;
    std::sort(removed.begin(), removed.end());
    // The images are saved together, so that neighbouring pages are read
    // from the file in one go.
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (std::int32_t i = 0; i < Info.DirtyPages.Count(); ++i) {
        const std::int32_t no = Info.DirtyPages.Items(i)->PageNo;
        if (std::binary_search(removed.begin(), removed.end(), no))
            continue;
        if (std::binary_search(added.begin(), added.end(), no))
            FJournal->Skip(PageOffset(no), PageSize());
        else
            ranges.emplace_back(PageOffset(no), PageSize());
    }
    // Of a page the commit releases only the State in its header changes
    // (InternalRemovePages); a page the releases cut off the file's end is
    // saved whole by the cut (SetFileLength).
    for (std::int32_t no : removed) {
        ranges.emplace_back(PageOffset(no) + offsetof(TKLDDiskPageHeader, State), 4);
        for (std::int32_t page : {FDatabaseFreeSpaceManager->PFSPageFor(no), FDatabaseFreeSpaceManager->EAMPageFor(no)})
            ranges.emplace_back(PageOffset(page), PageSize());
    }
    FJournal->Save(std::move(ranges));
    FJournal->Flush();
}

void TKLDDiskPageManager::ApplyChanges(std::int32_t SessionID)
{
    TKLDSessionPageInfo *info = FindSessionInfo(SessionID);
    if (!info || (info->RemovedPageNumbers.empty() && info->AddedPageNumbers.empty() &&
                  info->DirtyPages.Count() == 0))
        return;
    // Everything that can refuse the commit does so before the file changes.
    RequireWritable();
    CheckSessionPagesReleased(SessionID);
    for (std::int32_t i = 0; i < info->DirtyPages.Count(); ++i) {
        TKLDPage *page = info->DirtyPages.Items(i);
        if (!page->IsDirty)
            throw EKLDException(kErrInvalidPage);
        if (page->UseCount > 0)
            throw EKLDException(kErrCannotWriteUsedPage);
    }
    const TScopeExit prepared([this] { FPreparedImages.clear(); });
    for (std::int32_t i = 0; i < info->DirtyPages.Count(); ++i) {
        TKLDPage *page = info->DirtyPages.Items(i);
        std::unique_ptr<PageImage> copy;
        if (IsEnciphered(*page))
            copy = std::make_unique<PageImage>(PageSize());
        BuildPageImage(*page, copy ? copy->Bytes() : nullptr);
        FPreparedImages[page->PageNo] = std::move(copy);
    }
    TKLDHeaderLock lock(*this, TKLDHeaderLock::DBHeader);
    if (!lock.Take())
        throw EKLDException(kErrDatabaseLockedInApplyChanges);
    std::vector<std::int32_t> added = info->AddedPageNumbers, removed = info->RemovedPageNumbers;
    // Alone in the file, with allocations since the last commit: the
    // commit's journal takes over the free-space journal's images and ends
    // the file where that journal began, so that one flush guards both. The
    // allocations then reach the file under it, and a failed commit puts
    // them back in the kept copies (RollBackFailedCommit).
    const bool takesOver = !FMultiUser && FSpaceJournal;
    TKLDKeptSystemPages::Changes pending;
    const std::int64_t length = FDatabaseFile.GetSize();
    try {
        UndoFreeSpaceChange();
        ReadDBHeader();
        if (takesOver) {
            pending = FKept.Changed();
        } else {
            // The allocations made since the last commit reach the file
            // first, as though made there one by one: the commit finds them,
            // and a commit rolled back leaves them.
            FState = TState::WritingKeptImages;
            WriteKeptImages();
        }
        const bool reused = FIdleJournal != nullptr;
        FJournal = reused ? std::move(FIdleJournal)
                          : std::make_unique<TKLDCommitJournal>(FDatabaseFile, JournalFileName(), FOffsetToDBHeader,
                                                                std::int32_t{FDBHeader.State});
        FState = TState::Committing;
        if (reused)
            FJournal->Restart(FDBHeader.State);
        if (takesOver) {
            FJournal->SetLength(FSpaceJournal->Length());
            std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
            for (const auto &[no, bytes] : pending.Pages)
                ranges.emplace_back(PageOffset(no), PageSize());
            FJournal->Save(std::move(ranges));
        }
        SaveCommitImages(*info);
        // The header goes once, as the commit's: the kept one would be
        // overwritten whole by the next write, with no flush between.
        WriteKeptImages(false);
        FDBHeader.WriteChangesState = KLDWriteChangesInProgress;
        WriteDBHeader();
        TKLDPageManager::ApplyChanges(SessionID);
        // The pages the releases changed, saved by SaveCommitImages.
        WriteKeptImages();
        FDatabaseFile.FlushFileBuffers();
        FDBHeader.State += 1;
        FDBHeader.WriteChangesState = KLDWriteChangesDone;
        WriteDBHeader();
        FDatabaseFile.FlushFileBuffers();
        // Durable: the pages taken before are the commit's now.
        FinishSpaceJournal();
        if (FMultiUser)
            FJournal->Finish();
        else
            FIdleJournal = std::move(FJournal);
        FJournal.reset();
        FState = TState::Idle;
    } catch (...) {
        RollBackFailedCommit(info, added, removed);
        if (takesOver)
            PutBackAllocations(std::move(pending), length);
        throw;
    }
}

// The allocations of a commit that failed are as they were before it: in the
// kept copies, over a file as long as it was, once its journal is rolled
// back. Until then they wait (RecoverJournal), and the kept header is not
// valid, so that the next change takes the header lock, which rolls back.
void TKLDDiskPageManager::PutBackAllocations(TKLDKeptSystemPages::Changes Pending, std::int64_t Length)
{
    FOwnCommitAllocations = std::move(Pending);
    FOwnCommitLength = Length;
    if (FOwnCommitFailed)
        FKept.InvalidateHeader();
    else
        RestoreOwnCommitAllocations();
}

void TKLDDiskPageManager::RestoreOwnCommitAllocations()
{
    if (FOwnCommitLength < 0)
        return;
    const std::int64_t length = FOwnCommitLength;
    FOwnCommitLength = -1;
    FKept.Restore(FOwnCommitAllocations);
    FOwnCommitAllocations = {};
    if (FDatabaseFile.GetSize() < length)
        FDatabaseFile.SetSize(length);
    ReadDBHeader();
}

// Puts the file back as it was before the commit when the file lets us; else
// the journal stays for whoever takes the header lock next. The cache may
// hold images the file no longer has, so its unused pages go, and the
// session gets back its added and removed numbers, for its rollback.
void TKLDDiskPageManager::RollBackFailedCommit(TKLDSessionPageInfo *Info, const std::vector<std::int32_t> &Added,
                                               const std::vector<std::int32_t> &Removed)
{
    const bool hadJournal = FState == TState::Committing;
    FJournal.reset();
    FState = TState::Idle;
    // Before its journal the commit wrote only kept copies, guarded by the
    // free-space journal: those it could not write stay changed.
    if (hadJournal)
        FKept.Drop();
    else
        FKept.DropUnchanged();
    if (hadJournal) {
        try {
            TKLDCommitJournal::Recover(FDatabaseFile, JournalFileName(), true);
        } catch (const EKLDException &) {
            // The journal stays in place, and this process rolls it back
            // whatever the header says when it next takes the header lock,
            // before the session's rollback gives its pages back.
            FOwnCommitFailed = true;
        }
    }
    Info->AddedPageNumbers = Added;
    Info->RemovedPageNumbers = Removed;
    DropUnusedSharedPages();
    try {
        ReadDBHeader();
    } catch (const EKLDException &) {
        // The header is read again by the next operation that needs it.
    }
}
