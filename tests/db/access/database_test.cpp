// The database component's own file operations, the transaction guard and
// the text of engine errors as the program receives them.

#include "db/access/database.h"
#include "db/access/table.h"
#include "db/access/transaction_guard.h"
#include "support/engine_error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

// A database file with one table TbCLT (ID, NOM), closed.
class DatabaseFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X characters in place, so the template has to be a writable
        // array and not a pointer to a literal. Each test gets a folder of its own this way.
        char pattern[] = "/tmp/quivane-database-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FFolder = pattern;
        FDatabase.SetDatabaseName("Societe");
        FDatabase.SetDatabaseFileName(File("Rezuvora.kld"));
        FDatabase.CreateDatabase();
        // The table gets no pointer to the component. It reaches the file through the shared name
        // "Societe", so the database must carry that name before a table is used.
        TKLDTable table("tCurTable");
        table.SetDatabaseName("Societe");
        table.SetTableName("TbCLT");
        table.FieldDefs().Add("ID", ftInteger, 0, true);
        table.FieldDefs().Add("NOM", ftString, 40);
        table.CreateTable();
        FDatabase.Close();
    }
    void TearDown() override
    {
        // A test may leave the database open, so it is closed before its folder is removed.
        FDatabase.Close();
        fs::remove_all(FFolder);
    }

    std::string File(const std::string &Name) const { return FFolder + "/" + Name; }
    static void Touch(const std::string &Path) { std::ofstream(Path) << "journal"; }

    // Each call opens a separate component on the table, so StoredRows counts through a fresh one
    // and not through the table the test appended with. The caller owns the result.
    std::unique_ptr<TKLDTable> OpenTable()
    {
        auto table = std::make_unique<TKLDTable>("tCurTable");
        table->SetDatabaseName("Societe");
        table->SetTableName("TbCLT");
        table->Open();
        return table;
    }
    static void Append(TKLDTable &Table, std::int32_t Id)
    {
        Table.Append();
        Table.FieldByName("ID").SetAsInteger(Id);
        Table.FieldByName("NOM").SetAsString("Crémerie");
        Table.Post();
    }
    std::int64_t StoredRows() { return OpenTable()->RecordCount(); }

    std::string FFolder;
    TKLDDatabase FDatabase{nullptr, "db"};
};

TEST_F(DatabaseFile, RenameAndDeleteTakeTheJournalAlongAndReportFailures)
{
    Touch(File("Rezuvora.kld-journal"));
    // RenameDatabase takes a full path and also moves DatabaseFileName to it, which is why the
    // later steps can go on through the same component.
    FDatabase.RenameDatabase(File("Nouvelle.kld"));
    EXPECT_EQ(FDatabase.DatabaseFileName(), File("Nouvelle.kld"));
    EXPECT_TRUE(fs::exists(File("Nouvelle.kld")));
    EXPECT_TRUE(fs::exists(File("Nouvelle.kld-journal")));
    EXPECT_FALSE(fs::exists(File("Rezuvora.kld")));
    EXPECT_FALSE(fs::exists(File("Rezuvora.kld-journal")));

    // A journal beside the new name belonged to the file replaced there.
    fs::remove(File("Nouvelle.kld-journal"));
    Touch(File("Autre.kld-journal"));
    FDatabase.RenameDatabase(File("Autre.kld"));
    EXPECT_FALSE(fs::exists(File("Autre.kld-journal")));

    std::string message;
    // The folder "absent" does not exist, so the rename fails. The message names the old path and
    // the component keeps it, so the deletion further down still finds Autre.kld.
    EXPECT_EQ(NativeErrorOf([&] { FDatabase.RenameDatabase(File("absent/Autre.kld")); }, &message), 20401);
    EXPECT_NE(message.find("Cannot rename database file '" + File("Autre.kld") + "'"), std::string::npos)
        << message;
    EXPECT_EQ(FDatabase.DatabaseFileName(), File("Autre.kld"));

    Touch(File("Autre.kld-journal"));
    Touch(File("Autre.kld-space-journal"));
    FDatabase.DeleteDatabase();
    EXPECT_FALSE(fs::exists(File("Autre.kld")));
    EXPECT_FALSE(fs::exists(File("Autre.kld-journal")));
    EXPECT_FALSE(fs::exists(File("Autre.kld-space-journal")));
    // A deletion cut short after the file: the journals left still go, and
    // the missing file is reported.
    Touch(File("Autre.kld-journal"));
    Touch(File("Autre.kld-space-journal"));
    EXPECT_EQ(NativeErrorOf([&] { FDatabase.DeleteDatabase(); }), 20400);
    EXPECT_FALSE(fs::exists(File("Autre.kld-journal")));
    EXPECT_FALSE(fs::exists(File("Autre.kld-space-journal")));
}

TEST_F(DatabaseFile, TheTransactionGuardKeepsOnlyWhatItCommits)
{
    FDatabase.Open();
    auto table = OpenTable();
    {
        TKLDTransactionGuard transaction(FDatabase);
        EXPECT_TRUE(FDatabase.InTransaction());
        Append(*table, 1);
        // Commit ends the transaction at once, while the guard is still in scope. The guard's
        // destruction afterwards must leave row 1 stored.
        transaction.Commit();
        EXPECT_FALSE(FDatabase.InTransaction());
    }
    EXPECT_EQ(StoredRows(), 1);

    {
        TKLDTransactionGuard transaction(FDatabase);
        Append(*table, 2);
    }
    EXPECT_FALSE(FDatabase.InTransaction());
    EXPECT_EQ(StoredRows(), 1) << "left without Commit";

    // Unwinding destroys the guard before EXPECT_THROW catches the error, so row 3 is rolled back
    // just as row 2 was, and the original runtime_error still arrives.
    EXPECT_THROW(
        {
            TKLDTransactionGuard transaction(FDatabase);
            Append(*table, 3);
            throw std::runtime_error("save failed");
        },
        std::runtime_error);
    EXPECT_FALSE(FDatabase.InTransaction());
    EXPECT_EQ(StoredRows(), 1) << "left by an exception";
}

// Joined to a caller's transaction, a step's guard leaves the commit and the
// rollback to the caller; on its own it behaves as a guard that starts one.
TEST_F(DatabaseFile, AJoiningGuardCommitsOnlyATransactionOfItsOwn)
{
    FDatabase.Open();
    auto table = OpenTable();
    {
        TKLDTransactionGuard outer(FDatabase);
        {
            TKLDTransactionGuard step(FDatabase, TKLDTransactionGuard::JoinOrStart);
            Append(*table, 1);
            step.Commit();
        }
        EXPECT_TRUE(FDatabase.InTransaction()) << "the step committed its caller's transaction";
        EXPECT_THROW(
            {
                TKLDTransactionGuard step(FDatabase, TKLDTransactionGuard::JoinOrStart);
                Append(*table, 2);
                throw std::runtime_error("step failed");
            },
            std::runtime_error);
        EXPECT_TRUE(FDatabase.InTransaction()) << "the step rolled back its caller's transaction";
    }
    // Rows 1 and 2 were both posted inside the outer transaction. Its rollback takes both,
    // including row 1, whose step had called Commit, so the count is 0.
    EXPECT_EQ(StoredRows(), 0) << "the caller left without Commit";

    {
        // No transaction is open now, so the same JoinOrStart mode starts one, and this Commit
        // stores row 3 for good.
        TKLDTransactionGuard step(FDatabase, TKLDTransactionGuard::JoinOrStart);
        EXPECT_TRUE(FDatabase.InTransaction());
        Append(*table, 3);
        step.Commit();
    }
    EXPECT_FALSE(FDatabase.InTransaction());
    EXPECT_EQ(StoredRows(), 1);
    {
        TKLDTransactionGuard step(FDatabase, TKLDTransactionGuard::JoinOrStart);
        Append(*table, 4);
    }
    EXPECT_FALSE(FDatabase.InTransaction());
    EXPECT_EQ(StoredRows(), 1) << "left without Commit";
}

// Names are kept in the engine's 8-bit text; the messages that name them
// reach the program as UTF-8.
TEST(EngineMessages, NameAccentedTablesAndFieldsInUtf8)
{
    TKLDTable table("tCurTable");
    table.SetDatabaseName("MEMORY");
    table.SetTableName("Crémerie");
    std::string message;
    // The table has not been created yet, so Open fails, and the message has to carry its accented
    // name.
    EXPECT_NE(NativeErrorOf([&] { table.Open(); }, &message), 0);
    EXPECT_NE(message.find("Crémerie"), std::string::npos) << message;

    table.FieldDefs().Add("Prénom", ftString, 20);
    table.CreateTable();
    table.Open();
    // Setting the text raises nothing. The unknown field is reported when the filter is switched
    // on, since the table has Prénom alone.
    table.SetFilter("Quantité > 1");
    EXPECT_NE(NativeErrorOf([&] { table.SetFiltered(true); }, &message), 0);
    EXPECT_NE(message.find("'Quantité'"), std::string::npos) << message;
    table.Close();
    // Tables in MEMORY outlast the component that made them, so the test removes its own.
    table.DeleteTable();
}

} // namespace
