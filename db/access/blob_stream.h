#pragma once
// TKLDBLOBStream: the stream a dataset hands out for one BLOB field of its
// current record. It wraps the cursor's stream of the field; closing it
// after a change stores the data into the record and flags it modified. A
// dataset that has no stream for the field gives one that reads and writes
// nothing. Close the stream before posting the record.

#include "db/storage/common/stream.h"

#include <cstdint>

class TField;
class TKLDDataSet;
class TKLDLocalBLOBStream;
enum TBlobStreamMode : std::uint8_t;

class TKLDBLOBStream : public TKLDStream {
public:
    // A writing mode on a read-only dataset raises 10106.
    TKLDBLOBStream(TField &Field, TBlobStreamMode Mode);
    ~TKLDBLOBStream() override;

    std::int64_t GetSize() override;
    void SetSize(std::int64_t NewSize) override;
    std::int64_t Read(void *Buffer, std::int64_t Count) override;
    std::int64_t Write(const void *Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, int Origin) override;
    void Truncate() { SetSize(GetPosition()); }

    TKLDStream *BLOBStream() const;
    // Stored size of block-compressed data; 0 without a wrapped stream.
    std::int64_t CompressedSize() const;
    // The dataset closed its cursor: the wrapped stream is gone.
    void Detach() { FBLOBStream = nullptr; }

private:
    TField &FField;
    TKLDDataSet &FDataSet;
    TKLDLocalBLOBStream *FBLOBStream = nullptr;
};
