/*
 * Keeps the rows of a temporary table in memory blocks up to a limit and in a temporary file
 * beyond it. AddRecord gives a row the next number and hands that number back as a record ID.
 * GetRecordBuffer turns an ID into a number again, moves it by the navigation mode and has
 * ReadRecord fetch the bytes from whichever store the number falls in. Both paths rely on
 * FRecordCount, from which FlushTempPage also works out where the pending row belongs in the file.
 * Empty restarts the numbering at 0, so an ID kept from before can lie past the end or name a
 * different row.
 */
#include "db/storage/temporary/temporary_record_manager.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/common/stream.h"

#include <algorithm>
#include <cstring>

namespace {

// With 100-byte records a full block holds 65536 / 100 = 655 records. The first block starts with
// 4096 / 100 = 40 and grows to 80, 160, 320, 640 and finally 655.
constexpr std::int32_t kChunkBytes = 64 * 1024;
constexpr std::int32_t kFirstChunkBytes = 4 * 1024;

} // namespace

// The size check comes before any allocation and keeps FPageSize within 32 bits; it can divide by
// FRecordsPerPage because that is raised to at least 1.
TKLDTemporaryRecordManager::TKLDTemporaryRecordManager(std::int32_t RecordBufferSize,
                                                       std::int32_t RecordsPerPage,
                                                       std::int32_t,
                                                       bool DisableTempFiles,
                                                       std::int64_t FreeMemorySize)
    : FRecordsPerPage(RecordsPerPage > 0 ? RecordsPerPage : 1), FDisableTempFiles(DisableTempFiles)
{
    // A page of records must be addressable: a column declared some
    // gigabytes wide cannot be held.
    if (RecordBufferSize <= 0 || RecordBufferSize > INT32_MAX / FRecordsPerPage)
        throw EKLDException(kErrInvalidRecordSizeInTemporaryRecordManager, {RecordBufferSize});
    FRecordBufferSize = RecordBufferSize;
    FPageSize = FRecordsPerPage * RecordBufferSize;
    if (FreeMemorySize < 0)
        FreeMemorySize = MemoryManager().GetFreeMemorySize();
    // A tenth of the memory figure, counted in whole records: 1000000 bytes and 100-byte records
    // give 1000. The result may be 0, and then every record goes to the file unless temporary
    // files are disabled, in which case AddRecord and ReadRecord ignore this limit.
    FMaxCachedRecordCount = static_cast<std::int32_t>(
        std::min<std::int64_t>((FreeMemorySize / 10) / RecordBufferSize, INT32_MAX));
    // At least 1, since a record wider than 64 KB would give 0 and CachedRecord divides by this
    // count.
    FChunkRecordCount = std::max(1, kChunkBytes / RecordBufferSize);
    FTempPage = MemoryManager().GetMemAs<unsigned char>(FPageSize);
}

TKLDTemporaryRecordManager::~TKLDTemporaryRecordManager()
{
    FreeChunks();
    MemoryManager().FreeAndNil(FTempPage);
}

void TKLDTemporaryRecordManager::FreeChunks()
{
    for (unsigned char *&chunk : FChunks)
        MemoryManager().FreeAndNil(chunk);
    FChunks.clear();
    FFirstChunkRecordCount = 0;
}

// Either doubles the first block or appends a full-size one. The first block must reach
// FChunkRecordCount before a second is added, because CachedRecord finds the block by dividing by
// that count. Growing may move the first block, so a pointer from CachedRecord must not be kept
// across an append.
void TKLDTemporaryRecordManager::AddCacheRoom()
{
    if (FChunks.size() == 1 && FFirstChunkRecordCount < FChunkRecordCount) {
        const std::int32_t count = std::min(FChunkRecordCount, 2 * FFirstChunkRecordCount);
        MemoryManager().Realloc(FChunks.front(), static_cast<std::int64_t>(count) * FRecordBufferSize);
        FFirstChunkRecordCount = count;
        return;
    }
    const std::int32_t count = FChunks.empty()
                                   ? std::min(FChunkRecordCount, std::max(1, kFirstChunkBytes / FRecordBufferSize))
                                   : FChunkRecordCount;
    // Reserving first means push_back cannot fail for lack of room once the block is allocated,
    // which would leak the block.
    FChunks.reserve(FChunks.size() + 1);
    FChunks.push_back(MemoryManager().GetMemAs<unsigned char>(static_cast<std::int64_t>(count) * FRecordBufferSize));
    if (FChunks.size() == 1)
        FFirstChunkRecordCount = count;
}

// The cast to unsigned keeps a negative PageNo from spreading its sign into the upper bits. PageNo
// 5 with PageItemNo 1 gives 4294967296 + 5 = 4294967301.
std::int64_t TKLDTemporaryRecordManager::RecordNoOf(const TKLDPageItemID &RecordID)
{
    return static_cast<std::int64_t>(static_cast<std::uint32_t>(RecordID.PageNo)) |
           (static_cast<std::int64_t>(RecordID.PageItemNo) << 32);
}

TKLDPageItemID TKLDTemporaryRecordManager::RecordIDOf(std::int64_t RecordNo)
{
    return {static_cast<std::int32_t>(static_cast<std::uint32_t>(RecordNo & 0xFFFFFFFF)),
            static_cast<std::uint16_t>((RecordNo >> 32) & 0xFFFF)};
}

// The pending row is dropped, not written. FFirstChunkRecordCount stays as it is because the first
// block keeps its grown size.
void TKLDTemporaryRecordManager::Empty(std::int32_t)
{
    FRecordCount = 0;
    FCachedRecordCount = 0;
    FTempPageRecordCount = 0;
    // The first block stays for the next rows.
    for (std::size_t i = 1; i < FChunks.size(); ++i)
        MemoryManager().FreeAndNil(FChunks[i]);
    // The minimum covers a table that never had a block: resizing to 1 would then add a null block
    // that AddRecord takes for usable room.
    FChunks.resize(std::min<std::size_t>(FChunks.size(), 1));
    FTempPageFile.reset();
}

bool TKLDTemporaryRecordManager::AddRecord(std::int32_t, const unsigned char *RecordBuffer,
                                           TKLDPageItemID &RecordID)
{
    FAddFailure.clear();
    try {
        const bool toCache = FDisableTempFiles || FCachedRecordCount < FMaxCachedRecordCount;
        if (toCache) {
            // Records the present blocks can hold: with 655 to a block, a first block still at 40
            // gives 40, and two blocks give 655 + 655 = 1310. Testing for equality is enough, as
            // the cached count grows by one at a time.
            const std::int64_t room = FChunks.empty() ? 0
                                      : FFirstChunkRecordCount +
                                            static_cast<std::int64_t>(FChunks.size() - 1) * FChunkRecordCount;
            if (FCachedRecordCount == room)
                AddCacheRoom();
            std::memcpy(CachedRecord(FRecordCount), RecordBuffer, FRecordBufferSize);
            ++FCachedRecordCount;
        } else {
            if (!FTempPageFile)
                FTempPageFile = CreateTemporaryFileStream();
            // Must run before FRecordCount is raised, since the flush position is derived from it.
            // It also empties the buffer, so the new row lands at its start and at most one row is
            // pending.
            FlushTempPage();
            std::memcpy(FTempPage + static_cast<std::int64_t>(FTempPageRecordCount) * FRecordBufferSize,
                        RecordBuffer, FRecordBufferSize);
            ++FTempPageRecordCount;
        }
        // The ID is made from the count before it is raised, so the first row is number 0. A
        // failure earlier in the block leaves the count alone and the next row takes the same
        // number.
        RecordID = RecordIDOf(FRecordCount);
        ++FRecordCount;
        return true;
    } catch (...) {
        KeepAddFailure();
        return false;
    }
}

void TKLDTemporaryRecordManager::FlushTempPage()
{
    if (FTempPageRecordCount == 0)
        return;
    if (FTempPageRecordCount > FRecordsPerPage)
        throw EKLDException(kErrInvalidRecordCount, {FTempPageRecordCount, FRecordsPerPage});
    // The pending rows are the last ones counted. With a limit of 100, 103 records and 1 pending,
    // the slot is 103 - 100 - 1 = 2, which is where ReadRecord looks for record 102.
    const std::int64_t position =
        (FRecordCount - FMaxCachedRecordCount - FTempPageRecordCount) * FRecordBufferSize;
    if (FTempPageFile->Seek(position, soBeginning) != position)
        throw EKLDException(kErrCannotSetStreamPositionInFlushTempPage,
                            {position, FTempPageFile->GetPosition(), FTempPageFile->GetSize()});
    const std::int64_t bytes = static_cast<std::int64_t>(FTempPageRecordCount) * FRecordBufferSize;
    if (FTempPageFile->Write(FTempPage, bytes) != bytes)
        throw EKLDException(kErrErrorWritingStreamInFlushTempPage);
    FTempPageRecordCount = 0;
}

void TKLDTemporaryRecordManager::ReadRecord(std::int64_t RecordNo, unsigned char *RecordBuffer)
{
    if (!FDisableTempFiles && RecordNo >= FMaxCachedRecordCount) {
        // The wanted record may be the one still pending, so it has to reach the file first. The
        // file exists here, because GetRecordBuffer passes only numbers below the count and
        // AddRecord creates the file before counting a row beyond the limit.
        FlushTempPage();
        const std::int64_t position = (RecordNo - FMaxCachedRecordCount) * FRecordBufferSize;
        if (FTempPageFile->Seek(position, soBeginning) != position)
            throw EKLDException(kErrCannotSetStreamPositionInReadRecord,
                                {position, FTempPageFile->GetPosition(), FTempPageFile->GetSize()});
        const std::int64_t read = FTempPageFile->Read(RecordBuffer, FRecordBufferSize);
        if (read != FRecordBufferSize)
            throw EKLDException(kErrCannotReadFromStreamInReadRecord,
                {position, FTempPageFile->GetSize(), FRecordBufferSize, read});
        return;
    }
    if (!RecordBuffer || RecordNo < 0 || RecordNo >= FCachedRecordCount)
        throw EKLDException(kErrErrorRetrievingRecordInReadRecord);
    std::memcpy(RecordBuffer, CachedRecord(RecordNo), FRecordBufferSize);
}

// FirstPosition and LastPosition stand for the places before the first and after the last row and
// take precedence over the record ID. From either, only the step into the table succeeds;
// grmCurrent gives grrError there because no row is current.
void TKLDTemporaryRecordManager::GetRecordBuffer(std::int32_t, TKLDNavigationInfo &NavigationInfo)
{
    if (FRecordCount == 0) {
        NavigationInfo.GetRecordResult = grrEOF;
        return;
    }
    std::int64_t n = RecordNoOf(NavigationInfo.RecordID);
    TKLDGetRecordResult result = grrOK;
    if (NavigationInfo.FirstPosition) {
        if (NavigationInfo.GetRecordMode == grmNext) {
            n = 0;
            NavigationInfo.FirstPosition = false;
        } else {
            result = NavigationInfo.GetRecordMode == grmPrior ? grrBOF : grrError;
        }
    } else if (NavigationInfo.LastPosition) {
        if (NavigationInfo.GetRecordMode == grmPrior) {
            n = FRecordCount - 1;
            NavigationInfo.LastPosition = false;
        } else {
            result = NavigationInfo.GetRecordMode == grmNext ? grrEOF : grrError;
        }
    } else {
        switch (NavigationInfo.GetRecordMode) {
        case grmCurrent:
            if (n >= FRecordCount)
                result = grrError;
            break;
        case grmNext:
            if (n >= FRecordCount - 1)
                result = grrEOF;
            else
                ++n;
            break;
        case grmPrior:
            // A number past the end (the table was emptied and refilled) steps
            // back onto the last record.
            if (n == 0)
                result = grrBOF;
            else
                n = std::min<std::int64_t>(n - 1, FRecordCount - 1);
            break;
        default:
            result = grrError;
        }
    }
    NavigationInfo.GetRecordResult = result;
    // At an end or on an error the record ID and the buffer stay untouched, so the position is
    // kept. On success the ID changes only after the read, so a read that throws keeps the old
    // one.
    if (result != grrOK)
        return;
    ReadRecord(n, NavigationInfo.RecordBuffer);
    NavigationInfo.RecordID = RecordIDOf(n);
}

// Compares whole record numbers, that is, the order of appending. Comparing PageNo first would be
// wrong, as it holds the low bits.
std::int32_t TKLDTemporaryRecordManager::CompareRecordID(const TKLDPageItemID &RecordID1,
                                                         const TKLDPageItemID &RecordID2)
{
    const std::int64_t a = RecordNoOf(RecordID1);
    const std::int64_t b = RecordNoOf(RecordID2);
    return a == b ? 0 : (a > b ? 1 : -1);
}

// The answer is exact here: the 1-based number of the row, or -1 when the ID lies past the last
// one.
std::int64_t TKLDTemporaryRecordManager::GetApproximateRecNo(std::int32_t,
                                                             const TKLDPageItemID &RecordID)
{
    const std::int64_t n = RecordNoOf(RecordID);
    return n < FRecordCount ? n + 1 : -1;
}
