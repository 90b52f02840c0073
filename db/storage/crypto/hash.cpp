#include "db/storage/crypto/hash.h"

#include "db/storage/crypto/string_format.h"
#include "db/storage/common/stream.h"
#include "platform/files/files.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

static_assert(std::endian::native == std::endian::little,
              "digest words are read as little-endian bytes in place");

namespace {

using std::rotl;

inline std::uint32_t LoadLE(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Wiping that the optimiser keeps.
void Wipe(void *p, std::size_t n)
{
    volatile auto *v = static_cast<volatile std::uint8_t *>(p);
    while (n--)
        *v++ = 0;
}

// RIPEMD message word order and rotations, four rounds per line.
constexpr std::uint8_t RL[64] = {
    0, 1, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 7, 4, 13, 1,  10, 6,
    15, 3, 12, 0,  9,  5,  2,  14, 11, 8,  3,  10, 14, 4,  9,  15, 8, 1, 2,  7,  0,  6,
    13, 11, 5,  12, 1,  9,  11, 10, 0,  8,  12, 4,  13, 3,  7,  15, 14, 5, 6, 2};
constexpr std::uint8_t RR[64] = {
    5,  14, 7,  0, 9, 2,  11, 4,  13, 6,  15, 8,  1,  10, 3,  12, 6,  11, 3,  7,  0,  13,
    5,  10, 14, 15, 8, 12, 4,  9,  1,  2,  15, 5,  1,  3,  7,  14, 6,  9,  11, 8,  12, 2,
    10, 0,  4,  13, 8, 6,  4,  1,  3,  11, 15, 0,  5,  12, 2,  13, 9,  7,  10, 14};
constexpr std::uint8_t SL[64] = {
    11, 14, 15, 12, 5,  8,  7,  9,  11, 13, 14, 15, 6,  7,  9,  8,  7,  6,  8,  13, 11, 9,
    7,  15, 7,  12, 15, 9,  11, 7,  13, 12, 11, 13, 6,  7,  14, 9,  13, 15, 14, 8,  13, 6,
    5,  12, 7,  5,  11, 12, 14, 15, 14, 15, 9,  8,  9,  14, 5,  6,  8,  6,  5,  12};
constexpr std::uint8_t SR[64] = {
    8,  9,  9,  11, 13, 15, 15, 5,  7,  7,  8,  11, 14, 14, 12, 6,  9,  13, 15, 7,  12, 8,
    9,  11, 7,  7,  12, 7,  6,  15, 13, 11, 9,  7,  15, 11, 8,  6,  6,  14, 12, 13, 5,  14,
    13, 13, 7,  5,  15, 5,  8,  11, 14, 14, 6,  14, 6,  9,  12, 9,  12, 5,  15, 8};
constexpr std::uint32_t KL[4] = {0x00000000, 0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC};
constexpr std::uint32_t KR[4] = {0x50A28BE6, 0x5C4DD124, 0x6D703EF3, 0x00000000};

inline std::uint32_t RipeF(int round, std::uint32_t x, std::uint32_t y, std::uint32_t z)
{
    switch (round) {
    case 0: return x ^ y ^ z;
    case 1: return (x & y) | (~x & z);
    case 2: return (x | ~y) ^ z;
    default: return (x & z) | (y & ~z);
    }
}

// One step of either line: the left line uses the functions in order, the
// right line in reverse.
inline void RipeStep(std::uint32_t &a, std::uint32_t &b, std::uint32_t &c, std::uint32_t &d,
                     std::uint32_t f, std::uint32_t x, std::uint32_t k, int s)
{
    const std::uint32_t t = rotl(a + f + x + k, s);
    a = d;
    d = c;
    c = b;
    b = t;
}

void RipeRound(int r, const std::uint32_t *X, std::uint32_t *L, std::uint32_t *R)
{
    for (int j = 16 * r; j < 16 * r + 16; ++j) {
        RipeStep(L[0], L[1], L[2], L[3], RipeF(r, L[1], L[2], L[3]), X[RL[j]], KL[r], SL[j]);
        RipeStep(R[0], R[1], R[2], R[3], RipeF(3 - r, R[1], R[2], R[3]), X[RR[j]], KR[r], SR[j]);
    }
}

} // namespace

// --- THash ------------------------------------------------------------------

void THash::TestVector() { RaiseNotImplemented("Not implemented 14"); }

std::uint8_t *THash::DigestKey() { RaiseNotImplemented("Not implemented 14"); }

bool THash::SelfTest() { RaiseNotImplemented("Not implemented 14"); }

std::string THash::DigestStr(int Format)
{
    return EncodeToFormat(DigestKey(), DigestKeySize(), Format);
}

void THash::BeginCode(TPAction Action)
{
    Init();
    if (Action == paWipe)
        RaiseNotImplemented("Not implemented 12");
    ChainBegin(Protection(), Action);
}

void THash::EndCode(TPAction Action)
{
    ChainEnd(Protection(), Action);
    if (Action == paCalc)
        Done();
    else
        Init();
}

std::int64_t THash::CodeChunk(void *Buffer, std::int64_t Size, TPAction Action)
{
    if (Action != paDecode)
        ChainChunk(Protection(), Buffer, Size, Action);
    if (HasAction(Action) && Buffer) {
        auto *p = static_cast<std::uint8_t *>(Buffer);
        const std::int64_t d = DigestKeySize();
        switch (Action) {
        case paCalc:
            Calc(Buffer, Size);
            break;
        case paScramble:
        case paWipe:
            for (std::int64_t i = 0; i < Size; i += d) {
                const std::int64_t n = std::min(d, Size - i);
                Calc(p + i, n);
                Done();
                std::memcpy(p + i, DigestKey(), std::size_t(n));
            }
            break;
        case paEncode:
        case paDecode:
            for (std::int64_t i = 0; i < Size; i += d) {
                const std::int64_t n = std::min(d, Size - i);
                std::vector<std::uint8_t> prev(DigestKey(), DigestKey() + d);
                Calc(prev.data(), d);
                Done();
                const std::uint8_t *k = DigestKey();
                for (std::int64_t j = 0; j < n; ++j)
                    p[i + j] ^= k[j];
            }
            break;
        }
    }
    if (Action == paDecode)
        ChainChunk(Protection(), Buffer, Size, Action);
    return Size;
}

std::string THash::CalcBuffer(THashClass Class, const void *Buffer, std::int64_t BufferSize,
                              TProtectionRef Protection, int Format)
{
    THashRef h = Class();
    h->SetProtection(std::move(Protection));
    h->Init();
    h->Calc(Buffer, BufferSize);
    h->Done();
    return EncodeToFormat(h->DigestKey(), h->DigestKeySize(), Format);
}

std::string THash::CalcString(THashClass Class, const std::string &Data,
                              TProtectionRef Protection, int Format)
{
    return CalcBuffer(Class, Data.data(), std::int64_t(Data.size()), std::move(Protection),
                      Format);
}

std::string THash::CalcStream(THashClass Class, TKLDStream &Stream, std::int64_t StreamSize,
                              TProtectionRef Protection, int Format)
{
    THashRef h = Class();
    h->SetProtection(std::move(Protection));
    if (StreamSize < 0) {
        Stream.SetPosition(0);
        StreamSize = Stream.Size();
    }
    h->Init();
    std::vector<std::uint8_t> buf(4096);
    std::int64_t done = 0;
    while (done < StreamSize) {
        const std::int64_t got =
            Stream.Read(buf.data(), std::min<std::int64_t>(4096, StreamSize - done));
        if (got < 1)
            break;
        h->Calc(buf.data(), got);
        done += got;
        h->Progress(done, StreamSize);
    }
    h->Progress(0, 0);
    h->Done();
    return EncodeToFormat(h->DigestKey(), h->DigestKeySize(), Format);
}

std::string THash::CalcFile(THashClass Class, const std::string &FileName,
                            TProtectionRef Protection, int Format)
{
    platform::FileHandle f = platform::OpenFile(FileName, platform::FileAccess::Read);
    const std::int64_t size = f.Valid() ? platform::FileSize(f) : -1;
    if (size < 0)
        throw EProtection("Cannot open file " + FileName);
    THashRef h = Class();
    h->SetProtection(std::move(Protection));
    h->Init();
    std::vector<std::uint8_t> buf(4096);
    std::int64_t done = 0;
    while (done < size) {
        const std::int64_t got =
            platform::ReadAt(f, buf.data(), std::min<std::int64_t>(4096, size - done), done);
        if (got < 0)
            throw EProtection("Cannot read file " + FileName);
        if (got < 1)
            break;
        h->Calc(buf.data(), got);
        done += got;
        h->Progress(done, size);
    }
    h->Progress(0, 0);
    h->Done();
    return EncodeToFormat(h->DigestKey(), h->DigestKeySize(), Format);
}

// --- THash_MD4 and its frame -------------------------------------------------

THash_MD4::~THash_MD4() { Wipe(FDigest, sizeof FDigest); }

void THash_MD4::TestVector() { RaiseNotImplemented("THash_MD4.TestVector not implemented 28"); }

void THash_MD4::Init()
{
    std::memset(FBuffer, 0, sizeof FBuffer);
    std::memset(FDigest, 0, sizeof FDigest);
    FDigest[0] = 0x67452301;
    FDigest[1] = 0xEFCDAB89;
    FDigest[2] = 0x98BADCFE;
    FDigest[3] = 0x10325476;
    FCount = 0;
}

void THash_MD4::Calc(const void *Data, std::int64_t DataSize)
{
    if (DataSize <= 0)
        return;
    const auto *p = static_cast<const std::uint8_t *>(Data);
    std::uint32_t used = FCount % 64;
    FCount += std::uint32_t(DataSize);
    while (DataSize > 0) {
        const std::uint32_t n = std::uint32_t(std::min<std::int64_t>(64 - used, DataSize));
        std::memcpy(FBuffer + used, p, n);
        used += n;
        p += n;
        DataSize -= n;
        if (used == 64) {
            HashBlock();
            used = 0;
        }
    }
}

void THash_MD4::Done()
{
    std::uint32_t used = FCount % 64;
    FBuffer[used++] = 0x80;
    std::memset(FBuffer + used, 0, 64 - used);
    if (used > 56) {
        HashBlock();
        std::memset(FBuffer, 0, 64);
    }
    const std::uint32_t bits = FCount * 8;
    for (int i = 0; i < 4; ++i)
        FBuffer[56 + i] = std::uint8_t(bits >> (8 * i));
    HashBlock();
    std::memset(FBuffer, 0, 64);
}

std::uint8_t *THash_MD4::DigestKey() { return reinterpret_cast<std::uint8_t *>(FDigest); }

void THash_MD4::HashBlock()
{
    std::uint32_t X[16];
    for (int i = 0; i < 16; ++i)
        X[i] = LoadLE(FBuffer + 4 * i);
    std::uint32_t a = FDigest[0], b = FDigest[1], c = FDigest[2], d = FDigest[3];
    auto F = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); };
    auto G = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) {
        return (x & y) | (x & z) | (y & z);
    };
    auto H = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; };
    static constexpr int S1[4] = {3, 7, 11, 19}, S2[4] = {3, 5, 9, 13}, S3[4] = {3, 9, 11, 15};
    static constexpr int O2[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    static constexpr int O3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    auto step = [&](std::uint32_t f, int k, std::uint32_t add, int s) {
        const std::uint32_t t = rotl(a + f + X[k] + add, s);
        a = d;
        d = c;
        c = b;
        b = t;
    };
    for (int i = 0; i < 16; ++i)
        step(F(b, c, d), i, 0, S1[i % 4]);
    for (int i = 0; i < 16; ++i)
        step(G(b, c, d), O2[i], 0x5A827999, S2[i % 4]);
    for (int i = 0; i < 16; ++i)
        step(H(b, c, d), O3[i], 0x6ED9EBA1, S3[i % 4]);
    FDigest[0] += a;
    FDigest[1] += b;
    FDigest[2] += c;
    FDigest[3] += d;
}

// --- RIPEMD-128 and RIPEMD-256 ----------------------------------------------

void THash_RipeMD128::TestVector()
{
    RaiseNotImplemented("THash_RipeMD128.TestVector not implemented 30");
}

void THash_RipeMD128::HashBlock()
{
    std::uint32_t X[16];
    for (int i = 0; i < 16; ++i)
        X[i] = LoadLE(FBuffer + 4 * i);
    std::uint32_t L[4] = {FDigest[0], FDigest[1], FDigest[2], FDigest[3]};
    std::uint32_t R[4] = {FDigest[0], FDigest[1], FDigest[2], FDigest[3]};
    for (int r = 0; r < 4; ++r)
        RipeRound(r, X, L, R);
    const std::uint32_t t = FDigest[1] + L[2] + R[3];
    FDigest[1] = FDigest[2] + L[3] + R[0];
    FDigest[2] = FDigest[3] + L[0] + R[1];
    FDigest[3] = FDigest[0] + L[1] + R[2];
    FDigest[0] = t;
}

void THash_RipeMD256::TestVector()
{
    RaiseNotImplemented("THash_RipeMD256.TestVector not implemented 31");
}

void THash_RipeMD256::Init()
{
    THash_MD4::Init();
    FDigest[4] = 0x76543210;
    FDigest[5] = 0xFEDCBA98;
    FDigest[6] = 0x89ABCDEF;
    FDigest[7] = 0x01234567;
}

void THash_RipeMD256::HashBlock()
{
    std::uint32_t X[16];
    for (int i = 0; i < 16; ++i)
        X[i] = LoadLE(FBuffer + 4 * i);
    std::uint32_t L[4] = {FDigest[0], FDigest[1], FDigest[2], FDigest[3]};
    std::uint32_t R[4] = {FDigest[4], FDigest[5], FDigest[6], FDigest[7]};
    // After each round one register changes line: A, then B, C and D.
    for (int r = 0; r < 4; ++r) {
        RipeRound(r, X, L, R);
        std::swap(L[r], R[r]);
    }
    for (int i = 0; i < 4; ++i) {
        FDigest[i] += L[i];
        FDigest[4 + i] += R[i];
    }
}
