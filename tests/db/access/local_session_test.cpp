/*
 * Checks how sessions on a database file connect, share and fail. A session is named, its file is
 * created, and connecting then attaches it to the TKLDDatabaseData for that file name, which
 * sessions with an identical name share and DatabaseDataList() lists until the last one
 * disconnects. The remaining cases cover transaction calls out of order, a lower-case memory name
 * and a first opening that fails.
 */
#include "db/access/database_data_list.h"
#include "db/access/local_session.h"
#include "db/storage/table/database_data.h"
#include "db/storage/common/exception.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The code is parsed from the last word of the message: the text after the last space goes to
// std::stoi, so a message ending in "error: 10515" yields 10515. A last word that is not a number
// makes std::stoi throw std::invalid_argument, which fails the test.
int NativeError(const EKLDException &e)
{
    const std::string m = e.Message();
    return std::stoi(m.substr(m.rfind(' ') + 1));
}

class LocalSession : public ::testing::Test {
protected:

    static void Name(TKLDLocalSession &Session, const std::string &File)
    {
        Session.FDatabaseName = "Societe";
        Session.FDatabaseFileName = File;
    }

    // FFolder and FFile are built from FTemp, so FTemp must stay declared first; it is also
    // destroyed after them.
    testsupport::TempFolder FTemp{"quivane-access"};
    std::string FFolder = FTemp.Path();
    std::string FFile = FTemp / "Rezuvora.kld";
};

TEST_F(LocalSession, ConnectionsToOneFileShareOneStoreUntilTheLastLeaves)
{
    TKLDLocalSession creator;
    Name(creator, FFile);
    creator.CreateDatabase();
    EXPECT_FALSE(creator.GetConnected());
    EXPECT_TRUE(std::filesystem::exists(FFile));

    TKLDLocalSession first, second;
    Name(first, FFile);
    Name(second, FFile);
    first.SetConnected(true);
    second.SetConnected(true);
    ASSERT_EQ(first.DatabaseData(), second.DatabaseData());
    TKLDDatabaseData *store = first.DatabaseData();
    EXPECT_EQ(first.FPageSize, 4096);

    // Creating a file that is open fails and leaves the open store alone.
    TKLDLocalSession again;
    Name(again, FFile);
    try {
        again.CreateDatabase();
        FAIL();
    } catch (const EKLDException &e) {
        EXPECT_EQ(NativeError(e), kErrCannotCreateDatabase.Code);
    }
    EXPECT_TRUE(DatabaseDataList().Contains(store));

    first.SetConnected(false);
    EXPECT_FALSE(first.GetConnected());
    EXPECT_TRUE(DatabaseDataList().Contains(store));
    second.SetConnected(false);
    // The store may be gone by now, so its address serves here only as a value to look up.
    EXPECT_FALSE(DatabaseDataList().Contains(store));
}

TEST_F(LocalSession, FileNamesCompareExactly)
{
    // Two spellings are two files here; sharing a store would mix them.
    TKLDLocalSession lower, upper;
    Name(lower, FFile);
    Name(upper, FFolder + "/REZUVORA.kld");
    lower.CreateDatabase();
    upper.CreateDatabase();
    lower.SetConnected(true);
    upper.SetConnected(true);
    EXPECT_NE(lower.DatabaseData(), upper.DatabaseData());
}

TEST_F(LocalSession, TransactionsAndTheirMisuse)
{
    TKLDLocalSession session;
    Name(session, FFile);
    session.CreateDatabase();
    session.SetConnected(true);
    for (bool commit : {true, false}) {
        try {
            if (commit)
                session.Commit(true);
            else
                session.Rollback();
            FAIL();
        } catch (const EKLDException &e) {
            EXPECT_EQ(NativeError(e), kErrDatabaseNotWithinTransaction.Code);
        }
    }
    session.StartTransaction();
    // A second start without a commit is accepted, and the single commit below is enough to end
    // the transaction.
    session.StartTransaction();
    EXPECT_TRUE(session.FInTransaction);
    session.Commit(true);
    EXPECT_FALSE(session.FInTransaction);
}

TEST_F(LocalSession, ALowerCaseMemoryNameIsADiskDatabase)
{
    TKLDLocalSession session;
    session.FDatabaseName = "memory";
    session.FDatabaseFileName = FFile;
    session.CreateDatabase();
    EXPECT_TRUE(std::filesystem::exists(FFile));
}

TEST_F(LocalSession, AFailedFirstOpeningLeavesNoStore)
{
    TKLDLocalSession session;
    Name(session, FFolder + "/missing.kld");
    const std::size_t before = DatabaseDataList().Items().size();
    EXPECT_THROW(session.SetConnected(true), EKLDException);
    EXPECT_FALSE(session.GetConnected());
    EXPECT_EQ(DatabaseDataList().Items().size(), before);
}

} // namespace
