/*
 * Keeps a table of a database file open: it creates and reads the table's metadata and
 * most-updated data, passes them to the field, index, constraint, record and blob managers, and
 * shares these among the cursors. The first cursor opened loads the managers; the last one closed
 * keeps them for the next open or frees them. A changed header can be held back in memory for one
 * session, whose loads then read the kept bytes; it is written out before another session's header
 * is kept or read.
 */
#include "db/storage/disk/disk_table_data.h"

#include "db/storage/compression/compression.h"
#include "db/storage/table/constraint_manager.h"
#include "db/storage/disk/disk_blob_manager.h"
#include "db/storage/disk/disk_database_data.h"
#include "db/storage/disk/disk_page_manager.h"
#include "db/storage/disk/disk_record_manager.h"
#include "db/storage/common/exception.h"
#include "db/storage/disk/free_space.h"
#include "db/storage/table/index_manager.h"
#include "db/storage/disk/internal_file.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/table/storage_session.h"
#include "db/storage/common/stream.h"
#include "db/storage/table/table_lock.h"
#include "db/storage/disk/table_locks_file.h"
#include "db/storage/temporary/temporary_page_manager.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <vector>

namespace {

constexpr std::uint16_t TableMetaDataPageType = 8;
constexpr std::uint16_t TableMostUpdatedPageType = 9;

// The bytes of a table's most-updated data, read and written at every row
// inserted: on the stack unless the table is very wide. Not zeroed.
class TMostUpdatedBuffer {
public:
    explicit TMostUpdatedBuffer(std::int32_t Size)
    {
        // FWide stays empty when Size fits in FLocal, and Data() tells the two apart by that.
        // KeepMostUpdated allows (8 * fields + 8) * 4 bytes: 127 fields give 4096, which still
        // fits the stack, while 128 give 4128.
        if (static_cast<std::size_t>(Size) > FLocal.size())
            FWide.resize(static_cast<std::size_t>(Size));
    }
    unsigned char *Data() { return FWide.empty() ? FLocal.data() : FWide.data(); }

private:
    std::array<unsigned char, 4096> FLocal;
    std::vector<unsigned char> FWide;
};

// The file's tables lock, taken unless Skip, released on every path.
class TTablesLock {
public:
    // Skip leaves FDatabase null, which turns the destructor into a no-op as well. If LockTables
    // throws, the destructor does not run, so a lock that was not taken is not released.
    TTablesLock(TKLDDiskDatabaseData &Database, bool Skip = false) : FDatabase(Skip ? nullptr : &Database)
    {
        if (FDatabase)
            FDatabase->LockTables();
    }
    TTablesLock(const TTablesLock &) = delete;
    TTablesLock &operator=(const TTablesLock &) = delete;
    // A failed release is raised, unless another failure is on its way
    // already: that one is reported.
    ~TTablesLock() noexcept(false)
    {
        if (!FDatabase)
            return;
        // Compared with the count at construction, not with zero: a lock built while an exception
        // is already unwinding starts at 1, still finds 1 on a normal exit, and can raise. A
        // higher count means this scope itself is being unwound, where a second exception would
        // end the program.
        if (std::uncaught_exceptions() == FUncaught) {
            FDatabase->UnlockTables();
            return;
        }
        try {
            FDatabase->UnlockTables();
        } catch (...) {
        }
    }

private:
    TKLDDiskDatabaseData *FDatabase;
    int FUncaught = std::uncaught_exceptions();
};

// The cursor's exclusive flag, set for the call and put back.
class TExclusiveCursor {
public:
    // The table code picks the lock type from FExclusive both when opening and when closing, so
    // this object has to outlive the CloseTable call that pairs with its OpenTable.
    explicit TExclusiveCursor(TKLDStorageCursor &Cursor) : FCursor(Cursor), FSaved(Cursor.FExclusive)
    {
        FCursor.FExclusive = true;
    }
    TExclusiveCursor(const TExclusiveCursor &) = delete;
    TExclusiveCursor &operator=(const TExclusiveCursor &) = delete;
    ~TExclusiveCursor() { FCursor.FExclusive = FSaved; }

private:
    TKLDStorageCursor &FCursor;
    bool FSaved;
};

} // namespace

TKLDTableData *TKLDDiskDatabaseData::CreateTableData(TKLDStorageCursor &Cursor)
{
    auto table = std::make_unique<TKLDDiskTableData>(this);
    table->SetTableName(Cursor.FTableName);
    return AddTableData(std::move(table));
}

TKLDDiskTableData::TKLDDiskTableData(TKLDDiskDatabaseData *aDatabaseData) : TKLDTableData(aDatabaseData)
{
    FPageManager = aDatabaseData->PageManager();
}

TKLDDiskTableData::~TKLDDiskTableData()
{
    try {
        WriteHeldBackHeader();
    } catch (...) {
        // A header that cannot be written leaves the file's as it was.
    }
    // Cleared even when the write failed: FreeManagers writes a held-back header too, and a second
    // failure there, outside the try, would leave the destructor as an exception and end the
    // program.
    FHeldBackSession.reset();
    FreeManagers();
    FreeFileObjects();
}

TKLDDiskDatabaseData &TKLDDiskTableData::DiskDatabase() const
{
    return *static_cast<TKLDDiskDatabaseData *>(FDatabaseData);
}

TKLDDiskPageManager &TKLDDiskTableData::DiskPageManager() const
{
    return *DiskDatabase().DiskPageManager();
}

TKLDDiskRecordManager *TKLDDiskTableData::DiskRecordManager() const
{
    return static_cast<TKLDDiskRecordManager *>(FRecordManager.get());
}

TKLDIndexManager &TKLDDiskTableData::Indexes() const
{
    return static_cast<TKLDIndexManager &>(*FIndexManager);
}

bool TKLDDiskTableData::MultiUser() const { return FDatabaseData->FMultiUser; }

void TKLDDiskTableData::CreateFileObjects()
{
    FTableLocksFile = std::make_unique<TKLDTableLocksFile>(&DiskPageManager());
    FTableMetadataFile =
        std::make_unique<TKLDInternalDBTransactedAccessFile>(&DiskPageManager(), TableMetaDataPageType);
    FTableMostUpdatedFile =
        std::make_unique<TKLDInternalDBTransactedAccessFile>(&DiskPageManager(), TableMostUpdatedPageType);
}

void TKLDDiskTableData::FreeFileObjects()
{
    FTableLocksFile.reset();
    FTableMetadataFile.reset();
    FTableMostUpdatedFile.reset();
}

void TKLDDiskTableData::FreeManagers()
{
    // Written first, while the file object is still there; if it throws, no manager has been freed
    // yet. The index manager then goes before the temporary page manager whose pointer it was
    // given.
    WriteHeldBackHeader();
    FRecordManager.reset();
    FConstraintManager.reset();
    FIndexManager.reset();
    FTemporaryPageManager.reset();
    FFieldManager.reset();
    FBlobManager.reset();
}

void TKLDDiskTableData::CreateRecordManager()
{
    NewRecordManager();
    InitRecordManager();
}

// Separate from InitRecordManager because opening a table needs the manager in place for
// LoadMetadata, which also loads the field definitions that the buffer sizes come from.
void TKLDDiskTableData::NewRecordManager()
{
    TKLDDiskDatabaseData &database = DiskDatabase();
    // Both checks hold the database by reference and ask it at the time of the call, so the
    // database must outlive the record manager.
    TKLDRecordPageFileChecks checks;
    checks.AcceptAnyPage = [&database] {
        return database.GetSuppressDBHeaderErrors() ||
               database.DiskPageManager()->DBHeader().Version < 2.99;
    };
    checks.IsPageInUse = [&database](std::int32_t PageNo) {
        return database.DiskPageManager()->FreeSpaceManager()->GetPageUsageFromPFS(PageNo);
    };
    FRecordManager = std::make_unique<TKLDDiskRecordManager>(DiskPageManager(), *FFieldManager, FTableID,
                                                             std::move(checks));
}

void TKLDDiskTableData::InitRecordManager()
{
    const TKLDFieldDefs &defs = FFieldManager->FieldDefs();
    DiskRecordManager()->Init(defs.GetMemoryRecordBufferSize(), defs.GetDiskRecordBufferSize());
}

void TKLDDiskTableData::CreateFieldManager(TKLDFieldDefs &FieldDefs)
{
    FFieldManager = std::make_unique<TKLDBaseFieldManager>(this);
    TKLDTableData::CreateFieldManager(FieldDefs);
}

void TKLDDiskTableData::CreateIndexManager(TKLDIndexDefs &IndexDefs)
{
    FIndexManager.reset();
    FTemporaryPageManager = std::make_unique<TKLDTemporaryPageManager>(FDisableTempFiles);
    FIndexManager = std::make_unique<TKLDIndexManager>(*this, FTemporaryPageManager.get());
    TKLDTableData::CreateIndexManager(IndexDefs);
}

void TKLDDiskTableData::CreateConstraintManager(TKLDConstraintDefs &ConstraintDefs)
{
    CheckConstraintTypes(ConstraintDefs, kErrNotImplementedYetInDiskTableDataCreateConstraintManager);
    FConstraintManager = std::make_unique<TKLDConstraintManager>(*this);
    TKLDTableData::CreateConstraintManager(ConstraintDefs);
}

void TKLDDiskTableData::ApplyChanges(std::int32_t SessionID, bool InTransaction)
{
    // Outside a transaction the session's held-back header joins its pages before they are
    // applied; inside one it stays in memory, so a run of inserted rows does not write it each
    // time.
    if (!InTransaction)
        WriteHeldBack(SessionID);
    TKLDTableData::ApplyChanges(SessionID, InTransaction);
    // Each row a transaction writes comes here: the temporary pages, mostly
    // untouched by it, are applied only when they hold a change.
    if (FTemporaryPageManager && (!InTransaction || FTemporaryPageManager->HasChangesToApply(SessionID)))
        FTemporaryPageManager->ApplyChanges(SessionID);
}

void TKLDDiskTableData::CancelChanges(std::int32_t SessionID, bool InTransaction)
{
    TKLDTableData::CancelChanges(SessionID, InTransaction);
    if (FTemporaryPageManager)
        FTemporaryPageManager->CancelChanges(SessionID);
}

// ---------------------------------------------------------------------------
// Metadata and most-updated state

void TKLDDiskTableData::LoadMetadata()
{
    // The image is what a later open compares: the managers are read from it.
    FMetadataImage.clear();
    std::vector<std::uint8_t> image;
    FTableMetadataFile->ReadImage(KLDEngineSessionID, image, true);
    // Copied out because the byte vector need not be aligned for the header type; its decompressed
    // size is needed to size the stream.
    TKLDInternalFileHeader header;
    std::memcpy(&header, image.data(), sizeof header);
    const std::int32_t decompressed = header.DecompressedSize;
    TKLDMemoryStream stream(nullptr, decompressed);
    stream.SetSize(decompressed);
    TKLDInternalDBTransactedAccessFile::DecodeImage(image, stream.Memory(), decompressed);
    stream.SetPosition(0);
    // The managers read one after another from the same stream, each starting where the previous
    // one stopped, so this order must match the one in SaveMetadata.
    FFieldManager->LoadMetadata(stream);
    FIndexManager->LoadMetadata(stream);
    FConstraintManager->LoadMetadata(stream);
    DiskRecordManager()->LoadMetadata(stream);
    FBlobManager->LoadMetadata(stream);
    // Stored last: if a manager fails to load, the image stays empty and CanKeep refuses to keep
    // the table.
    FMetadataImage = std::move(image);
}

void TKLDDiskTableData::SaveMetadata(std::int32_t SessionID)
{
    // The image describes metadata that are now being replaced. Left empty, it makes CanKeep
    // return false, so after an index is added, for example, the last close frees the managers and
    // the next open reads the new metadata.
    FMetadataImage.clear();
    TKLDMemoryStream stream;
    FFieldManager->SaveMetadata(stream);
    FIndexManager->SaveMetadata(stream);
    FConstraintManager->SaveMetadata(stream);
    DiskRecordManager()->SaveMetadata(stream);
    FBlobManager->SaveMetadata(stream);
    FTableMetadataFile->WriteFile(SessionID, stream.Memory(), static_cast<std::int32_t>(stream.GetSize()),
                                  acaZLIB, 1);
}

std::int32_t TKLDDiskTableData::MostUpdatedSize() const
{
    // An upper bound, not the stored length: a table of 10 fields may use (8 * 10 + 8) * 4 = 352
    // bytes, and KeepMostUpdated refuses more.
    return (8 * FFieldManager->FieldDefs().GetCount() + 8) * 4;
}

void TKLDDiskTableData::SaveMostUpdated(std::int32_t SessionID)
{
    // FSavedMostUpdated holds one header at a time, so another session's unwritten one goes out
    // before KeepMostUpdated overwrites it. The session's own older one is simply replaced by the
    // newer bytes.
    if (FHeldBackSession && *FHeldBackSession != SessionID)
        WriteHeldBackHeader();
    KeepMostUpdated();
    FTableMostUpdatedFile->WriteFile(SessionID, FSavedMostUpdated.data(),
                                     static_cast<std::int32_t>(FSavedMostUpdated.size()), acaNone, 0);
    FHeldBackSession.reset();
    // Taken after the write, so that the pages just written do not themselves make the mark look
    // outdated.
    FSavedMostUpdatedMark = TKLDPageEpochMark::Now(*FPageManager, SessionID);
}

void TKLDDiskTableData::KeepMostUpdated()
{
    // Encoded where it is kept, at its exact length: the header a
    // transaction keeps again at every row costs no buffer and no copy.
    const std::int64_t length =
        std::int64_t{FFieldManager->MostUpdatedLength()} + TKLDDiskRecordManager::MostUpdatedLength;
    if (length > MostUpdatedSize())
        throw EKLDException(kErrInvalidTableHeaderData);
    // Mark and stamps are cleared before the first byte changes: if a manager throws halfway,
    // MostUpdatedCurrent finds no valid mark and the half-written bytes are not taken for the
    // file's.
    FSavedMostUpdatedMark = {};
    FSavedFieldStamp = FSavedRecordStamp = 0;
    FSavedMostUpdated.resize(static_cast<std::size_t>(length));
    unsigned char *buffer = FSavedMostUpdated.data();
    std::int32_t offset = 0;
    FFieldManager->SaveMostUpdated(buffer, static_cast<std::int32_t>(length), offset);
    DiskRecordManager()->SaveMostUpdated(buffer, static_cast<std::int32_t>(length), offset);
    FSavedFieldStamp = FFieldManager->MostUpdatedStamp();
    FSavedRecordStamp = DiskRecordManager()->MostUpdatedStamp();
}

// Encodes as SaveMostUpdated does but does not write the new bytes. The mark stays cleared until
// they are written; meanwhile the session's own loads find the kept bytes through
// FHeldBackSession.
void TKLDDiskTableData::HoldBackMostUpdated(std::int32_t SessionID)
{
    if (FHeldBackSession && *FHeldBackSession != SessionID)
        WriteHeldBackHeader();
    KeepMostUpdated();
    FHeldBackSession = SessionID;
}

void TKLDDiskTableData::WriteHeldBack(std::int32_t SessionID)
{
    const TKLDTableLock lock(*this);
    if (FHeldBackSession == SessionID)
        WriteHeldBackHeader();
}

void TKLDDiskTableData::WriteHeldBackHeader()
{
    if (!FHeldBackSession || !FTableMostUpdatedFile)
        return;
    // The write goes out under the session that holds the header, whoever is calling. If it
    // throws, the header is still marked as held back and a later call tries again.
    const std::int32_t session = *FHeldBackSession;
    FTableMostUpdatedFile->WriteFile(session, FSavedMostUpdated.data(),
                                     static_cast<std::int32_t>(FSavedMostUpdated.size()), acaNone, 0);
    FHeldBackSession.reset();
    FSavedMostUpdatedMark = TKLDPageEpochMark::Now(*FPageManager, session);
}

bool TKLDDiskTableData::ManagersHoldSaved() const
{
    // Neither manager changed since it encoded the bytes: asked before
    // every row a transaction inserts, the answer needs no comparison.
    if (FSavedFieldStamp != 0 && FSavedFieldStamp == FFieldManager->MostUpdatedStamp() &&
        FSavedRecordStamp == DiskRecordManager()->MostUpdatedStamp())
        return true;
    // Reached when a stamp moved or is zero, as it is after a load from the file. Both managers
    // compare from a shared offset, and a match counts only if they used the bytes up to the end.
    const auto length = static_cast<std::int32_t>(FSavedMostUpdated.size());
    std::int32_t offset = 0;
    return FFieldManager->SameMostUpdated(FSavedMostUpdated.data(), length, offset) &&
           DiskRecordManager()->SameMostUpdated(FSavedMostUpdated.data(), length, offset) && offset == length;
}

// True lets LoadMostUpdated skip the file. A count of 4294967296 rows would come back as 0 from 32
// bits, so it is refused here before the kept bytes are compared.
bool TKLDDiskTableData::MostUpdatedCurrent(std::int32_t SessionID) const
{
    // The record count is stored in 32 bits: a larger one would not come back.
    if (!FFieldManager || !FRecordManager || !FSavedMostUpdatedMark.Holds(*FPageManager, SessionID) ||
        FRecordManager->RecordCount() < 0 || FRecordManager->RecordCount() > UINT32_MAX)
        return false;
    return ManagersHoldSaved();
}

void TKLDDiskTableData::LoadMostUpdated(std::int32_t SessionID)
{
    if (!FTableMostUpdatedFile)
        throw EKLDException(kErrPointerNilInLoadMostUpdated);
    // The session's own header not written yet is read from the bytes kept
    // for it, as the file would give them back.
    if (FHeldBackSession == SessionID) {
        // Managers that differ from the kept bytes are put back to them; the file is not read,
        // since it does not have this header yet.
        if (!ManagersHoldSaved()) {
            std::int32_t offset = 0;
            const auto size = static_cast<std::int32_t>(FSavedMostUpdated.size());
            FFieldManager->LoadMostUpdated(FSavedMostUpdated.data(), size, offset);
            DiskRecordManager()->LoadMostUpdated(FSavedMostUpdated.data(), size, offset);
        }
        return;
    }
    // Another session's header has to be written before the file is read, and its bytes would be
    // lost when FSavedMostUpdated is assigned below.
    WriteHeldBackHeader();
    // Read before every row inserted: alone in the file, the session that
    // wrote the data last reads back what the managers already hold.
    if (MostUpdatedCurrent(SessionID))
        return;
    TKLDDiskTablePagesCacheManager &cache = DiskPageManager().TablePagesCacheManager();
    const bool loaded = cache.GetIsMostUpdatedLoaded(SessionID, FTableID);
    std::int32_t size = 0, decompressed = 0;
    std::uint8_t algorithm = 0;
    bool changed = false;
    FTableMostUpdatedFile->GetFileSize(SessionID, size, decompressed, algorithm, changed, !loaded);
    // Every byte is read over before it is decoded.
    TMostUpdatedBuffer bytes(decompressed);
    unsigned char *buffer = bytes.Data();
    // A first page that was not read afresh is read again as it is: the
    // header just read describes the content.
    if (changed)
        FTableMostUpdatedFile->ReadFile(SessionID, buffer, decompressed, changed);
    else
        FTableMostUpdatedFile->ReadFileWithHeader(SessionID, buffer, decompressed, size, decompressed, algorithm,
                                                  false);
    std::int32_t offset = 0;
    // From here the managers change, so the old mark goes first; a throw in either load leaves
    // none, and the next load reads the file again.
    FSavedMostUpdatedMark = {};
    FFieldManager->LoadMostUpdated(buffer, decompressed, offset);
    DiskRecordManager()->LoadMostUpdated(buffer, decompressed, offset);
    cache.SetIsMostUpdatedLoaded(SessionID, FTableID, FRecordManager->FTableState);
    // What was read stands for the file as this session sees it until a
    // page changes: the next load finds the managers holding it already.
    FSavedMostUpdated.assign(buffer, buffer + decompressed);
    // Zero means no stamps are known: checks after a load compare bytes until KeepMostUpdated
    // encodes the header again and records new stamps.
    FSavedFieldStamp = FSavedRecordStamp = 0;
    FSavedMostUpdatedMark = TKLDPageEpochMark::Now(*FPageManager, SessionID);
}

// ---------------------------------------------------------------------------
// Lifecycle

void TKLDDiskTableData::CreateTable(TKLDStorageCursor *Cursor, TKLDFieldDefs &FieldDefs,
                                    TKLDIndexDefs &IndexDefs, TKLDConstraintDefs &ConstraintDefs)
{
    const TKLDTableLock lock(*this);
    if (FieldDefs.GetCount() == 0)
        throw EKLDException(kErrErrorCreatingTableInDiskTableDataCreateTable);
    if (Cursor) {
        FTableName = Cursor->FTableName;
        FDisableTempFiles = Cursor->FDisableTempFiles;
    }
    DropKept();
    FTableID = FDatabaseData->GetNewObjectId();
    const TTablesLock tables(DiskDatabase());
    try {
        CreateFileObjects();
        const std::int32_t locksPageNo = FTableLocksFile->CreateFile(DiskDatabase().FMaxSessionCount);
        FTableMetadataFile->CreateFile(KLDEngineSessionID);
        FTableMostUpdatedFile->CreateFile(KLDEngineSessionID);
        CreateFieldManager(FieldDefs);
        CreateIndexManager(IndexDefs);
        CreateConstraintManager(ConstraintDefs);
        CreateRecordManager();
        FBlobManager = std::make_unique<TKLDDiskBlobManager>(DiskPageManager(), *FFieldManager,
                                                             *DiskRecordManager());
        SaveMostUpdated(KLDEngineSessionID);
        DiskRecordManager()->CreateRecordPageIndex();
        if (FFieldManager->BlobFieldsPresent())
            FBlobManager->CreateBlobPageIndex();
        Indexes().CreateIndexesByIndexDefs(nullptr);
        SaveMetadata(KLDEngineSessionID);
        DiskDatabase().AddTableToList(FTableID, FTableName, FTableMetadataFile->StartPageNo(),
                                      FTableMostUpdatedFile->StartPageNo(), locksPageNo);
        FreeFileObjects();
    } catch (...) {
        FreeFileObjects();
        FPageManager->CancelChanges(KLDEngineSessionID);
        throw;
    }
    // Runs before the tables lock is released on return, so another process that waits for the
    // lock finds the new entry already applied.
    FPageManager->ApplyChanges(KLDEngineSessionID);
}

void TKLDDiskTableData::OpenTable(TKLDStorageCursor &Cursor)
{
    const TKLDTableLock lock(*this);
    // The tables lock keeps other processes from changing the table list
    // while the table is read; the sole writer of the file has none.
    const TTablesLock tables(DiskDatabase(), FIsChangingTableList || DiskDatabase().SoleWriter());
    if (!FCursorList.empty() && Cursor.FExclusive && !FExclusive)
        throw EKLDException(kErrTableOpenByOtherCursors, {FTableName});
    if (FCursorList.empty() && !ReuseKept(Cursor)) {
        try {
            FDisableTempFiles = Cursor.FDisableTempFiles;
            std::int32_t metadataPageNo = -1, mostUpdatedPageNo = -1, locksPageNo = -1;
            DiskDatabase().OpenTableFromList(FTableName, FTableID, metadataPageNo, mostUpdatedPageNo,
                                             locksPageNo);
            CreateFileObjects();
            FTableLocksFile->OpenFile(locksPageNo);
            FTableMetadataFile->OpenFile(metadataPageNo);
            FTableMostUpdatedFile->OpenFile(mostUpdatedPageNo);
            FFieldManager = std::make_unique<TKLDBaseFieldManager>(this);
            FTemporaryPageManager = std::make_unique<TKLDTemporaryPageManager>(FDisableTempFiles);
            FIndexManager = std::make_unique<TKLDIndexManager>(*this, FTemporaryPageManager.get());
            FConstraintManager = std::make_unique<TKLDConstraintManager>(*this);
            NewRecordManager();
            FBlobManager = std::make_unique<TKLDDiskBlobManager>(DiskPageManager(), *FFieldManager,
                                                                 *DiskRecordManager());
            LoadMetadata();
            InitRecordManager();
            if (FIsRepairing)
                RepairOnOpen(Cursor.SessionID());
            else
                LoadMostUpdated(Cursor.SessionID());
            FExclusive = Cursor.FExclusive;
        } catch (...) {
            FreeManagers();
            FreeFileObjects();
            throw;
        }
    }
    FCursorList.push_back(&Cursor);
    const TKLDLockType lockType = Cursor.FExclusive ? ltX : ltIS;
    if (!LockTable(Cursor.SessionID(), lockType, OpenLockTries, OpenLockDelayMS, true)) {
        // A cursor that did not open is not one of the table's: it is freed
        // with the error.
        RemoveCursor(Cursor);
        if (lockType == ltX)
            throw EKLDException(kErrTableOpenByAnotherUser, {FTableName});
        throw EKLDException(kErrCannotOpenTable, {FTableName});
    }
    Cursor.FTableLockedByCursor = true;
}

bool TKLDDiskTableData::ReuseKept(const TKLDStorageCursor &Cursor)
{
    if (!FKept)
        return false;
    // Cleared first: the kept managers are either taken over here or dropped, also when something
    // throws.
    FKept = false;
    try {
        std::int32_t tableID = -1, metadataPageNo = -1, mostUpdatedPageNo = -1, locksPageNo = -1;
        DiskDatabase().OpenTableFromList(FTableName, tableID, metadataPageNo, mostUpdatedPageNo, locksPageNo);
        // A table of the same name may have been deleted and created anew since, so the ID and the
        // three start pages must match the list as well as the metadata. FDisableTempFiles counts
        // because the temporary page manager was built with it.
        if (!FIsRepairing && Cursor.FDisableTempFiles == FDisableTempFiles && tableID == FTableID &&
            metadataPageNo == FTableMetadataFile->StartPageNo() &&
            mostUpdatedPageNo == FTableMostUpdatedFile->StartPageNo() &&
            locksPageNo == FTableLocksFile->StartPageNo() && KeptMetadataCurrent()) {
            LoadMostUpdated(Cursor.SessionID());
            FExclusive = Cursor.FExclusive;
            return true;
        }
    } catch (...) {
        DropKept();
        throw;
    }
    DropKept();
    return false;
}

bool TKLDDiskTableData::KeptMetadataCurrent()
{
    // Alone in the file, with no page changed, read afresh or added since
    // the table was kept, the metadata are those it was read from.
    if (FKeptMark.Holds(*FPageManager, KLDEngineSessionID) && FKeptChangeStamp == FPageManager->ChangeStamp())
        return true;
    // The quick test failed, which does not prove a change to this table, so the stored image is
    // read and compared byte for byte with the one the managers were loaded from.
    FTableMetadataFile->ReadImage(KLDEngineSessionID, FReadImage, true);
    return FReadImage == FMetadataImage;
}

bool TKLDDiskTableData::CanKeep() const
{
    // An empty image means the metadata were saved, or the table emptied, since they were loaded.
    // FTableLocksFile is null once DeleteTable has freed the file objects, and ReuseKept needs
    // their start pages.
    if (FMetadataImage.empty() || FIsChangingTableList || FIsRepairing || !FTableLocksFile || !FIndexManager ||
        !FBlobManager || FBlobManager->BlobCacheCount() > 0)
        return false;
    const TKLDIndexDefs &defs = FIndexManager->IndexDefs();
    for (std::int32_t i = 0; i < defs.GetCount(); ++i)
        if (defs.GetIndexDef(i)->FTemporary)
            return false;
    return true;
}

void TKLDDiskTableData::DropKept()
{
    FKept = false;
    FMetadataImage.clear();
    // In this order because FreeManagers may still have to write the held-back header through
    // FTableMostUpdatedFile.
    FreeManagers();
    FreeFileObjects();
}

// Tries a normal load first and returns if the record page index is valid too. Only an
// EKLDException leads to the rebuild; other exceptions pass through to OpenTable, which frees the
// managers.
void TKLDDiskTableData::RepairOnOpen(std::int32_t SessionID)
{
    try {
        LoadMostUpdated(SessionID);
        DiskRecordManager()->ValidateRecordPageIndex(SessionID);
        return;
    } catch (const EKLDException &) {
    }
    if (FFieldManager->FieldDefs().GetDiskRecordBufferSize() >= FPageManager->PageDataSize())
        throw EKLDException(kErrCannotRepairLargeTable, {FTableName});
    DiskRecordManager()->RebuildRecordPageIndex(SessionID);
    // Saved after the rebuild because the record manager's metadata go into the stream. The
    // most-updated file gets its header set up before its content is written.
    SaveMetadata(SessionID);
    FTableMostUpdatedFile->InitFileHeader(SessionID);
    SaveMostUpdated(SessionID);
    ApplyChanges(SessionID, false);
}

void TKLDDiskTableData::CloseTable(TKLDStorageCursor &Cursor)
{
    const TKLDTableLock lock(*this);
    const auto it = std::find(FCursorList.begin(), FCursorList.end(), &Cursor);
    // DeleteTable releases its lock itself and clears the flag, so the lock is not released twice.
    if (it != FCursorList.end() && FTableLocksFile && Cursor.FTableLockedByCursor) {
        UnlockTable(Cursor.SessionID(), Cursor.FExclusive ? ltX : ltIS, false);
        Cursor.FTableLockedByCursor = false;
    }
    // The last cursor takes the managers, temporary indexes included, with
    // it, unless they can be kept for the next open.
    if (FCursorList.size() == 1 && FCursorList.front() == &Cursor) {
        RemoveCursor(Cursor);
        if (CanKeep()) {
            FKept = true;
            FKeptMark = TKLDPageEpochMark::Now(*FPageManager, KLDEngineSessionID);
            FKeptChangeStamp = FPageManager->ChangeStamp();
        }
        else
            DropKept();
        return;
    }
    TKLDTableData::CloseTable(Cursor);
}

void TKLDDiskTableData::FreeIfNoCursorsConnected()
{
    if (FCursorList.empty())
        FDatabaseData->FreeTableData(this); // this object is gone from here on
}

void TKLDDiskTableData::EmptyTable(TKLDStorageCursor *Cursor)
{
    const TKLDTableLock lock(*this);
    TKLDStorageCursor &cursor = *Cursor;
    const TExclusiveCursor exclusive(cursor);
    OpenTable(cursor);
    // Nothing of an emptied table is kept.
    FMetadataImage.clear();
    try {
        TKLDTableData::EmptyTable(Cursor);
        FBlobManager->Empty(cursor.SessionID());
        FRecordManager->Empty(cursor.SessionID());
        SaveMostUpdated(cursor.SessionID());
        Commit(cursor);
    } catch (...) {
        CloseTable(cursor);
        throw;
    }
    CloseTable(cursor);
}

void TKLDDiskTableData::RenameTable(std::string_view NewTableName, TKLDStorageCursor *Cursor)
{
    TKLDStorageCursor &cursor = *Cursor;
    const TTablesLock tables(DiskDatabase());
    const TExclusiveCursor exclusive(cursor);
    // The open and close show that the table can be had exclusively. The flag keeps OpenTable from
    // taking the tables lock this method already holds, and makes CanKeep refuse, so nothing
    // loaded under the old name is kept.
    FIsChangingTableList = true;
    try {
        OpenTable(cursor);
        CloseTable(cursor);
    } catch (...) {
        FIsChangingTableList = false;
        throw;
    }
    FIsChangingTableList = false;
    DiskDatabase().RenameTableInList(FTableName, std::string(NewTableName));
    FPageManager->ApplyChanges(KLDEngineSessionID);
}

void TKLDDiskTableData::DeleteTable(TKLDStorageCursor *Cursor, bool DesignMode)
{
    const TKLDTableLock lock(*this);
    TKLDTableData::DeleteTable(Cursor, DesignMode);
    WriteHeldBackHeader();
    TKLDStorageCursor &cursor = *Cursor;
    const TTablesLock tables(DiskDatabase());
    const TExclusiveCursor exclusive(cursor);
    FIsChangingTableList = true;
    try {
        OpenTable(cursor);
    } catch (...) {
        FIsChangingTableList = false;
        throw;
    }
    // A table that could not be deleted completely is still gone from the list.
    auto finish = [&] {
        // By now the lock may be released and the file objects freed; CloseTable then skips the
        // unlock, and FIsChangingTableList, still set, makes it drop the managers. That is why the
        // flag is reset last.
        CloseTable(cursor);
        DiskDatabase().RemoveTableFromList(FTableName);
        FPageManager->ApplyChanges(KLDEngineSessionID);
        FIsChangingTableList = false;
    };
    try {
        DeleteAllIndexes(nullptr);
        FBlobManager->Delete(KLDEngineSessionID);
        DiskRecordManager()->Delete(KLDEngineSessionID);
        // Released before the locks file is deleted; clearing the flag tells CloseTable in finish
        // that there is nothing left to unlock.
        UnlockTable(cursor.SessionID(), ltX, false);
        cursor.FTableLockedByCursor = false;
        FTableLocksFile->DeleteFile();
        FTableMetadataFile->DeleteFile(KLDEngineSessionID, -1);
        FTableMostUpdatedFile->DeleteFile(KLDEngineSessionID, -1);
        FreeFileObjects();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TKLDDiskTableData::RenameField(std::string_view FieldName, std::string_view NewFieldName)
{
    const TKLDTableLock lock(*this);
    TKLDTableData::RenameField(FieldName, NewFieldName);
    SaveMetadata(KLDEngineSessionID);
    FPageManager->ApplyChanges(KLDEngineSessionID);
}

void TKLDDiskTableData::AddIndex(TKLDIndexDef &IndexDef, TKLDStorageCursor &Cursor)
{
    const TKLDTableLock lock(*this);
    TKLDTableData::AddIndex(IndexDef, Cursor);
    SaveMetadata(Cursor.SessionID());
    Commit(Cursor);
}

void TKLDDiskTableData::DeleteIndex(std::int32_t IndexID, TKLDStorageCursor *Cursor)
{
    const TKLDTableLock lock(*this);
    // Looked up before the base call deletes the index. An ID that is not found counts as not
    // temporary, so the metadata are saved in that case.
    const auto *def =
        static_cast<const TKLDIndexDef *>(FIndexManager->IndexDefs().GetDefByObjectId(IndexID));
    const bool temporary = def && def->FTemporary;
    TKLDTableData::DeleteIndex(IndexID, Cursor);
    // Without a cursor neither the metadata are saved nor the deletion committed here; both are
    // left to the caller.
    if (Cursor) {
        if (!temporary)
            SaveMetadata(Cursor->SessionID());
        Commit(*Cursor);
    }
}

std::int64_t TKLDDiskTableData::LastAutoincValue(std::int32_t FieldNo, TKLDStorageSession *Session)
{
    return FFieldManager->GetLastAutoinc(Session, FieldNo);
}

void TKLDDiskTableData::Rollback(std::int32_t SessionID)
{
    EndTransactionDeletes(SessionID, true);
    // The session's pages are gone: its header held back goes with them.
    if (FHeldBackSession == SessionID) {
        // Dropped, not written: LoadMostUpdated below would otherwise take the cancelled header
        // from the kept bytes. With the mark cleared as well, it goes to the file.
        FHeldBackSession.reset();
        FSavedMostUpdatedMark = {};
    }
    // A table kept without cursors is dropped here, which frees the record manager, so the next
    // test returns and the next open loads the table afresh.
    if (FKept)
        DropKept();
    if (!FRecordManager)
        return;
    // The managers go back to the stored header before the base rollback runs. The temporary pages
    // are cancelled before that call and applied after it, so changes it makes to them last.
    LoadMostUpdated(SessionID);
    FTemporaryPageManager->CancelChanges(SessionID);
    TKLDTableData::Rollback(SessionID);
    FTemporaryPageManager->ApplyChanges(SessionID);
}
