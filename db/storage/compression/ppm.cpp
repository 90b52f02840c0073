#include "db/storage/compression/ppm.h"

#include "db/storage/common/memory_manager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <vector>

// The model lives in one heap of 12-byte units addressed by 32-bit offsets
// (0 is null). Records, packed little-endian:
//   context, one unit: 0 NumStats (u16), 2 SummFreq (u16), 4 Stats (u32),
//     8 Suffix (u32); a context with one symbol keeps that state in bytes
//     2-7 instead of SummFreq and Stats.
//   state, 6 bytes: 0 Symbol, 1 Freq, 2 Successor (u32).
// The start of the heap holds the text of the symbols seen (raw successors
// point into it); units are taken from the top down for contexts and from
// the bottom of the units area up for state lists.

namespace {

constexpr int MaxOrder = 64;
constexpr std::uint32_t UnitSize = 12;
constexpr int NumIndexes = 38;
constexpr int IntBits = 7;
constexpr int PeriodBits = 7;
constexpr std::uint32_t BinScale = 1u << (IntBits + PeriodBits);
constexpr int MaxFreq = 124;
constexpr std::uint32_t Top = 1u << 24, Bot = 1u << 15;

constexpr std::uint8_t ExpEscape[16] = {25, 14, 9, 7, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 2};
constexpr std::uint16_t InitBinEsc[8] = {0x3CDD, 0x1F3F, 0x59BF, 0x48F3,
                                         0x64A1, 0x5ABC, 0x6632, 0x6051};

struct LevelParams {
    int Order;
    int MemoryMiB;
};
constexpr LevelParams Levels[10] = {{2, 2},   {2, 2},   {3, 3},   {4, 7},    {5, 16},
                                    {7, 22},  {8, 25},  {10, 40}, {13, 100}, {16, 100}};
constexpr std::uint32_t Variant = 6;

// Size classes of the sub-allocator and the context statistics tables.
struct StaticTables {
    std::uint8_t Indx2Units[NumIndexes];
    std::uint8_t Units2Indx[128];
    std::uint8_t NS2Indx[256];
    std::uint8_t NS2BSIndx[256];
    std::uint8_t HB2Flag[256];
};

const StaticTables &Tables()
{
    static const StaticTables t = [] {
        StaticTables r{};
        for (int i = 0, k = 0; i < NumIndexes; ++i) {
            int step = i >= 12 ? 4 : (i >> 2) + 1;
            do
                r.Units2Indx[k++] = std::uint8_t(i);
            while (--step);
            r.Indx2Units[i] = std::uint8_t(k);
        }
        r.NS2BSIndx[0] = 0 << 1;
        r.NS2BSIndx[1] = 1 << 1;
        std::memset(r.NS2BSIndx + 2, 2 << 1, 9);
        std::memset(r.NS2BSIndx + 11, 3 << 1, 256 - 11);
        int i = 0;
        for (; i < 3; ++i)
            r.NS2Indx[i] = std::uint8_t(i);
        for (int m = i, k = 1; i < 256; ++i) {
            r.NS2Indx[i] = std::uint8_t(m);
            if (--k == 0)
                k = (++m) - 2;
        }
        std::memset(r.HB2Flag, 0, 0x40);
        std::memset(r.HB2Flag + 0x40, 8, 0x100 - 0x40);
        return r;
    }();
    return t;
}

struct See {
    std::uint16_t Summ;
    std::uint8_t Shift;
    std::uint8_t Count;

    unsigned Mean()
    {
        const unsigned r = Summ >> Shift;
        Summ = std::uint16_t(Summ - r);
        return r + (r == 0);
    }
    void Update()
    {
        if (Shift < PeriodBits && --Count == 0) {
            Summ = std::uint16_t(Summ << 1);
            Count = std::uint8_t(3 << Shift++);
        }
    }
};

// A state copied out of the heap.
struct StateValue {
    std::uint8_t Symbol;
    std::uint8_t Freq;
    std::uint32_t Successor;
};

class PpmModel {
public:
    PpmModel(std::uint32_t HeapSize, int Order) : FSize(HeapSize), FMaxOrder(Order)
    {
        // One spare unit above the heap; offset 0 stays unused (null).
        FBase = static_cast<std::uint8_t *>(std::calloc(1, std::size_t(HeapSize) + 2 * UnitSize));
        if (!FBase)
            throw std::bad_alloc();
        RestartModel();
    }
    ~PpmModel() { std::free(FBase); }
    PpmModel(const PpmModel &) = delete;
    PpmModel &operator=(const PpmModel &) = delete;

    template <typename Coder> void EncodeSymbol(Coder &rc, int symbol);
    template <typename Coder> int DecodeSymbol(Coder &rc);

private:
    // --- raw field access -----------------------------------------------
    std::uint8_t *P(std::uint32_t ref) const { return FBase + ref; }
    std::uint16_t U16(std::uint32_t at) const
    {
        std::uint16_t v;
        std::memcpy(&v, FBase + at, 2);
        return v;
    }
    void SetU16(std::uint32_t at, unsigned v)
    {
        const std::uint16_t x = std::uint16_t(v);
        std::memcpy(FBase + at, &x, 2);
    }
    std::uint32_t U32(std::uint32_t at) const
    {
        std::uint32_t v;
        std::memcpy(&v, FBase + at, 4);
        return v;
    }
    void SetU32(std::uint32_t at, std::uint32_t v) { std::memcpy(FBase + at, &v, 4); }

    // Contexts.
    unsigned NumStats(std::uint32_t c) const { return U16(c); }
    void SetNumStats(std::uint32_t c, unsigned v) { SetU16(c, v); }
    unsigned SummFreq(std::uint32_t c) const { return U16(c + 2); }
    void SetSummFreq(std::uint32_t c, unsigned v) { SetU16(c + 2, v); }
    std::uint32_t Stats(std::uint32_t c) const { return U32(c + 4); }
    void SetStats(std::uint32_t c, std::uint32_t v) { SetU32(c + 4, v); }
    std::uint32_t Suffix(std::uint32_t c) const { return U32(c + 8); }
    void SetSuffix(std::uint32_t c, std::uint32_t v) { SetU32(c + 8, v); }
    static std::uint32_t OneState(std::uint32_t c) { return c + 2; }

    // States.
    static constexpr std::uint32_t StateSize = 6;
    std::uint8_t Symbol(std::uint32_t s) const { return FBase[s]; }
    std::uint8_t Freq(std::uint32_t s) const { return FBase[s + 1]; }
    void SetFreq(std::uint32_t s, unsigned v) { FBase[s + 1] = std::uint8_t(v); }
    std::uint32_t Successor(std::uint32_t s) const { return U32(s + 2); }
    void SetSuccessor(std::uint32_t s, std::uint32_t v) { SetU32(s + 2, v); }
    StateValue Get(std::uint32_t s) const { return {Symbol(s), Freq(s), Successor(s)}; }
    void Put(std::uint32_t s, const StateValue &v)
    {
        FBase[s] = v.Symbol;
        FBase[s + 1] = v.Freq;
        SetSuccessor(s, v.Successor);
    }
    void SwapStates(std::uint32_t a, std::uint32_t b)
    {
        const StateValue t = Get(a);
        Put(a, Get(b));
        Put(b, t);
    }

    // --- sub-allocator ---------------------------------------------------
    unsigned I2U(unsigned indx) const { return Tables().Indx2Units[indx]; }
    unsigned U2I(unsigned nu) const { return Tables().Units2Indx[nu - 1]; }
    static std::uint32_t U2B(unsigned nu) { return nu * UnitSize; }

    void InsertNode(std::uint32_t node, unsigned indx)
    {
        SetU32(node, FFreeList[indx]);
        FFreeList[indx] = node;
    }
    std::uint32_t RemoveNode(unsigned indx)
    {
        const std::uint32_t node = FFreeList[indx];
        FFreeList[indx] = U32(node);
        return node;
    }
    // A block of nu units (1..128) into the free lists, split into exact sizes.
    void InsertBlock(std::uint32_t ptr, unsigned nu)
    {
        unsigned i = U2I(nu);
        if (I2U(i) != nu) {
            const unsigned k = I2U(--i);
            InsertNode(ptr + U2B(k), U2I(nu - k));
        }
        InsertNode(ptr, i);
    }
    void SplitBlock(std::uint32_t ptr, unsigned oldIndx, unsigned newIndx)
    {
        const unsigned nu = I2U(oldIndx) - I2U(newIndx);
        InsertBlock(ptr + U2B(I2U(newIndx)), nu);
    }
    // Merges neighbouring free blocks so that larger requests can be met.
    void GlueFreeBlocks();
    std::uint32_t AllocUnitsRare(unsigned indx);
    std::uint32_t AllocUnits(unsigned indx)
    {
        if (FFreeList[indx])
            return RemoveNode(indx);
        const std::uint32_t numBytes = U2B(I2U(indx));
        if (numBytes <= FHiUnit - FLoUnit) {
            const std::uint32_t r = FLoUnit;
            FLoUnit += numBytes;
            return r;
        }
        return AllocUnitsRare(indx);
    }
    std::uint32_t AllocContext()
    {
        if (FHiUnit != FLoUnit)
            return FHiUnit -= UnitSize;
        if (FFreeList[0])
            return RemoveNode(0);
        return AllocUnitsRare(0);
    }
    std::uint32_t ShrinkUnits(std::uint32_t oldPtr, unsigned oldNU, unsigned newNU)
    {
        const unsigned i0 = U2I(oldNU), i1 = U2I(newNU);
        if (i0 == i1)
            return oldPtr;
        if (FFreeList[i1]) {
            const std::uint32_t ptr = RemoveNode(i1);
            std::memmove(P(ptr), P(oldPtr), U2B(newNU));
            InsertNode(oldPtr, i0);
            return ptr;
        }
        SplitBlock(oldPtr, i0, i1);
        return oldPtr;
    }

    // --- model -------------------------------------------------------------
    void RestartModel();
    std::uint32_t CreateSuccessors(bool skip);
    void UpdateModel();
    void Rescale();
    See *MakeEscFreq(unsigned numMasked, std::uint32_t &escFreq);
    void NextContext()
    {
        const std::uint32_t c = Successor(FFoundState);
        if (FOrderFall == 0 && c > FText)
            FMinContext = FMaxContext = c;
        else
            UpdateModel();
    }
    void Update1()
    {
        const std::uint32_t s = FFoundState;
        SetFreq(s, Freq(s) + 4);
        SetSummFreq(FMinContext, SummFreq(FMinContext) + 4);
        if (Freq(s) > Freq(s - StateSize)) {
            SwapStates(s, s - StateSize);
            FFoundState = s - StateSize;
            if (Freq(FFoundState) > MaxFreq)
                Rescale();
        }
        NextContext();
    }
    void Update1_0()
    {
        FPrevSuccess = 2u * Freq(FFoundState) > SummFreq(FMinContext);
        FRunLength += int(FPrevSuccess);
        SetSummFreq(FMinContext, SummFreq(FMinContext) + 4);
        SetFreq(FFoundState, Freq(FFoundState) + 4);
        if (Freq(FFoundState) > MaxFreq)
            Rescale();
        NextContext();
    }
    void UpdateBin()
    {
        SetFreq(FFoundState, Freq(FFoundState) + (Freq(FFoundState) < 128 ? 1 : 0));
        FPrevSuccess = 1;
        FRunLength++;
        NextContext();
    }
    void Update2()
    {
        SetSummFreq(FMinContext, SummFreq(FMinContext) + 4);
        SetFreq(FFoundState, Freq(FFoundState) + 4);
        if (Freq(FFoundState) > MaxFreq)
            Rescale();
        FRunLength = FInitRL;
        UpdateModel();
    }
    std::uint16_t &BinSumm()
    {
        const StaticTables &t = Tables();
        const std::uint32_t one = OneState(FMinContext);
        FHiBitsFlag = t.HB2Flag[Symbol(FFoundState)];
        return FBinSumm[Freq(one) - 1][FPrevSuccess + t.NS2BSIndx[NumStats(Suffix(FMinContext)) - 1] +
                                       FHiBitsFlag + 2 * t.HB2Flag[Symbol(one)] +
                                       ((FRunLength >> 26) & 0x20)];
    }
    static unsigned Mean(unsigned prob) { return (prob + (1 << (PeriodBits - 2))) >> PeriodBits; }

    std::uint8_t *FBase;
    std::uint32_t FSize;
    int FMaxOrder;
    std::uint32_t FText = 0, FUnitsStart = 0, FLoUnit = 0, FHiUnit = 0;
    std::uint32_t FFreeList[NumIndexes] = {};
    int FGlueCount = 0;
    std::uint32_t FMinContext = 0, FMaxContext = 0, FFoundState = 0;
    int FOrderFall = 0, FRunLength = 0, FInitRL = 0;
    unsigned FInitEsc = 0, FPrevSuccess = 0, FHiBitsFlag = 0;
    std::uint16_t FBinSumm[128][64] = {};
    See FSee[25][16] = {};
    See FDummySee = {0, PeriodBits, 64};
};

void PpmModel::GlueFreeBlocks()
{
    struct Block {
        std::uint32_t Ref;
        std::uint32_t Units;
    };
    std::vector<Block> blocks;
    for (unsigned i = 0; i < NumIndexes; ++i) {
        for (std::uint32_t n = FFreeList[i]; n; n = U32(n))
            blocks.push_back({n, I2U(i)});
        FFreeList[i] = 0;
    }
    std::sort(blocks.begin(), blocks.end(),
              [](const Block &a, const Block &b) { return a.Ref < b.Ref; });
    for (std::size_t i = 0; i < blocks.size();) {
        std::uint32_t ref = blocks[i].Ref, units = blocks[i].Units;
        std::size_t j = i + 1;
        while (j < blocks.size() && blocks[j].Ref == ref + U2B(units))
            units += blocks[j++].Units;
        while (units > 128) {
            InsertNode(ref, NumIndexes - 1);
            ref += U2B(128);
            units -= 128;
        }
        InsertBlock(ref, units);
        i = j;
    }
    FGlueCount = 255;
}

std::uint32_t PpmModel::AllocUnitsRare(unsigned indx)
{
    if (FGlueCount == 0) {
        GlueFreeBlocks();
        if (FFreeList[indx])
            return RemoveNode(indx);
    }
    unsigned i = indx;
    do {
        if (++i == NumIndexes) {
            const std::uint32_t numBytes = U2B(I2U(indx));
            FGlueCount--;
            if (FUnitsStart - FText > numBytes)
                return FUnitsStart -= numBytes;
            return 0;
        }
    } while (FFreeList[i] == 0);
    const std::uint32_t r = RemoveNode(i);
    SplitBlock(r, i, indx);
    return r;
}

void PpmModel::RestartModel()
{
    std::memset(FFreeList, 0, sizeof FFreeList);
    FText = UnitSize;
    FHiUnit = FText + FSize;
    FLoUnit = FUnitsStart = FHiUnit - FSize / 8 / UnitSize * 7 * UnitSize;
    FGlueCount = 0;

    FOrderFall = FMaxOrder;
    FRunLength = FInitRL = -(FMaxOrder < 12 ? FMaxOrder : 12) - 1;
    FPrevSuccess = 0;

    FMinContext = FMaxContext = (FHiUnit -= UnitSize);
    SetSuffix(FMinContext, 0);
    SetNumStats(FMinContext, 256);
    SetSummFreq(FMinContext, 256 + 1);
    FFoundState = FLoUnit;
    SetStats(FMinContext, FLoUnit);
    for (unsigned i = 0; i < 256; ++i)
        Put(FLoUnit + i * StateSize, {std::uint8_t(i), 1, 0});
    FLoUnit += U2B(256 / 2);

    for (unsigned i = 0; i < 128; ++i)
        for (unsigned k = 0; k < 8; ++k) {
            const std::uint16_t val = std::uint16_t(BinScale - InitBinEsc[k] / (i + 2));
            for (unsigned m = 0; m < 64; m += 8)
                FBinSumm[i][k + m] = val;
        }
    for (unsigned i = 0; i < 25; ++i)
        for (unsigned k = 0; k < 16; ++k) {
            See &s = FSee[i][k];
            s.Shift = PeriodBits - 4;
            s.Summ = std::uint16_t((5 * i + 10) << s.Shift);
            s.Count = 4;
        }
}

std::uint32_t PpmModel::CreateSuccessors(bool skip)
{
    std::uint32_t c = FMinContext;
    const std::uint32_t upBranch = Successor(FFoundState);
    const std::uint8_t fSymbol = Symbol(FFoundState);
    std::uint32_t ps[MaxOrder];
    unsigned numPs = 0;
    if (!skip)
        ps[numPs++] = FFoundState;
    while (Suffix(c)) {
        c = Suffix(c);
        std::uint32_t s;
        if (NumStats(c) != 1) {
            s = Stats(c);
            while (Symbol(s) != fSymbol)
                s += StateSize;
        } else {
            s = OneState(c);
        }
        const std::uint32_t successor = Successor(s);
        if (successor != upBranch) {
            c = successor;
            if (numPs == 0)
                return c;
            break;
        }
        ps[numPs++] = s;
    }
    StateValue up{FBase[upBranch], 0, upBranch + 1};
    if (NumStats(c) == 1) {
        up.Freq = Freq(OneState(c));
    } else {
        std::uint32_t s = Stats(c);
        while (Symbol(s) != up.Symbol)
            s += StateSize;
        const std::uint32_t cf = Freq(s) - 1u;
        const std::uint32_t s0 = SummFreq(c) - NumStats(c) - cf;
        up.Freq = std::uint8_t(1 + ((2 * cf <= s0) ? (5 * cf > s0) : ((2 * cf + 3 * s0 - 1) / (2 * s0))));
    }
    do {
        const std::uint32_t c1 = AllocContext();
        if (!c1)
            return 0;
        SetNumStats(c1, 1);
        Put(OneState(c1), up);
        SetSuffix(c1, c);
        SetSuccessor(ps[--numPs], c1);
        c = c1;
    } while (numPs != 0);
    return c;
}

void PpmModel::UpdateModel()
{
    std::uint32_t fSuccessor = Successor(FFoundState);
    const std::uint8_t fSymbol = Symbol(FFoundState);
    const unsigned fFreq = Freq(FFoundState);

    if (fFreq < MaxFreq / 4 && Suffix(FMinContext) != 0) {
        const std::uint32_t c = Suffix(FMinContext);
        if (NumStats(c) == 1) {
            const std::uint32_t s = OneState(c);
            if (Freq(s) < 32)
                SetFreq(s, Freq(s) + 1);
        } else {
            std::uint32_t s = Stats(c);
            if (Symbol(s) != fSymbol) {
                do
                    s += StateSize;
                while (Symbol(s) != fSymbol);
                if (Freq(s) >= Freq(s - StateSize)) {
                    SwapStates(s, s - StateSize);
                    s -= StateSize;
                }
            }
            if (Freq(s) < MaxFreq - 9) {
                SetFreq(s, Freq(s) + 2);
                SetSummFreq(c, SummFreq(c) + 2);
            }
        }
    }

    if (FOrderFall == 0) {
        FMinContext = FMaxContext = CreateSuccessors(true);
        if (FMinContext == 0) {
            RestartModel();
            return;
        }
        SetSuccessor(FFoundState, FMinContext);
        return;
    }

    FBase[FText++] = fSymbol;
    std::uint32_t successor = FText;
    if (FText >= FUnitsStart) {
        RestartModel();
        return;
    }

    if (fSuccessor) {
        if (fSuccessor <= successor) {
            const std::uint32_t cs = CreateSuccessors(false);
            if (cs == 0) {
                RestartModel();
                return;
            }
            fSuccessor = cs;
        }
        if (--FOrderFall == 0) {
            successor = fSuccessor;
            FText -= (FMaxContext != FMinContext);
        }
    } else {
        SetSuccessor(FFoundState, successor);
        fSuccessor = FMinContext;
    }

    const unsigned ns = NumStats(FMinContext);
    const std::uint32_t s0 = SummFreq(FMinContext) - ns - (fFreq - 1);

    for (std::uint32_t c = FMaxContext; c != FMinContext; c = Suffix(c)) {
        const unsigned ns1 = NumStats(c);
        if (ns1 != 1) {
            if ((ns1 & 1) == 0) {
                // The list grows by one unit every second symbol.
                const unsigned oldNU = ns1 >> 1;
                const unsigned i = U2I(oldNU);
                if (i != U2I(oldNU + 1)) {
                    const std::uint32_t ptr = AllocUnits(i + 1);
                    if (!ptr) {
                        RestartModel();
                        return;
                    }
                    const std::uint32_t oldPtr = Stats(c);
                    std::memmove(P(ptr), P(oldPtr), U2B(oldNU));
                    InsertNode(oldPtr, i);
                    SetStats(c, ptr);
                }
            }
            SetSummFreq(c, SummFreq(c) + (2 * ns1 < ns) +
                               2 * ((4 * ns1 <= ns) & (SummFreq(c) <= 8 * ns1)));
        } else {
            const std::uint32_t s = AllocUnits(0);
            if (!s) {
                RestartModel();
                return;
            }
            StateValue one = Get(OneState(c));
            SetStats(c, s);
            if (one.Freq < MaxFreq / 4 - 1)
                one.Freq = std::uint8_t(one.Freq << 1);
            else
                one.Freq = MaxFreq - 4;
            Put(s, one);
            SetSummFreq(c, one.Freq + FInitEsc + (ns > 3));
        }
        std::uint32_t cf = 2 * fFreq * (SummFreq(c) + 6);
        const std::uint32_t sf = s0 + SummFreq(c);
        if (cf < 6 * sf) {
            cf = 1 + (cf > sf) + (cf >= 4 * sf);
            SetSummFreq(c, SummFreq(c) + 3);
        } else {
            cf = 4 + (cf >= 9 * sf) + (cf >= 12 * sf) + (cf >= 15 * sf);
            SetSummFreq(c, SummFreq(c) + cf);
        }
        Put(Stats(c) + ns1 * StateSize, {fSymbol, std::uint8_t(cf), successor});
        SetNumStats(c, ns1 + 1);
    }
    FMaxContext = FMinContext = fSuccessor;
}

void PpmModel::Rescale()
{
    const std::uint32_t stats = Stats(FMinContext);
    std::uint32_t s = FFoundState;
    // The found state moves to the front.
    if (s != stats) {
        const StateValue tmp = Get(s);
        do
            Put(s, Get(s - StateSize));
        while ((s -= StateSize) != stats);
        Put(s, tmp);
    }
    unsigned escFreq = SummFreq(FMinContext) - Freq(s);
    const unsigned adder = FOrderFall != 0;
    SetFreq(s, (Freq(s) + 4 + adder) >> 1);
    unsigned sumFreq = Freq(s);
    unsigned i = NumStats(FMinContext) - 1;
    do {
        s += StateSize;
        escFreq -= Freq(s);
        SetFreq(s, (Freq(s) + adder) >> 1);
        sumFreq += Freq(s);
        if (Freq(s) > Freq(s - StateSize)) {
            std::uint32_t s1 = s;
            const StateValue tmp = Get(s1);
            do
                Put(s1, Get(s1 - StateSize));
            while ((s1 -= StateSize) != stats && tmp.Freq > Freq(s1 - StateSize));
            Put(s1, tmp);
        }
    } while (--i);

    if (Freq(s) == 0) {
        const unsigned numStats = NumStats(FMinContext);
        do {
            i++;
            s -= StateSize;
        } while (Freq(s) == 0);
        escFreq += i;
        SetNumStats(FMinContext, numStats - i);
        if (NumStats(FMinContext) == 1) {
            StateValue tmp = Get(stats);
            do {
                tmp.Freq = std::uint8_t(tmp.Freq - (tmp.Freq >> 1));
                escFreq >>= 1;
            } while (escFreq > 1);
            InsertNode(stats, U2I((numStats + 1) >> 1));
            FFoundState = OneState(FMinContext);
            Put(FFoundState, tmp);
            return;
        }
        const unsigned n0 = (numStats + 1) >> 1, n1 = (NumStats(FMinContext) + 1) >> 1;
        if (n0 != n1)
            SetStats(FMinContext, ShrinkUnits(stats, n0, n1));
    }
    SetSummFreq(FMinContext, sumFreq + escFreq - (escFreq >> 1));
    FFoundState = Stats(FMinContext);
}

See *PpmModel::MakeEscFreq(unsigned numMasked, std::uint32_t &escFreq)
{
    const unsigned numStats = NumStats(FMinContext);
    if (numStats == 256) {
        escFreq = 1;
        return &FDummySee;
    }
    const unsigned nonMasked = numStats - numMasked;
    See *see = FSee[Tables().NS2Indx[nonMasked - 1]] +
               (nonMasked < NumStats(Suffix(FMinContext)) - numStats) +
               2 * unsigned(SummFreq(FMinContext) < 11 * numStats) +
               4 * unsigned(numMasked > nonMasked) + FHiBitsFlag;
    escFreq = see->Mean();
    return see;
}

// --- range coder without carries ------------------------------------------

class Encoder {
public:
    Encoder(std::uint8_t *Out, std::int64_t Capacity) : FOut(Out), FCapacity(Capacity) {}

    void Encode(std::uint32_t start, std::uint32_t size, std::uint32_t total)
    {
        // A total above the range would leave no room to code: refuse.
        if ((FRange /= total) == 0)
            throw std::runtime_error("PPM Compression error");
        FLow += start * FRange;
        FRange *= size;
        Normalize();
    }
    void EncodeBit0(std::uint32_t size0)
    {
        FRange = (FRange >> 14) * size0;
        Normalize();
    }
    void EncodeBit1(std::uint32_t size0)
    {
        const std::uint32_t bound = (FRange >> 14) * size0;
        FLow += bound;
        FRange -= bound;
        Normalize();
    }
    void Flush()
    {
        for (int i = 0; i < 4; ++i) {
            Put(std::uint8_t(FLow >> 24));
            FLow <<= 8;
        }
    }
    std::int64_t Written() const { return FPos; }

private:
    void Normalize()
    {
        for (;;) {
            if ((FLow ^ (FLow + FRange)) >= Top) {
                if (FRange >= Bot)
                    break;
                FRange = (0u - FLow) & (Bot - 1);
            }
            Put(std::uint8_t(FLow >> 24));
            FLow <<= 8;
            FRange <<= 8;
        }
    }
    void Put(std::uint8_t b)
    {
        if (FPos >= FCapacity)
            throw std::runtime_error("PPM Compression error");
        FOut[FPos++] = b;
    }

    std::uint8_t *FOut;
    std::int64_t FCapacity;
    std::int64_t FPos = 0;
    std::uint32_t FLow = 0, FRange = 0xFFFFFFFFu;
};

class Decoder {
public:
    Decoder(const std::uint8_t *In, std::int64_t Size) : FIn(In), FSize(Size)
    {
        for (int i = 0; i < 4; ++i)
            FCode = (FCode << 8) | Next();
    }
    // Past the total (or with no room left) the count is out of range, which
    // the caller takes as damaged data.
    std::uint32_t Threshold(std::uint32_t total)
    {
        if ((FRange /= total) == 0)
            return total;
        return (FCode - FLow) / FRange;
    }
    void Decode(std::uint32_t start, std::uint32_t size)
    {
        FLow += start * FRange;
        FRange *= size;
        Normalize();
    }
    unsigned DecodeBit(std::uint32_t size0)
    {
        const std::uint32_t bound = (FRange >> 14) * size0;
        unsigned bit;
        if (FCode - FLow < bound) {
            FRange = bound;
            bit = 0;
        } else {
            FLow += bound;
            FRange -= bound;
            bit = 1;
        }
        Normalize();
        return bit;
    }

private:
    // Past the end the input reads as all bits set.
    std::uint32_t Next() { return FPos < FSize ? FIn[FPos++] : 0xFFu; }
    void Normalize()
    {
        for (;;) {
            if ((FLow ^ (FLow + FRange)) >= Top) {
                if (FRange >= Bot)
                    break;
                FRange = (0u - FLow) & (Bot - 1);
            }
            FCode = (FCode << 8) | Next();
            FLow <<= 8;
            FRange <<= 8;
        }
    }

    const std::uint8_t *FIn;
    std::int64_t FSize;
    std::int64_t FPos = 0;
    std::uint32_t FLow = 0, FRange = 0xFFFFFFFFu, FCode = 0;
};

// Symbol -1 is the end marker: no context holds it, so the coder escapes
// through every context down past order 0.
template <typename Coder> void PpmModel::EncodeSymbol(Coder &rc, int symbol)
{
    bool masked[256];
    if (NumStats(FMinContext) != 1) {
        std::uint32_t s = Stats(FMinContext);
        const unsigned summ = SummFreq(FMinContext);
        if (Symbol(s) == symbol) {
            rc.Encode(0, Freq(s), summ);
            FFoundState = s;
            Update1_0();
            return;
        }
        FPrevSuccess = 0;
        std::uint32_t sum = Freq(s);
        unsigned i = NumStats(FMinContext) - 1;
        do {
            s += StateSize;
            if (Symbol(s) == symbol) {
                rc.Encode(sum, Freq(s), summ);
                FFoundState = s;
                Update1();
                return;
            }
            sum += Freq(s);
        } while (--i);
        FHiBitsFlag = Tables().HB2Flag[Symbol(FFoundState)];
        std::memset(masked, 0, sizeof masked);
        for (std::uint32_t t = Stats(FMinContext); t <= s; t += StateSize)
            masked[Symbol(t)] = true;
        rc.Encode(sum, summ - sum, summ);
    } else {
        std::uint16_t &prob = BinSumm();
        const std::uint32_t s = OneState(FMinContext);
        if (Symbol(s) == symbol) {
            rc.EncodeBit0(prob);
            prob = std::uint16_t(prob + (1 << IntBits) - Mean(prob));
            FFoundState = s;
            UpdateBin();
            return;
        }
        rc.EncodeBit1(prob);
        prob = std::uint16_t(prob - Mean(prob));
        FInitEsc = ExpEscape[prob >> 10];
        std::memset(masked, 0, sizeof masked);
        masked[Symbol(s)] = true;
        FPrevSuccess = 0;
    }
    for (;;) {
        const unsigned numMasked = NumStats(FMinContext);
        do {
            FOrderFall++;
            FMinContext = Suffix(FMinContext);
            if (FMinContext == 0)
                return;
        } while (NumStats(FMinContext) == numMasked);
        std::uint32_t escFreq;
        See *see = MakeEscFreq(numMasked, escFreq);
        std::uint32_t s = Stats(FMinContext);
        std::uint32_t sum = 0;
        unsigned i = NumStats(FMinContext);
        do {
            const std::uint8_t cur = Symbol(s);
            if (cur == symbol) {
                const std::uint32_t low = sum;
                const std::uint32_t s1 = s;
                do {
                    if (!masked[Symbol(s)])
                        sum += Freq(s);
                    s += StateSize;
                } while (--i);
                rc.Encode(low, Freq(s1), sum + escFreq);
                see->Update();
                FFoundState = s1;
                Update2();
                return;
            }
            if (!masked[cur])
                sum += Freq(s);
            masked[cur] = true;
            s += StateSize;
        } while (--i);
        rc.Encode(sum, escFreq, sum + escFreq);
        see->Summ = std::uint16_t(see->Summ + sum + escFreq);
    }
}

// The symbol, -1 at the end marker, -2 for data that no encoder produced.
template <typename Coder> int PpmModel::DecodeSymbol(Coder &rc)
{
    bool masked[256];
    if (NumStats(FMinContext) != 1) {
        std::uint32_t s = Stats(FMinContext);
        const unsigned summ = SummFreq(FMinContext);
        const std::uint32_t count = rc.Threshold(summ);
        std::uint32_t hiCnt = Freq(s);
        if (count < hiCnt) {
            rc.Decode(0, Freq(s));
            FFoundState = s;
            const int symbol = Symbol(s);
            Update1_0();
            return symbol;
        }
        FPrevSuccess = 0;
        unsigned i = NumStats(FMinContext) - 1;
        do {
            s += StateSize;
            if ((hiCnt += Freq(s)) > count) {
                rc.Decode(hiCnt - Freq(s), Freq(s));
                FFoundState = s;
                const int symbol = Symbol(s);
                Update1();
                return symbol;
            }
        } while (--i);
        if (count >= summ)
            return -2;
        FHiBitsFlag = Tables().HB2Flag[Symbol(FFoundState)];
        rc.Decode(hiCnt, summ - hiCnt);
        std::memset(masked, 0, sizeof masked);
        for (std::uint32_t t = Stats(FMinContext); t <= s; t += StateSize)
            masked[Symbol(t)] = true;
    } else {
        std::uint16_t &prob = BinSumm();
        if (rc.DecodeBit(prob) == 0) {
            prob = std::uint16_t(prob + (1 << IntBits) - Mean(prob));
            FFoundState = OneState(FMinContext);
            const int symbol = Symbol(FFoundState);
            UpdateBin();
            return symbol;
        }
        prob = std::uint16_t(prob - Mean(prob));
        FInitEsc = ExpEscape[prob >> 10];
        std::memset(masked, 0, sizeof masked);
        masked[Symbol(OneState(FMinContext))] = true;
        FPrevSuccess = 0;
    }
    for (;;) {
        const unsigned numMasked = NumStats(FMinContext);
        do {
            FOrderFall++;
            FMinContext = Suffix(FMinContext);
            if (FMinContext == 0)
                return -1;
        } while (NumStats(FMinContext) == numMasked);
        std::uint32_t ps[256];
        unsigned n = 0;
        std::uint32_t hiCnt = 0;
        std::uint32_t s = Stats(FMinContext);
        const unsigned num = NumStats(FMinContext) - numMasked;
        while (n != num) {
            if (!masked[Symbol(s)]) {
                hiCnt += Freq(s);
                ps[n++] = s;
            }
            s += StateSize;
        }
        std::uint32_t freqSum;
        See *see = MakeEscFreq(numMasked, freqSum);
        freqSum += hiCnt;
        const std::uint32_t count = rc.Threshold(freqSum);
        if (count < hiCnt) {
            unsigned k = 0;
            hiCnt = 0;
            while ((hiCnt += Freq(ps[k])) <= count)
                ++k;
            s = ps[k];
            rc.Decode(hiCnt - Freq(s), Freq(s));
            see->Update();
            FFoundState = s;
            const int symbol = Symbol(s);
            Update2();
            return symbol;
        }
        if (count >= freqSum)
            return -2;
        rc.Decode(hiCnt, freqSum - hiCnt);
        see->Summ = std::uint16_t(see->Summ + freqSum);
        for (unsigned k = 0; k < n; ++k)
            masked[Symbol(ps[k])] = true;
    }
}

// One model at a time: a call may hold up to 100 MiB of model memory.
std::mutex &PpmLock()
{
    static std::mutex m;
    return m;
}

// An output buffer of the engine allocator, freed unless handed over.
struct OutGuard {
    void *Buffer = nullptr;
    ~OutGuard()
    {
        if (Buffer)
            MemoryManager().FreeAndNillMem(Buffer);
    }
};

} // namespace

void PPMCompressBuf(const void *InBuf, std::int32_t InSize, void *&OutBuf, std::int32_t &OutSize,
                    int Level)
{
    OutSize = 0;
    OutBuf = nullptr;
    if (InSize < 0 || (InSize > 0 && !InBuf))
        throw std::runtime_error("PPM Compression error");
    const std::int64_t capacity = std::int64_t(InSize) + InSize / 20 + 50;
    if (capacity > 0x7FFFFFFF)
        throw std::overflow_error("PPM Compression error");
    Level = std::clamp(Level, 1, 9);
    const LevelParams lp = Levels[Level];
    std::lock_guard<std::mutex> lock(PpmLock());
    OutGuard out;
    out.Buffer = MemoryManager().GetMem(capacity);
    auto *o = static_cast<std::uint8_t *>(out.Buffer);
    const std::uint32_t info =
        std::uint32_t(lp.Order - 1) | std::uint32_t(lp.MemoryMiB - 1) << 4 | Variant << 12;
    for (int i = 0; i < 4; ++i)
        o[i] = std::uint8_t(info >> (8 * i));
    std::int64_t produced;
    {
        auto model = std::make_unique<PpmModel>(std::uint32_t(lp.MemoryMiB) << 20, lp.Order);
        Encoder rc(o + 4, capacity - 4);
        const auto *in = static_cast<const std::uint8_t *>(InBuf);
        for (std::int32_t i = 0; i < InSize; ++i)
            model->EncodeSymbol(rc, in[i]);
        model->EncodeSymbol(rc, -1);
        rc.Flush();
        produced = 4 + rc.Written();
    }
    MemoryManager().ReallocMem(out.Buffer, produced);
    OutSize = std::int32_t(produced);
    OutBuf = out.Buffer;
    out.Buffer = nullptr;
}

void PPMDecompressBuf(const void *InBuf, std::int32_t InSize, void *&OutBuf,
                      std::int32_t &OutSize)
{
    if (OutSize <= 0)
        throw std::runtime_error("PPM DecpmpressBuf: OutSize must be set");
    const std::int32_t limit = OutSize;
    OutBuf = nullptr;
    OutSize = 0;
    std::lock_guard<std::mutex> lock(PpmLock());
    OutGuard out;
    out.Buffer = MemoryManager().AllocMem(limit);
    auto *o = static_cast<std::uint8_t *>(out.Buffer);
    const auto *in = static_cast<const std::uint8_t *>(InBuf);
    std::int32_t decoded = 0;
    if (InBuf && InSize >= 4) {
        const std::uint32_t info = std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 |
                                   std::uint32_t(in[2]) << 16 | std::uint32_t(in[3]) << 24;
        if ((info >> 12) == Variant) {
            const int order = int(info & 15) + 1;
            const std::uint32_t memory = (((info >> 4) & 255) + 1) << 20;
            auto model = std::make_unique<PpmModel>(memory, order);
            Decoder rc(in + 4, InSize - 4);
            while (decoded < limit) {
                const int symbol = model->DecodeSymbol(rc);
                if (symbol == -2) {
                    decoded = 0;
                    break;
                }
                if (symbol < 0)
                    break;
                o[decoded++] = std::uint8_t(symbol);
            }
        }
    }
    if (decoded <= 0)
        throw std::runtime_error("PPM Decompression error");
    OutSize = decoded;
    OutBuf = out.Buffer;
    out.Buffer = nullptr;
}
