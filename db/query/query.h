#pragma once
// TKLDQuery: the SQL dataset. It holds SQL text and parameters and hands the
// text to a statement processor, either to run it without a result
// (ExecSQL) or to open the last command's result as a dataset (Open).
// TKLDQueryDataLink ties a query to a master data source whose current
// record gives the parameters the program did not set.
//
// Database flags of the query (see TKLDDataSet::SetDatabaseFlag): 0 open,
// 1 prepared, 2 running ExecSQL. Clearing the last one unprepares. Texts
// (SQL, parameter values) are UTF-8.

#include "db/access/dataset.h"
#include "db/sql/expression_services.h"
#include "db/query/query_params.h"
#include "db/query/operators/result_table_pool.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TKLDInsertTarget;
class TKLDQuery;
class TKLDSQLProcessor;

// The master side of a master-detail link: a dataset whose current record
// gives parameter values; it tells its links when the dataset opens, closes
// or moves.
class TKLDDataSource {
public:
    explicit TKLDDataSource(TKLDDataSet *DataSet = nullptr) : FDataSet(DataSet) {}
    TKLDDataSource(const TKLDDataSource &) = delete;
    TKLDDataSource &operator=(const TKLDDataSource &) = delete;
    // Its links lose their source.
    ~TKLDDataSource();
    TKLDDataSet *DataSet() const { return FDataSet; }
    void SetDataSet(TKLDDataSet *Value) { FDataSet = Value; }

    // The program calls these after it opens, closes or moves the master.
    void ActiveChanged();
    void RecordChanged();

private:
    friend class TKLDQueryDataLink;
    TKLDDataSet *FDataSet;
    std::vector<class TKLDQueryDataLink *> FLinks;
};

class TKLDQueryDataLink {
public:
    explicit TKLDQueryDataLink(TKLDQuery &Query) : FQuery(&Query) {}
    TKLDQueryDataLink(const TKLDQueryDataLink &) = delete;
    TKLDQueryDataLink &operator=(const TKLDQueryDataLink &) = delete;
    ~TKLDQueryDataLink() { SetDataSource(nullptr); }

    TKLDDataSource *DataSource() const { return FDataSource; }
    void SetDataSource(TKLDDataSource *Value);
    TKLDQuery &DetailDataSet() const { return *FQuery; }

    void ActiveChanged();
    void RecordChanged();

private:
    friend class TKLDDataSource;
    TKLDQuery *FQuery;
    TKLDDataSource *FDataSource = nullptr;
};

class TKLDQuery : public TKLDDataSet {
public:
    explicit TKLDQuery(std::string Name = {});
    ~TKLDQuery() override;

    // -- SQL text: lines, joined by "\n" for the engine.
    const std::vector<std::string> &SQL() const { return FSQL; }
    // Changes close and unprepare the query, and parse the parameters again.
    void SetSQL(const std::vector<std::string> &Lines);
    // The text split at line ends.
    void SetSQLText(std::string_view Text);
    const std::string &SQLText() const { return FSQLText; }
    // The text as last parsed for parameters.
    const std::string &Text() const { return FText; }

    // -- Parameters
    TParams &Params() { return FParams; }
    // Copies the values of same-named parameters.
    void SetParams(const TParams &Value) { FParams.AssignValues(Value); }
    TParam &ParamByName(std::string_view Name) const { return FParams.ParamByName(Name); }
    std::int32_t ParamCount() const { return FParams.Count(); }
    bool ParamCheck() const { return FParamCheck; }
    void SetParamCheck(bool Value) { FParamCheck = Value; }

    bool RequestLive() const { return FRequestLive; }
    void SetRequestLive(bool Value);

    TKLDDataSource *DataSource() const { return FDataLink.DataSource(); }
    // EDatabaseError "Circular datalinks are not allowed" for a source over this query.
    void SetDataSource(TKLDDataSource *Value);
    // The master fields the parameters name, and the query's fields of those names.
    void GetDetailLinkFields(std::vector<TField *> &MasterFields, std::vector<TField *> &DetailFields);

    // -- Running
    bool Prepared() const { return FPrepared; }
    void SetPrepared(bool Value) { Value ? Prepare() : UnPrepare(); }
    void Prepare();
    void UnPrepare();
    // Runs the text without a result; the query must be closed.
    void ExecSQL();
    // Rows touched by the last run; -1 when it opened a result.
    std::int64_t RowsAffected() const;
    TKLDSQLProcessor *StmtHandle() const { return FStmtHandle.get(); }

    void CloseForDatabase() override;

    // The names expressions of the text resolve against.
    TKLDExprDataset &ExprDataset() { return FExprDataset; }
    // The result tables of its closed runs, for the next ones.
    TKLDResultTablePool &ResultTablePool() { return FResultTablePool; }
    TKLDStoredTablePool &StoredTablePool() { return FStoredTablePool; }
    // The target components of the last INSERT runs, each for the next
    // INSERT into its table: nullptr when none is kept for TableName.
    std::unique_ptr<TKLDInsertTarget> TakeInsertTarget(const std::string &TableName);
    void KeepInsertTarget(std::unique_ptr<TKLDInsertTarget> Target);
    // The kept target for TableName, left in the list where a take and a
    // keep would put it back (the last place), for a run that uses it where
    // it lies; nullptr when none is kept.
    TKLDInsertTarget *KeptInsertTarget(const std::string &TableName);
    // Ends a kept target as a run that took it ends it when it fails.
    void DropInsertTarget(const TKLDInsertTarget &Target);

protected:
    std::unique_ptr<TKLDCursor> CreateCursorHandle() override;
    void SetDatabaseFlag(int Flag, bool Value) override;

private:
    class TQueryExprDataset : public TKLDExprDataset {
    public:
        explicit TQueryExprDataset(TKLDQuery &Query) : FQuery(Query) {}
        std::string DatabaseName() const override { return FQuery.DatabaseName(); }
        std::string SessionName() const override { return FQuery.SessionName(); }

    private:
        TKLDQuery &FQuery;
    };

    void QueryChanged();
    // Closes and unprepares, keeping the result tables and the processors
    // of the last runs.
    void CloseAndUnprepare();
    void PrepareOrUnprepare(bool Value);
    void CreateStatementHandle(const std::string &SQLText);
    TKLDCursor *RunStatement(bool Open);
    void SetParamsFromMaster();
    TKLDCursor *BindParamsAndExecute(bool Open);

    // Declared before the processor, whose statement gives its result back here.
    TKLDResultTablePool FResultTablePool;
    TKLDStoredTablePool FStoredTablePool;
    // The most recent last.
    std::vector<std::unique_ptr<TKLDInsertTarget>> FInsertTargets;
    std::unique_ptr<TKLDSQLProcessor> FStmtHandle;
    // The processors of the last runs once unprepared, without their
    // statements, the most recent last: preparing one of their texts again
    // takes its processor back, tokens and all.
    std::vector<std::unique_ptr<TKLDSQLProcessor>> FKeptStmtHandles;
    std::vector<std::string> FSQL;
    // FSQL joined, kept with it by QueryChanged.
    std::string FSQLText;
    bool FPrepared = false;
    TParams FParams;
    std::string FText;
    TKLDQueryDataLink FDataLink;
    std::int64_t FRowsAffected = -1;
    bool FRequestLive = false;
    bool FParamCheck = true;
    bool FCheckRowsAffected = false;
    TQueryExprDataset FExprDataset;
};
