#pragma once
// The SELECT statement with its set operations. Until its parser and
// operator tree exist, it refuses to run with an engine error.

#include "db/sql/statements/sql_command.h"

class TKLDSQLUnion : public TKLDSQLCursorCommand {
public:
    void Parse() override;
    void ExecSQL(TKLDQuery &Query, bool IsRoot, bool RequestLive, bool &ReadOnly, TKLDAO *ParentQueryAO,
                 TKLDCursor *ParentCursor) override;
    bool AllConditionsApplied() override { return true; }

private:
    friend class TKLDSQLCommand;
    using TKLDSQLCursorCommand::TKLDSQLCursorCommand;
};
