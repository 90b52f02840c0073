#pragma once
// Kinds of table lock and which of them may be held together.
//
//   ltIS    intent to read
//   ltS     shared: read the table
//   ltSIRW  shared, intent to read and write records
//   ltXIRW  exclusive intent to read and write records (one writer)
//   ltRW    read-write: held while the writer's changes are committed
//   ltU     the kind under which a session's record locks are remembered
//   ltX     exclusive: nobody else touches the table
//
// ltIS .. ltRW each have a slot byte per session in a table's locks file;
// ltX is the locks file's own file lock.

#include <cstdint>

enum TKLDLockType : std::uint8_t { ltIS, ltS, ltSIRW, ltXIRW, ltRW, ltU, ltX };

constexpr int KLDLockTypeCount = 7;

// True when Requested may be granted while another session holds Held.
// The relation is symmetric.
constexpr bool IsLockCompatible(TKLDLockType Held, TKLDLockType Requested)
{
    //                                     IS     S      SIRW   XIRW   RW     U      X
    constexpr bool table[KLDLockTypeCount][KLDLockTypeCount] = {
        /* ltIS   */ {true, true, true, true, true, true, false},
        /* ltS    */ {true, true, true, true, false, true, false},
        /* ltSIRW */ {true, true, true, false, true, true, false},
        /* ltXIRW */ {true, true, false, false, false, true, false},
        /* ltRW   */ {true, false, true, false, false, true, false},
        /* ltU    */ {true, true, true, true, true, true, false},
        /* ltX    */ {false, false, false, false, false, false, false},
    };
    return table[Held][Requested];
}

// A is at least as strong as B when every kind compatible with A is also
// compatible with B: whoever A lets in, B lets in too.
constexpr bool IsLockAtLeastAsStrong(TKLDLockType A, TKLDLockType B)
{
    for (int k = 0; k < KLDLockTypeCount; ++k) {
        auto kind = static_cast<TKLDLockType>(k);
        if (IsLockCompatible(A, kind) && !IsLockCompatible(B, kind))
            return false;
    }
    return true;
}
