#pragma once
// The stream a cursor reads and writes one BLOB field through: the
// uncompressed bytes of a compressed BLOB stream over a temporary stream
// holding the stored image. The table data that made it takes the image back
// when the stream is closed (WriteBLOBFieldToRecordBuffer), if it was changed.

#include "db/storage/compression/compressed_blob_stream.h"
#include "db/storage/common/stream.h"
#include "db/storage/table/navigation.h"

#include <cstdint>
#include <memory>
#include <optional>

class TKLDStorageCursor;
class TKLDTableData;

class TKLDLocalBLOBStream : public TKLDStream {
public:
    TKLDLocalBLOBStream(std::unique_ptr<TKLDStream> TemporaryStream,
                        std::unique_ptr<TKLDCompressedBLOBStream> CompressedStream,
                        TKLDTableData &TableData, TKLDStorageCursor &Cursor,
                        TKLDBLOBOpenMode OpenMode, std::int32_t FieldNo);
    // The same with both streams held inside this one, so that a stream
    // opened for every row written costs one allocation instead of three:
    // the image is a temporary stream, the compressed stream is made by
    // OpenCompressedStream once the image holds what it is to read.
    TKLDLocalBLOBStream(TKLDTableData &TableData, TKLDStorageCursor &Cursor, TKLDBLOBOpenMode OpenMode,
                        std::int32_t FieldNo, bool DisableTempFiles);
    // The compressed stream goes before the stream under it.
    ~TKLDLocalBLOBStream() override;

    // Once, on a stream made with the second constructor.
    void OpenCompressedStream(const TKLDBLOBDescriptor &BLOBDescriptor, bool ToCreate);

    std::int64_t GetSize() override;
    // In the read-only open mode Write raises 10115 and SetSize 10116.
    void SetSize(std::int64_t NewSize) override;
    std::int64_t Read(void *Buffer, std::int64_t Count) override;
    std::int64_t Write(const void *Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, int Origin) override;

    // Hands the stream to its table data once; later calls do nothing.
    void Close();

    TKLDCompressedBLOBStream &CompressedStream() { return *FCompressedStream; }
    // The stored image, from position 0.
    TKLDStream &TemporaryStream() { return *FTemporaryStream; }
    TKLDBLOBOpenMode OpenMode() const { return FOpenMode; }
    std::int32_t FieldNo() const { return FFieldNo; }

private:
    // The streams in use: those given, or those held inside.
    TKLDStream *FTemporaryStream;
    TKLDCompressedBLOBStream *FCompressedStream = nullptr;
    std::unique_ptr<TKLDStream> FGivenTemporaryStream;
    std::unique_ptr<TKLDCompressedBLOBStream> FGivenCompressedStream;
    std::optional<TKLDTemporaryStream> FOwnTemporaryStream;
    std::optional<TKLDCompressedBLOBStream> FOwnCompressedStream;
    TKLDTableData &FTableData;
    TKLDStorageCursor &FCursor;
    TKLDBLOBOpenMode FOpenMode;
    std::int32_t FFieldNo;
    bool FClosed = false;
};
