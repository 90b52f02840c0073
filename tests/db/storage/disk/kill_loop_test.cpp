// A process killed again and again while it commits single-row inserts: each
// time the file reopens with every acknowledged row, no half row, and takes
// the next insert.

#include "db/storage/disk/disk_table_fixture.h"

#include <chrono>
#include <csignal>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace disktest;

std::vector<std::int32_t> StoredIds(Connection &c)
{
    TableCursor reader(c, "T");
    reader.Open();
    reader.First();
    std::vector<std::int32_t> ids;
    while (reader.Next() == grrOK)
        ids.push_back(reader.Int(0));
    return ids;
}

TEST_F(DiskTableTest, KilledWhileCommittingThenReopenedAndWritten)
{
    {
        Connection c(FName, false);
        TableCursor creator(c, "T");
        TKLDFieldDefs fields;
        TKLDIndexDefs indexes;
        AddField(fields, "ID", aftInteger);
        AddField(fields, "NAME", aftString, 60);
        AddIndex(indexes, "PK", "ID", true);
        AddIndex(indexes, "IX_NAME", "NAME", false);
        creator.Create(fields, indexes);
    }
    std::mt19937 random(20261217);
    std::int32_t next = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(acks[0]);
            Connection c(FName, false);
            TableCursor writer(c, "T");
            writer.Open();
            for (std::int32_t id = next;; ++id) {
                writer.Blank();
                writer.SetInt(0, id);
                const TKLDFieldDef *name = writer.Fields().GetDef(1);
                std::memset(writer.FCurrentRecordBuffer + name->FMemoryOffset, 'a' + id % 26,
                            static_cast<std::size_t>(name->FMemoryDataSize - 1));
                SetBitInBuffer(false, 1, writer.FCurrentRecordBuffer);
                if (!writer.Insert() || write(acks[1], &id, sizeof id) != sizeof id)
                    _exit(2);
            }
        }
        close(acks[1]);
        std::int32_t acked = next - 1, id = 0;
        // Killed only once it commits, at a random moment of the next commits.
        if (read(acks[0], &id, sizeof id) == sizeof id)
            acked = id;
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
        while (read(acks[0], &id, sizeof id) == sizeof id)
            acked = id;
        close(acks[0]);

        Connection c(FName, false);
        std::vector<std::int32_t> ids = StoredIds(c);
        ASSERT_FALSE(ids.empty());
        for (std::size_t i = 0; i < ids.size(); ++i)
            ASSERT_EQ(ids[i], static_cast<std::int32_t>(i)) << "rows in order, none lost or doubled";
        const std::int32_t last = ids.back();
        ASSERT_GE(last, acked) << "every acknowledged row is there";
        ASSERT_LE(last, acked + 1) << "at most the row being committed besides";
        TableCursor writer(c, "T");
        writer.Open();
        writer.Blank();
        writer.SetInt(0, last + 1);
        bool inserted = false;
        ASSERT_EQ(NativeErrorOf([&] { inserted = writer.Insert(); }), 0);
        ASSERT_TRUE(inserted);
        next = last + 2;
    }
}

} // namespace
