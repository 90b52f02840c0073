/*
 * The fixture creates an empty database before each test, connections open it, and cursors drive
 * tables through the connection's database object, much as an access layer would. A cursor finds
 * its table data through its connection, so the connection has to outlive it. Creating a table
 * leaves it closed; row calls work only between opening and closing, and they pass values through
 * the cursor's current record buffer. Work that needs a second process runs in a forked child.
 */
#pragma once
// Disk tables in a database file of a fresh temporary folder: connections
// (one per simulated process), cursors that close their table, table
// definitions and rows.

#include "db/storage/common/bits_array.h"
#include "db/storage/disk/disk_table_data.h"
#include "db/storage/table/local_blob_stream.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/table/navigation.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/table/storage_session.h"

#include "db/storage/disk/disk_test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

namespace disktest {

// One connection to the file.
struct Connection {
    Connection(const std::string &FileName, bool MultiUser)
    {
        db.SetDatabaseName(FileName);
        session.FMultiUser = MultiUser;
        db.ConnectSession(session);
    }
    // Runs before the session and database members are destroyed. A destructor that lets an
    // exception out ends the program, so a failed disconnect becomes a test failure here, or is
    // ignored when DisconnectMayFail is set.
    ~Connection()
    {
        try {
            db.DisconnectSession(session);
        } catch (const EKLDException &e) {
            if (!DisconnectMayFail)
                ADD_FAILURE() << "disconnect failed: " << e.what();
        }
    }

    TKLDDiskDatabaseData db;
    TKLDStorageSession session;
    // Set by a process whose files stop working on purpose (a crash test).
    bool DisconnectMayFail = false;
};

// A cursor on a table of a connection, with its own record buffers.
class TableCursor : public TKLDStorageCursor {
public:
    TableCursor(Connection &c, const std::string &TableName) : FConnection(c)
    {
        FSession = &c.session;
        FTableName = TableName;
    }
    ~TableCursor() override
    {
        // Must come first: closing hands this cursor to the table, so its buffers and connection
        // still have to exist.
        Close();
        if (FCurrentRecordBuffer)
            MemoryManager().FreeAndNil(FCurrentRecordBuffer);
        if (FEditRecordBuffer)
            MemoryManager().FreeAndNil(FEditRecordBuffer);
    }

    // The lookup receives the cursor itself, so the constructor sets session and table name
    // beforehand. The cast is unchecked and relies on a disk database producing disk tables.
    TKLDDiskTableData &Table() { return static_cast<TKLDDiskTableData &>(*FConnection.db.FindOrCreateTableData(*this)); }

    // Creates the table as the access layer does: create, then close.
    void Create(TKLDFieldDefs &Fields, TKLDIndexDefs &Indexes)
    {
        TKLDDiskTableData &table = Table();
        TKLDConstraintDefs constraints;
        table.CreateTable(this, Fields, Indexes, constraints);
        table.CloseTable(*this);
        // The table object may be gone after this call, so the reference must not be used again.
        // FTable was never set, which leaves nothing for the destructor to close.
        table.FreeIfNoCursorsConnected();
    }

    void Open(bool Exclusive = false)
    {
        FExclusive = Exclusive;
        TKLDDiskTableData &table = Table();
        FTable = &table;
        table.OpenTable(*this);
        table.InitCursorBufferLayout(*this);
        FRecordBufferSize = FRecordSize;
        // Buffers are allocated on the first opening only and kept when the cursor is reopened, so
        // a reopened table must have the same record size.
        if (!FCurrentRecordBuffer) {
            FCurrentRecordBuffer = MemoryManager().AllocMemAs<unsigned char>(FRecordSize);
            FEditRecordBuffer = MemoryManager().AllocMemAs<unsigned char>(FRecordSize);
        }
        FirstPosition = true;
    }

    void Close()
    {
        if (!FTable)
            return;
        // Disconnect the cursor first, then let the table go if no other cursor uses it. Clearing
        // FTable makes a second Close, such as the destructor's, do nothing.
        FTable->CloseTable(*this);
        FTable->FreeIfNoCursorsConnected();
        FTable = nullptr;
    }

    // Closes as the access layer does: what the table keeps stays with the
    // connection.
    void CloseKeeping()
    {
        if (!FTable)
            return;
        FTable->CloseTable(*this);
        FTable = nullptr;
    }

    TKLDDiskTableData &Opened() { return *FTable; }
    const TKLDFieldDefs &Fields() { return FTable->FieldManager()->FieldDefs(); }

    TKLDGetRecordResult Next() { return FTable->GetRecordBuffer(*this, grmNext); }
    TKLDGetRecordResult Prior() { return FTable->GetRecordBuffer(*this, grmPrior); }
    TKLDGetRecordResult Current() { return FTable->GetRecordBuffer(*this, grmCurrent); }
    // Only sets the flags and reads no row; a following Next fetches one. Last pairs with Prior in
    // the same way.
    void First()
    {
        FirstPosition = true;
        LastPosition = false;
    }
    void Last()
    {
        FirstPosition = false;
        LastPosition = true;
    }

    // Copies four bytes without looking at the NULL bit, so a field left NULL by Blank reads as 0.
    // FieldNo counts from 0.
    std::int32_t Int(std::int32_t FieldNo)
    {
        std::int32_t v = 0;
        std::memcpy(&v, FCurrentRecordBuffer + Fields().GetDef(FieldNo)->FMemoryOffset, 4);
        return v;
    }
    void SetInt(std::int32_t FieldNo, std::int32_t v)
    {
        std::memcpy(FCurrentRecordBuffer + Fields().GetDef(FieldNo)->FMemoryOffset, &v, 4);
        // Without clearing the NULL bit that Blank set, the field would still count as NULL
        // despite its new value.
        SetBitInBuffer(false, FieldNo, FCurrentRecordBuffer);
    }
    // A new row: every field NULL.
    void Blank()
    {
        std::memset(FCurrentRecordBuffer, 0, static_cast<std::size_t>(FRecordSize));
        for (std::int32_t i = 0; i < Fields().GetCount(); ++i)
            SetBitInBuffer(true, i, FCurrentRecordBuffer);
    }
    bool Insert() { return FTable->InsertRecord(*this); }
    // Edits the current row: the edit buffer keeps the row as stored.
    bool Update(const std::function<void()> &Change)
    {
        // The copy has to precede Change, which alters the current buffer; afterwards the table
        // can compare the old row with the new one.
        std::memcpy(FEditRecordBuffer, FCurrentRecordBuffer, static_cast<std::size_t>(FRecordSize));
        Change();
        return FTable->UpdateRecord(*this);
    }

    void WriteBlob(std::int32_t FieldNo, const std::string &Bytes)
    {
        auto stream = FTable->InternalCreateBlobStream(*this, true, FieldNo, bomWrite);
        stream->WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
        // Closed explicitly, so that an exception raised while finishing the write reaches the
        // test.
        static_cast<TKLDLocalBLOBStream &>(*stream).Close();
    }
    std::string ReadBlob(std::int32_t FieldNo)
    {
        auto stream = FTable->InternalCreateBlobStream(*this, false, FieldNo, bomRead);
        std::string bytes(static_cast<std::size_t>(stream->GetSize()), '\0');
        stream->ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        return bytes;
    }

private:
    Connection &FConnection;
    TKLDDiskTableData *FTable = nullptr;
};

inline TKLDFieldDef *AddField(TKLDFieldDefs &Fields, const std::string &Name, TKLDAdvancedFieldType Type,
                              std::int32_t Size = 0)
{
    TKLDFieldDef *def = Fields.AddCreated();
    def->SetName(Name);
    def->SetFieldDefDataType(Type, Size);
    return def;
}

inline TKLDIndexDef *AddIndex(TKLDIndexDefs &Indexes, const std::string &Name, const std::string &Field,
                              bool Primary)
{
    TKLDIndexDef *def = Indexes.AddCreated();
    def->SetName(Name);
    def->AssignByNames({Field}, {"ASC"}, {"CASE"});
    def->FPrimary = Primary;
    // A primary index is also unique; a secondary one admits duplicate keys.
    def->FUnique = Primary;
    return def;
}

// Runs Body in a child process; its result is the child's success.
inline bool InChild(const std::function<void()> &Body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 0;
        try {
            Body();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "child: %s\n", e.what());
            code = 1;
        }
        // Leaves without unwinding the copied test or running exit handlers, so the child does not
        // destroy the parent's fixture objects. A failed EXPECT in Body stays in the child's
        // memory; Body must throw a std::exception to make the result false.
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit code means something only after a normal exit; a child killed by a signal counts as
    // failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class DiskTableTest : public TempFolder {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        // Destroyed when SetUp returns, so each test starts with a created file and no connection
        // to it.
        TKLDDiskDatabaseData created;
        created.SetDatabaseName(FName);
        created.CreateDatabase();
    }
};

} // namespace disktest
