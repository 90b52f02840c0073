/*
 * Ties a database transaction to a scope: the guard that started it rolls it back on destruction
 * unless Commit went through.
 */
#include "db/access/transaction_guard.h"

#include "db/access/database.h"

TKLDTransactionGuard::TKLDTransactionGuard(TKLDDatabase &Database) : FDatabase(Database)
{
    FDatabase.StartTransaction();
}

TKLDTransactionGuard::TKLDTransactionGuard(TKLDDatabase &Database, JoinOrStartTag)
    : FDatabase(Database), FActive(!Database.InTransaction())
{
    if (FActive)
        FDatabase.StartTransaction();
}

TKLDTransactionGuard::~TKLDTransactionGuard()
{
    if (!FActive)
        return;
    try {
        FDatabase.Rollback();
    } catch (...) {
        // A destructor that may run during unwinding must not throw.
    }
}

void TKLDTransactionGuard::Commit(bool DoFlushBuffers)
{
    if (FActive)
        FDatabase.Commit(DoFlushBuffers);
    // Not reached when the commit throws, so the destructor then still rolls back.
    FActive = false;
}
