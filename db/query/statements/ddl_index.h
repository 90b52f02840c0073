/*
 * Declares the two index commands, each split into Parse, which fills the public fields from the
 * statement, and ExecSQL, which applies them to the table and so has to run second.
 */
#pragma once
// CREATE [UNIQUE] INDEX and DROP INDEX, run through private table and
// database components (OpenTargetTable).

#include "db/query/statements/ddl_table.h"

class TKLDDDLCreateIndex : public TKLDSQLCommand {
public:
    void Parse() override;
    void ExecSQL(TKLDQuery &Query, bool IsRoot, bool RequestLive, bool &ReadOnly, TKLDAO *ParentQueryAO,
                 TKLDCursor *ParentCursor) override;

    bool Unique = false;
    std::string IndexName;
    std::string DatabaseFileName;
    std::string TableName;
    std::string TableAlias;
    std::string Password;
    bool InMemory = false;
    // Kept in the order written in the statement, each entry with its own desc and nocase flags.
    std::vector<TKLDIndexField> KLDIndexFields;

private:
    friend class TKLDSQLCommand;
    using TKLDSQLCommand::TKLDSQLCommand;
};

class TKLDDDLDropIndex : public TKLDSQLCommand {
public:
    void Parse() override;
    void ExecSQL(TKLDQuery &Query, bool IsRoot, bool RequestLive, bool &ReadOnly, TKLDAO *ParentQueryAO,
                 TKLDCursor *ParentCursor) override;

    // Last part of the dotted name, after the table name.
    std::string IndexName;
    std::string DatabaseFileName;
    std::string TableName;
    std::string TableAlias;
    std::string Password;
    bool InMemory = false;

private:
    friend class TKLDSQLCommand;
    using TKLDSQLCommand::TKLDSQLCommand;
};
