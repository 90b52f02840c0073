// TKLDDatabase: compact, repair, new settings or password (each a rebuild
// of the file: every table copied into a new one), truncation, the
// executable database and the repair on opening.

#include "db/access/database.h"
#include "db/access/dataset_errors.h"
#include "db/access/engine_dialogs.h"
#include "db/access/local_session.h"
#include "db/access/table.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/field_types.h"
#include "db/storage/common/unique_name.h"
#include "db/storage/disk/database_format.h"
#include "platform/files/files.h"
#include "platform/locale/cp1252.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace {

// Restores a setting as a scope ends.
template <typename T> class TRestore {
public:
    // The value is copied here, so the guard must be made before the setting is changed.
    explicit TRestore(T &Value) : FValue(Value), FSaved(Value) {}
    TRestore(const TRestore &) = delete;
    TRestore &operator=(const TRestore &) = delete;
    ~TRestore() { FValue = FSaved; }
    // Lets a scope put the old value back early, as RebuildDatabase does with FSilentMode once its
    // Open is done.
    const T &Saved() const { return FSaved; }

private:
    T &FValue;
    T FSaved;
};

// Failure goes into an error code that is dropped: callers run this while another exception is on
// its way, and a file that is missing or in use must not replace that error with its own.
void RemoveQuietly(const std::string &FileName)
{
    std::error_code error;
    std::filesystem::remove(FileName, error);
}

// The rebuilt file is made beside the file it replaces, the one a link in
// the database's place leads to: the link stays and the rename cannot
// cross file systems.
std::string TempFileName(const std::string &FileName) { return platform::ReplacedFile(FileName) + ".tmp"; }

// The format version in the file's header; NaN when the header cannot be read.
double HeaderVersion(const std::string &FileName)
{
    const platform::FileHandle file = platform::OpenFile(FileName, platform::FileAccess::Read);
    TKLDDBHeader header{};
    // A file shorter than the header counts as unreadable, and the signature is compared only
    // after a full read.
    if (!file.Valid() || platform::ReadAt(file, &header, sizeof header, 0) != sizeof header ||
        std::memcmp(header.Signature, KLDDatabaseSignature, KLDSignatureSize) != 0)
        return std::nan("");
    return header.Version;
}

constexpr std::string_view SupportContact = "support@quivane.fr";

} // namespace

// -- Repair on opening

bool TKLDDatabase::RequestRepair()
{
    // RepairOnOpen sets this flag around its own repair, so the opens made inside that repair
    // decline instead of asking again.
    if (FNoRequestAutoRepair)
        return false;
    // A handler takes the place of the dialog. The answer starts as false, so a handler that
    // leaves it alone declines the repair.
    if (OnNeedRepair) {
        bool doRepair = false;
        OnNeedRepair(*this, doRepair);
        return doRepair;
    }
    TKLDEngineDialogs *dialogs = EngineDialogs();
    return dialogs && dialogs->Confirm("Database file was not correctly closed last time. Do you want to repair it?");
}

// Tells rather than asks: unless requests are turned off the answer is true, even with no dialogs
// to show the notice.
bool TKLDDatabase::RequestConversion()
{
    if (FNoRequestAutoRepair)
        return false;
    if (TKLDEngineDialogs *dialogs = EngineDialogs())
        dialogs->Information("Database file you are opening is of old format. It will be converted to the current "
                             "Kalderon Database format now. It is recommended to make a backup of the database "
                             "before continuing.");
    return true;
}

// Closes the session just opened, rebuilds the file in place and connects a new session to the
// result. When the request is declined, the open session stays as it is.
void TKLDDatabase::RepairOnOpen()
{
    const double version = HeaderVersion(EffectiveFileName());
    // A NaN compares false with everything, so the unreadable header needs its own test. Version
    // 2.98 is converted, while 2.99 and above only leads to the repair question.
    const bool convert = std::isnan(version) || version < 2.99;
    if (!(convert ? RequestConversion() : RequestRepair()))
        return;
    // The session leaves FHandle and is destroyed before the rebuild, which demands an inactive
    // component and opens and closes it by itself.
    std::unique_ptr<TKLDBaseSession> session = std::move(FHandle);
    session->SetConnected(false);
    session.reset();
    {
        const TRestore<bool> restoring(FNoRequestAutoRepair);
        FNoRequestAutoRepair = true;
        std::string log;
        try {
            log = RepairDatabase();
        } catch (const std::exception &) {
            throw EKLDException(kErrCannotConvertDatabase, {SupportContact});
        }
        // Text in the log does not stop the opening. It may tell of data left behind in a rebuilt
        // file, or of a rebuild that gave up and left the old file in place.
        if (!log.empty())
            if (TKLDEngineDialogs *dialogs = EngineDialogs())
                dialogs->Warning(log);
    }
    // The session is connected before FHandle takes it: if connecting raises, the component is not
    // left holding an unconnected session.
    session = CreateSessionHandle();
    session->SetConnected(true);
    FHandle = std::move(session);
}

// -- The rebuild

void TKLDDatabase::ReplaceWith(const std::string &RebuiltFileName)
{
    // Resolved the same way as in TempFileName, so a temporary file made there lies in the same
    // folder as this target.
    const std::string target = platform::ReplacedFile(EffectiveFileName());
    // The new file is complete on disk before it takes the old one's place,
    // and the rename is atomic: a crash leaves one file or the other.
    {
        const platform::FileHandle file = platform::OpenFile(RebuiltFileName, platform::FileAccess::ReadWrite);
        if (!file.Valid() || !platform::FlushFile(file))
            throw EKLDException(kErrOperationFailed, {"ReplaceDatabaseFile", KLDUtf8{RebuiltFileName}});
    }
    std::filesystem::rename(RebuiltFileName, target);
    // Flushing the folder makes the rename itself last through a crash. The path is made absolute
    // first because a bare file name has no parent folder to flush.
    platform::FlushFolder(std::filesystem::absolute(target).parent_path().string());
}

// Copies every table into a new database file and leaves the old file in place; replacing it, or
// removing a partial new file, is up to the caller. False means that the new database could not be
// created under IgnoreErrors, that the progress handler stopped the copy, or that something was
// logged without IgnoreErrors. The component must be closed on entry and is closed again at the
// end.
bool TKLDDatabase::RebuildDatabase(std::string_view NewDatabaseFileName, std::string &Log, bool IgnoreErrors,
                                   std::string_view NewPassword, TKLDCryptoAlgorithm NewCryptoAlgorithm,
                                   std::int32_t NewPageSize, std::int32_t NewPageCountInExtent,
                                   std::int32_t NewMaxConnections, std::string_view Text,
                                   const TKLDDatabaseEventHandler &Before, const TKLDDatabaseProgressEvent &Progress,
                                   const TKLDDatabaseEventHandler &After)
{
    CheckDatabaseName();
    CheckSessionName(true);
    CheckInactive();
    const TRestore<bool> exclusive(FExclusive);
    const TRestore<bool> silent(FSilentMode);
    Log.clear();
    // The mode is recognised by this exact text, so the wording passed by RepairDatabase must
    // change together with it.
    const bool repairing = Text == "Repairing Database...";
    // Handlers are wrapped only when set, so a missing one stays an empty event. FSilentMode still
    // has the caller's value here.
    TKLDOperationProgress progress(
        Text, FSilentMode, Before ? TKLDNotifyEvent([&] { Before(*this); }) : TKLDNotifyEvent(),
        Progress ? TKLDProgressEvent([&](std::int32_t Percent, bool &Continue) { Progress(*this, Percent, Continue); })
                 : TKLDProgressEvent(),
        After ? TKLDNotifyEvent([&] { After(*this); }) : TKLDNotifyEvent(), repairing);

    const std::string newFile(NewDatabaseFileName);
    std::error_code error;
    const std::int64_t size = static_cast<std::int64_t>(std::filesystem::file_size(EffectiveFileName(), error));
    const std::filesystem::path folder = std::filesystem::absolute(newFile).parent_path();
    const std::int64_t free = platform::FreeDiskSpace(folder.string());
    // The check asks for room for a full copy of the old file: with 5 MB to copy and 4 MB free it
    // raises, with exactly 5 MB free it goes on. When either size is unknown the check is skipped.
    if (!error && free >= 0 && size > free)
        throw EKLDException(kErrNotEnoughFreeSpace);

    TKLDDatabase target(&Session());
    try {
        // A session finds its databases by name, so the second component needs a name that no
        // other one has.
        target.SetDatabaseName(platform::Cp1252ToUtf8(GenerateUniqueName("TempDatabase")));
        target.SetDatabaseFileName(newFile);
        target.SetPassword(NewPassword);
        target.SetCryptoAlgorithm(NewCryptoAlgorithm);
        target.SetPageSize(NewPageSize);
        target.SetPageCountInExtent(NewPageCountInExtent);
        target.SetMaxConnections(NewMaxConnections);
        target.CreateDatabase();
        target.Open();
    } catch (const std::exception &failure) {
        const std::string message = KLDFormat(kErrCreateDatabaseFailed.Text, {KLDUtf8{failure.what()}});
        Log += message;
        if (!IgnoreErrors)
            throw EKLDException(TKLDNativeError{kErrCreateDatabaseFailed.Code, message});
        return false;
    }

    // Exclusive mode lasts for the whole rebuild, silent mode only for this Open: the copying
    // below runs with the caller's own setting.
    FExclusive = true;
    FSilentMode = true;
    Open();
    FSilentMode = silent.Saved();
    FHandle->SetSuppressDBHeaderErrors(true);
    bool stopped = false;
    {
        // Its destructor closes the old database however the block is left, by an exception too,
        // so the file is no longer open here when RebuildInPlace renames the new one over it.
        struct Closing {
            TKLDDatabase &Database;
            ~Closing()
            {
                if (Database.FHandle)
                    Database.FHandle->SetSuppressDBHeaderErrors(false);
                Database.Close();
            }
        } closing{*this};
        const std::vector<std::string> tables = GetTablesList();
        const auto n = static_cast<std::int32_t>(tables.size());
        for (std::int32_t i = 0; i < n && !stopped; ++i) {
            TKLDTable table;
            table.SetTableName(tables[static_cast<std::size_t>(i)]);
            table.SetDatabaseName(FDatabaseName);
            table.SetSessionName(FSessionName);
            try {
                // Under IgnoreErrors each table is repaired before its first open, inside the try,
                // so a failed repair is logged like a failed copy.
                if (IgnoreErrors)
                    table.RepairTable();
                // Opening fills the table's field and index definitions from its cursor, the
                // structure a copy creates; they remain after the close.
                table.Open();
                table.Close();
                table.OnCopyProgress = progress.Event();
                table.BeforeCopy = [](TKLDDataSet &) {};
                table.AfterCopy = [](TKLDDataSet &) {};
                bool proceed = true;
                // Each table gets an equal share of the progress range, whatever its size: three
                // tables report 0 to 33, 33 to 66 and 66 to 100. An empty list never reaches the
                // division.
                table.CopyTable(table.TableName(), Log, proceed, newFile, NewPassword, IgnoreErrors, false, true,
                                i * 100 / n, (i + 1) * 100 / n);
                // The copy clears proceed when it is told to stop; the loop then ends and the
                // result is false.
                stopped = !proceed;
            } catch (const std::exception &failure) {
                const std::string message =
                    KLDFormat(kErrCopyTableFailed.Text, {table.TableName(), KLDUtf8{failure.what()}});
                // With IgnoreErrors the loop goes on to the next table, and this log entry is the
                // trace of the one that failed.
                Log += message;
                if (!IgnoreErrors)
                    throw EKLDException(TKLDNativeError{kErrCopyTableFailed.Code, message});
            }
        }
    }
    if (stopped)
        return false;
    bool proceed = true;
    // The answer is not looked at, as every table has been handled by now.
    progress.Step(100, proceed);
    // TruncateDatabase accepts only an inactive component and reopens the file exclusively, so the
    // close must come first.
    target.Close();
    target.TruncateDatabase();
    // With IgnoreErrors the log tells what a repair left behind; the copy
    // itself succeeded.
    return IgnoreErrors || Log.empty();
}

// -- The operations

bool TKLDDatabase::RebuildInPlace(std::string &Log, bool IgnoreErrors, std::string_view NewPassword,
                                  TKLDCryptoAlgorithm NewCryptoAlgorithm, std::int32_t NewPageSize,
                                  std::int32_t NewPageCountInExtent, std::int32_t NewMaxConnections,
                                  std::string_view Text, const TKLDDatabaseEventHandler &Before,
                                  const TKLDDatabaseProgressEvent &Progress, const TKLDDatabaseEventHandler &After)
{
    // Rebuilds into a temporary file and puts it in the database's place only after full success.
    // Any other outcome removes the temporary file and leaves the old one as it was.
    const std::string temporary = TempFileName(EffectiveFileName());
    bool rebuilt = false;
    try {
        rebuilt = RebuildDatabase(temporary, Log, IgnoreErrors, NewPassword, NewCryptoAlgorithm, NewPageSize,
                                  NewPageCountInExtent, NewMaxConnections, Text, Before, Progress, After);
        if (rebuilt)
            ReplaceWith(temporary);
    } catch (...) {
        RemoveQuietly(temporary);
        throw;
    }
    if (!rebuilt) {
        RemoveQuietly(temporary);
        return false;
    }
    // Set only once the new file is in place, so a failed change keeps the password that still
    // opens the old file. NewPassword may be a view of FPassword itself, as in CompactDatabase,
    // hence the separate string made before the assignment.
    FPassword = std::string(NewPassword);
    FCryptoAlgorithm = NewCryptoAlgorithm;
    return true;
}

bool TKLDDatabase::CompactDatabase(std::string_view NewDatabaseFileName)
{
    CheckInactive();
    // A database that cannot be opened fails here, before any new file is begun.
    Open();
    Close();
    const std::string newFile(NewDatabaseFileName);
    std::string log;
    bool rebuilt = false;
    try {
        rebuilt = RebuildDatabase(newFile, log, false, FPassword, FCryptoAlgorithm, FPageSize, FPageCountInExtent,
                                  FMaxConnections, "Compacting Database...", BeforeCompact, OnCompactProgress,
                                  AfterCompact);
    } catch (...) {
        RemoveQuietly(newFile);
        throw;
    }
    // Any logged text makes the strict rebuild false, and so does a stop by the progress handler,
    // in which case the log in the error may be empty.
    if (!rebuilt) {
        RemoveQuietly(newFile);
        throw EKLDException(kErrOperationFailed, {"CompactDatabase", KLDUtf8{log}});
    }
    return true;
}

bool TKLDDatabase::CompactDatabase()
{
    CheckInactive();
    Open();
    Close();
    std::string log;
    if (!RebuildInPlace(log, false, FPassword, FCryptoAlgorithm, FPageSize, FPageCountInExtent, FMaxConnections,
                        "Compacting Database...", BeforeCompact, OnCompactProgress, AfterCompact))
        throw EKLDException(kErrOperationFailed, {"CompactDatabase", KLDUtf8{log}});
    return true;
}

void TKLDDatabase::TruncateDatabase()
{
    CheckInactive();
    // Declared before the closing guard and so destroyed after it: the database is closed first,
    // then the old exclusive setting returns.
    const TRestore<bool> exclusive(FExclusive);
    FExclusive = true;
    Open();
    struct Closing {
        TKLDDatabase &Database;
        ~Closing() { Database.Close(); }
    } closing{*this};
    // The cast is unchecked: FHandle must hold a TKLDLocalSession here.
    static_cast<TKLDLocalSession &>(*FHandle).TruncateDatabase();
}

// Repairs into another file and leaves the old one alone. Errors are ignored table by table, so
// true can come with a log that lists what was lost; the log must be read as well.
bool TKLDDatabase::RepairDatabase(std::string_view NewDatabaseFileName, std::string &Log)
{
    CheckInactive();
    Open();
    Close();
    return RebuildDatabase(NewDatabaseFileName, Log, true, FPassword, FCryptoAlgorithm, FPageSize, FPageCountInExtent,
                           FMaxConnections, "Repairing Database...", BeforeRepair, OnRepairProgress, AfterRepair);
}

std::string TKLDDatabase::RepairDatabase()
{
    const std::string temporary = TempFileName(EffectiveFileName());
    std::string log;
    try {
        if (!RepairDatabase(temporary, log)) {
            RemoveQuietly(temporary);
            return log.empty() ? "Unknown error" : log;
        }
        ReplaceWith(temporary);
    } catch (...) {
        RemoveQuietly(temporary);
        throw;
    }
    return log;
}

bool TKLDDatabase::ChangeDatabaseSettings(std::string &Log, bool IgnoreErrors, std::string_view NewPassword,
                                          TKLDCryptoAlgorithm NewCryptoAlgorithm, std::int32_t NewPageSize,
                                          std::int32_t NewPageCountInExtent, std::int32_t NewMaxConnections)
{
    CheckInactive();
    // Zero is refused as well as negative numbers, before the database is opened.
    if (NewMaxConnections <= 0)
        throw EKLDException(kErrMaxConnectionsNegative);
    Open();
    Close();
    return RebuildInPlace(Log, IgnoreErrors, NewPassword, NewCryptoAlgorithm, NewPageSize, NewPageCountInExtent,
                          NewMaxConnections, "Changing Database Settings...", BeforeChangeDatabaseSettings,
                          OnChangeDatabaseSettingsProgress, AfterChangeDatabaseSettings);
}

std::string TKLDDatabase::ChangePassword(std::string_view NewPassword)
{
    return ChangePassword(NewPassword, FCryptoAlgorithm);
}

std::string TKLDDatabase::ChangePassword(std::string_view NewPassword, TKLDCryptoAlgorithm NewCryptoAlgorithm)
{
    std::string log;
    // Errors are not ignored: one table that cannot be copied leaves the old file and its password
    // in force.
    RebuildInPlace(log, false, NewPassword, NewCryptoAlgorithm, FPageSize, FPageCountInExtent, FMaxConnections,
                   "Changing Database Password...", BeforeChangePassword, OnChangePasswordProgress,
                   AfterChangePassword);
    return log;
}

// Writes the stub's bytes followed directly by the database's bytes into one file.
void TKLDDatabase::MakeExecutableDatabase(std::string_view ExeStubFileName, std::string_view ExeDbFileName)
{
    // Binary mode keeps the bytes exact on platforms where text mode translates line ends.
    std::ifstream stub{std::string(ExeStubFileName), std::ios::binary};
    std::ifstream database{EffectiveFileName(), std::ios::binary};
    if (!stub || !database)
        throw EKLDException(kErrOperationFailed, {"MakeExecutableDatabase", KLDUtf8{EffectiveFileName()}});
    // The program replaces the old file whole or not at all.
    platform::ReplacingFile output{std::string(ExeDbFileName)};
    std::vector<char> buffer(std::size_t{1} << 16);
    bool written = true;
    for (std::ifstream *input : {&stub, &database}) {
        // The last short block sets the stream's fail state, so the loop goes by the byte count
        // instead. A file of 100000 bytes gives 65536, then 34464, then 0, which ends it.
        while (written && input->read(buffer.data(), static_cast<std::streamsize>(buffer.size())).gcount() > 0)
            written = output.Write(buffer.data(), input->gcount());
        // Read to its end, not stopped by a failure.
        written = written && input->eof();
    }
    // Commit comes only after both inputs were copied to their ends.
    if (!written || !output.Commit())
        throw EKLDException(kErrOperationFailed, {"MakeExecutableDatabase", KLDUtf8{ExeDbFileName}});
}
