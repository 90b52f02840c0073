#pragma once
// SELECT with its set operations. A command is parsed into a query
// expression (TKLDQueryExprNode: UNION, EXCEPT, INTERSECT) whose leaves are
// SELECT blocks (TKLDSQLSelect), each with its select list, FROM
// items (TKLDTableReference: tables, joins, subqueries), conditions,
// grouping and ordering. Running it builds an operator tree (operators/),
// executes it and publishes the root's result: a live view of the stored
// table when the request asks for it and the query is one plain table, else
// a read-only work table.

#include "db/query/operators/ao_join.h"
#include "db/query/statements/sql_command.h"
#include "db/storage/common/native_errors.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TKLDExpression;
class TKLDSQLSelect;
class TKLDSQLUnion;

enum TKLDQueryExprType : std::uint8_t { qetSelect, qetUnion, qetExcept, qetIntersect };
enum TKLDTableType : std::uint8_t { attTable, attJoinedTable, attSubQuery };

struct TKLDSortSpecification {
    std::string TableName;
    std::string ColumnName;
    bool Descending = false;
};

struct TKLDTableReference {
    TKLDTableReference();
    ~TKLDTableReference();
    TKLDTableReference(const TKLDTableReference &) = delete;
    TKLDTableReference &operator=(const TKLDTableReference &) = delete;

    // This item becomes the join of (its former content) and Right.
    void MakeJoin(std::unique_ptr<TKLDTableReference> Right, TKLDJoinType JType, bool IsNatural,
                  std::unique_ptr<std::vector<std::string>> Fields,
                  std::unique_ptr<TKLDExpression> OnCondition);

    TKLDTableType TableType = attTable;
    std::string DatabaseName;
    std::string TableName;
    std::string Pseudonym;
    std::string Password;
    bool InMemory = false;
    bool NaturalJoin = false;
    TKLDJoinType JoinType = ajtCross;
    std::unique_ptr<TKLDTableReference> LeftTable;
    std::unique_ptr<TKLDTableReference> RightTable;
    std::unique_ptr<std::vector<std::string>> UsingFields;
    std::unique_ptr<TKLDExpression> SearchCondition;
    std::unique_ptr<TKLDSQLUnion> SubQuery;
    std::unique_ptr<TKLDTargetTable> ExternalDBToFree;
};

struct TKLDQueryExprNode {
    TKLDQueryExprNode();
    ~TKLDQueryExprNode();
    TKLDQueryExprNode(const TKLDQueryExprNode &) = delete;
    TKLDQueryExprNode &operator=(const TKLDQueryExprNode &) = delete;

    // The node moves its content into a new left child and becomes the set
    // operation over it and RightNode, so chains grow to the left.
    void AddNode(TKLDQueryExprType NewType, std::unique_ptr<TKLDQueryExprNode> RightNode, bool bAll,
                 bool bCorresponding, std::unique_ptr<std::vector<std::string>> ColumnList);
    bool AllConditionsApplied() const;
    bool HasInto() const;

    TKLDQueryExprType NodeType = qetSelect;
    std::unique_ptr<TKLDQueryExprNode> Left;
    std::unique_ptr<TKLDQueryExprNode> Right;
    bool All = false;
    bool Corresponding = false;
    std::unique_ptr<std::vector<std::string>> CorrespondingFields;
    std::unique_ptr<TKLDSQLSelect> SelectCommand;
};

// One SELECT block.
class TKLDSQLSelect : public TKLDSQLCursorCommand {
public:
    ~TKLDSQLSelect() override;

    void Parse() override;
    // Runs the block on its own (INSERT ... SELECT and subqueries
    // reach it through the enclosing TKLDSQLUnion).
    void ExecSQL(TKLDQuery &Query, bool IsRoot, bool RequestLive, bool &ReadOnly, TKLDAO *ParentQueryAO,
                 TKLDCursor *ParentCursor) override;
    bool AllConditionsApplied() override;
    // Whether the block, and each one in its FROM items, can build another
    // tree from its parse.
    bool CanBuildAgain();
    // Frees the tree and the tables of the last build, and readies the
    // expressions for the next.
    void ReleaseBuild();
    // After a run whose whole tree is one stored table read live under its
    // filter (TKLDAOTable::MayRunAgainLive): the table closes and the tree
    // waits for the next ExecSQL, which runs it again while the table holds
    // what it was built on. False, changing nothing, for any other tree.
    bool ParkLiveTable();
    // The first build keeps copies of the expressions (and so in the
    // blocks of its FROM items), for builds after it.
    void KeepParse();
    // The parameter constants of the kept expressions, and of their copies
    // while no build used them; False for a block without kept expressions,
    // or with a subquery or a derived table. With Literals, the constants
    // read from the command's literals instead.
    bool CollectParseConstants(std::vector<TKLDExprNodeConst *> &Constants, bool Literals = false);

    // The operator tree; with AllowNotAppliedConditions False, condition
    // parts that no operator can test are an error.
    std::unique_ptr<TKLDAO> BuildAOTree(TKLDQuery &Query, bool RequestLive, TKLDAO *ParentQueryAO,
                                        TKLDCursor *ParentCursor, bool AllowNotAppliedConditions);

    bool Distinct = false;
    std::int64_t TopRowCount = -1;
    std::int64_t FirstRowNo = -1;
    bool AllFields = false;
    std::vector<TKLDSelectListItem> SelectList;
    std::vector<std::unique_ptr<TKLDTableReference>> FromTables;
    std::unique_ptr<TKLDExpression> SearchCondition;
    TKLDFieldItems GroupByFields;
    std::unique_ptr<TKLDExpression> HavingCondition;
    bool FSubqueryHasNotAppliedConditions = false;
    std::vector<TKLDSortSpecification> OrderBySpecs;
    bool IntoMemoryClause = false;

private:
    friend class TKLDSQLCommand;
    friend class TKLDSQLUnion;
    using TKLDSQLCursorCommand::TKLDSQLCursorCommand;

    void ParseSelectList();
    void ParseSelectItem();
    void ParseInto();
    void ParseFromItem(const TKLDNativeError &NameError);
    std::unique_ptr<TKLDTableReference> ParseTableReference();
    void ParseJoins(TKLDTableReference &Item);
    std::unique_ptr<TKLDExpression> ParseCondition();
    std::int64_t ParseTopNumber(const TKLDNativeError &NotInteger);
    // ORDER BY from the current token (ORDER) into Specs; the union's own
    // ORDER BY is read through one of its specifications, on the same lexer.
    void ParseOrderByClause(std::vector<TKLDSortSpecification> &Specs);

    std::unique_ptr<TKLDAO> BuildFromItem(TKLDTableReference &Item, TKLDQuery &Query, TKLDAO *ParentQueryAO,
                                          TKLDCursor *ParentCursor, bool AllowNotAppliedConditions);

    // A build moves the parts of the conditions into the tree and binds
    // every expression to it, so each build works on copies of the
    // expressions as parsed, the first on the parse itself: it keeps the
    // copies first. False when the expressions were built on and no copy
    // could be kept: the parse serves no other build.
    bool PrepareExpressionsForBuild();

    // The expressions of the select list, owned here for the tree's life.
    std::vector<std::unique_ptr<TKLDExpression>> FSelectExprs;
    std::unique_ptr<TKLDAO> FRootAO;

    // The expressions as parsed, for the builds after the first.
    struct TParsedExpressions {
        std::unique_ptr<TKLDExpression> Search;
        std::unique_ptr<TKLDExpression> Having;
        std::vector<std::unique_ptr<TKLDExpression>> Select;
        // The ON conditions of the FROM items, in the order ForEachFromItem visits them.
        std::vector<std::unique_ptr<TKLDExpression>> On;
        // For each item of the select list, its expression in Select, or -1.
        std::vector<std::int32_t> SelectItemExprs;
    };
    std::unique_ptr<TParsedExpressions> FParsedExpressions;
    // No build used the expressions yet.
    bool FExpressionsFresh = true;
    bool FExpressionsCannotBeCopied = false;
    bool FKeepsParse = false;
    // FRootAO is parked (ParkLiveTable), its expressions those of the build.
    bool FTableKept = false;
};

class TKLDSQLUnion : public TKLDSQLCursorCommand {
public:
    ~TKLDSQLUnion() override;

    void Parse() override;
    void ExecSQL(TKLDQuery &Query, bool IsRoot, bool RequestLive, bool &ReadOnly, TKLDAO *ParentQueryAO,
                 TKLDCursor *ParentCursor) override;
    bool AllConditionsApplied() override;
    // A SELECT without INTO whose blocks can build another tree from the
    // parse (TKLDSQLSelect::CanBuildAgain).
    bool CanRunAgain() override;
    bool ReleaseRun() override;
    void KeepParse() override;
    bool CollectParseConstants(std::vector<TKLDExprNodeConst *> &Constants) override;
    // Those of the conditions only: a literal of a select list may shape
    // its result column, so such a text is parsed again.
    bool CollectLiteralConstants(std::vector<TKLDExprNodeConst *> &Constants) override;
    bool CanBuildAgain();
    // Frees the trees and tables of the last build in every block.
    void ReleaseBuild();

    std::unique_ptr<TKLDAO> BuildAOTree(TKLDQuery &Query, bool RequestLive, TKLDAO *ParentQueryAO,
                                        TKLDCursor *ParentCursor, bool AllowNotAppliedConditions);
    TKLDAO *RootAO() const { return FRootAO.get(); }
    // Runs the tree of the last ExecSQL again when it is one table read
    // under its filter, which reads the outer row's values whenever it is
    // tested: the table stays open and positioned by the new values. False,
    // doing nothing, for any other tree.
    bool ExecAgain(TKLDAO *ParentQueryAO, TKLDCursor *ParentCursor);
    // Whether Root, which BuildAOTree made with no outer query, is the tree a
    // build for an outer query makes once the conditions left over are
    // offered to it: one stored table read under the conditions of its
    // columns, where either all or none were applied and none left holds a
    // subquery.
    bool CanFinishForOuterQuery(const TKLDAO &Root) const;
    // ExecSQL of a subquery for ParentQueryAO and ParentCursor on Root, a
    // tree that CanFinishForOuterQuery accepted, instead of a new build.
    void ExecBuilt(std::unique_ptr<TKLDAO> Root, TKLDAO *ParentQueryAO, TKLDCursor *ParentCursor);

    std::unique_ptr<TKLDQueryExprNode> FRootNode;
    std::vector<TKLDSortSpecification> OrderBySpecs;

private:
    friend class TKLDSQLCommand;
    using TKLDSQLCursorCommand::TKLDSQLCursorCommand;

    std::unique_ptr<TKLDQueryExprNode> ParseQueryExpression();
    std::unique_ptr<TKLDQueryExprNode> ParseTerm();
    std::unique_ptr<TKLDQueryExprNode> ParsePrimary();
    void ParseSetOptions(bool &All, bool &Corresponding, std::unique_ptr<std::vector<std::string>> &Columns);
    std::unique_ptr<TKLDAO> BuildNode(TKLDQueryExprNode &Node, TKLDQuery &Query, bool RequestLive,
                                      TKLDAO *ParentQueryAO, TKLDCursor *ParentCursor,
                                      bool AllowNotAppliedConditions);
    // A parse is used by one tree: a second run parses the command again.
    void Reparse();
    void CopyIntoTable(TKLDQuery &Query);
    // Opens, locks and executes Root, then unlocks it. ForNewOuterRow: Root
    // is a table that ran for the same outer query and keeps its filter's
    // binding when nothing it was bound to changed.
    void Execute(TKLDAO &Root, bool IsRoot, TKLDAO *ParentQueryAO, TKLDCursor *ParentCursor,
                 bool ForNewOuterRow = false);

    std::int32_t FCommandNo = 0;
    std::int32_t FTokenNo = 0;
    bool FBuilt = false;
    // Whether ExecAgain may keep the filter's binding, for the tree it
    // last ran.
    const TKLDAO *FBindingCheckedFor = nullptr;
    bool FKeepsBinding = false;
    std::unique_ptr<TKLDAO> FRootAO;
    // The last run's tree is parked for the next (TKLDAO::ParkForNextRun),
    // its expressions those of the build.
    bool FTreeKept = false;
};

// ORDER BY on the root operator.
void ApplyOrderBy(TKLDAO &Root, const std::vector<TKLDSortSpecification> &Specs);
