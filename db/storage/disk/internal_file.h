#pragma once
// Internal files: the engine's own structures kept inside the database file
// as chains of pages of one page type, linked by NextPageNo and named by the
// number of their first page. The first page's data starts with a 10-byte
// header; content byte p lies in the chain's page (p + 10) div D at data
// offset (p + 10) mod D (D = page data size), so a file of Size bytes needs
// ceil((Size + 10) / D) pages, at least one.
//
// A transacted file is read and written whole through the page cache, in a
// session: its changes become visible with the session's commit. A
// direct-access file has a fixed size and is addressed byte by byte straight
// in the file, past cache, transactions and cipher: its bytes are lock
// targets shared live by every process.

#include "db/storage/common/integer_array.h"

#include <cstdint>
#include <vector>

class TKLDDiskPageManager;

#pragma pack(push, 1)
//   offset  size  field                 meaning
//   0       1     HeaderSize            10
//   1       4     Size                  content bytes stored
//   5       4     DecompressedSize      content length before compression
//                                       (0 in direct-access files)
//   9       1     CompressionAlgorithm  0 none, 1 ZLIB, 2 BZIP, 3 PPM
struct TKLDInternalFileHeader {
    std::uint8_t HeaderSize;
    std::int32_t Size;
    std::int32_t DecompressedSize;
    std::uint8_t CompressionAlgorithm;
};
#pragma pack(pop)
static_assert(sizeof(TKLDInternalFileHeader) == 10);

constexpr std::int32_t KLDInternalFileHeaderSize = 10;
constexpr std::int32_t KLDSystemSessionID = -2;

// Pages a content of Size bytes occupies, for page data size D.
std::int32_t InternalFilePageCount(std::int32_t Size, std::int32_t D);

class TKLDInternalDBTransactedAccessFile {
public:
    TKLDInternalDBTransactedAccessFile(TKLDDiskPageManager *PageManager, std::uint16_t PageTypeID);

    void CreateFile(std::int32_t SessionID);
    // -1 keeps the current start page.
    void OpenFile(std::int32_t StartPageNo);
    // -1 deletes the open file. Releases exactly the pages of the chain.
    void DeleteFile(std::int32_t SessionID, std::int32_t StartPageNo);
    void CloseFile() { FStartPageNo = -1; }

    // Makes the chain exactly as long as NewSize needs: pages beyond are
    // released, missing ones appended.
    void SetFileSize(std::int32_t SessionID, std::int32_t NewSize, std::int32_t DecompressedSize,
                     std::uint8_t CompressionAlgorithm);
    // FileWasChanged: the first page had to be read from the file for this call.
    void GetFileSize(std::int32_t SessionID, std::int32_t &Size, std::int32_t &DecompressedSize,
                     std::uint8_t &CompressionAlgorithm, bool &FileWasChanged, bool SyncronizeAllowed);
    // The length a reader must provide.
    std::int32_t GetSize(std::int32_t SessionID);

    void ReadFile(std::int32_t SessionID, void *Buffer, std::int32_t Count, bool SynchronizeAllowed);
    // ReadFile for a caller that has just had the header from GetFileSize
    // with the first page as it was: the header is not read again.
    void ReadFileWithHeader(std::int32_t SessionID, void *Buffer, std::int32_t Count, std::int32_t Size,
                            std::int32_t DecompressedSize, std::uint8_t CompressionAlgorithm,
                            bool SynchronizeAllowed);
    // The file as stored: its header, then its Size content bytes as they
    // lie in the pages (compressed or not). Two equal images hold the same
    // content.
    void ReadImage(std::int32_t SessionID, std::vector<std::uint8_t> &Image, bool SynchronizeAllowed);
    // The first Count bytes of the content an image holds, decompressed.
    static void DecodeImage(const std::vector<std::uint8_t> &Image, void *Buffer, std::int32_t Count);
    void WriteFile(std::int32_t SessionID, const void *Buffer, std::int32_t Count, std::uint8_t Algorithm,
                   std::int32_t CompressionMode);

    // Gives a damaged first page a fresh header and an empty content; the
    // caller writes the file right after.
    void InitFileHeader(std::int32_t SessionID);

    bool LockFile();
    bool UnlockFile();

    std::int32_t StartPageNo() const { return FStartPageNo; }
    bool IsOpened() const { return FStartPageNo != -1; }

private:
    // Copies Wanted bytes of the page chain, from Skip bytes into its first
    // page, to Out; the bytes copied, fewer when the chain ends first.
    std::int32_t ReadPages(std::int32_t SessionID, std::uint8_t *Out, std::int32_t Skip, std::int32_t Wanted,
                           bool SynchronizeAllowed);
    void RequireOpened(const char *Operation) const;

    TKLDDiskPageManager *LPageManager;
    std::int32_t FStartPageNo = -1;
    std::uint16_t FPageTypeID;
};

class TKLDInternalDBDirectAccessFile {
public:
    TKLDInternalDBDirectAccessFile(TKLDDiskPageManager *PageManager, std::uint16_t PageTypeID);

    // All pages at once, in session -2, never enciphered. The file is opened
    // (OpenFile) before its bytes are addressed.
    void CreateFile(std::int32_t Size);
    // -1 keeps the current start page.
    void OpenFile(std::int32_t StartPageNo);
    // -1 deletes the open file.
    void DeleteFile(std::int32_t StartPageNo);
    void CloseFile();

    // The stored Size, read from the file.
    std::int32_t GetSize();
    void ReadBuffer(void *Buffer, std::int32_t Count, std::int32_t Position);
    void WriteBuffer(const void *Buffer, std::int32_t Count, std::int32_t Position);

    // The first byte of the first page.
    bool LockFile();
    bool UnlockFile();
    // The file byte holding content byte ByteNo.
    bool LockByte(std::int32_t ByteNo);
    bool UnlockByte(std::int32_t ByteNo);
    bool IsByteLocked(std::int32_t ByteNo);
    // Any content byte of ByteNo .. ByteNo + ByteCount - 1 locked, by any
    // handle (this one included).
    bool IsRegionLocked(std::int32_t ByteNo, std::int32_t ByteCount);
    // ByteNo .. ByteNo + ByteCount - 1 as one lock per page: all taken, or
    // none left taken. Unlocking names a region locked so.
    bool LockRegion(std::int32_t ByteNo, std::int32_t ByteCount);
    bool UnlockRegion(std::int32_t ByteNo, std::int32_t ByteCount);

    std::int32_t StartPageNo() const { return FStartPageNo; }
    std::int32_t FileSize() const { return FFileSize; }
    bool IsOpened() const { return FStartPageNo != -1; }

private:
    void RequireOpened(const char *Operation) const;
    // Page number and page offset of content byte ByteNo of the opened chain.
    void MapByte(std::int32_t ByteNo, std::int32_t &PageNo, std::uint16_t &Offset) const;
    // Calls Run(page, offset, count) on each page's part of the region, in
    // order, until one answers true; true if one did.
    template <typename F> bool AnyPageRun(std::int32_t ByteNo, std::int32_t ByteCount, F Run) const;
    void Transfer(void *Buffer, std::int32_t Count, std::int32_t Position, bool Write);

    TKLDDiskPageManager *LPageManager;
    std::int32_t FStartPageNo = -1;
    std::uint16_t FPageTypeID;
    std::int32_t FFileSize = 0;
    TKLDIntegerArray FFilePages;
};
