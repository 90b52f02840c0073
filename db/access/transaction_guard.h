#pragma once
// A transaction for the length of a scope: created on a database component it
// starts a transaction; Commit commits it; leaving the scope any other way
// (an early return, an exception) rolls it back, so a save of several
// statements is all-or-nothing.
//
//   TKLDTransactionGuard transaction(database);
//   ... the statements of the save ...
//   transaction.Commit();
//
// A step that may run inside a caller's save or on its own (a fill that
// wants one commit rather than one per row) joins the open transaction, or
// starts one when there is none:
//
//   TKLDTransactionGuard transaction(database, TKLDTransactionGuard::JoinOrStart);
//
// A guard that joined neither commits nor rolls back: the transaction is its
// owner's, and an exception that goes on to the owner rolls it back there.

class TKLDDatabase;

class TKLDTransactionGuard {
public:
    struct JoinOrStartTag {};
    static constexpr JoinOrStartTag JoinOrStart{};

    explicit TKLDTransactionGuard(TKLDDatabase &Database);
    TKLDTransactionGuard(TKLDDatabase &Database, JoinOrStartTag);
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
