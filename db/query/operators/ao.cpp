// The base operator: its construction and release, the row cursor over its
// rows (its own or its materialised result), the locks and opening of its
// tables and the execution that materialises an operator with children;
// and the leaf operator that reads one stored table, whose cursor calls the
// base one on every row.

#include "db/query/operators/ao.h"

#include "db/query/operators/result_table_pool.h"
#include "db/query/operators/ao_surface_name.h"

#include "db/access/cursor.h"
#include "db/access/database.h"
#include "db/access/table.h"
#include "db/sql/expr_node.h"
#include "db/sql/expression.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/same_text.h"
#include "platform/locale/cp1252.h"

#include <algorithm>
#include <utility>

// Takes ownership of its children and makes an empty result table for Materialize to fill. The
// session comes from the right child, or from the left when the right is absent or has no dataset.
// One child with temporary files disabled disables them here too.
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

// Unlocking comes first because it reaches the cursor through FResultDataset, which
// DropResultTable gives up.
TKLDAO::~TKLDAO()
{
    if (FIsLocked)
        UnlockTables();
    DropResultTable();
}

// A temporary result goes to the result pool when it has a pool and a shape, and is deleted
// otherwise. A stored table goes back to its own pool unless a filter or master source is set on
// it; then it is just closed and freed.
void TKLDAO::DropResultTable()
{
    if (!FResultDataset)
        return;
    try {
        if (FResultIsTemporary && FResultPool && !FResultShape.empty()) {
            // Read before the close; -1 tells the pool that the table was not open and has no
            // count to give.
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
            // Tested again because a Give that threw may already have taken the table.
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
    // The cursor methods share this switch: once materialised, rows come from the result table;
    // before that, the operator produces them through its Internal methods.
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
    // GetRecordCount comes here only when nothing is materialised, which gives 0; the table
    // operator overrides this with its table's count.
    return FIsMaterialized && FResultDataset && FResultDataset->Active() ? FResultDataset->RecordCount() : 0;
}

// -- Locks and tables

bool TKLDAO::LockTables()
{
    // Only table operators hold locks; the others pass the call down. If the left side locks and
    // the right fails, the left locks stay held until UnlockTables or the destructor of their
    // table operator.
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
        // Cleared before the unlock is tried, so a second call returns true without touching the
        // cursor.
        FIsLocked = false;
        return !cursor || cursor->UnlockTable(ltS, true);
    }
    // Both sides are called before the results are joined; a plain && would leave the right side
    // locked whenever the left one failed.
    const bool left = !FLeftAO || FLeftAO->UnlockTables();
    const bool right = !FRightAO || FRightAO->UnlockTables();
    return left && right;
}

bool TKLDAO::OpenTables()
{
    // A failed open is reported as false, with the table closed again, and not as an exception.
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
    // The filter is bound before the children run, because Materialize reads rows once they have.
    // The ORDER BY index comes last, on the filled result.
    FIsRootAO = IsRootAO;
    // A result already made was filtered as it was made, and its links no
    // longer read the columns only the filter needed.
    if (!FIsAOTable && FFilterExpr && !FIsMaterialized)
        FFilterExpr->AssignAO(this, ParentQueryAO, ParentCursor);
    // Has to precede the child's Execute, which saves its order lists only if told to and may then
    // clear them. FIsAOTable is what makes the cast valid.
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
    // A result is made once; running the operator again reuses its rows.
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
        // The table is opened during construction because the links below are built from the open
        // cursor's field definitions. A failure is rethrown with the table's name, 1 or 0 for in
        // memory or not, and the original text.
        FResultDataset->Open();
    } catch (const std::exception &e) {
        throw EKLDException(kErrErrorOpeningTable,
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
        // Link i stands for column i, counted from 0; ReopenForNextRun checks that this still
        // holds.
        l.FieldNo = i;
        l.FieldName = def.FName;
        l.FieldType = def.FAdvancedFieldType;
        l.FieldSize = def.FFieldSize;
        l.IsHidden = true;
        l.SourceTable = table;
        l.SourceAlias = alias;
    }
}

// The scan recipe is taken while the cursor is still there, and the next Execute hands it to the
// new cursor. Clearing the index name lets the next run choose its order afresh.
void TKLDAOTable::CloseForNextRun()
{
    if (TKLDCursor *cursor = FResultDataset->Handle())
        FKeptScan = cursor->TakeScanRecipe();
    FResultDataset->Close();
    FResultDataset->SetIndexName({});
}

// True means that the links built by the constructor still fit the reopened table. The session,
// database and temporary file setting must match before it is opened. When the open or the column
// check fails, the table is left closed.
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
    // Columns are compared by position, name, type and size: one widened from 20 to 30 is enough
    // for false. A missing cursor makes same false at once, so the loop does not read through it.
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
    // The last run may have emptied the order lists, so they are put back from the copies Execute
    // made.
    if (FKeepsOrder) {
        FResultIndexFieldsList = FKeptIndexFields;
        FResultIndexAscDescFieldsList = FKeptIndexWays;
        FResultIndexCaseInsFieldsList = FKeptIndexCases;
    }
    return true;
}

// Needs a pool for the table, no computed columns, both row limits negative and no subquery in the
// filter.
bool TKLDAOTable::MayRunAgainLive() const
{
    return FStoredPool && CanExecuteAgain() && !FExpressionsExists && FTopRowCount < 0 && FFirstRowNo < 0 &&
           !(FFilterExpr && !FFilterExpr->IsEmpty() && FFilterExpr->Root()->HoldsSubquery());
}

void TKLDAOTable::KeepTableIn(TKLDStoredTablePool &Pool)
{
    // Kept as a plain pointer and used from the destructor, so the pool must outlive this
    // operator.
    FStoredPool = &Pool;
    FResultDataset->SetKeepsBuffersClosed(true);
}

std::int64_t TKLDAOTable::InternalGetRecordCount() { return FResultDataset->RecordCount(); }

// An item qualified by a name that is neither the table's nor its alias is refused. An unqualified
// "all fields" item ends the check, so items after it are not looked at here.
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
            throw EKLDException(kErrInvalidTableNameReference,
                                {platform::UpperCaseCp1252(FTableName), platform::UpperCaseCp1252(FTableAlias),
                                 platform::UpperCaseCp1252(item.TableName)});
    }
    TKLDAO::SetResultFields(FieldRefs, bDistinct);
    FProjectionNames.clear();
    FProjectionAliases.clear();
    // Empty projection lists make ApplyProjectionForLiveResult do nothing, so a full, computed or
    // non-live result keeps the table's own columns.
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

// Serves an all-descending ORDER BY on the primary key's columns by reading the key from its end.
// With a key on Id, ORDER BY Id DESC selects that key, First goes to the last row and Next steps
// back. False leaves the order lists as they were, for the caller to apply an index.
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
    // Asked first, so that FindOrCreateIndex below is not made to build an index that would then
    // be rejected.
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
        // For "A;B" the first pass takes 0 to 1 and moves start to 2; the second finds no
        // separator, takes up to the size 3 and moves start to 4, which ends the loop.
        while (start <= def.Fields.size()) {
            const std::size_t end = std::min(def.Fields.find(';', start), def.Fields.size());
            fields.push_back(def.Fields.substr(start, end - start));
            start = end + 1;
        }
        // With the key A;B and ORDER BY A DESC the counts are 2 and 1, and rows equal in A would
        // come out reversed by B.
        if (fields.size() != names.size())
            return false;
        bool created = false;
        const std::string index =
            Table.FindOrCreateIndex(names, ascending, FResultIndexCaseInsFieldsList, created);
        // Equal counts do not prove equal columns; the index found for the ordered names must be
        // the primary key itself.
        if (created || !SameText(SurfaceName(index), def.Name))
            return false;
        // First and Next read it from its last row.
        Table.SetIndexNameUnread(def.Name);
        // Turns First, Next and GetEof round together. The order is cleared because the key now
        // supplies it.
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

// For a caller content with any matching row. The flag is set on the cursor for this one
// positioning and reset even if First throws. With a row limit set it matters which row comes
// first, so the plain First is used.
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

// Stepping back past the first row is the end of a backward read.
bool TKLDAOTable::GetEof() { return FReadsBackward ? FResultDataset->Bof() : TKLDAO::GetEof(); }

// Sets up the table for reading: first the order or DISTINCT, then the filter. The rows themselves
// are read later through First and Next.
void TKLDAOTable::Execute(bool IsRootAO, TKLDExprRowSource *ParentQueryAO, TKLDStorageCursor *ParentCursor)
{
    FIsRootAO = IsRootAO;
    TKLDTable &t = *FResultDataset;
    // Copied before anything below can clear the lists; ReopenForNextRun restores them.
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
        // The ORDER BY columns lead with their own directions, and DISTINCT columns not yet listed
        // follow as ascending. DISTINCT A, B with ORDER BY B DESC gives the names B, A and the
        // ways DESC, ASC.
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
    // Reset first, so a run without a filter leaves no binding for KeepsFilterBinding to accept.
    FBoundFilter = {};
    // The exchange empties FKeptScan: a recipe serves one run, and is dropped when that run has no
    // filter.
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
    // The outer row is represented by the address of its buffer, not by its contents.
    return {FFilterExpr.get(), ParentQueryAO, ParentCursor, ParentCursor ? ParentCursor->FCurrentRecordBuffer : nullptr};
}

// True while the cursor still carries the filter this operator set, no order or DISTINCT is
// pending, and the filter, parent operator, parent cursor and row buffer are the same objects as
// at the last Execute. New values in that same buffer do not break the binding.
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

// A shortcut for a correlated subquery: the outer row changed inside the same buffer, so the bound
// filter can stay. False means nothing was touched and the caller needs a full Execute.
bool TKLDAOTable::ExecuteForNewOuterRow(TKLDExprRowSource *ParentQueryAO, TKLDStorageCursor *ParentCursor)
{
    TKLDCursor *own = FResultDataset->Handle();
    if (!KeepsFilterBinding(ParentQueryAO, ParentCursor))
        return false;
    // A bitmap of matching records would reflect the previous outer row's values. The cursor is
    // known to exist here, since KeepsFilterBinding returns false without one.
    own->DisableRecordBitmap();
    return true;
}
