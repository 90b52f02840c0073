#pragma once
// A transaction for the length of a scope: created on a database component it
// starts a transaction; Commit commits it; leaving the scope any other way
// (an early return, an exception) rolls it back, so a save of several
// statements is all-or-nothing.
//
//   TKLDTransactionGuard transaction(database);
//   ... the statements of the save ...
//   transaction.Commit();

class TKLDDatabase;

class TKLDTransactionGuard {
public:
    explicit TKLDTransactionGuard(TKLDDatabase &Database);
    TKLDTransactionGuard(const TKLDTransactionGuard &) = delete;
    TKLDTransactionGuard &operator=(const TKLDTransactionGuard &) = delete;
    // Rolls back a transaction that was not committed. A failing rollback
    // cannot be reported from here; the database is then left to its own
    // recovery, as after a crash.
    ~TKLDTransactionGuard();

    void Commit(bool DoFlushBuffers = true);

private:
    TKLDDatabase &FDatabase;
    bool FActive = true;
};
