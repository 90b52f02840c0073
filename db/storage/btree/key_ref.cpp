#include "db/storage/btree/key_ref.h"
#include "db/storage/common/bits_array.h"

#include "db/storage/common/exception.h"
#include "db/storage/schema/index_defs.h"
#include "db/storage/table/table_data.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/common/value_compare.h"

#include <algorithm>
#include <cstring>

void TKLDKeyBufferDeleter::operator()(std::uint8_t *Buffer) const
{
    MemoryManager().FreeAndNil(Buffer);
}

TKLDScopedKeyBuffer::TKLDScopedKeyBuffer(std::int32_t Size)
{
    const auto size = static_cast<std::size_t>(std::max(Size, 1));
    if (size > sizeof FLocal) {
        FHeap.reset(MemoryManager().AllocMemAs<std::uint8_t>(static_cast<std::int64_t>(size)));
        FData = FHeap.get();
    } else {
        std::memset(FLocal, 0, size);
        FData = FLocal;
    }
}

// ---------------------------------------------------------------------------
// TKLDBTreeKeyRef

void TKLDBTreeKeyRef::SetPartCount(std::int32_t Count)
{
    Parts.assign(static_cast<std::size_t>(Count), TKLDKeyPart{});
}

TKLDKeyBuffer TKLDBTreeKeyRef::AllocShortKeyBuffer() const
{
    return TKLDKeyBuffer(MemoryManager().AllocMemAs<std::uint8_t>(std::max(FShortKeySize, 1)));
}

TKLDKeyBuffer TKLDBTreeKeyRef::AllocFullKeyBuffer() const
{
    return TKLDKeyBuffer(MemoryManager().AllocMemAs<std::uint8_t>(std::max(FFullKeySize, 1)));
}

int TKLDBTreeKeyRef::CompareReferences(const std::uint8_t *Reference1,
                                       const std::uint8_t *Reference2, std::int32_t Size)
{
    if (Size == static_cast<std::int32_t>(sizeof(TKLDPageItemID))) {
        TKLDPageItemID a, b;
        std::memcpy(&a, Reference1, sizeof a);
        std::memcpy(&b, Reference2, sizeof b);
        if (a.PageNo != b.PageNo)
            return a.PageNo < b.PageNo ? -1 : 1;
        if (a.PageItemNo != b.PageItemNo)
            return a.PageItemNo < b.PageItemNo ? -1 : 1;
        return 0;
    }
    const int c = std::memcmp(Reference1, Reference2, static_cast<std::size_t>(Size));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// TKLDPageKeyRef

TKLDPageKeyRef::TKLDPageKeyRef()
{
    SetPartCount(1);
    TKLDKeyPart &p = Parts[0];
    p.ShortSize = p.FullSize = 4;
    p.DataType = bftSignedInt32;
    FShortKeySize = FFullKeySize = 4;
    FReferenceSize = 2;
    FCompareFieldCount = 1;
}

int TKLDPageKeyRef::CompareShortKeys(const std::uint8_t *KeyBuffer1,
                                     const std::uint8_t *KeyBuffer2, bool, std::int32_t,
                                     const std::uint8_t *, const std::uint8_t *)
{
    return CompareFullKeys(KeyBuffer1, KeyBuffer2);
}

int TKLDPageKeyRef::CompareFullKeys(const std::uint8_t *KeyBuffer1, const std::uint8_t *KeyBuffer2)
{
    std::int32_t a, b;
    std::memcpy(&a, KeyBuffer1, 4);
    std::memcpy(&b, KeyBuffer2, 4);
    return a < b ? -1 : a > b ? 1 : 0;
}

// ---------------------------------------------------------------------------
// TKLDRecordKeyRef

void TKLDRecordKeyRef::SetPartCount(std::int32_t Count)
{
    TKLDBTreeKeyRef::SetPartCount(Count);
    FCompareLengths.assign(static_cast<std::size_t>(Count), -1);
}

void TKLDRecordKeyRef::Assign(const TKLDIndexDef &IndexDef, const TKLDTableData &TableData)
{
    SetPartCount(0);
    FShortKeySize = FFullKeySize = 0;
    FCompareFieldCount = IndexDef.ColumnCount();
    if (!TableData.FieldManager())
        throw EKLDException(kErrPointerNilInAssign);
    const TKLDFieldDefs &fields = TableData.FieldManager()->FieldDefs();
    for (const TKLDIndexColumn &column : IndexDef.FIndexColumns) {
        const std::int32_t fieldNo = fields.GetDefNumberByName(column.FFieldName);
        if (fieldNo < 0)
            throw EKLDException(kErrCannotFindIndexFieldInAssign, {column.FFieldName});
        const TKLDFieldDef &field = *fields.GetDef(fieldNo);
        if (IsBLOBFieldType(field.FBaseFieldType))
            throw EKLDException(kErrCannotIndexBlobField, {column.FFieldName});
        AddPart(fieldNo, field.FMemoryOffset, field.FBaseFieldType, field.FMemoryDataSize,
                column.FMaxIndexedSize, column.FDescending, column.FCaseInsensitive);
    }
}

void TKLDRecordKeyRef::AddPart(std::int32_t FieldNo, std::int32_t OffsetInRecordBuffer,
                               TKLDBaseFieldType DataType, std::int32_t DataSize,
                               std::int32_t MaxIndexedSize, bool Descending, bool CaseInsensitive)
{
    TKLDKeyPart p;
    p.OffsetInShortKeyBuffer = FShortKeySize;
    p.OffsetInFullKeyBuffer = FFullKeySize;
    p.OffsetInRecordBuffer = OffsetInRecordBuffer;
    p.FieldNo = FieldNo;
    p.FullSize = DataSize + 1;
    if (MaxIndexedSize > 0 && MaxIndexedSize < DataSize) {
        p.ShortSize = MaxIndexedSize + 3;
        p.AddedSize = 2;
    } else {
        p.ShortSize = p.FullSize;
        p.AddedSize = 0;
    }
    p.DataType = DataType;
    p.Descending = Descending;
    p.CaseInsensitive = CaseInsensitive;
    Parts.push_back(p);
    FCompareLengths.push_back(-1);
    FShortKeySize += p.ShortSize;
    FFullKeySize += p.FullSize;
    FCompareFieldCount = GetPartCount();
}

void TKLDRecordKeyRef::MakeShortKeyFromRecordBuffer(const std::uint8_t *RecordBuffer,
                                                    std::uint8_t *KeyBuffer)
{
    for (const TKLDKeyPart &p : Parts) {
        std::uint8_t *part = KeyBuffer + p.OffsetInShortKeyBuffer;
        if (IsBitSet(p.FieldNo, RecordBuffer)) {
            part[0] = 1;
            continue;
        }
        part[0] = 0;
        // Numbers and dates copied as what they are, not through a call.
        const auto size = static_cast<std::size_t>(p.ShortSize - p.AddedSize - 1);
        const std::uint8_t *from = RecordBuffer + p.OffsetInRecordBuffer;
        switch (size) {
        case 4: std::memcpy(part + 1, from, 4); break;
        case 8: std::memcpy(part + 1, from, 8); break;
        default: std::memcpy(part + 1, from, size);
        }
    }
    LRecordBuffer = RecordBuffer;
}

void TKLDRecordKeyRef::MakeFullKeyFromRecordBuffer(const std::uint8_t *RecordBuffer,
                                                   std::uint8_t *KeyBuffer) const
{
    for (const TKLDKeyPart &p : Parts) {
        std::uint8_t *part = KeyBuffer + p.OffsetInFullKeyBuffer;
        if (IsBitSet(p.FieldNo, RecordBuffer)) {
            part[0] = 1;
            continue;
        }
        part[0] = 0;
        std::memcpy(part + 1, RecordBuffer + p.OffsetInRecordBuffer,
                    static_cast<std::size_t>(p.FullSize - 1));
    }
}

bool TKLDRecordKeyRef::MayBeTruncated(const TKLDKeyPart &Part,
                                      const std::uint8_t *PartInShortKey) const
{
    if (PartInShortKey[0] == 1)
        return false;
    // A stored text that ends inside the prefix is the whole value; one that
    // fills it may go on in the row.
    const std::uint8_t *data = PartInShortKey + 1;
    const std::size_t prefix = static_cast<std::size_t>(Part.ShortSize - Part.AddedSize - 1);
    if (Part.DataType == bftChar || Part.DataType == bftVarchar)
        return ::strnlen(reinterpret_cast<const char *>(data), prefix) == prefix;
    if (IsWideStringFieldType(Part.DataType)) {
        for (std::size_t i = 0; i + 1 < prefix; i += 2)
            if (data[i] == 0 && data[i + 1] == 0)
                return false;
        return true;
    }
    return true;
}

void TKLDRecordKeyRef::MakeFullKeyFromRecord(std::int32_t SessionID,
                                             const std::uint8_t *Reference,
                                             std::uint8_t *KeyBuffer)
{
    if (!Reference) {
        MakeFullKeyFromRecordBuffer(LRecordBuffer, KeyBuffer);
        return;
    }
    if (!LRecordSource)
        throw EKLDException(kErrCannotRetrieveRecordIndex);
    TKLDPageItemID id;
    std::memcpy(&id, Reference, sizeof id);
    const std::int32_t size = LRecordSource->RecordBufferSize();
    TKLDKeyBuffer row(MemoryManager().AllocMemAs<std::uint8_t>(std::max(size, 1)));
    if (!LRecordSource->ReadRecord(SessionID, id, row.get()))
        throw EKLDException(kErrCannotRetrieveRecordIndex);
    MakeFullKeyFromRecordBuffer(row.get(), KeyBuffer);
}

bool TKLDRecordKeyRef::ComparesOneInt32(bool &Descending) const
{
    Descending = false;
    if (FCompareFieldCount != 1 || Parts.empty())
        return false;
    const TKLDKeyPart &p = Parts.front();
    Descending = p.Descending;
    return p.DataType == bftSignedInt32 && p.OffsetInShortKeyBuffer == 0 && p.AddedSize == 0 &&
           p.ShortSize == 1 + static_cast<std::int32_t>(sizeof(std::int32_t));
}

int TKLDRecordKeyRef::CompareShortKeys(const std::uint8_t *KeyBuffer1,
                                       const std::uint8_t *KeyBuffer2, bool MayUseFullKeys,
                                       std::int32_t SessionID, const std::uint8_t *Reference1,
                                       const std::uint8_t *Reference2)
{
    // A key of one number, neither side NULL (a counter, a code): compared
    // here as the loop compares it, without its set-up. Asked at every
    // row an index takes, twice.
    if (FCompareFieldCount == 1) {
        const TKLDKeyPart &p = Parts[0];
        const std::uint8_t *a = KeyBuffer1 + p.OffsetInShortKeyBuffer;
        const std::uint8_t *b = KeyBuffer2 + p.OffsetInShortKeyBuffer;
        int c;
        if (p.AddedSize == 0 && a[0] != 1 && b[0] != 1 && CompareStoredNumbersInt(p.DataType, a + 1, b + 1, c))
            return p.Descending ? -c : c;
    }
    return CompareShortKeyParts(KeyBuffer1, KeyBuffer2, MayUseFullKeys, SessionID, Reference1, Reference2);
}

int TKLDRecordKeyRef::CompareShortKeyParts(const std::uint8_t *KeyBuffer1, const std::uint8_t *KeyBuffer2,
                                           bool MayUseFullKeys, std::int32_t SessionID,
                                           const std::uint8_t *Reference1, const std::uint8_t *Reference2)
{
    for (std::int32_t i = 0; i < FCompareFieldCount; ++i) {
        const TKLDKeyPart &p = Parts[static_cast<std::size_t>(i)];
        const std::uint8_t *a = KeyBuffer1 + p.OffsetInShortKeyBuffer;
        const std::uint8_t *b = KeyBuffer2 + p.OffsetInShortKeyBuffer;
        const std::int32_t stored = p.ShortSize - p.AddedSize;
        const std::int32_t wanted = FCompareLengths[static_cast<std::size_t>(i)];
        const std::int32_t length = std::min(wanted, stored);
        int c;
        if (a[0] == 1 || b[0] == 1 || !CompareStoredNumbersInt(p.DataType, a + 1, b + 1, c))
            c = CompareStoredValuesInt(p.DataType, a + 1, a[0] == 1, b + 1, b[0] == 1, length,
                                       p.CaseInsensitive, p.ShortSize - 1, p.ShortSize - 1);
        if (c == 0 && p.AddedSize != 0) {
            if (!MayUseFullKeys)
                return 0;
            // Only a prefix that may have been cut, compared beyond its
            // stored length, needs the rows' full values.
            const std::int32_t prefixChars =
                IsWideStringFieldType(p.DataType) ? (stored - 1) / 2 : stored - 1;
            const bool beyondPrefix = wanted < 0 || wanted > prefixChars;
            if (Reference2 && beyondPrefix && MayBeTruncated(p, a)) {
                TKLDKeyBuffer full1 = AllocFullKeyBuffer();
                TKLDKeyBuffer full2 = AllocFullKeyBuffer();
                MakeFullKeyFromRecord(SessionID, Reference1, full1.get());
                MakeFullKeyFromRecord(SessionID, Reference2, full2.get());
                return CompareFullKeys(full1.get(), full2.get());
            }
        }
        if (p.Descending)
            c = -c;
        if (c != 0)
            return c;
    }
    return 0;
}

int TKLDRecordKeyRef::CompareFullKeys(const std::uint8_t *KeyBuffer1,
                                      const std::uint8_t *KeyBuffer2)
{
    for (std::int32_t i = 0; i < FCompareFieldCount; ++i) {
        const TKLDKeyPart &p = Parts[static_cast<std::size_t>(i)];
        const std::uint8_t *a = KeyBuffer1 + p.OffsetInFullKeyBuffer;
        const std::uint8_t *b = KeyBuffer2 + p.OffsetInFullKeyBuffer;
        int c;
        if (a[0] == 1 || b[0] == 1 || !CompareStoredNumbersInt(p.DataType, a + 1, b + 1, c))
            c = CompareStoredValuesInt(p.DataType, a + 1, a[0] == 1, b + 1, b[0] == 1,
                                       FCompareLengths[static_cast<std::size_t>(i)],
                                       p.CaseInsensitive, p.FullSize - 1, p.FullSize - 1);
        if (p.Descending)
            c = -c;
        if (c != 0)
            return c;
    }
    return 0;
}

void TKLDRecordKeyRef::SetPartialCompare(const std::uint8_t *RecordBuffer, bool PartialCompare)
{
    for (std::size_t i = 0; i < Parts.size(); ++i) {
        const TKLDKeyPart &p = Parts[i];
        std::int32_t length = -1;
        if (PartialCompare && !IsBitSet(p.FieldNo, RecordBuffer) && IsStringFieldType(p.DataType)) {
            const std::uint8_t *text = RecordBuffer + p.OffsetInRecordBuffer;
            if (IsWideStringFieldType(p.DataType)) {
                std::size_t n = 0;
                while (text[2 * n] != 0 || text[2 * n + 1] != 0)
                    ++n;
                length = static_cast<std::int32_t>(n);
            } else {
                length = static_cast<std::int32_t>(std::strlen(reinterpret_cast<const char *>(text)));
            }
        }
        FCompareLengths[i] = length;
    }
}
