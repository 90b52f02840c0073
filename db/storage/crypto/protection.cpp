#include "db/storage/crypto/protection.h"

#include "db/storage/crypto/string_format.h"
#include "db/storage/common/stream.h"
#include "platform/files/files.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr std::int64_t ChunkSize = 4096;

TProgressHook &ProgressHook()
{
    static TProgressHook hook;
    return hook;
}

// Runs BeginCode/EndCode around Body; EndCode runs after a failure too.
template <typename Begin, typename End, typename Body>
void Bracketed(Begin begin, End end, Body body)
{
    begin();
    try {
        body();
    } catch (...) {
        end();
        throw;
    }
    end();
}

} // namespace

void RaiseNotImplemented(const char *Text) { throw std::runtime_error(Text); }

void SetProtectionProgress(TProgressHook Hook) { ProgressHook() = std::move(Hook); }

TProtection::TProtection(TProtectionRef AProtection) { SetProtection(std::move(AProtection)); }

TProtection::~TProtection() = default;

void TProtection::SetProtection(TProtectionRef Value)
{
    if (Value == FProtection)
        return;
    for (TProtection *p = Value.get(); p; p = p->FProtection.get())
        if (p == this)
            throw EProtection("Circular Protection detected, Protection Object is invalid.");
    FProtection = std::move(Value);
}

std::uint16_t TProtection::Identity() { RaiseNotImplemented("Not implemented 13"); }

void TProtection::BeginCode(TPAction Action) { ChainBegin(FProtection, Action); }

void TProtection::EndCode(TPAction Action) { ChainEnd(FProtection, Action); }

std::int64_t TProtection::CodeChunk(void *Buffer, std::int64_t Size, TPAction Action)
{
    if (!FProtection)
        return 0;
    return FProtection->CodeChunk(Buffer, Size, Action);
}

void TProtection::ChainBegin(const TProtectionRef &P, TPAction Action)
{
    if (P)
        P->BeginCode(Action);
}

void TProtection::ChainEnd(const TProtectionRef &P, TPAction Action)
{
    if (P)
        P->EndCode(Action);
}

void TProtection::ChainChunk(const TProtectionRef &P, void *Buffer, std::int64_t Size,
                             TPAction Action)
{
    if (P)
        P->CodeChunk(Buffer, Size, Action);
}

void TProtection::Progress(std::int64_t Current, std::int64_t Maximum)
{
    if (ProgressHook())
        ProgressHook()(*this, Current, Maximum);
}

std::int64_t TProtection::CodeBuffer(void *Buffer, std::int64_t BufferSize, TPAction Action)
{
    Bracketed([&] { BeginCode(Action); }, [&] { EndCode(Action); },
              [&] { CodeChunk(Buffer, BufferSize, Action); });
    return BufferSize;
}

void TProtection::CodeStream(TKLDStream *Source, TKLDStream *Dest, std::int64_t DataSize,
                             TPAction Action)
{
    if (!Source)
        return;
    if (!Dest)
        Dest = Source;
    if (DataSize < 0) {
        Source->SetPosition(0);
        DataSize = Source->Size();
    }
    Bracketed([&] { BeginCode(Action); }, [&] { EndCode(Action); }, [&] {
        Progress(0, DataSize);
        std::vector<std::uint8_t> buf(ChunkSize);
        std::int64_t srcPos = Source->Position();
        std::int64_t dstPos = Action == paCalc ? 0 : Dest->Position();
        std::int64_t done = 0;
        while (done < DataSize) {
            const std::int64_t want = std::min(ChunkSize, DataSize - done);
            if (Action != paCalc)
                Source->SetPosition(srcPos);
            const std::int64_t got = Source->Read(buf.data(), want);
            if (got <= 0)
                break;
            srcPos += got;
            CodeChunk(buf.data(), got, Action);
            if (Action != paCalc) {
                Dest->SetPosition(dstPos);
                if (Dest->Write(buf.data(), got) != got)
                    throw EProtection("Cannot write to stream");
                dstPos += got;
            }
            done += got;
            Progress(done, DataSize);
        }
        Progress(0, 0);
    });
}

void TProtection::CodeFile(const std::string &Source, const std::string &Dest, TPAction Action)
{
    // File names compare exactly: on this system two spellings are two files.
    const bool separate = Action != paCalc && Source != Dest &&
                          Dest.find_first_not_of(" \t") != std::string::npos;
    const bool inPlace = Action != paCalc && !separate;
    platform::FileHandle src =
        platform::OpenFile(Source, inPlace ? platform::FileAccess::ReadWrite
                                           : platform::FileAccess::Read);
    if (!src.Valid())
        throw EProtection("Cannot open file " + Source);
    platform::FileHandle dst;
    if (separate) {
        dst = platform::CreateFile(Dest);
        if (!dst.Valid())
            throw EProtection("Cannot create file " + Dest);
    }
    const platform::FileHandle &out = separate ? dst : src;
    const std::int64_t size = platform::FileSize(src);
    if (size < 0)
        throw EProtection("Cannot read file " + Source);
    std::int64_t done = 0;
    Bracketed([&] { BeginCode(Action); }, [&] { EndCode(Action); }, [&] {
        Progress(0, size);
        std::vector<std::uint8_t> buf(ChunkSize);
        while (done < size) {
            const std::int64_t got =
                platform::ReadAt(src, buf.data(), std::min(ChunkSize, size - done), done);
            if (got < 0)
                throw EProtection("Cannot read file " + Source);
            if (got == 0)
                break;
            CodeChunk(buf.data(), got, Action);
            if (Action != paCalc && platform::WriteAt(out, buf.data(), got, done) != got)
                throw EProtection("Cannot write file " + (separate ? Dest : Source));
            done += got;
            Progress(done, size);
        }
        Progress(0, 0);
    });
    if (separate && !platform::SetFileSize(dst, done))
        throw EProtection("Cannot write file " + Dest);
}

std::string TProtection::CodeString(const std::string &Source, TPAction Action, int Format)
{
    if (Source.empty())
        return {};
    std::string bytes = Action == paDecode
                            ? DecodeFromFormat(Source.data(), std::int64_t(Source.size()), Format)
                            : Source;
    // The same chunking as CodeStream over a memory stream processed in place.
    Bracketed([&] { BeginCode(Action); }, [&] { EndCode(Action); }, [&] {
        const std::int64_t size = std::int64_t(bytes.size());
        Progress(0, size);
        for (std::int64_t done = 0; done < size;) {
            const std::int64_t n = std::min(ChunkSize, size - done);
            CodeChunk(bytes.data() + done, n, Action);
            done += n;
            Progress(done, size);
        }
        Progress(0, 0);
    });
    if (Action == paDecode)
        return bytes;
    return EncodeToFormat(bytes.data(), std::int64_t(bytes.size()), Format);
}
