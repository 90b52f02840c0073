/*
 * Declares statements that hold their whole command after Parse, so ExecSQL needs nothing but the
 * query whose database it acts on. The inherited constructors stay protected;
 * TKLDSQLCommand::Create makes the objects and parses them.
 */
#pragma once
// START TRANSACTION, COMMIT [WORK] [FLUSH] and ROLLBACK, run on the query
// component's database component.

#include "db/query/statements/sql_command.h"

class TKLDSQLStartTransaction : public TKLDSQLCommand {
public:
    void Parse() override;
    void ExecSQL(TKLDQuery &Query, bool IsRoot, bool RequestLive, bool &ReadOnly, TKLDAO *ParentQueryAO,
                 TKLDCursor *ParentCursor) override;

private:
    friend class TKLDSQLCommand;
    using TKLDSQLCommand::TKLDSQLCommand;
};

class TKLDSQLCommit : public TKLDSQLCommand {
public:
    void Parse() override;
    void ExecSQL(TKLDQuery &Query, bool IsRoot, bool RequestLive, bool &ReadOnly, TKLDAO *ParentQueryAO,
                 TKLDCursor *ParentCursor) override;

    // Set by Parse when FLUSH is among the words after COMMIT, and handed to the database's Commit
    // by ExecSQL.
    bool FFlush = false;

private:
    friend class TKLDSQLCommand;
    using TKLDSQLCommand::TKLDSQLCommand;
};

class TKLDSQLRollback : public TKLDSQLCommand {
public:
    void Parse() override;
    void ExecSQL(TKLDQuery &Query, bool IsRoot, bool RequestLive, bool &ReadOnly, TKLDAO *ParentQueryAO,
                 TKLDCursor *ParentCursor) override;

private:
    friend class TKLDSQLCommand;
    using TKLDSQLCommand::TKLDSQLCommand;
};
