#include "db/sql/statements/select_statement.h"

#include "db/storage/common/exception.h"

void TKLDSQLUnion::Parse()
{
    ReadCurrentToken();
    RaiseAtToken(30363, "Statement '%s' is not supported by this engine at line %d, column %d");
}

void TKLDSQLUnion::ExecSQL(TKLDQuery &, bool, bool, bool &, TKLDAO *, TKLDCursor *) {}
