#include "db/sql/statements/row_statements.h"

#include "db/storage/common/exception.h"

void TKLDSQLRowStatement::Parse()
{
    ReadCurrentToken();
    RaiseAtToken(30363, "Statement '%s' is not supported by this engine at line %d, column %d");
}

void TKLDSQLRowStatement::ExecSQL(TKLDQuery &, bool, bool, bool &, TKLDAO *, TKLDCursor *) {}
