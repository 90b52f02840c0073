#pragma once
// TKLDDatabase: the connection component. It names a database (a file, or
// the engine's "MEMORY" and "TEMP") for the datasets of its session, opens
// it through a local session (the engine session, Handle), asks for the
// password of an enciphered file, and creates, deletes and renames files.
// Datasets open it on first use; it stays open while KeepConnection holds.
// Names of tables are UTF-8 here.

#include "db/storage/crypto/crypto_algorithm.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TKLDBaseSession;
class TKLDDataSet;
class TKLDSession;

class TKLDDatabase;
using TKLDPasswordEvent = std::function<void(TKLDDatabase &Sender, bool &Continue)>;
using TKLDDatabaseEventHandler = std::function<void(TKLDDatabase &Sender)>;
using TKLDDatabaseProgressEvent = std::function<void(TKLDDatabase &Sender, std::int32_t PercentDone, bool &Continue)>;
using TKLDOnNeedRepairEvent = std::function<void(TKLDDatabase &Sender, bool &DoRepair)>;

class TKLDDatabase {
public:
    // Joins Session, or the default session.
    explicit TKLDDatabase(TKLDSession *Session = nullptr, std::string Name = {});
    TKLDDatabase(const TKLDDatabase &) = delete;
    TKLDDatabase &operator=(const TKLDDatabase &) = delete;
    // Closes and leaves its session.
    ~TKLDDatabase();

    const std::string &Name() const { return FName; }
    static std::string CurrentVersion() { return "7.92 "; }

    bool Connected() const { return FHandle != nullptr; }
    void SetConnected(bool Value) { Value ? Open() : Close(); }
    void Open();
    void Close();

    const std::string &DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(std::string_view Value);
    const std::string &DatabaseFileName() const { return FDatabaseFileName; }
    // Another file closes the database first.
    void SetDatabaseFileName(std::string_view Value);
    const std::string &SessionName() const { return FSessionName; }
    void SetSessionName(std::string_view Value);
    TKLDSession &Session() const { return *FSession; }
    // UTF-8; the file keeps its Windows-1252 form.
    const std::string &Password() const { return FPassword; }
    void SetPassword(std::string_view Value) { FPassword = std::string(Value); }
    TKLDCryptoAlgorithm CryptoAlgorithm() const { return FCryptoAlgorithm; }
    void SetCryptoAlgorithm(TKLDCryptoAlgorithm Value) { FCryptoAlgorithm = Value; }
    // Settings of a new file; after opening, those of the file.
    std::int32_t PageSize() const { return FPageSize; }
    void SetPageSize(std::int32_t Value) { FPageSize = Value; }
    std::int32_t PageCountInExtent() const { return FPageCountInExtent; }
    void SetPageCountInExtent(std::int32_t Value) { FPageCountInExtent = Value; }
    std::int32_t MaxConnections() const { return FMaxConnections; }
    void SetMaxConnections(std::int32_t Value) { FMaxConnections = Value; }
    bool Exclusive() const { return FExclusive; }
    void SetExclusive(bool Value) { FExclusive = Value; }
    // After opening: the file was opened read-only (another process holds it).
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    bool MultiUser() const { return FMultiUser; }
    void SetMultiUser(bool Value) { FMultiUser = Value; }
    bool KeepConnection() const { return FKeepConnection; }
    // False closes a database no dataset uses.
    void SetKeepConnection(bool Value);
    // No question asked: the password request fails at once.
    bool SilentMode() const { return FSilentMode; }
    void SetSilentMode(bool Value) { FSilentMode = Value; }
    bool DisableTempFiles() const { return FDisableTempFiles; }
    void SetDisableTempFiles(bool Value) { FDisableTempFiles = Value; }
    // Made by a session for a name no component declares.
    bool Temporary() const { return FTemporary; }
    void SetTemporary(bool Value) { FTemporary = Value; }

    // Asked when the password does not decipher the file; Continue True
    // tries again with the Password it set. Without it the installed engine
    // dialogs ask, unless SilentMode.
    TKLDPasswordEvent OnPassword;
    // Asked whether to repair a file that was not closed cleanly.
    TKLDOnNeedRepairEvent OnNeedRepair;
    // Around the rebuilds; without a progress event the engine's wait window shows.
    TKLDDatabaseEventHandler BeforeRepair, AfterRepair, BeforeCompact, AfterCompact;
    TKLDDatabaseEventHandler BeforeChangePassword, AfterChangePassword;
    TKLDDatabaseEventHandler BeforeChangeDatabaseSettings, AfterChangeDatabaseSettings;
    TKLDDatabaseProgressEvent OnRepairProgress, OnCompactProgress, OnChangePasswordProgress,
        OnChangeDatabaseSettingsProgress;

    // The file DatabaseFileName exists.
    bool Exists() const;
    TKLDBaseSession *Handle() const { return FHandle.get(); }
    bool InTransaction() const;
    std::int32_t DataSetCount() const { return static_cast<std::int32_t>(FDataSets.size()); }
    TKLDDataSet &DataSets(std::int32_t Index) const { return *FDataSets.at(static_cast<std::size_t>(Index)); }
    std::int32_t RefCount() const { return FRefCount; }

    // The file operations need a closed database.
    void CreateDatabase();
    // The file and its journals go together; a failure raises, a file that
    // is gone already too, once its journals are gone.
    void DeleteDatabase();
    void RenameDatabase(std::string_view NewDatabaseFileName);
    std::int32_t GetDBFileConnectionsCount();
    void FlushBuffers();
    void CloseDataSets();
    // A database that cannot be opened gives what was read so far.
    std::vector<std::string> GetTablesList();
    bool TableExists(std::string_view TableName);
    // File maintenance (database_maintenance.cpp), on a closed database. The
    // rebuilds copy every table into a new file; one done in place writes
    // DatabaseFileName + ".tmp" and puts it in the file's place only once it
    // is complete, so a failure keeps the file as it was.
    // EKLDException 30456 when the rebuild fails.
    bool CompactDatabase(std::string_view NewDatabaseFileName);
    bool CompactDatabase();
    // Cuts the free pages off the end of the file.
    void TruncateDatabase();
    // Copies what can be read; the log tells what could not.
    bool RepairDatabase(std::string_view NewDatabaseFileName, std::string &Log);
    // In place; the log, "Unknown error" for a failure that logged nothing.
    std::string RepairDatabase();
    // EKLDException 20274 for NewMaxConnections of 0 or less.
    bool ChangeDatabaseSettings(std::string &Log, bool IgnoreErrors, std::string_view NewPassword,
                                TKLDCryptoAlgorithm NewCryptoAlgorithm, std::int32_t NewPageSize,
                                std::int32_t NewPageCountInExtent, std::int32_t NewMaxConnections);
    // Re-enciphers the file; the log of the rebuild, empty on success.
    std::string ChangePassword(std::string_view NewPassword);
    std::string ChangePassword(std::string_view NewPassword, TKLDCryptoAlgorithm NewCryptoAlgorithm);
    // The stub file followed by the database file.
    void MakeExecutableDatabase(std::string_view ExeStubFileName, std::string_view ExeDbFileName);

    void StartTransaction();
    void Commit(bool DoFlushBuffers = true);
    void Rollback();

    // For sessions and datasets.
    void AddRef() { ++FRefCount; }
    void Release()
    {
        if (FRefCount > 0)
            --FRefCount;
    }
    void AddDataSet(TKLDDataSet &DataSet) { FDataSets.push_back(&DataSet); }
    void RemoveDataSet(TKLDDataSet &DataSet);
    void ForgetSession() { FSession = nullptr; }

private:
    void CheckDatabaseName() const;
    void CheckSessionName(bool Required);
    void CheckInactive() const;
    void CheckActive() const;
    void ValidateName(std::string_view Value);
    // The engine's name of the database: "MEMORY" and "TEMP" in upper case.
    std::string EngineDatabaseName() const;
    bool IsBuiltIn() const;
    std::string EffectiveFileName() const;
    std::unique_ptr<TKLDBaseSession> CreateSessionHandle() const;
    bool RequestPassword();
    bool RequestRepair();
    bool RequestConversion();
    // After connecting to a file that was not closed cleanly: asks, repairs
    // in place and connects again.
    void RepairOnOpen();
    bool RebuildDatabase(std::string_view NewDatabaseFileName, std::string &Log, bool IgnoreErrors,
                         std::string_view NewPassword, TKLDCryptoAlgorithm NewCryptoAlgorithm, std::int32_t NewPageSize,
                         std::int32_t NewPageCountInExtent, std::int32_t NewMaxConnections, std::string_view Text,
                         const TKLDDatabaseEventHandler &Before, const TKLDDatabaseProgressEvent &Progress,
                         const TKLDDatabaseEventHandler &After);
    // Puts the rebuilt file in the place of DatabaseFileName.
    void ReplaceWith(const std::string &RebuiltFileName);
    // Rebuilds the file into a temporary one put in its place, then keeps the
    // new password and cipher; a failed rebuild leaves the file as it was.
    bool RebuildInPlace(std::string &Log, bool IgnoreErrors, std::string_view NewPassword,
                        TKLDCryptoAlgorithm NewCryptoAlgorithm, std::int32_t NewPageSize,
                        std::int32_t NewPageCountInExtent, std::int32_t NewMaxConnections, std::string_view Text,
                        const TKLDDatabaseEventHandler &Before, const TKLDDatabaseProgressEvent &Progress,
                        const TKLDDatabaseEventHandler &After);

    std::string FName;
    TKLDSession *FSession = nullptr;
    std::vector<TKLDDataSet *> FDataSets;
    std::unique_ptr<TKLDBaseSession> FHandle;
    std::int32_t FRefCount = 0;
    std::string FSessionName;
    std::string FDatabaseName;
    std::string FDatabaseFileName;
    std::string FPassword;
    TKLDCryptoAlgorithm FCryptoAlgorithm = craRijndael_128;
    std::int32_t FPageSize = 4096;
    std::int32_t FPageCountInExtent = 8;
    std::int32_t FMaxConnections = 500;
    bool FKeepConnection = true;
    bool FTemporary = false;
    bool FExclusive = false;
    bool FReadOnly = false;
    bool FMultiUser = false;
    bool FSilentMode = false;
    bool FDisableTempFiles = false;
    bool FNoRequestAutoRepair = false;
};
