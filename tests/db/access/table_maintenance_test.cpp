// The bulk side of the table component on a database file: the record
// copy with its progress, stop and bad fields, the table copy, the six batch
// moves, the restructure and the import and export.

#include "db/access/database.h"
#include "db/access/dataset_copy.h"
#include "db/access/field.h"
#include "db/access/table.h"
#include "support/engine_error.h"
#include "support/failed_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Gives each test a fresh database file in a folder of its own. The database component declares
// the name "Societe", and the tables made by Table() and Customers() reach the file through that
// name rather than through a pointer.
class TableMaintenance : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X's in place, so the pattern has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/quivane-maintenance-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FFolder = pattern;
        FDatabase = std::make_unique<TKLDDatabase>(nullptr, "db");
        FDatabase->SetDatabaseName("Societe");
        FDatabase->SetDatabaseFileName(FFolder + "/Societe.kld");
        FDatabase->CreateDatabase();
    }
    void TearDown() override
    {
        // The database component goes first, so that it no longer has the file when the folder is
        // removed.
        FDatabase.reset();
        std::filesystem::remove_all(FFolder);
    }

    // Returns a closed component with no definitions. The table itself need not exist yet: callers
    // either add definitions and create it, or open one made earlier under the same name.
    std::unique_ptr<TKLDTable> Table(const std::string &Name, const std::string &Database = "Societe")
    {
        auto table = std::make_unique<TKLDTable>();
        table->SetDatabaseName(Database);
        table->SetTableName(Name);
        return table;
    }
    // Customers keyed by ID with a name.
    std::unique_ptr<TKLDTable> Customers(const std::string &Name, const std::map<int, std::string> &Rows)
    {
        // The table is created, then filled through its fields, and is returned open; callers that
        // need it closed close it themselves. The map hands over its rows by ascending ID, so the
        // last record appended has the highest key.
        auto table = Table(Name);
        table->FieldDefs().Add("ID", ftInteger, 0, true);
        table->FieldDefs().Add("NOM", ftString, 30);
        table->IndexDefs().Add("PK", "ID", ixPrimary);
        table->CreateTable();
        table->Open();
        for (const auto &[id, name] : Rows) {
            table->Append();
            table->FieldByName("ID").SetAsInteger(id);
            table->FieldByName("NOM").SetAsString(name);
            table->Post();
        }
        return table;
    }
    // Opens the table if need be and leaves it open, past its last record. Records that share an
    // ID collapse into one map entry, so a test that must rule out duplicates also checks
    // RecordCount().
    static std::map<int, std::string> Rows(TKLDTable &Table)
    {
        if (!Table.Active())
            Table.Open();
        std::map<int, std::string> rows;
        for (Table.First(); !Table.Eof(); Table.Next())
            rows[Table.FieldByName("ID").AsInteger()] = Table.FieldByName("NOM").AsString();
        return rows;
    }

    std::string FFolder;
    std::unique_ptr<TKLDDatabase> FDatabase;
};

TEST_F(TableMaintenance, RecordCopyReportsProgressAndStopsWhenAsked)
{
    std::map<int, std::string> hundred;
    for (int i = 1; i <= 100; ++i)
        hundred[i] = "Client " + std::to_string(i);
    auto source = Customers("TbSource", hundred);
    // The source is left on its third record. The copy must still take all hundred, and must put
    // the source back on ID 3 afterwards.
    source->First();
    source->Next();
    source->Next();
    auto dest = Customers("TbDest", {});

    std::vector<int> percents;
    std::string log;
    bool proceed = true;
    EXPECT_TRUE(CopyDataSetRecords("TbSource", *source, *dest, log, proceed, false, false,
                                   [&](std::int32_t Percent, bool &) { percents.push_back(Percent); }, 0, 100));
    EXPECT_EQ(log, "");
    EXPECT_EQ(dest->RecordCount(), 100);
    ASSERT_EQ(percents.size(), 50u);
    // A hundred records over the range 0 to 100 make one percent each, and a report comes at every
    // second one: 1, 3, 5 and so on up to 99, which is 50 reports.
    for (std::size_t i = 0; i < percents.size(); ++i)
        EXPECT_EQ(percents[i], static_cast<int>(2 * i + 1));
    EXPECT_EQ(source->FieldByName("ID").AsInteger(), 3);

    dest->Close();
    // The table is emptied while closed and then opened again for the next copy.
    dest->EmptyTable();
    dest->Open();
    // The reports at 1, 3, 5 and 7 let the copy go on and the one at 9 stops it. The ninth record
    // is already written by then, so nine records stay in the destination; nothing is rolled back.
    const auto stopAtNine = [](std::int32_t Percent, bool &Continue) { Continue = Percent < 9; };
    EXPECT_FALSE(CopyDataSetRecords("TbSource", *source, *dest, log, proceed, false, false, stopAtNine, 0, 100));
    EXPECT_FALSE(proceed);
    EXPECT_EQ(log, "Terminated by User.\r\n");
    EXPECT_EQ(dest->RecordCount(), 9);
    EXPECT_EQ(source->FieldByName("ID").AsInteger(), 3);
}

TEST_F(TableMaintenance, AFieldThatDoesNotConvertIsLoggedOrFailsTheCopy)
{
    auto source = Table("TbTexte");
    source->FieldDefs().Add("ID", ftString, 10);
    source->FieldDefs().Add("NOM", ftString, 30);
    source->CreateTable();
    source->Open();
    for (const char *id : {"1", "deux", "3"}) {
        source->Append();
        source->FieldByName("ID").SetAsString(id);
        source->FieldByName("NOM").SetAsString(std::string("Nom ") + id);
        source->Post();
    }
    auto dest = Table("TbEntier");
    dest->FieldDefs().Add("ID", ftInteger);
    dest->FieldDefs().Add("NOM", ftString, 30);
    dest->CreateTable();
    dest->Open();

    std::string log;
    bool proceed = true;
    // With the first of the two flags set, a field that does not convert is logged and left null
    // while the copy goes on. All three records arrive, yet the result is false because one of
    // them is incomplete.
    EXPECT_FALSE(CopyDataSetRecords("TbTexte", *source, *dest, log, proceed, true, false, {}, 0, 100));
    // Searching backwards from position 0 can match only at the start, so this is a "begins with"
    // test; what follows the prefix is the conversion error's own text.
    EXPECT_EQ(log.rfind("Error copying table \"TbTexte\". Record #2, field 'ID' was copied with Null value due to "
                        "error: ",
                        0),
              0u)
        << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    EXPECT_EQ(dest->RecordCount(), 3);
    ASSERT_TRUE(dest->Locate("NOM", Variant("Nom deux")));
    EXPECT_TRUE(dest->FieldByName("ID").IsNull());

    dest->Close();
    dest->EmptyTable();
    dest->Open();
    // Cleared so that the "Record #2" looked for below can come only from this second run, in
    // which the same bad field raises instead. The log is written before the exception leaves the
    // copy.
    log.clear();
    EXPECT_ANY_THROW(CopyDataSetRecords("TbTexte", *source, *dest, log, proceed, false, false, {}, 0, 100));
    EXPECT_NE(log.find("Record #2"), std::string::npos);
}

TEST_F(TableMaintenance, CopyTableRefusesItselfAndCopiesIntoMemory)
{
    auto table = Customers("TbCLT", {{1, "Crémerie"}, {2, "Épicerie"}});
    table->AddIndex("IdxNom", "NOM", ixCaseInsensitive);
    table->Close();
    std::string message;
    // The table is recognised as its own target although the name is given in another case; the
    // message shows it as the component spells it.
    EXPECT_EQ(NativeErrorOf([&] { table->CopyTable("tbclt"); }, &message), 30447);
    EXPECT_NE(message.find("Cannot copy table '" + FFolder + "/Societe.kld.TbCLT' into it self"), std::string::npos)
        << message;
    std::string log;
    bool proceed = true;
    // The "/./" makes the path a different string for the same file, and the copy is still
    // refused. This overload takes a log, and reports the refusal there with a false result
    // instead of raising.
    EXPECT_FALSE(table->CopyTable("TbCLT", log, proceed, FFolder + "/./Societe.kld", "", true, false, true, 0, 100));
    EXPECT_NE(log.find("into it self"), std::string::npos);
    EXPECT_EQ(Rows(*table).size(), 2u);
    table->Close();

    // The copy takes the indexes with their options as well as the rows, which is why the
    // case-insensitive and primary flags are checked on the copy's own definitions.
    EXPECT_TRUE(table->CopyTable("TbCopie", "MEMORY"));
    auto copy = Table("TbCopie", "MEMORY");
    EXPECT_EQ(Rows(*copy), Rows(*table));
    copy->UpdateIndexDefs();
    ASSERT_NE(copy->IndexDefs().Find("IdxNom"), nullptr);
    EXPECT_EQ(copy->IndexDefs().Find("IdxNom")->Options & ixCaseInsensitive, ixCaseInsensitive);
    EXPECT_EQ(copy->IndexDefs().Find("PK")->Options & ixPrimary, ixPrimary);
    copy->Close();
    table->Close();
    // A target that already exists is refused, not overwritten or appended to.
    EXPECT_EQ(NativeErrorOf([&] { table->CopyTable("TbCopie", "MEMORY"); }, &message), 10515);
    EXPECT_NE(message.find("Table 'MEMORY.TbCopie' already exists"), std::string::npos) << message;
    // This table is not in the database file, so removing the test's folder would not remove it;
    // it has to be deleted by name.
    copy->DeleteTable();

    const std::string other = FFolder + "/Autre.kld";
    TKLDDatabase target(nullptr, "dbAutre");
    target.SetDatabaseName("Autre");
    target.SetDatabaseFileName(other);
    target.CreateDatabase();
    // The same table name in another file is not a copy onto itself.
    EXPECT_TRUE(table->CopyTable("TbCLT", other, ""));
    // Declared after target, so it is destroyed before the database it was opened through.
    auto elsewhere = Table("TbCLT", "Autre");
    EXPECT_EQ(Rows(*elsewhere), Rows(*table));
}

// A mode and the rows the destination must end with, starting from keys 2, 3 and 4.
struct BatchMoveCase {
    TKLDBatchMoveType Mode;
    std::map<int, std::string> Expected;
};

TEST_F(TableMaintenance, BatchMoveModes)
{
    // The source has a new key (1), a changed record (3) and lacks one (4).
    const BatchMoveCase cases[] = {
        {bmtAppend, {{1, "un"}, {2, "deux"}, {3, "trois"}, {4, "quatre"}}},
        {bmtAppendUpdate, {{1, "un"}, {2, "deux"}, {3, "TROIS"}, {4, "quatre"}}},
        {bmtCopy, {{1, "un"}, {2, "deux"}, {3, "TROIS"}}},
        {bmtDelete, {{4, "quatre"}}},
        {bmtUpdate, {{2, "deux"}, {3, "TROIS"}, {4, "quatre"}}},
        {bmtSynchronize, {{1, "un"}, {2, "deux"}, {3, "TROIS"}}},
    };
    auto source = Customers("TbSource", {{1, "un"}, {2, "deux"}, {3, "TROIS"}});
    // Key 2 is equal on both sides, so keys 1, 3 and 4 tell the modes apart. Append adds 1 and
    // leaves 3 as "trois"; append-update also turns 3 into "TROIS"; update changes 3 but does not
    // add 1; delete removes 2 and 3, the keys found in the source; copy and synchronize both end
    // equal to the source, without 4.
    for (const BatchMoveCase &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Mode));
        auto dest = Customers("TbDest", {{2, "deux"}, {3, "trois"}, {4, "quatre"}});
        dest->BatchMove(*source, c.Mode);
        EXPECT_EQ(Rows(*dest), c.Expected);
        // The next case creates "TbDest" again, so the name has to be free.
        dest->DeleteTable();
    }
    EXPECT_EQ(Rows(*source).size(), 3u);

    // Without an index of its own the destination gets one over the common fields.
    auto bare = Table("TbNu");
    bare->FieldDefs().Add("ID", ftInteger);
    bare->FieldDefs().Add("NOM", ftString, 30);
    bare->CreateTable();
    bare->Open();
    bare->Append();
    bare->FieldByName("ID").SetAsInteger(2);
    bare->FieldByName("NOM").SetAsString("deux");
    bare->Post();
    bare->BatchMove(*source, bmtAppend);
    EXPECT_EQ(Rows(*bare), (std::map<int, std::string>{{1, "un"}, {2, "deux"}, {3, "TROIS"}}));
    // Rows() would hide a second record with ID 2. The count shows that the key already present
    // was matched and not appended again: 1 + 2 new records make 3, where a blind append would
    // give 4.
    EXPECT_EQ(bare->RecordCount(), 3);
}

TEST_F(TableMaintenance, RestructureDefinitionsAreThoseOfTheLastOpen)
{
    auto table = Customers("TbCLT", {{1, "un"}});
    // Editing the full definitions leaves the structure to restructure as it was opened.
    table->AdvFieldDefs()[1].Name = "AUTRE";
    table->AdvFieldDefs().Add("SOLDE", aftDouble);
    table->AdvIndexDefs().Clear();
    ASSERT_EQ(table->RestructureFieldDefs().Count(), 2);
    EXPECT_EQ(table->RestructureFieldDefs()[1].Name, "NOM");
    EXPECT_EQ(table->RestructureIndexDefs().Count(), 1);
    // An edit of the structure lasts until the next open.
    table->RestructureFieldDefs().DeleteFieldDef("NOM");
    // Closing does not reset the edited structure, so the count is still 1; the open that follows
    // reads it afresh and gives 2.
    table->Close();
    EXPECT_EQ(table->RestructureFieldDefs().Count(), 1);
    table->Open();
    EXPECT_EQ(table->RestructureFieldDefs().Count(), 2);
    EXPECT_EQ(table->RestructureIndexDefs().Count(), 1);
    EXPECT_EQ(table->AdvFieldDefs()[1].Name, "NOM");
}

TEST_F(TableMaintenance, DefinitionsBuiltOnDemandAreThoseAnOpenBuilds)
{
    // The component returned here is a temporary and is destroyed at the end of this statement;
    // the table stays in the file for the two opened below.
    Customers("TbCLT", {{1, "un"}})->Close();
    auto eager = Table("TbCLT");
    auto lazy = Table("TbCLT");
    lazy->SetFullDefsOnDemand(true);
    eager->Open();
    lazy->Open();
    // The same checks run on both, so definitions built only when asked for must match those built
    // by Open() down to the required flag, the size and the index fields.
    for (TKLDTable *table : {eager.get(), lazy.get()}) {
        ASSERT_EQ(table->AdvFieldDefs().Count(), 2);
        EXPECT_EQ(table->AdvFieldDefs()[0].Name, "ID");
        EXPECT_TRUE(table->AdvFieldDefs()[0].Required);
        EXPECT_EQ(table->AdvFieldDefs()[1].Size, 30);
        ASSERT_EQ(table->AdvIndexDefs().Count(), 1);
        EXPECT_EQ(table->AdvIndexDefs()[0].Fields, "ID");
        EXPECT_EQ(table->RestructureFieldDefs().Count(), 2);
        EXPECT_EQ(table->RestructureIndexDefs().Count(), 1);
    }
}

TEST_F(TableMaintenance, AnOpenTableSeesIndexesAddedAndDeletedThroughAnother)
{
    auto table = Customers("TbCLT", {{1, "un"}});
    auto other = Table("TbCLT");
    other->Open();
    table->AddIndex("IdxNom", "NOM", 0);
    other->UpdateIndexDefs();
    EXPECT_NE(other->IndexDefs().Find("IdxNom"), nullptr);
    // Selecting the new index while the table is open shows that the component can use it, not
    // merely list it.
    other->SetIndexName("IdxNom");
    EXPECT_EQ(other->FieldByName("NOM").AsString(), "un");
    // The other component leaves the index before the first one deletes it.
    other->SetIndexName("");
    table->DeleteIndex("IdxNom");
    other->UpdateIndexDefs();
    EXPECT_EQ(other->IndexDefs().Find("IdxNom"), nullptr);
    EXPECT_NE(other->IndexDefs().Find("PK"), nullptr);
}

TEST_F(TableMaintenance, RestructureKeepsRowsOrLeavesTheTableAsItWas)
{
    auto table = Customers("TbCLT", {{1, "un"}, {2, "deux"}});
    // The definitions are edited after the close and used before another open, because an open
    // would replace the edits with the stored structure.
    table->Close();
    table->RestructureFieldDefs().DeleteFieldDef("NOM");
    table->RestructureFieldDefs().Add("NOM_COMPLET", aftString, 60);
    table->RestructureFieldDefs().Add("SOLDE", aftDouble);
    // The kept field is found by its object id under its new name.
    table->RestructureFieldDefs()[0].Name = "CODE";
    // The primary index still names its field as "ID"; since that field is now "CODE", the index
    // definition has to be renamed along with it.
    table->RestructureIndexDefs()[0].Fields = "CODE";
    std::string log;
    ASSERT_TRUE(table->RestructureTable(log)) << log;
    EXPECT_EQ(table->TableName(), "TbCLT");
    table->Open();
    EXPECT_EQ(table->RecordCount(), 2);
    EXPECT_EQ(table->FieldCount(), 3);
    EXPECT_EQ(table->FieldByName("CODE").AsInteger(), 1);
    EXPECT_TRUE(table->FieldByName("NOM_COMPLET").IsNull());
    table->Close();
    // The list holds the one table, so no intermediate table is left behind by the restructure.
    EXPECT_EQ(FDatabase->GetTablesList(), std::vector<std::string>{"TbCLT"});

    // This open and close reloads the structure to restructure from the table as it now stands,
    // with CODE, NOM_COMPLET and SOLDE, before a new edit is made.
    table->Open();
    table->Close();
    // A string field of size 0 makes the creation of the new table fail. The error goes to the
    // log, and the table keeps its two rows and its CODE field.
    table->RestructureFieldDefs().Add("VIDE", aftString, 0);
    log.clear();
    EXPECT_FALSE(table->RestructureTable(log));
    EXPECT_NE(log.find("Error restructuring table. Cannot create table due to error: "), std::string::npos);
    EXPECT_EQ(FDatabase->GetTablesList(), std::vector<std::string>{"TbCLT"});
    table->Open();
    EXPECT_EQ(table->RecordCount(), 2);
    EXPECT_NE(table->FindField("CODE"), nullptr);
}

TEST_F(TableMaintenance, ImportAndExport)
{
    auto source = Customers("TbSource", {{1, "un"}, {2, "deux"}});
    auto imported = Table("TbImport");
    std::string log;
    // The importing table has no definitions of its own; fields, rows and the primary index all
    // come from the source.
    EXPECT_TRUE(imported->ImportTable(*source, log)) << log;
    EXPECT_EQ(Rows(*imported), Rows(*source));
    EXPECT_NE(imported->IndexDefs().Find("PK"), nullptr);
    imported->Close();

    auto exported = Table("TbExport");
    // The caller supplies the step that creates the target. Here it creates the exported table
    // itself, which carries no definitions added by the test, so they must be in place before the
    // step runs.
    EXPECT_TRUE(source->ExportTable(*exported, [&] { exported->CreateTable(); }));
    EXPECT_EQ(Rows(*exported), Rows(*source));
    exported->Close();

    auto refused = Table("TbRefus");
    log.clear();
    // An exception from the creating step does not leave ExportTable: its text is appended to the
    // log after a fixed prefix and the result is false.
    EXPECT_FALSE(source->ExportTable(
        *refused, [] { throw EKLDException(TKLDNativeError{30450, "pas de place"}); }, log));
    EXPECT_EQ(log.rfind("Error exporting table. Cannot create table due to error: pas de place", 0), 0u) << log;
}

TEST_F(TableMaintenance, MultiUserSearchesSeeTheOtherSessionsCommits)
{
    FDatabase->SetMultiUser(true);
    auto writer = Customers("TbCLT", {{1, "un"}, {2, "deux"}});
    // A second database component with another name on the same file, so that the reader works
    // through a connection separate from the writer's.
    TKLDDatabase second(nullptr, "db2");
    second.SetDatabaseName("Societe2");
    second.SetDatabaseFileName(FFolder + "/Societe.kld");
    second.SetMultiUser(true);
    auto reader = Table("TbCLT", "Societe2");
    reader->SetIndexName("PK");
    reader->Open();
    // The reader is already open when this record is posted, so the search below has to notice the
    // change by itself.
    writer->Append();
    writer->FieldByName("ID").SetAsInteger(3);
    writer->FieldByName("NOM").SetAsString("trois");
    writer->Post();
    EXPECT_TRUE(reader->Locate("NOM", Variant("trois")));
    // Under the primary index the new key 3 stands third.
    EXPECT_EQ(reader->RecNo(), 3);
    reader->SetRecNo(1);
    EXPECT_EQ(reader->FieldByName("NOM").AsString(), "un");
    EXPECT_TRUE(reader->FindKey({Variant(2)}));
    EXPECT_EQ(reader->FieldByName("NOM").AsString(), "deux");
}

TEST_F(TableMaintenance, ExportToSQL)
{
    auto t = Table("T");
    t->FieldDefs().Add("A", ftInteger);
    t->FieldDefs().Add("B", ftString, 20);
    t->CreateTable();
    EXPECT_EQ(t->ExportToSQL(), "DROP TABLE T;\r\nCREATE TABLE T (\r\n  A INTEGER,\r\n  B VARCHAR(20)\r\n);\r\n\r\n");
    t->Open();
    t->Append();
    t->FieldByName("A").SetAsInteger(1);
    t->FieldByName("B").SetAsString("x");
    t->Post();
    t->Append();
    t->FieldByName("B").SetAsString("O'Brien");
    t->Post();
    t->Close();
    // With only the fourth option on, the script holds the rows alone. The field left unset in the
    // second record becomes NULL, and the quote in O'Brien is doubled.
    t->ExportToSqlOptions = {false, false, false, true, false};
    EXPECT_EQ(t->ExportToSQL(), "INSERT INTO T values (1, 'x');\r\nINSERT INTO T values (NULL, 'O''Brien');\r\n\r\n");

    auto odd = Table("Mes commandes");
    // The table name has a space and "Order" is an SQL keyword, so both come out quoted; "Libellé"
    // does not, in spite of its accent.
    odd->AdvFieldDefs().Add("Order", aftInteger, 0, true);
    TKLDAdvFieldDef &label = odd->AdvFieldDefs().Add("Libellé", aftString, 10);
    label.DefaultValue.SetAsAnsiString("l'an");
    TKLDAdvFieldDef &amount = odd->AdvFieldDefs().Add("Montant", aftDouble);
    amount.MinValue.SetAsDouble(0.5);
    odd->AdvIndexDefs().Add("PK", "Order", ixPrimary);
    // The last two arguments name the descending fields and the case-insensitive ones: Montant
    // gets DESC and Libellé gets NOCASE in the script.
    odd->AdvIndexDefs().Add("IdxLib", "Libellé;Montant", 0, false, "Montant", "Libellé");
    odd->CreateTable();
    odd->ExportToSqlOptions.AddDropTable = false;
    EXPECT_EQ(odd->ExportToSQL(), "CREATE TABLE 'Mes commandes' (\r\n"
                                  "  'Order' INTEGER NOT NULL,\r\n"
                                  "  Libellé VARCHAR(10) DEFAULT 'l''an',\r\n"
                                  "  Montant FLOAT MINVALUE 0.5, \r\n"
                                  "  PRIMARY KEY PK ('Order'), \r\n"
                                  "  INDEX IdxLib (Libellé NOCASE, Montant DESC)\r\n"
                                  ");\r\n\r\n");
    odd->Open();
    // The export works on a closed table; on one that is open it raises.
    EXPECT_ANY_THROW(odd->ExportToSQL());
}

// An export or an executable database that cannot be written whole (a full
// disk) raises, and the file that was there stays as it was.
TEST_F(TableMaintenance, AFileThatCannotBeWrittenWholeIsRefusedAndTheOldOneKept)
{
    std::map<int, std::string> rows;
    for (int i = 1; i <= 300; ++i)
        rows[i] = "Client numéro " + std::to_string(i);
    Customers("Clients", rows)->Close();
    auto clients = Table("Clients");
    clients->ExportToSqlOptions = {false, false, false, true, false}; // the rows
    const std::string stub = FFolder + "/stub.bin";
    std::ofstream(stub, std::ios::binary) << std::string(5000, 's');
    // Pairs each way of writing a file with a piece of the message its failure must contain.
    const struct {
        const char *Name, *Error;
        std::function<void(const std::string &)> Write;
    } writers[] = {
        {"clients.sql", "Cannot write file", [&](const std::string &Path) { clients->ExportToSQL(Path); }},
        {"societe.exe", "MakeExecutableDatabase",
         [&](const std::string &Path) { FDatabase->MakeExecutableDatabase(stub, Path); }},
    };
    for (const auto &w : writers)
        testsupport::ExpectFailedSavesRefused(w.Name, std::string("abc"), [&](const std::string &Path) {
            // The callback answers true when the write went through and false when it raised. Any
            // failure must also be the writer's own error, so its text is checked before it is
            // reported.
            try {
                w.Write(Path);
                return true;
            } catch (const std::exception &e) {
                EXPECT_NE(std::string(e.what()).find(w.Error), std::string::npos) << e.what();
                return false;
            }
        });
}

} // namespace
