/*
 * Tests how table data and database data keep names, object ids, cursors and positions, with fake
 * index and constraint managers standing behind them. The fixture's Create puts a name on the
 * shared cursor, gets the table data from the database and hands field, index and constraint
 * definitions to CreateTable, which passes them to the managers. Each test then calls the table or
 * database and reads what the fakes recorded. Object ids come from one counter in the test
 * database, so the expected numbers depend on the order in which the managers are created.
 */
#include "db/storage/table/table_data.h"

#include "db/storage/table/database_data.h"
#include "db/storage/table/local_blob_stream.h"
#include "db/storage/common/design_mode.h"
#include "db/storage/table/storage_cursor.h"
#include "db/storage/table/storage_session.h"
#include "db/storage/common/stream.h"
#include "db/storage/schema/schema_test_util.h"

#include <gtest/gtest.h>

namespace {

// Index manager that keeps definitions and records what it was asked.
class TFakeIndexManager : public TKLDBaseIndexManager {
public:
    TKLDIndexDefs &IndexDefs() override { return defs; }
    void LoadMetadata(TKLDStream &) override {}
    void SaveMetadata(TKLDStream &) override {}
    void CreateIndexDefs(const TKLDIndexDefs &a) override { defs.Assign(a); }
    // Answers with whatever the test put in findResult and creates nothing, so a test can supply
    // an id that has a definition or one that has none.
    std::int32_t FindOrCreateIndex(TKLDStorageCursor *, const TKLDStringList &, const TKLDStringList &,
                                   const TKLDStringList &, bool &IsCreated) override
    {
        IsCreated = false;
        return findResult;
    }
    std::int32_t CreateIndex(TKLDStorageCursor *, TKLDIndexDef &def) override
    {
        // Throws before the list is touched, so a failed build leaves the definitions as they
        // were.
        if (failCreate)
            throw EKLDException(TKLDNativeError{1, "build failed"});
        // The id is taken before the definition is added: with IX already in the list the count is
        // 1 and the id is 101. It is set on the caller's own definition, which lets a test read it
        // back afterwards.
        def.FObjectID = 100 + defs.GetCount();
        defs.AddCreated()->Assign(def);
        return def.FObjectID;
    }
    // Delete works on a position, so the object id is first turned into one.
    void DropIndex(std::int32_t, std::int32_t id) override { defs.Delete(defs.GetDefNumberByObjectId(id)); }
    void EmptyIndex(std::int32_t, std::int32_t) override {}
    void EmptyAllIndexes(std::int32_t session) override { emptiedFor = session; }
    // Keeps the cursors in call order, so a test can check both which ones were reached and that
    // no other was.
    void SynchronizeTemporaryIndexes(TKLDStorageCursor *c, bool &) override { synced.push_back(c); }
    void RenameField(std::string_view from, std::string_view to) override
    {
        renamed = std::string(from) + ">" + std::string(to);
    }

    TKLDIndexDefs defs;
    std::int32_t findResult = -1;
    bool failCreate = false;
    std::int32_t emptiedFor = 0;
    std::vector<TKLDStorageCursor *> synced;
    std::string renamed;
};

class TFakeConstraintManager : public TKLDBaseConstraintManager {
public:
    TKLDConstraintDefs &ConstraintDefs() override { return defs; }
    void LoadMetadata(TKLDStream &) override {}
    void SaveMetadata(TKLDStream &) override {}
    void LinkObjectIds() override { ++links; }
    void FillConstraintAutoNames() override {}
    // Records the id alone, so the index must already have its object id when this is called.
    void AddConstraintFromIndex(const TKLDIndexDef &def) override { added.push_back(def.FObjectID); }
    void DeleteConstraintForIndexID(std::int32_t id) override { deleted.push_back(id); }

    TKLDConstraintDefs defs;
    int links = 0;
    std::vector<std::int32_t> added, deleted;
};

class TTestTableData : public TKLDTableData {
public:
    explicit TTestTableData(TKLDDatabaseData *db) : TKLDTableData(db)
    {
        // The managers are in place from construction on, so a table can be used before
        // CreateTable. The casts in Indexes and Constraints rely on these exact types.
        FFieldManager = std::make_unique<TKLDBaseFieldManager>(this);
        FIndexManager = std::make_unique<TFakeIndexManager>();
        FConstraintManager = std::make_unique<TFakeConstraintManager>();
    }
    TFakeIndexManager &Indexes() { return static_cast<TFakeIndexManager &>(*FIndexManager); }
    TFakeConstraintManager &Constraints()
    {
        return static_cast<TFakeConstraintManager &>(*FConstraintManager);
    }

    void CreateRecordManager() override {}
    // The order decides the object ids: with two fields, one index and one constraint the counter
    // gives 1 and 2, then 3, then 4.
    void CreateTable(TKLDStorageCursor *, TKLDFieldDefs &f, TKLDIndexDefs &i,
                     TKLDConstraintDefs &c) override
    {
        CreateFieldManager(f);
        CreateIndexManager(i);
        CreateConstraintManager(c);
    }
    // From here on the overrides return fixed values, since these tests neither store nor read a
    // record.
    std::int64_t GetRecordBitmapSize(std::int32_t) override { return 0; }
    std::int64_t RecordIDToBitNo(const TKLDPageItemID &) override { return 0; }
    TKLDPageItemID BitNoToRecordID(std::int64_t) override { return {}; }
    void WriteBLOBFieldToRecordBuffer(TKLDStorageCursor &, std::int32_t, TKLDStream &) override {}
    std::unique_ptr<TKLDLocalBLOBStream> InternalCreateBlobStream(TKLDStorageCursor &, bool, std::int32_t,
                                                                  TKLDBLOBOpenMode) override
    {
        return nullptr;
    }
    bool InsertRecord(TKLDStorageCursor &) override { return true; }
    bool DeleteRecord(TKLDStorageCursor &) override { return true; }
    bool UpdateRecord(TKLDStorageCursor &) override { return true; }
    void InternalSetRecNo(TKLDStorageCursor &, std::int64_t) override {}
    std::int64_t InternalGetRecNo(TKLDStorageCursor &) override { return 0; }
    std::int64_t InternalGetRecordCount(TKLDStorageCursor &) override { return 0; }
};

class TTestDatabaseData : public TKLDDatabaseData {
public:
    TKLDTableData *CreateTableData(TKLDStorageCursor &Cursor) override
    {
        // The database takes over the object through AddTableData, and callers get a plain pointer
        // that is valid until the table data is freed.
        auto table = std::make_unique<TTestTableData>(this);
        table->SetTableName(Cursor.FTableName);
        return AddTableData(std::move(table));
    }
    // Incremented before use, so the first id is 1 and 0 is not given out.
    std::int32_t GetNewObjectId() override { return ++lastId; }

    std::int32_t lastId = 0;
};

class TableDataTest : public ::testing::Test {
protected:
    TTestTableData &Create(const char *name)
    {
        cursor.FTableName = name;
        // The cast holds because CreateTableData of the test database makes no other type. The
        // name stays on the shared cursor after the call.
        auto &table = static_cast<TTestTableData &>(*db.FindOrCreateTableData(cursor));
        TKLDFieldDefs fields;
        for (const char *f : {"A", "B"}) {
            TKLDFieldDef *def = fields.AddCreated();
            def->SetName(f);
            def->SetFieldDefDataType(aftAutoIncInteger, 0);
        }
        TKLDIndexDefs indexes;
        indexes.AddCreated()->SetName("IX");
        TKLDConstraintDefs constraints;
        constraints.AddNotNull()->SetNames("A", "", "");
        table.CreateTable(&cursor, fields, indexes, constraints);
        return table;
    }

    // Members are destroyed in reverse order, so the cursor goes before the session it may point
    // to, and both go before the database.
    TTestDatabaseData db;
    TKLDStorageSession session;
    TKLDStorageCursor cursor;
};

} // namespace

TEST_F(TableDataTest, CursorsOnNamesDifferingInCaseShareOneTable)
{
    TKLDTableData &table = Create("Tb");
    TKLDStorageCursor other;
    other.FTableName = "TB";
    EXPECT_EQ(db.FindOrCreateTableData(other), &table);
    EXPECT_TRUE(db.TableExists("tB"));
    // A leading part of a name is no match: "T" does not find "Tb".
    EXPECT_FALSE(db.TableExists("T"));
}

TEST_F(TableDataTest, TableDataIsFoundUnderItsCurrentNameOnly)
{
    TKLDTableData &first = Create("Un");
    TKLDTableData &second = Create("Deux");
    const auto find = [&](const char *Name) {
        // Each lookup uses a cursor of its own, so the name on the fixture's cursor is left alone.
        // A name without table data gives null here and creates nothing.
        TKLDStorageCursor reader;
        reader.FTableName = Name;
        return db.FindTableData(reader);
    };
    EXPECT_EQ(find("UN"), &first);
    EXPECT_EQ(find("deux"), &second);
    first.RenameTable("Trois", &cursor);
    EXPECT_EQ(find("un"), nullptr);
    EXPECT_EQ(find("TROIS"), &first);
    // "Un" is free again because the first table gave it up above, so the second can take it.
    second.RenameTable("Un", &cursor);
    EXPECT_EQ(find("un"), &second);
    EXPECT_EQ(find("Deux"), nullptr);
    // A freed table data is no longer found; a new one takes its name.
    db.FreeTableData(&second);
    EXPECT_EQ(find("Un"), nullptr);
    // From the FreeTableData call on, second refers to a destroyed object and must not be used.
    // The new table may even get the same address, so the lookup is compared with again.
    TKLDTableData &again = Create("UN");
    EXPECT_EQ(find("un"), &again);
    EXPECT_EQ(again.TableName(), "UN");
    EXPECT_EQ(find("Trois"), &first);
}

TEST_F(TableDataTest, CreationGivesObjectIdsAndTableNames)
{
    TTestTableData &table = Create("T");
    const TKLDFieldDefs &fields = table.FieldManager()->FieldDefs();
    // One counter serves the three kinds of definition, so the ids run on from the fields to the
    // index and the constraint.
    EXPECT_EQ(fields.GetDef(0)->FObjectID, 1);
    EXPECT_EQ(fields.GetDef(1)->FObjectID, 2);
    EXPECT_EQ(table.Indexes().defs.GetDef(0)->FObjectID, 3);
    auto *nn = static_cast<TKLDConstraintDefNotNull *>(table.Constraints().defs.GetDef(0));
    EXPECT_EQ(nn->FObjectID, 4);
    EXPECT_EQ(nn->FTableName, "T");
    EXPECT_EQ(table.Constraints().links, 1);

    table.InitCursorBufferLayout(cursor);
    // The field values start after one leading byte. The two integer fields take four bytes each,
    // so the record is 1 + 2 * 4 = 9 bytes long.
    EXPECT_EQ(cursor.FFieldValuesOffset, 1);
    EXPECT_EQ(cursor.FRecordSize, 9);

    TKLDConstraintDefs fk;
    // Only the type tag changes, the object is still a not null definition; the tag is enough to
    // have it refused.
    fk.AddNotNull()->FConstraintType = ctFK;
    EXPECT_EQ(NativeErrorOf([&] { table.CreateConstraintManager(fk); }), 30058);
}

TEST_F(TableDataTest, TableWithoutFieldsHasNoRecordSizeOutsideDesignMode)
{
    cursor.FTableName = "E";
    // CreateTable is not called for this one, so it has no field definitions.
    TKLDTableData *table = db.FindOrCreateTableData(cursor);
    EXPECT_EQ(NativeErrorOf([&] { table->InitCursorBufferLayout(cursor); }), kErrErrorCreatingTableInGetRecordBufferSize.Code);
    SetDesignMode(true);
    EXPECT_NO_THROW(table->InitCursorBufferLayout(cursor));
    // Design mode is not part of the fixture, so it has to be put back or it would still be on for
    // the tests that follow. The expectation above does not end the test when it fails, so this
    // line is still reached.
    SetDesignMode(false);
}

TEST_F(TableDataTest, OpenTablesCannotBeDeletedOrRenamed)
{
    TKLDTableData &table = Create("T");
    TKLDStorageCursor reader;
    table.OpenTable(reader);
    EXPECT_EQ(MessageOf([&] { table.DeleteTable(&cursor, false); }),
              "Cannot delete table 'T'. Table is open by another dataset - Native error: 20017");
    // With true as second argument the deletion goes through although the reader is still open.
    // The table data object stays, as the checks below go on using it.
    EXPECT_NO_THROW(table.DeleteTable(&cursor, true));
    EXPECT_EQ(NativeErrorOf([&] { table.RenameTable("U", &cursor); }), kErrCannotRenameTable.Code);
    // A refused rename must leave the old name in place.
    EXPECT_EQ(table.TableName(), "T");
    table.CloseTable(reader);
    table.RenameTable("U", &cursor);
    EXPECT_EQ(table.TableName(), "U");
}

TEST_F(TableDataTest, RenameField)
{
    TTestTableData &table = Create("T");
    // Field names are compared without regard to case, so "b" clashes with the existing "B". The
    // message quotes the new name as it was given.
    EXPECT_EQ(MessageOf([&] { table.RenameField("A", "b"); }),
              "Cannot rename field 'A'. Field 'b' already exists - Native error: 30344");
    EXPECT_EQ(NativeErrorOf([&] { table.RenameField("Z", "Y"); }), kErrFieldNotFoundInTableDataRenameField.Code);
    table.RenameField("A", "C");
    EXPECT_EQ(table.FieldManager()->FieldDefs().GetDef(0)->FName, "C");
    // The index manager has to hear of the rename too, as its definitions refer to fields by name.
    EXPECT_EQ(table.Indexes().renamed, "A>C");
    table.RenameField("C", "c"); // a field may change the case of its own name
    EXPECT_EQ(table.FieldManager()->FieldDefs().GetDef(0)->FName, "c");
}

TEST_F(TableDataTest, EmptyTableRestartsCountersForTheCursorsSession)
{
    TTestTableData &table = Create("T");
    session.FSessionID = 3;
    cursor.FSession = &session;
    // Raises the counter first, so that the 0 expected after EmptyTable shows a real reset.
    table.FieldManager()->IncLastAutoinc(0);
    table.EmptyTable(&cursor);
    EXPECT_EQ(table.FieldManager()->FLastAutoIncValues[0], 0);
    EXPECT_EQ(table.Indexes().emptiedFor, 3);
    // Without a cursor there is no session to take the id from, and the engine's own session id is
    // used.
    table.EmptyTable(nullptr);
    EXPECT_EQ(table.Indexes().emptiedFor, KLDEngineSessionID);
}

TEST_F(TableDataTest, IndexesOfNonTemporaryCursorsCarryConstraints)
{
    TTestTableData &table = Create("T");
    // AddIndex moves the cursor to read the table, so both the flag and the record id are set
    // beforehand to see that they come back.
    cursor.FirstPosition = true;
    cursor.CurrentRecordID = {7, 2};
    TKLDIndexDef def;
    def.FUnique = true;
    table.AddIndex(def, cursor);
    // IX is the one definition before this, so the fake gives id 101 and the constraint manager
    // must be told the same number.
    EXPECT_EQ(table.Constraints().added, (std::vector<std::int32_t>{def.FObjectID}));
    EXPECT_TRUE(cursor.FirstPosition);
    EXPECT_EQ(cursor.CurrentRecordID, (TKLDPageItemID{7, 2}));

    TKLDStorageCursor work;
    work.FTemporary = true;
    TKLDIndexDef other;
    table.AddIndex(other, work);
    EXPECT_EQ(table.Constraints().added.size(), 1u);

    table.DeleteIndex(def.FObjectID, &cursor);
    EXPECT_EQ(table.Constraints().deleted, (std::vector<std::int32_t>{def.FObjectID}));
    // Without a cursor the indexes go, but the constraint manager is not told: its list stays at
    // the one id from DeleteIndex.
    table.DeleteAllIndexes(nullptr);
    EXPECT_EQ(table.Indexes().defs.GetCount(), 0);
    EXPECT_EQ(table.Constraints().deleted.size(), 1u);

    // The position comes back even when the build fails.
    table.Indexes().failCreate = true;
    cursor.LastPosition = true;
    // The fake throws in the middle of AddIndex. The exception must reach the caller and the
    // position must be restored on the way out.
    EXPECT_THROW(table.AddIndex(other, cursor), EKLDException);
    EXPECT_TRUE(cursor.LastPosition);
}

TEST_F(TableDataTest, FindOrCreateIndexNamesTheIndex)
{
    TTestTableData &table = Create("T");
    // The fake answers with the id of IX, and the table has to turn that id into the index name.
    table.Indexes().findResult = table.Indexes().defs.GetDef(0)->FObjectID;
    // Starts as true, so the false expected below proves that the call wrote it.
    bool created = true;
    EXPECT_EQ(table.FindOrCreateIndex(cursor, {"A"}, {""}, {""}, created), "IX");
    EXPECT_FALSE(created);
    // No definition has this id, so the search for its name must end in an error instead of an
    // empty name.
    table.Indexes().findResult = 999;
    EXPECT_EQ(NativeErrorOf([&] { table.FindOrCreateIndex(cursor, {"A"}, {""}, {""}, created); }),
              kErrCannotFindIndexId.Code);
}

TEST_F(TableDataTest, RollbackRealignsTheSessionsCursorsOnly)
{
    TKLDTableData &table = Create("T");
    TKLDStorageSession mine, theirs;
    mine.FSessionID = 1;
    theirs.FSessionID = 2;
    TKLDStorageCursor a, b;
    a.FSession = &mine;
    b.FSession = &theirs;
    table.OpenTable(a);
    table.OpenTable(b);
    // Both cursors are open on the same table, but only a belongs to session 1, so b must be
    // missing from the recorded list.
    db.Rollback(1);
    EXPECT_EQ(static_cast<TTestTableData &>(table).Indexes().synced,
              (std::vector<TKLDStorageCursor *>{&a}));
    // These cursors die at the end of this body, before the fixture's database, so the table must
    // let go of them first.
    table.CloseTable(a);
    table.CloseTable(b);
}

TEST_F(TableDataTest, SessionsGetNumberZeroOnConnection)
{
    db.ConnectSession(session);
    // Numbers start at 0 for the first session connected, unlike object ids, which start at 1
    // here.
    EXPECT_EQ(session.FSessionID, 0);
    EXPECT_EQ(db.SessionList().size(), 1u);
    db.DisconnectSession(session);
    EXPECT_TRUE(db.SessionList().empty());
}
