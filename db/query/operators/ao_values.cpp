// An operator's values: reading a link's value, and copying the rows into
// the result table, whole records at a time where the columns allow it, or
// the first rows only under TOP. Kept in one file so that the row loops
// call the value readers directly.

#include "db/query/operators/ao.h"

#include "db/access/cursor.h"
#include "db/access/dataset_errors.h"
#include "db/access/table.h"
#include "db/sql/expression.h"
#include "db/storage/common/bits_array.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/scope_exit.h"
#include "db/storage/common/value_compare.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace {

// A work table's new row as it starts: the blank record when there is one,
// else the table's own initial record. Its first Written bytes, which the
// caller writes whole next, are left as they are.
void StartWorkRow(TKLDCursor &Dest, unsigned char *Record, const std::vector<unsigned char> &Blank,
                  std::size_t Written = 0)
{
    if (!Blank.empty())
        std::memcpy(Record + Written, Blank.data() + Written, Blank.size() - Written);
    else
        Dest.InternalInitRecord(Record, true);
    std::memset(Record + Dest.FBookmarkOffset, 0xFF, 6);
    Record[Dest.FBookmarkOffset + 6] = bfInserted;
}

// Record written into the work table as its new row.
void PostWorkRow(TKLDCursor &Dest, unsigned char *Record)
{
    unsigned char *current = Dest.FCurrentRecordBuffer;
    Dest.FCurrentRecordBuffer = Record;
    Dest.InternalPostWorkRecord();
    Dest.FCurrentRecordBuffer = current;
    CheckEngineError(Dest.ErrorCode(), Dest.ErrorMessage());
}

} // namespace

// -- Values

const TKLDFieldLink &TKLDAO::Link(std::int32_t FieldNo) const
{
    return FFieldLinks.at(static_cast<std::size_t>(FieldNo));
}

void TKLDAO::CheckFieldNo(std::int32_t FieldNo, const TKLDNativeError &Invalid) const
{
    if (FieldNo < 0 || FieldNo >= FieldCount())
        throw EKLDException(Invalid, {FieldNo, FieldCount()});
}

TKLDTable *TKLDAO::RecordColumnOf(std::int32_t No, TKLDRecordColumn &Column) const
{
    TKLDTable *table = FIsAOTable ? ResultDataset() : nullptr;
    const TKLDCursor *cursor = table ? table->Handle() : nullptr;
    if (!cursor || No < 0 || No >= FieldCount())
        return nullptr;
    const TKLDFieldLink &l = Link(No);
    if (l.IsExpression || (l.AO && l.AO != this) || l.Dataset != table)
        return nullptr;
    const TKLDFieldDefs &defs = l.DirectAccess ? cursor->FFieldDefs : cursor->FVisibleFieldDefs;
    if (l.FieldNo < 0 || l.FieldNo >= defs.GetCount())
        return nullptr;
    const std::int32_t physical = l.DirectAccess ? l.FieldNo : defs.GetDef(l.FieldNo)->FFieldNoReference;
    if (physical < 0 || physical >= cursor->FFieldDefs.GetCount())
        return nullptr;
    const TKLDFieldDef &field = *cursor->FFieldDefs.GetDef(physical);
    if (field.IsBLOB())
        return nullptr;
    Column = {physical, field.FMemoryOffset, field.FMemoryDataSize, field.FBaseFieldType};
    return table;
}

void TKLDAO::ReadRecordColumn(const TKLDRecordColumn &Column, const unsigned char *Record, TKLDVariant &Value,
                              bool Copy)
{
    if (IsBitSet(Column.Physical, Record))
        Value.Clear(bftUnknown);
    else
        Value.SetData(Record + Column.Offset, Column.Size, Column.Type, Copy);
}

void TKLDAO::GetFieldValue(TKLDVariant &Value, std::int32_t FieldNo, bool Copy, bool AccessHidden)
{
    Value.Clear();
    CheckFieldNo(FieldNo, kErrInvalidFieldNumberInAOGetFieldValue);
    const TKLDFieldLink &l = Link(FieldNo);
    if (!l.IsExpression && !l.Dataset && !l.AO)
        throw EKLDException(kErrInvalidFieldLink, {FTableName, FieldNo});
    if (l.IsHidden && !AccessHidden)
        throw EKLDException(kErrCannotAccessHiddenFieldInGetFieldValue,
                            {FTableName, l.FieldName.Text(), l.DisplayName.Text(), FieldNo});
    if (l.IsExpression) {
        if (TKLDVariant *v = l.Expr->GetValue(true))
            Value.Assign(*v, true);
        return;
    }
    GetLinkValue(Value, l, Copy);
}

void TKLDAO::GetLinkValue(TKLDVariant &Value, const TKLDFieldLink &Link, bool Copy)
{
    if (Link.AO && Link.AO != this) {
        if ((Link.AO == FLeftAO.get() && FLeftAONull) || (Link.AO == FRightAO.get() && FRightAONull))
            return;
        Link.AO->GetFieldValue(Value, Link.FieldNo, Copy, true);
        return;
    }
    if (!Link.Dataset || (Link.Dataset->Bof() && Link.Dataset->Eof()))
        return;
    Link.Dataset->GetFieldValue(Value, Link.FieldNo, Link.DirectAccess, Copy);
}

void TKLDAO::CopyLinkValue(std::int32_t SrcFieldNo, std::int32_t DestFieldNo)
{
    // The value is written at once: it may stay in its source's buffer.
    GetFieldValue(FValue, SrcFieldNo, false, true);
    if (!FValue.IsNull())
        FResultDataset->SetFieldValue(FValue, DestFieldNo, true);
    FValue.Clear();
}

void TKLDAO::FillTopRows()
{
    TKLDTable &t = *FResultDataset;
    const std::vector<std::int32_t> &visible = FStoredLinks;
    const std::int64_t skipped = std::max<std::int64_t>(FFirstRowNo - 1, 0);
    const auto kept = static_cast<std::size_t>(skipped + FTopRowCount);
    struct TRow {
        std::vector<TKLDVariant> Keys, Values;
        std::int64_t No = 0;
    };
    // Whether A sorts before B: by the order's columns as its index would
    // sort them (NULL first, all reversed for a descending column), then as
    // read, as the index leaves rows of one key.
    const auto before = [&](const TRow &A, const TRow &B) {
        for (std::size_t i = 0; i < FTopOrder.size(); ++i) {
            const TKLDCompareResult r = A.Keys[i].Compare(B.Keys[i], false, FTopOrder[i].CaseInsensitive, false);
            if (r != cmprEqual)
                return (r == cmprLower) != FTopOrder[i].Descending;
        }
        return A.No < B.No;
    };
    // A heap of the rows kept, the one sorting last on top. Next holds the
    // keys of the row read, pointing into it; one kept gets copies of its
    // keys and values.
    std::vector<TRow> rows;
    rows.reserve(kept + 1);
    TRow next;
    next.Keys.resize(FTopOrder.size());
    next.Values.resize(visible.size());
    std::int64_t rowNo = 0;
    const auto offer = [&](const auto &ReadValue) {
        next.No = rowNo++;
        if (rows.size() == kept && !before(next, rows.front()))
            return;
        for (TKLDVariant &key : next.Keys) {
            TKLDVariant owned;
            owned.Assign(key, true);
            key = std::move(owned);
        }
        for (std::size_t k = 0; k < visible.size(); ++k)
            ReadValue(k, next.Values[k]);
        if (rows.size() == kept) {
            std::pop_heap(rows.begin(), rows.end(), before);
            std::swap(rows.back(), next);
        } else {
            rows.push_back(std::move(next));
            next = TRow{};
            next.Keys.resize(FTopOrder.size());
            next.Values.resize(visible.size());
        }
        std::push_heap(rows.begin(), rows.end(), before);
    };
    // A whole table whose columns the result stores as they are hands its
    // records over in storage order, as its moves would give them, without
    // them; otherwise the child's rows are read one by one.
    std::vector<TKLDRecordColumn> keyColumns(FTopOrder.size()), valueColumns(visible.size());
    std::vector<std::int32_t> fields;
    TKLDTable *table = nullptr;
    bool byRecord = FLeftAO->FIsAOTable;
    for (std::size_t i = 0; byRecord && i < FTopOrder.size(); ++i) {
        TKLDTable *of = FLeftAO->RecordColumnOf(FTopOrder[i].ChildLink, keyColumns[i]);
        byRecord = of && (!table || of == table);
        table = of;
        fields.push_back(keyColumns[i].Physical);
    }
    for (std::size_t k = 0; byRecord && k < visible.size(); ++k) {
        const TKLDFieldLink &l = Link(visible[k]);
        TKLDTable *of = l.AO == FLeftAO.get() && !l.IsExpression ? FLeftAO->RecordColumnOf(l.FieldNo, valueColumns[k])
                                                                   : nullptr;
        byRecord = of && of == table;
        fields.push_back(valueColumns[k].Physical);
    }
    // A column both ordered on and shown is copied out of the record once.
    std::sort(fields.begin(), fields.end());
    fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
    TKLDCursor *cursor = byRecord && table ? table->Handle() : nullptr;
    // Once the heap is full nearly every row sorts after its top: a number
    // as the first key is compared in the record, as the keys' comparison
    // would, and the row goes before its keys are read.
    const bool numericFirst = byRecord && !keyColumns.empty() && (IsNumericFieldType(keyColumns[0].Type) || IsDateTimeFieldType(keyColumns[0].Type));
    const auto sortsAfterTop = [&](const unsigned char *Record) {
        const TKLDRecordColumn &column = keyColumns[0];
        const TKLDVariant &top = rows.front().Keys[0];
        if (IsBitSet(column.Physical, Record) || top.IsNull() || top.DataType() != column.Type)
            return false;
        TKLDCompareResult r;
        if (column.Type == bftDouble) {
            double a, b;
            std::memcpy(&a, Record + column.Offset, sizeof a);
            std::memcpy(&b, top.pData(), sizeof b);
            r = a < b ? cmprLower : b < a ? cmprGreater : cmprEqual;
        } else {
            r = CompareStoredValues(column.Type, Record + column.Offset, false, top.pData(), false, -1, false,
                                    column.Size, top.DataSize());
        }
        return r != cmprEqual && (r == cmprLower) == FTopOrder[0].Descending;
    };
    const bool visited =
        cursor && cursor->VisitRecords(fields, false, [&](const unsigned char *Record, const TKLDPageItemID &) {
            if (numericFirst && rows.size() == kept && kept > 0 && sortsAfterTop(Record)) {
                ++rowNo;
                return;
            }
            for (std::size_t i = 0; i < keyColumns.size(); ++i)
                ReadRecordColumn(keyColumns[i], Record, next.Keys[i]);
            offer([&](std::size_t K, TKLDVariant &Value) { ReadRecordColumn(valueColumns[K], Record, Value, true); });
        });
    if (!visited) {
        rows.clear();
        rowNo = 0;
        for (First(); !GetEof(); Next()) {
            for (std::size_t i = 0; i < FTopOrder.size(); ++i)
                FLeftAO->GetFieldValue(next.Keys[i], FTopOrder[i].ChildLink, false, true);
            offer([&](std::size_t K, TKLDVariant &Value) { GetFieldValue(Value, visible[K], true, true); });
        }
    }
    std::sort_heap(rows.begin(), rows.end(), before);
    for (std::size_t r = static_cast<std::size_t>(skipped); r < rows.size(); ++r) {
        t.Append();
        for (std::size_t k = 0; k < visible.size(); ++k)
            if (!rows[r].Values[k].IsNull())
                t.SetFieldValue(rows[r].Values[k], static_cast<std::int32_t>(k), true);
        t.Post();
    }
    FTopRowCount = -1;
    t.First();
}

void TKLDAO::FillResultTable()
{
    if (!FTopOrder.empty()) {
        FillTopRows();
        return;
    }
    TKLDTable &t = *FResultDataset;
    std::vector<TKLDVariant> saved(FDistinctFieldsMap.size());
    const std::vector<std::int32_t> &visible = FStoredLinks;
    // Rows of a work table without BLOBs and without DISTINCT go into its
    // cursor straight from a record buffer: the table is read again only
    // once it is full.
    TKLDCursor *direct = FResultIsTemporary && !FDistinctApplied ? t.Handle() : nullptr;
    for (std::int32_t k = 0; direct && k < direct->FFieldDefs.GetCount(); ++k)
        if (direct->FFieldDefs.GetDef(k)->IsBLOB())
            direct = nullptr;
    unsigned char *record = direct ? direct->AllocateRecordBuffer() : nullptr;
    std::vector<TByteCopy> copies(visible.size());
    for (std::size_t k = 0; direct && k < visible.size(); ++k)
        copies[k] = ByteCopyOf(visible[k], *direct, static_cast<std::int32_t>(k));
    struct Freeing {
        TKLDCursor *Cursor;
        unsigned char *&Record;
        ~Freeing()
        {
            if (Record)
                Cursor->FreeRecordBuffer(Record);
        }
    } freeing{direct, record};
    // A work table gets no defaults: every row starts from the same blank
    // record, made once, and without autoincrement fields an insert has
    // none to give.
    std::vector<unsigned char> blank;
    bool blankRows = direct && direct->FTemporary;
    bool noAutoincs = direct != nullptr;
    for (std::int32_t k = 0; noAutoincs && k < direct->FFieldDefs.GetCount(); ++k)
        noAutoincs = !direct->FFieldDefs.GetDef(k)->IsAutoinc();
    const bool savedNoAutoincs = direct && direct->FNoAutoincs;
    if (noAutoincs)
        direct->FNoAutoincs = true;
    const TScopeExit restoring([&] {
        if (noAutoincs)
            direct->FNoAutoincs = savedNoAutoincs;
    });
    if (blankRows) {
        const std::int32_t size = direct->FFieldDefs.GetMemoryRecordBufferSize();
        blankRows = size <= direct->FRecordBufferSize;
        if (blankRows) {
            blank.resize(static_cast<std::size_t>(size));
            direct->InternalInitRecord(record, true);
            std::memcpy(blank.data(), record, blank.size());
        }
    }
    const std::size_t wholeRow = blankRows ? WholeRowSize(copies, *direct, blank.size()) : 0;
    const std::int32_t flagBytes = direct ? direct->FFieldDefs.NullFlagsSize() : 0;
    // Every row of the only child, unfiltered and unnumbered, when each
    // stored column is a column of its table: the table hands its records
    // over in storage order, as the child's moves would meet them, without
    // those moves; its cursor stays where it was. Each record is copied as
    // a row met by the moves is, below.
    TKLDTable *source = direct && !copies.empty() && PassesChildRows() && FLeftAO->FIsAOTable &&
                                FLeftAO->FTopRowCount < 0 && FLeftAO->FFirstRowNo < 0 && FTopRowCount < 0 &&
                                FFirstRowNo <= 1 && !FLeftAONull && !(FFilterExpr && !FFilterExpr->IsEmpty())
                            ? copies[0].Dataset
                            : nullptr;
    std::vector<std::int32_t> fields;
    for (std::size_t k = 0; source && k < copies.size(); ++k) {
        if (copies[k].Kept || copies[k].Dataset != source)
            source = nullptr;
        fields.push_back(copies[k].PhysicalFieldNo);
    }
    std::sort(fields.begin(), fields.end());
    fields.erase(std::unique(fields.begin(), fields.end()), fields.end());
    TKLDCursor *sourceCursor = source ? source->Handle() : nullptr;
    // What it reads is taken by value: the loop below keeps its own in registers.
    const auto storeVisited = [direct, record, wholeRow, flagBytes, &blank, &copies](const unsigned char *Record,
                                                                                    const TKLDPageItemID &) {
        StartWorkRow(*direct, record, blank, wholeRow);
        if (wholeRow) {
            CopyWholeRow(record, Record, wholeRow, copies, blank, flagBytes);
        } else {
            for (std::size_t k = 0; k < copies.size(); ++k) {
                const TByteCopy &copy = copies[k];
                if (!IsBitSet(copy.PhysicalFieldNo, Record)) {
                    std::memcpy(record + copy.DestOffset, Record + copy.SourceOffset,
                                static_cast<std::size_t>(copy.Size));
                    SetBitInBuffer(false, static_cast<std::int32_t>(k), record);
                }
            }
        }
        PostWorkRow(*direct, record);
    };
    if (sourceCursor && sourceCursor->VisitRecords(fields, false, storeVisited)) {
        FTopRowCount = -1;
        t.First();
        return;
    }
    std::int64_t rowNo = 0;
    std::int64_t kept = 0;
    for (First(); !GetEof(); Next()) {
        ++rowNo;
        if (FTopRowCount >= 0 && kept >= FTopRowCount)
            break;
        if (FFirstRowNo > 1 && rowNo < FFirstRowNo)
            continue;
        if (FFilterExpr && !FFilterExpr->IsEmpty() && !FFilterExpr->GetResult())
            continue;
        if (FDistinctApplied) {
            bool allEqual = true;
            for (std::size_t k = 0; k < FDistinctFieldsMap.size(); ++k) {
                TKLDVariant v;
                GetFieldValue(v, FDistinctFieldsMap[k], true, true);
                if (v.Compare(saved[k], false, false, false) != cmprEqual)
                    allEqual = false;
                saved[k] = v;
            }
            if (allEqual && kept > 0)
                continue;
        }
        if (direct) {
            // The copies nearly all read one child's record: its buffer and
            // whether it stands on a row are asked once per row.
            const TKLDTable *rowDataset = nullptr;
            const unsigned char *rowSource = nullptr;
            bool rowMissing = false;
            bool copied = false;
            if (wholeRow) {
                rowDataset = copies[0].Dataset;
                rowSource = rowDataset->FieldValuesBuffer();
                rowMissing = FLeftAONull || (rowDataset->Bof() && rowDataset->Eof());
                copied = rowMissing;
            }
            const bool whole = wholeRow && !rowMissing && rowSource;
            StartWorkRow(*direct, record, blank, whole ? wholeRow : 0);
            if (whole) {
                CopyWholeRow(record, rowSource, wholeRow, copies, blank, flagBytes);
                copied = true;
            }
            for (std::size_t k = 0; !copied && k < visible.size(); ++k) {
                const TByteCopy &copy = copies[k];
                if (copy.Kept) {
                    if (const unsigned char *bytes = KeptBytes(visible[k])) {
                        std::memcpy(record + copy.DestOffset, bytes, static_cast<std::size_t>(copy.Size));
                        SetBitInBuffer(false, static_cast<std::int32_t>(k), record);
                    }
                    continue;
                }
                if (copy.Dataset) {
                    if (copy.Dataset != rowDataset) {
                        rowDataset = copy.Dataset;
                        rowSource = rowDataset->FieldValuesBuffer();
                        rowMissing = FLeftAONull || (rowDataset->Bof() && rowDataset->Eof());
                    }
                    if (rowMissing)
                        continue;
                    if (const unsigned char *source = rowSource) {
                        if (!IsBitSet(copy.PhysicalFieldNo, source)) {
                            std::memcpy(record + copy.DestOffset, source + copy.SourceOffset,
                                        static_cast<std::size_t>(copy.Size));
                            SetBitInBuffer(false, static_cast<std::int32_t>(k), record);
                        }
                        continue;
                    }
                }
                GetFieldValue(FValue, visible[k], false, true);
                if (!FValue.IsNull())
                    direct->SetFieldValue(FValue, static_cast<std::int32_t>(k), true, record);
                FValue.Clear();
            }
            PostWorkRow(*direct, record);
            ++kept;
            continue;
        }
        t.Append();
        for (std::size_t k = 0; k < visible.size(); ++k)
            CopyLinkValue(visible[k], static_cast<std::int32_t>(k));
        if (FDistinctApplied && !t.CheckConstraints()) {
            t.Cancel();
            continue;
        }
        t.Post();
        ++kept;
    }
    FTopRowCount = -1;
    if (direct)
        t.First();
}

void TKLDAO::CopyWholeRow(unsigned char *Record, const unsigned char *Source, std::size_t WholeRow,
                          const std::vector<TByteCopy> &Copies, const std::vector<unsigned char> &Blank,
                          std::int32_t FlagBytes)
{
    // The flags and the columns in one piece; a NULL column and the flags'
    // spare bits then as the blank row has them, as the copies one by one
    // leave them. The flags are taken a byte at a time: most rows have
    // few NULLs or none.
    std::memcpy(Record, Source, WholeRow);
    const auto columns = static_cast<std::int32_t>(Copies.size());
    for (std::int32_t byte = 0; byte < FlagBytes; ++byte) {
        const std::int32_t first = byte * 8;
        const unsigned columnBits =
            first >= columns ? 0u : columns - first >= 8 ? 0xFFu : (1u << (columns - first)) - 1u;
        const unsigned blank = Blank[static_cast<std::size_t>(byte)];
        unsigned nulls = Source[byte] & columnBits;
        Record[byte] = static_cast<unsigned char>((nulls & blank) | (blank & ~columnBits));
        for (; nulls != 0; nulls &= nulls - 1) {
            const TByteCopy &copy = Copies[static_cast<std::size_t>(first + std::countr_zero(nulls))];
            std::memcpy(Record + copy.DestOffset, Blank.data() + copy.DestOffset, static_cast<std::size_t>(copy.Size));
        }
    }
}

std::size_t TKLDAO::WholeRowSize(const std::vector<TByteCopy> &Copies, const TKLDCursor &Dest, std::size_t BlankSize)
{
    // Every stored column of one child's table, each from its own place into
    // the same place, under the same null flag, packed after the flags: the
    // work table's record is the child's up to the end of its columns.
    const std::int32_t count = Dest.FFieldDefs.GetCount();
    if (Copies.empty() || static_cast<std::int32_t>(Copies.size()) != count || !Copies[0].Dataset)
        return 0;
    const TKLDTable *table = Copies[0].Dataset;
    const TKLDCursor *source = table->Handle();
    if (!source || source->FFieldDefs.GetCount() != count)
        return 0;
    std::vector<const TByteCopy *> byOffset;
    byOffset.reserve(Copies.size());
    for (std::size_t k = 0; k < Copies.size(); ++k) {
        const TByteCopy &copy = Copies[k];
        if (copy.Dataset != table || copy.Kept || copy.PhysicalFieldNo != static_cast<std::int32_t>(k) ||
            copy.SourceOffset != copy.DestOffset || copy.Size <= 0)
            return 0;
        byOffset.push_back(&copy);
    }
    std::sort(byOffset.begin(), byOffset.end(),
              [](const TByteCopy *a, const TByteCopy *b) { return a->DestOffset < b->DestOffset; });
    std::int64_t end = Dest.FFieldDefs.NullFlagsSize();
    for (const TByteCopy *copy : byOffset) {
        if (copy->DestOffset != end)
            return 0;
        end += copy->Size;
    }
    if (end > Dest.FBookmarkOffset || end > static_cast<std::int64_t>(BlankSize))
        return 0;
    return static_cast<std::size_t>(end);
}

TKLDAO::TByteCopy TKLDAO::ByteCopyOf(std::int32_t LinkNo, const TKLDCursor &Dest, std::int32_t DestFieldNo) const
{
    // The value GetFieldValue would give: the child's link reads its table's
    // current record, and a value of the same type and size is stored whole.
    // The operators that read their links otherwise (joins and unions, with
    // two children, and grouping) keep their own way.
    const TKLDFieldLink &l = Link(LinkNo);
    if (l.IsExpression || !l.AO || l.AO != FLeftAO.get() || FRightAO || FIsAOGroupBy)
        return {};
    TKLDRecordColumn column;
    TKLDTable *table = l.AO->RecordColumnOf(l.FieldNo, column);
    return table ? ByteCopyInto(table, column, Dest, DestFieldNo) : TByteCopy{};
}

TKLDAO::TByteCopy TKLDAO::ByteCopyInto(TKLDTable *Table, const TKLDRecordColumn &Column, const TKLDCursor &Dest,
                                       std::int32_t DestFieldNo)
{
    const TKLDFieldDef &to = *Dest.FFieldDefs.GetDef(DestFieldNo);
    const bool text = IsStringFieldType(Column.Type);
    if (Column.Physical < 0 || to.IsBLOB() || Column.Type != to.FBaseFieldType || Column.Size != to.FMemoryDataSize ||
        (text && Column.Size <= 1))
        return {};
    return {Table, !Table, Column.Physical, Column.Offset, to.FMemoryOffset, Column.Size};
}
