#pragma once
// INSERT, UPDATE and DELETE. Until they are built, each refuses to run with
// an engine error.

#include "db/sql/statements/sql_command.h"

class TKLDSQLRowStatement : public TKLDSQLCommand {
public:
    void Parse() override;
    void ExecSQL(TKLDQuery &Query, bool IsRoot, bool RequestLive, bool &ReadOnly, TKLDAO *ParentQueryAO,
                 TKLDCursor *ParentCursor) override;

protected:
    using TKLDSQLCommand::TKLDSQLCommand;
};

class TKLDSQLInsert : public TKLDSQLRowStatement {
    friend class TKLDSQLCommand;
    using TKLDSQLRowStatement::TKLDSQLRowStatement;
};

class TKLDSQLUpdate : public TKLDSQLRowStatement {
    friend class TKLDSQLCommand;
    using TKLDSQLRowStatement::TKLDSQLRowStatement;
};

class TKLDSQLDelete : public TKLDSQLRowStatement {
    friend class TKLDSQLCommand;
    using TKLDSQLRowStatement::TKLDSQLRowStatement;
};
