#include "db/access/session.h"

#include "db/access/database.h"
#include "db/access/database_data_list.h"
#include "db/access/dataset_errors.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/same_text.h"

#include <algorithm>

namespace {

bool ListAlive = false;

// Holds the process-wide section for a scope.
class TSection {
public:
    TSection() { SessionSection().lock(); }
    TSection(const TSection &) = delete;
    TSection &operator=(const TSection &) = delete;
    ~TSection() { SessionSection().unlock(); }
};

} // namespace

std::recursive_mutex &SessionSection()
{
    static std::recursive_mutex section;
    return section;
}

TKLDSessionList &Sessions()
{
    // The stores outlive the sessions that close their databases.
    DatabaseDataList();
    static TKLDSessionList list;
    return list;
}

TKLDSession &DefaultSession() { return Sessions().DefaultSession(); }

bool SessionListAlive() { return ListAlive; }

// -- Session list

TKLDSessionList::TKLDSessionList()
{
    auto session = std::unique_ptr<TKLDSession>(new TKLDSession());
    session->FSessionName = "Default";
    session->FDefault = true;
    FDefaultSession = session.get();
    FSessions.push_back(FDefaultSession);
    FOwnedSessions.push_back(std::move(session));
    ListAlive = true;
}

TKLDSessionList::~TKLDSessionList()
{
    while (!FOwnedSessions.empty())
        FOwnedSessions.pop_back();
    ListAlive = false;
}

TKLDSession *TKLDSessionList::FindSession(std::string_view SessionName) const
{
    const TSection section;
    if (SessionName.empty())
        return FDefaultSession;
    for (TKLDSession *session : FSessions)
        if (SameUtf8Text(session->SessionName(), SessionName))
            return session;
    return nullptr;
}

TKLDSession &TKLDSessionList::GetSessionByName(std::string_view SessionName) const
{
    TKLDSession *session = FindSession(SessionName);
    if (!session)
        throw EKLDException(kErrInvalidSessionName, {KLDUtf8{SessionName}});
    return *session;
}

TKLDSession &TKLDSessionList::OpenSession(std::string_view SessionName)
{
    TKLDSession *session = FindSession(SessionName);
    if (!session) {
        FOwnedSessions.push_back(std::make_unique<TKLDSession>(SessionName));
        session = FOwnedSessions.back().get();
    }
    session->Open();
    return *session;
}

std::vector<std::string> TKLDSessionList::GetSessionNames() const
{
    const TSection section;
    std::vector<std::string> names;
    for (const TKLDSession *session : FSessions)
        names.push_back(session->SessionName());
    return names;
}

TKLDSession *TKLDSessionList::CurrentSession() const
{
    for (TKLDSession *session : FSessions)
        if (session->Handle() && session->Handle() == FCurrentToken)
            return session;
    return nullptr;
}

void TKLDSessionList::SetCurrentSession(TKLDSession *Session) { FCurrentToken = Session ? Session->Handle() : nullptr; }

// -- Session

TKLDSession::TKLDSession(std::string_view SessionName)
{
    if (!SessionListAlive())
        return; // the default session, made by the list itself
    SetSessionName(SessionName);
    const TSection section;
    Sessions().FSessions.push_back(this);
}

TKLDSession::~TKLDSession()
{
    SetActive(false);
    while (!FDatabases.empty()) {
        TKLDDatabase *database = FDatabases.back();
        FDatabases.pop_back();
        database->ForgetSession();
    }
    if (!SessionListAlive())
        return;
    TKLDSessionList &list = Sessions();
    const TSection section;
    std::erase(list.FSessions, this);
    if (list.FCurrentToken && !Active() && list.CurrentSession() == nullptr && list.FDefaultSession != this)
        list.SetCurrentSession(list.FDefaultSession->Active() ? list.FDefaultSession : nullptr);
}

void TKLDSession::SetSessionName(std::string_view Value)
{
    if (Active())
        DatabaseError("Cannot perform this operation on an active session");
    if (!Value.empty()) {
        const TKLDSession *other = Sessions().FindSession(Value);
        if (other && other != this)
            DatabaseError("Duplicate session name '" + std::string(Value) + "'");
    }
    FSessionName = std::string(Value);
}

void TKLDSession::SetActive(bool Value)
{
    if (Value == Active())
        return;
    const TSection section;
    if (Value) {
        if (FSessionName.empty())
            DatabaseError("Session name missing");
        if (!FDefault)
            DefaultSession().SetActive(true);
        FHandle = std::make_unique<TKLDSessionComponentManager>();
        if (SessionListAlive())
            Sessions().SetCurrentSession(this);
        return;
    }
    if (SessionListAlive())
        Sessions().SetCurrentSession(this);
    for (std::size_t i = FDatabases.size(); i-- > 0;) {
        TKLDDatabase &database = *FDatabases[i];
        if (database.Temporary())
            FreeTemporary(database);
        else
            database.Close();
    }
    FHandle.reset();
    if (SessionListAlive() && !FDefault)
        Sessions().SetCurrentSession(&DefaultSession());
}

void TKLDSession::LockSession()
{
    SessionSection().lock();
    try {
        if (!Active())
            SetActive(true);
        else
            Sessions().SetCurrentSession(this);
    } catch (...) {
        SessionSection().unlock();
        throw;
    }
}

void TKLDSession::UnlockSession() { SessionSection().unlock(); }

TKLDDatabase *TKLDSession::FindDatabase(std::string_view DatabaseName)
{
    const TSection section;
    for (TKLDDatabase *database : FDatabases)
        if (!database->DatabaseName().empty() && SameUtf8Text(database->DatabaseName(), DatabaseName))
            return database;
    return nullptr;
}

TKLDDatabase &TKLDSession::AcquireDatabase(std::string_view DatabaseName)
{
    const TKLDSessionLock lock(*this);
    TKLDDatabase *database = FindDatabase(DatabaseName);
    TKLDDatabase *created = nullptr;
    if (!database) {
        FTemporaryDatabases.push_back(std::make_unique<TKLDDatabase>(this));
        created = database = FTemporaryDatabases.back().get();
        created->SetDatabaseName(DatabaseName);
        created->SetKeepConnection(FKeepConnections);
        created->SetTemporary(true);
        created->SetSilentMode(true);
    }
    try {
        database->Open();
    } catch (...) {
        if (created)
            FreeTemporary(*created);
        throw;
    }
    database->AddRef();
    return *database;
}

void TKLDSession::CloseDatabase(TKLDDatabase &Database)
{
    Database.Release();
    if (Database.RefCount() > 0 || Database.KeepConnection())
        return;
    if (Database.Temporary())
        FreeTemporary(Database);
    else
        Database.Close();
}

void TKLDSession::FreeTemporary(TKLDDatabase &Database)
{
    const TSection section;
    const auto it = std::find_if(FTemporaryDatabases.begin(), FTemporaryDatabases.end(),
                                 [&](const auto &owned) { return owned.get() == &Database; });
    if (it == FTemporaryDatabases.end())
        return;
    std::unique_ptr<TKLDDatabase> freed = std::move(*it);
    FTemporaryDatabases.erase(it);
}

void TKLDSession::DropConnections()
{
    const TSection section;
    for (std::size_t i = FDatabases.size(); i-- > 0;)
        if (FDatabases[i]->Temporary() && FDatabases[i]->RefCount() == 0)
            FreeTemporary(*FDatabases[i]);
}

std::vector<std::string> TKLDSession::GetDatabaseNames() const
{
    std::vector<std::string> names;
    for (const TKLDDatabase *database : FDatabases)
        names.push_back(database->DatabaseName());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> TKLDSession::GetTableNames(std::string_view DatabaseName)
{
    if (DatabaseName.empty())
        return {};
    TKLDDatabase &database = OpenDatabase(DatabaseName);
    struct Releasing {
        TKLDSession &Session;
        TKLDDatabase &Database;
        ~Releasing() { Session.CloseDatabase(Database); }
    } releasing{*this, database};
    return database.GetTablesList();
}

void TKLDSession::AddDatabase(TKLDDatabase &Database)
{
    {
        const TSection section;
        FDatabases.push_back(&Database);
    }
    DBNotification(dbAdd, Database);
}

void TKLDSession::RemoveDatabase(TKLDDatabase &Database)
{
    {
        const TSection section;
        std::erase(FDatabases, &Database);
    }
    DBNotification(dbRemove, Database);
}

void TKLDSession::DBNotification(TKLDDatabaseEvent Event, TKLDDatabase &Database)
{
    if (OnDBNotify)
        OnDBNotify(Event, Database);
}
