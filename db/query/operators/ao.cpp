#include "db/query/operators/ao.h"

#include "db/query/operators/ao_set.h"
#include "db/query/operators/result_table_pool.h"

#include "db/access/cursor.h"
#include "db/access/database.h"
#include "db/access/dataset_errors.h"
#include "db/access/table.h"
#include "db/sql/expr_node.h"
#include "db/sql/expression.h"
#include "db/storage/common/bits_array.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/scope_exit.h"
#include "db/storage/common/value_compare.h"
#include "db/storage/common/lock_type.h"
#include "db/storage/common/unique_name.h"
#include "db/storage/common/same_text.h"
#include "platform/locale/cp1252.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <typeinfo>
#include <utility>

namespace {

bool Contains(const std::vector<std::int32_t> &List, std::int32_t Value)
{
    return std::find(List.begin(), List.end(), Value) != List.end();
}

// The links one lookup counted: a few, kept on the stack.
class TCountedLinks {
public:
    void push_back(std::int32_t No)
    {
        if (FCount < FInline.size())
            FInline[FCount] = No;
        else
            FMore.push_back(No);
        ++FCount;
    }
    std::size_t size() const { return FCount; }
    std::int32_t front() const { return FInline[0]; }
    friend bool Contains(const TCountedLinks &List, std::int32_t Value)
    {
        const std::size_t inl = std::min(List.FCount, List.FInline.size());
        return std::find(List.FInline.begin(), List.FInline.begin() + static_cast<std::ptrdiff_t>(inl), Value) !=
                   List.FInline.begin() + static_cast<std::ptrdiff_t>(inl) ||
               Contains(List.FMore, Value);
    }

private:
    std::array<std::int32_t, 8> FInline{};
    std::size_t FCount = 0;
    std::vector<std::int32_t> FMore;
};

std::string JoinNames(const TKLDStringList &Names)
{
    std::string joined;
    for (const std::string &name : Names)
        joined += (joined.empty() ? "" : ";") + name;
    return joined;
}

// Result tables name their fields in UTF-8 at the access surface.
std::string SurfaceName(const std::string &EngineName) { return platform::Cp1252ToUtf8(EngineName); }

// A work table's new row as it starts: the blank record when there is one,
// else the table's own initial record.
void StartWorkRow(TKLDCursor &Dest, unsigned char *Record, const std::vector<unsigned char> &Blank)
{
    if (!Blank.empty())
        std::memcpy(Record, Blank.data(), Blank.size());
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

TKLDAdvancedFieldType StoredType(TKLDAdvancedFieldType Type)
{
    if (Type == aftAutoInc)
        return aftInteger;
    if (IsAutoincAdvancedFieldType(Type))
        return BaseToAdvancedFieldType(AdvancedToBaseFieldType(Type));
    return Type;
}

} // namespace

TKLDAO::TKLDAO(std::unique_ptr<TKLDAO> LeftAO, std::unique_ptr<TKLDAO> RightAO, std::string TableName,
               std::string TableAlias)
    : FTableName(std::move(TableName)), FTableAlias(std::move(TableAlias)),
      FResultDataset(std::make_unique<TKLDTable>()), FLeftAO(std::move(LeftAO)),
      FRightAO(std::move(RightAO))
{
    if (FRightAO && FRightAO->ResultDataset())
        FResultDataset->SetSessionName(FRightAO->ResultDataset()->SessionName());
    else if (FLeftAO && FLeftAO->ResultDataset())
        FResultDataset->SetSessionName(FLeftAO->ResultDataset()->SessionName());
    FDisableTempFiles = (FLeftAO && FLeftAO->FDisableTempFiles) || (FRightAO && FRightAO->FDisableTempFiles);
    // Most operators have a link per column of their children, and a few of their own.
    FFieldLinks.reserve(static_cast<std::size_t>((FLeftAO ? FLeftAO->FieldCount() : 0) +
                                                 (FRightAO ? FRightAO->FieldCount() : 0) + 8));
    // The operator's tables are its own: the program reads their rows through cursors.
    FResultDataset->SetFullDefsOnDemand(true);
}

TKLDAO::TKLDAO(std::string TableName, std::string TableAlias, std::unique_ptr<TKLDTable> Table)
    : FTableName(std::move(TableName)), FTableAlias(std::move(TableAlias)), FResultDataset(std::move(Table))
{
}

TKLDAO::~TKLDAO()
{
    if (FIsLocked)
        UnlockTables();
    DropResultTable();
}

void TKLDAO::DropResultTable()
{
    if (!FResultDataset)
        return;
    try {
        if (FResultIsTemporary && FResultPool && !FResultShape.empty()) {
            const std::int64_t rows = FResultDataset->Active() ? FResultDataset->RecordCount() : -1;
            // Its next open takes the same buffers again.
            FResultDataset->SetKeepsBuffersClosed(true);
            FResultDataset->Close();
            FResultPool->Give(FResultShape, std::move(FResultDataset), rows);
            return;
        }
        FResultDataset->Close();
        if (FResultIsTemporary)
            FResultDataset->DeleteTable();
        else if (FStoredPool && !FResultDataset->Filtered() && FResultDataset->MasterSource() == nullptr) {
            // Closed, the table goes back to no index as it was made; the
            // index an ORDER BY chose is chosen again by the next build.
            FResultDataset->SetIndexName({});
            FStoredPool->Give(std::move(FResultDataset));
            return;
        }
    } catch (const std::exception &) {
        // A work table that cannot be removed is left to the end of the process.
        try {
            if (FResultIsTemporary && FResultDataset)
                FResultDataset->DeleteTable();
        } catch (const std::exception &) {
        }
    }
    FResultDataset.reset();
}

// -- Row cursor

void TKLDAO::First()
{
    if (FIsMaterialized)
        FResultDataset->First();
    else
        InternalFirst();
}

void TKLDAO::Next()
{
    if (FIsMaterialized)
        FResultDataset->Next();
    else
        InternalNext();
}

bool TKLDAO::GetEof() { return FIsMaterialized ? FResultDataset->Eof() : InternalGetEof(); }

std::int64_t TKLDAO::GetRecordCount()
{
    return FIsMaterialized ? FResultDataset->RecordCount() : InternalGetRecordCount();
}

std::int64_t TKLDAO::InternalGetRecordCount()
{
    return FIsMaterialized && FResultDataset && FResultDataset->Active() ? FResultDataset->RecordCount() : 0;
}

// -- Links

const TKLDFieldLink &TKLDAO::Link(std::int32_t FieldNo) const
{
    return FFieldLinks.at(static_cast<std::size_t>(FieldNo));
}

void TKLDAO::CheckFieldNo(std::int32_t FieldNo, int Code) const
{
    if (FieldNo < 0 || FieldNo >= FieldCount())
        throw EKLDException(Code, "Invalid field number - FieldNo = %d, FieldCount = %d",
                            {FieldNo, FieldCount()});
}

TKLDFieldLink &TKLDAO::AddChildLink(TKLDAO &Child, std::int32_t FieldNo, std::string Name)
{
    const TKLDFieldLink &src = Child.Link(FieldNo);
    FNamesIndexed = false;
    TKLDFieldLink &l = FFieldLinks.emplace_back();
    l.FieldName = std::move(Name);
    l.FieldType = src.FieldType;
    l.FieldSize = src.FieldSize;
    l.FieldPrecision = src.FieldPrecision;
    l.AO = &Child;
    l.FieldNo = FieldNo;
    l.IsHidden = src.IsHidden;
    l.SourceTable = src.SourceTable;
    l.SourceAlias = src.SourceAlias;
    return l;
}

TKLDFieldLink &TKLDAO::AddChildLink(TKLDAO &Child, std::int32_t FieldNo)
{
    FNamesIndexed = false;
    return FFieldLinks.emplace_back(Child.Link(FieldNo), &Child, FieldNo);
}

void TKLDAO::AddChildLinks(TKLDAO &Child)
{
    FNamesIndexed = false;
    FFieldLinks.reserve(FFieldLinks.size() + Child.FFieldLinks.size());
    for (std::size_t i = 0; i < Child.FFieldLinks.size(); ++i)
        FFieldLinks.emplace_back(Child.FFieldLinks[i], &Child, static_cast<std::int32_t>(i));
}

std::vector<std::int32_t> TKLDAO::OutputFields() const
{
    if (!FResultFieldsOrder.empty())
        return FResultFieldsOrder;
    std::vector<std::int32_t> visible;
    for (std::int32_t i = 0; i < FieldCount(); ++i)
        if (!FFieldLinks[static_cast<std::size_t>(i)].IsHidden)
            visible.push_back(i);
    return visible;
}

std::int32_t TKLDAO::OutputFieldCount(std::int32_t &First) const
{
    if (!FResultFieldsOrder.empty()) {
        First = FResultFieldsOrder.front();
        return static_cast<std::int32_t>(FResultFieldsOrder.size());
    }
    First = -1;
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < FieldCount(); ++i)
        if (!FFieldLinks[static_cast<std::size_t>(i)].IsHidden && count++ == 0)
            First = i;
    return count;
}

TKLDExprRowField TKLDAO::FieldInfo(std::int32_t FieldNo)
{
    CheckFieldNo(FieldNo, 10306);
    const TKLDFieldLink &l = Link(FieldNo);
    return {l.FieldName, l.FieldType, l.FieldSize, l.FieldPrecision};
}

std::vector<std::int32_t> TKLDAO::FieldExists(std::string_view TableName, std::string_view FieldName,
                                              bool OnlyVisible, bool Unhide, bool ChildrenOnly)
{
    std::vector<std::int32_t> found;
    FieldExists(FieldName, TableName, Unhide, &found, ChildrenOnly, OnlyVisible);
    return found;
}

std::size_t TKLDAO::CountFields(std::string_view TableName, std::string_view FieldName, bool OnlyVisible,
                                bool Unhide, bool ChildrenOnly)
{
    // A named link is counted once, as it is listed once; "*" may count
    // one twice.
    if (FieldName == "*")
        return FieldExists(TableName, FieldName, OnlyVisible, Unhide, ChildrenOnly).size();
    return static_cast<std::size_t>(FieldExists(FieldName, TableName, Unhide, nullptr, ChildrenOnly, OnlyVisible));
}

std::size_t TKLDAO::CountFields(std::string_view TableName, std::string_view FieldName, bool OnlyVisible,
                                bool Unhide, bool ChildrenOnly, std::int32_t &Only, const TKLDFoundBefore *Before)
{
    Only = -1;
    if (FieldName == "*") {
        const std::vector<std::int32_t> found = FieldExists(TableName, FieldName, OnlyVisible, Unhide, ChildrenOnly);
        if (found.size() == 1)
            Only = found.front();
        return found.size();
    }
    const TAskedName table(TableName);
    if (!TableName.empty() && !MayAnswerFor(table))
        return 0;
    // Of an operator over the two sources Before was found in, by a
    // look-up like this one, the children's answers are those.
    TChildAnswer known;
    const bool knows = Before && FLeftAO && FRightAO && Unhide && !OnlyVisible && !ChildrenOnly &&
                       Before->Sources[0] == static_cast<const TKLDExprRowSource *>(FLeftAO.get()) &&
                       Before->Sources[1] == static_cast<const TKLDExprRowSource *>(FRightAO.get());
    if (knows) {
        for (const TKLDAO *child : {FLeftAO.get(), FRightAO.get()})
            if (Before->In == static_cast<const TKLDExprRowSource *>(child))
                known = {child, Before->No};
    }
    return static_cast<std::size_t>(FieldsFound(TAskedName(FieldName), table, Unhide, nullptr, ChildrenOnly,
                                                OnlyVisible, knows ? &known : nullptr, &Only));
}

std::int32_t TKLDAO::FieldExists(std::string_view FieldName, std::string_view TableName, bool Unhide,
                                 std::vector<std::int32_t> *FieldNumbers, bool UnhideChildrenOnly,
                                 bool ScanOnlyVisibleFields)
{
    // Of a wide join, most lookups by table name concern one branch only.
    const TAskedName table(TableName);
    if (!TableName.empty() && !MayAnswerFor(table))
        return 0;
    return FieldsFound(TAskedName(FieldName), table, Unhide, FieldNumbers, UnhideChildrenOnly, ScanOnlyVisibleFields);
}

std::int32_t TKLDAO::FieldsFound(const TAskedName &Field, const TAskedName &Table, bool Unhide,
                                 std::vector<std::int32_t> *FieldNumbers, bool UnhideChildrenOnly,
                                 bool ScanOnlyVisibleFields, const TChildAnswer *Known, std::int32_t *Only)
{
    const std::string_view FieldName = Field.Name();
    std::string_view TableName = Table.Name();
    // A derived table over a join answers for its own name: below it, its
    // columns are found by their names alone.
    if (!FIsAOTable && !TableName.empty() && !FTableAlias.empty() && SameText(TableName, FTableAlias)) {
        TableName = {};
        Known = nullptr;
    }
    const TAskedName unnamed({});
    const TAskedName &asked = TableName.empty() ? unnamed : Table;
    const bool unhideOwn = Unhide && !UnhideChildrenOnly;
    TCountedLinks counted;
    const TScopeExit reporting([&] {
        if (Only)
            *Only = counted.size() == 1 ? counted.front() : -1;
    });
    const auto count = [&](std::int32_t i) {
        counted.push_back(i);
        if (FieldNumbers && !Contains(*FieldNumbers, i))
            FieldNumbers->push_back(i);
        if (unhideOwn && !(FIsAOGroupBy && FieldName == "*"))
            FFieldLinks[static_cast<std::size_t>(i)].IsHidden = false;
    };
    const auto tableMatches = [&](const TKLDFieldLink &l) {
        return TableName.empty() || SameText(TableName, l.SourceTable) || SameText(TableName, l.SourceAlias);
    };
    const bool star = FieldName == "*";
    const bool hasChildren = FLeftAO || FRightAO;
    // "*" may count every link.
    if (star && FieldNumbers)
        FieldNumbers->reserve(FieldNumbers->size() + FFieldLinks.size());
    const auto fromChild = [&](TKLDAO *Child) {
        if (!Child || (Known && Known->Child != Child) ||
            (!Known && !TableName.empty() && !Child->MayAnswerFor(asked)))
            return;
        // The child's answers go to a list this operator keeps between
        // lookups (taken for the call: a lookup that comes back here finds
        // it empty).
        std::vector<std::int32_t> answers;
        answers.swap(FChildAnswers);
        answers.clear();
        const TScopeExit givingBack([&] { FChildAnswers.swap(answers); });
        if (Known)
            answers.push_back(Known->No);
        else if (Child->FieldsFound(Field, asked, Unhide, &answers, false, false) == 0)
            return;
        // A derived table's columns come in the order of its select list.
        if (Child->FIsDerivedTable) {
            for (std::int32_t no : answers)
                for (std::int32_t i = 0; i < FieldCount(); ++i)
                    if (const TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(i)];
                        l.AO == Child && l.FieldNo == no) {
                        if (!l.IsExpression && !(ScanOnlyVisibleFields && l.IsHidden))
                            count(i);
                        break;
                    }
            return;
        }
        // Links made one per column of both children, the left's first:
        // each answer has its link at a known place, checked there (in
        // the links' order, as the scan below counts them).
        if (FLeftLinkCount >= 0 && std::is_sorted(answers.begin(), answers.end())) {
            const std::int32_t offset = Child == FLeftAO.get() ? 0 : FLeftLinkCount;
            const bool placed = std::all_of(answers.begin(), answers.end(), [&](std::int32_t No) {
                const std::int32_t i = offset + No;
                return i < FieldCount() && FFieldLinks[static_cast<std::size_t>(i)].AO == Child &&
                       FFieldLinks[static_cast<std::size_t>(i)].FieldNo == No;
            });
            if (placed) {
                for (std::int32_t no : answers)
                    if (const TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(offset + no)];
                        !l.IsExpression && !(ScanOnlyVisibleFields && l.IsHidden))
                        count(offset + no);
                return;
            }
        }
        for (std::int32_t i = 0; i < FieldCount(); ++i) {
            const TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(i)];
            if (l.AO == Child && !l.IsExpression && Contains(answers, l.FieldNo) &&
                !(ScanOnlyVisibleFields && l.IsHidden))
                count(i);
        }
    };
    if (star && FIsDerivedTable && FHasSetResultFields) {
        for (std::int32_t i : FResultFieldsOrder)
            count(i);
        return static_cast<std::int32_t>(counted.size());
    }
    if (star) {
        if (FIsAOTable || !hasChildren) {
            for (std::int32_t i = 0; i < FieldCount(); ++i)
                if (tableMatches(FFieldLinks[static_cast<std::size_t>(i)]) &&
                    !(!FIsAOTable && ScanOnlyVisibleFields && FFieldLinks[static_cast<std::size_t>(i)].IsHidden))
                    count(i);
            return static_cast<std::int32_t>(counted.size());
        }
        fromChild(FLeftAO.get());
        if (TableName.empty() || SameText(TableName, FTableName))
            for (std::int32_t i = 0; i < FieldCount(); ++i)
                if (FFieldLinks[static_cast<std::size_t>(i)].IsExpression && !Contains(counted, i))
                    count(i);
        fromChild(FRightAO.get());
        return static_cast<std::int32_t>(counted.size());
    }
    fromChild(FLeftAO.get());
    fromChild(FRightAO.get());
    // Links named only by their field names, indexed by them (here, or
    // for the links copied from the left child, there): the first link of
    // that name that passes is among those of its hash.
    const TKLDAO *indexed = FNamesIndexed ? this : FLeftNamesIndexed ? FLeftAO.get() : nullptr;
    if (indexed && !FieldName.empty()) {
        const std::uint64_t hash = Field.Hash();
        const std::size_t mask = indexed->FNameSlots.size() - 1;
        std::size_t first = FFieldLinks.size();
        for (std::size_t k = hash & mask; indexed->FNameSlots[k]; k = (k + 1) & mask) {
            const std::size_t i = indexed->FNameSlots[k] - 1;
            const TKLDFieldLink &l = FFieldLinks[i];
            if (i < first && indexed->FLinkNameHashes[i] == hash && SameText(FieldName, l.FieldName) &&
                tableMatches(l) && !(ScanOnlyVisibleFields && l.IsHidden))
                first = i;
        }
        // The right child's links, after the left's, are looked through.
        for (std::size_t i = indexed == this ? first : indexed->FFieldLinks.size(); i < first; ++i) {
            const TKLDFieldLink &l = FFieldLinks[i];
            if ((SameText(FieldName, l.FieldName) || SameText(FieldName, l.DisplayName)) && tableMatches(l) &&
                !(ScanOnlyVisibleFields && l.IsHidden))
                first = i;
        }
        if (first < FFieldLinks.size() && !Contains(counted, static_cast<std::int32_t>(first)))
            count(static_cast<std::int32_t>(first));
        return static_cast<std::int32_t>(counted.size());
    }
    for (std::int32_t i = 0; i < FieldCount(); ++i) {
        const TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(i)];
        // Names of another length never match: most links of a wide join.
        if (l.FieldName.size() != FieldName.size() && l.DisplayName.size() != FieldName.size())
            continue;
        if ((SameText(FieldName, l.FieldName) || SameText(FieldName, l.DisplayName)) &&
            (tableMatches(l) || (FIsAOTable && !TableName.empty())) &&
            !(ScanOnlyVisibleFields && l.IsHidden)) {
            if (!Contains(counted, i))
                count(i);
            break;
        }
    }
    return static_cast<std::int32_t>(counted.size());
}

bool TKLDAO::MayAnswerFor(const TAskedName &Table) const
{
    const std::string_view TableName = Table.Name();
    if (TableName.empty())
        return true;
    // As FieldExists: a table answers for its own name and alias only,
    // which most names asked of a wide join's tables differ from in length.
    if (FIsAOTable)
        return (TableName.size() == FTableName.size() && SameText(TableName, FTableName)) ||
               (TableName.size() == FTableAlias.size() && SameText(TableName, FTableAlias));
    // A join finds a column through its children or through the names its
    // links were copied with, all of which are below it; a link computed
    // here may carry any name.
    if (!FTableNamesKnown || FExpressionsExists || (!FTableName.empty() && SameText(TableName, FTableName)) ||
        (!FTableAlias.empty() && SameText(TableName, FTableAlias)))
        return true;
    return std::binary_search(FTableNameHashes.begin(), FTableNameHashes.end(), Table.Hash());
}

bool TKLDAO::CollectTableNames(const TKLDAO &Child, std::vector<std::uint64_t> &Hashes)
{
    const auto add = [&](std::string_view Name) {
        if (!Name.empty())
            Hashes.push_back(NameHash(Name));
    };
    add(Child.FTableName);
    add(Child.FTableAlias);
    if (Child.FIsAOTable) {
        for (const TKLDFieldLink &l : Child.FFieldLinks) {
            if (std::string_view(l.SourceTable) != Child.FTableName)
                add(l.SourceTable);
            if (std::string_view(l.SourceAlias) != Child.FTableAlias)
                add(l.SourceAlias);
        }
        return true;
    }
    if (!Child.FTableNamesKnown || Child.FExpressionsExists)
        return false;
    // With room for the names of a table joined next to it.
    Hashes.reserve(Hashes.size() + Child.FTableNameHashes.size() + 4);
    Hashes.insert(Hashes.end(), Child.FTableNameHashes.begin(), Child.FTableNameHashes.end());
    return true;
}

std::uint64_t TKLDAO::NameHash(std::string_view Name, std::uint64_t Seed)
{
    static const std::array<unsigned char, 256> upper = [] {
        std::array<unsigned char, 256> table{};
        for (std::size_t c = 0; c < table.size(); ++c)
            table[c] = static_cast<unsigned char>(platform::UpperCaseCp1252(static_cast<char>(c)));
        return table;
    }();
    std::uint64_t h = Seed;
    for (char c : Name)
        h = (h ^ upper[static_cast<unsigned char>(c)]) * 1099511628211ULL;
    return h;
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

bool TKLDAO::FindFieldInFieldLinks(std::string_view FieldName, std::int32_t &FieldNo) const
{
    for (int pass = 0; pass < 2; ++pass)
        for (std::int32_t i = 0; i < FieldCount(); ++i) {
            const TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(i)];
            if (SameText(FieldName, pass == 0 ? l.FieldName.View() : l.DisplayName.View())) {
                FieldNo = i;
                return true;
            }
        }
    return false;
}

std::string TKLDAO::GetFieldName(std::int32_t FieldNo, bool ApplyOrderBy)
{
    CheckFieldNo(FieldNo, 10306);
    const TKLDFieldLink &l = Link(FieldNo);
    if (l.Dataset) {
        if (l.Dataset == FResultDataset.get() || l.IsExpression)
            return l.FieldName;
        const TKLDCursor *cursor = l.Dataset->Handle();
        if (cursor && l.FieldNo < cursor->FFieldDefs.GetCount())
            return cursor->FFieldDefs.GetDef(l.FieldNo)->FName;
        return l.FieldName;
    }
    if (ApplyOrderBy || !l.AO || l.AO == this || l.IsExpression)
        return l.FieldName;
    return l.AO->GetFieldName(l.FieldNo, false);
}

std::string TKLDAO::GetFieldNameByVisibleNumber(std::int32_t VisibleFieldNo) const
{
    const std::vector<std::int32_t> out = OutputFields();
    if (VisibleFieldNo < 0 || VisibleFieldNo >= static_cast<std::int32_t>(out.size()))
        throw EKLDException(20243, "Invalid field number in ORDER BY clause: %d", {VisibleFieldNo + 1});
    return Link(out[static_cast<std::size_t>(VisibleFieldNo)]).DisplayName;
}

std::int32_t TKLDAO::GetFieldNoByVisibleNumber(std::int32_t VisibleFieldNo) const
{
    if (FResultFieldsOrder.empty())
        return VisibleFieldNo;
    return FResultFieldsOrder.at(static_cast<std::size_t>(VisibleFieldNo));
}

TKLDAdvancedFieldType TKLDAO::GetFieldType(std::int32_t FieldNo) const
{
    CheckFieldNo(FieldNo, 10376);
    return Link(FieldNo).FieldType;
}

std::int32_t TKLDAO::GetFieldSize(std::int32_t FieldNo) const
{
    CheckFieldNo(FieldNo, 10377);
    return Link(FieldNo).FieldSize;
}

// -- Values

void TKLDAO::GetFieldValue(TKLDVariant &Value, std::int32_t FieldNo, bool Copy, bool AccessHidden)
{
    Value.Clear();
    CheckFieldNo(FieldNo, 10307);
    const TKLDFieldLink &l = Link(FieldNo);
    if (!l.IsExpression && !l.Dataset && !l.AO)
        throw EKLDException(10309, "Invalid field link: table name = %s, FieldNo = %d", {FTableName, FieldNo});
    if (l.IsHidden && !AccessHidden)
        throw EKLDException(10310,
                            "Cannot access hidden field: table name = %s, field name = %s, display name = %s, FieldNo = %d",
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

// -- Naming

void TKLDAO::MakeUniqueFieldNames()
{
    for (std::int32_t i = 0; i < FieldCount(); ++i) {
        TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(i)];
        if (l.FieldName.empty() && !l.IsExpression)
            l.FieldName = GetFieldName(i, false);
        if (l.FieldName.empty())
            l.FieldName = GenerateUniqueName("Expr");
    }
    // A join of many tables has many links: the names before i are
    // compared by a hash of their letters in one case first.
    // Open addressing over the links named so far: slot holds link + 1.
    std::size_t size = 16;
    while (size < 2 * FFieldLinks.size())
        size *= 2;
    FNamesIndexed = false;
    std::vector<std::uint32_t> &slots = FNameSlots;
    slots.assign(size, 0);
    const auto clashes = [&](std::string_view Name, std::uint64_t Hash) {
        for (std::size_t k = Hash & (size - 1); slots[k]; k = (k + 1) & (size - 1))
            if (FLinkNameHashes[slots[k] - 1] == Hash && SameText(FFieldLinks[slots[k] - 1].FieldName, Name))
                return true;
        return false;
    };
    const auto place = [&](std::size_t i, std::uint64_t Hash) {
        std::size_t k = Hash & (size - 1);
        while (slots[k])
            k = (k + 1) & (size - 1);
        slots[k] = static_cast<std::uint32_t>(i + 1);
    };
    // Links copied first from a left child whose names were made unique
    // here, unchanged since: they clash with none of their own, and their
    // hashes are known.
    std::size_t kept = 0;
    if (FLeftLinkCount > 0 && FLeftAO && FLeftAO->FLinkNameHashes.size() == FLeftAO->FFieldLinks.size() &&
        static_cast<std::size_t>(FLeftLinkCount) == FLeftAO->FFieldLinks.size() &&
        FFieldLinks.size() >= FLeftAO->FFieldLinks.size()) {
        kept = FLeftAO->FFieldLinks.size();
        // Copied just now from a child that indexes its names: the same.
        for (std::size_t i = 0; i < kept && !FLeftNamesIndexed; ++i)
            if (FFieldLinks[i].FieldName != FLeftAO->FFieldLinks[i].FieldName) {
                kept = 0;
                break;
            }
    }
    FLinkNameHashes.resize(FFieldLinks.size());
    FNameRuns.clear();
    if (kept) {
        std::copy_n(FLeftAO->FLinkNameHashes.begin(), kept, FLinkNameHashes.begin());
        FNameRuns = FLeftAO->FNameRuns;
    }
    // A table of the same size holds them where the child placed them.
    if (kept && FLeftAO->FNameSlots.size() == size) {
        slots = FLeftAO->FNameSlots;
    } else {
        for (std::size_t i = 0; i < kept; ++i)
            place(i, FLinkNameHashes[i]);
    }
    // X, then X_1, X_12, X_123: each clash appends the next counter value,
    // and the hash goes on from the name's. The extended names are made in
    // one string, whose room serves them all.
    std::string name;
    for (std::size_t i = kept; i < FFieldLinks.size(); ++i) {
        const std::string_view written = FFieldLinks[i].FieldName;
        const std::uint64_t base = NameHash(written);
        std::uint64_t hash = base;
        if (!clashes(written, hash)) {
            FLinkNameHashes[i] = hash;
            place(i, hash);
            continue;
        }
        name.assign(written);
        // The extensions up to the run's last all clash: they are links' names.
        const auto run = std::find_if(FNameRuns.begin(), FNameRuns.end(), [&](const TNameRun &r) {
            const std::string_view last = FFieldLinks[r.Link].FieldName;
            return r.BaseHash == base && last.size() > name.size() && SameText(last.substr(0, name.size()), name);
        });
        int counter = 1;
        if (run != FNameRuns.end()) {
            name += std::string_view(FFieldLinks[run->Link].FieldName).substr(name.size());
            hash = FLinkNameHashes[run->Link];
            counter = run->Counter + 1;
        }
        for (;; ++counter) {
            char digits[16];
            std::string_view suffix = "_1";
            if (counter > 1)
                suffix = std::string_view(digits, static_cast<std::size_t>(
                                                      std::to_chars(digits, digits + sizeof digits, counter).ptr - digits));
            name += suffix;
            hash = NameHash(suffix, hash);
            if (!clashes(name, hash))
                break;
        }
        FFieldLinks[i].FieldName = name;
        const TNameRun now{base, static_cast<std::uint32_t>(i), counter};
        if (run != FNameRuns.end())
            *run = now;
        else
            FNameRuns.push_back(now);
        FLinkNameHashes[i] = hash;
        place(i, hash);
    }
}

// -- Configuration

void TKLDAO::SetFilter(std::unique_ptr<TKLDExpression> FilterExpr)
{
    if (!FilterExpr || FilterExpr->IsEmpty())
        return;
    if (!FFilterExpr) {
        FFilterExpr = std::move(FilterExpr);
        return;
    }
    FFilterExpr->AddAndMoveNodesFromExpression(*FilterExpr);
}

void TKLDAO::SetResultTable(bool InMemory, bool Immediate, std::string TableName, std::string DatabaseName)
{
    FResultInMemory = InMemory;
    FResultImmediate = Immediate;
    FResultTableName = std::move(TableName);
    FResultDatabaseName = std::move(DatabaseName);
}

void TKLDAO::SetTopRowCount(std::int64_t FirstRowNo, std::int64_t TopRowCount)
{
    if (FDistinctApplied || HasOrderBy())
        return;
    FFirstRowNo = FirstRowNo;
    FTopRowCount = TopRowCount;
}

void TKLDAO::ApplyDistinct(std::string_view DistinctFields)
{
    std::vector<std::string> names;
    SplitFieldNames(DistinctFields, names);
    names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
    FDistinctApplied = !names.empty();
    FDistinctFields = std::string(DistinctFields);
    FDistinctFieldsMap.clear();
    for (const std::string &name : names)
        for (std::int32_t i = 0; i < FieldCount(); ++i)
            if (SameText(name, FFieldLinks[static_cast<std::size_t>(i)].FieldName)) {
                FDistinctFieldsMap.push_back(i);
                break;
            }
}

void TKLDAO::SetIndex(std::string_view IndexFieldNames, std::string_view DescFields,
                      std::string_view CaseInsensitiveFields)
{
    std::vector<std::string> desc, caseIns;
    SplitFieldNames(DescFields, desc);
    SplitFieldNames(CaseInsensitiveFields, caseIns);
    ClearOrderBy();
    // Each part between the ';', without its spaces around, when not empty.
    std::size_t start = 0;
    while (start <= IndexFieldNames.size()) {
        const std::size_t end = std::min(IndexFieldNames.find(';', start), IndexFieldNames.size());
        std::string_view name = IndexFieldNames.substr(start, end - start);
        start = end + 1;
        const std::size_t first = name.find_first_not_of(' ');
        if (first == std::string_view::npos)
            continue;
        name = name.substr(first, name.find_last_not_of(' ') + 1 - first);
        const auto named = [&](const std::vector<std::string> &List) {
            return std::any_of(List.begin(), List.end(), [&](const std::string &n) { return SameText(n, name); });
        };
        FResultIndexFieldsList.emplace_back(name);
        FResultIndexAscDescFieldsList.emplace_back(named(desc) ? "DESC" : "ASC");
        FResultIndexCaseInsFieldsList.emplace_back(named(caseIns) ? "NO_CASE" : "CASE");
    }
    if (FDistinctApplied)
        ApplyDistinct(FDistinctFields);
}

void TKLDAO::ClearOrderBy()
{
    FResultIndexFieldsList.clear();
    FResultIndexAscDescFieldsList.clear();
    FResultIndexCaseInsFieldsList.clear();
}

void TKLDAO::TakeOrderFromFilteredTable()
{
    TKLDAO *child = FLeftAO.get();
    if (!child || FRightAO || !child->FIsAOTable || !child->HasOrderBy() || HasOrderBy() || FDistinctApplied ||
        child->FDistinctApplied || FTopRowCount >= 0 || !child->FFilterExpr || child->FFilterExpr->IsEmpty())
        return;
    TKLDTable &table = *child->FResultDataset;
    if (!table.IndexName().empty() || !table.IndexFieldNames().empty())
        return;
    TKLDStringList childNames = child->FResultIndexFieldsList;
    if (table.IndexExists(childNames, child->FResultIndexAscDescFieldsList, child->FResultIndexCaseInsFieldsList))
        return;
    TKLDStringList names;
    std::vector<std::int32_t> added;
    for (const std::string &name : child->FResultIndexFieldsList) {
        std::int32_t childNo = -1;
        if (!child->FindFieldInFieldLinks(name, childNo))
            return;
        const auto own = std::find_if(FFieldLinks.begin(), FFieldLinks.end(), [&](const TKLDFieldLink &l) {
            return l.AO == child && l.FieldNo == childNo && !l.IsHidden && !l.IsExpression;
        });
        std::int32_t ownNo = -1;
        if (own == FFieldLinks.end()) {
            // A column outside the select list is copied beside it, for the
            // order only, under its own name when no other column has it.
            const TKLDFieldLink &source = child->Link(childNo);
            if (source.IsHidden || source.IsExpression || FindFieldInFieldLinks(source.FieldName.View(), ownNo))
                return;
            if (std::find(added.begin(), added.end(), childNo) == added.end())
                added.push_back(childNo);
            names.push_back(source.FieldName.Text());
            continue;
        }
        // The copy's column must be found again by this name alone.
        if (!FindFieldInFieldLinks(own->FieldName, ownNo) || &Link(ownNo) != &*own)
            return;
        names.push_back(own->FieldName);
    }
    for (std::int32_t childNo : added)
        AddChildLink(*child, childNo, child->Link(childNo).FieldName.Text()).IsHidden = false;
    FResultIndexFieldsList = std::move(names);
    FResultIndexAscDescFieldsList = child->FResultIndexAscDescFieldsList;
    FResultIndexCaseInsFieldsList = child->FResultIndexCaseInsFieldsList;
    child->ClearOrderBy();
}

// Beyond so many rows kept, sorting them all through an index costs less.
constexpr std::int64_t kMostTopRowsKept = 5000;

void TKLDAO::TakeChildOrderForTop()
{
    TKLDAO *child = FLeftAO.get();
    const std::int64_t kept = FTopRowCount + std::max<std::int64_t>(FFirstRowNo - 1, 0);
    if (!child || FRightAO || !child->HasOrderBy() || FTopRowCount <= 0 || kept > kMostTopRowsKept ||
        FDistinctApplied || child->FDistinctApplied || (FFilterExpr && !FFilterExpr->IsEmpty()))
        return;
    const TKLDStringList &names = child->FResultIndexFieldsList;
    const TKLDStringList &ways = child->FResultIndexAscDescFieldsList;
    const TKLDStringList &cases = child->FResultIndexCaseInsFieldsList;
    // A table read through an index of the order (forward, or backward for
    // an order all descending) gives its first rows at once.
    if (child->FIsAOTable) {
        TKLDTable &table = *child->ResultDataset();
        if (!table.IndexName().empty() || !table.IndexFieldNames().empty())
            return;
        TKLDStringList asked = names;
        if (table.IndexExists(asked, ways, cases))
            return;
        asked = names;
        if (std::all_of(ways.begin(), ways.end(), [](const std::string &Way) { return Way == "DESC"; }) &&
            table.IndexExists(asked, TKLDStringList(names.size(), "ASC"), cases))
            return;
    }
    std::vector<TTopOrderColumn> order;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::int32_t no = -1;
        // Texts are left to the index, whose keys hold their first
        // characters only and order the rest apart.
        if (!child->FindFieldInFieldLinks(names[i], no))
            return;
        const TKLDAdvancedFieldType type = child->GetFieldType(no);
        if (!IsComparableAdvancedFieldType(type) || IsBLOBAdvancedFieldType(type) || IsStringAdvancedFieldType(type))
            return;
        order.push_back({no, ways[i] == "DESC", cases[i] == "NO_CASE"});
    }
    FTopOrder = std::move(order);
    child->ClearOrderBy();
}

void TKLDAO::ApplyResultIndex(TKLDTable &Table, bool FreeLists)
{
    if (Table.IndexName().empty() && Table.IndexFieldNames().empty()) {
        // The names of the links, held as the engine holds them.
        TKLDStringList names = FResultIndexFieldsList;
        bool created = false;
        const std::string index = Table.FindOrCreateIndex(names, FResultIndexAscDescFieldsList,
                                                          FResultIndexCaseInsFieldsList, created);
        // A work table with an index of its own no longer has the shape it was made with.
        if (created && &Table == FResultDataset.get())
            FResultShape.clear();
        Table.UpdateIndexDefs();
        Table.SetIndexName(SurfaceName(index));
    }
    if (FreeLists)
        ClearOrderBy();
}

// -- Result columns

void TKLDAO::SetResultFields(std::vector<TKLDSelectListItem> &FieldRefs, bool bDistinct)
{
    // Display names and computed links come from here on.
    FNamesIndexed = false;
    FResultFieldsOrder.clear();
    if (FieldRefs.empty()) {
        FieldExists("*", "", true, &FResultFieldsOrder, false, false);
    } else {
        for (TKLDSelectListItem &item : FieldRefs) {
            if (item.IsExpression && item.ValueExpr) {
                const bool aggregated = item.ValueExpr->IsAggregated();
                if (aggregated && !FIsAOGroupBy)
                    continue;
                TKLDExpression *expr = item.ValueExpr;
                expr->AssignAO(this, FParentQueryAO, FParentCursor);
                TKLDFieldLink &l = FFieldLinks.emplace_back();
                l.FieldName = item.Pseudonym.empty() ? GenerateUniqueName("Expr") : item.Pseudonym;
                l.DisplayName = l.FieldName;
                l.FieldType = expr->GetDataType();
                l.FieldSize = expr->GetDataSize();
                l.FieldPrecision = expr->GetPrecision();
                l.AO = this;
                l.IsHidden = false;
                l.IsExpression = true;
                l.IsAggregate = aggregated;
                l.Expr = expr;
                l.SourceTable = FTableName;
                FExpressionsExists = true;
                FResultFieldsOrder.push_back(FieldCount() - 1);
                if (!FIsAOGroupBy && !aggregated) {
                    item.IsExpression = false;
                    item.IsDuplicatedField = false;
                    item.FieldName = l.FieldName;
                    item.TableName.clear();
                }
                item.ValueExpr = nullptr;
                continue;
            }
            if (item.IsExpression)
                continue;
            const std::string name = item.AllFields ? std::string("*") : item.FieldName;
            std::vector<std::int32_t> found;
            FieldExists(name, item.TableName, true, &found, false, false);
            if (found.empty())
                throw EKLDException(10305, "Cannot find field %s",
                                    {item.TableName.empty() ? name : item.TableName + "." + name});
            if (item.AllFields) {
                FResultFieldsOrder.reserve(FResultFieldsOrder.size() + found.size());
                for (std::int32_t no : found)
                    FResultFieldsOrder.push_back(no);
                continue;
            }
            TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(found.front())];
            l.DisplayName = item.Pseudonym.empty() ? item.FieldName : item.Pseudonym;
            FResultFieldsOrder.push_back(found.front());
        }
    }
    std::string names;
    for (std::int32_t no : FResultFieldsOrder) {
        TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(no)];
        if (l.DisplayName.empty())
            l.DisplayName = l.FieldName;
        if (bDistinct)
            names.append(names.empty() ? "" : ";").append(l.FieldName.View());
    }
    if (bDistinct)
        ApplyDistinct(names);
    FHasSetResultFields = true;
}

// -- Locks and tables

bool TKLDAO::LockTables()
{
    if (FIsAOTable) {
        TKLDCursor *cursor = FResultDataset ? FResultDataset->Handle() : nullptr;
        FIsLocked = cursor && cursor->LockTable(ltS, 2, 20, false);
        return FIsLocked;
    }
    return (!FLeftAO || FLeftAO->LockTables()) && (!FRightAO || FRightAO->LockTables());
}

bool TKLDAO::UnlockTables()
{
    if (FIsAOTable) {
        if (!FIsLocked)
            return true;
        TKLDCursor *cursor = FResultDataset ? FResultDataset->Handle() : nullptr;
        FIsLocked = false;
        return !cursor || cursor->UnlockTable(ltS, true);
    }
    const bool left = !FLeftAO || FLeftAO->UnlockTables();
    const bool right = !FRightAO || FRightAO->UnlockTables();
    return left && right;
}

bool TKLDAO::OpenTables()
{
    if (FIsAOTable) {
        try {
            FResultDataset->Open();
            return true;
        } catch (const std::exception &) {
            FResultDataset->Close();
            return false;
        }
    }
    return (!FLeftAO || FLeftAO->OpenTables()) && (!FRightAO || FRightAO->OpenTables());
}

// -- Execution

void TKLDAO::Execute(bool IsRootAO, TKLDExprRowSource *ParentQueryAO, TKLDStorageCursor *ParentCursor)
{
    FIsRootAO = IsRootAO;
    if (!FIsAOTable && FFilterExpr)
        FFilterExpr->AssignAO(this, ParentQueryAO, ParentCursor);
    if (FKeepsChild && FLeftAO && FLeftAO->FIsAOTable)
        static_cast<TKLDAOTable &>(*FLeftAO).KeepOrderForNextRun();
    if (FLeftAO)
        FLeftAO->Execute(false, ParentQueryAO, ParentCursor);
    if (FRightAO)
        FRightAO->Execute(false, ParentQueryAO, ParentCursor);
    if (FLeftAO || FRightAO)
        Materialize();
    if (HasOrderBy() && FResultDataset && FResultDataset->Active())
        ApplyResultIndex(*FResultDataset, true);
}

void TKLDAO::Materialize()
{
    if (FIsMaterialized)
        return;
    if (FKeepsChild) {
        // Naming the result's columns and reading it change the links.
        FKept = std::make_unique<TKeptChild>();
        FKept->Links = FFieldLinks;
        FKept->LinkNameHashes = FLinkNameHashes;
        FKept->NameSlots = FNameSlots;
        FKept->NameRuns = FNameRuns;
        FKept->NamesIndexed = FNamesIndexed;
        FKept->IndexFields = FResultIndexFieldsList;
        FKept->IndexWays = FResultIndexAscDescFieldsList;
        FKept->IndexCases = FResultIndexCaseInsFieldsList;
        FKept->TopRowCount = FTopRowCount;
        FKept->FirstRowNo = FFirstRowNo;
    }
    FStoredLinks = StoredLinks();
    CreateResultTable();
    FillResultTable();
    FinishMaterialization();
}

std::vector<std::int32_t> TKLDAO::StoredLinks() const
{
    std::vector<std::int32_t> visible;
    visible.reserve(static_cast<std::size_t>(FieldCount()));
    for (std::int32_t i = 0; i < FieldCount(); ++i)
        if (!Link(i).IsHidden)
            visible.push_back(i);
    // The statement's result shows only its select list: the other visible
    // links (join columns, columns read by conditions below) are not copied
    // into it, unless the rows go to a named table, which keeps them all.
    const bool named = !FResultTableName.empty() && FIsRootAO && FResultImmediate;
    if (!FIsRootAO || named || FResultFieldsOrder.empty())
        return visible;
    std::vector<bool> needed(static_cast<std::size_t>(FieldCount()), false);
    for (std::int32_t no : FResultFieldsOrder)
        needed[static_cast<std::size_t>(no)] = true;
    for (std::int32_t no : FDistinctFieldsMap)
        needed[static_cast<std::size_t>(no)] = true;
    for (const std::string &name : FResultIndexFieldsList) {
        std::int32_t no = -1;
        if (!FindFieldInFieldLinks(name, no))
            return visible;
        needed[static_cast<std::size_t>(no)] = true;
    }
    std::vector<std::int32_t> stored;
    stored.reserve(visible.size());
    for (std::int32_t no : visible)
        if (needed[static_cast<std::size_t>(no)])
            stored.push_back(no);
    return stored;
}

void TKLDAO::SeparateStoredNames()
{
    const std::size_t count = FStoredLinks.size();
    const auto nameOf = [&](std::size_t k) { return Link(FStoredLinks[k]).FieldName.View(); };
    // A result of a few columns is looked through pair by pair, names of
    // another length passed over at once; a wide one by hashes, in order.
    constexpr std::size_t FewColumns = 24;
    std::vector<std::uint64_t> hashes;
    if (count > FewColumns) {
        hashes.resize(count);
        for (std::size_t k = 0; k < count; ++k)
            hashes[k] = NameHash(nameOf(k));
        std::vector<std::uint64_t> sorted = hashes;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
            return;
    }
    const auto clashes = [&](std::size_t k) {
        const std::string_view name = nameOf(k);
        for (std::size_t j = 0; j < k; ++j) {
            const std::string_view other = nameOf(j);
            if ((hashes.empty() ? other.size() == name.size() : hashes[j] == hashes[k]) && SameText(other, name))
                return true;
        }
        return false;
    };
    const auto taken = [&](std::string_view Name) {
        return std::any_of(FFieldLinks.begin(), FFieldLinks.end(),
                           [&](const TKLDFieldLink &l) { return SameText(l.FieldName.View(), Name); });
    };
    for (std::size_t k = 1; k < count; ++k) {
        if (!clashes(k))
            continue;
        // As the result names a column shown twice: name_1, name_2, ...
        TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(FStoredLinks[k])];
        const std::string written = l.FieldName.Text();
        std::string name;
        for (int n = 1; name.empty() || taken(name); ++n)
            name = written + "_" + std::to_string(n);
        l.FieldName = name;
        if (!hashes.empty())
            hashes[k] = NameHash(name);
        if (FLinkNameHashes.size() == FFieldLinks.size())
            FLinkNameHashes[static_cast<std::size_t>(FStoredLinks[k])] = NameHash(name);
        FNamesIndexed = false;
    }
}

void TKLDAO::CreateResultTable()
{
    TKLDTable &t = *FResultDataset;
    t.FieldDefs().Clear();
    t.IndexDefs().Clear();
    const bool named = !FResultTableName.empty() && FIsRootAO && FResultImmediate;
    for (std::int32_t no : FResultFieldsOrder) {
        const TKLDFieldLink &l = Link(no);
        if (l.IsHidden)
            throw EKLDException(10312,
                                "Cannot access hidden field: table name = %s, field name = %s, display name = %s, FieldNo = %d",
                                {FTableName, l.FieldName.Text(), l.DisplayName.Text(), no});
    }
    SeparateStoredNames();
    FPlaceNamed = PlaceNamesFit(named);
    t.FieldDefs().Reserve(FStoredLinks.size());
    for (std::size_t k = 0; k < FStoredLinks.size(); ++k) {
        const TKLDFieldLink &l = Link(FStoredLinks[k]);
        // A computed text whose length no operand tells still needs one.
        const std::int32_t size = IsSizedAdvancedFieldType(l.FieldType) && l.FieldSize <= 0 ? 255 : l.FieldSize;
        t.FieldDefs().Add(SurfaceName(StoredName(l, k)), AdvancedFieldTypeToFieldType(StoredType(l.FieldType)), size);
    }
    // A part whose parent reads no column of it still counts its rows, and a
    // table needs one field: a spare one that no link reads.
    if (t.FieldDefs().Count() == 0)
        t.FieldDefs().Add(GenerateUniqueName("ROW_"), ftBoolean, 0);
    if (FTopRowCount > 0 && HasOrderBy()) {
        TKLDStringList names, desc, noCase;
        for (std::size_t i = 0; i < FResultIndexFieldsList.size(); ++i) {
            std::int32_t no = -1;
            const std::string name = FindFieldInFieldLinks(FResultIndexFieldsList[i], no)
                                         ? Link(no).FieldName.Text()
                                         : FResultIndexFieldsList[i];
            names.push_back(SurfaceName(name));
            if (FResultIndexAscDescFieldsList[i] == "DESC")
                desc.push_back(SurfaceName(name));
            if (FResultIndexCaseInsFieldsList[i] == "NO_CASE")
                noCase.push_back(SurfaceName(name));
        }
        TIndexDef &def = t.IndexDefs().Add(GenerateUniqueName("TEMPORARY_INDEX_"), JoinNames(names));
        def.DescFields = JoinNames(desc);
        def.CaseInsFields = JoinNames(noCase);
        t.SetIndexName(def.Name);
    }
    if (FDistinctApplied) {
        TKLDStringList names;
        for (std::int32_t no : FDistinctFieldsMap)
            if (IsComparableAdvancedFieldType(Link(no).FieldType) && !IsBLOBAdvancedFieldType(Link(no).FieldType))
                names.push_back(SurfaceName(Link(no).FieldName));
        if (!names.empty())
            t.IndexDefs().Add(GenerateUniqueName("TEMPORARY_INDEX_"), JoinNames(names), ixUnique);
    }
    std::string shape;
    if (named) {
        t.SetTableName(SurfaceName(FResultTableName));
        t.SetInMemory(FResultInMemory);
        if (!FResultInMemory && !FResultDatabaseName.empty())
            t.SetDatabaseName(FResultDatabaseName);
        FResultIsTemporary = false;
    } else {
        t.SetTemporary(true);
        t.SetDisableTempFiles(FDisableTempFiles);
        FResultIsTemporary = true;
        FResultShape.clear();
        // A column named afresh at every run (an expression without an
        // alias) never finds a table of its shape.
        bool stableNames = true;
        for (std::int32_t i = 0; FResultPool && stableNames && i < t.FieldDefs().Count(); ++i)
            stableNames = !IsGeneratedUniqueName(t.FieldDefs()[i].Name);
        if (FResultPool && stableNames) {
            shape = TKLDResultTablePool::ShapeOf(t);
            bool holdsRows = false;
            if (std::unique_ptr<TKLDTable> kept = FResultPool->Take(shape, holdsRows)) {
                // A kept table that does not open any more (its session's
                // work tables went with the session) gives way to a new one.
                // One holding rows of its last run opens on no record and
                // is emptied through the cursor it opened.
                try {
                    kept->SetOpenUnpositioned(holdsRows);
                    kept->Open();
                    kept->SetOpenUnpositioned(false);
                    if (!holdsRows || kept->Handle()->EmptyOpenWorkTable()) {
                        FResultDataset = std::move(kept);
                        FResultShape = std::move(shape);
                        return;
                    }
                } catch (const std::exception &) {
                }
                TKLDResultTablePool::Discard(std::move(kept));
            }
        }
        do
            t.SetTableName(GenerateUniqueName("TEMPORARY_TABLE_"));
        while (t.Exists());
    }
    // Only a table made whole goes back to the pool: one whose creation
    // failed is deleted with the operator.
    t.CreateTable();
    t.Open();
    FResultShape = std::move(shape);
}

std::string TKLDAO::PlaceName(std::size_t StoredNo) { return "Expr#" + std::to_string(StoredNo + 1); }

bool TKLDAO::PlaceNamesFit(bool Named) const
{
    // Only the statement's own result is shown through its projection, and
    // only there no index or DISTINCT names its columns.
    if (!FResultPool || !FIsRootAO || Named || FResultFieldsOrder.empty() || HasOrderBy() || FDistinctApplied)
        return false;
    bool generated = false;
    for (std::int32_t no : FStoredLinks) {
        const std::string &name = Link(no).FieldName;
        // A column that bears a name of that form keeps them all as they are.
        if (name.size() > 5 && SameText(std::string_view(name).substr(0, 5), "Expr#"))
            return false;
        generated = generated || IsGeneratedUniqueName(name);
    }
    return generated;
}

std::string TKLDAO::StoredName(const TKLDFieldLink &Link, std::size_t StoredNo)
{
    if (FPlaceNamed && IsGeneratedUniqueName(Link.FieldName))
        return PlaceName(StoredNo);
    return Link.FieldName;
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
        StartWorkRow(*direct, record, blank);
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
            StartWorkRow(*direct, record, blank);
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
                if (!rowMissing && rowSource) {
                    CopyWholeRow(record, rowSource, wholeRow, copies, blank, flagBytes);
                    copied = true;
                }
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
    // leave them.
    std::memcpy(Record, Source, WholeRow);
    for (std::size_t k = 0; k < Copies.size(); ++k) {
        const auto field = static_cast<std::int32_t>(k);
        if (IsBitSet(field, Source)) {
            const TByteCopy &copy = Copies[k];
            std::memcpy(Record + copy.DestOffset, Blank.data() + copy.DestOffset, static_cast<std::size_t>(copy.Size));
            SetBitInBuffer(IsBitSet(field, Blank.data()), field, Record);
        }
    }
    for (auto bit = static_cast<std::int32_t>(Copies.size()); bit < FlagBytes * 8; ++bit)
        SetBitInBuffer(IsBitSet(bit, Blank.data()), bit, Record);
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

namespace {

// Whether Table already shows the columns Names under the names Aliases, in
// that order, as the projection would: a result of every stored column under
// its own name is shown as it is.
bool ShowsProjection(const TKLDTable &Table, const TKLDStringList &Names, const TKLDStringList &Aliases)
{
    const TKLDCursor *cursor = Table.Handle();
    if (!cursor || cursor->FVisibleFieldDefs.GetCount() != static_cast<std::int32_t>(Names.size()))
        return false;
    for (std::size_t i = 0; i < Names.size(); ++i) {
        const std::int32_t physical = cursor->FFieldDefs.GetDefNumberByName(Names[i]);
        const TKLDFieldDef &shown = *cursor->FVisibleFieldDefs.GetDef(static_cast<std::int32_t>(i));
        if (physical < 0 || shown.FFieldNoReference != physical ||
            shown.FName != (Aliases[i].empty() ? cursor->FFieldDefs.GetDef(physical)->FName : Aliases[i]))
            return false;
    }
    return true;
}

} // namespace

void TKLDAO::FinishMaterialization()
{
    TKLDTable &t = *FResultDataset;
    const std::vector<std::int32_t> visible = std::move(FStoredLinks);
    FStoredLinks.clear();
    if (HasOrderBy() && !FDistinctApplied && t.IndexName().empty()) {
        for (std::string &name : FResultIndexFieldsList) {
            std::int32_t no = -1;
            if (FindFieldInFieldLinks(name, no))
                name = Link(no).FieldName;
        }
        ApplyResultIndex(t, true);
    }
    const bool project = FIsRootAO && !FResultFieldsOrder.empty();
    if (project) {
        TKLDStringList names, aliases;
        names.reserve(FResultFieldsOrder.size());
        aliases.reserve(FResultFieldsOrder.size());
        for (std::int32_t no : FResultFieldsOrder) {
            const TKLDFieldLink &l = Link(no);
            if (l.IsHidden)
                throw EKLDException(10314,
                                    "Cannot access hidden field: table name = %s, field name = %s, display name = %s, FieldNo = %d",
                                    {FTableName, l.FieldName.Text(), l.DisplayName.Text(), no});
            const auto stored = std::find(visible.begin(), visible.end(), no);
            names.push_back(FPlaceNamed && stored != visible.end()
                                ? StoredName(l, static_cast<std::size_t>(stored - visible.begin()))
                                : l.FieldName.Text());
            aliases.push_back(l.DisplayName);
        }
        if (!ShowsProjection(t, names, aliases)) {
            // The query reads a result of its own pool through the table's
            // cursor, which it opens anew: the table itself need not reopen.
            if (FResultPool && FResultIsTemporary && t.Handle())
                t.Handle()->ApplyProjection(names, aliases);
            else
                t.ApplyProjection(names, aliases);
        }
    }
    for (std::size_t k = 0; k < visible.size(); ++k) {
        TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(visible[k])];
        l.AO = nullptr;
        l.IsExpression = false;
        l.Expr = nullptr;
        l.Dataset = &t;
        l.FieldNo = static_cast<std::int32_t>(k);
        l.DirectAccess = true;
    }
    std::vector<bool> stored(FFieldLinks.size(), false);
    for (std::int32_t no : visible)
        stored[static_cast<std::size_t>(no)] = true;
    // A link with no column in the table reads nothing any more.
    for (std::size_t i = 0; i < FFieldLinks.size(); ++i)
        if (TKLDFieldLink &l = FFieldLinks[i]; !stored[i]) {
            l.AO = nullptr;
            l.Dataset = nullptr;
            l.Expr = nullptr;
            l.IsExpression = false;
        }
    FIsMaterialized = true;
    FLeftAONull = FRightAONull = false;
    if (FKept) {
        // Closed as when they are freed: the tables hold no lock and no
        // definition between runs, and go back to no index as they were
        // made.
        std::vector<TKLDAO *> tables;
        CollectTables(FLeftAO.get(), tables);
        CollectTables(FRightAO.get(), tables);
        for (TKLDAO *table : tables) {
            if (table->FIsLocked)
                table->UnlockTables();
            static_cast<TKLDAOTable *>(table)->CloseForNextRun();
        }
        FKept->Left = std::move(FLeftAO);
        FKept->Right = std::move(FRightAO);
    }
    FLeftAO.reset();
    FRightAO.reset();
}

void TKLDAO::CollectTables(TKLDAO *AO, std::vector<TKLDAO *> &Tables)
{
    if (!AO)
        return;
    if (AO->FIsAOTable) {
        Tables.push_back(AO);
        return;
    }
    CollectTables(AO->FLeftAO.get(), Tables);
    CollectTables(AO->FRightAO.get(), Tables);
}

bool TKLDAO::CanRunAgain()
{
    // Under TOP or groups the table may be read in an order, set again at
    // each run.
    const auto readAsStored = [](const TKLDAO &Table, bool MayBeOrdered = false) {
        return Table.FIsAOTable && Table.FStoredPool && (MayBeOrdered || !Table.HasOrderBy()) &&
               !Table.FDistinctApplied &&
               !Table.FExpressionsExists && Table.FTopRowCount < 0 && Table.FFirstRowNo < 0 &&
               !(Table.FFilterExpr && !Table.FFilterExpr->IsEmpty() && Table.FFilterExpr->Root()->HoldsSubquery());
    };
    // TOP's own order and counts are kept with its tree.
    const bool top = typeid(*this) == typeid(TKLDAOSQLTopRowCount);
    const bool own = FResultPool && !FDistinctApplied &&
                     (top || (FTopOrder.empty() && FTopRowCount < 0 && FFirstRowNo < 0)) && !FFilterExpr &&
                     FResultTableName.empty();
    if (!own)
        return false;
    if (typeid(*this) == typeid(TKLDAOJoin)) {
        std::vector<TKLDAO *> tables;
        CollectTables(this, tables);
        return !FExpressionsExists && static_cast<TKLDAOJoin *>(this)->RunsAgainOnItsTables() &&
               std::all_of(tables.begin(), tables.end(), [&](const TKLDAO *t) { return readAsStored(*t); });
    }
    const TKLDAO *child = FLeftAO.get();
    // Aggregates keep their expressions in the links.
    const bool plain = typeid(*this) == typeid(TKLDAOTableExpr) && !FExpressionsExists;
    const bool grouped = typeid(*this) == typeid(TKLDAOGroupBy);
    const bool ordered = top || (grouped && !static_cast<const TKLDAOGroupBy *>(this)->FAllFields);
    if (top && FExpressionsExists)
        return false;
    // The subqueries of the select list let their tables go between runs
    // (ParkForNextRun).
    return (plain || grouped || top) && child && !FRightAO && readAsStored(*child, ordered);
}

std::vector<const TKLDAO *> TKLDAO::KeptTables() const
{
    std::vector<TKLDAO *> tables;
    if (FKept) {
        CollectTables(FKept->Left.get(), tables);
        CollectTables(FKept->Right.get(), tables);
    }
    return {tables.begin(), tables.end()};
}

namespace {

// Visits the subquery nodes under Node.
template <typename Visit> bool EachSubquery(TKLDExprNode &Node, Visit &&Visitor)
{
    if (TKLDExprSubqueryQuestions *subquery = Node.SubqueryQuestions(); subquery && !Visitor(*subquery))
        return false;
    return std::all_of(Node.Children.begin(), Node.Children.end(),
                       [&](const auto &c) { return EachSubquery(*c, Visitor); });
}

// Visits the subquery nodes of the expressions Links compute, while Visitor
// answers true.
template <typename Visit> bool EachLinkSubquery(const std::vector<TKLDFieldLink> &Links, Visit &&Visitor)
{
    return std::all_of(Links.begin(), Links.end(), [&](const TKLDFieldLink &l) {
        return !l.IsExpression || !l.Expr || !l.Expr->Root() || EachSubquery(*l.Expr->Root(), Visitor);
    });
}

} // namespace

bool TKLDAO::ParkForNextRun()
{
    if (!FKept || !FKept->Left)
        return false;
    DropResultTable();
    // A subquery holds no table and no value of this run until the next.
    EachLinkSubquery(FKept->Links, [](TKLDExprSubqueryQuestions &Subquery) {
        Subquery.ParkForNextRun();
        return true;
    });
    return true;
}

bool TKLDAO::ResumeRun(const std::string &SessionName, const std::string &DatabaseName)
{
    std::unique_ptr<TKeptChild> kept = std::move(FKept);
    if (!kept || !kept->Left || FResultDataset)
        return false;
    const auto reopen = [&](TKLDAO &Child) {
        return static_cast<TKLDAOTable &>(Child).ReopenForNextRun(SessionName, DatabaseName);
    };
    std::vector<TKLDAO *> tables;
    CollectTables(kept->Left.get(), tables);
    CollectTables(kept->Right.get(), tables);
    if (tables.empty())
        return false;
    for (std::size_t opened = 0; opened < tables.size(); ++opened)
        if (!reopen(*tables[opened])) {
            for (std::size_t i = 0; i < opened; ++i)
                tables[i]->FResultDataset->Close();
            return false;
        }
    if (!EachLinkSubquery(kept->Links, [](TKLDExprSubqueryQuestions &Subquery) { return Subquery.ResumeRun(); })) {
        for (TKLDAO *table : tables)
            table->FResultDataset->Close();
        return false;
    }
    const TKLDTable &table = *tables.front()->FResultDataset;
    FLeftAO = std::move(kept->Left);
    FRightAO = std::move(kept->Right);
    FFieldLinks = std::move(kept->Links);
    FLinkNameHashes = std::move(kept->LinkNameHashes);
    FNameSlots = std::move(kept->NameSlots);
    FNameRuns = std::move(kept->NameRuns);
    FNamesIndexed = kept->NamesIndexed;
    FResultIndexFieldsList = std::move(kept->IndexFields);
    FResultIndexAscDescFieldsList = std::move(kept->IndexWays);
    FResultIndexCaseInsFieldsList = std::move(kept->IndexCases);
    FTopRowCount = kept->TopRowCount;
    FFirstRowNo = kept->FirstRowNo;
    FStoredLinks.clear();
    FResultShape.clear();
    FPlaceNamed = false;
    FIsMaterialized = false;
    ResetForNextRun();
    FResultDataset = std::make_unique<TKLDTable>();
    FResultDataset->SetSessionName(table.SessionName());
    FResultDataset->SetFullDefsOnDemand(true);
    return true;
}

// -- Table operator

TKLDAOTable::TKLDAOTable(std::string TableName, std::string TableAlias, TKLDDatabase *DB,
                         std::unique_ptr<TKLDTable> Table)
    : TKLDAO(std::move(TableName), std::move(TableAlias), std::move(Table)), FDatabase(DB)
{
    FResultDataset->SetFullDefsOnDemand(true);
    // Every reader positions the table itself, once its filter, range or
    // index is set.
    FResultDataset->SetOpenUnpositioned(true);
    FResultIsTemporary = false;
    FDisableTempFiles = DB && DB->DisableTempFiles();
    FIsAOTable = true;
    try {
        FResultDataset->Open();
    } catch (const std::exception &e) {
        throw EKLDException(10303, "Error on opening table \"%s\" (InMemory = %d) in SQL query: %s",
                            {FTableName, FResultDataset->InMemory() ? 1 : 0, std::string(e.what())});
    }
    const TKLDCursor &cursor = *FResultDataset->Handle();
    // A link per column: a table seldom computes columns of its own, and
    // the list of a small one then stays small enough for the allocator's
    // quick reuse.
    FFieldLinks.reserve(static_cast<std::size_t>(cursor.FFieldDefs.GetCount()));
    const TKLDLinkName table(FTableName), alias(FTableAlias);
    for (std::int32_t i = 0; i < cursor.FFieldDefs.GetCount(); ++i) {
        const TKLDFieldDef &def = *cursor.FFieldDefs.GetDef(i);
        TKLDFieldLink &l = FFieldLinks.emplace_back();
        l.Dataset = FResultDataset.get();
        l.FieldNo = i;
        l.FieldName = def.FName;
        l.FieldType = def.FAdvancedFieldType;
        l.FieldSize = def.FFieldSize;
        l.IsHidden = true;
        l.SourceTable = table;
        l.SourceAlias = alias;
    }
}

void TKLDAOTable::CloseForNextRun()
{
    if (TKLDCursor *cursor = FResultDataset->Handle())
        FKeptScan = cursor->TakeScanRecipe();
    FResultDataset->Close();
    FResultDataset->SetIndexName({});
}

bool TKLDAOTable::ReopenForNextRun(const std::string &SessionName, const std::string &DatabaseName)
{
    TKLDTable &table = *FResultDataset;
    if (table.Active() || table.Filtered() || table.MasterSource() || table.SessionName() != SessionName ||
        table.DatabaseName() != DatabaseName || FDisableTempFiles != (FDatabase && FDatabase->DisableTempFiles()))
        return false;
    try {
        table.Open();
    } catch (const std::exception &) {
        table.Close();
        return false;
    }
    // A table altered, or dropped and made again, since the build: the
    // tree is built anew on what it holds now.
    const TKLDCursor *cursor = table.Handle();
    bool same = cursor && cursor->FFieldDefs.GetCount() == FieldCount();
    for (std::int32_t i = 0; same && i < FieldCount(); ++i) {
        const TKLDFieldDef &def = *cursor->FFieldDefs.GetDef(i);
        const TKLDFieldLink &l = Link(i);
        same = l.FieldNo == i && l.FieldName.View() == def.FName && l.FieldType == def.FAdvancedFieldType &&
               l.FieldSize == def.FFieldSize;
    }
    if (!same) {
        table.Close();
        return false;
    }
    if (FKeepsOrder) {
        FResultIndexFieldsList = FKeptIndexFields;
        FResultIndexAscDescFieldsList = FKeptIndexWays;
        FResultIndexCaseInsFieldsList = FKeptIndexCases;
    }
    return true;
}

bool TKLDAOTable::MayRunAgainLive() const
{
    return FStoredPool && CanExecuteAgain() && !FExpressionsExists && FTopRowCount < 0 && FFirstRowNo < 0 &&
           !(FFilterExpr && !FFilterExpr->IsEmpty() && FFilterExpr->Root()->HoldsSubquery());
}

void TKLDAOTable::KeepTableIn(TKLDStoredTablePool &Pool)
{
    FStoredPool = &Pool;
    FResultDataset->SetKeepsBuffersClosed(true);
}

std::int64_t TKLDAOTable::InternalGetRecordCount() { return FResultDataset->RecordCount(); }

void TKLDAOTable::SetResultFields(std::vector<TKLDSelectListItem> &FieldRefs, bool bDistinct)
{
    bool allFields = FieldRefs.empty();
    for (const TKLDSelectListItem &item : FieldRefs) {
        if (item.AllFields && item.TableName.empty()) {
            allFields = true;
            break;
        }
        if (!item.TableName.empty() && !SameText(item.TableName, FTableName) &&
            !SameText(item.TableName, FTableAlias))
            throw EKLDException(30327, "Invalid table name in reference. Table name = %s, table alias = %s, tname = %s",
                                {platform::UpperCaseCp1252(FTableName), platform::UpperCaseCp1252(FTableAlias),
                                 platform::UpperCaseCp1252(item.TableName)});
    }
    TKLDAO::SetResultFields(FieldRefs, bDistinct);
    FProjectionNames.clear();
    FProjectionAliases.clear();
    if (allFields || FExpressionsExists || !FMayBeLiveResult)
        return;
    for (std::int32_t no : FResultFieldsOrder) {
        FProjectionNames.push_back(Link(no).FieldName);
        FProjectionAliases.push_back(Link(no).DisplayName);
    }
}

void TKLDAOTable::ApplyProjectionForLiveResult()
{
    if (!FProjectionNames.empty())
        FResultDataset->ApplyProjection(FProjectionNames, FProjectionAliases);
}

bool TKLDAOTable::ReadPrimaryKeyBackward(TKLDTable &Table)
{
    // The root's dataset is the result itself, read in its index's order.
    if (FIsRootAO || FDistinctApplied || !Table.IndexName().empty() || !Table.IndexFieldNames().empty())
        return false;
    if (FResultIndexFieldsList.empty() ||
        std::any_of(FResultIndexAscDescFieldsList.begin(), FResultIndexAscDescFieldsList.end(),
                    [](const std::string &Way) { return Way != "DESC"; }))
        return false;
    TKLDStringList names = FResultIndexFieldsList;
    const TKLDStringList ascending(names.size(), "ASC");
    if (!Table.IndexExists(names, ascending, FResultIndexCaseInsFieldsList))
        return false;
    // The key's columns exactly: its rows then have no ties, which a
    // backward read would give in the other order. The definitions read
    // when the table opened still hold: finding the index made none.
    if (!Table.IndexDefs().Updated)
        Table.UpdateIndexDefs();
    const TIndexDefs &defs = Table.IndexDefs();
    for (std::int32_t i = 0; i < defs.Count(); ++i) {
        const TIndexDef &def = defs[i];
        if (!(def.Options & ixPrimary) || (def.Options & ixDescending) || !def.DescFields.empty())
            continue;
        TKLDStringList fields;
        std::size_t start = 0;
        while (start <= def.Fields.size()) {
            const std::size_t end = std::min(def.Fields.find(';', start), def.Fields.size());
            fields.push_back(def.Fields.substr(start, end - start));
            start = end + 1;
        }
        if (fields.size() != names.size())
            return false;
        bool created = false;
        const std::string index =
            Table.FindOrCreateIndex(names, ascending, FResultIndexCaseInsFieldsList, created);
        if (created || !SameText(SurfaceName(index), def.Name))
            return false;
        // First and Next read it from its last row.
        Table.SetIndexNameUnread(def.Name);
        FReadsBackward = true;
        ClearOrderBy();
        return true;
    }
    return false;
}

void TKLDAOTable::First()
{
    if (FReadsBackward)
        FResultDataset->Last();
    else
        TKLDAO::First();
}

void TKLDAOTable::FirstOfAny()
{
    TKLDCursor *cursor = FResultDataset->Handle();
    if (!cursor || !CanExecuteAgain() || FTopRowCount != -1 || FFirstRowNo != -1) {
        First();
        return;
    }
    struct TAnyRecord {
        TKLDCursor &Cursor;
        explicit TAnyRecord(TKLDCursor &C) : Cursor(C) { Cursor.FAnyRecordWillDo = true; }
        TAnyRecord(const TAnyRecord &) = delete;
        TAnyRecord &operator=(const TAnyRecord &) = delete;
        ~TAnyRecord() { Cursor.FAnyRecordWillDo = false; }
    } any(*cursor);
    First();
}

void TKLDAOTable::Next()
{
    if (FReadsBackward)
        FResultDataset->Prior();
    else
        TKLDAO::Next();
}

bool TKLDAOTable::GetEof() { return FReadsBackward ? FResultDataset->Bof() : TKLDAO::GetEof(); }

void TKLDAOTable::Execute(bool IsRootAO, TKLDExprRowSource *ParentQueryAO, TKLDStorageCursor *ParentCursor)
{
    FIsRootAO = IsRootAO;
    TKLDTable &t = *FResultDataset;
    if (FKeepsOrder) {
        FKeptIndexFields = FResultIndexFieldsList;
        FKeptIndexWays = FResultIndexAscDescFieldsList;
        FKeptIndexCases = FResultIndexCaseInsFieldsList;
    }
    if (HasOrderBy() && !ReadPrimaryKeyBackward(t))
        ApplyResultIndex(t, !FDistinctApplied);
    if (FDistinctApplied) {
        TKLDStringList names = FResultIndexFieldsList, asc = FResultIndexAscDescFieldsList,
                       cases = FResultIndexCaseInsFieldsList;
        for (std::int32_t no : FDistinctFieldsMap) {
            const std::string &name = Link(no).FieldName;
            if (std::none_of(names.begin(), names.end(), [&](const std::string &n) { return SameText(n, name); })) {
                names.push_back(name);
                asc.push_back("ASC");
                cases.push_back("CASE");
            }
        }
        t.ApplyDistinct(names, asc, cases);
        ClearOrderBy();
    }
    FBoundFilter = {};
    TKLDKeptScanRecipe kept = std::exchange(FKeptScan, TKLDKeptScanRecipe());
    if (FFilterExpr && !FFilterExpr->IsEmpty()) {
        t.SetSQLFilter(FFilterExpr.get(), ParentQueryAO, ParentCursor, FTableAlias.empty() ? FTableName : FTableAlias);
        FBoundFilter = FilterBinding(ParentQueryAO, ParentCursor);
        if (TKLDCursor *cursor = t.Handle())
            cursor->AdoptScanRecipe(std::move(kept));
    }
}

TKLDAOTable::TFilterBinding TKLDAOTable::FilterBinding(TKLDExprRowSource *ParentQueryAO,
                                                       TKLDStorageCursor *ParentCursor) const
{
    return {FFilterExpr.get(), ParentQueryAO, ParentCursor, ParentCursor ? ParentCursor->FCurrentRecordBuffer : nullptr};
}

bool TKLDAOTable::KeepsFilterBinding(TKLDExprRowSource *ParentQueryAO, TKLDStorageCursor *ParentCursor) const
{
    const TKLDCursor *own = FResultDataset ? FResultDataset->Handle() : nullptr;
    if (!FBoundFilter.Filter || !own || own->FSQLFilterExpression != FBoundFilter.Filter || HasOrderBy() ||
        FDistinctApplied)
        return false;
    const TFilterBinding now = FilterBinding(ParentQueryAO, ParentCursor);
    return now.Filter == FBoundFilter.Filter && now.ParentQueryAO == FBoundFilter.ParentQueryAO &&
           now.ParentCursor == FBoundFilter.ParentCursor && now.ParentBuffer == FBoundFilter.ParentBuffer;
}

bool TKLDAOTable::ExecuteForNewOuterRow(TKLDExprRowSource *ParentQueryAO, TKLDStorageCursor *ParentCursor)
{
    TKLDCursor *own = FResultDataset->Handle();
    if (!KeepsFilterBinding(ParentQueryAO, ParentCursor))
        return false;
    own->DisableRecordBitmap();
    return true;
}
