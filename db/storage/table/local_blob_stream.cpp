/*
 * Passes reads, writes and seeks of one BLOB field to a compressed stream and notes in Modified
 * whether the content changed. Both constructors end with the same two working pointers, to
 * streams handed in or to streams held inside, so the other methods need not know which. With the
 * second constructor, OpenCompressedStream must come before any access to the data, and Close
 * finally hands the result to the table data.
 */
#include "db/storage/table/local_blob_stream.h"

#include "db/storage/common/exception.h"
#include "db/storage/table/table_data.h"

TKLDLocalBLOBStream::TKLDLocalBLOBStream(std::unique_ptr<TKLDStream> TemporaryStream,
                                         std::unique_ptr<TKLDCompressedBLOBStream> CompressedStream,
                                         TKLDTableData &TableData, TKLDStorageCursor &Cursor,
                                         TKLDBLOBOpenMode OpenMode, std::int32_t FieldNo)
    : FTemporaryStream(TemporaryStream.get()), FCompressedStream(CompressedStream.get()),
      FGivenTemporaryStream(std::move(TemporaryStream)), FGivenCompressedStream(std::move(CompressedStream)),
      FTableData(TableData), FCursor(Cursor), FOpenMode(OpenMode), FFieldNo(FieldNo)
{
}

TKLDLocalBLOBStream::TKLDLocalBLOBStream(TKLDTableData &TableData, TKLDStorageCursor &Cursor,
                                         TKLDBLOBOpenMode OpenMode, std::int32_t FieldNo, bool DisableTempFiles)
    : FTemporaryStream(nullptr), FTableData(TableData), FCursor(Cursor), FOpenMode(OpenMode), FFieldNo(FieldNo)
{
    FTemporaryStream = &FOwnTemporaryStream.emplace(DisableTempFiles);
}

// Does not call Close: a stream destroyed without it never hands its changes to the table data.
TKLDLocalBLOBStream::~TKLDLocalBLOBStream()
{
    FCompressedStream = nullptr;
    FGivenCompressedStream.reset();
    FOwnCompressedStream.reset();
    FGivenTemporaryStream.reset();
    FOwnTemporaryStream.reset();
}

void TKLDLocalBLOBStream::OpenCompressedStream(const TKLDBLOBDescriptor &BLOBDescriptor, bool ToCreate)
{
    FCompressedStream = &FOwnCompressedStream.emplace(FTemporaryStream, BLOBDescriptor, ToCreate, false);
}

std::int64_t TKLDLocalBLOBStream::GetSize() { return FCompressedStream->GetSize(); }

void TKLDLocalBLOBStream::SetSize(std::int64_t NewSize)
{
    if (FOpenMode == bomRead)
        throw EKLDException(kErrResizeReadOnlyStream);
    const std::int64_t before = FCompressedStream->GetSize();
    FCompressedStream->SetSize(NewSize);
    // Compares real sizes, so setting 100 bytes on a stream of 100 leaves Modified alone.
    if (FCompressedStream->GetSize() != before)
        Modified = true;
}

std::int64_t TKLDLocalBLOBStream::Read(void *Buffer, std::int64_t Count)
{
    return FCompressedStream->Read(Buffer, Count);
}

std::int64_t TKLDLocalBLOBStream::Write(const void *Buffer, std::int64_t Count)
{
    if (FOpenMode == bomRead)
        throw EKLDException(kErrWriteToReadOnlyStream);
    const std::int64_t written = FCompressedStream->Write(Buffer, Count);
    if (written > 0)
        Modified = true;
    return written;
}

std::int64_t TKLDLocalBLOBStream::Seek(std::int64_t Offset, int Origin)
{
    return FCompressedStream->Seek(Offset, Origin);
}

void TKLDLocalBLOBStream::Close()
{
    if (FClosed)
        return;
    // Set before the hand-over, so a repeated call does nothing, even when the first one threw.
    FClosed = true;
    FTableData.WriteBLOBFieldToRecordBuffer(FCursor, FFieldNo, *this);
}
