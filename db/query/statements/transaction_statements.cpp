/*
 * Parses and runs the transaction commands. Parse checks the words in order, raises at the token
 * that does not fit, and for COMMIT also keeps the FLUSH flag; ExecSQL then makes one call on the
 * query's database and leaves its other parameters alone.
 */
#include "db/query/statements/transaction_statements.h"

#include "db/access/database.h"
#include "db/access/dataset_errors.h"
#include "db/query/query.h"
#include "db/storage/common/exception.h"

namespace {

TKLDDatabase &QueryDatabase(TKLDQuery &Query)
{
    // DatabaseError has to leave by an exception, because the pointer is dereferenced right after
    // it.
    if (!Query.Database())
        DatabaseError("Database not open", Query.Name());
    return *Query.Database();
}

} // namespace

void TKLDSQLStartTransaction::Parse()
{
    if (!ReadCurrentToken())
        throw EKLDException(kErrBlankSqlCommandInSQLStartTransactionParse);
    if (!IsReservedWord(Token, rwSTART))
        RaiseTokenExpected(kErrTokenExpectedInSQLStartTransactionParse, rwSTART);
    if (!ReadNextToken())
        RaiseUnexpectedEnd(kErrUnexpectedEndSqlCommandInSQLStartTransactionParse);
    if (!IsReservedWord(Token, rwTRANSACTION))
        RaiseTokenExpected(kErrTokenExpectedInSQLStartTransactionParse2, rwTRANSACTION);
    // The result is ignored, since the command may end after TRANSACTION.
    ReadNextToken();
}

void TKLDSQLStartTransaction::ExecSQL(TKLDQuery &Query, bool, bool, bool &, TKLDAO *, TKLDCursor *)
{
    QueryDatabase(Query).StartTransaction();
}

void TKLDSQLCommit::Parse()
{
    if (!ReadCurrentToken())
        throw EKLDException(kErrBlankSqlCommandInSQLCommitParse);
    if (!IsReservedWord(Token, rwCOMMIT))
        RaiseTokenExpected(kErrTokenExpectedInSQLCommitParse, rwCOMMIT);
    // Reads to the end of the command, so FLUSH counts with or without WORK before it.
    while (ReadNextToken())
        if (IsReservedWord(Token, rwFLUSH))
            FFlush = true;
}

void TKLDSQLCommit::ExecSQL(TKLDQuery &Query, bool, bool, bool &, TKLDAO *, TKLDCursor *)
{
    QueryDatabase(Query).Commit(FFlush);
}

void TKLDSQLRollback::Parse()
{
    if (!ReadCurrentToken())
        throw EKLDException(kErrBlankSqlCommandInSQLRollbackParse);
    if (!IsReservedWord(Token, rwROLLBACK))
        RaiseTokenExpected(kErrTokenExpectedInSQLRollbackParse, rwROLLBACK);
}

void TKLDSQLRollback::ExecSQL(TKLDQuery &Query, bool, bool, bool &, TKLDAO *, TKLDCursor *)
{
    QueryDatabase(Query).Rollback();
}
