#pragma once
// INSERT, UPDATE and DELETE. They change rows through table components of
// their own, never through stored records directly: INSERT inserts and posts
// into a private component on the target; UPDATE and DELETE first run an
// internal SELECT that finds the rows (a live, filtered view of the table),
// then change or delete those rows through a second component on the same
// table. Outside a transaction the change runs under the table write lock
// and in a batch update, so that a failure cancels what the batch did.

#include "db/access/cursor.h"
#include "db/sql/expression.h"
#include "db/query/statements/select_statement.h"
#include "db/query/statements/sql_command.h"
#include "db/storage/common/native_errors.h"
#include "db/storage/table/storage_session.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TKLDVariant;

class TKLDSQLRowStatement : public TKLDSQLCommand {
public:
    ~TKLDSQLRowStatement() override;

protected:
    using TKLDSQLCommand::TKLDSQLCommand;

    // Moves to the next token; the command ending there raises Code.
    void NextToken(const TKLDNativeError &EndError);
    // Nothing may follow the statement.
    void CheckEnd() const;
    // A copy of token No of the current command (tktNone outside it), for
    // an error at a place the parse has left.
    TToken TokenNo(std::int32_t No) const;
    // The value into column FieldNo (visible number) of Table's current
    // record, read in the column's own type: the empty text is NULL, texts
    // become numbers (a point, else the program's decimal separator), dates
    // ("DD/MM/YYYY", "YYYY-MM-DD") and date-times, BLOBs take bytes.
    static void AssignValueToField(const TKLDVariant *Value, TKLDTable &Table, std::int32_t FieldNo);
    // Value, neither NULL nor for a BLOB, read in Field's type as
    // AssignValueToField reads it.
    static void ConvertForField(const TKLDVariant &Value, const TField &Field, TKLDVariant &Converted);
    // The live view of the table that an internal SELECT found the rows in,
    // and a second component on the same table to change them through.
    static TKLDTable &LiveResult(TKLDSQLSelect &Select, bool ReadOnly);
    static std::unique_ptr<TKLDTable> OpenSecondTable(const TKLDTable &Result);
    class TSecondTable;
    // Whether no value of Values holds a subquery: values without one run
    // again on their parse.
    static bool HoldNoSubquery(const std::vector<std::unique_ptr<TKLDExpression>> &Values);
    // Adds the constants that hold the literals of Values to Constants;
    // False when a literal may be read otherwise.
    static bool CollectValueLiterals(const std::vector<std::unique_ptr<TKLDExpression>> &Values,
                                     std::vector<TKLDExprNodeConst *> &Constants);
};

// The target component of an INSERT into a table of the query's own
// database. The query keeps it from one INSERT run to the next, so that an
// INSERT into the same table, prepared or not, takes it back instead of
// making another. It is closed between runs, except within a transaction,
// where an INSERT ... VALUES leaves it open, on its session's list, until
// the transaction ends. UPDATE and DELETE on the table change their rows
// through it too, and give it back.
class TKLDInsertTarget final : private TKLDTransactionKept {
public:
    TKLDInsertTarget(TKLDQuery &Query, std::unique_ptr<TKLDTargetTable> Target, std::string TableName);
    ~TKLDInsertTarget();
    TKLDInsertTarget(const TKLDInsertTarget &) = delete;
    TKLDInsertTarget &operator=(const TKLDInsertTarget &) = delete;

    // Whether it is the component an INSERT into TableName on Query's database would make.
    bool MadeFor(const TKLDQuery &Query, const std::string &TableName) const;
    TKLDTable &Table() const { return *FTarget->Table; }
    // After a run that went well: left open within a transaction when
    // KeepOpen, else closed.
    void AfterRun(bool KeepOpen);

private:
    void ReleaseKept() override;
    void Forget();

    std::unique_ptr<TKLDTargetTable> FTarget;
    std::string FSessionName;
    std::string FDatabaseName;
    std::string FTableName;
    TKLDStorageSession *FKeptBy = nullptr;
};

class TKLDSQLInsert : public TKLDSQLRowStatement {
public:
    ~TKLDSQLInsert() override;

    void Parse() override;
    void ExecSQL(TKLDQuery &Query, bool IsRoot, bool RequestLive, bool &ReadOnly, TKLDAO *ParentQueryAO,
                 TKLDCursor *ParentCursor) override;
    // INSERT ... VALUES without subqueries runs again as it was parsed:
    // with new parameter values, or kept with its query for the same text
    // with other literals.
    const std::vector<TKLDExprNodeConst *> *ParameterConstants() override;
    bool CanRunAgain() override;
    bool ReleaseRun() override;
    bool CollectLiteralConstants(std::vector<TKLDExprNodeConst *> &Constants) override;
    // Its values are read from the parse's own expressions at each run.
    bool KeepsLiteralConstants() const override { return true; }

    std::string TableName;
    std::string DatabaseFileName;
    std::string Password;
    // The column list; empty when none was given.
    std::vector<std::string> FieldNames;
    // One list of value expressions per VALUES row.
    std::vector<std::vector<std::unique_ptr<TKLDExpression>>> FieldValues;
    // INSERT ... SELECT.
    std::unique_ptr<TKLDSQLSelect> InternalSelecter;

private:
    friend class TKLDSQLCommand;
    using TKLDSQLRowStatement::TKLDSQLRowStatement;

    void ParseSelect();
    void ParseValues();
    // The visible field numbers that Count values go to, in order.
    std::vector<std::int32_t> TargetFields(const TKLDTable &Table, std::size_t Count, const TToken &At) const;
    // True when FFields, found on an earlier run, still names Table's fields.
    bool KeptFieldsHold(const TKLDTable &Table) const;
    void InsertValues(TKLDTable &Table);
    void InsertFromSelect(TKLDQuery &Query, TKLDTable &Table);
    TToken FValuesToken;
    TToken FSelectToken;
    // The visible field numbers of each VALUES row, as the last run found them.
    std::vector<std::vector<std::int32_t>> FFields;
    // The making of the target's field list in which FFields were last found
    // to hold; 0 for none.
    mutable std::uint64_t FFieldsHeldIn = 0;
    // The parsed values never change: their parameter constants are found
    // once, and whether they hold a subquery.
    std::optional<bool> FHoldsNoSubquery;
    bool FConstantsFound = false;
    bool FRunsAgain = false;
    std::vector<TKLDExprNodeConst *> FConstants;

    // A text read as a date, time or number for a column, kept with the
    // text: a statement run in a loop mostly writes the same text there
    // again (a document's date, a rate), which reads as the same value.
    struct TReadText {
        bool Valid = false;
        TFieldType FieldType = ftUnknown;
        TKLDBaseFieldType SourceType = bftUnknown;
        std::string Source;
        TKLDVariant Value;
        // The column's type and where it lies in the record, found once for
        // each open of the target (FieldsMade).
        std::uint64_t ColumnMade = 0;
        TFieldType ColumnType = ftUnknown;
        bool HasSlot = false;
        TKLDFieldSlot Slot;
    };
    // Per VALUES row and column, as FFields; from the second run on.
    std::vector<std::vector<TReadText>> FReadTexts;
    bool FRunBefore = false;
    // As AssignValueToField, through Kept for a text read as a date, time or number.
    static void AssignReadingOnce(const TKLDVariant *Value, TKLDTable &Table, std::int32_t FieldNo, TReadText &Kept);
    [[gnu::noinline]] static void ReadText(const TKLDVariant &Value, TKLDTable &Table, std::int32_t FieldNo,
                                           TReadText &Kept);
    [[gnu::noinline]] static void WriteReading(TKLDTable &Table, std::int32_t FieldNo, const TReadText &Kept);
};

class TKLDSQLUpdate : public TKLDSQLRowStatement {
public:
    ~TKLDSQLUpdate() override;

    void Parse() override;
    void ExecSQL(TKLDQuery &Query, bool IsRoot, bool RequestLive, bool &ReadOnly, TKLDAO *ParentQueryAO,
                 TKLDCursor *ParentCursor) override;
    // An assignment list without subqueries runs again on its parse: each
    // run builds the internal SELECT's tree anew from the kept expressions,
    // on the table as it is then.
    bool CanRunAgain() override;
    bool ReleaseRun() override;
    bool CollectLiteralConstants(std::vector<TKLDExprNodeConst *> &Constants) override;

    std::string DatabaseFileName;
    std::string TableName;
    std::string Password;
    std::string FTablePseudonym;
    // The columns to set, in order, and one value expression for each.
    std::vector<std::string> FieldNames;
    std::vector<std::unique_ptr<TKLDExpression>> FieldValues;
    // SET (a, b) = (SELECT ...): the k-th column of the row subquery goes to the k-th column.
    bool IsFieldValuesSubquery = false;
    std::unique_ptr<TKLDExpression> FieldValuesSubqueryExpr;
    // The lexer of the internal SELECT goes after the statement built on it.
    std::unique_ptr<TKLDLexer> FSelectLexer;
    std::unique_ptr<TKLDSQLSelect> InternalSelecter;

private:
    friend class TKLDSQLCommand;
    using TKLDSQLRowStatement::TKLDSQLRowStatement;

    // The column at the current token, "table.column" allowed; reading moves past it.
    std::string ParseColumn();
    void BuildInternalSelect(const TToken &At, bool HasWhere);
    void ChangeRows(TKLDTable &Result, TKLDTable &Target, const std::vector<std::int32_t> &FieldNos);
    // The change of the rows Result shows through Target, under the locks
    // and, outside a transaction, in a batch tried again while it fails.
    void ChangeRowsLocked(TKLDTable &Result, TKLDTable &Target);
};

class TKLDSQLDelete : public TKLDSQLRowStatement {
public:
    ~TKLDSQLDelete() override;

    void Parse() override;
    void ExecSQL(TKLDQuery &Query, bool IsRoot, bool RequestLive, bool &ReadOnly, TKLDAO *ParentQueryAO,
                 TKLDCursor *ParentCursor) override;
    // Runs again on its parse as its internal SELECT can: each run builds
    // that one's tree anew, on the table as it is then.
    bool CanRunAgain() override;
    bool ReleaseRun() override;
    bool CollectParseConstants(std::vector<TKLDExprNodeConst *> &Constants) override;
    bool CollectLiteralConstants(std::vector<TKLDExprNodeConst *> &Constants) override;

    std::unique_ptr<TKLDSQLSelect> InternalSelecter;

private:
    friend class TKLDSQLCommand;
    using TKLDSQLRowStatement::TKLDSQLRowStatement;

    void DeleteRows(TKLDTable &Result, TKLDTable &Target);
    // The rows Result shows, in its order.
    static std::vector<TKLDPageItemID> RowsFound(TKLDTable &Result);
};
