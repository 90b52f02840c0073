#include "db/access/transaction_guard.h"

#include "db/access/database.h"

TKLDTransactionGuard::TKLDTransactionGuard(TKLDDatabase &Database) : FDatabase(Database)
{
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
    FDatabase.Commit(DoFlushBuffers);
    FActive = false;
}
