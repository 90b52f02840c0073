#include "db/access/database.h"

#include "db/access/dataset.h"
#include "db/access/dataset_errors.h"
#include "db/access/engine_dialogs.h"
#include "db/access/local_session.h"
#include "db/access/session.h"
#include "db/storage/common/exception.h"
#include "db/storage/disk/journal.h"
#include "platform/files/files.h"
#include "platform/locale/cp1252.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr std::string_view BuiltInNames[] = {"MEMORY", "TEMP"};

[[noreturn]] void RaiseFileError(const TKLDNativeError &Error, std::string_view Operation, const std::string &FileName)
{
    throw EKLDException(Error, {Operation, KLDUtf8{FileName}, KLDUtf8{std::strerror(errno)}});
}

std::string UpperName(std::string_view Name)
{
    std::string upper(Name);
    for (char &c : upper)
        c = platform::UpperCaseCp1252(c);
    return upper;
}

} // namespace

TKLDDatabase::TKLDDatabase(TKLDSession *Session, std::string Name) : FName(std::move(Name))
{
    FSession = Session ? Session : &DefaultSession();
    FSessionName = FSession->SessionName();
    FSession->AddDatabase(*this);
}

TKLDDatabase::~TKLDDatabase()
{
    // Closing a database frees only what it holds; a failure cannot be reported here.
    try {
        Close();
    } catch (...) {
        FHandle.reset();
    }
    if (FSession && SessionListAlive())
        FSession->RemoveDatabase(*this);
}

// -- Checks

void TKLDDatabase::CheckDatabaseName() const
{
    if (FDatabaseName.empty() && !FTemporary)
        DatabaseError("Database name missing", FName);
}

void TKLDDatabase::CheckSessionName(bool Required)
{
    TKLDSession *session = Required ? &Sessions().GetSessionByName(FSessionName) : Sessions().FindSession(FSessionName);
    if (session && session != FSession) {
        if (FSession)
            FSession->RemoveDatabase(*this);
        FSession = session;
        FSession->AddDatabase(*this);
        try {
            ValidateName(FDatabaseName);
        } catch (...) {
            FDatabaseName.clear();
            throw;
        }
    }
    if (!FSession)
        DatabaseError("Session name missing", FName);
    if (Required)
        FSession->Open();
}

void TKLDDatabase::CheckInactive() const
{
    if (Connected())
        DatabaseError("Cannot perform this operation on an open database", FName);
}

void TKLDDatabase::CheckActive() const
{
    if (!Connected())
        DatabaseError("Cannot perform this operation on a closed database", FName);
}

void TKLDDatabase::ValidateName(std::string_view Value)
{
    if (Value.empty() || !FSession)
        return;
    const TKLDSessionLock lock(*FSession);
    TKLDDatabase *other = FSession->FindDatabase(Value);
    if (!other || other == this)
        return;
    if (!other->Temporary() || other->RefCount() > 0)
        DatabaseError("Duplicate database name '" + std::string(Value) + "'", FName);
    FSession->DropConnections();
}

// -- Properties

void TKLDDatabase::SetDatabaseName(std::string_view Value)
{
    if (Value == FDatabaseName)
        return;
    CheckInactive();
    ValidateName(Value);
    FDatabaseName = std::string(Value);
}

void TKLDDatabase::SetDatabaseFileName(std::string_view Value)
{
    if (Value == FDatabaseFileName)
        return;
    Close();
    FDatabaseFileName = std::string(Value);
}

void TKLDDatabase::SetSessionName(std::string_view Value)
{
    CheckInactive();
    if (Value == FSessionName)
        return;
    FSessionName = std::string(Value);
    CheckSessionName(false);
}

void TKLDDatabase::SetKeepConnection(bool Value)
{
    if (Value == FKeepConnection)
        return;
    FKeepConnection = Value;
    if (!Value && FRefCount == 0)
        Close();
}

bool TKLDDatabase::IsBuiltIn() const
{
    const std::string upper = UpperName(FDatabaseName);
    return FDatabaseFileName.empty() && std::find(std::begin(BuiltInNames), std::end(BuiltInNames), upper) !=
                                            std::end(BuiltInNames);
}

std::string TKLDDatabase::EngineDatabaseName() const
{
    return IsBuiltIn() ? UpperName(FDatabaseName) : FDatabaseName;
}

std::string TKLDDatabase::EffectiveFileName() const
{
    // A temporary database stands for a name no component declares: the name is the file.
    return FDatabaseFileName.empty() && FTemporary && !IsBuiltIn() ? FDatabaseName : FDatabaseFileName;
}

bool TKLDDatabase::Exists() const
{
    std::error_code error;
    const std::string file = EffectiveFileName();
    return !file.empty() && std::filesystem::is_regular_file(file, error);
}

bool TKLDDatabase::InTransaction() const { return FHandle && FHandle->InTransaction(); }

// -- Opening and closing

std::unique_ptr<TKLDBaseSession> TKLDDatabase::CreateSessionHandle() const
{
    auto session = std::make_unique<TKLDLocalSession>();
    session->FDatabaseName = EngineDatabaseName();
    session->FDatabaseFileName = EffectiveFileName();
    session->FPassword.Password = platform::Utf8ToCp1252(FPassword);
    session->FPassword.CryptoAlgorithm = FCryptoAlgorithm;
    session->FPageSize = FPageSize;
    session->FPageCountInExtent = FPageCountInExtent;
    session->FMaxSessionCount = FMaxConnections;
    session->FReadOnly = FReadOnly;
    session->FExclusive = FExclusive;
    session->FMultiUser = FMultiUser;
    session->FInMemory = IsBuiltIn();
    session->FSessionHandle = FSession->Handle();
    if (FMultiUser)
        session->FSessionName = FSessionName;
    return session;
}

bool TKLDDatabase::RequestPassword()
{
    if (OnPassword) {
        bool proceed = false;
        OnPassword(*this, proceed);
        return proceed;
    }
    TKLDEngineDialogs *dialogs = EngineDialogs();
    return !FSilentMode && dialogs && dialogs->ShowPasswordDialog({}, FPassword);
}

void TKLDDatabase::Open()
{
    if (Connected())
        return;
    CheckDatabaseName();
    CheckSessionName(true);
    {
        const TKLDSessionLock lock(*FSession);
        if (!FTemporary && !IsBuiltIn() && !Exists())
            DatabaseError("Database file '" + FDatabaseFileName + "' does not exist", FName);
        for (;;) {
            std::unique_ptr<TKLDBaseSession> session = CreateSessionHandle();
            try {
                session->SetConnected(true);
            } catch (const EKLDException &error) {
                if (error.NativeError == kErrCannotOpenDatabase.Code && RequestPassword())
                    continue;
                throw;
            }
            FHandle = std::move(session);
            break;
        }
        auto *local = static_cast<TKLDLocalSession *>(FHandle.get());
        FReadOnly = local->FReadOnly;
        FCryptoAlgorithm = local->FPassword.CryptoAlgorithm;
        FPageSize = local->FPageSize;
        FPageCountInExtent = local->FPageCountInExtent;
        FMaxConnections = local->FMaxSessionCount;
    }
    // A reader never rewrites the file: it reads the file as it is.
    if (FHandle->FRepairNeeded && !FSilentMode && !FReadOnly)
        RepairOnOpen();
    FSession->DBNotification(dbOpen, *this);
}

void TKLDDatabase::Close()
{
    if (!Connected())
        return;
    if (FSession)
        FSession->DBNotification(dbClose, *this);
    CloseDataSets();
    std::unique_ptr<TKLDBaseSession> session = std::move(FHandle);
    FRefCount = 0;
    session->SetConnected(false);
}

void TKLDDatabase::CloseDataSets()
{
    while (!FDataSets.empty())
        FDataSets.back()->CloseForDatabase();
}

void TKLDDatabase::RemoveDataSet(TKLDDataSet &DataSet) { std::erase(FDataSets, &DataSet); }

// -- Files

void TKLDDatabase::CreateDatabase()
{
    CheckDatabaseName();
    CheckSessionName(true);
    CheckInactive();
    const TKLDSessionLock lock(*FSession);
    std::unique_ptr<TKLDBaseSession> session = CreateSessionHandle();
    session->CreateDatabase();
}

void TKLDDatabase::DeleteDatabase()
{
    CheckDatabaseName();
    CheckSessionName(true);
    CheckInactive();
    const std::string file = EffectiveFileName();
    // The file goes first: once it is gone its journals can restore nothing,
    // whereas a file whose journal went first could no longer be rolled back.
    // They go when the file was gone already too (a deletion a kill cut
    // short): left beside the name, they would be taken for a later file's.
    const bool removed = platform::RemoveFile(file);
    if (!removed && errno != ENOENT)
        RaiseFileError(kErrCannotDatabaseFileInDeleteDatabase, "delete", file);
    for (const std::string &journal :
         {TKLDCommitJournal::JournalFileName(file), TKLDCommitJournal::SpaceJournalFileName(file)})
        if (!platform::RemoveFile(journal) && errno != ENOENT)
            RaiseFileError(kErrCannotDatabaseFileInDeleteDatabase, "delete", journal);
    if (!removed) {
        errno = ENOENT;
        RaiseFileError(kErrCannotDatabaseFileInDeleteDatabase, "delete", file);
    }
}

void TKLDDatabase::RenameDatabase(std::string_view NewDatabaseFileName)
{
    CheckDatabaseName();
    CheckSessionName(true);
    CheckInactive();
    const std::string from = EffectiveFileName();
    const std::string to(NewDatabaseFileName);
    if (!platform::RenameFile(from, to))
        RaiseFileError(kErrCannotDatabaseFileInRenameDatabase, "rename", from);
    // The journal follows its file; one found beside the new name belonged to
    // the file just replaced and would be taken for ours.
    const std::string fromJournal = TKLDCommitJournal::JournalFileName(from);
    const std::string toJournal = TKLDCommitJournal::JournalFileName(to);
    const bool carried = platform::FileExists(fromJournal) ? platform::RenameFile(fromJournal, toJournal)
                                                           : platform::RemoveFile(toJournal) || errno == ENOENT;
    if (!carried) {
        const int error = errno;
        // The file goes back to its journal rather than live without it.
        platform::RenameFile(to, from);
        errno = error;
        RaiseFileError(kErrCannotDatabaseFileInRenameDatabase, "rename", fromJournal);
    }
    FDatabaseFileName = to;
}

std::int32_t TKLDDatabase::GetDBFileConnectionsCount()
{
    CheckDatabaseName();
    CheckSessionName(true);
    CheckActive();
    return static_cast<TKLDLocalSession &>(*FHandle).GetDBFileConnectionsCount();
}

void TKLDDatabase::FlushBuffers()
{
    CheckDatabaseName();
    CheckSessionName(true);
    CheckActive();
    FHandle->FlushBuffers();
}

// -- Tables

std::vector<std::string> TKLDDatabase::GetTablesList()
{
    std::vector<std::string> names;
    const bool wasConnected = Connected();
    // Asking for the tables of a database that cannot be opened gives none.
    try {
        Open();
        std::vector<std::string> engineNames;
        FHandle->GetTablesList(engineNames);
        for (const std::string &name : engineNames)
            names.push_back(platform::Cp1252ToUtf8(name));
    } catch (const std::exception &) {
    }
    if (!wasConnected)
        Close();
    return names;
}

bool TKLDDatabase::TableExists(std::string_view TableName)
{
    Open();
    return FHandle && FHandle->TableExists(platform::Utf8ToCp1252(TableName));
}

// -- Transactions

void TKLDDatabase::StartTransaction()
{
    CheckActive();
    if (FHandle->InTransaction())
        DatabaseError("Database is already within a transaction");
    FHandle->StartTransaction();
}

void TKLDDatabase::Commit(bool DoFlushBuffers)
{
    CheckActive();
    FHandle->Commit(DoFlushBuffers);
}

void TKLDDatabase::Rollback()
{
    CheckActive();
    FHandle->Rollback();
}
