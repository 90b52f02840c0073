// Emptying a field, a memo or a picture: every explicit way of doing it is a
// change that Post stores, on a database file, in "MEMORY" and in "TEMP"; a
// stream opened for writing and closed untouched changes nothing.

#include "db/access/blob_stream.h"
#include "db/access/database.h"
#include "db/access/table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

enum class Store { File, Memory, Temporary };

// Runs its test once per store, on a table with one plain string field and several memo and
// picture fields, built anew in SetUp.
class BlobClearing : public ::testing::TestWithParam<Store> {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp puts the real name in place of the X's.
        char pattern[] = "/tmp/quivane-blob-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FFolder = pattern;
        // Only the file store needs a database object; "MEMORY" and "TEMP" are reached by name
        // alone.
        if (GetParam() == Store::File) {
            FDatabase = std::make_unique<TKLDDatabase>(nullptr, "db");
            FDatabase->SetDatabaseName("Societe");
            FDatabase->SetDatabaseFileName(FFolder + "/Rezuvora.kld");
            FDatabase->CreateDatabase();
        }
        FTable = std::make_unique<TKLDTable>("tCurTable");
        // The name is the only tie between table and database, so it must match the one given to
        // FDatabase above.
        FTable->SetDatabaseName(GetParam() == Store::File     ? "Societe"
                                : GetParam() == Store::Memory ? "MEMORY"
                                                              : "TEMP");
        FTable->SetTableName("TbNotes");
        FTable->FieldDefs().Add("ID", ftInteger, 0, true);
        FTable->FieldDefs().Add("NOM", ftString, 40);
        FTable->FieldDefs().Add("NOTE", ftMemo);
        FTable->FieldDefs().Add("NOTEW", ftWideMemo);
        FTable->FieldDefs().Add("PHOTO", ftBlob);
        FTable->FieldDefs().Add("IMAGE", ftGraphic);
        FTable->IndexDefs().Add("PK_TbNotes", "ID", ixPrimary);
        FTable->CreateTable();
        FTable->Open();
    }
    void TearDown() override
    {
        FTable->Close();
        // In a database file the table goes with the folder below; in the other stores nothing
        // else here removes it.
        if (GetParam() != Store::File)
            FTable->DeleteTable();
        // The table is freed before the database it uses, and both before their file is removed.
        FTable.reset();
        FDatabase.reset();
        std::filesystem::remove_all(FFolder);
    }

    // The row read again from its table; a database file is closed and opened first.
    TField &Stored(std::int32_t Id, const char *Field)
    {
        if (GetParam() == Store::File) {
            FTable->Close();
            FTable->Open();
        } else {
            FTable->Refresh();
        }
        // An expectation and not an assertion, since gtest's ASSERT macros need a function
        // returning void.
        EXPECT_TRUE(FTable->Locate("ID", Variant(Id)));
        return FTable->FieldByName(Field);
    }

    std::string FFolder;
    std::unique_ptr<TKLDDatabase> FDatabase;
    std::unique_ptr<TKLDTable> FTable;
};

// On a row being added, and on a stored row being edited (rows of "TEMP" are
// only ever added).
TEST_P(BlobClearing, EveryExplicitEmptyingIsStored)
{
    // Emptied is the outcome wanted: null for the first four ways, the old value kept for the
    // last. StreamOnly marks the ways that are skipped for a field that is not a blob.
    const struct {
        const char *Way;
        std::function<void(TKLDTable &, TField &)> Change;
        bool Emptied;
        bool StreamOnly;
    } ways[] = {
        {"Clear", [](TKLDTable &, TField &f) { f.Clear(); }, true, false},
        {"SetAsString(\"\")", [](TKLDTable &, TField &f) { f.SetAsString(""); }, true, false},
        {"write stream cut to 0",
         [](TKLDTable &t, TField &f) { t.CreateBlobStream(f, bmWrite)->SetSize(0); }, true, true},
        {"read-write stream cut to 0",
         [](TKLDTable &t, TField &f) { t.CreateBlobStream(f, bmReadWrite)->SetSize(0); }, true,
         true},
        {"write stream left untouched",
         [](TKLDTable &t, TField &f) { t.CreateBlobStream(f, bmWrite).reset(); }, false, true},
    };
    const struct {
        const char *Field;
        // The PHOTO value is given its length because it holds zero bytes: built from the literal
        // alone, it would stop after 8 of its 16 bytes.
        std::string Old;
    } fields[] = {
        {"NOM", "Crémerie"},
        {"NOTE", "Livrer avant midi, côté cour"},
        {"NOTEW", "Crème brûlée"},
        {"PHOTO", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
        {"IMAGE", std::string(70000, '\xff')},
    };
    // Runs on over all the combinations, so that no two rows share a primary key.
    std::int32_t id = 0;
    for (const bool editing : {false, true}) {
        if (editing && GetParam() == Store::Temporary)
            continue;
        for (const auto &way : ways)
            for (const auto &field : fields) {
                // Fetched on each pass, as Stored may have closed and reopened the table since the
                // last one.
                TField &f = FTable->FieldByName(field.Field);
                if (way.StreamOnly && !f.IsBlob())
                    continue;
                const std::string what = std::string(editing ? "edit, " : "insert, ") + way.Way +
                                         ", " + field.Field;
                SCOPED_TRACE(what);
                FTable->Append();
                FTable->FieldByName("ID").SetAsInteger(++id);
                f.SetAsString(field.Old);
                // When editing, the old value is posted first, so the change starts from a stored
                // row; when inserting, value and change both fall within the same unposted row.
                if (editing) {
                    FTable->Post();
                    ASSERT_TRUE(FTable->Locate("ID", Variant(id)));
                    FTable->Edit();
                }
                way.Change(*FTable, f);
                if (editing) {
                    // Nothing but the change under test has touched the row since Edit, so an
                    // untouched stream must leave Modified false.
                    EXPECT_EQ(FTable->Modified(), way.Emptied);
                }
                FTable->Post();

                const TField &stored = Stored(id, field.Field);
                EXPECT_EQ(stored.IsNull(), way.Emptied);
                // Compared whole, not shown: a picture runs to tens of thousands of bytes.
                EXPECT_TRUE(stored.AsString() == (way.Emptied ? std::string() : field.Old));
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, BlobClearing,
                         ::testing::Values(Store::File, Store::Memory, Store::Temporary),
                         [](const auto &info) {
                             // These names end the test's name, as in
                             // EveryExplicitEmptyingIsStored/Memory; gtest takes only letters,
                             // digits and underscores in them.
                             return info.param == Store::File     ? "File"
                                    : info.param == Store::Memory ? "Memory"
                                                                  : "Temporary";
                         });

} // namespace
