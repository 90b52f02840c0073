// Rebuilding a whole database file: compaction, an aborted compaction, a
// new password, and the repair that opening a file not closed cleanly runs,
// asked through an event or through the installed engine dialogs.

#include "db/access/database.h"
#include "db/access/engine_dialogs.h"
#include "db/access/field.h"
#include "db/access/table.h"
#include "support/engine_error.h"
#include "support/file_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

// Where two files' bytes first differ ("" when they do not), so that a
// failure does not print whole files.
std::string FirstDifference(const std::string &A, const std::string &B)
{
    // With both ends given, mismatch stops at the end of the shorter string, so equality needs
    // both iterators at their end. "abc" against "abcd" gives "byte 3 of 3 and 4".
    const auto [a, b] = std::mismatch(A.begin(), A.end(), B.begin(), B.end());
    if (a == A.end() && b == B.end())
        return "";
    return "byte " + std::to_string(a - A.begin()) + " of " + std::to_string(A.size()) + " and " +
           std::to_string(B.size());
}

// A wait window without a screen: it keeps the last progress reported and, when told to abort,
// answers Terminated only once that progress is above 0, so the stop falls within the work and not
// before it.
class ScriptedWaitWindow : public TKLDWaitWindow {
public:
    explicit ScriptedWaitWindow(bool Abort) : FAbort(Abort) {}
    void SetProgress(std::int32_t PercentDone) override { FPercent = PercentDone; }
    void ProcessMessages() override {}
    void ShowNow() override {}
    bool Terminated() const override { return FAbort && FPercent > 0; }

private:
    bool FAbort;
    std::int32_t FPercent = 0;
};

// Records what the engine shows and answers from the script.
class ScriptedDialogs : public TKLDEngineDialogs {
public:
    // The object is the engine's dialogs for exactly as long as it lives. Where a test declares it
    // decides which steps run with dialogs and which without.
    ScriptedDialogs() { SetEngineDialogs(this); }
    ~ScriptedDialogs() override { SetEngineDialogs(nullptr); }
    std::unique_ptr<TKLDWaitWindow> ShowWaitWindow(std::string_view Text) override
    {
        Shown.emplace_back(Text);
        return std::make_unique<ScriptedWaitWindow>(AbortWaits);
    }
    bool ShowPasswordDialog(std::string_view, std::string &Password) override
    {
        Shown.emplace_back("password");
        // Written even when the script holds no password; the result then says that the dialog was
        // refused.
        Password = TypedPassword;
        return !TypedPassword.empty();
    }
    bool Confirm(std::string_view Text) override
    {
        Shown.emplace_back(Text);
        return Yes;
    }
    void Information(std::string_view Text) override { Shown.emplace_back(Text); }
    void Warning(std::string_view Text) override { Shown.emplace_back(Text); }

    // Texts in the order the engine showed them, with "password" standing for a password request.
    std::vector<std::string> Shown;
    bool AbortWaits = false;
    bool Yes = false;
    std::string TypedPassword;
};

// Gives each test its own folder and one database file in it, which the helpers create, fill and
// read back.
class DatabaseMaintenance : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quivane-rebuild-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        FFolder = pattern;
        FFile = FFolder + "/Societe.kld";
    }
    void TearDown() override { std::filesystem::remove_all(FFolder); }

    // Returns a component that is set up but not yet opened. Every one takes the name "Societe",
    // by which the tables find it, so the tests free one before making the next.
    std::unique_ptr<TKLDDatabase> Database(const std::string &Password = {})
    {
        auto database = std::make_unique<TKLDDatabase>(nullptr, "db");
        database->SetDatabaseName("Societe");
        database->SetDatabaseFileName(FFile);
        database->SetPassword(Password);
        return database;
    }
    // A file with Count customers, every other one deleted when Thin.
    void Fill(TKLDDatabase &Database, int Count, bool Thin)
    {
        Database.CreateDatabase();
        TKLDTable table;
        table.SetDatabaseName("Societe");
        table.SetTableName("TbCLT");
        table.FieldDefs().Add("ID", ftInteger, 0, true);
        table.FieldDefs().Add("NOM", ftString, 200);
        table.IndexDefs().Add("PK", "ID", ixPrimary);
        table.CreateTable();
        table.Open();
        for (int i = 1; i <= Count; ++i) {
            table.Append();
            table.FieldByName("ID").SetAsInteger(i);
            // The 150 dots make the rows long, so that deleting half of them leaves real space to
            // win back. In UTF-8 the longest name, for client 300, takes 14 + 150 = 164 bytes of
            // the 200 allowed.
            table.FieldByName("NOM").SetAsString("Client n° " + std::to_string(i) + std::string(150, '.'));
            table.Post();
        }
        if (Thin)
            for (table.First(); !table.Eof();) {
                // Delete brings the following row under the cursor, so Next is called only when
                // nothing was deleted; calling it after both would step over rows. Of 300
                // customers the 150 odd ones remain.
                if (table.FieldByName("ID").AsInteger() % 2 == 0)
                    table.Delete();
                else
                    table.Next();
            }
        table.Close();
        // Leaves the file closed, so that a test can go straight on to compact it or read its
        // bytes.
        Database.Close();
    }
    // Needs no open database: after Fill has closed it, opening the table by database name is
    // enough. The ids come in the table's own order, so comparing two lists checks the order as
    // well as the rows.
    std::vector<int> Ids(const std::string &DatabaseName = "Societe")
    {
        TKLDTable table;
        table.SetDatabaseName(DatabaseName);
        table.SetTableName("TbCLT");
        table.Open();
        std::vector<int> ids;
        for (; !table.Eof(); table.Next())
            ids.push_back(table.FieldByName("ID").AsInteger());
        return ids;
    }

    std::string FFolder;
    std::string FFile;
};

TEST_F(DatabaseMaintenance, CompactionShrinksTheFileAndKeepsItsContent)
{
    auto database = Database();
    Fill(*database, 300, true);
    const std::vector<int> before = Ids();
    // Reading the ids put the database back in use; it is closed before the file is measured and
    // rebuilt.
    database->Close();
    const auto sizeBefore = std::filesystem::file_size(FFile);
    ASSERT_TRUE(database->CompactDatabase());
    EXPECT_LT(std::filesystem::file_size(FFile), sizeBefore);
    EXPECT_FALSE(std::filesystem::exists(FFile + ".tmp"));
    EXPECT_EQ(Ids(), before);
    // Without this count, two empty lists would pass as equal.
    EXPECT_EQ(before.size(), 150u);
}

// A database file reached through a symbolic link is rebuilt where the link
// leads: the link stays, and the file it names is the compacted one.
TEST_F(DatabaseMaintenance, CompactionThroughALinkRebuildsTheLinkedFile)
{
    auto database = Database();
    Fill(*database, 300, true);
    const std::vector<int> before = Ids();
    database->Close();
    const std::string kept = FFolder + "/donnees/Societe.kld";
    std::filesystem::create_directory(FFolder + "/donnees");
    std::filesystem::rename(FFile, kept);
    // The target is relative, so it is resolved from the folder holding the link and not from the
    // working directory.
    std::filesystem::create_symlink("donnees/Societe.kld", FFile);
    const auto sizeBefore = std::filesystem::file_size(kept);
    ASSERT_TRUE(database->CompactDatabase());
    // Renaming a rebuilt file onto the link's own path would have replaced the link with a plain
    // file.
    EXPECT_TRUE(std::filesystem::is_symlink(FFile));
    EXPECT_LT(std::filesystem::file_size(kept), sizeBefore);
    EXPECT_FALSE(std::filesystem::exists(FFile + ".tmp"));
    EXPECT_FALSE(std::filesystem::exists(kept + ".tmp"));
    EXPECT_EQ(Ids(), before);
}

TEST_F(DatabaseMaintenance, AnAbortedCompactionLeavesTheFileUntouched)
{
    auto database = Database();
    Fill(*database, 40, true);
    const std::string bytes = testsupport::contentOf(FFile);
    database->OnCompactProgress = [](TKLDDatabase &, std::int32_t Percent, bool &Continue) {
        // Goes on at 9 and stops from 10 upwards, so the compaction has begun when it is refused.
        Continue = Percent < 10;
    };
    std::string message;
    EXPECT_EQ(NativeErrorOf([&] { database->CompactDatabase(); }, &message), kErrOperationFailed.Code);
    EXPECT_NE(message.find("Operation CompactDatabase failed: Terminated by User."), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(FFile + ".tmp"));
    EXPECT_EQ(testsupport::contentOf(FFile), bytes);

    // The wait window's "Abort" stops it the same way.
    database->OnCompactProgress = nullptr;
    // Declared only now, so that the first abort came from the event alone and this one comes from
    // the wait window alone.
    ScriptedDialogs dialogs;
    dialogs.AbortWaits = true;
    EXPECT_EQ(NativeErrorOf([&] { database->CompactDatabase(); }), kErrOperationFailed.Code);
    EXPECT_EQ(dialogs.Shown.at(0), "Compacting Database...");
    EXPECT_EQ(testsupport::contentOf(FFile), bytes);
    // The dialogs are still set to abort, yet the error is another one: the refused settings come
    // out ahead of any abort.
    EXPECT_EQ(NativeErrorOf([&] {
                  std::string log;
                  database->ChangeDatabaseSettings(log, false, "", craRijndael_128, 4096, 8, 0);
              }),
              kErrMaxConnectionsNegative.Code);
}

TEST_F(DatabaseMaintenance, ChangePasswordReciphersTheFile)
{
    auto database = Database("ancien");
    Fill(*database, 5, false);
    // An empty result is the success case here. The component itself also takes on the new
    // password and algorithm, as the next two checks show.
    EXPECT_EQ(database->ChangePassword("nouveau", craBlowfish), "");
    EXPECT_EQ(database->Password(), "nouveau");
    EXPECT_EQ(database->CryptoAlgorithm(), craBlowfish);
    // Freed so that the openings below start from the file and not from what this component
    // remembers.
    database.reset();

    auto old = Database("ancien");
    // Set to the file's new algorithm, so that the old password is the only thing wrong. With no
    // dialogs installed yet, the opening fails instead of asking.
    old->SetCryptoAlgorithm(craBlowfish);
    EXPECT_EQ(NativeErrorOf([&] { old->Open(); }), kErrCannotOpenDatabase.Code);
    old.reset();
    // The password dialog supplies the right one.
    ScriptedDialogs dialogs;
    dialogs.TypedPassword = "nouveau";
    // Starts from the wrong password so that the engine has to ask. Unlike the component before
    // it, it is not told the algorithm and opens all the same.
    auto asked = Database("ancien");
    asked->Open();
    EXPECT_EQ(dialogs.Shown, std::vector<std::string>{"password"});
    EXPECT_EQ(Ids().size(), 5u);
}

TEST_F(DatabaseMaintenance, AFileNotClosedCleanlyIsRepairedOnOpening)
{
    auto database = Database();
    Fill(*database, 30, false);
    database.reset();
    // Overwrites the single byte at offset 42. Opening for both input and output keeps the rest of
    // the file, where output alone would empty it. Call it only once the component is gone, since
    // a clean close writes that byte too.
    const auto markUnclean = [this] {
        std::fstream file(FFile, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(42);
        file.put('\x01');
    };
    markUnclean();

    // Answered no: opened as it is.
    database = Database();
    int asked = 0;
    // Answers in place of a dialog, none being installed at this point.
    database->OnNeedRepair = [&](TKLDDatabase &, bool &DoRepair) {
        ++asked;
        DoRepair = false;
    };
    database->Open();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Ids().size(), 30u);
    database.reset();
    markUnclean();

    // Through the dialogs, answered yes: repaired, every row kept.
    ScriptedDialogs dialogs;
    dialogs.Yes = true;
    // A new component has no OnNeedRepair handler, so the question now goes to the dialogs.
    database = Database();
    database->Open();
    // Must stop the test when it fails, since front() on an empty vector is undefined.
    ASSERT_FALSE(dialogs.Shown.empty());
    EXPECT_EQ(dialogs.Shown.front(), "Database file was not correctly closed last time. Do you want to repair it?");
    EXPECT_NE(std::find(dialogs.Shown.begin(), dialogs.Shown.end(), "Repairing Database..."), dialogs.Shown.end());
    EXPECT_EQ(Ids().size(), 30u);
    // The byte is read after the component is gone, because closing is what leaves the clean mark,
    // '\x02', in place of the '\x01' written above.
    database.reset();
    EXPECT_EQ(testsupport::contentOf(FFile).at(42), '\x02');
    EXPECT_FALSE(std::filesystem::exists(FFile + ".tmp"));
}

} // namespace

// Each round writes the clean file with one byte changed, opens it read-only, reads from it and
// compares the bytes afterwards. Whether the opening succeeds does not matter, only that the file
// stays as it was written.
TEST_F(DatabaseMaintenance, ADamagedHeaderIsNeverRewrittenByAReader)
{
    auto database = Database();
    Fill(*database, 300, false);
    database.reset();
    const std::string clean = testsupport::contentOf(FFile);
    const auto write = [this](const std::string &Bytes) {
        // The whole file is written again each time, so that damages never add up from one round
        // to the next.
        std::ofstream file(FFile, std::ios::binary | std::ios::trunc);
        file.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    };
    // Offsets across the file header, the crypto header, the locked bytes
    // and the last object id, each given a value it never has.
    struct Damage {
        std::size_t Offset;
        char Byte;
    };
    // The pair {42, '\x01'} is the mark used in the repair test above, so one round is certain to
    // present a file not closed cleanly.
    const Damage damages[] = {
        {0, 'X'},     {15, '\0'},   {16, '\x10'}, {17, '\x01'}, {18, '\x01'}, {24, '\0'},  {25, '\0'},
        {25, '\x7F'}, {26, '\x01'}, {27, '\x7F'}, {28, '\x03'}, {30, '\x01'}, {33, '\x7F'}, {34, '\x01'},
        {37, '\x7F'}, {38, '\x05'}, {42, '\x01'}, {42, '\0'},   {43, '\xFF'}, {50, '\x01'}, {76, '\x01'},
        {78, '\x05'}, {80, '\x01'}, {336, '\x01'}, {356, '\x30'}, {376, '\x7F'},
    };
    // Read-only, with the engine's dialogs answering yes to any repair.
    ScriptedDialogs dialogs;
    // Saying yes makes the test strict: a repair offered to a reader would be carried out and show
    // up as changed bytes.
    dialogs.Yes = true;
    for (const Damage &d : damages) {
        std::string damaged = clean;
        damaged[d.Offset] = d.Byte;
        write(damaged);
        database = Database();
        database->SetReadOnly(true);
        // The error is kept for the failure message only; an opening that works goes on to read
        // the rows, the last record and the count.
        const int error = NativeErrorOf([&] {
            database->Open();
            Ids();
            TKLDTable table;
            table.SetDatabaseName("Societe");
            table.SetTableName("TbCLT");
            table.Open();
            table.Last();
            (void)table.RecordCount();
        });
        // Freed before the comparison, so that anything written on closing would be seen too.
        database.reset();
        EXPECT_EQ(FirstDifference(testsupport::contentOf(FFile), damaged), "") << "offset " << d.Offset << ", error " << error;
    }

    // A format version no engine wrote is refused, even for writing.
    for (const char top : {'\0', '\x7F', '\xFF'}) {
        std::string damaged = clean;
        damaged[25] = top;
        write(damaged);
        // Not set read-only this time, so it is the refusal itself that keeps the file unchanged.
        database = Database();
        EXPECT_EQ(NativeErrorOf([&] { database->Open(); }), kErrInvalidDatabaseFormat.Code) << int(top);
        EXPECT_FALSE(database->Connected());
        database.reset();
        EXPECT_EQ(FirstDifference(testsupport::contentOf(FFile), damaged), "") << int(top);
    }
    // The dialogs have lived through both loops, so this covers every opening above: the repair
    // was not offered once.
    EXPECT_EQ(std::count(dialogs.Shown.begin(), dialogs.Shown.end(),
                         "Database file was not correctly closed last time. Do you want to repair it?"),
              0);

}
