#pragma once
// The stored form of one BLOB field, handed from one table to another
// without decompressing it, and what gives it back to the table it came from.

#include "db/storage/compression/compressed_blob_stream.h"

#include <functional>

struct TKLDDirectBlob {
    TKLDPartialTemporaryBLOBDescriptor Descriptor{};
    const void *Data = nullptr;
    std::function<void()> Release;

    TKLDDirectBlob() = default;
    TKLDDirectBlob(const TKLDDirectBlob &) = delete;
    TKLDDirectBlob &operator=(const TKLDDirectBlob &) = delete;
    ~TKLDDirectBlob()
    {
        if (Release)
            Release();
    }
};
