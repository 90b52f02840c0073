#include "db/query/statements/expr_subquery.h"

#include "db/access/cursor.h"
#include "db/access/local_cursor.h"
#include "db/access/table.h"
#include "db/sql/expr_operands.h"
#include "db/sql/expr_operators.h"
#include "db/sql/expression.h"
#include "db/sql/expression_services.h"
#include "db/sql/lexer.h"
#include "db/query/operators/ao.h"
#include "db/query/operators/expr_aggregate.h"
#include "db/query/query.h"
#include "db/query/statements/select_statement.h"
#include "db/storage/common/bits_array.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/same_text.h"
#include "db/storage/schema/index_defs.h"
#include "db/storage/table/access_path.h"
#include "db/storage/table/index.h"
#include "db/storage/table/row_filter.h"
#include "db/storage/table/scan_condition.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>

namespace {

thread_local TKLDQuery *GParsingQuery = nullptr;

// Puts the lexer somewhere for a scope and back where it was.
class TLexerPosition {
public:
    TLexerPosition(TKLDLexer &Lexer, std::int32_t CommandNo, std::int32_t TokenNo)
        : FLexer(Lexer), FCommandNo(Lexer.CurrentCommandNo), FTokenNo(Lexer.GetCurrentTokenNo())
    {
        FLexer.CurrentCommandNo = CommandNo;
        FLexer.SetCurrentTokenNo(TokenNo);
    }
    TLexerPosition(const TLexerPosition &) = delete;
    TLexerPosition &operator=(const TLexerPosition &) = delete;
    ~TLexerPosition()
    {
        FLexer.CurrentCommandNo = FCommandNo;
        FLexer.SetCurrentTokenNo(FTokenNo);
    }

private:
    TKLDLexer &FLexer;
    std::int32_t FCommandNo;
    std::int32_t FTokenNo;
};

// The outer cursor reads the node's record buffer while the SELECT runs.
class TCursorBuffer {
public:
    TCursorBuffer(TKLDStorageCursor *Cursor, unsigned char *Buffer) : FCursor(Cursor)
    {
        if (FCursor && Buffer) {
            FSaved = FCursor->FCurrentRecordBuffer;
            FCursor->FCurrentRecordBuffer = Buffer;
        } else {
            FCursor = nullptr;
        }
    }
    TCursorBuffer(const TCursorBuffer &) = delete;
    TCursorBuffer &operator=(const TCursorBuffer &) = delete;
    ~TCursorBuffer()
    {
        if (FCursor)
            FCursor->FCurrentRecordBuffer = FSaved;
    }

private:
    TKLDStorageCursor *FCursor;
    unsigned char *FSaved = nullptr;
};

bool IsWholeNumber(TKLDBaseFieldType Type) { return Type >= bftSignedInt8 && Type <= bftUnsignedInt32; }

bool ReadsCursor(const TKLDExprNode &Node, const TKLDStorageCursor *Cursor)
{
    if (Node.Kind() == TKLDExprNodeKind::Field && static_cast<const TKLDExprNodeField &>(Node).LCursor == Cursor)
        return true;
    return std::any_of(Node.Children.begin(), Node.Children.end(),
                       [&](const auto &c) { return ReadsCursor(*c, Cursor); });
}

// The conditions an AND of the filter's top holds.
void CollectConjuncts(TKLDExprNode &Node, std::vector<TKLDExprNode *> &Conjuncts)
{
    if (Node.Operator == doAND && Node.Kind() == TKLDExprNodeKind::Boolean) {
        for (auto &c : Node.Children)
            CollectConjuncts(*c, Conjuncts);
        return;
    }
    Conjuncts.push_back(&Node);
}

// The operator of Node read with Cursor's column Field on its left, when
// Node compares that whole-number column with a value of the outer row;
// doUNDEFINED otherwise.
TKLDDataOperator KeyComparison(TKLDExprNode &Node, const TKLDStorageCursor *Cursor, const std::string &Field,
                               const TKLDExprNodeField *&Key)
{
    auto *comparison = dynamic_cast<TKLDExprNodeComparison *>(&Node);
    if (!comparison || comparison->FQuantifier != qUNDEFINED || comparison->Children.size() != 2)
        return doUNDEFINED;
    TKLDExprNode *first = comparison->Children[0].get(), *second = comparison->Children[1].get();
    const bool swapped = first->Kind() != TKLDExprNodeKind::Field ||
                         static_cast<TKLDExprNodeField *>(first)->LCursor != Cursor;
    if (swapped)
        std::swap(first, second);
    if (first->Kind() != TKLDExprNodeKind::Field)
        return doUNDEFINED;
    const auto &key = static_cast<const TKLDExprNodeField &>(*first);
    if (key.LCursor != Cursor || !IsWholeNumber(key.FBaseFieldType) || !SameText(key.FFieldName, Field) ||
        ReadsCursor(*second, Cursor) || !TKLDExprNode::CanUseNodeAsConst(second))
        return doUNDEFINED;
    Key = &key;
    switch (comparison->Operator) {
    case doEQ: case doGT: case doGE: case doLT: case doLE:
        return swapped ? Mirrored(comparison->Operator) : comparison->Operator;
    default: return doUNDEFINED;
    }
}

bool Holds(TKLDDataOperator Operator, TKLDCompareResult Result)
{
    switch (Operator) {
    case doEQ: return Result == cmprEqual;
    case doNE: return Result == cmprLower || Result == cmprGreater;
    case doGT: return Result == cmprGreater;
    case doLT: return Result == cmprLower;
    case doGE: return Result == cmprEqual || Result == cmprGreater;
    case doLE: return Result == cmprEqual || Result == cmprLower;
    default: RaiseUnknownOperator(kErrUnknownOperatorInHolds, Operator);
    }
}

class TAutoincTable : public TKLDExprAutoincTable {
public:
    TAutoincTable(const std::string &SessionName, const std::string &DatabaseName, const std::string &TableName,
                  bool InMemory)
    {
        FTable.SetSessionName(SessionName);
        if (InMemory)
            FTable.SetInMemory(true);
        else
            FTable.SetDatabaseName(DatabaseName);
        FTable.SetTableName(TableName);
        FTable.Open();
    }
    TKLDAdvancedFieldType ColumnType(std::string_view ColumnName) override
    {
        const TKLDFieldDef *def = FTable.Handle()->FFieldDefs.GetFieldDefByName(ColumnName);
        if (!def)
            throw EKLDException(kErrFieldNotFoundInHolds, {std::string(ColumnName)});
        return def->FAdvancedFieldType;
    }
    std::int64_t LastAutoincValue(std::string_view ColumnName) override
    {
        ColumnType(ColumnName);
        return FTable.LastAutoincValue(ColumnName);
    }

private:
    TKLDTable FTable;
};

class TStatementNodeProvider : public TKLDExprNodeProvider {
public:
    std::unique_ptr<TKLDExprNode> CreateAggregate(TKLDDataOperator Op, bool Distinct,
                                                  std::unique_ptr<TKLDExprNode> Operand) override
    {
        if (Op == doCOUNTALL)
            return std::make_unique<TKLDExprNodeAggregated>(Op);
        return std::make_unique<TKLDExprNodeAggregated>(Op, Distinct, std::move(Operand));
    }
    std::unique_ptr<TKLDExprNode> CreateSubquery(bool MustHaveOneField, bool MustHaveOneRow, TKLDExprDataset *,
                                                 TKLDLexer &Lexer) override
    {
        if (!GParsingQuery)
            throw EKLDException(kErrNotAvailableExpression, {"A subquery"});
        return std::make_unique<TKLDExprNodeSubquery>(MustHaveOneField, MustHaveOneRow, *GParsingQuery, Lexer);
    }
    std::unique_ptr<TKLDExprAutoincTable> OpenAutoincTable(const std::string &SessionName,
                                                           const std::string &DatabaseName,
                                                           const std::string &TableName, bool InMemory) override
    {
        return std::make_unique<TAutoincTable>(SessionName, DatabaseName, TableName, InMemory);
    }
};

TStatementNodeProvider GProvider;
const bool GProviderInstalled = (SetExprNodeProvider(&GProvider), true);

} // namespace

TKLDSubqueryParseScope::TKLDSubqueryParseScope(TKLDQuery &Query) : FPrevious(std::exchange(GParsingQuery, &Query))
{
    (void)GProviderInstalled;
}

TKLDSubqueryParseScope::~TKLDSubqueryParseScope() { GParsingQuery = FPrevious; }

TKLDExprNodeSubquery::TKLDExprNodeSubquery(bool MustHaveOneField, bool MustHaveOneRow, TKLDQuery &Query,
                                           TKLDLexer &Lexer)
    : FMustHaveOneField(MustHaveOneField), FMustHaveOneRow(MustHaveOneRow), LDataset(&Query), LLexer(&Lexer),
      FCommandNo(Lexer.CurrentCommandNo), FTokenNo(Lexer.GetCurrentTokenNo()),
      FSpareStatements(std::make_shared<std::vector<std::unique_ptr<TKLDSQLUnion>>>())
{
    const TKLDSubqueryParseScope scope(Query);
    FParsed = TKLDSQLCommand::Create<TKLDSQLUnion>(Lexer, Query);
    // The node and its copies build on their statements again.
    FParsed->KeepParse();
}

struct TKLDExprNodeSubquery::TKeyLookup {
    TKLDAOTable *Table = nullptr;
    TKLDExpression *Filter = nullptr;
    // The comparisons Keys are refilled from, in turn: one equality, or a
    // lower and/or an upper bound. A range with no lower bound starts past
    // the NULL keys, at a key of its own (nil).
    std::vector<TKLDExprNodeComparison *> Bounds;
    // Where each bound's key lies in the outer record, when it does.
    std::vector<std::optional<TKLDExprNodeComparison::TRecordKeySource>> Sources;
    // The filter's conditions but those of the bounds, and their tests of
    // the record's bytes for the current outer row.
    std::vector<TKLDExprNode *> Rest;
    TKLDRowTests Tests;
    // The record buffer Tests were made on while Filter stayed bound to it:
    // the next outer rows only take their values into them.
    const unsigned char *TestsFor = nullptr;
    // The record buffer Filter reads, while no run of the tree rebinds it.
    const unsigned char *FilterBoundTo = nullptr;
    TKLDLocalCursor *Cursor = nullptr;
    TKLDScanSearchCondition Keys[2];
    std::unique_ptr<TKLDIndexSearchInfo> Info;
    std::vector<unsigned char> Record;
};

TKLDExprNodeSubquery::TKLDExprNodeSubquery(const TKLDExprNodeSubquery &Source)
    : TKLDExprNode(), FMustHaveOneField(Source.FMustHaveOneField), FMustHaveOneRow(Source.FMustHaveOneRow),
      LDataset(Source.LDataset),
      LLexer(Source.LLexer), FCommandNo(Source.FCommandNo), FTokenNo(Source.FTokenNo),
      FSpareStatements(Source.FSpareStatements)
{
}

TKLDExprNodeSubquery::~TKLDExprNodeSubquery()
{
    // The look-up and the studied tree read the statements: they go first.
    FKeyLookup.reset();
    FStudiedTree.reset();
    try {
        KeepStatement(std::move(FSubquery));
        KeepStatement(std::move(FStudiedStatement));
        KeepStatement(std::move(FParsed));
    } catch (...) {
        // A statement that cannot be freed cleanly is not kept; the members
        // free what is left.
    }
}

void TKLDExprNodeSubquery::KeepStatement(std::unique_ptr<TKLDSQLUnion> Statement)
{
    constexpr std::size_t KeptStatements = 2;
    if (Statement && FSpareStatements->size() < KeptStatements && Statement->ReleaseRun())
        FSpareStatements->push_back(std::move(Statement));
}

std::unique_ptr<TKLDExprNode> TKLDExprNodeSubquery::Clone() const
{
    return CopyInto(std::unique_ptr<TKLDExprNode>(new TKLDExprNodeSubquery(*this)));
}

std::unique_ptr<TKLDSQLUnion> TKLDExprNodeSubquery::CreateStatement()
{
    if (!FSpareStatements->empty()) {
        std::unique_ptr<TKLDSQLUnion> statement = std::move(FSpareStatements->back());
        FSpareStatements->pop_back();
        return statement;
    }
    const TLexerPosition position(*LLexer, FCommandNo, FTokenNo);
    const TKLDSubqueryParseScope scope(*LDataset);
    std::unique_ptr<TKLDSQLUnion> statement = TKLDSQLCommand::Create<TKLDSQLUnion>(*LLexer, *LDataset);
    statement->KeepParse();
    return statement;
}

void TKLDExprNodeSubquery::AssignAO(TKLDExprRowSource *AO, TKLDExprRowSource *, TKLDStorageCursor *)
{
    LAO = AO;
    FParentAO = dynamic_cast<TKLDAO *>(AO);
    FMayExecAgain = false;
}

void TKLDExprNodeSubquery::AssignCursor(TKLDStorageCursor *Cursor, TKLDExprRowSource *, TKLDStorageCursor *)
{
    // The SELECT's outer query is the cursor's row, alone: the query the
    // cursor's is nested in is not the SELECT's, and a column it names
    // there is no column of this one.
    LCursor = Cursor;
    FParentCursor = dynamic_cast<TKLDCursor *>(Cursor);
    FMayExecAgain = false;
    LAO = nullptr;
    FParentAO = nullptr;
    LCursorRecordBuffer = Cursor ? Cursor->FCurrentRecordBuffer : nullptr;
}

void TKLDExprNodeSubquery::AssignCursorBuffer(unsigned char *Buffer, bool) { LCursorRecordBuffer = Buffer; }

bool TKLDExprNodeSubquery::CanBeAssigned(TKLDExprRowSource *AO, TKLDExprRowSource *, TKLDStorageCursor *ParentCursor,
                                         bool)
{
    // A SELECT that applies every condition without an outer query applies
    // them under any.
    Study();
    if (!FCorrelated)
        return true;
    // The SELECT's outer query is AO's row alone, as when it runs: a query
    // AO's is nested in is not the SELECT's (its cursor is only the outer
    // query of a SELECT tested without an operator).
    std::unique_ptr<TKLDSQLUnion> statement = CreateStatement();
    std::unique_ptr<TKLDAO> tree = statement->BuildAOTree(*LDataset, true, dynamic_cast<TKLDAO *>(AO),
                                                          AO ? nullptr : dynamic_cast<TKLDCursor *>(ParentCursor), true);
    const bool applied = statement->AllConditionsApplied();
    tree.reset();
    KeepStatement(std::move(statement));
    return applied;
}

void TKLDExprNodeSubquery::CheckForOuterQuery()
{
    Study();
    if (!FCorrelated)
        return;
    std::unique_ptr<TKLDSQLUnion> statement = CreateStatement();
    std::unique_ptr<TKLDAO> tree = statement->BuildAOTree(*LDataset, true, FParentAO, FParentCursor, false);
    tree.reset();
    KeepStatement(std::move(statement));
}

bool SubqueriesApply(TKLDExprNode &Node, bool Refuse)
{
    bool apply = true;
    if (auto *subquery = dynamic_cast<TKLDExprNodeSubquery *>(&Node)) {
        if (Refuse)
            subquery->CheckForOuterQuery();
        else
            apply = subquery->CanBeAssigned(subquery->LAO, nullptr, subquery->LCursor, false);
    }
    for (const std::unique_ptr<TKLDExprNode> &child : Node.Children)
        apply = SubqueriesApply(*child, Refuse) && apply;
    return apply;
}

void TKLDExprNodeSubquery::Study()
{
    if (FStudied)
        return;
    std::unique_ptr<TKLDSQLUnion> statement = FParsed ? std::move(FParsed) : CreateStatement();
    std::unique_ptr<TKLDAO> tree = statement->BuildAOTree(*LDataset, true, nullptr, nullptr, true);
    const bool correlated = !statement->AllConditionsApplied();
    const std::vector<std::int32_t> columns = tree->OutputFields();
    FCorrelated = correlated;
    FHasColumn = !columns.empty();
    if (FHasColumn) {
        FDataType = tree->GetFieldType(columns.front());
        FDataSize = tree->GetFieldSize(columns.front());
    }
    if (statement->CanFinishForOuterQuery(*tree)) {
        FStudiedStatement = std::move(statement);
        FStudiedTree = std::move(tree);
    }
    FStudied = true;
}

void TKLDExprNodeSubquery::ParkForNextRun()
{
    // The look-up and the studied tree read the statements: they go first.
    FKeyLookup.reset();
    FKeyLookupMade = false;
    FStudiedTree.reset();
    KeepStatement(std::move(FStudiedStatement));
    // A correlated table read under its filter keeps its tree, the table
    // closed as a kept statement's tables are; any other tree goes, and the
    // SELECT is studied again.
    auto *table = FSubquery && FCorrelated && FSubquery->RootAO() && FSubquery->RootAO()->FIsAOTable
                      ? static_cast<TKLDAOTable *>(FSubquery->RootAO())
                      : nullptr;
    FTreeParked = table && table->CanExecuteAgain();
    if (FTreeParked) {
        if (table->FIsLocked)
            table->UnlockTables();
        table->CloseForNextRun();
    } else {
        KeepStatement(std::move(FSubquery));
        FStudied = false;
    }
    FMayExecAgain = false;
    FLookedUp = FLookedUpRow = false;
    FScalar.Clear();
    FScalarError = nullptr;
    FScalarColumnKnown = false;
    FScalarTable = nullptr;
    FFieldValues.clear();
    FPriorResultInitalized = false;
    FValues.clear();
    FValuesKnown = false;
    FWholeNumbers.reset();
    FWholeNumbersKnown = false;
}

bool TKLDExprNodeSubquery::ResumeRun()
{
    if (std::exchange(FTreeParked, false)) {
        // Its columns as they were, the tree reads the table as it stands;
        // else the SELECT is built anew.
        auto &table = static_cast<TKLDAOTable &>(*FSubquery->RootAO());
        if (table.ReopenForNextRun(LDataset->SessionName(), LDataset->DatabaseName())) {
            FMayExecAgain = true;
            return true;
        }
        KeepStatement(std::move(FSubquery));
        FStudied = false;
    }
    if (FStudied)
        return true;
    const bool hadColumn = FHasColumn, correlated = FCorrelated;
    const TKLDAdvancedFieldType type = FDataType;
    const std::int32_t size = FDataSize;
    try {
        Study();
    } catch (const std::exception &) {
        // A table gone or changed past reading: a new build meets it.
        return false;
    }
    return FHasColumn == hadColumn && FCorrelated == correlated && (!FHasColumn || (FDataType == type && FDataSize == size));
}

TKLDAdvancedFieldType TKLDExprNodeSubquery::GetDataType()
{
    Study();
    if (!FHasColumn)
        throw EKLDException(kErrSubqueryTypeUnknown);
    return FDataType;
}

std::int32_t TKLDExprNodeSubquery::GetDataSize()
{
    Study();
    return FDataSize;
}

void TKLDExprNodeSubquery::Run(bool MayLookUp, bool ReadsValue)
{
    Study();
    if (!FCorrelated && FSubquery)
        return;
    FLookedUp = false;
    if (MayLookUp && FMayExecAgain && FSubquery && LookUpKey(ReadsValue || FMustHaveOneRow))
        return;
    // The run binds the filter to its own cursor.
    if (FKeyLookup)
        FKeyLookup->FilterBoundTo = nullptr;
    // The tree of the last run is run again while the outer query it was
    // built for stands: it only reads the outer row's new values.
    std::unique_ptr<TKLDSQLUnion> statement;
    if (std::exchange(FMayExecAgain, false))
        statement = std::move(FSubquery);
    if (FSubquery) {
        // The look-up reads the tree that goes.
        FKeyLookup.reset();
        FKeyLookupMade = false;
    }
    KeepStatement(std::move(FSubquery));
    {
        const TCursorBuffer buffer(LCursor, LCursorRecordBuffer);
        if (!statement || !statement->ExecAgain(FParentAO, FParentCursor)) {
            FScalarColumnKnown = false;
            FKeyLookup.reset();
            FKeyLookupMade = false;
            KeepStatement(std::move(statement));
            if (FStudiedStatement) {
                statement = std::move(FStudiedStatement);
                statement->ExecBuilt(std::move(FStudiedTree), FParentAO, FParentCursor);
            } else {
                statement = CreateStatement();
                bool readOnly = true;
                statement->ExecSQL(*LDataset, false, true, readOnly, FParentAO, FParentCursor);
            }
        }
    }
    TKLDAO &root = *statement->RootAO();
    std::int32_t first = -1;
    const std::int32_t columns = root.OutputFieldCount(first);
    if (FMustHaveOneField && columns != 1)
        throw EKLDException(kErrSubqueryNotOneField, {columns});
    // A scalar subquery without rows is NULL, as in the select list. The
    // first row's value is its answer: it is read on the way, and a failure
    // to read it is raised only when the answer is asked for, after the
    // one-row check, as a second read would raise it.
    FScalar.Clear();
    FScalarError = nullptr;
    if (FMustHaveOneRow) {
        root.First();
        if (!root.GetEof()) {
            try {
                if (columns > 0)
                    ReadScalar(root, first);
            } catch (...) {
                FScalarError = std::current_exception();
            }
            root.Next();
            if (!root.GetEof())
                throw EKLDException(kErrSubqueryNotOneRow);
        }
    }
    FSubquery = std::move(statement);
    FMayExecAgain = FCorrelated;
    FPriorResultInitalized = false;
    FWholeNumbersKnown = false;
    FValues.clear();
    FValuesKnown = false;
    // The first row's value of a tree not yet read is looked up as on its
    // next runs.
    if (MayLookUp && ReadsValue && !FMustHaveOneRow && FCorrelated)
        LookUpKey(true);
}

void TKLDExprNodeSubquery::ReadScalar(TKLDAO &Root, std::int32_t Column)
{
    // A stored table's column is read from its current record's bytes, as
    // its dataset reads it.
    if (!FScalarColumnKnown) {
        FScalarTable = Root.RecordColumnOf(Column, FScalarColumn);
        FScalarColumnKnown = true;
    }
    const unsigned char *record = FScalarTable ? FScalarTable->FieldValuesBuffer() : nullptr;
    if (record)
        TKLDAO::ReadRecordColumn(FScalarColumn, record, FScalar, true);
    else
        Root.GetFieldValue(FScalar, Column, true, true);
}

template <typename Visit> void TKLDExprNodeSubquery::ForEachValue(Visit &&Visitor, bool ReadsAll)
{
    TKLDAO &root = *FSubquery->RootAO();
    const std::int32_t column = root.OutputFields().front();
    if (!FCorrelated) {
        // The rows are read only as far as a question needs, as they were
        // when every question read them, so that a row which fails is met
        // no sooner.
        for (const TKLDVariant &value : FValues)
            if (!Visitor(value))
                return;
        if (FValuesKnown)
            return;
        // A stored table's column is read from its current record's bytes,
        // as its dataset reads it.
        TKLDRecordColumn stored;
        TKLDTable *table = root.RecordColumnOf(column, stored);
        // Every row of whole numbers is read: the rows a condition picks
        // are found in one pass, which takes them in the order of the steps
        // when these go forward.
        const auto *live = ReadsAll && table && IsWholeNumber(stored.Type) ? dynamic_cast<TKLDAOTable *>(&root)
                                                                            : nullptr;
        if (live && live->CanExecuteAgain())
            FValues.reserve(static_cast<std::size_t>(std::max<std::int64_t>(table->RecordCount(), 0)));
        root.First();
        for (std::size_t i = 0; i < FValues.size() && !root.GetEof(); ++i)
            root.Next();
        for (; !root.GetEof(); root.Next()) {
            TKLDVariant &value = FValues.emplace_back();
            const unsigned char *record = table ? table->FieldValuesBuffer() : nullptr;
            if (!record)
                root.GetFieldValue(value, column, true, true);
            else
                TKLDAO::ReadRecordColumn(stored, record, value, true);
            if (!Visitor(value))
                return;
        }
        FValuesKnown = true;
        return;
    }
    for (root.First(); !root.GetEof(); root.Next()) {
        TKLDVariant value;
        root.GetFieldValue(value, column, true, true);
        if (!Visitor(value))
            return;
    }
}


std::unique_ptr<TKLDExprNodeSubquery::TKeyLookup> TKLDExprNodeSubquery::MakeKeyLookup(TKLDAO &Root) const
{
    if (!Root.FIsAOTable || (FMustHaveOneRow && !FScalarTable))
        return nullptr;
    auto &table = static_cast<TKLDAOTable &>(Root);
    TKLDExpression *filter = table.Filter();
    auto *cursor = table.ResultDataset() ? dynamic_cast<TKLDLocalCursor *>(table.ResultDataset()->Handle()) : nullptr;
    if (!table.CanExecuteAgain() || !filter || filter->IsEmpty() || !cursor || !cursor->TableData() ||
        cursor->FSQLFilterExpression != filter || cursor->FFilterExpression || cursor->FilterRecord ||
        cursor->IsRangeApplied() || cursor->IsDistinctApplied() || cursor->IsIndexApplied() || !cursor->FIndexDefs ||
        filter->Root()->HoldsSubquery())
        return nullptr;
    std::vector<TKLDExprNode *> conjuncts;
    CollectConjuncts(*filter->Root(), conjuncts);
    for (std::int32_t i = 0; i < cursor->FIndexDefs->GetCount(); ++i) {
        const TKLDIndexDef &def = *cursor->FIndexDefs->GetIndexDef(i);
        if (!(def.FUnique || def.FPrimary) || def.FTemporary || def.ColumnCount() != 1)
            continue;
        const bool descending = def.GetIndexColumn(0).FDescending;
        TKLDExprNodeComparison *bounds[3] = {}; // equality, lower, upper
        TKLDSearchCondition conditions[3] = {scEqual, scNone, scNone};
        const TKLDExprNodeField *keyField = nullptr;
        auto lookup = std::make_unique<TKeyLookup>();
        for (TKLDExprNode *node : conjuncts) {
            const TKLDDataOperator op = KeyComparison(*node, cursor, def.GetIndexColumn(0).FFieldName, keyField);
            const std::size_t slot = op == doEQ ? 0 : op == doGT || op == doGE ? 1 : 2;
            const TKLDSearchCondition condition = BoundFor(op, false);
            auto *comparison = op != doUNDEFINED ? static_cast<TKLDExprNodeComparison *>(node) : nullptr;
            // The operands the key is made from, as the filter's own plan
            // takes them.
            if (comparison && !bounds[slot] && (slot == 0 || !descending) &&
                (comparison->CanUseIndex(0, condition, def, cursor->SessionID()) || comparison->IndexKeyRefused())) {
                bounds[slot] = comparison;
                conditions[slot] = condition;
            } else {
                lookup->Rest.push_back(node);
            }
        }
        if (bounds[0]) {
            lookup->Rest.clear();
            std::copy_if(conjuncts.begin(), conjuncts.end(), std::back_inserter(lookup->Rest),
                         [&](const TKLDExprNode *Node) { return Node != bounds[0]; });
            lookup->Bounds = {bounds[0]};
            lookup->Keys[0].Condition = scEqual;
        } else if ((bounds[1] || bounds[2]) && !FMustHaveOneRow &&
                   std::all_of(lookup->Rest.begin(), lookup->Rest.end(),
                               [](const TKLDExprNode *Node) { return Node->CannotFail(); })) {
            // Many records may be in range: they are tested in the index's
            // order, which gives the answer of any other order while no test
            // of the rest of the filter can fail.
            lookup->Bounds = {bounds[1], bounds[2]};
            lookup->Keys[0].Condition = bounds[1] ? conditions[1] : scGreater;
            lookup->Keys[1].Condition = conditions[2];
            if (!bounds[2])
                lookup->Bounds.pop_back();
        } else {
            continue;
        }
        lookup->Table = &table;
        lookup->Filter = filter;
        lookup->Cursor = cursor;
        lookup->Sources.resize(lookup->Bounds.size());
        for (std::size_t k = 0; k < lookup->Bounds.size(); ++k) {
            TKLDExprNodeComparison::TRecordKeySource source;
            if (lookup->Bounds[k] && lookup->Bounds[k]->RecordKeySource(source))
                lookup->Sources[k] = source;
            TKLDScanSearchCondition &key = lookup->Keys[k];
            key.KeyRecordBuffer = cursor->AllocateRecordBuffer();
            key.KeyRecordBufferSize = cursor->FRecordBufferSize;
            key.KeyFieldCount = 1;
            key.IndexID = def.FObjectID;
            if (!lookup->Bounds[k])
                SetBitInBuffer(true, keyField->FFieldNo, key.KeyRecordBuffer);
        }
        lookup->Info =
            OpenTableIndex(*cursor->TableData(), def.FObjectID, kErrPointerNilInReadChainTable).CreateSearchInfo();
        return lookup;
    }
    return nullptr;
}

bool TKLDExprNodeSubquery::LookUpKey(bool ReadsValue)
{
    if (!FKeyLookupMade) {
        // A one-row answer's column is known once a row was read.
        if (FMustHaveOneRow && !FScalarColumnKnown)
            return false;
        FKeyLookup = MakeKeyLookup(*FSubquery->RootAO());
        FKeyLookupMade = true;
    }
    if (!FKeyLookup)
        return false;
    TKeyLookup &lookup = *FKeyLookup;
    if (ReadsValue) {
        if (lookup.Keys[0].Condition != scEqual)
            return false;
        if (!FScalarColumnKnown) {
            const std::vector<std::int32_t> columns = lookup.Table->OutputFields();
            if (columns.empty())
                return false;
            FScalarTable = lookup.Table->RecordColumnOf(columns.front(), FScalarColumn);
            FScalarColumnKnown = true;
        }
        if (!FScalarTable)
            return false;
    }
    const TCursorBuffer buffer(LCursor, LCursorRecordBuffer);
    if (!lookup.Table->KeepsFilterBinding(FParentAO, FParentCursor))
        return false;
    for (std::size_t k = 0; k < lookup.Bounds.size(); ++k) {
        TKLDExprNodeComparison *bound = lookup.Bounds[k];
        if (!bound)
            continue;
        std::optional<bool> filled;
        if (lookup.Sources[k])
            filled = bound->RefillFromRecord(*lookup.Sources[k], lookup.Keys[k]);
        if (!(filled ? *filled : bound->RefillIndexKey(lookup.Keys[k])))
            return false;
    }
    // The tables are opened and locked as for a run; a lock not had at once
    // is left to the run, which waits for it. Where no other process shares
    // the file locks do nothing, and none are taken.
    if (!lookup.Table->OpenTables())
        return false;
    const bool locks = lookup.Cursor->NeedsLocks();
    if (locks && !lookup.Table->LockTables()) {
        if (!lookup.Table->UnlockTables())
            throw EKLDException(kErrCannotUnlockTableInExprNodeSubqueryLookUpKey);
        return false;
    }
    TKLDKeyLookup found = TKLDKeyLookup::Missing;
    try {
        // The first record read binds the filter and makes the rest's tests
        // of its bytes, which the records after it share; the whole filter
        // is asked where there are none. With no rest, every record passes.
        struct {
            TKeyLookup &Lookup;
            bool Bound = false, RowTests = false;
        } test{lookup};
        std::function<bool(unsigned char *)> accept;
        if (!lookup.Rest.empty())
            accept = [&test](unsigned char *Record) {
                TKeyLookup &l = test.Lookup;
                if (!test.Bound) {
                    if (l.FilterBoundTo != Record) {
                        l.Filter->AssignCursorBuffer(Record, false);
                        l.FilterBoundTo = Record;
                        l.TestsFor = nullptr;
                    }
                    test.RowTests = l.TestsFor == Record && RefreshOuterRowTests(l.Tests);
                    if (!test.RowTests) {
                        l.Tests.clear();
                        test.RowTests = std::all_of(l.Rest.begin(), l.Rest.end(), [&](const TKLDExprNode *Node) {
                            return Node->AppendRowTests(Record, l.Tests);
                        });
                        l.TestsFor = test.RowTests ? Record : nullptr;
                    }
                    test.Bound = true;
                }
                return test.RowTests ? PassesRowTests(l.Tests, Record) : l.Filter->GetResult();
            };
        found = FindInIndexRange(*lookup.Cursor->TableData(), *lookup.Cursor, lookup.Keys[0],
                                 lookup.Bounds.size() > 1 ? &lookup.Keys[1] : nullptr, *lookup.Info, lookup.Record,
                                 accept);
    } catch (...) {
        if (locks)
            lookup.Table->UnlockTables();
        throw;
    }
    if (locks && !lookup.Table->UnlockTables())
        throw EKLDException(kErrCannotUnlockTableInExprNodeSubqueryLookUpKey2);
    if (found == TKLDKeyLookup::NotUnique)
        return false;
    const bool passes = found == TKLDKeyLookup::Found;
    FScalarError = nullptr;
    // The column read sets the whole answer, NULL included.
    if (passes && ReadsValue) {
        try {
            TKLDAO::ReadRecordColumn(FScalarColumn, lookup.Record.data(), FScalar, false);
        } catch (...) {
            FScalar.Clear();
            FScalarError = std::current_exception();
        }
    } else {
        FScalar.Clear();
    }
    FLookedUp = true;
    FLookedUpRow = passes;
    return true;
}

TKLDVariant &TKLDExprNodeSubquery::GetDataValue()
{
    Run(true, true);
    if (FMustHaveOneRow || FLookedUp) {
        if (FScalarError)
            std::rethrow_exception(FScalarError);
        Value.Assign(FScalar, true);
        return Value;
    }
    Value.Clear();
    ForEachValue([&](const TKLDVariant &v) {
        Value.Assign(v, true);
        return false;
    });
    return Value;
}

void TKLDExprNodeSubquery::ResetSubqueryFieldValues()
{
    Run();
    TKLDAO &root = *FSubquery->RootAO();
    const std::vector<std::int32_t> columns = root.OutputFields();
    FFieldValues.assign(columns.size(), TKLDVariant());
    root.First();
    if (root.GetEof())
        return;
    for (std::size_t i = 0; i < columns.size(); ++i)
        root.GetFieldValue(FFieldValues[i], columns[i], true, true);
}

TKLDVariant *TKLDExprNodeSubquery::GetSubqueryFieldValue(std::int32_t FieldNo)
{
    if (FieldNo < 0 || FieldNo >= static_cast<std::int32_t>(FFieldValues.size()))
        return nullptr;
    return &FFieldValues[static_cast<std::size_t>(FieldNo)];
}

bool TKLDExprNodeSubquery::Exists()
{
    Run(true);
    if (FLookedUp)
        return FLookedUpRow;
    TKLDAO &root = *FSubquery->RootAO();
    if (root.FIsAOTable)
        static_cast<TKLDAOTable &>(root).FirstOfAny();
    else
        root.First();
    return !root.GetEof();
}

// Sorted, or as bits from the lowest when they lie close together.
struct TKLDExprNodeSubquery::TWholeNumbers final : TKLDRowValueTest {
    std::vector<std::int64_t> Numbers;
    std::vector<std::uint64_t> Bits;
    std::int64_t Low = 0;

    bool Has(std::int64_t Number) const
    {
        if (Bits.empty())
            return std::binary_search(Numbers.begin(), Numbers.end(), Number);
        if (Number < Low)
            return false;
        const auto bit = static_cast<std::uint64_t>(Number) - static_cast<std::uint64_t>(Low);
        return bit / 64 < Bits.size() && (Bits[static_cast<std::size_t>(bit / 64)] >> (bit % 64) & 1) != 0;
    }
    bool Passes(const unsigned char *Value) const override
    {
        std::int32_t n;
        std::memcpy(&n, Value, sizeof n);
        return Has(n);
    }
};

void TKLDExprNodeSubquery::LoadWholeNumbers()
{
    auto set = std::make_shared<TWholeNumbers>();
    bool all = true;
    ForEachValue([&](const TKLDVariant &v) {
        if (v.IsNull())
            return true;
        all = IsWholeNumber(v.DataType());
        if (all)
            set->Numbers.push_back(v.AsInt64());
        return all;
    }, true);
    FWholeNumbersKnown = true;
    FAllWholeNumbers = all;
    FWholeNumbers.reset();
    if (!all)
        return;
    std::vector<std::int64_t> &numbers = set->Numbers;
    std::sort(numbers.begin(), numbers.end());
    if (!numbers.empty()) {
        // Values close together are kept as bits from the lowest, when these
        // take no more room than the values themselves and a page.
        set->Low = numbers.front();
        const std::uint64_t span =
            static_cast<std::uint64_t>(numbers.back()) - static_cast<std::uint64_t>(set->Low);
        if (span / 64 < numbers.size() + 512) {
            set->Bits.assign(static_cast<std::size_t>(span / 64 + 1), 0);
            for (const std::int64_t n : numbers) {
                const auto bit = static_cast<std::uint64_t>(n) - static_cast<std::uint64_t>(set->Low);
                set->Bits[static_cast<std::size_t>(bit / 64)] |= std::uint64_t{1} << (bit % 64);
            }
        }
    }
    FWholeNumbers = std::move(set);
}

std::shared_ptr<const TKLDRowValueTest> TKLDExprNodeSubquery::WholeNumberInTest()
{
    try {
        Study();
        if (FCorrelated)
            return nullptr;
        Run();
        if (!FWholeNumbersKnown)
            LoadWholeNumbers();
    } catch (const std::exception &) {
        // The rows read so far stay read; the first outer row reads the rest
        // and meets the same error.
        return nullptr;
    }
    return FAllWholeNumbers ? FWholeNumbers : nullptr;
}

bool TKLDExprNodeSubquery::IsValueIn(const TKLDVariant &Tested)
{
    Run();
    if (Tested.IsNull())
        return false;
    if (!FCorrelated && IsWholeNumber(Tested.DataType())) {
        if (!FWholeNumbersKnown)
            LoadWholeNumbers();
        if (FAllWholeNumbers)
            return FWholeNumbers->Has(Tested.AsInt64());
    }
    if (!FCorrelated && FPriorResultInitalized && Tested.Compare(FPriorValueToCheck, false, false, false) == cmprEqual)
        return FPriorResult;
    bool found = false;
    ForEachValue([&](const TKLDVariant &v) {
        found = Tested.Compare(v, true, false, false) == cmprEqual;
        return !found;
    });
    FPriorValueToCheck = Tested;
    FPriorResult = found;
    FPriorResultInitalized = true;
    return found;
}

bool TKLDExprNodeSubquery::QuantifiedCompare(TKLDDataOperator Operator, TKLDQuantifier Quantifier,
                                             const TKLDVariant &Tested)
{
    Run();
    bool any = false, all = true;
    ForEachValue([&](const TKLDVariant &v) {
        const TKLDCompareResult r = Tested.Compare(v, true, false, false);
        const bool unknown = r == cmprLeftNull || r == cmprRightNull || r == cmprBothNull;
        if (!unknown && Holds(Operator, r))
            any = true;
        else if (!unknown)
            all = false;
        return Quantifier == qALL ? all : !any;
    });
    if (Tested.IsNull())
        return false;
    return Quantifier == qALL ? all : any;
}
