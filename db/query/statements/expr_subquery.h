#pragma once
// The subquery node: a nested SELECT inside an expression, answering scalar,
// row, EXISTS, IN and ANY/ALL questions about its result. It keeps where the
// SELECT starts in the statement's token stream and parses it again each
// time it needs a statement object, but for its first run when the tree it
// studied can serve it. A subquery that refers to the outer
// query (correlated) runs again for every question, on the tree of its last
// run when that tree allows it; any other runs once.
//
// Also the provider that lets the expression parser make aggregate and
// subquery nodes and open tables for LAST_AUTOINC.

#include "db/query/operators/ao.h"
#include "db/sql/expr_node.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

class TKLDAO;
class TKLDCursor;
class TKLDLexer;
class TKLDQuery;
class TKLDSQLUnion;

class TKLDExprNodeSubquery : public TKLDExprNode, public TKLDExprSubqueryQuestions {
public:
    // The lexer stands on the nested SELECT; it is left after it.
    TKLDExprNodeSubquery(bool MustHaveOneField, bool MustHaveOneRow, TKLDQuery &Query, TKLDLexer &Lexer);
    ~TKLDExprNodeSubquery() override;

    TKLDVariant &GetDataValue() override;
    // A node for the same SELECT, parsed again from its tokens when it is
    // first needed, and not yet run.
    std::unique_ptr<TKLDExprNode> Clone() const override;
    TKLDExprSubqueryQuestions *SubqueryQuestions() override { return this; }
    void ResetSubqueryFieldValues() override;
    TKLDVariant *GetSubqueryFieldValue(std::int32_t FieldNo) override;
    bool Exists() override;
    bool IsValueIn(const TKLDVariant &Value) override;
    std::shared_ptr<const TKLDRowValueTest> WholeNumberInTest() override;
    // An empty result: ANY is False and ALL is True.
    bool QuantifiedCompare(TKLDDataOperator Operator, TKLDQuantifier Quantifier,
                           const TKLDVariant &Value) override;

    void AssignAO(TKLDExprRowSource *AO, TKLDExprRowSource *ParentQueryAO,
                  TKLDStorageCursor *ParentCursor) override;
    void AssignCursor(TKLDStorageCursor *Cursor, TKLDExprRowSource *ParentQueryAO,
                      TKLDStorageCursor *ParentCursor) override;
    void AssignCursorBuffer(unsigned char *Buffer, bool ApplyToParentQueryFields) override;
    // A correlated SELECT may read any of the outer record.
    bool CollectBufferFields(std::vector<std::int32_t> &) const override { return false; }
    // Whether every condition of the nested SELECT can be applied with AO as
    // the outer query.
    bool CanBeAssigned(TKLDExprRowSource *AO, TKLDExprRowSource *ParentQueryAO,
                       TKLDStorageCursor *ParentCursor, bool ForHavingClause) override;
    // Builds the SELECT for the outer query it is assigned, as its run
    // does, and frees the tree: what the run would refuse for the
    // statement's text is refused now, before any row is read.
    void CheckForOuterQuery();
    TKLDAdvancedFieldType GetDataType() override;
    std::int32_t GetDataSize() override;
    bool CanBeUsedInGroupBy(std::string_view) override { return true; }
    // The look-up goes and the values read with it. The tree of a
    // correlated table read under its filter stays, its table closed, to
    // open again at the next run while it has the same columns; any other
    // tree goes, its statement kept parsed, and the next run studies the
    // SELECT again on its tables as they stand then.
    void ParkForNextRun() override;
    bool ResumeRun() override;

    bool FMustHaveOneField;
    bool FMustHaveOneRow;
    TKLDQuery *LDataset;
    TKLDLexer *LLexer;
    TKLDExprRowSource *LAO = nullptr;
    TKLDStorageCursor *LCursor = nullptr;
    unsigned char *LCursorRecordBuffer = nullptr;
    std::int32_t FCommandNo;
    std::int32_t FTokenNo;
    bool FCorrelated = true;

private:
    // The node Clone makes: Source's SELECT, not parsed yet.
    explicit TKLDExprNodeSubquery(const TKLDExprNodeSubquery &Source);

    // A statement object for the SELECT: one an earlier copy of the node
    // left, or a new one parsed from the recorded position (the lexer's
    // position is kept).
    std::unique_ptr<TKLDSQLUnion> CreateStatement();
    // Frees the tree of Statement and leaves its parse to the next
    // CreateStatement of the node or of its copies, when it can run again.
    void KeepStatement(std::unique_ptr<TKLDSQLUnion> Statement);
    // Runs the SELECT when it must, and checks the shape of its result.
    // MayLookUp: the question reads only the one-row answer, the first row's
    // value or whether a row comes, which a look-up by a unique key may give
    // (FLookedUp). ReadsValue: it reads the first row's value (FScalar).
    void Run(bool MayLookUp = false, bool ReadsValue = false);
    // The tree of the last run again for the outer row's values, when it is
    // one table whose filter sets its whole one-column unique key equal to
    // an outer value, or (asked whether a row comes, the rest of the filter
    // unable to fail) bounds it from below and/or above by outer values:
    // the records of the key or range are found through the index, under
    // the locks of a run, until one passes the rest of the filter. False,
    // nothing done, when the tree is of another shape, the filter is bound
    // otherwise, or an outer value gives no key (NULL, a value the key's
    // type does not hold): the tree then runs as it is. ReadsValue: the
    // value of the row found is read into FScalar, which takes a key
    // equality (one row at most, the first of any order).
    bool LookUpKey(bool ReadsValue);
    struct TKeyLookup;
    std::unique_ptr<TKeyLookup> MakeKeyLookup(TKLDAO &Root) const;
    // Made once per tree (dropped with it), when its first answer was read.
    std::unique_ptr<TKeyLookup> FKeyLookup;
    bool FKeyLookupMade = false;
    // The last run was a look-up, which found a row that passes the filter.
    bool FLookedUp = false;
    bool FLookedUpRow = false;
    // FScalar from Column of Root's current row.
    void ReadScalar(TKLDAO &Root, std::int32_t Column);
    // The first column of each row in turn; False past the last. An
    // uncorrelated result is read once and its values kept. ReadsAll: the
    // visitor stops at no whole number.
    template <typename Visit> void ForEachValue(Visit &&Visitor, bool ReadsAll = false);
    // Sorts the first column of a result read once when every value but
    // NULL is a whole number, so that IN is a binary search.
    void LoadWholeNumbers();

    // LAO and LCursor as the statement takes them.
    TKLDAO *FParentAO = nullptr;
    TKLDCursor *FParentCursor = nullptr;
    std::unique_ptr<TKLDSQLUnion> FSubquery;
    // FSubquery was run for the outer query as it is assigned now.
    bool FMayExecAgain = false;
    // FSubquery's tree is parked, its table closed, until ResumeRun.
    bool FTreeParked = false;
    // Builds the tree of the SELECT alone once, for what does not depend on
    // the outer query's row: the type and size of the first column, and
    // whether the SELECT needs the outer query (FCorrelated).
    void Study();
    bool FStudied = false;
    // The statement the node's own parse made, kept for Study to build on
    // instead of parsing the same tokens again.
    std::unique_ptr<TKLDSQLUnion> FParsed;
    // The statements that the node and its copies finished with, shared by
    // them (they live in one SELECT block).
    std::shared_ptr<std::vector<std::unique_ptr<TKLDSQLUnion>>> FSpareStatements;
    // Study's statement and tree, when the first run can finish that tree
    // for its outer query instead of parsing and building the SELECT again
    // (the tree goes first: it reads the statement).
    std::unique_ptr<TKLDSQLUnion> FStudiedStatement;
    std::unique_ptr<TKLDAO> FStudiedTree;
    bool FHasColumn = false;
    TKLDAdvancedFieldType FDataType = aftUnknown;
    std::int32_t FDataSize = 0;
    std::vector<TKLDVariant> FFieldValues;
    // A one-row subquery's answer, read by its last run, or why it could not
    // be read; a look-up's answer stays in the look-up's record (every run
    // sets it again before it is read).
    TKLDVariant FScalar;
    std::exception_ptr FScalarError;
    // Where a run of the same tree reads the answer: the stored table whose
    // current record holds it, or none when the tree reads it otherwise.
    bool FScalarColumnKnown = false;
    TKLDTable *FScalarTable = nullptr;
    TKLDRecordColumn FScalarColumn;
    TKLDVariant FPriorValueToCheck;
    bool FPriorResult = false;
    bool FPriorResultInitalized = false;
    // The values of an uncorrelated result read so far; all of them once
    // FValuesKnown.
    std::vector<TKLDVariant> FValues;
    bool FValuesKnown = false;
    // The whole numbers of a result read once, made again at each load:
    // a row test may still hold the set it was given.
    struct TWholeNumbers;
    std::shared_ptr<const TWholeNumbers> FWholeNumbers;
    bool FWholeNumbersKnown = false;
    bool FAllWholeNumbers = false;
};

// Whether every subquery of the expression below Node applies all its
// conditions for the outer query it was assigned (none for one assigned
// none); with Refuse, one that cannot raises at once what its run would
// (CheckForOuterQuery).
bool SubqueriesApply(TKLDExprNode &Node, bool Refuse);

// While a statement of Query parses, the subqueries its expressions hold
// belong to Query.
class TKLDSubqueryParseScope {
public:
    explicit TKLDSubqueryParseScope(TKLDQuery &Query);
    TKLDSubqueryParseScope(const TKLDSubqueryParseScope &) = delete;
    TKLDSubqueryParseScope &operator=(const TKLDSubqueryParseScope &) = delete;
    ~TKLDSubqueryParseScope();

private:
    TKLDQuery *FPrevious;
};
