/*
 * Keeps contents of varying length in chains of pages linked by NextPageNo, with a small header at
 * the start of the first page's data. Transacted files work on pages borrowed from the cache for a
 * session: each write replaces the whole content, possibly compressed, and fits the chain to it.
 * Direct-access files have a length fixed at creation; opening one lists its page numbers, and
 * reads, writes and byte locks then go through that list to regions of the pages. In both, a start
 * page of -1 means closed, and operations on the content refuse to run.
 */
#include "db/storage/disk/internal_file.h"

#include "db/storage/disk/disk_page_manager.h"
#include "db/storage/compression/compression.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Size is the number of bytes stored, DecompressedSize the number a reader gets; they are equal
// for a content that is not compressed.
void SetHeader(TKLDInternalFileHeader &Header, std::int32_t Size, std::int32_t DecompressedSize,
               std::uint8_t CompressionAlgorithm)
{
    Header.HeaderSize = KLDInternalFileHeaderSize;
    Header.Size = Size;
    Header.DecompressedSize = DecompressedSize;
    Header.CompressionAlgorithm = CompressionAlgorithm;
}

// A page borrowed from the cache, given back when the holder goes.
class PageRef {
public:
    PageRef() = default;
    PageRef(TKLDPageManager *Manager, TKLDPage *Page) : FManager(Manager), FPage(Page) {}
    PageRef(PageRef &&Other) noexcept
        : FManager(Other.FManager), FPage(std::exchange(Other.FPage, nullptr))
    {
    }
    // The page held so far goes back to the cache before the new one is taken over, which lets
    // SetFileSize walk a chain with one holder.
    PageRef &operator=(PageRef &&Other) noexcept
    {
        if (this != &Other) {
            Release();
            FManager = Other.FManager;
            FPage = std::exchange(Other.FPage, nullptr);
        }
        return *this;
    }
    ~PageRef() { Release(); }

    TKLDPage *operator->() const { return FPage; }
    TKLDPage *get() const { return FPage; }
    TKLDDiskPageHeader *Header() const { return FPage->PageHeader(); }
    TKLDInternalFileHeader *FileHeader() const
    {
        return reinterpret_cast<TKLDInternalFileHeader *>(FPage->PageData());
    }
    void Changed() const { FPage->IsDirty = true; }

private:
    void Release()
    {
        if (FPage)
            FManager->PutPage(std::exchange(FPage, nullptr));
    }

    TKLDPageManager *FManager = nullptr;
    TKLDPage *FPage = nullptr;
};

void WriteEmptyHeader(TKLDPage &Page, std::int32_t Size)
{
    TKLDInternalFileHeader header{KLDInternalFileHeaderSize, Size, 0, 0};
    std::memcpy(Page.PageData(), &header, sizeof header);
}

// Resets the page manager's CRC switch whatever happens.
class IgnoreCRCErrorsScope {
public:
    // The destructor sets the switch to false, not to its former value, so an inner scope would
    // end an outer one early.
    explicit IgnoreCRCErrorsScope(TKLDPageManager &Manager) : FManager(Manager)
    {
        FManager.SetIgnoreCRCErrors(true);
    }
    ~IgnoreCRCErrorsScope() { FManager.SetIgnoreCRCErrors(false); }

private:
    TKLDPageManager &FManager;
};

} // namespace

// With D = 1000, a content of 1000 bytes needs 2 pages, because the header takes room too. An
// empty content still needs 1, and a negative size counts as 0. The sum is made in 64 bits, as a
// Size near the top of 32 bits would overflow.
std::int32_t InternalFilePageCount(std::int32_t Size, std::int32_t D)
{
    std::int64_t bytes = static_cast<std::int64_t>(std::max(Size, 0)) + KLDInternalFileHeaderSize;
    return static_cast<std::int32_t>(std::max<std::int64_t>((bytes + D - 1) / D, 1));
}

// ---- transacted files --------------------------------------------------------

TKLDInternalDBTransactedAccessFile::TKLDInternalDBTransactedAccessFile(TKLDDiskPageManager *PageManager,
                                                                       std::uint16_t PageTypeID)
    : LPageManager(PageManager), FPageTypeID(PageTypeID)
{
}

void TKLDInternalDBTransactedAccessFile::RequireOpened(const char *Operation) const
{
    if (FStartPageNo == -1)
        throw EKLDException(kErrTransactedFileClosed, {Operation});
}

// The new file is one page with an empty header. The start page is set last, so a failure on the
// way leaves the object closed.
void TKLDInternalDBTransactedAccessFile::CreateFile(std::int32_t SessionID)
{
    if (FStartPageNo != -1)
        throw EKLDException(kErrTransactedFileExists,
                            {FStartPageNo});
    PageRef first(LPageManager, LPageManager->AddPage(SessionID, FPageTypeID));
    WriteEmptyHeader(*first.get(), 0);
    first.Changed();
    FStartPageNo = first->PageNo;
}

void TKLDInternalDBTransactedAccessFile::OpenFile(std::int32_t StartPageNo)
{
    if (StartPageNo != -1)
        FStartPageNo = StartPageNo;
}

// Each page's successor is read, and the page given back to the cache, before the page is removed.
// The object ends up closed even when StartPageNo named another chain than its own.
void TKLDInternalDBTransactedAccessFile::DeleteFile(std::int32_t SessionID, std::int32_t StartPageNo)
{
    std::int32_t no = StartPageNo == -1 ? FStartPageNo : StartPageNo;
    while (no != -1) {
        std::int32_t next;
        {
            PageRef page(LPageManager, LPageManager->GetPage(SessionID, no, FPageTypeID, true));
            next = page.Header()->NextPageNo;
        }
        LPageManager->RemovePage(SessionID, no);
        no = next;
    }
    FStartPageNo = -1;
}

// Keeps the pages that are there, appends missing ones and removes surplus ones, then writes the
// header. The content bytes are not touched, so WriteFile has to fill them in afterwards.
void TKLDInternalDBTransactedAccessFile::SetFileSize(std::int32_t SessionID, std::int32_t NewSize,
                                                     std::int32_t DecompressedSize,
                                                     std::uint8_t CompressionAlgorithm)
{
    RequireOpened("SetFileSize");
    const std::int32_t d = LPageManager->PageDataSize();
    PageRef first(LPageManager, LPageManager->GetPage(SessionID, FStartPageNo, FPageTypeID, true));
    // A negative stored size is taken as NewSize. stored then equals needed, so a chain that is
    // too short is reported and not extended.
    std::int32_t old = first.FileHeader()->Size < 0 ? NewSize : first.FileHeader()->Size;
    const std::int32_t stored = InternalFilePageCount(old, d);
    const std::int32_t needed = InternalFilePageCount(NewSize, d);

    // Walk to the last page the new size needs, appending what is missing.
    PageRef current;
    TKLDPage *last = first.get();
    for (std::int32_t index = 1; index < needed; ++index) {
        std::int32_t next = last->PageHeader()->NextPageNo;
        PageRef page;
        if (next == -1) {
            // A link missing within the stored length is an error; past it the chain is extended.
            // With 3 pages stored and a chain of 2, index 2 throws and reports page 1.
            if (index < stored)
                throw EKLDException(kErrTableFilePageMissing, {index - 1});
            page = PageRef(LPageManager, LPageManager->AddPage(SessionID, FPageTypeID));
            last->PageHeader()->NextPageNo = page->PageNo;
            last->IsDirty = true;
        } else {
            page = PageRef(LPageManager, LPageManager->GetPage(SessionID, next, FPageTypeID, true));
        }
        // The move gives back the page held before, whose link is already in place. first stays
        // held throughout, because its header is written at the end.
        current = std::move(page);
        last = current.get();
    }

    // A shorter content releases the pages it no longer uses, so that the
    // chain always ends with the page of the last stored byte.
    std::int32_t tail = last->PageHeader()->NextPageNo;
    if (tail != -1) {
        // The chain is cut before its tail is removed, so that no link leads to a removed page.
        // last is not used after this, hence current can be given back.
        last->PageHeader()->NextPageNo = -1;
        last->IsDirty = true;
        current = PageRef();
        while (tail != -1) {
            std::int32_t next;
            {
                PageRef page(LPageManager, LPageManager->GetPage(SessionID, tail, FPageTypeID, true));
                next = page.Header()->NextPageNo;
            }
            LPageManager->RemovePage(SessionID, tail);
            tail = next;
        }
    }

    SetHeader(*first.FileHeader(), NewSize, DecompressedSize, CompressionAlgorithm);
    first.Changed();
}

// The outputs are set once the header has passed the checks. Size is what ReadPages has to fetch,
// DecompressedSize what a caller can ask for, and FileWasChanged repeats the Reloaded mark of the
// first page.
void TKLDInternalDBTransactedAccessFile::GetFileSize(std::int32_t SessionID, std::int32_t &Size,
                                                     std::int32_t &DecompressedSize,
                                                     std::uint8_t &CompressionAlgorithm, bool &FileWasChanged,
                                                     bool SyncronizeAllowed)
{
    RequireOpened("GetSize");
    PageRef first(LPageManager, LPageManager->GetPage(SessionID, FStartPageNo, FPageTypeID, SyncronizeAllowed));
    const TKLDInternalFileHeader *header = first.FileHeader();
    // Readers allocate what the header claims: a damaged one must not drive
    // that. The content fits in the database file (every page given out is
    // already in it), and stored uncompressed it is its own length.
    const std::int64_t filePages = LPageManager->DatabaseFile().GetSize() / LPageManager->PageSize();
    // The size is compared in pages, since a page holds fewer content bytes than it takes up in
    // the file. A header claiming content for 12 pages in a file of 10 is refused.
    if (header->Size < 0 || header->DecompressedSize < 0 || header->CompressionAlgorithm > acaPPM ||
        InternalFilePageCount(header->Size, LPageManager->PageDataSize()) > filePages ||
        (header->CompressionAlgorithm == acaNone && header->DecompressedSize != header->Size))
        throw EKLDException(kErrDamagedInternalFileHeader,
                            {FStartPageNo, header->Size, header->DecompressedSize});
    Size = header->Size;
    DecompressedSize = header->DecompressedSize;
    CompressionAlgorithm = header->CompressionAlgorithm;
    FileWasChanged = first->Reloaded;
}

std::int32_t TKLDInternalDBTransactedAccessFile::GetSize(std::int32_t SessionID)
{
    std::int32_t size, decompressed;
    std::uint8_t algorithm;
    bool changed;
    GetFileSize(SessionID, size, decompressed, algorithm, changed, true);
    return decompressed;
}

// Skip applies to the first page alone and must lie within it. With 1000 data bytes a page, Skip
// 20 and Wanted 2500, the pages give 980, 1000 and 520 bytes. A chain that ends early gives a
// smaller result, which the callers turn into an error.
std::int32_t TKLDInternalDBTransactedAccessFile::ReadPages(std::int32_t SessionID, std::uint8_t *Out,
                                                          std::int32_t Skip, std::int32_t Wanted,
                                                          bool SynchronizeAllowed)
{
    std::int32_t done = 0;
    std::int32_t no = FStartPageNo;
    std::int32_t offset = Skip;
    while (done < Wanted && no != -1) {
        PageRef page(LPageManager, LPageManager->GetPage(SessionID, no, FPageTypeID, SynchronizeAllowed));
        const std::int32_t n = std::min(Wanted - done, page->PageDataSize() - offset);
        std::memcpy(Out + done, page->PageData() + offset, static_cast<std::size_t>(n));
        done += n;
        offset = 0;
        no = page.Header()->NextPageNo;
    }
    return done;
}

void TKLDInternalDBTransactedAccessFile::ReadFile(std::int32_t SessionID, void *Buffer, std::int32_t Count,
                                                  bool SynchronizeAllowed)
{
    RequireOpened("ReadFile");
    std::int32_t size, decompressed;
    std::uint8_t algorithm;
    bool changed;
    GetFileSize(SessionID, size, decompressed, algorithm, changed, SynchronizeAllowed);
    ReadFileWithHeader(SessionID, Buffer, Count, size, decompressed, algorithm, SynchronizeAllowed);
}

// For a caller that already has the values of GetFileSize. They must belong to the content now
// stored, as they are not compared with the header again. Count may be less than the whole
// content.
void TKLDInternalDBTransactedAccessFile::ReadFileWithHeader(std::int32_t SessionID, void *Buffer,
                                                            std::int32_t Count, std::int32_t Size,
                                                            std::int32_t DecompressedSize, std::uint8_t Algorithm,
                                                            bool SynchronizeAllowed)
{
    RequireOpened("ReadFile");
    if (DecompressedSize < Count)
        throw EKLDException(kErrTransactedFileReadShort,
                            {DecompressedSize, Count});

    // A compressed content is read whole, then inflated.
    TKLDHeldBuffer packed(Algorithm != 0 ? Size : 0);
    // An uncompressed content goes straight into Buffer, and just Count bytes are read. A
    // compressed one needs all Size stored bytes, whatever Count is.
    const std::int32_t wanted = Algorithm != 0 ? Size : Count;
    auto *out = Algorithm != 0 ? packed.Bytes() : static_cast<std::uint8_t *>(Buffer);
    const std::int32_t done = ReadPages(SessionID, out, KLDInternalFileHeaderSize, wanted, SynchronizeAllowed);
    if (done < wanted)
        throw EKLDException(kErrTransactedFileReadShort2, {done, wanted});
    if (Algorithm == 0)
        return;

    // Inflating yields the whole content, which may be longer than Count, so it gets a buffer of
    // its own and Count bytes are copied out.
    TKLDHeldBuffer plain;
    std::int32_t plainSize = DecompressedSize;
    if (!DecompressBuffer(Algorithm, packed.Bytes(), Size, plainSize, plain.Data()) || plainSize < Count)
        throw EKLDException(kErrTableFileDecompressionError, {GetLastCompressionError()});
    std::memcpy(Buffer, plain.Bytes(), static_cast<std::size_t>(Count));
}

// Takes the header and the stored bytes as they lie, still compressed, so that DecodeImage can
// unpack them later without any page access.
void TKLDInternalDBTransactedAccessFile::ReadImage(std::int32_t SessionID, std::vector<std::uint8_t> &Image,
                                                   bool SynchronizeAllowed)
{
    RequireOpened("ReadFile");
    std::int32_t size, decompressed;
    std::uint8_t algorithm;
    bool changed;
    GetFileSize(SessionID, size, decompressed, algorithm, changed, SynchronizeAllowed);
    const std::int32_t wanted = KLDInternalFileHeaderSize + size;
    Image.resize(static_cast<std::size_t>(wanted));
    const std::int32_t done = ReadPages(SessionID, Image.data(), 0, wanted, SynchronizeAllowed);
    if (done < wanted)
        throw EKLDException(kErrTransactedFileReadShort2,
                            {done - KLDInternalFileHeaderSize, size});
}

// Image must have the layout ReadImage gives it: a header, then header.Size bytes. The header is
// copied out, so the vector's bytes need not be aligned for it.
void TKLDInternalDBTransactedAccessFile::DecodeImage(const std::vector<std::uint8_t> &Image, void *Buffer,
                                                     std::int32_t Count)
{
    TKLDInternalFileHeader header;
    std::memcpy(&header, Image.data(), sizeof header);
    if (header.DecompressedSize < Count)
        throw EKLDException(kErrTransactedFileReadShort,
                            {header.DecompressedSize, Count});
    if (Count == 0)
        return;
    const std::uint8_t *content = Image.data() + KLDInternalFileHeaderSize;
    if (header.CompressionAlgorithm == 0) {
        std::memcpy(Buffer, content, static_cast<std::size_t>(Count));
        return;
    }
    TKLDHeldBuffer plain;
    std::int32_t plainSize = header.DecompressedSize;
    if (!DecompressBuffer(header.CompressionAlgorithm, content, header.Size, plainSize, plain.Data()) ||
        plainSize < Count)
        throw EKLDException(kErrTableFileDecompressionError, {GetLastCompressionError()});
    std::memcpy(Buffer, plain.Bytes(), static_cast<std::size_t>(Count));
}

// Replaces the whole content. After compression Count is the packed length while decompressed
// keeps the original one, and both go into the header.
void TKLDInternalDBTransactedAccessFile::WriteFile(std::int32_t SessionID, const void *Buffer, std::int32_t Count,
                                                   std::uint8_t Algorithm, std::int32_t CompressionMode)
{
    RequireOpened("WriteFile");
    TKLDHeldBuffer packed;
    const auto *in = static_cast<const std::uint8_t *>(Buffer);
    const std::int32_t decompressed = Count;
    // Nothing to compress in an empty content.
    if (Count == 0)
        Algorithm = 0;
    if (Algorithm != 0) {
        if (!CompressBuffer(Algorithm, static_cast<std::uint8_t>(CompressionMode), Buffer, Count, packed.Data(),
                            Count))
            throw EKLDException(kErrTableFileCompressionError);
        in = packed.Bytes();
    }
    // A content that fits the first page of a one-page file, as most do:
    // its header and bytes in one visit of that page.
    if (Count <= LPageManager->PageDataSize() - KLDInternalFileHeaderSize) {
        PageRef first(LPageManager, LPageManager->GetPage(SessionID, FStartPageNo, FPageTypeID, true));
        // A longer chain takes the general way even for a short content, because SetFileSize has
        // to release its other pages.
        if (first.Header()->NextPageNo == -1) {
            SetHeader(*first.FileHeader(), Count, decompressed, Algorithm);
            std::memcpy(first->PageData() + KLDInternalFileHeaderSize, in, static_cast<std::size_t>(Count));
            first.Changed();
            return;
        }
    }
    SetFileSize(SessionID, Count, decompressed, Algorithm);

    std::int32_t done = 0;
    std::int32_t no = FStartPageNo;
    std::int32_t offset = KLDInternalFileHeaderSize;
    // The first page always takes the header, even for an empty content.
    do {
        if (no == -1)
            throw EKLDException(kErrTableFilePageMissing, {done});
        PageRef page(LPageManager, LPageManager->GetPage(SessionID, no, FPageTypeID, true));
        std::int32_t n = std::min(Count - done, page->PageDataSize() - offset);
        std::memcpy(page->PageData() + offset, in + done, static_cast<std::size_t>(n));
        page.Changed();
        done += n;
        offset = 0;
        no = page.Header()->NextPageNo;
    } while (done < Count);
}

// Gives the start page a fresh page header and an empty file header, whatever it held. CRC errors
// are ignored meanwhile, since the old content is given up anyway. PageType has to be set again
// after InitHeader.
void TKLDInternalDBTransactedAccessFile::InitFileHeader(std::int32_t SessionID)
{
    if (FStartPageNo == -1)
        throw EKLDException(kErrInvalidPageNumberInInitFileHeader);
    IgnoreCRCErrorsScope scope(*LPageManager);
    PageRef first(LPageManager, LPageManager->GetPage(SessionID, FStartPageNo, FPageTypeID, true));
    // The State is kept: other processes tell a rewritten page by it.
    std::int32_t state = first.Header()->State;
    first->InitHeader();
    first.Header()->State = state;
    first.Header()->PageType = FPageTypeID;
    WriteEmptyHeader(*first.get(), 0);
}

// The lock is on byte 0 of the start page, the byte that OpenFile of a direct-access file leaves
// unread.
bool TKLDInternalDBTransactedAccessFile::LockFile()
{
    RequireOpened("LockFile");
    return LPageManager->LockPageByte(FStartPageNo, 0);
}

bool TKLDInternalDBTransactedAccessFile::UnlockFile()
{
    RequireOpened("UnlockFile");
    return LPageManager->UnlockPageByte(FStartPageNo, 0);
}

// ---- direct-access files -----------------------------------------------------

TKLDInternalDBDirectAccessFile::TKLDInternalDBDirectAccessFile(TKLDDiskPageManager *PageManager,
                                                               std::uint16_t PageTypeID)
    : LPageManager(PageManager), FPageTypeID(PageTypeID)
{
}

void TKLDInternalDBDirectAccessFile::RequireOpened(const char *Operation) const
{
    if (FStartPageNo == -1)
        throw EKLDException(kErrDirectFileClosed, {Operation});
}

// Allocates all pages at once, since WriteBuffer refuses to go past the length set here. The page
// list stays empty, so OpenFile must follow before content is read, written or locked by byte.
void TKLDInternalDBDirectAccessFile::CreateFile(std::int32_t Size)
{
    if (FStartPageNo != -1)
        throw EKLDException(kErrDirectFileExists,
                            {FStartPageNo});
    const std::int32_t count = InternalFilePageCount(Size, LPageManager->PageDataSize());
    PageRef first(LPageManager, LPageManager->AddPage(KLDSystemSessionID, FPageTypeID));
    first->EncryptionEnabled = false;
    WriteEmptyHeader(*first.get(), Size);
    first.Changed();
    PageRef previous;
    TKLDPage *last = first.get();
    for (std::int32_t i = 1; i < count; ++i) {
        PageRef page(LPageManager, LPageManager->AddPage(KLDSystemSessionID, FPageTypeID));
        page->EncryptionEnabled = false;
        page.Changed();
        last->PageHeader()->NextPageNo = page->PageNo;
        previous = std::move(page);
        last = previous.get();
    }
    FStartPageNo = first->PageNo;
    FFileSize = Size;
    FFilePages.SetSize(0);
}

// Builds the list of page numbers that MapByte and Transfer index. The chain is followed for as
// many pages as the stored length needs; a chain that ends sooner is an error, and links beyond
// that are not followed.
void TKLDInternalDBDirectAccessFile::OpenFile(std::int32_t StartPageNo)
{
    if (StartPageNo != -1)
        FStartPageNo = StartPageNo;
    FFilePages.SetSize(0);
    FFileSize = GetSize();
    if (FFileSize < 0)
        throw EKLDException(kErrSeekPastEnd, {FFileSize, 0});
    const std::int32_t count = InternalFilePageCount(FFileSize, LPageManager->PageDataSize());
    std::int32_t no = FStartPageNo;
    for (std::int32_t i = 0; i < count; ++i) {
        if (no == -1)
            throw EKLDException(kErrTableFilePageMissing, {i});
        // The first byte carries the file lock, which another process may hold.
        TKLDDiskPageHeader header{};
        LPageManager->ReadPageRegion(reinterpret_cast<std::uint8_t *>(&header) + 1, no, 1,
                                     sizeof header - 1);
        if (header.PageType != FPageTypeID)
            throw EKLDException(kErrInvalidPageTypeFound, {header.PageType, FPageTypeID});
        FFilePages.Append(no);
        no = header.NextPageNo;
    }
}

// Forgets the chain and leaves the pages as they are. No lock is released here.
void TKLDInternalDBDirectAccessFile::CloseFile()
{
    FStartPageNo = -1;
    FFileSize = 0;
    FFilePages.SetSize(0);
}

// The type is checked before each removal, so a link to a page of another kind stops the walk. The
// successor's number is in the local header by then and outlives the page.
void TKLDInternalDBDirectAccessFile::DeleteFile(std::int32_t StartPageNo)
{
    std::int32_t no = StartPageNo == -1 ? FStartPageNo : StartPageNo;
    while (no != -1) {
        TKLDDiskPageHeader header{};
        LPageManager->ReadPageRegion(&header, no, 0, sizeof header);
        if (header.PageType != FPageTypeID)
            throw EKLDException(kErrInvalidPageTypeFound, {header.PageType, FPageTypeID});
        LPageManager->RemovePage(KLDSystemSessionID, no);
        no = header.NextPageNo;
    }
    CloseFile();
}

std::int32_t TKLDInternalDBDirectAccessFile::GetSize()
{
    RequireOpened("GetSize");
    TKLDInternalFileHeader header{};
    LPageManager->ReadPageRegion(&header, FStartPageNo, KLDDiskPageHeaderSize, sizeof header);
    return header.Size;
}

// Turns a content byte into a page and an offset in that page, page header included. With 1000
// data bytes a page, p = 2300 gives list entry 2 and offset KLDDiskPageHeaderSize + 300. The limit
// is the page list, not the length, so a byte past the content but on its last page is accepted.
void TKLDInternalDBDirectAccessFile::MapByte(std::int32_t ByteNo, std::int32_t &PageNo,
                                             std::uint16_t &Offset) const
{
    const std::int32_t d = LPageManager->PageDataSize();
    const std::int64_t p = static_cast<std::int64_t>(ByteNo) + KLDInternalFileHeaderSize;
    const std::int64_t index = p / d;
    if (ByteNo < 0 || index >= FFilePages.ItemCount)
        throw EKLDException(kErrSeekPastEnd, {FFileSize, ByteNo});
    PageNo = FFilePages[static_cast<std::int32_t>(index)];
    Offset = static_cast<std::uint16_t>(KLDDiskPageHeaderSize + p % d);
}

// One loop serves both directions, split at page ends. Position may equal the length but not
// exceed it. The page list bounds the loop: bytes of Count beyond the last page are not
// transferred.
void TKLDInternalDBDirectAccessFile::Transfer(void *Buffer, std::int32_t Count, std::int32_t Position, bool Write)
{
    if (Position > FFileSize || Position < 0)
        throw EKLDException(kErrSeekPastEnd, {FFileSize, Position});
    const std::int32_t d = LPageManager->PageDataSize();
    auto *bytes = static_cast<std::uint8_t *>(Buffer);
    std::int32_t done = 0;
    std::int64_t p = static_cast<std::int64_t>(Position) + KLDInternalFileHeaderSize;
    std::int32_t index = static_cast<std::int32_t>(p / d);
    std::int32_t offset = static_cast<std::int32_t>(p % d);
    while (done < Count && index < FFilePages.ItemCount) {
        std::int32_t n = std::min(Count - done, d - offset);
        auto pageOffset = static_cast<std::uint16_t>(KLDDiskPageHeaderSize + offset);
        if (Write)
            LPageManager->WritePageRegion(bytes + done, FFilePages[index], pageOffset,
                                          static_cast<std::uint16_t>(n));
        else
            LPageManager->ReadPageRegion(bytes + done, FFilePages[index], pageOffset,
                                         static_cast<std::uint16_t>(n));
        done += n;
        offset = 0;
        ++index;
    }
}

void TKLDInternalDBDirectAccessFile::ReadBuffer(void *Buffer, std::int32_t Count, std::int32_t Position)
{
    RequireOpened("DirectReadBuffer");
    Transfer(Buffer, Count, Position, false);
}

// The length is read afresh and the end computed in 64 bits, so a large Position plus Count cannot
// wrap round and pass the check. The cast fits the signature that Transfer shares with reading.
void TKLDInternalDBDirectAccessFile::WriteBuffer(const void *Buffer, std::int32_t Count, std::int32_t Position)
{
    RequireOpened("DirectWriteBuffer");
    std::int32_t size = GetSize();
    if (static_cast<std::int64_t>(Position) + Count > size)
        throw EKLDException(kErrCannotWriteAfterEnd, {size, Position, Count});
    Transfer(const_cast<void *>(Buffer), Count, Position, true);
}

bool TKLDInternalDBDirectAccessFile::LockFile()
{
    RequireOpened("LockFile");
    return LPageManager->LockPageByte(FStartPageNo, 0);
}

bool TKLDInternalDBDirectAccessFile::UnlockFile()
{
    RequireOpened("UnlockFile");
    return LPageManager->UnlockPageByte(FStartPageNo, 0);
}

// The lock is asked for by content byte and lands on the matching byte of the page. MapByte throws
// for a byte outside the listed pages; the content itself is neither read nor changed.
bool TKLDInternalDBDirectAccessFile::LockByte(std::int32_t ByteNo)
{
    RequireOpened("LockByte");
    std::int32_t page;
    std::uint16_t offset;
    MapByte(ByteNo, page, offset);
    return LPageManager->LockPageByte(page, offset);
}

bool TKLDInternalDBDirectAccessFile::UnlockByte(std::int32_t ByteNo)
{
    RequireOpened("UnlockByte");
    std::int32_t page;
    std::uint16_t offset;
    MapByte(ByteNo, page, offset);
    return LPageManager->UnlockPageByte(page, offset);
}

bool TKLDInternalDBDirectAccessFile::IsByteLocked(std::int32_t ByteNo)
{
    RequireOpened("IsByteLocked");
    std::int32_t page;
    std::uint16_t offset;
    MapByte(ByteNo, page, offset);
    return LPageManager->IsPageByteLocked(page, offset);
}

// Cuts a range of content bytes into runs that each lie on one page and calls Run for them in
// order. The first run that returns true ends the walk with true; a ByteCount of zero or less
// calls nothing and gives false.
template <typename F>
bool TKLDInternalDBDirectAccessFile::AnyPageRun(std::int32_t ByteNo, std::int32_t ByteCount, F Run) const
{
    const std::int32_t d = LPageManager->PageDataSize();
    std::int32_t byte = ByteNo;
    std::int32_t left = ByteCount;
    while (left > 0) {
        std::int32_t page;
        std::uint16_t offset;
        MapByte(byte, page, offset);
        // offset includes the page header, which is taken off to find the room left on the page.
        // With 1000 data bytes a page, a start at data byte 900 and 250 bytes left, the runs are
        // 100 and 150.
        std::int32_t onPage = std::min(left, d - (offset - KLDDiskPageHeaderSize));
        if (Run(page, offset, static_cast<std::uint16_t>(onPage)))
            return true;
        byte += onPage;
        left -= onPage;
    }
    return false;
}

bool TKLDInternalDBDirectAccessFile::IsRegionLocked(std::int32_t ByteNo, std::int32_t ByteCount)
{
    RequireOpened("IsRegionLocked");
    return AnyPageRun(ByteNo, ByteCount, [this](std::int32_t page, std::uint16_t offset, std::uint16_t count) {
        return LPageManager->IsPageRegionLocked(page, offset, count);
    });
}

// All or nothing: when a page refuses, the runs locked before it are unlocked again. If 100 bytes
// are granted and the next 150 refused, taken is 100. As taken stops at the end of a run, the
// second walk cuts the range into the same runs.
bool TKLDInternalDBDirectAccessFile::LockRegion(std::int32_t ByteNo, std::int32_t ByteCount)
{
    RequireOpened("LockRegion");
    std::int32_t taken = 0;
    const bool refused =
        AnyPageRun(ByteNo, ByteCount, [this, &taken](std::int32_t page, std::uint16_t offset, std::uint16_t count) {
            if (!LPageManager->LockPageRegion(page, offset, count))
                return true;
            taken += count;
            return false;
        });
    if (refused && taken > 0)
        AnyPageRun(ByteNo, taken, [this](std::int32_t page, std::uint16_t offset, std::uint16_t count) {
            LPageManager->UnlockPageRegion(page, offset, count);
            return false;
        });
    return !refused;
}

bool TKLDInternalDBDirectAccessFile::UnlockRegion(std::int32_t ByteNo, std::int32_t ByteCount)
{
    RequireOpened("UnlockRegion");
    bool released = true;
    AnyPageRun(ByteNo, ByteCount, [this, &released](std::int32_t page, std::uint16_t offset, std::uint16_t count) {
        // The call stands left of the &&, so the remaining runs are unlocked even after one has
        // failed; the result is then false.
        released = LPageManager->UnlockPageRegion(page, offset, count) && released;
        return false;
    });
    return released;
}
