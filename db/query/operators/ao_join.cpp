/*
 * Joins the rows of two children and hands them on through First, Next and GetLinkValue. Execute
 * tries three ways in turn: a left-deep chain of tables linked by integer equalities is read and
 * matched at once, other integer equality joins are hashed on the right child, and the rest run as
 * a merge or nested loop. The mode flags FChainMode, FHashMode and FInMemory tell the shared
 * reading methods where the current row's values lie, so each is set after its data is ready and
 * dropped before that data goes. Links are numbered left child first, then right, and both key
 * lists, FFields1 and FFields2, use those numbers.
 */
#include "db/query/operators/ao_join.h"

#include "db/access/cursor.h"
#include "db/access/local_cursor.h"
#include "db/access/table.h"
#include "db/sql/expression.h"
#include "db/storage/common/bits_array.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/same_text.h"
#include "db/storage/table/access_path.h"
#include "db/storage/table/index.h"
#include "db/storage/table/record_manager.h"
#include "db/storage/table/scan_condition.h"
#include "db/storage/table/table_data.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <span>
#include <utility>

namespace {

// A range test, so it depends on the order in which the field types are declared. CollectChain and
// CanHash both ask it, because their keys are matched as 64-bit integers.
bool IsIntegral(TKLDAdvancedFieldType Type) { return Type >= aftShortint && Type <= aftAutoIncCardinal; }

// Where a table's row stands among the equal keys of a hashed join.
std::uint64_t OrderOf(const TKLDPageItemID &ID)
{
    // The bias makes negative page numbers sort below positive ones once unsigned: page -1 becomes
    // 0x7FFFFFFF and page 0 becomes 0x80000000. The item number takes the low 16 bits, so page 0
    // item 5 comes before page 0 item 6 and before anything on page 1. For 32-bit page numbers the
    // result stays under 2^48, which lets the chain code cast it to a signed number without
    // changing the order.
    return (static_cast<std::uint64_t>(static_cast<std::int64_t>(ID.PageNo) + 0x80000000LL) << 16) | ID.PageItemNo;
}

// The child's result table: its rows are read to position and bookmark it.
TKLDTable &RowsOf(TKLDAO &Child) { return *Child.ResultDataset(); }

// The stored table column that link No of AO reads, through the joins
// below it: false for an expression or a link that reads nothing.
bool ChainLinkSource(TKLDAO *AO, std::int32_t No, const std::vector<TKLDAOTable *> &Tables, std::size_t &Table,
                     std::int32_t &FieldNo)
{
    // Each join's link names a child and a field number within that child, so both AO and No are
    // replaced at every level. A link to its own AO, as KeepRowsInMemory leaves them, has to stop
    // the walk or it would go round for ever.
    while (!AO->FIsAOTable) {
        const TKLDFieldLink &l = AO->Link(No);
        if (l.IsExpression || !l.AO || l.AO == AO)
            return false;
        AO = l.AO;
        No = l.FieldNo;
    }
    const TKLDFieldLink &l = AO->Link(No);
    if (l.IsExpression || !l.Dataset)
        return false;
    // The position in Tables is the table's number in the chain, so a table that is not in the
    // list cannot be named and the link is refused.
    const auto it = std::find(Tables.begin(), Tables.end(), AO);
    if (it == Tables.end())
        return false;
    Table = static_cast<std::size_t>(it - Tables.begin());
    FieldNo = No;
    return true;
}

// A chain's table is fetched through an index from rows of another table
// when it holds this many times as many: an index path reads about a page
// per row where a whole read takes a page for some dozens.
constexpr std::int64_t kRowsPerFetch = 16;

// Whether WriteWholeNumber writes numbers of Type.
bool CanWriteWholeNumber(TKLDBaseFieldType Type)
{
    // Has to agree with the switch in WriteWholeNumber: unsigned 64-bit is left out of both.
    // ChainFetchesOf asks this before it offers an index, so that the keys can later be written.
    return (Type >= bftSignedInt8 && Type <= bftSignedInt64) || (Type >= bftUnsignedInt8 && Type <= bftUnsignedInt32);
}

// Value as a number of Type in Size bytes at Data; false where the type
// cannot hold it.
bool WriteWholeNumber(TKLDBaseFieldType Type, unsigned char *Data, std::int32_t Size, std::int64_t Value)
{
    // The argument serves for its type alone, as its value is overwritten. A number that does not
    // fit leaves Data untouched: 300 is refused for a signed 8-bit column and -1 for an unsigned
    // one, where a plain cast would have turned them into other keys.
    const auto narrow = [&](auto Number) {
        if (Size < static_cast<std::int32_t>(sizeof Number) || !std::in_range<decltype(Number)>(Value))
            return false;
        Number = static_cast<decltype(Number)>(Value);
        std::memcpy(Data, &Number, sizeof Number);
        return true;
    };
    switch (Type) {
    case bftSignedInt8: return narrow(std::int8_t{});
    case bftSignedInt16: return narrow(std::int16_t{});
    case bftSignedInt32: return narrow(std::int32_t{});
    case bftSignedInt64: return narrow(std::int64_t{});
    case bftUnsignedInt8: return narrow(std::uint8_t{});
    case bftUnsignedInt16: return narrow(std::uint16_t{});
    case bftUnsignedInt32: return narrow(std::uint32_t{});
    default: return false;
    }
}

} // namespace

void TKLDJoinCells::Clear()
{
    // Cells refer to FBytes by offset, so the two are emptied together.
    FCells.clear();
    FBytes.clear();
}

void TKLDJoinCells::Add(const TKLDVariant &Value)
{
    // A NULL takes no bytes but still gets a cell, with its type kept so that Read can clear a
    // value to that same type.
    if (Value.IsNull())
        FCells.push_back({FBytes.size() * sizeof(std::uint64_t), Value.DataSize(), Value.DataType(), true});
    else
        Add(static_cast<const unsigned char *>(Value.pData()), Value.DataSize(), Value.DataType());
}

void TKLDJoinCells::Add(const unsigned char *Bytes, std::int32_t Size, TKLDBaseFieldType Type)
{
    // A NULL read from a record has no type, as ReadRecordColumn gives it.
    TCell cell{FBytes.size() * sizeof(std::uint64_t), Bytes ? Size : 0, Bytes ? Type : bftUnknown, !Bytes};
    // Whole words, so that every value starts aligned, the last one's
    // unused bytes zero.
    if (Bytes && (Size == sizeof(std::uint64_t) || Size == sizeof(std::uint32_t))) {
        // Values of four and eight bytes, the usual integers, skip the general path's resize. The
        // word starts at zero, so the upper half is defined when four bytes are copied.
        std::uint64_t word = 0;
        if (Size == sizeof(std::uint64_t))
            std::memcpy(&word, Bytes, sizeof(std::uint64_t));
        else
            std::memcpy(&word, Bytes, sizeof(std::uint32_t));
        FBytes.push_back(word);
    } else if (Bytes && Size > 0) {
        // The size is rounded up to whole words: 13 bytes take (13 + 7) / 8 = 2 words. The resize
        // fills them with zeros before the copy, which is what leaves the unused tail zero.
        const std::size_t at = FBytes.size();
        FBytes.resize(at + (static_cast<std::size_t>(Size) + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t));
        std::memcpy(FBytes.data() + at, Bytes, static_cast<std::size_t>(Size));
    }
    // One cell is added per call, NULL and empty values included. Readers count on this: column c
    // of row r is found at cell r * width + c, so a skipped cell would shift every later value.
    FCells.push_back(cell);
}

const unsigned char *TKLDJoinCells::Bytes(std::size_t No) const
{
    // The pointer leads into FBytes, which may move when a value is added, so it should not be
    // held across an Add or a Clear.
    const TCell &cell = FCells[No];
    if (cell.Null)
        return nullptr;
    // An empty value still has an address: only NULL has none.
    static const std::uint64_t empty = 0;
    return cell.Size > 0 ? reinterpret_cast<const unsigned char *>(FBytes.data()) + cell.Offset
                         : reinterpret_cast<const unsigned char *>(&empty);
}

void TKLDJoinCells::Read(std::size_t No, TKLDVariant &Value, bool Copy) const
{
    const TCell &cell = FCells[No];
    if (cell.Null)
        Value.Clear(cell.Type);
    else
        Value.SetData(Bytes(No), cell.Size, cell.Type, Copy);
}

// Resolves the join's columns into pairs of link numbers and prepares the links, without reading a
// row. The left child's links come first, so a number below FLeftLinkCount is a left column. With
// three left columns, the right child's column 1 is link 4.
TKLDAOJoin::TKLDAOJoin(std::unique_ptr<TKLDAO> LeftChild, std::unique_ptr<TKLDAO> RightChild,
                       TKLDJoinType JoinType, bool IsNatural, const TKLDFieldItems &FieldList1,
                       const TKLDFieldItems &FieldList2, std::unique_ptr<TKLDExpression> JoinCondition)
    : TKLDAO(std::move(LeftChild), std::move(RightChild)), FJoinType(JoinType),
      FJoinCondition(std::move(JoinCondition))
{
    // An inner join with nothing to match on is a cross join. It is renamed before the flags below
    // are derived from the type, so that FDekart is set and no column lookup is tried.
    if (FJoinType == ajtInner && !FJoinCondition && !IsNatural && FieldList1.empty() && FieldList2.empty())
        FJoinType = ajtCross;
    FInnerJoin = FJoinType == ajtInner;
    FDekart = FJoinType == ajtCross;
    FIsOuterJoin = FJoinType == ajtLeftOuter || FJoinType == ajtRightOuter || FJoinType == ajtFullOuter;
    // The lists pair up by position. A natural join is exempt because its pairs come from the
    // children's column names, not from these lists.
    if (!FDekart && !IsNatural && FieldList1.size() != FieldList2.size())
        throw EKLDException(kErrListLengthsDifferInAOJoin,
                            {static_cast<std::int32_t>(FieldList1.size()), static_cast<std::int32_t>(FieldList2.size())});
    FFieldLinks.reserve(static_cast<std::size_t>(FLeftAO->FieldCount() + FRightAO->FieldCount()));
    for (TKLDAO *child : {FLeftAO.get(), FRightAO.get()})
        AddChildLinks(*child);
    const std::int32_t leftCount = FLeftAO->FieldCount();
    FLeftLinkCount = leftCount;
    // Until they are made unique, the links' names are the children's: the
    // left child's index finds those of its links.
    FLeftNamesIndexed = NamesIndexed(*FLeftAO) &&
                        std::all_of(FFieldLinks.begin(), FFieldLinks.end(),
                                    [](const TKLDFieldLink &l) { return l.DisplayName.empty(); });
    FTableNamesKnown = CollectTableNames(*FLeftAO, FTableNameHashes);
    // Marks where the left child's hashes end and the right child's begin, as both are appended to
    // one vector.
    const std::size_t leftNames = FTableNameHashes.size();
    FTableNamesKnown = FTableNamesKnown && CollectTableNames(*FRightAO, FTableNameHashes);
    if (FTableNamesKnown) {
        // A join's names come sorted, and a table adds a few: each of the
        // right child's is put in its place among those before it.
        std::vector<std::uint64_t> &hashes = FTableNameHashes;
        const auto begin = hashes.begin();
        if (!std::is_sorted(begin, begin + static_cast<std::ptrdiff_t>(leftNames)))
            std::sort(begin, begin + static_cast<std::ptrdiff_t>(leftNames));
        // An insertion sort of the right child's hashes into the sorted part before them. With 3,
        // 7 from the left and 5 from the right, the place found is that of 7, which moves one up,
        // giving 3, 5, 7.
        for (std::size_t i = leftNames; i < hashes.size(); ++i) {
            const std::uint64_t hash = hashes[i];
            const auto end = begin + static_cast<std::ptrdiff_t>(i);
            const auto at = std::upper_bound(begin, end, hash);
            std::move_backward(at, end, end + 1);
            *at = hash;
        }
        // Equal hashes stand side by side after the ordering, so one pass removes the duplicates.
        hashes.erase(std::unique(begin, hashes.end()), hashes.end());
    } else {
        // If either child cannot list its names, the hashes gathered so far are dropped, as a
        // partial list would wrongly rule out names it lacks.
        FTableNameHashes.clear();
    }
    if (IsNatural) {
        // Every left column is tried against every right one, and each equal name adds a pair. If
        // no name is shared, both lists stay empty and FFieldsLink is false, so the merge code
        // compares every row of one side with every row of the other.
        for (std::int32_t i = 0; i < leftCount; ++i)
            for (std::int32_t j = 0; j < FRightAO->FieldCount(); ++j) {
                const std::string &name = FLeftAO->Link(i).FieldName;
                if (!SameText(name, FRightAO->Link(j).FieldName))
                    continue;
                FFields1.push_back(i);
                FFields2.push_back(leftCount + j);
                FFieldLinks[static_cast<std::size_t>(i)].IsHidden = false;
                FFieldLinks[static_cast<std::size_t>(leftCount + j)].IsHidden = false;
                FLeftAO->FieldExists(name, "", true, nullptr, false, false);
                FRightAO->FieldExists(name, "", true, nullptr, false, false);
            }
    } else if (!FDekart) {
        // Each pair's columns as found, then put left first.
        FFields1.reserve(FieldList1.size());
        FFields2.reserve(FieldList1.size());
        std::vector<std::int32_t> found;
        // FieldExists(Field, Table, true, &found, false, false); a column
        // the condition's extraction found in one child, by the look-up the
        // child would be asked again, is taken from there.
        const auto lookUp = [&](const TKLDSelectListItem &f) {
            // The columns were recorded as found in a row source, so the children are cast to that
            // base before the pointers are compared. An item found in neither child, or one
            // without a number, goes through the full lookup.
            const TKLDAO *child = nullptr;
            for (const TKLDAO *c : {FLeftAO.get(), FRightAO.get()})
                if (f.FoundIn == static_cast<const TKLDExprRowSource *>(c))
                    child = c;
            if (!child || f.FoundNo < 0 || f.FieldName == "*")
                return FieldExists(f.FieldName, f.TableName, true, &found, false, false);
            const TAskedName table(f.TableName);
            // Zero counts as not found, so a table name this join cannot answer for ends in the
            // error thrown by the loop below, as it would after a full lookup.
            if (!f.TableName.empty() && !MayAnswerFor(table))
                return 0;
            const TChildAnswer known{child, f.FoundNo};
            return FieldsFound(TAskedName(f.FieldName), table, true, &found, false, false, &known);
        };
        for (std::size_t i = 0; i < FieldList1.size(); ++i) {
            const TKLDSelectListItem &f1 = FieldList1[i];
            found.clear();
            const std::int32_t n = lookUp(f1);
            // Exactly one column must answer: 0 means unknown and 2 or more means ambiguous, and
            // the error carries that count. The column may come from either child at this point,
            // as the sides are sorted out afterwards.
            if (n != 1)
                throw EKLDException(kErrInvalidLeftJoinField,
                                    {f1.TableName, f1.FieldName, static_cast<std::int32_t>(i), n});
            FFields1.push_back(found.front());
            const TKLDSelectListItem &f2 = FieldList2[i];
            found.clear();
            const std::int32_t m = lookUp(f2);
            if (m != 1)
                throw EKLDException(kErrInvalidRightJoinField,
                                    {f2.TableName, f2.FieldName, static_cast<std::int32_t>(i), m});
            FFields2.push_back(found.front());
        }
        // A condition may name the right table first. With three left columns, the pair (4, 1) is
        // swapped to (1, 4), so that FFields1 holds left links and FFields2 right ones, as all the
        // code below assumes. Two columns of the same side cannot link the children and are
        // refused.
        for (std::size_t i = 0; i < FFields1.size(); ++i) {
            const bool aLeft = FFields1[i] < leftCount;
            const bool bLeft = FFields2[i] < leftCount;
            if (aLeft == bLeft)
                throw EKLDException(kErrJoinFieldsSameTable,
                                    {FieldList1[i].FieldName, FieldList2[i].FieldName, FFields1[i], FFields2[i]});
            if (!aLeft)
                std::swap(FFields1[i], FFields2[i]);
        }
    }
    FFieldsLink = !FFields1.empty();
    if (FFieldsLink) {
        // Given to the children when this join runs as a merge or hashed,
        // ";"-separated: a chain run at once reads its tables as stored.
        const auto add = [](std::string &Names, const std::string &Name) {
            if (!Names.empty())
                Names += ';';
            Names += Name;
        };
        // A link's FieldNo is the column's number in its child, and the name is taken from there
        // because the join's own link may be renamed. Both lists are built in pair order, so the
        // two children end up sorted on matching columns.
        for (std::size_t i = 0; i < FFields1.size(); ++i) {
            add(FChildIndexes[0], FLeftAO->Link(Link(FFields1[i]).FieldNo).FieldName);
            add(FChildIndexes[1], FRightAO->Link(Link(FFields2[i]).FieldNo).FieldName);
        }
        // The lists are only noted here. Execute applies them once it knows that no chain runs,
        // and clears the flag so that they are given once.
        FChildIndexesPending = true;
    }
    MakeUniqueFieldNames();
    FLeftNamesIndexed = false;
    // Copied links carry no display name: their field names find them.
    FNamesIndexed = std::none_of(FFieldLinks.begin(), FFieldLinks.end(), [](const TKLDFieldLink &l) {
        return !l.DisplayName.empty() || l.IsExpression;
    });
    FIsMaterialized = false;
    // A subquery of the condition reads the children's rows as its outer
    // query's.
    if (FJoinCondition && FJoinCondition->Root())
        KeepColumnsReadBySubqueries(*FJoinCondition->Root());
}

// Runs the join and leaves its rows ready to read. The three ways are tried in a fixed order,
// chain, hash, then the base class's run, and each of the first two returns false or is ruled out
// before it has changed what the next one needs.
void TKLDAOJoin::Execute(bool IsRootAO, TKLDExprRowSource *ParentQueryAO, TKLDStorageCursor *ParentCursor)
{
    // The links are read, then rewired to the rows kept: they are looked
    // through from here on.
    ForgetNameIndex();
    // Rows already joined were matched as they were made (as a filter is).
    if (FJoinCondition && !FIsMaterialized)
        FJoinCondition->AssignAO(this, ParentQueryAO, ParentCursor);
    // Set before RunChain, since KeepsRowsForGrouping and the choice of the columns to keep depend
    // on it.
    FIsRootAO = IsRootAO;
    if (RunChain(ParentQueryAO, ParentCursor)) {
        // The grouping above reads the matches itself through the chain's row numbers, so the
        // chain's data stays and FChainMode stays on. Nothing is copied to a result table.
        if (KeepsRowsForGrouping())
            return;
        // The rows are still served from the chain's cells while they are copied, so ClearChain
        // has to wait until after this and the ordering.
        Materialize();
        if (HasOrderBy() && FResultDataset && FResultDataset->Active())
            ApplyResultIndex(*FResultDataset, true);
        ClearChain();
        // The children are gone with the rows read: an Execute again (a set
        // operation runs its sides once more after ordering them) only
        // orders the result.
        FChildIndexesPending = false;
        return;
    }
    if (FChildIndexesPending) {
        FChildIndexesPending = false;
        FLeftAO->SetIndex(FChildIndexes[0], "", "");
        FRightAO->SetIndex(FChildIndexes[1], "", "");
    }
    if (!CanHash()) {
        // The base run reads through InternalFirst and InternalNext below, which then do a merge
        // on the ordered children, or a nested loop where there are no pairs.
        TKLDAO::Execute(IsRootAO, ParentQueryAO, ParentCursor);
        return;
    }
    FIsRootAO = IsRootAO;
    // From here until the rows are kept, GetLinkValue, InternalFirst and InternalNext read through
    // the hash table. The index given to the right child above is taken back because the build
    // does not need sorted input.
    FHashMode = true;
    // The right side is read in storage order: it needs no index.
    FRightAO->SetIndex("", "", "");
    // Has to come before the children run: a child join learns here that its rows are read from
    // memory and which of its links are wanted, and its own Execute acts on both.
    MarkLinksRead();
    FLeftAO->Execute(false, ParentQueryAO, ParentCursor);
    FRightAO->Execute(false, ParentQueryAO, ParentCursor);
    // The left table's columns are read from its records' bytes.
    FLeftTable = FLeftAO->FIsAOTable ? FLeftAO->ResultDataset() : nullptr;
    // One entry per link. Those that are not plain left columns keep the default entry, and
    // GetLinkValue then falls back to asking the child. If the left child is not a table, the list
    // is empty and every left value is read that way.
    FLeftColumnOf.assign(FLeftTable ? FFieldLinks.size() : 0, {});
    for (std::size_t i = 0; i < FLeftColumnOf.size(); ++i)
        if (FFieldLinks[i].AO == FLeftAO.get() && !FFieldLinks[i].IsExpression &&
            !FLeftAO->RecordColumnOf(FFieldLinks[i].FieldNo, FLeftColumnOf[i]))
            FLeftColumnOf[i] = {};
    BuildHashTable();
    // Keeping the rows in memory is tried first, and it refuses before it has altered anything, so
    // the hash state is still whole for the copy into a result table.
    if (!KeepRowsInMemory()) {
        Materialize();
        if (HasOrderBy() && FResultDataset && FResultDataset->Active())
            ApplyResultIndex(*FResultDataset, true);
    }
    // Either way the rows now have a home of their own. The hash state is dropped in full,
    // FLeftTable included, since that table may have gone with the left child.
    FHashMode = false;
    FLeftColumnOf.clear();
    FLeftTable = nullptr;
    FBuildColumnOf.clear();
    FBuildColumns.clear();
    FBuildCells.Clear();
    FGroupOf.clear();
    FTupleIds.clear();
    FGroupStart.clear();
    FGroupRows.clear();
    FMember = FMemberEnd = 0;
}

// Decides which links are read at all, so that the hash build keeps no other columns, and passes
// the answer down to child joins. The parent's marks are used if there are any, else the stored
// links for a root join, else all visible ones. Hidden links are taken out last, whichever way the
// set was made.
void TKLDAOJoin::MarkLinksRead()
{
    const std::size_t count = static_cast<std::size_t>(FieldCount());
    FLinksRead.assign(count, false);
    const bool inMemory = FParentReadsMemory && !FIsRootAO;
    // A list of another length was not made for these links, so it is ignored and every visible
    // link is read instead.
    if (inMemory && FReadByParent.size() == count) {
        FLinksRead = FReadByParent;
    } else if (FIsRootAO && !inMemory && !FExpressionsExists) {
        // A computed column reads links the result does not store: then
        // every visible link is read.
        for (std::int32_t no : StoredLinks())
            FLinksRead[static_cast<std::size_t>(no)] = true;
    } else {
        for (std::size_t i = 0; i < count; ++i)
            FLinksRead[i] = !FFieldLinks[i].IsHidden;
    }
    for (std::size_t i = 0; i < count; ++i)
        if (FFieldLinks[i].IsHidden)
            FLinksRead[i] = false;
    // Child joins are told what to keep, in their own link numbers. The list is made anew, so
    // marks from an earlier run do not linger.
    for (TKLDAO *child : {FLeftAO.get(), FRightAO.get()}) {
        auto *join = dynamic_cast<TKLDAOJoin *>(child);
        if (!join)
            continue;
        join->FParentReadsMemory = true;
        join->FReadByParent.assign(static_cast<std::size_t>(join->FieldCount()), false);
        for (std::size_t i = 0; i < count; ++i)
            if (FLinksRead[i] && FFieldLinks[i].AO == join)
                join->FReadByParent[static_cast<std::size_t>(FFieldLinks[i].FieldNo)] = true;
        // The join's own keys are added even where no link above reads them, because the
        // children's rows are matched on them.
        for (std::int32_t key : child == FLeftAO.get() ? FFields1 : FFields2)
            join->FReadByParent[static_cast<std::size_t>(Link(key).FieldNo)] = true;
    }
}

// Tells whether the joins from here down the left side can run as one chain, and lists the parts.
// Every right child must be a table, every join inner or cross without condition or filter, and
// every pair made of integer columns. Tables run from left to right, Columns holds each key column
// once, and Pairs points into Columns. Nothing in the joins is changed, but the lists may be
// partly filled when the answer is false.
bool TKLDAOJoin::CollectChain(std::vector<TKLDAOTable *> &Tables,
                              std::vector<std::pair<std::size_t, std::size_t>> &Pairs, std::vector<std::size_t> &StepStart,
                              std::vector<TChainColumn> &Columns)
{
    // The joins down the left side, this one first.
    std::vector<TKLDAOJoin *> joins;
    TKLDAO *node = this;
    bool linked = false;
    while (auto *join = dynamic_cast<TKLDAOJoin *>(node)) {
        auto *right = dynamic_cast<TKLDAOTable *>(join->FRightAO.get());
        if ((join->FJoinType != ajtInner && join->FJoinType != ajtCross) ||
            (join->FJoinCondition && !join->FJoinCondition->IsEmpty()) ||
            (join->FFilterExpr && !join->FFilterExpr->IsEmpty()) || join->FIsMaterialized || join->FInMemory ||
            !right || (join != this && (join->FDistinctApplied || join->FTopRowCount >= 0)))
            return false;
        // At least one equality is needed somewhere in the chain. Row limits and DISTINCT are
        // accepted on this join alone: on a lower one they would change the rows the joins above
        // see.
        linked = linked || !join->FFields1.empty();
        joins.push_back(join);
        node = join->FLeftAO.get();
    }
    auto *first = dynamic_cast<TKLDAOTable *>(node);
    // Two tables whose rows a hashed parent reads from memory stay hashed:
    // they are kept there sorted on its key.
    if (!first || !linked || (joins.size() == 1 && FParentReadsMemory))
        return false;
    Tables.reserve(joins.size() + 1);
    Tables.assign(1, first);
    std::size_t pairCount = 0;
    // The joins were collected from the top down, so walking them backwards gives the tables from
    // left to right. For (A join B) join C, the joins are ABC, AB and the tables A, B, C.
    for (auto it = joins.rbegin(); it != joins.rend(); ++it) {
        Tables.push_back(static_cast<TKLDAOTable *>((*it)->FRightAO.get()));
        pairCount += (*it)->FFields1.size();
    }
    Columns.reserve(2 * pairCount);
    // Each column's number by its table's field; 2 * pairCount, more than
    // there can be, for none yet.
    std::vector<std::size_t> fieldStart(Tables.size() + 1, 0);
    for (std::size_t t = 0; t < Tables.size(); ++t)
        fieldStart[t + 1] = fieldStart[t] + static_cast<std::size_t>(Tables[t]->FieldCount());
    std::vector<std::size_t> columnAt(fieldStart.back(), 2 * pairCount);
    const auto columnOf = [&](std::size_t Table, std::int32_t FieldNo) {
        std::size_t &c = columnAt[fieldStart[Table] + static_cast<std::size_t>(FieldNo)];
        // A column used in several pairs is entered once and shared, so its keys are read and
        // stored once.
        if (c == 2 * pairCount) {
            c = Columns.size();
            Columns.push_back({Table, FieldNo, 0, 0});
        }
        return c;
    };
    Pairs.reserve(pairCount);
    StepStart.assign(Tables.size() + 1, 0);
    for (std::size_t k = 1; k < Tables.size(); ++k) {
        // Step k is the join that brings in table k, and its pairs run from StepStart[k] to
        // StepStart[k + 1]. Step 0 is empty, as table 0 is brought in by no join. With two joins,
        // k = 1 picks joins[1], the lowest.
        StepStart[k] = Pairs.size();
        TKLDAOJoin &join = *joins[joins.size() - k];
        for (std::size_t i = 0; i < join.FFields1.size(); ++i) {
            std::size_t a = 0, b = 0;
            std::int32_t fa = 0, fb = 0;
            // The first column must belong to an earlier table and the second to the table this
            // join adds. PlaceChainTables and the sort order in FillChainRows rely on each pair
            // having its two sides in different tables.
            if (!IsIntegral(join.Link(join.FFields1[i]).FieldType) || !IsIntegral(join.Link(join.FFields2[i]).FieldType) ||
                !ChainLinkSource(&join, join.FFields1[i], Tables, a, fa) ||
                !ChainLinkSource(&join, join.FFields2[i], Tables, b, fb) || a >= k || b != k)
                return false;
            Pairs.emplace_back(columnOf(a, fa), columnOf(b, fb));
        }
    }
    // An end mark, so that the last step's length is found like every other's.
    StepStart[Tables.size()] = Pairs.size();
    return true;
}

// Runs the chain in three stages that each use the one before: the tables' rows and keys are read,
// the order of the search is chosen from the row counts, and the matches are found. The run's
// working lists go when this returns, while the cells and matches stay in the FChain members.
bool TKLDAOJoin::RunChain(TKLDExprRowSource *ParentQueryAO, TKLDStorageCursor *ParentCursor)
{
    TChainRun run;
    if (!CollectChain(run.Tables, run.Pairs, run.StepStart, run.Columns))
        return false;
    ReadChainTables(run, ParentQueryAO, ParentCursor);
    PlaceChainTables(run);
    FillChainRows(run);
    FChainMode = true;
    return true;
}

// Works out which columns have to be kept, opens every table and reads each one once. All tables
// are executed before any is read, because their stored sizes decide the order of reading.
void TKLDAOJoin::ReadChainTables(TChainRun &Run, TKLDExprRowSource *ParentQueryAO, TKLDStorageCursor *ParentCursor)
{
    const std::size_t n = Run.Tables.size();
    const std::vector<TKLDAOTable *> &tables = Run.Tables;
    FChainTables.assign(n, {});
    std::vector<std::size_t> &cellStart = Run.CellStart;
    cellStart.assign(n + 1, 0);
    Run.OrderStart.assign(n, 0);
    Run.RowCount.assign(n, 0);
    for (std::size_t t = 0; t < n; ++t) {
        FChainTables[t].AO = tables[t];
        // True if the join that brings the table in has an equality, table 0 counting with table
        // 1. For A and B joined on one pair and C without any, StepStart is 0, 0, 1, 1: A and B
        // compare 0 with 1 and are true, C compares 1 with 1 and is false. The flag decides how a
        // row's order number is made.
        FChainTables[t].ReadByKey = Run.StepStart[t == 0 ? 1 : t] != Run.StepStart[t == 0 ? 2 : t + 1];
        cellStart[t + 1] = cellStart[t] + static_cast<std::size_t>(tables[t]->FieldCount());
    }
    std::vector<std::int32_t> &cellOf = Run.CellOf;
    // One slot per field of every table, -1 for a field nobody reads. Links on the same field
    // share the cell column made for the first of them.
    cellOf.assign(cellStart[n], -1);
    Run.Orders.reserve(16 * n);
    Run.Keys.reserve(16 * Run.Columns.size());
    // The columns this join gives: what its parent or the result reads.
    // The rows are copied into the result table at once, which reads only
    // the links it stores, unless a computed link reads the others.
    std::vector<std::uint8_t> copied(FFieldLinks.size(), FExpressionsExists);
    if (!FExpressionsExists)
        for (std::int32_t no : StoredLinks())
            copied[static_cast<std::size_t>(no)] = true;
    // A grouping that reads the matches itself needs fewer columns still, so what it does not ask
    // for is left out. The list is used only if it fits this join's links.
    if (KeepsRowsForGrouping() && FReadForGrouping.size() == copied.size())
        for (std::size_t i = 0; i < copied.size(); ++i)
            copied[i] = copied[i] && FReadForGrouping[i];
    FChainCellOf.assign(FFieldLinks.size(), {-1, -1});
    for (std::size_t i = 0; i < FFieldLinks.size(); ++i) {
        std::size_t t = 0;
        std::int32_t f = 0;
        if (FFieldLinks[i].IsHidden || FFieldLinks[i].IsExpression || !copied[i] ||
            !ChainLinkSource(this, static_cast<std::int32_t>(i), tables, t, f))
            continue;
        TChainTable &table = FChainTables[t];
        std::int32_t &cell = cellOf[cellStart[t] + static_cast<std::size_t>(f)];
        if (cell < 0)
            cell = table.Width++;
        // Table and cell column together are all GetLinkValue needs later. Links that stay at -1
        // give no value in chain mode.
        FChainCellOf[i] = {static_cast<std::int32_t>(t), cell};
    }
    // Room for small tables' rows at once.
    std::size_t rowCells = 0;
    for (const TChainTable &table : FChainTables)
        rowCells += static_cast<std::size_t>(table.Width);
    FChainCells.Reserve(16 * rowCells, 64 * rowCells);
    std::vector<TChainFetch> fetches;
    std::vector<std::size_t> fetchStart(n + 1, 0);
    // A table whose size is unknown keeps the highest number, so that among tables equal in filter
    // it is read last.
    std::vector<std::int64_t> stored(n, std::numeric_limits<std::int64_t>::max());
    for (std::size_t t = 0; t < n; ++t) {
        TKLDAOTable &ao = *tables[t];
        // Any index is taken off: the chain makes its own order afterwards and wants the rows in
        // storage order.
        ao.SetIndex("", "", "");
        ao.Execute(false, ParentQueryAO, ParentCursor);
        const TKLDTable *dataset = ao.ResultDataset();
        const auto *cursor = dataset ? dynamic_cast<const TKLDLocalCursor *>(dataset->Handle()) : nullptr;
        if (cursor && cursor->TableData()) {
            stored[t] = cursor->TableData()->RecordManager()->RecordCount();
            // A smaller table could be fetched only from a table with no rows at all, since its
            // size divided by kRowsPerFetch is zero.
            if (stored[t] >= kRowsPerFetch)
                ChainFetchesOf(Run, t, *cursor, fetches);
        }
        fetchStart[t + 1] = fetches.size();
    }
    // Without an index to use, no table's reading depends on another's, so they are read as they
    // stand in the chain.
    if (fetches.empty()) {
        for (std::size_t t = 0; t < n; ++t)
            ReadChainTable(Run, t, nullptr);
        return;
    }
    // The tables in turn: one an index reaches from far fewer rows than it
    // holds is fetched as soon as those are read; else the next read whole
    // is one with a filter, the smallest first, which may give few rows.
    std::vector<std::uint8_t> done(n, false), filtered(n, false);
    for (std::size_t t = 0; t < n; ++t)
        filtered[t] = tables[t]->Filter() && !tables[t]->Filter()->IsEmpty();
    for (std::size_t step = 0; step < n; ++step) {
        const TChainFetch *fetch = nullptr;
        std::size_t next = n;
        for (std::size_t t = 0; t < n; ++t)
            for (std::size_t f = fetchStart[t]; f < fetchStart[t + 1] && !done[t]; ++f) {
                const std::size_t from = Run.Columns[fetches[f].Other].Table;
                const std::int64_t rows = static_cast<std::int64_t>(Run.RowCount[from]);
                // For a table of 1000 rows the limit is 1000 / 16 = 62, so it is fetched if a
                // linked table already read gave 62 rows or fewer. Among several such chances the
                // one with the fewest source rows wins. The source must be done, as its keys are
                // what is looked up.
                if (done[from] && rows <= stored[t] / kRowsPerFetch &&
                    (!fetch || rows < static_cast<std::int64_t>(Run.RowCount[Run.Columns[fetch->Other].Table]))) {
                    fetch = &fetches[f];
                    next = t;
                }
            }
        // Reached with an effect only if nothing can be fetched: a filtered table goes before an
        // unfiltered one, and the smaller before the larger. After each table the fetches are
        // weighed again, so a small result opens the way for others.
        for (std::size_t t = 0; t < n && !fetch; ++t)
            if (!done[t] && (next == n || (filtered[t] && !filtered[next]) ||
                             (filtered[t] == filtered[next] && stored[t] < stored[next])))
                next = t;
        ReadChainTable(Run, next, fetch);
        done[next] = true;
    }
}

void TKLDAOJoin::ChainFetchesOf(const TChainRun &Run, std::size_t T, const TKLDLocalCursor &Cursor,
                                std::vector<TChainFetch> &Fetches) const
{
    const TKLDAOTable &ao = *Run.Tables[T];
    // The filter is tested on fewer rows than a whole read: only one that
    // no row makes fail gives the same outcome. A table read whole in
    // storage order meets its rows in the order of their places, which a
    // fetch keeps them in: one its own join meets through no equality is
    // fetched too.
    const TKLDScanExpression *filter = Cursor.FSQLFilterExpression;
    // Row limits, ranges, DISTINCT, record filters and locks all depend on the cursor's own walk
    // through the table, which a fetch by key goes around. A table with any of them offers no
    // fetch and is read whole.
    if (!ao.CanExecuteAgain() || ao.FTopRowCount >= 0 || ao.FFirstRowNo >= 0 ||
        !Cursor.FIndexDefs || Cursor.NeedsLocks() || Cursor.FFilterExpression || Cursor.FilterRecord ||
        Cursor.IsRangeApplied() || Cursor.IsDistinctApplied() || Cursor.IsIndexApplied() ||
        (filter && !filter->IsEmpty() && !filter->CannotFail()))
        return;
    // An equality works in both directions, so each pair is tried with either column as the one in
    // this table.
    for (const auto &[left, right] : Run.Pairs)
        for (const auto &[own, other] : {std::pair{left, right}, std::pair{right, left}}) {
            TKLDRecordColumn column;
            if (Run.Columns[own].Table != T || Run.Columns[other].Table == T ||
                !ao.RecordColumnOf(Run.Columns[own].FieldNo, column) || !CanWriteWholeNumber(column.Type))
                continue;
            const std::string &name = Cursor.FFieldDefs.GetDef(column.Physical)->Name();
            // The key searched has one field, so an index will do if its first column is the one
            // wanted, whatever follows it. The first that fits is taken for each pair.
            for (std::int32_t i = 0; i < Cursor.FIndexDefs->GetCount(); ++i) {
                const TKLDIndexDef &def = *Cursor.FIndexDefs->GetIndexDef(i);
                if (!def.FTemporary && def.ColumnCount() > 0 && !def.GetIndexColumn(0).FDescending &&
                    SameText(def.GetIndexColumn(0).FFieldName, name)) {
                    Fetches.push_back({own, other, def.FObjectID});
                    break;
                }
            }
        }
}

// Reads one table, whole or by the keys of a table already read, and adds for every row its kept
// cells, its keys and its order number. Each table's entries must lie together for Base and
// OrderStart to find them, so the tables are read strictly one after another.
void TKLDAOJoin::ReadChainTable(TChainRun &Run, std::size_t T, const TChainFetch *Fetch)
{
    std::vector<TChainColumn> &columns = Run.Columns;
    std::vector<std::int64_t> &orders = Run.Orders;
    std::vector<TChainKey> &chainKeys = Run.Keys;
    TChainTable &table = FChainTables[T];
    TKLDAOTable &ao = *table.AO;
    // The lists of the table before, made again in the same room.
    std::vector<TChainColumn *> &keys = Run.TableKeys;
    std::vector<std::int32_t> &kept = Run.TableKept;
    std::vector<TKLDRecordColumn> &keptColumns = Run.TableKeptColumns, &keyColumns = Run.TableKeyColumns;
    keys.clear();
    for (TChainColumn &column : columns)
        if (column.Table == T)
            keys.push_back(&column);
    // Turns the map from field to cell column round: kept[c] is the field whose value goes into
    // column c.
    kept.assign(static_cast<std::size_t>(table.Width), 0);
    for (std::size_t f = Run.CellStart[T]; f < Run.CellStart[T + 1]; ++f)
        if (Run.CellOf[f] >= 0)
            kept[static_cast<std::size_t>(Run.CellOf[f])] = static_cast<std::int32_t>(f - Run.CellStart[T]);
    // A table's kept and key columns are read from its records' bytes.
    keptColumns.assign(kept.size(), {});
    keyColumns.assign(keys.size(), {});
    // All or nothing: one column that cannot be read from the record's bytes sends the whole table
    // through GetFieldValue, so that a row has a single source.
    bool fromRecords = true;
    for (std::size_t i = 0; i < kept.size() && fromRecords; ++i)
        fromRecords = ao.RecordColumnOf(kept[i], keptColumns[i]) != nullptr;
    for (std::size_t i = 0; i < keyColumns.size() && fromRecords; ++i)
        fromRecords = ao.RecordColumnOf(keys[i]->FieldNo, keyColumns[i]) != nullptr;
    TKLDTable *stored = fromRecords ? ao.ResultDataset() : nullptr;
    if (stored)
        table.Columns = keptColumns;
    table.Base = FChainCells.Size();
    // Keys are stored row by row with the table's columns side by side. If 10 keys are there
    // already and this table has two key columns, their bases are 10 and 11 with stride 2, and row
    // 3 of the second is at 11 + 3 * 2 = 17.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i]->Base = chainKeys.size() + i;
        keys[i]->Stride = keys.size();
    }
    Run.OrderStart[T] = orders.size();
    const auto take = [&](const unsigned char *Record, std::int64_t Order) {
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (const TKLDRecordColumn &column = keptColumns[i]; Record) {
                // A set bit at the column's number in the record marks NULL, and Add takes a null
                // pointer for it.
                FChainCells.Add(IsBitSet(column.Physical, Record) ? nullptr : Record + column.Offset, column.Size,
                                column.Type);
                continue;
            }
            // These cells came as variants, not as record bytes in a known layout. Emptying
            // Columns makes ByteCopyOf offer no byte copy for them.
            table.Columns.clear();
            ao.GetFieldValue(FValue, kept[i], false, true);
            FChainCells.Add(FValue);
        }
        for (std::size_t i = 0; i < keyColumns.size(); ++i) {
            TChainColumn *column = keys[i];
            const TKLDRecordColumn &key = keyColumns[i];
            std::int64_t whole = 0;
            // The common case, a whole number that is not NULL, is read without a variant.
            // Anything else goes through FKey below.
            if (Record && !IsBitSet(key.Physical, Record) &&
                ReadWholeNumber(key.Type, Record + key.Offset, key.Size, whole)) {
                chainKeys.push_back({whole, false});
                continue;
            }
            if (Record)
                ReadRecordColumn(key, Record, FKey);
            else
                ao.GetFieldValue(FKey, column->FieldNo, false, true);
            // A NULL is stored as 0 with its flag set, so whoever matches keys has to test the
            // flag first or it would pair with a real 0.
            chainKeys.push_back({FKey.IsNull() ? 0 : FKey.AsInt64(), FKey.IsNull()});
        }
        // One order number is added even for a table with neither kept nor key columns, because
        // the row count is taken from this list.
        orders.push_back(Order);
    };
    if (Fetch && stored) {
        // The rows of each key the other column has, in the index's order,
        // each key once and the keys ascending.
        auto &cursor = static_cast<TKLDLocalCursor &>(*stored->Handle());
        const TChainColumn &other = columns[Fetch->Other];
        std::vector<std::int64_t> values;
        values.reserve(Run.RowCount[other.Table]);
        // NULL keys match nothing and are not looked up. Of 7, 3, NULL, 7 the values left are 3
        // and 7: looking 7 up twice would take its rows twice and double the matches.
        for (std::size_t r = 0; r < Run.RowCount[other.Table]; ++r)
            if (const TChainKey &k = chainKeys[other.Base + r * other.Stride]; !k.Null)
                values.push_back(k.Value);
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        TKLDRecordColumn own;
        ao.RecordColumnOf(columns[Fetch->Own].FieldNo, own);
        // The record starts as zeros, so its NULL bits are clear and the key column counts as
        // having a value. Each key is then written over the one before.
        std::vector<unsigned char> keyRecord(static_cast<std::size_t>(cursor.FRecordBufferSize), 0);
        TKLDScanSearchCondition key(true);
        key.Condition = scEqual;
        key.KeyRecordBuffer = keyRecord.data();
        key.KeyRecordBufferSize = cursor.FRecordBufferSize;
        key.KeyFieldCount = 1;
        key.IndexID = Fetch->IndexID;
        TKLDTableData &data = *cursor.TableData();
        const std::unique_ptr<TKLDIndexSearchInfo> info =
            OpenTableIndex(data, Fetch->IndexID, kErrPointerNilInReadChainTable).CreateSearchInfo();
        TKLDScanExpression *filter =
            cursor.FSQLFilterExpression && !cursor.FSQLFilterExpression->IsEmpty() ? cursor.FSQLFilterExpression : nullptr;
        std::vector<unsigned char> record;
        // A key out of the column's range has to be skipped, not searched: WriteWholeNumber leaves
        // the buffer as it was, so the search would find the rows of the previous key again.
        for (const std::int64_t value : values)
            // A key the column cannot hold has no row.
            if (WriteWholeNumber(own.Type, keyRecord.data() + own.Offset, own.Size, value))
                VisitIndexKey(data, cursor, key, *info, record, [&](unsigned char *Record, const TKLDPageItemID &ID) {
                    // The rows come straight from the index, past the dataset, so its filter is
                    // applied here by hand.
                    if (filter) {
                        filter->AssignCursorBuffer(Record, false);
                        if (!filter->GetResult())
                            return;
                    }
                    take(Record, static_cast<std::int64_t>(OrderOf(ID)));
                });
    } else {
        // A table read whole in storage order hands its records over
        // without the dataset's moves, in the order they would meet them.
        std::vector<std::int32_t> &fields = Run.TableFields;
        // The physical columns that are read from each record, kept ones and keys, for
        // VisitRecords.
        fields.clear();
        for (const std::vector<TKLDRecordColumn> *list : {&keptColumns, &keyColumns})
            for (const TKLDRecordColumn &column : *list)
                fields.push_back(column.Physical);
        TKLDCursor *cursor =
            stored && ao.CanExecuteAgain() && ao.FTopRowCount < 0 && ao.FFirstRowNo < 0 ? stored->Handle() : nullptr;
        // Counts rows in the order read, for a table that its join meets through no equality.
        // Other tables use the row's place in storage, which sorts the same whether the rows were
        // scanned or fetched.
        std::int64_t rank = 0;
        // If VisitRecords declines, the rows are walked through the dataset instead. It has to
        // decline before it hands over a record, as the loop begins at the first row again.
        if (!cursor || !cursor->VisitRecords(fields, false, [&](const unsigned char *Record, const TKLDPageItemID &ID) {
                take(Record, table.ReadByKey ? static_cast<std::int64_t>(OrderOf(ID)) : rank++);
            }))
            for (ao.First(); !ao.GetEof(); ao.Next(), ++rank)
                take(stored ? stored->FieldValuesBuffer() : nullptr,
                     table.ReadByKey ? static_cast<std::int64_t>(RowOrder(ao)) : rank);
    }
    Run.RowCount[T] = orders.size() - Run.OrderStart[T];
    FValue.Clear();
    FKey.Clear();
}

// Chooses the order in which FillChainRows goes through the tables, and for each place the
// equalities to test there. Starting small and following the links keeps the number of partial
// matches low. The choice changes the work, not the result, because the matches are put in the
// chain's own order afterwards.
void TKLDAOJoin::PlaceChainTables(TChainRun &Run)
{
    const std::vector<std::pair<std::size_t, std::size_t>> &pairs = Run.Pairs;
    const std::vector<TChainColumn> &columns = Run.Columns;
    const std::size_t n = Run.Tables.size();
    const auto rowsOf = [&](std::size_t t) { return Run.RowCount[t]; };
    // The order of the search: the smallest table first, then always the
    // smallest of those an equality links to the tables already placed.
    // The lists by table and by place below are each kept in one vector,
    // those of t (or of place p) from Start[t] to Start[t + 1].
    std::vector<std::uint8_t> placed(n, false);
    std::vector<std::size_t> &order = Run.Order;
    order.reserve(n);
    // The pairs each table takes part in, in the pairs' order.
    std::vector<std::size_t> pairsStart(n + 1, 0), pairsOf;
    const auto tablesOf = [&](std::size_t i) {
        return std::pair{columns[pairs[i].first].Table, columns[pairs[i].second].Table};
    };
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const auto [a, b] = tablesOf(i);
        ++pairsStart[a + 1];
        if (b != a)
            ++pairsStart[b + 1];
    }
    // Turns counts into starting points: tables in 1, 2 and 1 pairs get the starts 0, 1, 3 and the
    // end 4.
    for (std::size_t t = 0; t < n; ++t)
        pairsStart[t + 1] += pairsStart[t];
    pairsOf.resize(pairsStart[n]);
    {
        std::vector<std::size_t> fill(pairsStart.begin(), pairsStart.end() - 1);
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const auto [a, b] = tablesOf(i);
            pairsOf[fill[a]++] = i;
            if (b != a)
                pairsOf[fill[b]++] = i;
        }
    }
    const auto pairsOfTable = [&](std::size_t t) {
        return std::span(pairsOf.data() + pairsStart[t], pairsStart[t + 1] - pairsStart[t]);
    };
    // For each place: the pairs to a placed table, as (own column, other column).
    std::vector<std::pair<std::size_t, std::size_t>> &testList = Run.Tests;
    std::vector<std::size_t> &testStart = Run.TestStart;
    testStart.reserve(n + 1);
    // The tables an equality links to a placed one, marked as each is placed.
    std::vector<std::uint8_t> linked(n, false);
    while (order.size() < n) {
        std::size_t best = n;
        bool bestLinked = false;
        for (std::size_t t = 0; t < n; ++t) {
            if (placed[t])
                continue;
            const bool isLinked = linked[t];
            // A linked table goes before any unlinked one, and size decides between equals. With A
            // of 1000 rows, B of 10 and C of 50, and pairs A-B and A-C, the order is B, A, C: C is
            // smaller than A, but nothing links it to B. A table without any link is crossed with
            // the rest.
            if (best == n || (isLinked && !bestLinked) || (isLinked == bestLinked && rowsOf(t) < rowsOf(best))) {
                best = t;
                bestLinked = isLinked;
            }
        }
        testStart.push_back(testList.size());
        // A pair becomes a test when the second of its tables is placed, turned so that the column
        // of the table being placed comes first. Each pair is thus tested once, at the earliest
        // place where both values are known.
        for (std::size_t i : pairsOfTable(best)) {
            const auto &p = pairs[i];
            const auto [a, b] = tablesOf(i);
            if (a == best && placed[b])
                testList.emplace_back(p.first, p.second);
            else if (b == best && placed[a])
                testList.emplace_back(p.second, p.first);
            linked[a == best ? b : a] = true;
        }
        placed[best] = true;
        order.push_back(best);
    }
    // An end mark, so that the last place's tests have a length too.
    testStart.push_back(testList.size());
}

// Sets out row numbers so that all rows of a key lie together in FRows. Close keys are laid out by
// counting, scattered ones by sorting, and Rows tells the two apart by whether FEnd is filled.
// Rows with a NULL key are left out, so no lookup can find them.
template <typename KeyOf> void TKLDAOJoin::TChainLookup::Build(std::size_t RowCount, const KeyOf &Key)
{
    std::size_t count = 0;
    std::int64_t low = std::numeric_limits<std::int64_t>::max(), high = std::numeric_limits<std::int64_t>::min();
    for (std::size_t r = 0; r < RowCount; ++r)
        if (const TChainKey &k = Key(r); !k.Null) {
            ++count;
            low = std::min(low, k.Value);
            high = std::max(high, k.Value);
        }
    if (count == 0)
        return;
    // The subtraction is unsigned because the distance from the lowest to the highest 64-bit
    // number would overflow a signed one.
    const std::uint64_t range = static_cast<std::uint64_t>(high) - static_cast<std::uint64_t>(low);
    FRows.resize(count);
    // A range of keys not much wider than the rows is counted out, key by key.
    if (range < 2 * static_cast<std::uint64_t>(count) + 64) {
        FMin = low;
        std::vector<std::uint32_t> &end = FEnd;
        // One slot per key value and one more, as the counts are entered one place to the right to
        // become starts. For keys 5, 7, 5 the list is 0, 2, 0, 1 and its running sum 0, 2, 2, 3.
        end.assign(static_cast<std::size_t>(range) + 2, 0);
        const auto placeOf = [&](std::int64_t Value) {
            return static_cast<std::size_t>(static_cast<std::uint64_t>(Value) - static_cast<std::uint64_t>(low));
        };
        for (std::size_t r = 0; r < RowCount; ++r)
            if (const TChainKey &k = Key(r); !k.Null)
                ++end[placeOf(k.Value) + 1];
        std::partial_sum(end.begin(), end.end(), end.begin());
        // Each key's start moves on as its rows are placed, to its end.
        for (std::size_t r = 0; r < RowCount; ++r)
            if (const TChainKey &k = Key(r); !k.Null)
                FRows[end[placeOf(k.Value)]++] = static_cast<std::uint32_t>(r);
        // Following the same keys, placing the rows moves the starts to 2, 2, 3, 3. Without the
        // spare last slot, 2, 2, 3 are the ends for 5, 6 and 7, and FRows holds 0, 2, 1.
        end.pop_back();
        return;
    }
    std::vector<std::pair<std::int64_t, std::uint32_t>> sorted;
    sorted.reserve(count);
    for (std::size_t r = 0; r < RowCount; ++r)
        if (const TChainKey &k = Key(r); !k.Null)
            sorted.emplace_back(k.Value, static_cast<std::uint32_t>(r));
    // Sorting on the pair puts rows of equal keys in row order, as the counted layout does too.
    std::sort(sorted.begin(), sorted.end());
    FKeys.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        FKeys[i] = sorted[i].first;
        FRows[i] = sorted[i].second;
    }
}

std::span<const std::uint32_t> TKLDAOJoin::TChainLookup::Rows(std::int64_t Key) const
{
    if (!FEnd.empty()) {
        // Has to be tested before the subtraction: for a key far below FMin the unsigned
        // difference can wrap round to a small number, as the lowest 64-bit value less the highest
        // gives 1, and would point at another key's rows.
        if (Key < FMin)
            return {};
        const std::uint64_t k = static_cast<std::uint64_t>(Key) - static_cast<std::uint64_t>(FMin);
        if (k >= FEnd.size())
            return {};
        // A key's rows begin where those of the key before it end. With the ends 2, 2, 3 for keys
        // from 5, key 7 has k = 2 and runs from 2 to 3, one row, while key 6 runs from 2 to 2 and
        // has none.
        const std::uint32_t begin = k == 0 ? 0 : FEnd[static_cast<std::size_t>(k) - 1];
        return {FRows.data() + begin, FEnd[static_cast<std::size_t>(k)] - begin};
    }
    const auto [first, last] = std::equal_range(FKeys.begin(), FKeys.end(), Key);
    return {FRows.data() + (first - FKeys.begin()), static_cast<std::size_t>(last - first)};
}

// Finds every combination of rows that meets all equalities and leaves them in FChainRows, one row
// number per table and match, in the tables' order. The matches come out in the order of the
// search and are sorted on the chain's order only if they differ from it.
void TKLDAOJoin::FillChainRows(TChainRun &Run)
{
    const std::vector<std::pair<std::size_t, std::size_t>> &pairs = Run.Pairs;
    const std::vector<TChainColumn> &columns = Run.Columns;
    const std::size_t n = Run.Tables.size();
    const auto stepOf = [&](std::size_t k) {
        return std::span(pairs.data() + Run.StepStart[k], Run.StepStart[k + 1] - Run.StepStart[k]);
    };
    const auto rowsOf = [&](std::size_t t) { return Run.RowCount[t]; };
    const auto testsOf = [&](std::size_t Place) {
        return std::span(Run.Tests.data() + Run.TestStart[Place], Run.TestStart[Place + 1] - Run.TestStart[Place]);
    };
    const auto keyOf = [&](const TChainColumn &Column, std::size_t Row) -> const TChainKey & {
        return Run.Keys[Column.Base + Row * Column.Stride];
    };
    const std::vector<std::size_t> &order = Run.Order;
    const std::vector<std::int64_t> &orders = Run.Orders;
    const std::vector<std::size_t> &orderStart = Run.OrderStart;
    // Each place's first pair is looked up among the table's rows ordered
    // on that key, rows of one key in row order.
    std::vector<TChainLookup> lookups(n);
    for (std::size_t p = 0; p < n; ++p)
        if (!testsOf(p).empty()) {
            const TChainColumn &own = columns[testsOf(p).front().first];
            lookups[p].Build(rowsOf(own.Table), [&](std::size_t r) -> const TChainKey & { return keyOf(own, r); });
        }
    // The chain's own order: the keys of its joins from the last one down,
    // then the tables' rows from the left.
    std::vector<std::size_t> sortColumns;
    // Counts from the last join, n - 1, down to 1. The first column of a pair is enough, since in
    // a match the second holds the same value.
    for (std::size_t k = n; k-- > 1;)
        for (const auto &p : stepOf(k))
            sortColumns.push_back(p.first);
    // The first table placed is gone through in the order its own parts of
    // the chain's order lead with: the matches then most often come out in
    // the chain's order, and only its rows are sorted, not the matches.
    std::vector<std::uint32_t> firstRows(rowsOf(order.front()));
    std::iota(firstRows.begin(), firstRows.end(), 0U);
    {
        const std::size_t first = order.front();
        // Counts how many of the leading sort columns belong to the first table placed, which is
        // as far as sorting its rows can help.
        std::size_t lead = 0;
        while (lead < sortColumns.size() && columns[sortColumns[lead]].Table == first)
            ++lead;
        // If all the sort keys are this table's and it is also the chain's leftmost, its row order
        // is the next part of the chain's order, so it can break ties here.
        const bool byRow = lead == sortColumns.size() && first == 0;
        const auto before = [&](std::uint32_t a, std::uint32_t b) {
            for (std::size_t i = 0; i < lead; ++i) {
                const TChainColumn &column = columns[sortColumns[i]];
                // NULL keys compare as 0. Where they land does not matter: a sort column is part
                // of an equality, so a row with NULL in it is in no match.
                const std::int64_t x = keyOf(column, a).Value, y = keyOf(column, b).Value;
                if (x != y)
                    return x < y;
            }
            return byRow && orders[orderStart[first] + a] < orders[orderStart[first] + b];
        };
        if ((lead > 0 || byRow) && !std::is_sorted(firstRows.begin(), firstRows.end(), before))
            std::stable_sort(firstRows.begin(), firstRows.end(), before);
    }
    // The row now chosen in each table, indexed by the table's number and not by its place in the
    // search.
    std::vector<std::uint32_t> current(n, 0);
    std::vector<std::uint32_t> found;
    // A chain of equalities most often gives about a match per row of its
    // largest table.
    std::size_t largest = 0;
    for (std::size_t t = 0; t < n; ++t)
        largest = std::max(largest, rowsOf(t));
    found.reserve(largest * n);
    const auto matches = [&](std::span<const std::pair<std::size_t, std::size_t>> Tests, std::uint32_t Row) {
        // Starts at 1 because the lookup has already met the first test.
        for (std::size_t i = 1; i < Tests.size(); ++i) {
            const TChainColumn &own = columns[Tests[i].first];
            const TChainColumn &other = columns[Tests[i].second];
            const std::uint32_t otherRow = current[other.Table];
            const TChainKey &mine = keyOf(own, Row), &theirs = keyOf(other, otherRow);
            if (mine.Null || theirs.Null || mine.Value != theirs.Value)
                return false;
        }
        return true;
    };
    // Goes one place deeper per call and adds a match once all places are filled. The lambda is
    // handed itself as Self, as it has no name of its own to call.
    const auto visit = [&](const auto &Self, std::size_t Place) -> void {
        if (Place == n) {
            for (const std::uint32_t row : current)
                found.push_back(row);
            return;
        }
        const std::size_t t = order[Place];
        const auto tests = testsOf(Place);
        if (Place == 0) {
            for (const std::uint32_t r : firstRows) {
                current[t] = r;
                Self(Self, Place + 1);
            }
            return;
        }
        // No equality leads to the tables already placed, so every row goes with the match so far.
        if (tests.empty()) {
            for (std::uint32_t r = 0; r < rowsOf(t); ++r) {
                current[t] = r;
                Self(Self, Place + 1);
            }
            return;
        }
        const TChainColumn &other = columns[tests.front().second];
        const std::uint32_t otherRow = current[other.Table];
        if (keyOf(other, otherRow).Null)
            return;
        // Only rows with the first test's key are visited, and the remaining tests are made on
        // each.
        for (const std::uint32_t row : lookups[Place].Rows(keyOf(other, otherRow).Value))
            if (matches(tests, row)) {
                current[t] = row;
                Self(Self, Place + 1);
            }
    };
    visit(visit, 0);
    const std::size_t width = sortColumns.size() + n;
    FChainCount = found.size() / n;
    FChainSortKeys.clear();
    // Part I of match Rows' sort key.
    const auto keyPart = [&](const std::uint32_t *Rows, std::size_t I) {
        if (I < sortColumns.size()) {
            const TChainColumn &column = columns[sortColumns[I]];
            return keyOf(column, Rows[column.Table]).Value;
        }
        const std::size_t t = I - sortColumns.size();
        return orders[orderStart[t] + Rows[t]];
    };
    // Matches found in the chain's order already (each match's key tells
    // it apart from every other) need no sort, nor their keys kept.
    bool inOrder = true;
    // Compares neighbours only, part by part, and stops at the first pair out of order. No sort
    // key is stored for this, so the common ordered case costs no extra memory.
    for (std::size_t r = 1; r < FChainCount && inOrder; ++r) {
        const std::uint32_t *x = found.data() + (r - 1) * n, *y = found.data() + r * n;
        std::size_t i = 0;
        while (i < width && keyPart(x, i) == keyPart(y, i))
            ++i;
        inOrder = i < width && keyPart(x, i) < keyPart(y, i);
    }
    if (inOrder) {
        FChainRows = std::move(found);
        return;
    }
    std::vector<std::int64_t> sortKeys(FChainCount * width);
    for (std::size_t r = 0; r < FChainCount; ++r) {
        const std::uint32_t *rows = found.data() + r * n;
        std::int64_t *key = sortKeys.data() + r * width;
        for (std::size_t i = 0; i < width; ++i)
            key[i] = keyPart(rows, i);
    }
    // Groups put only their own matches in order: the matches stay as found.
    if (FGroupOrdersRows && KeepsRowsForGrouping()) {
        // The sort keys go along with the matches, for the grouping sorts within its groups by
        // them. A filled FChainSortKeys is a sign that the matches are not in order.
        FChainRows = std::move(found);
        FChainSortKeys = std::move(sortKeys);
        FChainSortWidth = width;
        return;
    }
    const auto before = [&](std::uint32_t a, std::uint32_t b) {
        return std::lexicographical_compare(sortKeys.begin() + static_cast<std::ptrdiff_t>(a * width),
                                            sortKeys.begin() + static_cast<std::ptrdiff_t>((a + 1) * width),
                                            sortKeys.begin() + static_cast<std::ptrdiff_t>(b * width),
                                            sortKeys.begin() + static_cast<std::ptrdiff_t>((b + 1) * width));
    };
    // Match numbers are sorted rather than the matches, which are n numbers wide each. The rows
    // are then copied over once in the final order.
    std::vector<std::uint32_t> byOrder(FChainCount);
    std::iota(byOrder.begin(), byOrder.end(), 0U);
    std::sort(byOrder.begin(), byOrder.end(), before);
    FChainRows.resize(found.size());
    for (std::size_t r = 0; r < FChainCount; ++r)
        std::copy_n(found.begin() + static_cast<std::ptrdiff_t>(byOrder[r] * n), n,
                    FChainRows.begin() + static_cast<std::ptrdiff_t>(r * n));
}

// A row limit or DISTINCT applies to this join's output as a whole, and a root join has to produce
// a result, so in these cases the matches are stored in the ordinary way.
bool TKLDAOJoin::KeepsRowsForGrouping() const
{
    return FRowsForGrouping && !FIsRootAO && FTopRowCount < 0 && FFirstRowNo < 0 && !FDistinctApplied;
}

void TKLDAOJoin::ClearChain()
{
    FChainSortKeys.clear();
    FChainSortWidth = 0;
    FChainMode = false;
    FChainTables.clear();
    FChainCells.Clear();
    FChainRows.clear();
    FChainCellOf.clear();
    FChainPos = FChainCount = 0;
}

// For two tables any join type will do as long as there is no condition; anything deeper must
// qualify as a chain. The children must still be there, so ask before a run has let them go.
// CollectChain's lists are thrown away here.
bool TKLDAOJoin::RunsAgainOnItsTables()
{
    if (FLeftAO->FIsAOTable && FRightAO->FIsAOTable)
        return !FJoinCondition || FJoinCondition->IsEmpty();
    TChainRun run;
    return CollectChain(run.Tables, run.Pairs, run.StepStart, run.Columns);
}

// Puts this join and the joins down its left side back to their state before a run, leaving the
// tables alone. Every member a run fills has to be reset here, or the next run would start from
// old rows. The walk ends at the first left child that is not a join.
void TKLDAOJoin::ResetForNextRun()
{
    for (TKLDAO *node = this; auto *join = dynamic_cast<TKLDAOJoin *>(node); node = join->FLeftAO.get()) {
        join->ClearChain();
        join->FIsMaterialized = false;
        // Merged or hashed, the tables are ordered on the pairs again.
        join->FChildIndexesPending = join->FFieldsLink;
        join->FEof = true;
        join->FDriving = join->FScanned = nullptr;
        join->FScannedIsRight = true;
        join->FInDrivingRow = false;
        join->FLinkCount = 0;
        join->FRunStart = {};
        join->FHasRunStart = join->FScanExhausted = join->FPendingDrivingMove = false;
        join->FMatchedRight.clear();
        join->FRightPass = false;
        join->FHashMode = false;
        join->FParentReadsMemory = false;
        join->FReadByParent.clear();
        join->FLinksRead.clear();
        join->FBuildColumnOf.clear();
        join->FBuildColumns.clear();
        join->FLeftColumnOf.clear();
        join->FLeftTable = nullptr;
        join->FBuildWidth = 0;
        join->FBuildCells.Clear();
        join->FGroupOf.clear();
        join->FGroupStart.clear();
        join->FGroupRows.clear();
        join->FMember = join->FMemberEnd = 0;
        join->FTupleIds.clear();
        join->FInMemory = false;
        join->FMemWidth = 0;
        join->FMemCells.Clear();
        join->FMemOrder.clear();
        join->FMemPos = 0;
        if (join != this)
            join->FStoredLinks.clear();
    }
}

// The right side is hashed and the left one walked, so unmatched left rows can be given but
// unmatched right ones cannot: right and full outer joins are ruled out. Keys must be integers,
// and a condition or filter would not be tested by the hash path.
bool TKLDAOJoin::CanHash() const
{
    if ((FJoinType != ajtInner && FJoinType != ajtLeftOuter) || FFields1.empty() || (FJoinCondition && !FJoinCondition->IsEmpty()) ||
        (FFilterExpr && !FFilterExpr->IsEmpty()) || !FLeftAO || !FRightAO)
        return false;
    for (std::size_t i = 0; i < FFields1.size(); ++i)
        if (!IsIntegral(Link(FFields1[i]).FieldType) || !IsIntegral(Link(FFields2[i]).FieldType))
            return false;
    return true;
}

// Gives the key of the current row as one number, false where a part is NULL or, when not
// Building, where no built row has these values. Without a Side the fields are read as links of
// this join, else as columns of that child.
bool TKLDAOJoin::ReadKey(TKLDAO *Side, const std::vector<std::int32_t> &Fields, bool Building, std::int64_t &Key)
{
    const bool own = Side == nullptr;
    const auto read = [&](std::int32_t No) {
        if (own)
            GetFieldValue(FKey, No, false, true);
        else
            Side->GetFieldValue(FKey, Link(No).FieldNo, false, true);
        return !FKey.IsNull();
    };
    if (Fields.size() == 1) {
        if (!read(Fields.front()))
            return false;
        Key = FKey.AsInt64();
        return true;
    }
    // Several columns: each distinct list of values is given a number.
    FTuple.clear();
    for (std::int32_t no : Fields) {
        if (!read(no))
            return false;
        FTuple.push_back(FKey.AsInt64());
    }
    if (Building) {
        // A list already met keeps its number: (1, 2) gets 0, (1, 3) gets 1, and (1, 2) again
        // gives 0. The columns' values need not be packed into one integer, so no two lists can
        // collide.
        Key = FTupleIds.try_emplace(FTuple, static_cast<std::int64_t>(FTupleIds.size())).first->second;
        return true;
    }
    // A probing row does not add its values: if the build side has not numbered the list, nothing
    // there can match it.
    const auto it = FTupleIds.find(FTuple);
    if (it == FTupleIds.end())
        return false;
    Key = it->second;
    return true;
}

std::uint64_t TKLDAOJoin::RowOrder(TKLDAO &Child) const
{
    // A table is no join: most children of a chain are tables.
    if (auto *join = Child.FIsAOTable ? nullptr : dynamic_cast<TKLDAOJoin *>(&Child); join && join->FInMemory)
        return join->FMemPos;
    // The record the child's table was last moved to.
    const TKLDCursor *cursor = RowsOf(Child).Handle();
    // Without a cursor all rows count as equal, and the stable sort in BuildHashTable leaves them
    // as they were read.
    if (!cursor)
        return 0;
    return OrderOf(cursor->CurrentRecordID);
}

// Reads the right child once and keeps the wanted columns of each row with a key, then lists the
// rows by key. FGroupOf leads from key to group, FGroupStart from group to its part of FGroupRows,
// and that to a row in FBuildCells. MarkLinksRead must have run, as it decides the columns.
void TKLDAOJoin::BuildHashTable()
{
    TKLDAO &right = *FRightAO;
    FBuildColumnOf.assign(static_cast<std::size_t>(right.FieldCount()), -1);
    FBuildWidth = 0;
    std::vector<std::int32_t> stored;
    for (std::size_t i = 0; i < FFieldLinks.size(); ++i)
        if (const TKLDFieldLink &l = FFieldLinks[i];
            FLinksRead[i] && l.AO == &right && FBuildColumnOf[static_cast<std::size_t>(l.FieldNo)] < 0) {
            // Links on the same right column share one kept column. A column left at -1 is not
            // kept and has no value to give.
            FBuildColumnOf[static_cast<std::size_t>(l.FieldNo)] = FBuildWidth++;
            stored.push_back(l.FieldNo);
        }
    // A table's key and kept columns are read from its records' bytes.
    std::vector<TKLDRecordColumn> keyColumns(FFields2.size()), storedColumns(stored.size());
    bool fromRecords = true;
    for (std::size_t i = 0; i < FFields2.size() && fromRecords; ++i)
        fromRecords = right.RecordColumnOf(Link(FFields2[i]).FieldNo, keyColumns[i]) != nullptr;
    for (std::size_t i = 0; i < stored.size() && fromRecords; ++i)
        fromRecords = right.RecordColumnOf(stored[i], storedColumns[i]) != nullptr;
    TKLDTable *table = fromRecords ? right.ResultDataset() : nullptr;
    FBuildColumns = table ? storedColumns : std::vector<TKLDRecordColumn>{};
    // The current row's key, false for a NULL part.
    const auto readKey = [&](const unsigned char *Record, std::int64_t &Key) {
        // Without a record the child is asked. Both ways must number several-column keys through
        // the same FTupleIds, as the probing rows are looked up there.
        if (!Record)
            return ReadKey(&right, FFields2, true, Key);
        FTuple.clear();
        for (const TKLDRecordColumn &column : keyColumns) {
            if (IsBitSet(column.Physical, Record))
                return false;
            std::int64_t whole = 0;
            if (!ReadWholeNumber(column.Type, Record + column.Offset, column.Size, whole)) {
                ReadRecordColumn(column, Record, FKey);
                whole = FKey.AsInt64();
            }
            FTuple.push_back(whole);
        }
        Key = FTuple.size() == 1
                  ? FTuple.front()
                  : FTupleIds.try_emplace(FTuple, static_cast<std::int64_t>(FTupleIds.size())).first->second;
        return true;
    };
    std::vector<std::int64_t> keys;
    std::vector<std::uint64_t> orders;
    bool inOrder = true;
    const auto take = [&](const unsigned char *Record, std::uint64_t Order) {
        // A NULL key matches nothing.
        std::int64_t key = 0;
        // Leaving before anything is added keeps the lists in step: entry i of keys and orders
        // belongs to row i of the cells.
        if (!readKey(Record, key))
            return;
        keys.push_back(key);
        // Noted while reading, so that rows which already come in order are spared the sort.
        if (!orders.empty() && Order < orders.back())
            inOrder = false;
        orders.push_back(Order);
        for (std::size_t i = 0; i < stored.size(); ++i) {
            if (const TKLDRecordColumn &column = storedColumns[i]; Record) {
                FBuildCells.Add(IsBitSet(column.Physical, Record) ? nullptr : Record + column.Offset, column.Size,
                                column.Type);
                continue;
            }
            right.GetFieldValue(FValue, stored[i], false, true);
            FBuildCells.Add(FValue);
        }
    };
    // A table read whole in storage order hands its records over without
    // the dataset's moves.
    std::vector<std::int32_t> fields;
    for (const std::vector<TKLDRecordColumn> *columns : {&keyColumns, &storedColumns})
        for (const TKLDRecordColumn &column : *columns)
            fields.push_back(column.Physical);
    TKLDCursor *cursor = table && right.FTopRowCount < 0 && right.FFirstRowNo < 0 ? table->Handle() : nullptr;
    if (!cursor || !cursor->VisitRecords(fields, false, [&](const unsigned char *Record, const TKLDPageItemID &ID) {
            take(Record, OrderOf(ID));
        }))
        for (right.First(); !right.GetEof(); right.Next())
            take(table ? table->FieldValuesBuffer() : nullptr, RowOrder(right));
    FKey.Clear();
    FValue.Clear();
    FGroupOf.clear();
    FGroupOf.reserve(keys.size());
    std::vector<std::uint32_t> groupOfRow(keys.size());
    std::vector<std::uint32_t> counts;
    // Rows are counted per key, then placed. Keys 7, 9, 7 become groups 0 and 1 with counts 2 and
    // 1, so FGroupStart is 0, 2, 3 and FGroupRows is 0, 2, 1.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto [it, added] = FGroupOf.try_emplace(keys[i], static_cast<std::uint32_t>(counts.size()));
        if (added)
            counts.push_back(0);
        ++counts[it->second];
        groupOfRow[i] = it->second;
    }
    FGroupStart.assign(counts.size() + 1, 0);
    for (std::size_t g = 0; g < counts.size(); ++g)
        FGroupStart[g + 1] = FGroupStart[g] + counts[g];
    std::vector<std::uint32_t> fill(FGroupStart.begin(), FGroupStart.end() - 1);
    FGroupRows.assign(keys.size(), 0);
    for (std::size_t i = 0; i < keys.size(); ++i)
        FGroupRows[fill[groupOfRow[i]]++] = static_cast<std::uint32_t>(i);
    // Rows of one key have to come out in their order in the right child, so only the groups are
    // sorted, each by itself.
    if (!inOrder)
        for (std::size_t g = 0; g < counts.size(); ++g)
            std::stable_sort(FGroupRows.begin() + FGroupStart[g], FGroupRows.begin() + FGroupStart[g + 1],
                             [&](std::uint32_t a, std::uint32_t b) { return orders[a] < orders[b]; });
}

// Moves to the next match of the left row, or on to the next left row that gives one. With NextRow
// false the left child already stands on a row not yet looked at, so it is not moved first.
void TKLDAOJoin::HashAdvance(bool NextRow)
{
    if (NextRow) {
        // After an unmatched left row both numbers are 0, so the step to 1 fails the test and the
        // left child moves on.
        if (++FMember < FMemberEnd)
            return;
        FLeftAO->Next();
    }
    for (; !FLeftAO->GetEof(); FLeftAO->Next()) {
        std::int64_t key = 0;
        const auto it = ReadKey(nullptr, FFields1, false, key) ? FGroupOf.find(key) : FGroupOf.end();
        if (it == FGroupOf.end()) {
            if (FJoinType != ajtLeftOuter)
                continue;
            // An unmatched left row, its right side NULL.
            FMember = FMemberEnd = 0;
            // The flag makes the right columns read as NULL for this one row. InternalNext resets
            // it before the next.
            FRightAONull = true;
            return;
        }
        FMember = FGroupStart[it->second];
        FMemberEnd = FGroupStart[it->second + 1];
        return;
    }
    FMember = FMemberEnd = 0;
    FEof = true;
}

// Copies the joined rows into cells for a parent join that hashes or reads them, sorted if it
// asked for an order, and then lets the children go. It answers false, with nothing changed, for a
// row limit, DISTINCT or an order it cannot make, and Execute stores the rows in a table.
bool TKLDAOJoin::KeepRowsInMemory()
{
    if (!FParentReadsMemory || FIsRootAO || FTopRowCount >= 0 || FFirstRowNo > 1 || FDistinctApplied)
        return false;
    std::vector<std::int32_t> visible;
    std::vector<std::int32_t> columnOf(static_cast<std::size_t>(FieldCount()), -1);
    for (std::int32_t i = 0; i < FieldCount(); ++i)
        if (FLinksRead[static_cast<std::size_t>(i)]) {
            columnOf[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(visible.size());
            visible.push_back(i);
        }
    // The order asked for, ascending on integer columns: an index would
    // give equal keys in the rows' order, as a stable sort does.
    std::vector<std::int32_t> sortColumns;
    for (std::size_t i = 0; i < FResultIndexFieldsList.size(); ++i) {
        std::int32_t no = -1;
        if (!FindFieldInFieldLinks(FResultIndexFieldsList[i], no) || columnOf[static_cast<std::size_t>(no)] < 0 ||
            !IsIntegral(Link(no).FieldType) || FResultIndexAscDescFieldsList[i] == "DESC")
            return false;
        sortColumns.push_back(columnOf[static_cast<std::size_t>(no)]);
    }
    FMemWidth = static_cast<std::int32_t>(visible.size());
    FMemCells.Clear();
    // The sort keys, row after row, column after column; NULL first.
    std::vector<std::pair<bool, std::int64_t>> keys;
    std::size_t rows = 0;
    // FInMemory is still false here, so this walk goes through the hash table.
    for (First(); !GetEof(); Next()) {
        for (std::int32_t no : visible) {
            GetFieldValue(FValue, no, false, true);
            FMemCells.Add(FValue);
        }
        for (std::int32_t column : sortColumns) {
            GetFieldValue(FValue, visible[static_cast<std::size_t>(column)], false, true);
            // The first part is false for NULL, and false sorts before true, so NULL comes before
            // -5 although its number is stored as 0.
            keys.emplace_back(!FValue.IsNull(), FValue.IsNull() ? 0 : FValue.AsInt64());
        }
        ++rows;
    }
    FValue.Clear();
    FMemOrder.resize(rows);
    std::iota(FMemOrder.begin(), FMemOrder.end(), 0U);
    if (!sortColumns.empty()) {
        const std::size_t width = sortColumns.size();
        std::stable_sort(FMemOrder.begin(), FMemOrder.end(), [&](std::uint32_t a, std::uint32_t b) {
            return std::lexicographical_compare(keys.begin() + static_cast<std::ptrdiff_t>(a * width),
                                                keys.begin() + static_cast<std::ptrdiff_t>((a + 1) * width),
                                                keys.begin() + static_cast<std::ptrdiff_t>(b * width),
                                                keys.begin() + static_cast<std::ptrdiff_t>((b + 1) * width));
        });
    }
    // The order asked for is already in FMemOrder, so it is not to be made again.
    ClearOrderBy();
    for (std::int32_t i = 0; i < FieldCount(); ++i) {
        TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(i)];
        l.Dataset = nullptr;
        l.Expr = nullptr;
        l.IsExpression = false;
        const std::int32_t column = columnOf[static_cast<std::size_t>(i)];
        // A kept link now points at this join, with its cell column as field number; the others
        // lead nowhere. This has to happen before the children are freed, as the links still name
        // them.
        l.AO = column < 0 ? nullptr : this;
        if (column >= 0)
            l.FieldNo = column;
    }
    FLeftAONull = FRightAONull = false;
    FLeftAO.reset();
    FRightAO.reset();
    // Set at the very end, because from now on First, Next and GetLinkValue read the cells.
    FInMemory = true;
    FIsMaterialized = true;
    FMemPos = 0;
    return true;
}

void TKLDAOJoin::First()
{
    if (FInMemory)
        FMemPos = 0;
    else
        TKLDAO::First();
}

void TKLDAOJoin::Next()
{
    if (!FInMemory)
        TKLDAO::Next();
    else if (FMemPos < FMemOrder.size())
        ++FMemPos;
}

bool TKLDAOJoin::GetEof() { return FInMemory ? FMemPos >= FMemOrder.size() : TKLDAO::GetEof(); }

std::int64_t TKLDAOJoin::GetRecordCount()
{
    return FInMemory ? static_cast<std::int64_t>(FMemOrder.size()) : TKLDAO::GetRecordCount();
}

// Gives a link's value from wherever the running mode keeps it, asking the base class if none
// applies. Past the last row, and for a right side that is NULL, Value is left as the caller
// passed it.
void TKLDAOJoin::GetLinkValue(TKLDVariant &Value, const TKLDFieldLink &Link, bool Copy)
{
    if (FInMemory) {
        if (FMemPos < FMemOrder.size())
            FMemCells.Read(static_cast<std::size_t>(FMemOrder[FMemPos]) * static_cast<std::size_t>(FMemWidth) +
                               static_cast<std::size_t>(Link.FieldNo),
                           Value, Copy);
        return;
    }
    if (FChainMode) {
        // The link's number is worked out from its address, so Link must be the element of
        // FFieldLinks itself and not a copy. The left column lookup below relies on the same.
        ReadChainCell(&Link - FFieldLinks.data(), Value, Copy);
        return;
    }
    if (FHashMode && Link.AO && Link.AO == FLeftAO.get() && !FLeftAONull) {
        const auto no = static_cast<std::size_t>(&Link - FFieldLinks.data());
        if (no < FLeftColumnOf.size() && FLeftColumnOf[no].Physical >= 0)
            if (const unsigned char *record = FLeftTable->FieldValuesBuffer()) {
                ReadRecordColumn(FLeftColumnOf[no], record, Value, Copy);
                return;
            }
    }
    if (FHashMode && Link.AO && Link.AO == FRightAO.get()) {
        if (FRightAONull)
            return;
        const std::int32_t column = FBuildColumnOf[static_cast<std::size_t>(Link.FieldNo)];
        // A left outer row without a match has an empty range, so no cell is read for it.
        if (column >= 0 && FMember < FMemberEnd)
            FBuildCells.Read(static_cast<std::size_t>(FGroupRows[FMember]) * static_cast<std::size_t>(FBuildWidth) +
                                 static_cast<std::size_t>(column),
                             Value, Copy);
        return;
    }
    TKLDAO::GetLinkValue(Value, Link, Copy);
}

std::optional<std::size_t> TKLDAOJoin::ChainCellNo(std::size_t No) const
{
    const auto [table, cell] = No < FChainCellOf.size() ? FChainCellOf[No] : std::pair{-1, -1};
    if (table < 0 || FChainPos >= FChainCount)
        return std::nullopt;
    const TChainTable &t = FChainTables[static_cast<std::size_t>(table)];
    // Each match holds one row number per table. With 3 tables, match 5 starts at 15 and table 2's
    // row is at 17; if that is row 4 and the table has Base 100 and Width 3, cell column 2 is at
    // 100 + 4 * 3 + 2 = 114.
    const std::size_t row = FChainRows[FChainPos * FChainTables.size() + static_cast<std::size_t>(table)];
    return t.Base + row * static_cast<std::size_t>(t.Width) + static_cast<std::size_t>(cell);
}

bool TKLDAOJoin::ReadChainCell(std::ptrdiff_t No, TKLDVariant &Value, bool Copy) const
{
    const std::optional<std::size_t> cell = ChainCellNo(static_cast<std::size_t>(No));
    if (!cell)
        return false;
    FChainCells.Read(*cell, Value, Copy);
    return true;
}

// Says how a link's bytes can go straight into a field of Dest, an empty answer meaning that the
// value must be read instead. A left column of a hashed join is copied from FLeftTable's record.
// Chain cells and the build side's columns pass no table, and their bytes come from KeptBytes.
TKLDAO::TByteCopy TKLDAOJoin::ByteCopyOf(std::int32_t LinkNo, const TKLDCursor &Dest, std::int32_t DestFieldNo) const
{
    if (FChainMode) {
        // A chain's matches are stored whole from its tables' records.
        const auto no = static_cast<std::size_t>(LinkNo);
        const auto [table, cell] = no < FChainCellOf.size() ? FChainCellOf[no] : std::pair{-1, -1};
        if (table < 0)
            return {};
        const std::vector<TKLDRecordColumn> &columns = FChainTables[static_cast<std::size_t>(table)].Columns;
        return static_cast<std::size_t>(cell) < columns.size()
                   ? ByteCopyInto(nullptr, columns[static_cast<std::size_t>(cell)], Dest, DestFieldNo)
                   : TByteCopy{};
    }
    if (!FHashMode)
        return TKLDAO::ByteCopyOf(LinkNo, Dest, DestFieldNo);
    const TKLDFieldLink &l = Link(LinkNo);
    const auto no = static_cast<std::size_t>(LinkNo);
    if (l.IsExpression || !l.AO)
        return {};
    if (l.AO == FLeftAO.get())
        return no < FLeftColumnOf.size() ? ByteCopyInto(FLeftTable, FLeftColumnOf[no], Dest, DestFieldNo) : TByteCopy{};
    if (l.AO != FRightAO.get() || FBuildColumns.empty())
        return {};
    const std::int32_t column = FBuildColumnOf[static_cast<std::size_t>(l.FieldNo)];
    return column < 0 ? TByteCopy{} : ByteCopyInto(nullptr, FBuildColumns[static_cast<std::size_t>(column)], Dest, DestFieldNo);
}

// The current row's bytes for a link that ByteCopyOf accepted without a table; a null pointer
// stands for NULL. In a hashed join the link must be a right column that was kept, as the column
// number is used without a test.
const unsigned char *TKLDAOJoin::KeptBytes(std::int32_t LinkNo) const
{
    if (FChainMode) {
        const std::optional<std::size_t> cell = ChainCellNo(static_cast<std::size_t>(LinkNo));
        return cell ? FChainCells.Bytes(*cell) : nullptr;
    }
    if (FRightAONull || FMember >= FMemberEnd)
        return nullptr;
    const std::int32_t column = FBuildColumnOf[static_cast<std::size_t>(Link(LinkNo).FieldNo)];
    return FBuildCells.Bytes(static_cast<std::size_t>(FGroupRows[FMember]) * static_cast<std::size_t>(FBuildWidth) +
                             static_cast<std::size_t>(column));
}

std::int64_t TKLDAOJoin::InternalGetRecordCount()
{
    // A chain has counted its matches and a cross join multiplies its children's counts. Other
    // joins would have to be walked to know, and give 0.
    if (FChainMode)
        return static_cast<std::int64_t>(FChainCount);
    if (FDekart && FLeftAO && FRightAO)
        return FLeftAO->GetRecordCount() * FRightAO->GetRecordCount();
    return 0;
}

// Compares the current rows' keys, left against right, and stops at the first pair that differs. A
// side that is at its end counts as NULL in every column.
TKLDCompareResult TKLDAOJoin::CompareKeys()
{
    // The flags say which side of the row being given out is NULL. They are put aside because the
    // comparison needs the rows the children really stand on.
    const bool leftNull = FLeftAONull, rightNull = FRightAONull;
    FLeftAONull = FRightAONull = false;
    TKLDCompareResult result = cmprEqual;
    for (std::size_t i = 0; i < FFields1.size() && result == cmprEqual; ++i) {
        TKLDVariant l, r;
        if (!FLeftAO->GetEof())
            GetFieldValue(l, FFields1[i], true, true);
        if (!FRightAO->GetEof())
            GetFieldValue(r, FFields2[i], true, true);
        try {
            result = l.Compare(r, true, false, false);
        } catch (const EKLDException &e) {
            throw EKLDException(kErrCannotCompareValuesFieldsInCompareKeys,
                                {Link(FFields1[i]).FieldName.Text(), Link(FFields2[i]).FieldName.Text(), std::string(e.what())});
        }
    }
    FLeftAONull = leftNull;
    FRightAONull = rightNull;
    return result;
}

bool TKLDAOJoin::KeyHasNull(bool LeftSide)
{
    for (std::size_t i = 0; i < FFields1.size(); ++i) {
        TKLDVariant v;
        GetFieldValue(v, LeftSide ? FFields1[i] : FFields2[i], true, true);
        if (v.IsNull())
            return true;
    }
    return false;
}

// Tests the part of the join that is not an equality of columns. As in CompareKeys, the NULL flags
// are lifted while the condition reads both rows.
bool TKLDAOJoin::ConditionPasses()
{
    if (!FJoinCondition || FJoinCondition->IsEmpty())
        return true;
    const bool leftNull = FLeftAONull, rightNull = FRightAONull;
    FLeftAONull = FRightAONull = false;
    const bool result = FJoinCondition->GetResult();
    FLeftAONull = leftNull;
    FRightAONull = rightNull;
    return result;
}

void TKLDAOJoin::InternalFirst()
{
    FLeftAONull = FRightAONull = false;
    if (FChainMode) {
        FChainPos = 0;
        FEof = FChainCount == 0;
        return;
    }
    if (FHashMode) {
        FEof = false;
        FMember = FMemberEnd = 0;
        FLeftAO->First();
        HashAdvance(false);
        return;
    }
    // The driving side is gone through once and the other scanned for each of its rows. A right
    // outer join must give every right row, so there the right child drives.
    FScannedIsRight = FJoinType != ajtRightOuter;
    FDriving = FScannedIsRight ? FLeftAO.get() : FRightAO.get();
    FScanned = FScannedIsRight ? FRightAO.get() : FLeftAO.get();
    FHasRunStart = false;
    FScanExhausted = false;
    FPendingDrivingMove = false;
    FInDrivingRow = false;
    FRightPass = false;
    FMatchedRight.clear();
    FLeftAO->First();
    FRightAO->First();
    FEof = false;
    Advance();
}

void TKLDAOJoin::InternalNext()
{
    FLeftAONull = FRightAONull = false;
    if (FChainMode) {
        FEof = ++FChainPos >= FChainCount;
        return;
    }
    if (FHashMode) {
        HashAdvance(true);
        return;
    }
    if (FRightPass) {
        FRightAO->Next();
        EmitUnmatchedRightRows();
        return;
    }
    // A row without a match was given out on behalf of the driving row, so that side moves on.
    // After a match the scan goes on instead, as the same driving row may have more.
    if (FPendingDrivingMove) {
        FPendingDrivingMove = false;
        FDriving->Next();
    } else {
        FScanned->Next();
    }
    Advance();
}

// Sets the scan to the first row that can match the new driving row. With pairs, both children
// must be sorted on the key. For driving keys 5, 5, 8 and scanned 3, 5, 5, 9, the first 5 skips 3
// and marks the first 5 as run start, the second 5 returns there, and 8 passes both 5s and stops
// at 9.
void TKLDAOJoin::StartDrivingRow()
{
    FInDrivingRow = true;
    FLinkCount = 0;
    TKLDTable &scanned = RowsOf(*FScanned);
    if (!FFieldsLink) {
        FScanned->First();
        return;
    }
    // The scanned child still stands at its end, so Advance finds no match for this row.
    if (FScanExhausted)
        return;
    // Equal driving keys have to meet the same scanned rows again, so the scan goes back to the
    // start of the last run and not on from where it stopped.
    if (FHasRunStart)
        scanned.GotoBookmark(FRunStart);
    else
        FScanned->First();
    if (KeyHasNull(FScannedIsRight)) {
        // A NULL key matches nothing: let the scan end at once.
        while (!FScanned->GetEof())
            FScanned->Next();
        return;
    }
    // Rows below the driving key can match no later driving row either.
    while (!FScanned->GetEof()) {
        // The comparison is left against right, so which outcome means that the scanned row is
        // below depends on the side scanned. A NULL in the scanned key counts as below, since it
        // matches nothing.
        const TKLDCompareResult c = CompareKeys();
        const bool scannedBelow = FScannedIsRight ? (c == cmprGreater || c == cmprRightNull)
                                                  : (c == cmprLower || c == cmprLeftNull);
        if (!scannedBelow)
            break;
        FScanned->Next();
    }
    if (FScanned->GetEof()) {
        // Later driving keys are not lower: nothing is left to match them.
        FScanExhausted = true;
        return;
    }
    FRunStart = scanned.GetBookmark();
    FHasRunStart = true;
}

bool TKLDAOJoin::ScannedRowMatches()
{
    if (FFieldsLink && CompareKeys() != cmprEqual)
        return false;
    return ConditionPasses();
}

// Goes on until there is a row to give or the join is at its end. On return the children stand on
// the matched rows, or a NULL flag marks the side without a match, and FInDrivingRow tells the
// next call whether the driving row is still open.
void TKLDAOJoin::Advance()
{
    while (true) {
        if (!FInDrivingRow) {
            if (FDriving->GetEof()) {
                if (FJoinType == ajtFullOuter) {
                    // A full outer join has given all left rows by now. A second walk through the
                    // right child gives the rows that no left row met.
                    FRightPass = true;
                    FRightAO->First();
                    EmitUnmatchedRightRows();
                    return;
                }
                FEof = true;
                return;
            }
            StartDrivingRow();
        }
        while (!FScanned->GetEof()) {
            // The scanned rows are in key order, so the first key that differs ends the run of
            // matches.
            if (FFieldsLink && CompareKeys() != cmprEqual)
                break;
            if (ScannedRowMatches()) {
                ++FLinkCount;
                // Noted by bookmark because a right row may match several left rows, and the
                // second walk must leave it out whichever it was.
                if (FJoinType == ajtFullOuter)
                    FMatchedRight.insert(RowsOf(*FRightAO).GetBookmark());
                return;
            }
            FScanned->Next();
        }
        // The driving row is done.
        FInDrivingRow = false;
        const bool outer = FIsOuterJoin;
        if (FLinkCount == 0 && outer) {
            if (FScannedIsRight)
                FRightAONull = true;
            else
                FLeftAONull = true;
            // The driving child must stay on its row while that row is read, so its move is put
            // off until InternalNext.
            FPendingDrivingMove = true;
            return;
        }
        FDriving->Next();
    }
}

// Stops at the next right row without a match, starting from the one the child stands on, so the
// caller moves the child first. The left flag is set on every call because InternalNext has just
// cleared it.
void TKLDAOJoin::EmitUnmatchedRightRows()
{
    FLeftAONull = true;
    while (!FRightAO->GetEof()) {
        if (!FMatchedRight.count(RowsOf(*FRightAO).GetBookmark()))
            return;
        FRightAO->Next();
    }
    FEof = true;
}
