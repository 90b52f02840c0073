/*
 * Turns a table's field definitions into a record layout, converts records between the memory and
 * disk forms of that layout, and fills in the defaults and autoincrement values of new records.
 * The definitions must be loaded before the layout and the counters, since both are derived from
 * them. A NULL autoincrement field goes through GetNextAutoinc to IncLastAutoinc, a given value to
 * UpdateLastAutoinc, and each number so stored in a counter is also noted in the session when
 * there is one. Counter changes draw a new stamp, which tells holders of saved counter bytes that
 * these are out of date.
 */
#include "db/storage/table/field_manager.h"
#include "db/storage/common/bits_array.h"

#include "db/storage/common/exception.h"
#include "db/storage/table/storage_session.h"

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace {

// The value is filed under the field's object ID, where GetLastAutoinc looks first, so a session
// reads back its own number and not one drawn by another session.
void StoreSequenceValue(TKLDStorageSession *Session, std::int32_t ObjectID, std::int64_t Value)
{
    if (Session)
        Session->SetObject(std::make_unique<TKLDSessionNamedObjectSequenceValue>(ObjectID, Value));
}

// End is 64-bit so that a large stored count cannot wrap: 536870912 counters take 4294967296
// bytes, which would be 0 in 32 bits. An End equal to BufSize still fits.
void CheckMostUpdatedRoom(std::int64_t End, std::int32_t BufSize)
{
    if (End > BufSize)
        throw EKLDException(kErrInvalidTableHeaderData);
}

} // namespace

void TKLDBaseFieldManager::CountersChanging()
{
    // One counter serves all field managers of the process. Relaxed order is enough because only
    // the uniqueness of the number matters; the first stamp is 1, so the member's initial 0 is
    // never drawn.
    static std::atomic<std::uint64_t> last{0};
    FMostUpdatedStamp = last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void TKLDBaseFieldManager::LoadMetadata(TKLDStream &Stream)
{
    FFieldDefs.LoadFromStream(Stream);
    RecalcFieldOffsets();
    InitLastAutoIncValues();
}

void TKLDBaseFieldManager::RecalcFieldOffsets()
{
    FFieldDefs.RecalcFieldOffsets();
    FMemoryRecordBufferSize = FFieldDefs.GetMemoryRecordBufferSize();
    FHasBlobs = FHasAutoincs = FHasDefaults = false;
    for (std::int32_t i = 0; i < FFieldDefs.GetCount(); ++i) {
        const TKLDFieldDef *f = FFieldDefs.GetDef(i);
        FHasBlobs = FHasBlobs || f->IsBLOB();
        FHasAutoincs = FHasAutoincs || f->IsAutoinc();
        // This must accept the same fields as the loop in ApplyDefaultValuesToRecordBuffer, which
        // returns at once when the flag is false; a default missed here would never be applied.
        FHasDefaults = FHasDefaults || (!f->IsBLOB() && !f->FDefaultValue.IsNull());
    }
}

void TKLDBaseFieldManager::InitLastAutoIncValues()
{
    CountersChanging();
    FLastAutoIncValues.assign(static_cast<std::size_t>(FFieldDefs.GetCount()), 0);
    for (std::int32_t i = 0; i < FFieldDefs.GetCount(); ++i)
        if (FFieldDefs.GetDef(i)->IsAutoinc())
            FLastAutoIncValues[i] = FFieldDefs.GetDef(i)->FAutoincInitialValue;
}

void TKLDBaseFieldManager::LoadMostUpdated(const unsigned char *Buf, std::int32_t BufSize,
                                           std::int32_t &Offset)
{
    CheckMostUpdatedRoom(std::int64_t{Offset} + 4, BufSize);
    std::int32_t n = 0;
    std::memcpy(&n, Buf + Offset, 4);
    // A negative count would pass the next check, as -1 puts the end before the start, and would
    // then become a huge size in resize.
    if (n < 0)
        throw EKLDException(kErrInvalidTableHeaderData);
    CheckMostUpdatedRoom(std::int64_t{Offset} + 4 + 8 * std::int64_t{n}, BufSize);
    // The stamp moves only after the checks, so a refused buffer leaves both counters and stamp as
    // they were.
    CountersChanging();
    // The count comes from the buffer, not from the field definitions, so the array may differ in
    // length from them; IncLastAutoinc therefore checks both.
    FLastAutoIncValues.resize(static_cast<std::size_t>(n));
    if (n > 0)
        std::memcpy(FLastAutoIncValues.data(), Buf + Offset + 4, 8 * static_cast<std::size_t>(n));
    // Three counters, for example, move Offset by 28.
    Offset += 4 + 8 * n;
}

void TKLDBaseFieldManager::SaveMostUpdated(unsigned char *Buf, std::int32_t BufSize,
                                           std::int32_t &Offset) const
{
    const auto n = static_cast<std::int32_t>(FLastAutoIncValues.size());
    CheckMostUpdatedRoom(std::int64_t{Offset} + 4 + 8 * std::int64_t{n}, BufSize);
    std::memcpy(Buf + Offset, &n, 4);
    if (n > 0)
        std::memcpy(Buf + Offset + 4, FLastAutoIncValues.data(), 8 * static_cast<std::size_t>(n));
    Offset += 4 + 8 * n;
}

bool TKLDBaseFieldManager::SameMostUpdated(const unsigned char *Buf, std::int32_t Length,
                                           std::int32_t &Offset) const
{
    const auto n = static_cast<std::int32_t>(FLastAutoIncValues.size());
    const std::int64_t end = std::int64_t{Offset} + 4 + 8 * std::int64_t{n};
    // Too little room is an ordinary mismatch here, not an error, and Offset stays put whenever
    // the answer is false.
    if (Offset < 0 || end > Length)
        return false;
    std::int32_t stored = 0;
    std::memcpy(&stored, Buf + Offset, 4);
    if (stored != n ||
        (n > 0 && std::memcmp(Buf + Offset + 4, FLastAutoIncValues.data(), 8 * static_cast<std::size_t>(n)) != 0))
        return false;
    Offset = static_cast<std::int32_t>(end);
    return true;
}

void TKLDBaseFieldManager::DiskRecordBufferToMemRecordBuffer(const unsigned char *DiskRecordBuffer,
                                                             unsigned char *MemRecordBuffer) const
{
    // Only FDiskDataSize bytes of each field are copied below, so clearing first gives zeros to
    // any part of a field that exists in memory alone.
    std::memset(MemRecordBuffer, 0, static_cast<std::size_t>(FFieldDefs.GetMemoryRecordBufferSize()));
    // The null flags open both layouts and have the same size in each, so they need no offset.
    std::memcpy(MemRecordBuffer, DiskRecordBuffer, static_cast<std::size_t>(FFieldDefs.NullFlagsSize()));
    for (std::int32_t i = 0; i < FFieldDefs.GetCount(); ++i) {
        const TKLDFieldDef *f = FFieldDefs.GetDef(i);
        std::memcpy(MemRecordBuffer + f->FMemoryOffset, DiskRecordBuffer + f->FDiskOffset,
                    static_cast<std::size_t>(f->FDiskDataSize));
    }
}

void TKLDBaseFieldManager::MemRecordBufferToDiskRecordBuffer(const unsigned char *MemRecordBuffer,
                                                             unsigned char *DiskRecordBuffer) const
{
    // Clearing keeps leftover bytes of the target out of the disk image wherever no field is
    // copied.
    std::memset(DiskRecordBuffer, 0, static_cast<std::size_t>(FFieldDefs.GetDiskRecordBufferSize()));
    std::memcpy(DiskRecordBuffer, MemRecordBuffer, static_cast<std::size_t>(FFieldDefs.NullFlagsSize()));
    for (std::int32_t i = 0; i < FFieldDefs.GetCount(); ++i) {
        const TKLDFieldDef *f = FFieldDefs.GetDef(i);
        std::memcpy(DiskRecordBuffer + f->FDiskOffset, MemRecordBuffer + f->FMemoryOffset,
                    static_cast<std::size_t>(f->FDiskDataSize));
    }
}

// Both buffers are in the memory layout. The bytes of a NULL field count too, so two records that
// are NULL in the same field still differ if its leftover bytes do.
bool TKLDBaseFieldManager::CompareRecordBuffers(const unsigned char *RecordBuffer1,
                                                const unsigned char *RecordBuffer2) const
{
    if (std::memcmp(RecordBuffer1, RecordBuffer2, static_cast<std::size_t>(FFieldDefs.NullFlagsSize())) != 0)
        return false;
    for (std::int32_t i = 0; i < FFieldDefs.GetCount(); ++i) {
        const TKLDFieldDef *f = FFieldDefs.GetDef(i);
        if (std::memcmp(RecordBuffer1 + f->FMemoryOffset, RecordBuffer2 + f->FMemoryOffset,
                        static_cast<std::size_t>(f->FDiskDataSize)) != 0)
            return false;
    }
    return true;
}

// Walks the definitions instead of using FHasBlobs because the block size has to be checked as
// well.
bool TKLDBaseFieldManager::BlobFieldsPresent() const
{
    for (std::int32_t i = 0; i < FFieldDefs.GetCount(); ++i) {
        const TKLDFieldDef *f = FFieldDefs.GetDef(i);
        if (!f->IsBLOB())
            continue;
        if (f->FBLOBBlockSize == 0)
            throw EKLDException(kErrBlobBlockSizeZero, {f->FName});
        return true;
    }
    return false;
}

// The counter holds the last number given out and is stepped before it is returned: an initial
// value of 10 with increment 5 yields 15 first.
std::int64_t TKLDBaseFieldManager::IncLastAutoinc(std::int32_t FieldNo)
{
    if (FieldNo < 0 || FieldNo >= FFieldDefs.GetCount())
        throw EKLDException(kErrFieldNotFoundInBaseFieldManagerIncLastAutoinc, {FieldNo});
    if (FieldNo >= static_cast<std::int32_t>(FLastAutoIncValues.size()))
        throw EKLDException(kErrFieldNotFoundInBaseFieldManagerIncLastAutoinc2, {FieldNo});
    const TKLDFieldDef *f = FFieldDefs.GetDef(FieldNo);
    CountersChanging();
    std::int64_t &counter = FLastAutoIncValues[FieldNo];
    // An increment of 0 counts as 1, so that successive calls do not repeat a number.
    const std::int64_t step = f->FAutoincIncrement == 0 ? 1 : f->FAutoincIncrement;
    if (__builtin_add_overflow(counter, step, &counter))
        throw std::overflow_error("Integer overflow");
    // A maximum of 0 means no limit. With maximum 10, minimum 1, increment 3 and the counter at 8,
    // the sum 11 is too large, and a cycled field restarts at exactly 1.
    if (f->FAutoincMaxValue != 0 && counter > f->FAutoincMaxValue) {
        if (!f->FAutoincCycled)
            throw EKLDException(kErrAutoincMaxValueExceeded, {f->FName});
        counter = f->FAutoincMinValue;
    }
    return counter;
}

// Overwrites each field that has a default, whatever the buffer held, so values given for the
// record must be put in afterwards.
void TKLDBaseFieldManager::ApplyDefaultValuesToRecordBuffer(TKLDStorageSession *,
                                                            unsigned char *RecordBuffer)
{
    if (!FHasDefaults)
        return;
    for (std::int32_t i = 0; i < FFieldDefs.GetCount(); ++i) {
        TKLDFieldDef *f = FFieldDefs.GetDef(i);
        if (f->IsBLOB() || f->FDefaultValue.IsNull())
            continue;
        // An expression is evaluated anew for every record (a clock reads the
        // time of insertion).
        const TKLDStoredValue computed =
            f->FDefaultValueExpr ? f->FDefaultValueExpr->Evaluate(f->FBaseFieldType) : TKLDStoredValue();
        const TKLDStoredValue &value = f->FDefaultValueExpr ? computed : f->FDefaultValue;
        // An expression may yield NULL; the field then keeps its bytes and its null flag.
        if (value.IsNull())
            continue;
        // An empty text has no bytes to copy, yet the flag is still cleared below, which makes the
        // field empty instead of NULL.
        if (!value.IsEmptyText()) {
            // A longer value would run into the field that follows in the record.
            if (value.DataSize() > f->FMemoryDataSize)
                throw EKLDException(kErrBufferSizeExceeded);
            std::memcpy(RecordBuffer + f->FMemoryOffset, value.Data(),
                        static_cast<std::size_t>(value.DataSize()));
        }
        SetBitInBuffer(false, i, RecordBuffer);
    }
}

void TKLDBaseFieldManager::ApplyAutoincsToRecordBuffer(TKLDStorageSession *Session,
                                                       unsigned char *RecordBuffer)
{
    if (!FHasAutoincs)
        return;
    for (std::int32_t i = 0; i < FFieldDefs.GetCount(); ++i) {
        const TKLDFieldDef *f = FFieldDefs.GetDef(i);
        if (!f->IsAutoinc())
            continue;
        // Both copies below pass through a 64-bit variable, so an autoincrement field may be at
        // most 8 bytes wide.
        const auto size = static_cast<std::size_t>(f->FMemoryDataSize);
        // A set bit marks the field as NULL.
        if (IsBitSet(i, RecordBuffer)) {
            const std::int64_t next = GetNextAutoinc(Session, i);
            std::memcpy(RecordBuffer + f->FMemoryOffset, &next, size);
            SetBitInBuffer(false, i, RecordBuffer);
        } else {
            // Widened without sign extension: -1 in a 32-bit field is 4294967295.
            std::uint64_t given = 0;
            std::memcpy(&given, RecordBuffer + f->FMemoryOffset, size);
            UpdateLastAutoinc(Session, i, static_cast<std::int64_t>(given));
        }
    }
}

std::int64_t TKLDBaseFieldManager::GetNextAutoinc(TKLDStorageSession *Session, std::int32_t FieldNo)
{
    // Stepping comes first: if it raises, the session keeps its earlier value.
    const std::int64_t value = IncLastAutoinc(FieldNo);
    StoreSequenceValue(Session, FFieldDefs.GetDef(FieldNo)->FObjectID, value);
    return value;
}

std::int64_t TKLDBaseFieldManager::GetLastAutoinc(TKLDStorageSession *Session, std::int32_t FieldNo)
{
    const TKLDFieldDef *f = FFieldDefs.GetDef(FieldNo);
    if (Session) {
        if (const auto *v = dynamic_cast<const TKLDSessionNamedObjectSequenceValue *>(
                Session->GetObjectByID(f->FObjectID)))
            return v->FValue;
        // In multi-user mode the table's counter may stem from another session's insert, so it is
        // not offered as this session's last value.
        if (Session->FMultiUser)
            throw EKLDException(kErrNoSequenceLastValue, {f->FName});
    }
    return f->IsAutoinc() ? FLastAutoIncValues.at(FieldNo) : 0;
}

void TKLDBaseFieldManager::UpdateLastAutoinc(TKLDStorageSession *Session, std::int32_t FieldNo,
                                             std::int64_t InsertedValue)
{
    std::int64_t &counter = FLastAutoIncValues.at(FieldNo);
    // With the counter at 10, a given 7 changes nothing, not even the session's value, while 15
    // makes the next number 16 at increment 1.
    if (InsertedValue <= counter)
        return;
    CountersChanging();
    counter = InsertedValue;
    StoreSequenceValue(Session, FFieldDefs.GetDef(FieldNo)->FObjectID, InsertedValue);
}
