/*
 * Passes each stream call on to the cursor's stream of one BLOB field. The constructor opens that
 * stream, writes and resizes mark it modified, and the destructor closes the BLOB and then tells
 * the dataset of the change. Where there is no wrapped stream, sizes and counts come back as 0.
 */
#include "db/access/blob_stream.h"

#include "db/access/dataset.h"
#include "db/storage/common/exception.h"
#include "db/storage/table/local_blob_stream.h"

TKLDBLOBStream::TKLDBLOBStream(TField &Field, TBlobStreamMode Mode) : FField(Field), FDataSet(Field.DataSet())
{
    // Checked before the cursor is asked for a stream, so a refused mode opens nothing.
    if (Mode != bmRead && FDataSet.ReadOnly())
        throw EKLDException(kErrDatasetReadOnlyModeInBLOBStream);
    FBLOBStream = FDataSet.CreateCursorBlobStream(Field, Mode);
    if (!FBLOBStream)
        return;
    BlockSize = FBLOBStream->BlockSize;
    if (Mode == bmWrite) {
        FBLOBStream->SetSize(FBLOBStream->GetPosition());
        // The cut made on opening does not count as a change by itself.
        FBLOBStream->Modified = false;
    }
}

TKLDBLOBStream::~TKLDBLOBStream()
{
    FDataSet.DetachBlobStream(this);
    if (!FBLOBStream)
        return;
    // Read before CloseBlob, after which the wrapped stream is not touched again.
    const bool modified = FBLOBStream->Modified;
    FBLOBStream = nullptr;
    // Storing the data into the record buffer only copies what the stream holds.
    try {
        FDataSet.CloseBlob(FField);
    } catch (...) {
        // An exception must not leave a destructor; after a failed close the field is not reported
        // as changed.
        return;
    }
    if (modified)
        FDataSet.FieldChanged();
}

std::int64_t TKLDBLOBStream::GetSize() { return FBLOBStream ? FBLOBStream->GetSize() : 0; }

void TKLDBLOBStream::SetSize(std::int64_t NewSize)
{
    if (!FBLOBStream)
        return;
    // Cutting an empty stream to 0 is a change too: the field is emptied.
    FBLOBStream->SetSize(NewSize);
    if (FBLOBStream->GetSize() == NewSize)
        FBLOBStream->Modified = true;
}

std::int64_t TKLDBLOBStream::Read(void *Buffer, std::int64_t Count)
{
    return FBLOBStream ? FBLOBStream->Read(Buffer, Count) : 0;
}

std::int64_t TKLDBLOBStream::Write(const void *Buffer, std::int64_t Count)
{
    if (!FBLOBStream)
        return 0;
    const std::int64_t written = FBLOBStream->Write(Buffer, Count);
    if (Count > 0)
        FBLOBStream->Modified = true;
    return written;
}

std::int64_t TKLDBLOBStream::Seek(std::int64_t Offset, int Origin)
{
    return FBLOBStream ? FBLOBStream->Seek(Offset, Origin) : 0;
}

TKLDStream *TKLDBLOBStream::BLOBStream() const { return FBLOBStream; }

std::int64_t TKLDBLOBStream::CompressedSize() const
{
    return FBLOBStream ? FBLOBStream->CompressedStream().CompressedSize() : 0;
}
