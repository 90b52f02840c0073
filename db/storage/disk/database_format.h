#pragma once
// The database file as it lies on disk (extension ".kld"). All integers are
// little-endian and records packed.
//
// A file may begin with an arbitrary prefix (a program the database was
// appended to); the database proper starts at offset S, 0 for an ordinary
// file, otherwise found by searching for the signature followed by a header
// size of 76. From S on:
//
//   offset from S  size          content
//   0              76            database header TKLDDBHeader
//   76             280           crypto header TKLDCryptoHeader
//   356            20            locked-bytes area TKLDLockedBytes
//   376            4             last object id (32-bit signed; 0 when new)
//   380            PageSize each pages 0, 1, 2 ... (page header: page.h)
//
// On opening the offsets are recomputed from the stored sizes. The length of
// the file is always S + 380 + TotalPageCount * PageSize.
//
// Single-byte locks mark the structures shared between processes: S + 358
// free space (taken by nobody), S + 359 table list, S + 360 database header
// (commits, page allocation and release, opening), S + 376 last object id.
//
// Free space. With D = PageSize - 40 and E = PageCountInExtent: a PFS page
// holds one bit per page for P = 8 * D pages starting with itself (PFS page k
// is page k * P; page n is bit (n mod P) mod 8 of data byte (n mod P) div 8;
// set = in use). An EAM page holds two bits per extent of E pages for
// X = 4 * D extents (EAM page k lies at k * X * E, or one page further when
// that is a PFS page; extent e is bits 2j, 2j + 1, j = (e mod X) mod 4, of
// data byte (e mod X) div 4; 3 = every page in use, 1 = some page free or
// none in use, 0 = never computed). PFS and EAM pages are never enciphered.
// With 4096-byte pages and 8 pages per extent page 0 is the first PFS page
// and page 1 the first EAM page.
//
// A new file holds page 0 PFS, 1 EAM, 2 system directory, 3 active-sessions
// file, 4 table list (created by the database layer).
//
// Beside the database file, "<name>-journal" exists only while a commit
// writes, or after one was cut off: see journal.h.

#include <cstdint>
#include <string>

#pragma pack(push, 1)

// Database header, 76 bytes at S.
//
//   offset  size  field              meaning                               new file
//   0       16    Signature          file signature                        "VURIVAZEVARAVAVO"
//   16      2     HeaderSize         size of this header (16-bit signed)   76
//   18      8     Version            format version (IEEE double)          7.92
//   26      2     PageSize           bytes per page, header included       as asked (4096)
//   28      2     PageCountInExtent  pages per extent of the extent map    as asked (8)
//   30      4     TotalPageCount     pages in the file                     0
//   34      4     LastUsedPageNo     highest page in use that is not a     -1
//                                    free-space page; -1 when none
//   38      4     State              commit counter, +1 per commit         0
//   42      1     WriteChangesState  1 while a commit writes pages, 2 at   2
//                                    rest
//   43      1     Encrypted          0xFF: page data and control block     0xFF with a
//                                    enciphered                            password, else 0
//   44      32    Reserved                                                 zero
//
// A file opened with WriteChangesState other than 2, or a Version below
// 2.99, needs repair. A Version outside 1 to 7.92 (or not a number) was
// written by no engine: such a file is refused.
struct TKLDDBHeader {
    char Signature[16];
    std::int16_t HeaderSize;
    double Version;
    std::uint16_t PageSize;
    std::uint16_t PageCountInExtent;
    std::int32_t TotalPageCount;
    std::int32_t LastUsedPageNo;
    std::int32_t State;
    std::uint8_t WriteChangesState;
    std::uint8_t Encrypted;
    std::uint8_t Reserved[32];
};

// Crypto header, 280 bytes at S + HeaderSize, present in every file.
//
//   offset  size  field             meaning
//   0       2     CryptoHeaderSize  280
//   2       1     CryptoAlgorithm   TKLDCryptoAlgorithm ordinal; 0 when not encrypted
//   3       1     CryptoMode        written 0, never read
//   4       256   ControlBlock      256 random bytes (each 0..254), enciphered
//                                   with the password; zero when not encrypted
//   260     4     ControlBlockCRC   CRC32 of the control block before
//                                   enciphering; 0 when not encrypted
//   264     16    Reserverd         zero
//
// A password is right when the deciphered block has the stored CRC32; no
// other trace of it is kept.
struct TKLDCryptoHeader {
    std::int16_t CryptoHeaderSize;
    std::uint8_t CryptoAlgorithm;
    std::uint8_t CryptoMode;
    std::uint8_t ControlBlock[256];
    std::uint32_t ControlBlockCRC;
    std::uint8_t Reserverd[16];
};

// Locked-bytes area, 20 bytes after the crypto header. The three bytes are
// written 0 and never read: their position is what counts, as lock targets.
//
//   offset  size  field           meaning
//   0       2     LockedByteSize  20 (the only field read on opening)
//   2       1     FSMByte         free-space lock target
//   3       1     TablesByte      table-list lock target
//   4       1     DBHeaderByte    database-header lock target
//   5       15    Reserved
struct TKLDLockedBytes {
    std::int16_t LockedByteSize;
    std::uint8_t FSMByte;
    std::uint8_t TablesByte;
    std::uint8_t DBHeaderByte;
    std::uint8_t Reserved[15];
};

#pragma pack(pop)

static_assert(sizeof(TKLDDBHeader) == 76);
static_assert(sizeof(TKLDCryptoHeader) == 280);
static_assert(sizeof(TKLDLockedBytes) == 20);

inline constexpr char KLDDatabaseSignature[] = "VURIVAZEVARAVAVO";
constexpr std::int32_t KLDSignatureSize = 16;
constexpr double KLDDatabaseVersion = 7.92;
constexpr double KLDOldestDatabaseVersion = 1.0;
constexpr std::uint8_t KLDWriteChangesInProgress = 1;
constexpr std::uint8_t KLDWriteChangesDone = 2;
constexpr std::int32_t KLDDiskPageHeaderSize = 40;

