/*
 * Ties the records, indexes and BLOB values of a temporary table together. CreateTable builds the
 * managers in a fixed order, and the other methods expect it to have run. A BLOB value is first
 * appended to the BLOB file and its position stored in the cursor's record buffer; InsertRecord
 * then copies that buffer into the record manager, adds the row to the indexes and commits.
 * Reading goes the other way, from the position in a record buffer to the entry and its compressed
 * image. The BLOB methods share one stream and its current position, so the order of their seeks,
 * reads and writes matters.
 */
#include "db/storage/temporary/temporary_table_data.h"
#include "db/storage/common/bits_array.h"

#include "db/storage/common/exception.h"
#include "db/storage/table/index_manager.h"
#include "db/storage/table/local_blob_stream.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/table/storage_session.h"
#include "db/storage/common/stream.h"
#include "db/storage/temporary/temporary_page_manager.h"
#include "db/storage/temporary/temporary_record_manager.h"

#include <cstring>

namespace {

constexpr std::int32_t BLOBFileReserve = 1048576;

} // namespace

TKLDTemporaryTableData::TKLDTemporaryTableData(TKLDDatabaseData *aDatabaseData,
                                               std::int32_t RecordsPerPage,
                                               std::int32_t AllocRecordsBy)
    : TKLDInProcessTableData(aDatabaseData), FRecordsPerPage(RecordsPerPage), FAllocRecordsBy(AllocRecordsBy)
{
}

// The page manager is a member of this class and would be destroyed before the inherited index
// manager if the release were left to the members' own destruction.
TKLDTemporaryTableData::~TKLDTemporaryTableData()
{
    // The managers go before the page manager their indexes live in.
    ReleaseManagers();
}

// No memory figure is passed, so the record manager takes the allocator's figure of free memory at
// this moment for its cache limit. Its constructor throws when the record size is 0 or too large.
void TKLDTemporaryTableData::CreateRecordManager()
{
    FRecordManager = std::make_unique<TKLDTemporaryRecordManager>(
        GetRecordBufferSize(), FRecordsPerPage, FAllocRecordsBy, FDisableTempFiles);
}

// Can be called again on a table that already exists: each part is replaced. The check for fields
// comes first, so a call without any leaves the old table as it was.
void TKLDTemporaryTableData::CreateTable(TKLDStorageCursor *Cursor, TKLDFieldDefs &FieldDefs,
                                         TKLDIndexDefs &IndexDefs,
                                         TKLDConstraintDefs &ConstraintDefs)
{
    if (FieldDefs.GetCount() == 0)
        throw EKLDException(kErrErrorCreatingTableInTemporaryTableDataCreateTable);
    // FDisableTempFiles has to be settled before the page manager, the record manager and the BLOB
    // file are made, as all three depend on it. Without a cursor the present name and setting
    // stay.
    if (Cursor) {
        FTableName = Cursor->FTableName;
        FDisableTempFiles = Cursor->FDisableTempFiles;
    }
    // The old managers may hold pages of the old page manager.
    FIndexManager.reset();
    FTemporaryPageManager = std::make_unique<TKLDTemporaryPageManager>(FDisableTempFiles);
    // Only a plain pointer for the base class; FTemporaryPageManager remains the owner.
    FPageManager = FTemporaryPageManager.get();
    CreateFieldManager(FieldDefs);
    CreateIndexManager(IndexDefs);
    CreateConstraintManager(ConstraintDefs);
    CreateRecordManager();
    if (Cursor)
        InitCursorBufferLayout(*Cursor);
    // A table without BLOB fields has no BLOB file, and EmptyTable and the BLOB writers test for
    // that. The reset matters when a table that had BLOB fields is created anew without them.
    if (FFieldManager->BlobFieldsPresent())
        CreateBLOBFile();
    else
        FBLOBFile.reset();
    static_cast<TKLDIndexManager &>(*FIndexManager).CreateIndexesByIndexDefs(Cursor);
    if (Cursor)
        Commit(*Cursor);
}

// The old entries are given up all at once by replacing the file. Positions taken from earlier
// record buffers are invalid afterwards.
void TKLDTemporaryTableData::EmptyTable(TKLDStorageCursor *Cursor)
{
    if (FBLOBFile)
        CreateBLOBFile();
    TKLDInProcessTableData::EmptyTable(Cursor);
}

// Bit numbers are the record numbers themselves, so the fifth row appended has bit 4.
std::int64_t TKLDTemporaryTableData::RecordIDToBitNo(const TKLDPageItemID &RecordID)
{
    return TKLDTemporaryRecordManager::RecordNoOf(RecordID);
}

TKLDPageItemID TKLDTemporaryTableData::BitNoToRecordID(std::int64_t BitNo)
{
    return TKLDTemporaryRecordManager::RecordIDOf(BitNo & 0xFFFFFFFFFFFF);
}

// The old stream is released before the new one is made, so the two never exist side by side.
void TKLDTemporaryTableData::CreateBLOBFile()
{
    FBLOBFile.reset();
    if (FDisableTempFiles)
        FBLOBFile = std::make_unique<TKLDMemoryStream>(nullptr, BLOBFileReserve);
    else
        FBLOBFile = std::make_unique<TKLDTemporaryStream>(false);
}

// Writes only the descriptor and returns where it starts. The stream is left right behind it, and
// the caller must write the image there before anything else moves the position. In a file of 1000
// bytes the 20-byte descriptor takes 1000 to 1019, the image starts at 1020 and 1000 is returned.
std::int64_t TKLDTemporaryTableData::AppendBLOBEntry(const TKLDPartialTemporaryBLOBDescriptor &Descriptor,
                                                     const TKLDNativeError &PositionError,
                                                     const TKLDNativeError &WriteError)
{
    const std::int64_t size = FBLOBFile->GetSize();
    SetStreamPosition(*FBLOBFile, PositionError, size);
    const std::int64_t written = FBLOBFile->Write(&Descriptor, sizeof Descriptor);
    if (written != static_cast<std::int64_t>(sizeof Descriptor))
        throw EKLDException(WriteError,
                            {size, FBLOBFile->GetSize(), static_cast<std::int64_t>(sizeof Descriptor), written});
    return size;
}

// Clearing the null flag is part of storing: with the flag set, readers ignore the position. The
// bytes are copied because the field's offset need not be aligned for a 64-bit value.
void TKLDTemporaryTableData::StoreBLOBPosition(TKLDStorageCursor &Cursor, std::int32_t FieldNo,
                                               std::int64_t Position)
{
    const TKLDFieldDef *field = FFieldManager->FieldDefs().GetDef(FieldNo);
    std::memcpy(Cursor.FCurrentRecordBuffer + field->FMemoryOffset, &Position, sizeof Position);
    SetBitInBuffer(false, FieldNo, Cursor.FCurrentRecordBuffer);
}

// The result means something only while the field's null flag is clear, so callers test the flag
// first.
std::int64_t TKLDTemporaryTableData::BLOBPosition(const unsigned char *RecordBuffer,
                                                  std::int32_t FieldNo) const
{
    std::int64_t position;
    std::memcpy(&position, RecordBuffer + FFieldManager->FieldDefs().GetDef(FieldNo)->FMemoryOffset,
                sizeof position);
    return position;
}

// Leaves the stream at the first byte of the image, which GetDirectBlobData relies on to read on
// without another seek.
void TKLDTemporaryTableData::ReadBLOBDescriptor(std::int64_t Position, TKLDPartialTemporaryBLOBDescriptor &Descriptor,
                                                const TKLDNativeError &PositionError, const TKLDNativeError &ReadError)
{
    SetStreamPosition(*FBLOBFile, PositionError, Position);
    ReadBufferFromStream(&Descriptor, sizeof Descriptor, *FBLOBFile, ReadError);
}

// A changed value gets a new entry at the end of the file, and the old entry stays behind unused.
// An unmodified stream returns early, so the record keeps the position it has.
void TKLDTemporaryTableData::WriteBLOBFieldToRecordBuffer(TKLDStorageCursor &Cursor,
                                                          std::int32_t FieldNo, TKLDStream &BLOBStream)
{
    if (!FBLOBFile)
        throw EKLDException(kErrNilPointerInWriteBLOBFieldToRecordBuffer);
    if (!BLOBStream.Modified)
        return;
    if (BLOBStream.GetSize() == 0) {
        SetBitInBuffer(true, FieldNo, Cursor.FCurrentRecordBuffer);
        return;
    }
    // The cast throws std::bad_cast for a stream of another class, before anything is written.
    auto &local = dynamic_cast<TKLDLocalBLOBStream &>(BLOBStream);
    TKLDCompressedBLOBStream &compressed = local.CompressedStream();
    const TKLDPartialTemporaryBLOBDescriptor descriptor{
        static_cast<std::int32_t>(compressed.BLOBDescriptor().NumBlocks),
        compressed.BLOBDescriptor().UncompressedSize, compressed.CompressedSize()};
    const std::int64_t position =
        AppendBLOBEntry(descriptor, kErrCannotSetStreamPositionInTemporaryTableDataWriteBLOBFieldToRecordBuffer,
                        kErrCannotWriteStreamInTemporaryTableDataWriteBLOBFieldToRecordBuffer);
    // The image is copied in its stored form, without compressing it again. The record gets the
    // position only after this, so a failed copy leaves the field as it was.
    local.TemporaryStream().SaveToStream(*FBLOBFile);
    StoreBLOBPosition(Cursor, FieldNo, position);
}

// Opens a BLOB value on a private copy of its image. Changes to the stream do not reach the BLOB
// file until WriteBLOBFieldToRecordBuffer appends them.
std::unique_ptr<TKLDLocalBLOBStream> TKLDTemporaryTableData::InternalCreateBlobStream(TKLDStorageCursor &Cursor,
                                                                             bool ToInsert,
                                                                             std::int32_t FieldNo,
                                                                             TKLDBLOBOpenMode OpenMode)
{
    if (!FBLOBFile)
        throw EKLDException(kErrNilPointerInInternalCreateBlobStream);
    const TKLDFieldDef *field = FFieldManager->FieldDefs().GetDef(FieldNo);
    auto image = std::make_unique<TKLDTemporaryStream>(FDisableTempFiles);
    const unsigned char *record = Cursor.FCurrentRecordBuffer;
    // True when there is no old value to load, or it is to be overwritten. The order counts:
    // IsBitSet may look at the record only once it is known not to be null.
    const bool toCreate = ToInsert || OpenMode == bomWrite || !record || IsBitSet(FieldNo, record);
    // A new value starts with zero sizes and the field's own block size and compression; for an
    // existing one the block count and size are filled in from its entry below.
    TKLDBLOBDescriptor descriptor{field->FBLOBBlockSize, 0, 0, 0, field->FBLOBCompressionAlgorithm,
                                  field->FBLOBCompressionMode, {0, 0}};
    if (!toCreate) {
        const std::int64_t position = BLOBPosition(record, FieldNo);
        TKLDPartialTemporaryBLOBDescriptor entry{};
        ReadBLOBDescriptor(position, entry, kErrCannotSetStreamPositionInTemporaryTableDataInternalCreateBlobStream,
                           kErrCannotReadFromStreamInTemporaryTableDataInternalCreateBlobStream);
        // For an entry at 1000 with a CompressedSize of 300, this copies bytes 1020 to 1319.
        image->LoadFromStreamWithPosition(*FBLOBFile, position + sizeof entry, entry.CompressedSize);
        descriptor.NumBlocks = entry.NumBlocks;
        descriptor.UncompressedSize = entry.UncompressedSize;
    }
    // The compressed stream holds only a plain pointer to the image. It stays valid below, since
    // moving the unique_ptr hands over ownership and leaves the object where it is.
    auto compressed =
        std::make_unique<TKLDCompressedBLOBStream>(image.get(), descriptor, toCreate, false);
    return std::make_unique<TKLDLocalBLOBStream>(std::move(image), std::move(compressed), *this,
                                                 Cursor, OpenMode, FieldNo);
}

// Hands out the image still compressed, in a buffer from the memory manager that the caller must
// free. A NULL field gives a zeroed descriptor and a null Data, which SetDirectBlobData turns back
// into NULL.
void TKLDTemporaryTableData::GetDirectBlobData(TKLDStorageCursor &, std::int32_t FieldNo,
                                               const unsigned char *RecordBuffer,
                                               TKLDPartialTemporaryBLOBDescriptor &Descriptor,
                                               void *&Data)
{
    Descriptor = {};
    Data = nullptr;
    if (IsBitSet(FieldNo, RecordBuffer))
        return;
    // The position is put back after a successful read, so a caller in the middle of using the
    // stream can go on from where it was.
    const std::int64_t previous = FBLOBFile->GetPosition();
    ReadBLOBDescriptor(BLOBPosition(RecordBuffer, FieldNo), Descriptor,
                       kErrCannotSetStreamPositionInTemporaryTableDataGetDirectBlobData,
                       kErrCannotReadFromStreamInTemporaryTableDataGetDirectBlobData);
    if (Descriptor.CompressedSize > 0) {
        Data = MemoryManager().GetMem(Descriptor.CompressedSize);
        // A failed read frees the buffer before the exception goes on, as the caller would not
        // know of it.
        try {
            ReadBufferFromStream(Data, Descriptor.CompressedSize, *FBLOBFile,
                                 kErrCannotReadFromStreamInTemporaryTableDataGetDirectBlobData);
        } catch (...) {
            MemoryManager().FreeAndNillMem(Data);
            throw;
        }
    }
    FBLOBFile->SetPosition(previous);
}

// Takes an image that is already compressed, as GetDirectBlobData returns it, and stores it
// unchanged. UncompressedSize decides whether the value is NULL; Data is not looked at in that
// case.
void TKLDTemporaryTableData::SetDirectBlobData(TKLDStorageCursor &Cursor, std::int32_t FieldNo,
                                               const TKLDPartialTemporaryBLOBDescriptor &Descriptor,
                                               const void *Data)
{
    if (!FBLOBFile)
        throw EKLDException(kErrNilPointerInSetDirectBlobData);
    if (Descriptor.UncompressedSize == 0) {
        SetBitInBuffer(true, FieldNo, Cursor.FCurrentRecordBuffer);
        return;
    }
    const std::int64_t position =
        AppendBLOBEntry(Descriptor, kErrCannotSetStreamPositionInTemporaryTableDataSetDirectBlobData,
                        kErrCannotWriteStreamInTemporaryTableDataSetDirectBlobData);
    WriteBufferToStream(Data, Descriptor.CompressedSize, *FBLOBFile,
                        kErrCannotWriteStreamInTemporaryTableDataSetDirectBlobData);
    StoreBLOBPosition(Cursor, FieldNo, position);
}

// BLOB fields must be written to the record buffer beforehand, as AddRecord copies the buffer as
// it stands. AddRecord also sets CurrentRecordID, so it has to come before the index insertion.
// When it fails, the method returns False with indexes and position flags untouched.
bool TKLDTemporaryTableData::InsertRecord(TKLDStorageCursor &Cursor)
{
    if (!FRecordManager)
        throw EKLDException(kErrNilPointerInTemporaryTableDataInsertRecord);
    if (!Cursor.FCurrentRecordBuffer)
        throw EKLDException(kErrNilPointerInTemporaryTableDataInsertRecord2);
    if (!FRecordManager->AddRecord(Cursor.SessionID(), Cursor.FCurrentRecordBuffer,
                                   Cursor.CurrentRecordID))
        return false;
    static_cast<TKLDIndexManager &>(*FIndexManager).InsertRecord(Cursor);
    Cursor.FirstPosition = false;
    Cursor.LastPosition = false;
    Commit(Cursor);
    return true;
}

// Record numbers are 1-based here: 7 becomes record 6, and anything below 2 becomes the first
// record. There is no upper limit; a number past the end shows up only when the record is read,
// where grmCurrent gives grrError.
void TKLDTemporaryTableData::InternalSetRecNo(TKLDStorageCursor &Cursor, std::int64_t RecNo)
{
    if (!FRecordManager)
        throw EKLDException(kErrNilPointerInInternalSetRecNo);
    Cursor.CurrentRecordID = TKLDTemporaryRecordManager::RecordIDOf(RecNo < 2 ? 0 : RecNo - 1);
}

// Worked out from the ID alone, without checking that the record still exists.
std::int64_t TKLDTemporaryTableData::InternalGetRecNo(TKLDStorageCursor &Cursor)
{
    if (!FRecordManager)
        throw EKLDException(kErrNilPointerInInternalGetRecNo);
    return TKLDTemporaryRecordManager::RecordNoOf(Cursor.CurrentRecordID) + 1;
}

std::int64_t TKLDTemporaryTableData::InternalGetRecordCount(TKLDStorageCursor &)
{
    if (!FRecordManager)
        throw EKLDException(kErrNilPointerInInternalGetRecordCount);
    // Counts rows in memory and in the file alike, so no scan is needed.
    return FRecordManager->FRecordCount;
}
