// The table component end to end, on a database file declared by a database
// component and on the engine's "MEMORY" (reached through a temporary
// database of the default session): a table created from field and index
// definitions, rows written and read through fields, navigation, bookmarks,
// searches, filters and BLOB streams, then read back after reopening.

#include "db/access/blob_stream.h"
#include "db/access/cursor.h"
#include "db/access/database.h"
#include "db/access/dataset_errors.h"
#include "db/access/session.h"
#include "db/access/table.h"
#include "db/query/query.h"
#include "db/sql/variant.h"
#include "db/storage/common/exception.h"
#include "platform/sync/silent_abort.h"
#include "support/engine_error.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Dates are counted in days with the time as the fraction, so 45000.0 + 0.5 is noon of that day
// and adding a whole number moves on by as many days.
constexpr double March15th2023 = 45000.0;
constexpr double Noon = 0.5;

// The access layer's code of the error Action raised, or 0.
std::int32_t EngineErrorOf(const std::function<void()> &Action)
{
    // Only the engine's own exception type is caught. An exception of another type passes through
    // and fails the test, so it cannot be taken for the 0 that means nothing was raised.
    try {
        Action();
    } catch (const EKLDEngineError &E) {
        return E.ErrorCode();
    }
    return 0;
}

// Runs each test against both kinds of database: the parameter is true for "MEMORY" and false for
// a file in a temporary folder. SetUp() creates the same empty table in either, and Fill() or the
// test itself puts in the rows.
class Table : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (!InMemory()) {
            FDatabase = std::make_unique<TKLDDatabase>(nullptr, "db");
            FDatabase->SetDatabaseName("Societe");
            FDatabase->SetDatabaseFileName(FFolder + "/Rezuvora.kld");
            ASSERT_FALSE(FDatabase->Exists());
            FDatabase->CreateDatabase();
            ASSERT_TRUE(FDatabase->Exists());
            // Creating the file does not connect the database; the first table operation has to do
            // that.
            EXPECT_FALSE(FDatabase->Connected());
        }
        FTable = NewTable();
        FTable->FieldDefs().Add("ID", ftInteger, 0, true);
        FTable->FieldDefs().Add("NOM", ftString, 40);
        FTable->FieldDefs().Add("SOLDE", ftFloat);
        FTable->FieldDefs().Add("CREE", ftDateTime);
        FTable->FieldDefs().Add("ACTIF", ftBoolean);
        FTable->FieldDefs().Add("NOTE", ftMemo);
        FTable->FieldDefs().Add("PHOTO", ftBlob);
        FTable->IndexDefs().Add("PK_TbCLT", "ID", ixPrimary);
        FTable->IndexDefs().Add("IdxNom", "NOM", ixCaseInsensitive);
        // This also proves that the previous test left nothing under the name, which matters for
        // "MEMORY", where tables outlast their components.
        EXPECT_FALSE(FTable->Exists());
        FTable->CreateTable();
        EXPECT_TRUE(FTable->Exists());
    }
    void TearDown() override
    {
        // A table in memory has no folder to vanish with, so it is deleted by name; otherwise the
        // next SetUp() would find it.
        if (InMemory())
            FTable->DeleteTable();
        // The table goes before the database component it was opened through.
        FTable.reset();
        FDatabase.reset();
    }

    bool InMemory() const { return GetParam(); }
    // Each call gives a separate, closed component on the same table, carrying no field or index
    // definitions. What such a component shows after opening therefore comes from the stored
    // table.
    std::unique_ptr<TKLDTable> NewTable() const
    {
        auto table = std::make_unique<TKLDTable>("tCurTable");
        table->SetDatabaseName(InMemory() ? "MEMORY" : "Societe");
        table->SetTableName("TbCLT");
        return table;
    }

    // The field "NOM" is asked for as "nom", which works because field names ignore case. ACTIF
    // follows the sign of the balance, and NOTE and PHOTO are left null.
    void Append(TKLDTable &Table, std::int32_t Id, const std::string &Nom, double Solde)
    {
        Table.Append();
        Table.FieldByName("ID").SetAsInteger(Id);
        Table.FieldByName("nom").SetAsString(Nom);
        Table.FieldByName("SOLDE").SetAsFloat(Solde);
        Table.FieldByName("CREE").SetAsDateTime(March15th2023 + Noon);
        Table.FieldByName("ACTIF").SetAsBoolean(Solde > 0);
        Table.Post();
    }
    // The NOM of every record, in the table's order.
    static std::vector<std::string> Names(TKLDTable &Table, bool Forwards = true)
    {
        // Walks the whole table with its own cursor, so the caller's position is lost: it ends
        // past the last record, or before the first one when going backwards.
        std::vector<std::string> names;
        if (Forwards) {
            for (Table.First(); !Table.Eof(); Table.Next())
                names.push_back(Table.FieldByName("NOM").AsString());
        } else {
            for (Table.Last(); !Table.Bof(); Table.Prior())
                names.push_back(Table.FieldByName("NOM").AsString());
        }
        return names;
    }
    // Three customers, opened in the order of their names.
    void Fill()
    {
        FTable->Open();
        // The IDs go in as 3, 1, 2, so that storage order, key order and name order all differ and
        // a test can tell which one it is reading.
        Append(*FTable, 3, "Épicerie", 30.0);
        Append(*FTable, 1, "Crémerie", 1250.75);
        Append(*FTable, 2, "boulangerie", -12.5);
        FTable->SetIndexName("IdxNom");
    }

    // Declared before the table and the database, so the folder is destroyed after them.
    testsupport::TempFolder FTemp{"quivane-table"};
    std::string FFolder = FTemp.Path();
    std::unique_ptr<TKLDDatabase> FDatabase;
    std::unique_ptr<TKLDTable> FTable;
};

TEST_P(Table, RowsWrittenThroughFieldsReadBackAfterReopening)
{
    Fill();
    EXPECT_EQ(FTable->RecordCount(), 3);
    // The name index ignores case; "É" sorts as an "E".
    EXPECT_EQ(Names(*FTable), (std::vector<std::string>{"boulangerie", "Crémerie", "Épicerie"}));
    EXPECT_EQ(Names(*FTable, false), (std::vector<std::string>{"Épicerie", "Crémerie", "boulangerie"}));
    FTable->First();
    EXPECT_TRUE(FTable->Bof());
    // Moving back from the first record stays on it, with Bof() still true.
    FTable->Prior();
    EXPECT_TRUE(FTable->Bof());
    EXPECT_EQ(FTable->FieldByName("NOM").AsString(), "boulangerie");
    EXPECT_EQ(FTable->RecNo(), 1);
    // Record numbers follow the active index: third by name is "Épicerie", whose ID happens to be
    // 3 as well.
    FTable->SetRecNo(3);
    EXPECT_EQ(FTable->FieldByName("ID").AsInteger(), 3);

    ASSERT_TRUE(FTable->Locate("NOM", Variant("Crémerie")));
    FTable->Edit();
    FTable->FieldByName("NOM").SetAsString("Crémerie Dupré");
    FTable->FieldByName("NOTE").SetAsString("Livrée à Noël, œufs compris");
    FTable->FieldByName("SOLDE").Clear();
    // While it is edited, the record still has its old place in the index. The new name also sorts
    // second, between "boulangerie" and "Épicerie".
    EXPECT_EQ(FTable->RecNo(), 2);
    FTable->Post();
    EXPECT_EQ(FTable->State(), dsBrowse);
    EXPECT_EQ(FTable->FieldByName("NOM").AsString(), "Crémerie Dupré");

    // Table and database are both closed, so the values checked below have to come from what was
    // stored and not from the component that wrote them. In memory there is no database component
    // to close.
    FTable->Close();
    if (FDatabase)
        FDatabase->Close();
    auto table = NewTable();
    // The index is chosen by its field here and not by its name; the first record is then the one
    // with ID 1.
    table->SetIndexFieldNames("ID");
    table->Open();
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), 1);
    EXPECT_EQ(table->FieldByName("NOM").AsString(), "Crémerie Dupré");
    EXPECT_EQ(table->FieldByName("NOTE").AsString(), "Livrée à Noël, œufs compris");
    EXPECT_TRUE(table->FieldByName("SOLDE").IsNull());
    EXPECT_DOUBLE_EQ(table->FieldByName("CREE").AsDateTime(), March15th2023 + Noon);
    EXPECT_TRUE(table->FieldByName("ACTIF").AsBoolean());
    // The new component was given no definitions, so the required flag, the size, the type and the
    // primary option are those kept with the table.
    EXPECT_TRUE(table->FieldByName("ID").Required());
    EXPECT_EQ(table->FieldByName("NOM").Size(), 40);
    EXPECT_EQ(table->FieldDefs()[2].DataType, ftFloat);
    ASSERT_NE(table->IndexDefs().Find("PK_TbCLT"), nullptr);
    EXPECT_EQ(table->IndexDefs().Find("PK_TbCLT")->Options & ixPrimary, ixPrimary);
    // The next key is 2, "boulangerie", whose balance of -12.5 gave ACTIF the value false.
    table->Next();
    EXPECT_DOUBLE_EQ(table->FieldByName("SOLDE").AsFloat(), -12.5);
    EXPECT_FALSE(table->FieldByName("ACTIF").AsBoolean());
}

// Each opening makes a field list of its own: its number is none that an
// earlier list of this or another table had, and a closed table has none.
TEST_P(Table, EveryOpeningMakesItsOwnFieldList)
{
    // 0 means that no list exists, both before the first opening and after a close.
    EXPECT_EQ(FTable->FieldsMade(), 0u);
    FTable->Open();
    const std::uint64_t first = FTable->FieldsMade();
    EXPECT_NE(first, 0u);
    std::unique_ptr<TKLDTable> other = NewTable();
    other->Open();
    EXPECT_NE(other->FieldsMade(), 0u);
    EXPECT_NE(other->FieldsMade(), first);
    FTable->Close();
    EXPECT_EQ(FTable->FieldsMade(), 0u);
    FTable->Open();
    // Reopening gives a new number and not the old one back, so code that kept the earlier number
    // can tell that its field list is gone.
    EXPECT_NE(FTable->FieldsMade(), first);
    EXPECT_NE(FTable->FieldsMade(), other->FieldsMade());
}

TEST_P(Table, ChangesCancelledOrRefusedLoseNothing)
{
    Fill();
    ASSERT_TRUE(FTable->Locate("ID", Variant(std::int32_t{1})));
    // Windows-1252 has no Omega: refused, naming it; the field keeps its text.
    FTable->Edit();
    std::string message;
    // The refusal comes when the field is assigned, not at the post, and the message names the
    // character by its code point. A memo field refuses it too.
    EXPECT_EQ(NativeErrorOf([&] { FTable->FieldByName("NOM").SetAsString("Ω Électricité"); }, &message), kErrCastUnrepresentableCharacter.Code);
    EXPECT_NE(message.find("U+03A9"), std::string::npos) << message;
    EXPECT_EQ(NativeErrorOf([&] { FTable->FieldByName("NOTE").SetAsString("Ω"); }), kErrCastUnrepresentableCharacter.Code);
    EXPECT_EQ(FTable->FieldByName("NOM").AsString(), "Crémerie");
    FTable->FieldByName("NOM").SetAsString("Fromagerie");
    FTable->Cancel();
    EXPECT_EQ(FTable->FieldByName("NOM").AsString(), "Crémerie");

    // A duplicate key is refused and the record stays in insertion, to be corrected.
    const TBookmark before = FTable->GetBookmark();
    // A record being inserted has no position yet, so its number is -1.
    FTable->Insert();
    EXPECT_EQ(FTable->RecNo(), -1);
    FTable->FieldByName("ID").SetAsInteger(2);
    FTable->FieldByName("NOM").SetAsString("Doublon");
    // The failed post keeps the buffer with the typed values. Changing only the ID is enough for
    // the next post, which is why "Doublon" is still the name afterwards.
    EXPECT_ANY_THROW(FTable->Post());
    EXPECT_EQ(FTable->State(), dsInsert);
    FTable->FieldByName("ID").SetAsInteger(4);
    FTable->Post();
    EXPECT_EQ(FTable->RecordCount(), 4);
    EXPECT_EQ(FTable->FieldByName("NOM").AsString(), "Doublon");

    // An insert cancelled returns to the record before it.
    FTable->GotoBookmark(before);
    FTable->Insert();
    FTable->FieldByName("ID").SetAsInteger(9);
    FTable->Cancel();
    EXPECT_EQ(FTable->FieldByName("NOM").AsString(), "Crémerie");
    EXPECT_EQ(FTable->RecordCount(), 4);

    // Outside an edit or an insert a field assignment raises, and the stored record is untouched.
    EXPECT_EQ(NativeErrorOf([&] { FTable->FieldByName("NOM").SetAsString("x"); }), kErrDatasetNotEditInsertInWriteField.Code);
}

TEST_P(Table, NewRecordsTakeWhatOnNewRecordGivesAndItsErrorAbandonsTheInsert)
{
    Fill();
    // The values set by the event are defaults: Modified() stays false until the user of the
    // component assigns something.
    FTable->OnNewRecord = [](TKLDDataSet &DataSet) {
        DataSet.FieldByName("NOM").SetAsString("Nouveau");
        DataSet.FieldByName("SOLDE").SetAsFloat(0.0);
    };
    FTable->Insert();
    EXPECT_EQ(FTable->FieldByName("NOM").AsString(), "Nouveau");
    EXPECT_FALSE(FTable->Modified());
    FTable->FieldByName("ID").SetAsInteger(7);
    FTable->Post();
    EXPECT_EQ(FTable->RecordCount(), 4);

    ASSERT_TRUE(FTable->Locate("ID", Variant(std::int32_t{1})));
    // DatabaseError() raises, so the exception comes out of Insert() itself. The table is then
    // back in browse state on the record it had before, with no half-made record left.
    FTable->OnNewRecord = [](TKLDDataSet &) { DatabaseError("refusé"); };
    EXPECT_THROW(FTable->Insert(), EDatabaseError);
    EXPECT_EQ(FTable->State(), dsBrowse);
    EXPECT_EQ(FTable->FieldByName("NOM").AsString(), "Crémerie");
    EXPECT_EQ(FTable->RecordCount(), 4);
}

TEST_P(Table, APostErrorHandlerMayMendAndRetryAbortOrLetTheErrorGo)
{
    Fill();
    std::vector<std::string> seen;
    // The handler captures this by reference, so changing it between posts changes the answer
    // without installing another handler.
    TDataAction answer = daRetry;
    FTable->OnPostError = [&](TKLDDataSet &DataSet, const std::exception &E, TDataAction &Action) {
        seen.emplace_back(E.what());
        EXPECT_EQ(&DataSet, FTable.get());
        // The action arrives as fail; a handler that leaves it alone lets the error go on to the
        // caller.
        EXPECT_EQ(Action, daFail);
        if (answer == daRetry)
            DataSet.FieldByName("ID").SetAsInteger(5);
        Action = answer;
    };
    // A duplicate key: the handler takes a free one and the post goes through.
    FTable->Insert();
    FTable->FieldByName("ID").SetAsInteger(2);
    FTable->Post();
    // One call only: the first attempt failed on key 2, the handler set 5, and the retry succeeded
    // without asking again.
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(FTable->State(), dsBrowse);
    EXPECT_EQ(FTable->FieldByName("ID").AsInteger(), 5);

    // Abort ends silently; fail lets the engine's error through. The record
    // stays in insertion both times.
    FTable->Insert();
    FTable->FieldByName("ID").SetAsInteger(2);
    answer = daAbort;
    // The abort raises its own exception type in place of the engine's, so that callers can end
    // quietly.
    EXPECT_THROW(FTable->Post(), SilentAbort);
    EXPECT_EQ(FTable->State(), dsInsert);
    answer = daFail;
    try {
        FTable->Post();
        ADD_FAILURE() << "posted a duplicate key";
    } catch (const SilentAbort &) {
        // This clause has to stand before the general one; otherwise an abort could be taken for
        // the engine's error.
        ADD_FAILURE() << "aborted";
    } catch (const std::exception &E) {
        // The error that escapes has the very text the handler was shown.
        EXPECT_EQ(seen.back(), E.what());
    }
    // Three calls in all: one retry, one abort and one failure.
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(FTable->State(), dsInsert);
    FTable->Cancel();
    // The three filled records and the one posted with ID 5; the cancelled duplicate adds nothing.
    EXPECT_EQ(FTable->RecordCount(), 4);
}

// The engine refuses to edit a query's computed result and to delete from
// a database opened read-only, below the components' own read-only checks.
TEST_P(Table, EditAndDeleteErrorsOfTheEngineReachTheirHandlers)
{
    if (InMemory())
        GTEST_SKIP() << "the engine's memory database has no file to open read-only";
    Fill();
    TKLDQuery sorted("qTri");
    sorted.SetDatabaseName("Societe");
    sorted.SetSQLText("SELECT NOM, SOLDE FROM TbCLT ORDER BY SOLDE");
    sorted.Open();
    std::vector<std::string> edits;
    // Enough for a single retry. The first call asks for it and brings the count to 0; the second
    // finds no retries left and keeps the action as it came, so Edit() fails after two calls.
    int retries = 1;
    sorted.OnEditError = [&](TKLDDataSet &, const std::exception &E, TDataAction &Action) {
        edits.emplace_back(E.what());
        if (retries-- > 0)
            Action = daRetry;
    };
    EXPECT_ANY_THROW(sorted.Edit());
    ASSERT_EQ(edits.size(), 2u) << "asked again after the retry";
    EXPECT_FALSE(edits[0].empty());
    EXPECT_EQ(sorted.State(), dsBrowse);
    sorted.Close();

    FTable->Close();
    // The read-only setting is made while the database is closed, and the table then reopens
    // through it.
    FDatabase->Close();
    FDatabase->SetReadOnly(true);
    FTable->Open();
    ASSERT_TRUE(FTable->Locate("ID", Variant(std::int32_t{1})));

    std::vector<std::string> deletes;
    FTable->OnDeleteError = [&](TKLDDataSet &, const std::exception &E, TDataAction &Action) {
        deletes.emplace_back(E.what());
        Action = daAbort;
    };
    // The handler chose to abort, so the engine's refusal reaches the caller as SilentAbort after
    // a single call.
    EXPECT_THROW(FTable->Delete(), SilentAbort);
    EXPECT_EQ(deletes.size(), 1u);
    // A refused delete leaves the count and the position as they were.
    FTable->OnDeleteError = nullptr;
    // Tried twice, because a refusal that had moved the cursor or lowered the count would show
    // only on the second attempt.
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_ANY_THROW(FTable->Delete());
        EXPECT_EQ(FTable->RecordCount(), 3) << attempt;
        EXPECT_EQ(FTable->FieldByName("ID").AsInteger(), 1) << attempt;
    }
    // A new record gets as far as the post and is refused there; cancelling it leaves the three
    // names as they were.
    FTable->Append();
    FTable->FieldByName("ID").SetAsInteger(4);
    FTable->FieldByName("NOM").SetAsString("Droguerie");
    EXPECT_ANY_THROW(FTable->Post());
    FTable->Cancel();
    EXPECT_EQ(FTable->RecordCount(), 3);
    EXPECT_EQ(Names(*FTable), (std::vector<std::string>{"boulangerie", "Crémerie", "Épicerie"}));
}

// Two components on one table: the record the first one deleted cannot be
// deleted again through the second, which then removes no other row, not
// even one of the same values.
// A text at least as long as the part of it its index keeps is told apart
// from others sharing that part by the row itself: edits of such texts must
// find their old keys, and an edit of a row another cursor deleted is
// refused, on both databases alike.
TEST_P(Table, EditsOfTextsLongerThanTheirIndexKeyKeepTheIndex)
{
    Fill();
    // With a number added the text takes 38 of the 40 characters NOM may hold, and the names
    // differ only in their last two.
    const std::string stem = "Société Coopérative Agricole du Val";
    for (std::int32_t id = 10; id < 16; ++id)
        Append(*FTable, id, stem + " " + std::to_string(id), 1.0);
    FTable->SetIndexName("IdxNom");
    // Finds the record by ID and not by name, so that a damaged name index would show in the
    // result and not in the search.
    const auto rename = [&](std::int32_t Id, const std::string &Nom) {
        ASSERT_TRUE(FTable->Locate("ID", Variant(Id)));
        FTable->Edit();
        FTable->FieldByName("NOM").SetAsString(Nom);
        FTable->Post();
    };
    // The edits move one key to the front, keep one inside the group and shorten one. In UTF-8 the
    // first 20 bytes of the stem are "Société Coopérati", so the cut does not fall inside an
    // accented letter.
    rename(12, "Abeilles");
    rename(13, stem + " 99");
    rename(10, stem.substr(0, 20));
    ASSERT_TRUE(FTable->Locate("ID", Variant(std::int32_t{14})));
    // With 14 deleted, 12 and 13 renamed and 10 shortened, only 11 and 15 keep their first names.
    // The shortened text sorts before the longer ones that begin with it.
    FTable->Delete();
    EXPECT_EQ(Names(*FTable), (std::vector<std::string>{"Abeilles", "boulangerie", "Crémerie", "Épicerie",
                                                        stem.substr(0, 20), stem + " 11", stem + " 15", stem + " 99"}));

    std::unique_ptr<TKLDTable> stale = NewTable();
    stale->Open();
    // Both components stand on record 15 before one of them deletes it, so the other still holds a
    // copy of a row that is gone.
    ASSERT_TRUE(stale->Locate("ID", Variant(std::int32_t{15})));
    ASSERT_TRUE(FTable->Locate("ID", Variant(std::int32_t{15})));
    FTable->Delete();
    stale->Edit();
    stale->FieldByName("NOM").SetAsString("Zinc");
    // Edit() and the assignment work on the shown copy; it is the post that meets the missing row.
    EXPECT_EQ(EngineErrorOf([&] { stale->Post(); }), kldecUpdateDeleted);
    stale->Cancel();
    stale->Close();
    EXPECT_EQ(Names(*FTable), (std::vector<std::string>{"Abeilles", "boulangerie", "Crémerie", "Épicerie",
                                                        stem.substr(0, 20), stem + " 11", stem + " 99"}));
    // The same index is read backwards too, so a break in one direction only would be noticed.
    EXPECT_EQ(Names(*FTable, false).size(), 7u);
}

// A record another component deleted in a transaction rolled back is there
// again on disk, and a component still showing it deletes or changes it
// without reading it again. A delete that MEMORY does not undo, or one
// committed, whose id a record with the same values took since, still
// refuses it, whatever transaction the deleting session rolls back later.
TEST_P(Table, ARolledBackDeleteGivesTheShownRecordBack)
{
    Fill();
    // One record for each of the four cases below: 10 and 11 for the deletes rolled back, 12 and
    // 13 for those committed.
    for (std::int32_t id = 10; id < 14; ++id)
        Append(*FTable, id, "Client " + std::to_string(id), 1.0);
    std::unique_ptr<TKLDTable> stale = NewTable();
    stale->Open();
    TKLDDatabase &database = *FTable->Database();
    std::int32_t id = 10;
    for (const bool rolledBack : {true, false})
        for (const bool post : {false, true}) {
            SCOPED_TRACE(std::string(rolledBack ? "rolled back, " : "committed, ") + (post ? "post" : "delete"));
            // Both components must show the record before the transaction starts, since the stale
            // one is not moved again before it acts.
            ASSERT_TRUE(stale->Locate("ID", Variant(id)));
            ASSERT_TRUE(FTable->Locate("ID", Variant(id)));
            database.StartTransaction();
            FTable->Delete();
            if (rolledBack) {
                database.Rollback();
            } else {
                database.Commit();
                // A record with the same values takes the deleted one's place after the commit.
                // The empty transaction then rolled back must not make the stale component believe
                // that its own record returned.
                Append(*FTable, id, "Client " + std::to_string(id), 1.0);
                database.StartTransaction();
                database.Rollback();
            }
            // Only the file database gives the row back on a rollback; in memory the delete
            // stands.
            const bool back = rolledBack && !InMemory();
            // 0 stands for an accepted change. Otherwise the code depends on what was tried: an
            // update or a delete of a deleted record.
            const std::int32_t refused = back ? 0 : post ? kldecUpdateDeleted : kldecDeleteDeleted;
            EXPECT_EQ(EngineErrorOf([&] {
                          if (post) {
                              stale->Edit();
                              stale->FieldByName("SOLDE").SetAsFloat(7.0);
                              stale->Post();
                          } else {
                              stale->Delete();
                          }
                      }),
                      refused);
            // Ends the edit that a refused post leaves pending, so that the next search starts
            // from browse state.
            if (refused != 0)
                stale->Cancel();
            // After a rollback on file the row remains if it was posted and is gone if the stale
            // component deleted it. In memory it is gone either way. After a commit the
            // replacement is there, whatever was tried.
            const bool present = rolledBack ? back && post : true;
            ASSERT_EQ(FTable->Locate("ID", Variant(id)), present);
            if (present) {
                // 7.0 proves that the stale component's post was stored; 1.0 proves that the
                // replacement record was not touched.
                EXPECT_EQ(FTable->FieldByName("SOLDE").AsFloat(), rolledBack ? 7.0 : 1.0);
            }
            ++id;
        }
    stale->Close();
}

TEST_P(Table, ADeleteThroughAComponentWhoseRecordAnotherDeletedIsRefused)
{
    std::unique_ptr<TKLDTable> lines = NewTable();
    lines->SetTableName("TbLIG");
    lines->FieldDefs().Add("LIB", ftString, 20);
    lines->FieldDefs().Add("QTE", ftInteger);
    lines->IndexDefs().Add("IdxLib", "LIB", ixCaseInsensitive);
    lines->CreateTable();
    lines->Open();
    // Three equal rows, so that a delete which looked for its record by value would find another
    // "Pain" and show up in the count.
    for (const char *lib : {"Pain", "Pain", "Pain", "Sel"}) {
        lines->Append();
        lines->FieldByName("LIB").SetAsString(lib);
        lines->FieldByName("QTE").SetAsInteger(1);
        lines->Post();
    }
    const auto rows = [&](TKLDTable &Table) {
        std::vector<std::string> names;
        for (Table.First(); !Table.Eof(); Table.Next())
            names.push_back(Table.FieldByName("LIB").AsString());
        return names;
    };
    // First in storage order, then through the index, on the same table: the first pass takes it
    // from four rows to three, the second from three to two.
    for (const char *index : {"", "IdxLib"}) {
        SCOPED_TRACE(index);
        lines->SetIndexName(index);
        std::unique_ptr<TKLDTable> stale = NewTable();
        stale->SetTableName("TbLIG");
        stale->Open();
        stale->SetIndexName(index);
        lines->First();
        stale->First();
        const std::vector<std::string> before = rows(*lines);
        // Reading the rows moved this component to the end, so it goes back to the first record,
        // where the stale one still stands.
        lines->First();
        lines->Delete();
        // The stale component asks for the same record again. One row may go in each pass, not
        // two, and both components must agree on it.
        EXPECT_EQ(EngineErrorOf([&] { stale->Delete(); }), kldecDeleteDeleted);
        EXPECT_EQ(stale->RecordCount(), static_cast<std::int64_t>(before.size() - 1));
        EXPECT_EQ(rows(*lines).size(), before.size() - 1);
        EXPECT_EQ(rows(*stale).size(), before.size() - 1);
    }
    lines->Close();
    if (InMemory())
        lines->DeleteTable();
}

// A record deleted and another with the same values inserted in its place,
// which may take its id: a component still on the first refuses to delete
// or change the second, whether a component or a statement did it.
TEST_P(Table, AStaleComponentLeavesARecordInsertedSince)
{
    std::unique_ptr<TKLDTable> lines = NewTable();
    lines->SetTableName("TbLIG");
    lines->FieldDefs().Add("LIB", ftString, 20);
    lines->FieldDefs().Add("QTE", ftInteger);
    lines->CreateTable();
    lines->Open();
    const auto append = [&](const std::string &Lib) {
        lines->Append();
        lines->FieldByName("LIB").SetAsString(Lib);
        lines->FieldByName("QTE").SetAsInteger(1);
        lines->Post();
    };
    // Joins the two fields, as in "Pain1", so that a changed quantity would show as "Pain2".
    // Sorting makes the comparison independent of where a reinserted row is stored.
    const auto rows = [&] {
        std::vector<std::string> all;
        for (lines->First(); !lines->Eof(); lines->Next())
            all.push_back(lines->FieldByName("LIB").AsString() + lines->FieldByName("QTE").AsString());
        std::sort(all.begin(), all.end());
        return all;
    };
    TKLDQuery sql("qLignes");
    sql.SetDatabaseName(lines->DatabaseName());
    for (const char *lib : {"Pain", "Sel", "Vin"})
        append(lib);
    std::unique_ptr<TKLDTable> stale = NewTable();
    stale->SetTableName("TbLIG");
    stale->Open();
    // A table emptied while another has it open (only MEMORY lets it) gives
    // its first id again.
    if (InMemory()) {
        stale->First();
        sql.SetSQLText("TRUNCATE TABLE TbLIG");
        sql.ExecSQL();
        // The same three rows go back in the same order, so the first record looks just like the
        // one the stale component shows.
        for (const char *lib : {"Pain", "Sel", "Vin"})
            append(lib);
        const std::vector<std::string> before = rows();
        EXPECT_EQ(EngineErrorOf([&] { stale->Delete(); }), kldecDeleteDeleted);
        EXPECT_EQ(rows(), before);
    }
    // The last record of three, the first of two, then the only one.
    for (const bool bySQL : {false, true})
        for (const bool last : {true, false, true}) {
            SCOPED_TRACE(std::string(bySQL ? "SQL " : "component ") + (last ? "last" : "first"));
            // The stale component is placed afresh for each case, then the record under it is
            // replaced without its knowledge.
            last ? stale->Last() : stale->First();
            const std::string lib = stale->FieldByName("LIB").AsString();
            if (bySQL) {
                // The value goes straight into the text of the statement; it works because none of
                // the names used contains a quote.
                sql.SetSQLText("DELETE FROM TbLIG WHERE LIB = '" + lib + "'");
                sql.ExecSQL();
                sql.SetSQLText("INSERT INTO TbLIG VALUES ('" + lib + "', 1)");
                sql.ExecSQL();
            } else {
                last ? lines->Last() : lines->First();
                lines->Delete();
                append(lib);
            }
            // Taken after the replacement, so that both refused attempts below are compared with
            // the table holding the new row.
            const std::vector<std::string> before = rows();
            EXPECT_EQ(EngineErrorOf([&] { stale->Delete(); }), kldecDeleteDeleted);
            EXPECT_EQ(EngineErrorOf([&] {
                          stale->Edit();
                          stale->FieldByName("QTE").SetAsInteger(2);
                          stale->Post();
                      }),
                      kldecUpdateDeleted);
            stale->Cancel();
            EXPECT_EQ(rows(), before);
            // Each case removes one row after its checks, which takes the table from three rows to
            // two and then to one. At one row, two are added, and the round through SQL starts
            // from three again.
            if (before.size() > 1) {
                lines->First();
                lines->Delete();
            } else {
                append("Pain");
                append("Sel");
            }
        }
    stale->Close();
    lines->Close();
    if (InMemory())
        lines->DeleteTable();
}

TEST_P(Table, AProviderChangeIsAppliedOnlyWhenOnUpdateRecordSaysSo)
{
    Fill();
    auto delta = NewTable();
    // Without a handler the answer is false: the change is left for the caller to apply.
    EXPECT_FALSE(FTable->PSUpdateRecord(ukModify, *delta));
    std::vector<TUpdateKind> kinds;
    // Read by reference in the handler, which returns it through its action.
    TUpdateAction answer = uaApplied;
    FTable->OnUpdateRecord = [&](TKLDDataSet &DataSet, TUpdateKind Kind, TUpdateAction &Action) {
        EXPECT_EQ(&DataSet, delta.get());
        EXPECT_EQ(Action, uaFail);
        kinds.push_back(Kind);
        Action = answer;
    };
    EXPECT_TRUE(FTable->PSUpdateRecord(ukInsert, *delta));
    // Of the answers tried, applied alone gives true; fail, abort, skip and retry are told apart
    // by the caller no further than false.
    for (TUpdateAction other : {uaFail, uaAbort, uaSkip, uaRetry}) {
        answer = other;
        EXPECT_FALSE(FTable->PSUpdateRecord(ukDelete, *delta));
    }
    // One insert and four deletes. The first call, made before a handler was set, is not among
    // them.
    EXPECT_EQ(kinds.size(), 5u);
    EXPECT_EQ(kinds.front(), ukInsert);
}

TEST_P(Table, IndexFieldsAreTheFieldsOfTheActiveIndexInOrder)
{
    Fill();
    ASSERT_EQ(FTable->IndexFieldCount(), 1);
    // The addresses are compared: the index gives the table's own field object and not a copy of
    // it.
    EXPECT_EQ(&FTable->IndexFields(0), &FTable->FieldByName("NOM"));
    // The index has one field, so 0 is the only valid position, and the values on both sides of it
    // are refused.
    for (std::int32_t outside : {-1, 1}) {
        try {
            FTable->IndexFields(outside);
            ADD_FAILURE() << outside;
        } catch (const EDatabaseError &E) {
            EXPECT_STREQ(E.what(), "tCurTable: Field index out of range");
        }
    }
    FTable->SetIndexName("PK_TbCLT");
    EXPECT_EQ(FTable->IndexFields(0).FieldName(), "ID");
    FTable->SetIndexName("");
    // Without an index name the records come in storage order, so there are no index fields and
    // even position 0 is out of range.
    EXPECT_EQ(FTable->IndexFieldCount(), 0);
    EXPECT_THROW(FTable->IndexFields(0), EDatabaseError);

    // A key typed by assigning another dataset's field to the index field.
    auto source = NewTable();
    source->Open();
    ASSERT_TRUE(source->Locate("ID", Variant(std::int32_t{3})));
    FTable->SetIndexName("PK_TbCLT");
    // From here to the post, assignments fill the search key and not the current record. The
    // assigned field brings the value 3, and GotoKey() then searches for it.
    FTable->SetKey();
    FTable->SetIndexFields(0, source->FieldByName("ID"));
    FTable->Post();
    EXPECT_TRUE(FTable->GotoKey());
    EXPECT_EQ(FTable->FieldByName("NOM").AsString(), "Épicerie");
}

// Moving to an end of another index lands where SetIndexName then First or
// Last lands, from any record, on an empty table and on the same index.
TEST_P(Table, MovesToAnIndexEndLandAsAChangeOfIndexThenAMove)
{
    // Sums up a position as one string: index name, end flags and the name shown, for example
    // "IdxNom:Bboulangerie" after First(). With both flags set the table is empty and no field is
    // read.
    const auto where = [](TKLDTable &Table) {
        return Table.IndexName() + ":" + (Table.Bof() ? "B" : "") + (Table.Eof() ? "E" : "") +
               (Table.Bof() && Table.Eof() ? std::string() : Table.FieldByName("NOM").AsString());
    };
    // The reference: it takes the long way, a change of index followed by First() or Last(), while
    // FTable makes the same move in one call.
    auto plain = NewTable();
    const auto expectAlike = [&](const std::string &From, const char *Index, bool AtLast) {
        // Both tables start from the second record of the old index where there is one, so that
        // neither is already at the end it is sent to.
        for (TKLDTable *table : {FTable.get(), plain.get()}) {
            table->SetIndexName(From);
            table->First();
            table->Next();
        }
        FTable->MoveToIndexEnd(Index, AtLast);
        plain->SetIndexName(Index);
        AtLast ? plain->Last() : plain->First();
        EXPECT_EQ(where(*FTable), where(*plain)) << From << " to " << Index << (AtLast ? " last" : " first");
    };
    FTable->Open();
    plain->Open();
    // Both ends are tried while the table is still empty.
    for (const bool atLast : {true, false})
        expectAlike("", "IdxNom", atLast);
    Fill();
    plain->Close();
    plain->Open();
    // Three starting orders, two target indexes and two ends make twelve moves, two of the six
    // pairs being from an index to itself.
    for (const char *from : {"", "IdxNom", "PK_TbCLT"})
        for (const char *index : {"IdxNom", "PK_TbCLT"})
            for (const bool atLast : {true, false})
                expectAlike(from, index, atLast);
    EXPECT_THROW(FTable->MoveToIndexEnd("NoSuchIndex", true), std::exception);
    // The last move of the loops ended on the primary index, and a name that does not exist leaves
    // it active.
    EXPECT_EQ(FTable->IndexName(), "PK_TbCLT");
}

TEST_P(Table, BookmarksFollowRecordsAndForgetDeletedOnes)
{
    Fill();
    FTable->First();
    const TBookmark first = FTable->GetBookmark();
    FTable->Last();
    const TBookmark last = FTable->GetBookmark();
    EXPECT_LT(FTable->CompareBookmarks(first, last), 0);
    // An empty bookmark sorts after a real one, whichever side it is on, and two empty ones are
    // equal.
    EXPECT_EQ(FTable->CompareBookmarks(first, {}), -1);
    EXPECT_EQ(FTable->CompareBookmarks({}, first), 1);
    EXPECT_EQ(FTable->CompareBookmarks({}, {}), 0);

    FTable->GotoBookmark(first);
    EXPECT_EQ(FTable->FieldByName("NOM").AsString(), "boulangerie");
    FTable->Delete();
    EXPECT_EQ(FTable->RecordCount(), 2);
    // After a delete the table stands on the record that followed, which is "Crémerie" in name
    // order.
    EXPECT_EQ(FTable->FieldByName("NOM").AsString(), "Crémerie");
    // Testing a bookmark only answers whether its record still exists. The current record is the
    // same afterwards, even when the bookmark is good.
    EXPECT_FALSE(FTable->BookmarkValid(first));
    EXPECT_TRUE(FTable->BookmarkValid(last));
    EXPECT_EQ(FTable->FieldByName("NOM").AsString(), "Crémerie");
    EXPECT_THROW(FTable->GotoBookmark(first), EDatabaseError);
}

TEST_P(Table, SearchesAndFiltersKeepTheCurrentRecordWhereTheySay)
{
    Fill();
    FTable->First();
    // A search that fails leaves the table where it was.
    EXPECT_FALSE(FTable->Locate("NOM", Variant("Fromagerie")));
    EXPECT_EQ(FTable->FieldByName("NOM").AsString(), "boulangerie");
    EXPECT_TRUE(FTable->Locate("NOM", Variant("CRÉMERIE"), loCaseInsensitive));
    EXPECT_EQ(FTable->FieldByName("ID").AsInteger(), 1);
    // The partial key matches the start of the name, so "Épi" is enough to find "Épicerie".
    EXPECT_TRUE(FTable->Locate("NOM", Variant("Épi"), loPartialKey));
    EXPECT_EQ(FTable->FieldByName("ID").AsInteger(), 3);

    // Lookup() returns a value from the found record without moving to it, and null when there is
    // none; the table stays on ID 3 throughout.
    EXPECT_EQ(FTable->Lookup("ID", Variant(std::int32_t{1}), "NOM"), Variant("Crémerie"));
    EXPECT_TRUE(FTable->Lookup("ID", Variant(std::int32_t{7}), "NOM").IsNull());
    EXPECT_EQ(FTable->FieldByName("ID").AsInteger(), 3);

    FTable->SetIndexName("PK_TbCLT");
    EXPECT_TRUE(FTable->FindKey({Variant(std::int32_t{2})}));
    EXPECT_EQ(FTable->FieldByName("NOM").AsString(), "boulangerie");
    // No record has the key 8, so the table stays on the record found just before.
    EXPECT_FALSE(FTable->FindKey({Variant(std::int32_t{8})}));
    EXPECT_EQ(FTable->FieldByName("NOM").AsString(), "boulangerie");
    // Both ends of the range belong to it: keys 2 and 3 are shown, in the order of the primary
    // index.
    FTable->SetRange({Variant(std::int32_t{2})}, {Variant(std::int32_t{3})});
    EXPECT_EQ(Names(*FTable), (std::vector<std::string>{"boulangerie", "Épicerie"}));
    FTable->CancelRange();
    EXPECT_EQ(FTable->RecordCount(), 3);

    // The text alone filters nothing; the count falls to two only once filtering is switched on.
    FTable->SetFilter("SOLDE > 0");
    EXPECT_EQ(FTable->RecordCount(), 3);
    FTable->SetFiltered(true);
    EXPECT_EQ(Names(*FTable), (std::vector<std::string>{"Crémerie", "Épicerie"}));
    // The filter is checked as soon as it is set while filtering is on. A text with an unknown
    // field raises, and the old filter stays in force with its two records.
    EXPECT_ANY_THROW(FTable->SetFilter("INCONNU > 0"));
    EXPECT_EQ(FTable->RecordCount(), 2);
    // A filter event narrows the view further; removing it shows the filter's records again.
    FTable->SetOnFilterRecord([](TKLDDataSet &DataSet, bool &Accept) {
        // Of the two records the text lets through, 1 and 3, this one refuses 1.
        Accept = DataSet.FieldByName("ID").AsInteger() != 1;
    });
    EXPECT_EQ(Names(*FTable), (std::vector<std::string>{"Épicerie"}));
    FTable->SetOnFilterRecord(nullptr);
    EXPECT_EQ(FTable->RecordCount(), 2);
    FTable->SetFiltered(false);
    EXPECT_EQ(FTable->RecordCount(), 3);

    // FindFirst follows the filter text without filtering the dataset.
    FTable->SetFilter("NOM = 'Épicerie'");
    EXPECT_TRUE(FTable->FindFirst());
    EXPECT_EQ(FTable->FieldByName("ID").AsInteger(), 3);
    // Still all three: the search used the text, but filtering is off.
    EXPECT_EQ(FTable->RecordCount(), 3);
}

TEST_P(Table, AFilteredScanReadsEveryFieldOfTheRecordsItKeeps)
{
    // Enough rows for several pages, the filter on a column no index holds:
    // each record kept must come whole, not only the column tested.
    TKLDTable t("tVisibles");
    t.SetDatabaseName(InMemory() ? "MEMORY" : "Societe");
    t.SetTableName("TbVIS");
    t.FieldDefs().Add("ID", ftInteger, 0, true);
    t.FieldDefs().Add("NOM", ftString, 40);
    t.FieldDefs().Add("CREE", ftDateTime);
    t.FieldDefs().Add("VISIBLE", ftString, 1);
    t.FieldDefs().Add("NOTE", ftMemo);
    t.CreateTable();
    t.Open();
    // Each value is worked out from the ID alone, so it can be recomputed when read. For 400 the
    // name has 10 + 30 characters, just the 40 the field holds.
    const auto nom = [](std::int32_t i) { return "Client " + std::to_string(i) + std::string(30, 'x'); };
    const auto note = [](std::int32_t i) { return i % 2 == 0 ? "note " + std::to_string(i) : std::string(); };
    for (std::int32_t i = 1; i <= 400; ++i) {
        t.Append();
        t.FieldByName("ID").SetAsInteger(i);
        t.FieldByName("NOM").SetAsString(nom(i));
        t.FieldByName("CREE").SetAsDateTime(March15th2023 + i);
        t.FieldByName("VISIBLE").SetAsString(i % 3 == 0 ? "Y" : "N");
        // Odd records keep a null memo, which reads back as the empty string that note() gives for
        // them.
        if (i % 2 == 0)
            t.FieldByName("NOTE").SetAsString(note(i));
        t.Post();
    }
    t.Close();
    TKLDQuery q("qVisibles");
    q.SetDatabaseName(t.DatabaseName());
    // The query's current record, every field checked against its ID.
    const auto whole = [&] {
        // Recomputes what the record should hold from its ID, so a field left over from a
        // neighbouring record is caught. Returns the ID for the caller to collect.
        const std::int32_t i = q.FieldByName("ID").AsInteger();
        EXPECT_EQ(q.FieldByName("NOM").AsString(), nom(i));
        EXPECT_DOUBLE_EQ(q.FieldByName("CREE").AsDateTime(), March15th2023 + i);
        EXPECT_EQ(q.FieldByName("VISIBLE").AsString(), "Y");
        EXPECT_EQ(q.FieldByName("NOTE").AsString(), note(i)) << i;
        return i;
    };
    // The same filter with and without a sort, so that records are checked both through a sorted
    // result and through a plain one.
    for (const char *sql : {"SELECT * FROM TbVIS WHERE VISIBLE = 'Y' ORDER BY CREE DESC",
                            "SELECT * FROM TbVIS WHERE VISIBLE = 'Y'"}) {
        SCOPED_TRACE(sql);
        q.SetSQLText(sql);
        q.Open();
        std::vector<std::int32_t> seen;
        for (; !q.Eof(); q.Next())
            seen.push_back(whole());
        // The multiples of 3 up to 400 number 133, from 3 to 399. Taking the smaller and larger of
        // the two ends makes the check hold in either direction.
        ASSERT_EQ(seen.size(), 133u);
        EXPECT_EQ(std::min(seen.front(), seen.back()), 3);
        EXPECT_EQ(std::max(seen.front(), seen.back()), 399);
        q.Close();
    }
    if (InMemory())
        t.DeleteTable();
}

TEST_P(Table, PicturesGoThroughBlobStreams)
{
    Fill();
    const std::string picture(150000, '\x89');
    ASSERT_TRUE(FTable->Locate("ID", Variant(std::int32_t{2})));
    TField &photo = FTable->FieldByName("PHOTO");
    EXPECT_TRUE(photo.IsNull());
    // A stream opened for writing needs the table in edit or insert state, just as a field
    // assignment does.
    EXPECT_EQ(NativeErrorOf([&] { FTable->CreateBlobStream(photo, bmWrite); }), kErrDatasetNotEditInsertInCreateCursorBlobStream.Code);
    FTable->Edit();
    {
        // The stream lives only in this block: it is destroyed before the post, which then stores
        // the picture with the record.
        auto stream = FTable->CreateBlobStream(photo, bmWrite);
        stream->WriteBuffer(picture.data(), static_cast<std::int64_t>(picture.size()));
    }
    EXPECT_TRUE(FTable->Modified());
    FTable->Post();
    // Leaves the record and finds it again, so that the picture is read from the table and not
    // from the edit that wrote it.
    FTable->First();
    ASSERT_TRUE(FTable->Locate("ID", Variant(std::int32_t{2})));
    auto stream = FTable->CreateBlobStream(photo, bmRead);
    // The string takes its length from the stream, so a picture cut short or padded fails the
    // comparison.
    std::string read(static_cast<std::size_t>(stream->GetSize()), '\0');
    stream->ReadBuffer(read.data(), static_cast<std::int64_t>(read.size()));
    EXPECT_EQ(read, picture);
    // The reading stream is released before the record is edited again.
    stream.reset();

    // Writing nothing changes nothing.
    FTable->Edit();
    // Opened for writing and released at once. This must neither mark the record as modified nor
    // empty the field, which still holds the picture below.
    FTable->CreateBlobStream(photo, bmWrite).reset();
    EXPECT_FALSE(FTable->Modified());
    FTable->Cancel();
    EXPECT_EQ(photo.AsString(), picture);
}

// A closed cursor leaves its copies of the table's definitions for the next
// one to open; a change another cursor made meanwhile (an index added or
// deleted, a field renamed) is what the next open shows.
TEST_P(Table, AnOpenSeesWhatAnotherCursorChangedSinceTheLastClose)
{
    // Opens a new component each time and reduces the table to its field names and its number of
    // indexes. Closing it again is what leaves the definitions for the next probe to find.
    const auto shape = [&] {
        std::unique_ptr<TKLDTable> probe = NewTable();
        probe->Open();
        std::string out;
        for (std::int32_t i = 0; i < probe->FieldCount(); ++i)
            out += probe->Fields(i).FieldName() + " ";
        out += std::to_string(probe->IndexDefs().Count());
        probe->Close();
        return out;
    };
    // The holder keeps the table in memory between the probes.
    std::unique_ptr<TKLDTable> holder = NewTable();
    holder->Open();
    EXPECT_EQ(shape(), "ID NOM SOLDE CREE ACTIF NOTE PHOTO 2");
    // The change is made through a component that stays open, after a probe has already closed
    // with the old definitions; the count must go from 2 to 3.
    holder->AddIndex("IdxSolde", "SOLDE", ixUnique);
    EXPECT_EQ(shape(), "ID NOM SOLDE CREE ACTIF NOTE PHOTO 3");
    holder->DeleteIndex("IdxSolde");
    EXPECT_EQ(shape(), "ID NOM SOLDE CREE ACTIF NOTE PHOTO 2");
    holder->Close();
    std::unique_ptr<TKLDTable> other = NewTable();
    other->Open();
    EXPECT_EQ(shape(), "ID NOM SOLDE CREE ACTIF NOTE PHOTO 2");
    // FTable is itself closed here, while the other component has the table open.
    FTable->RenameField("SOLDE", "BALANCE");
    EXPECT_EQ(shape(), "ID NOM BALANCE CREE ACTIF NOTE PHOTO 2");
}

// Two cursors open together leave two copies; each open after a change
// shows the change, whichever copy it found.
TEST_P(Table, TwoOpensTogetherSeeWhatChangedSinceTheirClose)
{
    const auto shapes = [&] {
        // Both are open at the same time and closed together by their destructors when the lambda
        // returns.
        std::unique_ptr<TKLDTable> first = NewTable(), second = NewTable();
        first->Open();
        second->Open();
        std::string out;
        // Field 2 is the third one, the field renamed below. Each component adds its name and
        // index count, which gives "SOLDE 2 SOLDE 2 " at first.
        for (TKLDTable *probe : {first.get(), second.get()})
            out += probe->Fields(2).FieldName() + " " + std::to_string(probe->IndexDefs().Count()) + " ";
        return out;
    };
    std::unique_ptr<TKLDTable> holder = NewTable();
    holder->Open();
    EXPECT_EQ(shapes(), "SOLDE 2 SOLDE 2 ");
    holder->AddIndex("IdxSolde", "SOLDE", ixUnique);
    EXPECT_EQ(shapes(), "SOLDE 3 SOLDE 3 ");
    // The last open component goes before the rename, so the next two opens start with no other
    // component holding the table.
    holder->Close();
    FTable->RenameField("SOLDE", "BALANCE");
    EXPECT_EQ(shapes(), "BALANCE 3 BALANCE 3 ");
}

// The lambda ends the test names in "File" or "Memory", where they would otherwise end in a
// number.
INSTANTIATE_TEST_SUITE_P(Databases, Table, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Memory" : "File"; });

TEST(DatasetErrors, EngineErrorsCarryTheirCodeAndText)
{
    // Shows how the text is chosen: -12 has a text of its own, -8 repeats the one given, -4 keeps
    // its own and ignores the one given, and the unlisted 5 ends with nothing after the number.
    const struct {
        std::int32_t Code;
        const char *Given;
        const char *Message;
    } cases[] = {
        {-12, "", "Kalderon Engine Error # -12 Record is locked"},
        {-8, "x", "Kalderon Engine Error # -8 x"},
        {-4, "x", "Kalderon Engine Error # -4 Error updating record - record was modified by another process"},
        {5, "x", "Kalderon Engine Error # 5 "},
    };
    for (const auto &c : cases) {
        const EKLDEngineError error(c.Code, c.Given);
        EXPECT_STREQ(error.what(), c.Message);
        EXPECT_EQ(error.ErrorCode(), c.Code);
    }
    // 0 means success and raises nothing; a negative code raises.
    EXPECT_NO_THROW(CheckEngineError(0, "x"));
    EXPECT_THROW(CheckEngineError(-1, ""), EKLDEngineError);
}

TEST(Sessions, NamesResolveToSessionsAndDatabases)
{
    // An empty name stands for the default session, and so does "default".
    EXPECT_EQ(Sessions().FindSession(""), &DefaultSession());
    EXPECT_EQ(&Sessions().GetSessionByName("default"), &DefaultSession());
    std::string message;
    EXPECT_EQ(NativeErrorOf([] { Sessions().GetSessionByName("Compta"); }, &message), kErrInvalidSessionName.Code);
    EXPECT_NE(message.find("'Compta'"), std::string::npos);

    TKLDSession second("Second");
    // Session names are unique without regard to case, so a second one that differs only in its
    // capitals is refused by the constructor.
    EXPECT_THROW(TKLDSession("SECOND"), EDatabaseError);
    second.Open();
    // Opening another session makes the default one active too, but does not make the new one
    // current.
    EXPECT_TRUE(DefaultSession().Active());
    second.Close();
    EXPECT_EQ(Sessions().CurrentSession(), &DefaultSession());

    // A name no component declares gets a temporary database, freed when
    // released and the session keeps no connections.
    second.SetKeepConnections(false);
    TKLDDatabase &memory = second.AcquireDatabase("memory");
    EXPECT_TRUE(memory.Temporary());
    EXPECT_TRUE(memory.Connected());
    EXPECT_EQ(second.DatabaseCount(), 1);
    // With connections not kept, this frees the temporary database, so the reference above must
    // not be used after it.
    second.CloseDatabase(memory);
    EXPECT_EQ(second.DatabaseCount(), 0);
}

TEST(Databases, MisuseIsReportedBeforeAnythingOpens)
{
    TKLDDatabase database(nullptr, "dbGlob");
    database.SetDatabaseName("Globale");
    database.SetDatabaseFileName("/nonexistent/RezuvoraGlob.kld");
    try {
        database.Open();
        FAIL();
    } catch (const EDatabaseError &error) {
        // The missing file is reported under the component's name, before a connection is made.
        EXPECT_STREQ(error.what(), "dbGlob: Database file '/nonexistent/RezuvoraGlob.kld' does not exist");
    }
    EXPECT_FALSE(database.Connected());
    // Asking for the tables of a database that cannot be opened gives an empty list and not an
    // exception.
    EXPECT_TRUE(database.GetTablesList().empty());

    TKLDTable table("tCurTable");
    try {
        table.Open();
        FAIL();
    } catch (const EDatabaseError &error) {
        EXPECT_STREQ(error.what(), "tCurTable: DatabaseName property is blank");
    }
    // For a table the name is matched in any case, so "memory" is the engine's memory database; a
    // local session given that spelling works on a disk file.
    table.SetDatabaseName("memory");
    EXPECT_TRUE(table.InMemory());
    table.SetTableName("TbVide");
    // A string of size 0 is accepted as a definition and refused when the table is created, with
    // the table and field in the message.
    table.FieldDefs().Add("NOM", ftString, 0);
    std::string message;
    EXPECT_EQ(NativeErrorOf([&] { table.CreateTable(); }, &message), kErrCannotCreateTableField.Code);
    EXPECT_NE(message.find("'TbVide' with field: NOM"), std::string::npos) << message;
    EXPECT_EQ(TKLDDataSet::CurrentVersion(), "7.92 ");
}

TEST(WorkTables, ARecordPostedAsAWorkRecordIsPostedAsByInternalPost)
{
    // Two work tables of the same shape take the same rows the way an
    // operator fills its result, one through each post: the same outcomes,
    // the same record IDs, the same rows in storage order and in the order of
    // their index (which keeps a key met twice, as a work table takes no
    // constraint).
    struct Row {
        std::int32_t Id;
        const char *Nom;
    };
    const Row rows[] = {{2, "deux"}, {1, "un"}, {2, "doublon"}, {3, "trois"}};
    // What a post leaves behind: an error code, its text and the seven bookmark bytes, which are
    // the six of the record ID and one flag. The defaulted comparison covers all three.
    struct Outcome {
        int Code;
        std::string Message;
        std::string Bookmark;
        bool operator==(const Outcome &) const = default;
    };
    // Builds a work table, posts the four rows through one of the two calls and returns the
    // outcomes with the rows read back. The cursor is driven directly, below the component's own
    // Append() and Post().
    const auto fill = [&](const char *Name, bool AsWorkRecord) {
        TKLDTable table;
        table.SetTemporary(true);
        table.SetTableName(Name);
        table.FieldDefs().Add("ID", ftInteger);
        table.FieldDefs().Add("NOM", ftString, 10);
        table.IndexDefs().Add("IdxId", "ID", ixUnique);
        table.CreateTable();
        table.Open();
        TKLDCursor &cursor = *table.Handle();
        cursor.FNoAutoincs = true;
        // Allocated by the cursor and given back to it before the table is closed; the same buffer
        // serves for the four rows.
        unsigned char *record = cursor.AllocateRecordBuffer();
        std::vector<Outcome> outcomes;
        for (const Row &row : rows) {
            cursor.InternalInitRecord(record, true);
            // The bookmark is set to a known value before each post, so that the ID left by the
            // previous row cannot pass for this one's.
            std::memset(record + cursor.FBookmarkOffset, 0xFF, 6);
            record[cursor.FBookmarkOffset + 6] = bfInserted;
            TKLDVariant id;
            id.SetAsInteger(row.Id);
            cursor.SetFieldValue(id, 0, true, record);
            TKLDVariant nom;
            nom.SetAsAnsiString(row.Nom);
            cursor.SetFieldValue(nom, 1, true, record);
            // The posts work on the cursor's current buffer, so the record is put in its place and
            // the old pointer is restored afterwards. NativeErrorOf() catches the engine's error,
            // so the restoring line is reached after a refusal as well.
            unsigned char *current = cursor.FCurrentRecordBuffer;
            cursor.FCurrentRecordBuffer = record;
            std::string raised;
            const int code = NativeErrorOf(
                [&] {
                    if (AsWorkRecord)
                        cursor.InternalPostWorkRecord();
                    else
                        cursor.InternalPost(true);
                },
                &raised);
            cursor.FCurrentRecordBuffer = current;
            // A failure may be raised or only noted in the cursor, so the code and text come from
            // the exception if there was one and from the cursor otherwise.
            outcomes.push_back({code ? code : cursor.ErrorCode(), code ? raised : cursor.ErrorMessage(),
                                std::string(reinterpret_cast<const char *>(record + cursor.FBookmarkOffset), 7)});
        }
        cursor.FreeRecordBuffer(record);
        std::vector<std::string> read;
        // Reads the rows twice into one list, first in storage order and then through the index.
        for (const char *index : {"", "IdxId"}) {
            table.SetIndexName(index);
            for (table.First(); !table.Eof(); table.Next())
                read.push_back(table.FieldByName("ID").AsString() + " " + table.FieldByName("NOM").AsString());
        }
        table.Close();
        table.DeleteTable();
        return std::pair(outcomes, read);
    };
    const auto [posted, postedRows] = fill("TbPost", false);
    const auto [work, workRows] = fill("TbTravail", true);
    ASSERT_EQ(work.size(), posted.size());
    for (std::size_t i = 0; i < work.size(); ++i)
        EXPECT_EQ(work[i], posted[i]) << rows[i].Id << " " << rows[i].Nom << ": " << work[i].Message;
    EXPECT_EQ(workRows, postedRows);
    // The first four entries are the order of insertion, the last four the order of the index.
    // Both records with key 2 are there, the earlier one first.
    EXPECT_EQ(workRows, (std::vector<std::string>{"2 deux", "1 un", "2 doublon", "3 trois", "1 un", "2 deux",
                                                  "2 doublon", "3 trois"}));
}

TEST(WorkTables, AnOpenWorkTableIsEmptiedOnlyThroughItsOnlyCursor)
{
    // Emptied through the cursor that has it open, a work table is left open
    // before its first record, with its index emptied too; a table that
    // another cursor reads, or that is not a work table, keeps its rows.
    const auto make = [](TKLDTable &Table, const char *Name, bool Work) {
        if (Work)
            Table.SetTemporary(true);
        else
            Table.SetDatabaseName("MEMORY");
        Table.SetTableName(Name);
        Table.FieldDefs().Add("ID", ftInteger);
        Table.IndexDefs().Add("IdxId", "ID", ixUnique);
        Table.CreateTable();
        Table.Open();
    };
    // Rows go in through Insert(), and the order of the numbers given is the storage order the
    // tests then expect.
    const auto add = [](TKLDTable &Table, std::vector<std::int32_t> Ids) {
        for (const std::int32_t id : Ids) {
            Table.Insert();
            Table.FieldByName("ID").SetAsInteger(id);
            Table.Post();
        }
    };
    // Reads the storage and then the index into one string, so 3, 1, 2 becomes "3 1 2 1 2 3 ". It
    // leaves the table on "IdxId".
    const auto ids = [](TKLDTable &Table) {
        std::string read;
        for (const char *index : {"", "IdxId"}) {
            Table.SetIndexName(index);
            for (Table.First(); !Table.Eof(); Table.Next())
                read += Table.FieldByName("ID").AsString() + " ";
        }
        return read;
    };
    TKLDTable work;
    make(work, "TbTravail", true);
    add(work, {3, 1, 2});
    {
        // A second cursor on the same work table, closed by its destructor at the end of the
        // block. Until then the table must refuse to be emptied.
        TKLDTable other;
        other.SetTemporary(true);
        other.SetTableName("TbTravail");
        other.Open();
        EXPECT_FALSE(work.Handle()->EmptyOpenWorkTable());
        EXPECT_EQ(ids(work), "3 1 2 1 2 3 ");
    }
    // Reading the IDs left the index active, so the table returns to storage order before it is
    // emptied.
    work.SetIndexName("");
    work.First();
    ASSERT_TRUE(work.Handle()->EmptyOpenWorkTable());
    EXPECT_EQ(work.RecordCount(), 0);
    // The unique index holds none of the old keys.
    add(work, {2, 5});
    // 2 was a key before the table was emptied. It now appears once in the storage and once in the
    // index, beside the new 5.
    EXPECT_EQ(ids(work), "2 5 2 5 ");
    work.Close();
    work.DeleteTable();

    TKLDTable stored;
    make(stored, "TbStocke", false);
    add(stored, {4, 6});
    // This cursor is the only one too, but the table lives in "MEMORY" and is not a work table, so
    // the answer is false and both rows remain.
    EXPECT_FALSE(stored.Handle()->EmptyOpenWorkTable());
    EXPECT_EQ(ids(stored), "4 6 4 6 ");
    stored.Close();
    stored.DeleteTable();
}

TEST(Databases, FailedCreationOfAWorkTableCleansUp)
{
    // Creating a table without fields is refused in both databases, each with its own code.
    const std::pair<const char *, int> refusals[] = {{"MEMORY", 10025}, {"TEMP", 10132}};
    for (const auto &[database, code] : refusals) {
        TKLDTable table;
        table.SetDatabaseName(database);
        table.SetTableName("TbSansChamp");
        EXPECT_EQ(NativeErrorOf([&] { table.CreateTable(); }), code) << database;
        // Deleting after the failed creation raises nothing, although the table does not exist.
        EXPECT_EQ(NativeErrorOf([&] { table.DeleteTable(); }), 0) << database;
        EXPECT_FALSE(table.Exists()) << database;
        table.FieldDefs().Add("NOM", ftString, 10);
        // The same component and name work once a field is added, so the failure left nothing that
        // blocks the name.
        table.CreateTable();
        table.DeleteTable();
    }
}

// A record the table's storage cannot take comes back as "Error adding
// record", and the cursor keeps what the storage met: a thousand records of
// this size pass the largest block the engine's allocator hands out.
TEST(Databases, ARecordTheStorageCannotAddKeepsTheCause)
{
    TKLDTable table;
    table.SetDatabaseName("MEMORY");
    table.SetTableName("TbTropLarge");
    table.FieldDefs().Add("ID", ftInteger);
    // A thousand records with a text of 2,200,000 characters need more than 2,200,000,000 bytes,
    // above the 2,147,483,647 that a signed 32-bit number can hold.
    table.FieldDefs().Add("TEXTE", ftString, 2200000);
    table.CreateTable();
    table.Open();
    table.Append();
    table.FieldByName("ID").SetAsInteger(1);
    try {
        table.Post();
        ADD_FAILURE() << "the record was added";
    } catch (const EKLDEngineError &E) {
        EXPECT_EQ(E.ErrorCode(), kldecAddRecord);
        // The exception carries only the general text; the cause is to be read from the cursor,
        // which the failed post leaves open.
        EXPECT_STREQ(E.what(), "Kalderon Engine Error # -1 Error adding record");
    }
    ASSERT_NE(table.Handle(), nullptr);
    EXPECT_EQ(table.Handle()->ErrorMessage(),
              "GetMem error: Invalid block size - Native error: " + std::to_string(kErrGetMemError.Code));
    // The refused record is still being inserted, so it is cancelled before the table is closed
    // and deleted.
    table.Cancel();
    table.Close();
    table.DeleteTable();
}

} // namespace
