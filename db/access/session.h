#pragma once
// Sessions group database components by name and resolve the database name
// of a dataset to a TKLDDatabase: the declared one of that name, or a
// temporary one the session makes (and frees again when no dataset uses it
// and KeepConnections is False). The session list is made on first use with
// the default session "Default", the one the program uses throughout.
//
// One process-wide critical section (re-entrant) guards activation, the
// lookup and acquisition of databases and their removal.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class TKLDDatabase;

// A session's token while it is active; only its identity matters.
class TKLDSessionComponentManager {};

enum TKLDDatabaseEvent : std::uint8_t { dbOpen, dbClose, dbAdd, dbRemove };
using TKLDDatabaseNotifyEvent = std::function<void(TKLDDatabaseEvent Event, TKLDDatabase &Database)>;

class TKLDSession {
public:
    // Joins the session list; a non-empty name must be new there.
    explicit TKLDSession(std::string_view SessionName = {});
    TKLDSession(const TKLDSession &) = delete;
    TKLDSession &operator=(const TKLDSession &) = delete;
    // Deactivates and leaves the list.
    ~TKLDSession();

    bool Active() const { return FHandle != nullptr; }
    // Activating a session other than the default one activates the default
    // first; deactivating frees its temporary databases and closes the others.
    void SetActive(bool Value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TKLDSessionComponentManager *Handle() const { return FHandle.get(); }
    bool IsDefault() const { return FDefault; }

    const std::string &SessionName() const { return FSessionName; }
    // Inactive sessions only; a name another session has is refused.
    void SetSessionName(std::string_view Value);
    bool KeepConnections() const { return FKeepConnections; }
    void SetKeepConnections(bool Value) { FKeepConnections = Value; }

    // Enters the process-wide section and activates the session.
    void LockSession();
    void UnlockSession();

    std::int32_t DatabaseCount() const { return static_cast<std::int32_t>(FDatabases.size()); }
    TKLDDatabase &Databases(std::int32_t Index) const { return *FDatabases.at(static_cast<std::size_t>(Index)); }
    // Case ignored; nullptr when none.
    TKLDDatabase *FindDatabase(std::string_view DatabaseName);
    TKLDDatabase &OpenDatabase(std::string_view DatabaseName) { return AcquireDatabase(DatabaseName); }
    // The database of that name (a temporary one when none is declared),
    // opened, with one more reference.
    TKLDDatabase &AcquireDatabase(std::string_view DatabaseName);
    // Releases one reference.
    void CloseDatabase(TKLDDatabase &Database);
    // Frees the temporary databases no dataset uses.
    void DropConnections();
    std::vector<std::string> GetDatabaseNames() const;
    std::vector<std::string> GetTableNames(std::string_view DatabaseName);

    TKLDDatabaseNotifyEvent OnDBNotify;

    // For the database components.
    void AddDatabase(TKLDDatabase &Database);
    void RemoveDatabase(TKLDDatabase &Database);
    void DBNotification(TKLDDatabaseEvent Event, TKLDDatabase &Database);

private:
    friend class TKLDSessionList;
    void FreeTemporary(TKLDDatabase &Database);

    std::unique_ptr<TKLDSessionComponentManager> FHandle;
    std::vector<TKLDDatabase *> FDatabases;
    std::vector<std::unique_ptr<TKLDDatabase>> FTemporaryDatabases;
    bool FKeepConnections = true;
    bool FDefault = false;
    std::string FSessionName;
};

class TKLDSessionList {
public:
    TKLDSessionList(const TKLDSessionList &) = delete;
    TKLDSessionList &operator=(const TKLDSessionList &) = delete;

    // An empty name gives the default session; case ignored; nullptr when none.
    TKLDSession *FindSession(std::string_view SessionName) const;
    // As FindSession; EKLDException 20002 "Invalid session name '%s'" when none.
    TKLDSession &GetSessionByName(std::string_view SessionName) const;
    // Finds or creates the session, then activates it.
    TKLDSession &OpenSession(std::string_view SessionName);
    std::vector<std::string> GetSessionNames() const;
    std::int32_t Count() const { return static_cast<std::int32_t>(FSessions.size()); }
    TKLDSession &Sessions(std::int32_t Index) const { return *FSessions.at(static_cast<std::size_t>(Index)); }
    TKLDSession *CurrentSession() const;
    void SetCurrentSession(TKLDSession *Session);
    TKLDSession &DefaultSession() const { return *FDefaultSession; }

private:
    friend class TKLDSession;
    friend TKLDSessionList &Sessions();
    TKLDSessionList();
    ~TKLDSessionList();

    std::vector<TKLDSession *> FSessions;
    std::vector<std::unique_ptr<TKLDSession>> FOwnedSessions;
    TKLDSession *FDefaultSession = nullptr;
    TKLDSessionComponentManager *FCurrentToken = nullptr;
};

// The one list of the process, made on first use with the default session.
TKLDSessionList &Sessions();
TKLDSession &DefaultSession();
// False once the list is gone at program end.
bool SessionListAlive();
// The process-wide critical section of sessions.
std::recursive_mutex &SessionSection();

// A session's lock (LockSession) held for a scope.
class TKLDSessionLock {
public:
    explicit TKLDSessionLock(TKLDSession &Session) : FSession(Session) { FSession.LockSession(); }
    TKLDSessionLock(const TKLDSessionLock &) = delete;
    TKLDSessionLock &operator=(const TKLDSessionLock &) = delete;
    ~TKLDSessionLock() { FSession.UnlockSession(); }

private:
    TKLDSession &FSession;
};
