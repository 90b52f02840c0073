#include "db/storage/compression/compression.h"

#include "db/storage/compression/ppm.h"
#include "db/storage/common/memory_manager.h"

#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <stdexcept>

namespace {

// Failures of the library glue; the dispatch turns them into false.
class ECompressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::mutex LastErrorLock;
std::string LastCompressionError;

void SetLastCompressionError(std::string Text)
{
    std::lock_guard<std::mutex> g(LastErrorLock);
    LastCompressionError = std::move(Text);
}

// An output buffer of the engine allocator that is freed unless released.
class OutBufferGuard {
public:
    explicit OutBufferGuard(std::int64_t Size) : FBuffer(MemoryManager().GetMem(Size)) {}
    ~OutBufferGuard()
    {
        if (FBuffer)
            MemoryManager().FreeAndNillMem(FBuffer);
    }
    OutBufferGuard(const OutBufferGuard &) = delete;
    OutBufferGuard &operator=(const OutBufferGuard &) = delete;

    std::uint8_t *Data() { return static_cast<std::uint8_t *>(FBuffer); }
    void Resize(std::int64_t Size) { MemoryManager().ReallocMem(FBuffer, Size); }
    void *Release()
    {
        void *p = FBuffer;
        FBuffer = nullptr;
        return p;
    }

private:
    void *FBuffer;
};

std::int64_t RoundUp(std::int64_t v, std::int64_t step) { return (v + step - 1) / step * step; }

// zlib allocates zero-filled items x size; calloc refuses an overflowing product.
voidpf ZAlloc(voidpf, uInt Items, uInt Size) { return std::calloc(Items, Size); }
void ZFree(voidpf, voidpf Address) { std::free(Address); }

void ZCompressBuf(const void *InBuffer, std::int32_t InSize, void *&OutBuffer,
                  std::int32_t &OutSize, int Level)
{
    std::int64_t capacity = RoundUp(std::int64_t(InSize) + InSize / 10 + 12, 256);
    OutBufferGuard out(capacity);
    z_stream z{};
    z.zalloc = ZAlloc;
    z.zfree = ZFree;
    int rc = deflateInit(&z, Level);
    if (rc < 0)
        throw ECompressionError("error " + std::to_string(rc));
    z.next_in = static_cast<Bytef *>(const_cast<void *>(InBuffer));
    z.avail_in = uInt(InSize);
    z.next_out = out.Data();
    z.avail_out = uInt(capacity);
    for (;;) {
        rc = deflate(&z, Z_FINISH);
        if (rc == Z_STREAM_END)
            break;
        if (rc < 0 && !(rc == Z_BUF_ERROR && z.avail_out == 0)) {
            deflateEnd(&z);
            throw ECompressionError("error " + std::to_string(rc));
        }
        if (capacity + 256 > std::numeric_limits<std::int32_t>::max()) {
            deflateEnd(&z);
            throw ECompressionError("error " + std::to_string(Z_BUF_ERROR));
        }
        out.Resize(capacity + 256);
        z.next_out = out.Data() + z.total_out;
        z.avail_out = 256;
        capacity += 256;
    }
    deflateEnd(&z);
    OutSize = std::int32_t(z.total_out);
    out.Resize(OutSize);
    OutBuffer = out.Release();
}

// One inflate state per thread, reset between buffers: setting one up costs
// more than inflating the small buffers a table's description is kept in.
struct TInflater {
    TInflater() = default;
    TInflater(const TInflater &) = delete;
    TInflater &operator=(const TInflater &) = delete;
    ~TInflater()
    {
        if (Ready)
            inflateEnd(&Stream);
    }
    z_stream Stream{};
    bool Ready = false;
};

// Fails quietly: no buffer and size 0.
void ZDecompressBuf(const void *InBuffer, std::int32_t InSize, std::int32_t Estimate,
                    void *&OutBuffer, std::int32_t &OutSize)
{
    OutBuffer = nullptr;
    OutSize = 0;
    const std::int64_t step = RoundUp(InSize, 256);
    std::int64_t capacity = Estimate > 0 ? Estimate : step;
    OutBufferGuard out(capacity);
    thread_local TInflater inflater;
    z_stream &z = inflater.Stream;
    if (inflater.Ready && inflateReset(&z) != Z_OK) {
        inflateEnd(&z);
        inflater.Ready = false;
    }
    if (!inflater.Ready) {
        z = z_stream{};
        z.zalloc = ZAlloc;
        z.zfree = ZFree;
        if (inflateInit(&z) != Z_OK) {
            SetLastCompressionError(z.msg ? z.msg : "inflateInit failed");
            return;
        }
        inflater.Ready = true;
    }
    z.next_in = static_cast<Bytef *>(const_cast<void *>(InBuffer));
    z.avail_in = uInt(InSize);
    z.next_out = out.Data();
    z.avail_out = uInt(capacity);
    for (;;) {
        const int rc = inflate(&z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
            break;
        if (rc < 0 || capacity + step > std::numeric_limits<std::int32_t>::max()) {
            SetLastCompressionError(z.msg ? z.msg : "error " + std::to_string(rc));
            return;
        }
        out.Resize(capacity + step);
        z.next_out = out.Data() + z.total_out;
        z.avail_out = uInt(step);
        capacity += step;
    }
    OutSize = std::int32_t(z.total_out);
    out.Resize(std::max<std::int64_t>(OutSize, 1));
    OutBuffer = out.Release();
}

// The system's libbz2 ends the process on an internal error (it is built
// with its own error hook, which cannot be replaced). What can be guarded
// is guarded: parameters are checked here so that every refusal comes back
// as a result code.
void BZCompressBuf(const void *InBuffer, std::int32_t InSize, void *&OutBuffer,
                   std::int32_t &OutSize, int BlockSize100k)
{
    const double want = std::nearbyint(double(InSize) * 1.01) + 600;
    if (want > std::numeric_limits<std::int32_t>::max())
        throw ECompressionError("error " + std::to_string(BZ_PARAM_ERROR));
    OutSize = std::int32_t(want);
    OutBufferGuard out(OutSize);
    if (BlockSize100k < 1 || BlockSize100k > 9)
        throw ECompressionError("error " + std::to_string(BZ_PARAM_ERROR));
    unsigned int produced = unsigned(OutSize);
    const int rc = BZ2_bzBuffToBuffCompress(reinterpret_cast<char *>(out.Data()), &produced,
                                            static_cast<char *>(const_cast<void *>(InBuffer)),
                                            unsigned(InSize), BlockSize100k, 0, 0);
    if (rc < 0)
        throw ECompressionError("error " + std::to_string(rc));
    OutSize = std::int32_t(produced);
    OutBuffer = out.Release();
}

void BZDecompressBuf(const void *InBuffer, std::int32_t InSize, std::int32_t Estimate,
                     std::int32_t &OutSize, void *&OutBuffer)
{
    const std::int64_t step = RoundUp(std::int64_t(InSize) * 10, 65536);
    std::int64_t capacity = Estimate > 0 ? Estimate : step;
    OutBufferGuard out(capacity);
    for (;;) {
        unsigned int produced = unsigned(capacity);
        const int rc =
            BZ2_bzBuffToBuffDecompress(reinterpret_cast<char *>(out.Data()), &produced,
                                       static_cast<char *>(const_cast<void *>(InBuffer)),
                                       unsigned(InSize), 0, 0);
        if (rc == BZ_OUTBUFF_FULL && capacity + step <= std::numeric_limits<std::int32_t>::max()) {
            capacity += step;
            out.Resize(capacity);
            continue;
        }
        if (rc < 0)
            throw ECompressionError("error " + std::to_string(rc));
        OutSize = std::int32_t(produced);
        OutBuffer = out.Release();
        return;
    }
}

} // namespace

std::uint8_t StringToCompressionAlgorithm(std::string_view Name)
{
    std::string upper(Name);
    for (char &c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    static constexpr const char *Names[] = {"NONE", "ZLIB", "BZIP", "PPM"};
    for (std::uint8_t i = 0; i < 4; ++i)
        if (upper == Names[i])
            return i;
    return 0;
}

std::int32_t GetBlockSizeByCompressionMode(std::uint8_t Mode)
{
    if (Mode == 0)
        return 102400;
    if (Mode <= 3)
        return 524288;
    if (Mode <= 6)
        return 1048576;
    return 1572864;
}

std::string GetLastCompressionError()
{
    std::lock_guard<std::mutex> g(LastErrorLock);
    return LastCompressionError;
}

bool CompressBuffer(std::uint8_t Algorithm, std::uint8_t Mode, const void *InBuffer,
                    std::int32_t InSize, void *&OutBuffer, std::int32_t &OutSize)
{
    OutBuffer = nullptr;
    OutSize = 0;
    if (Algorithm == acaNone || InSize <= 0 || !InBuffer)
        return false;
    try {
        switch (Algorithm) {
        case acaZLIB: ZCompressBuf(InBuffer, InSize, OutBuffer, OutSize, Mode); break;
        case acaBZIP: BZCompressBuf(InBuffer, InSize, OutBuffer, OutSize, Mode); break;
        case acaPPM: PPMCompressBuf(InBuffer, InSize, OutBuffer, OutSize, Mode); break;
        default: return false;
        }
    } catch (...) {
        if (Algorithm == acaZLIB)
            SetLastCompressionError({});
        if (OutBuffer)
            MemoryManager().FreeAndNillMem(OutBuffer);
        OutSize = 0;
        return false;
    }
    if (OutSize <= 0 && OutBuffer)
        MemoryManager().FreeAndNillMem(OutBuffer);
    return OutSize > 0;
}

bool DecompressBuffer(std::uint8_t Algorithm, const void *InBuffer, std::int32_t InSize,
                      std::int32_t &OutSize, void *&OutBuffer)
{
    const std::int32_t estimate = std::max<std::int32_t>(OutSize, 0);
    OutBuffer = nullptr;
    OutSize = 0;
    if (Algorithm == acaNone || InSize <= 0 || !InBuffer)
        return false;
    try {
        switch (Algorithm) {
        case acaZLIB: ZDecompressBuf(InBuffer, InSize, estimate, OutBuffer, OutSize); break;
        case acaBZIP: BZDecompressBuf(InBuffer, InSize, estimate, OutSize, OutBuffer); break;
        case acaPPM:
            OutSize = estimate;
            PPMDecompressBuf(InBuffer, InSize, OutBuffer, OutSize);
            break;
        default: return false;
        }
    } catch (...) {
        if (Algorithm == acaZLIB)
            SetLastCompressionError({});
        if (OutBuffer)
            MemoryManager().FreeAndNillMem(OutBuffer);
        OutSize = 0;
        return false;
    }
    if (OutSize <= 0 && OutBuffer)
        MemoryManager().FreeAndNillMem(OutBuffer);
    return OutSize > 0;
}
