#include "db/storage/crypto/cipher.h"

#include "db/storage/common/memory_manager.h"

#include <algorithm>
#include <cstring>

namespace {

void Fill(std::uint8_t *p, int n, std::uint8_t v)
{
    volatile std::uint8_t *q = p;
    for (int i = 0; i < n; ++i)
        q[i] = v;
}

void XorInto(std::uint8_t *Dest, const std::uint8_t *Src, int n)
{
    for (int i = 0; i < n; ++i)
        Dest[i] ^= Src[i];
}

} // namespace

bool TCipher::CheckCipherKeySize = false;

THashClass TCipher::DefaultHashClass() { return &THash_RipeMD256::New; }

TCipher::TCipher(const TCipherContext &Context, TProtectionRef AProtection)
    : TProtection(std::move(AProtection)), FHashClass(DefaultHashClass()),
      FKeySize(Context.KeySize), FBufSize(Context.BufSize), FUserSize(Context.UserSize)
{
    FVector = MemoryManager().GetMemAs<std::uint8_t>(FBufSize);
    FFeedback = MemoryManager().GetMemAs<std::uint8_t>(FBufSize);
    FBuffer = MemoryManager().GetMemAs<std::uint8_t>(FBufSize);
    // The key schedules are read as words: align them.
    FUserBlock = MemoryManager().GetMemAs<std::uint8_t>(FUserSize + 16);
    FUser = FUserBlock + (16 - reinterpret_cast<std::uintptr_t>(FUserBlock) % 16) % 16;
    Protect();
}

TCipher::~TCipher()
{
    Protect();
    MemoryManager().FreeAndNil(FVector);
    MemoryManager().FreeAndNil(FFeedback);
    MemoryManager().FreeAndNil(FBuffer);
    MemoryManager().FreeAndNil(FUserBlock);
    FUser = nullptr;
}

THash &TCipher::Hash()
{
    if (!FHash)
        FHash = FHashClass();
    return *FHash;
}

void TCipher::SetHashClass(THashClass Value)
{
    if (Value == FHashClass)
        return;
    FHash.reset();
    FHashClass = Value ? Value : DefaultHashClass();
}

void TCipher::SetFlag(int Index, bool Value)
{
    if (Value)
        FFlags |= 1 << Index;
    else
        FFlags &= ~(1 << Index);
}

void TCipher::TestVector() { RaiseNotImplemented("Not implemented 14"); }

void TCipher::Protect()
{
    SetFlag(1, false);
    SetFlag(0, false);
    for (std::uint8_t v : {std::uint8_t(0xAA), std::uint8_t(0x55)}) {
        Fill(FVector, FBufSize, v);
        Fill(FFeedback, FBufSize, v);
        Fill(FBuffer, FBufSize, v);
        Fill(FUser, FUserSize, v);
    }
    Fill(FVector, FBufSize, CipherVectorFillByte);
    Fill(FFeedback, FBufSize, CipherVectorFillByte);
    Fill(FBuffer, FBufSize, 0);
    Fill(FUser, FUserSize, 0);
}

void TCipher::StartInit(int &Size)
{
    SetFlag(1, false);
    Protect();
    if (Size < 0)
        Size = 0;
    if (Size > FKeySize) {
        if (CheckCipherKeySize)
            throw ECipherException(2, std::string("Length from Encryptionkey is invalid.\r\n") +
                                          "Keysize for " + ClassName() + " must be to 0-" +
                                          std::to_string(FKeySize) + " bytes");
        Size = FKeySize;
    }
}

void TCipher::FinishInit(const void *IVector)
{
    if (IVector)
        std::memmove(FVector, IVector, std::size_t(FBufSize));
    else
        EncodeBlock(FVector);
    std::memcpy(FFeedback, FVector, std::size_t(FBufSize));
    SetFlag(1, true);
}

void TCipher::Done()
{
    if (std::memcmp(FVector, FFeedback, std::size_t(FBufSize)) != 0) {
        std::memcpy(FBuffer, FFeedback, std::size_t(FBufSize));
        std::memcpy(FFeedback, FVector, std::size_t(FBufSize));
    }
}

void TCipher::InitKey(const std::string &Key, const void *IVector)
{
    THash &h = Hash();
    h.Init();
    h.Calc(Key.data(), std::int64_t(Key.size()));
    h.Done();
    const int n = std::min(h.DigestKeySize(), FKeySize);
    Init(h.DigestKey(), n, IVector);
    // The raw key must not stay in the hash object.
    EncodeBuffer(h.DigestKey(), h.DigestKey(), h.DigestKeySize());
    Done();
    SetFlag(0, true);
}

void TCipher::CheckInitialized() const
{
    if (!Initialized())
        throw ECipherException(3, std::string(ClassName()) +
                                      " is not initialized call Init() or InitKey() before.");
}

// The tail of the block modes: K := E(F); out := in ^ K; F := K ^ F.
void TCipher::XorKeyStreamTail(const std::uint8_t *In, std::uint8_t *Out, std::int64_t Count)
{
    std::memcpy(FBuffer, FFeedback, std::size_t(FBufSize));
    EncodeBlock(FBuffer);
    for (std::int64_t i = 0; i < Count; ++i)
        Out[i] = In[i] ^ FBuffer[i];
    XorInto(FFeedback, FBuffer, FBufSize);
}

void TCipher::ShiftIn(std::uint8_t Byte)
{
    std::memmove(FFeedback, FFeedback + 1, std::size_t(FBufSize - 1));
    FFeedback[FBufSize - 1] = Byte;
}

void TCipher::EncodeBuffer(const void *Source, void *Dest, std::int64_t DataSize)
{
    CheckInitialized();
    const auto *s = static_cast<const std::uint8_t *>(Source);
    auto *d = static_cast<std::uint8_t *>(Dest);
    const int B = FBufSize;
    const std::int64_t full = DataSize > 0 ? DataSize / B * B : 0;
    const std::int64_t tail = DataSize > 0 ? DataSize - full : 0;
    std::uint8_t *t = FBuffer;
    switch (FMode) {
    case cmCTS:
    case cmCBC:
        for (std::int64_t i = 0; i < full; i += B) {
            for (int j = 0; j < B; ++j)
                t[j] = s[i + j] ^ FFeedback[j];
            EncodeBlock(t);
            std::memcpy(d + i, t, std::size_t(B));
            if (FMode == cmCTS)
                XorInto(FFeedback, t, B);
            else
                std::memcpy(FFeedback, t, std::size_t(B));
        }
        if (tail)
            XorKeyStreamTail(s + full, d + full, tail);
        break;
    case cmCFB:
        for (std::int64_t i = 0; i < DataSize; ++i) {
            std::memcpy(t, FFeedback, std::size_t(B));
            EncodeBlock(t);
            const std::uint8_t c = s[i] ^ t[0];
            d[i] = c;
            ShiftIn(c);
        }
        break;
    case cmOFB:
        for (std::int64_t i = 0; i < DataSize; ++i) {
            std::memcpy(t, FFeedback, std::size_t(B));
            EncodeBlock(t);
            d[i] = s[i] ^ t[0];
            ShiftIn(t[0]);
        }
        break;
    case cmECB:
        if (s != d)
            std::memmove(d, s, std::size_t(std::max<std::int64_t>(DataSize, 0)));
        for (std::int64_t i = 0; i < full; i += B)
            EncodeBlock(d + i);
        // A partial last block takes the key stream of the chained modes, so
        // that it can be deciphered.
        if (tail)
            XorKeyStreamTail(d + full, d + full, tail);
        break;
    case cmCTSMAC:
    case cmCBCMAC:
        for (std::int64_t i = 0; i < full; i += B) {
            for (int j = 0; j < B; ++j)
                t[j] = s[i + j] ^ FFeedback[j];
            EncodeBlock(t);
            if (FMode == cmCTSMAC)
                XorInto(FFeedback, t, B);
            else
                std::memcpy(FFeedback, t, std::size_t(B));
        }
        // The tail bytes enter the MAC before the closing encipherment.
        if (tail) {
            for (std::int64_t j = 0; j < tail; ++j)
                FFeedback[j] ^= s[full + j];
            std::memcpy(t, FFeedback, std::size_t(B));
            EncodeBlock(t);
            XorInto(FFeedback, t, B);
        }
        break;
    case cmCFBMAC:
        for (std::int64_t i = 0; i < DataSize; ++i) {
            std::memcpy(t, FFeedback, std::size_t(B));
            EncodeBlock(t);
            ShiftIn(s[i] ^ t[0]);
        }
        break;
    }
}

void TCipher::DecodeBuffer(const void *Source, void *Dest, std::int64_t DataSize)
{
    CheckInitialized();
    const auto *s = static_cast<const std::uint8_t *>(Source);
    auto *d = static_cast<std::uint8_t *>(Dest);
    const int B = FBufSize;
    const std::int64_t full = DataSize > 0 ? DataSize / B * B : 0;
    const std::int64_t tail = DataSize > 0 ? DataSize - full : 0;
    std::uint8_t *t = FBuffer;
    switch (FMode) {
    case cmCTS:
    case cmCBC: {
        std::uint8_t c[32];
        for (std::int64_t i = 0; i < full; i += B) {
            std::memcpy(c, s + i, std::size_t(B));
            std::memcpy(t, c, std::size_t(B));
            DecodeBlock(t);
            for (int j = 0; j < B; ++j)
                d[i + j] = t[j] ^ FFeedback[j];
            if (FMode == cmCTS)
                XorInto(FFeedback, c, B);
            else
                std::memcpy(FFeedback, c, std::size_t(B));
        }
        if (tail)
            XorKeyStreamTail(s + full, d + full, tail);
        break;
    }
    case cmCFB:
        for (std::int64_t i = 0; i < DataSize; ++i) {
            std::memcpy(t, FFeedback, std::size_t(B));
            EncodeBlock(t);
            const std::uint8_t c = s[i];
            ShiftIn(c);
            d[i] = c ^ t[0];
        }
        break;
    case cmOFB:
        EncodeBuffer(Source, Dest, DataSize);
        break;
    case cmECB:
        if (s != d)
            std::memmove(d, s, std::size_t(std::max<std::int64_t>(DataSize, 0)));
        for (std::int64_t i = 0; i < full; i += B)
            DecodeBlock(d + i);
        if (tail)
            XorKeyStreamTail(d + full, d + full, tail);
        break;
    case cmCTSMAC:
    case cmCBCMAC:
    case cmCFBMAC:
        EncodeBuffer(Source, Dest, DataSize);
        break;
    }
}

void TCipher::BeginCode(TPAction Action)
{
    CheckInitialized();
    if (Action == paWipe)
        RaiseNotImplemented("Not implemented 12");
    if (Action != paCalc)
        Done();
    ChainBegin(Protection(), Action);
}

void TCipher::EndCode(TPAction Action)
{
    ChainEnd(Protection(), Action);
    if (Action == paWipe)
        RaiseNotImplemented("Not implemented 12");
    if (Action != paCalc)
        Done();
}

std::int64_t TCipher::CodeChunk(void *Buffer, std::int64_t Size, TPAction Action)
{
    if (Action == paDecode) {
        if (HasAction(paDecode))
            DecodeBuffer(Buffer, Buffer, Size);
        ChainChunk(Protection(), Buffer, Size, Action);
    } else {
        ChainChunk(Protection(), Buffer, Size, Action);
        if (HasAction(Action))
            EncodeBuffer(Buffer, Buffer, Size);
    }
    return Size;
}
