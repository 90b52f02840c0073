// A process killed again and again while it commits single-row inserts
// (support/kill_loop_writer.cpp): each time the file reopens with every
// acknowledged row, no half row, and takes the next insert.

#include "db/storage/disk/disk_table_fixture.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <random>
#include <spawn.h>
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

// The pipes to the writers' program, and the program, ended with the object.
class Writers {
public:
    explicit Writers(const std::string &FileName)
    {
        int commands[2], acks[2], statuses[2];
        if (pipe(commands) != 0 || pipe(acks) != 0 || pipe(statuses) != 0)
            throw std::runtime_error("pipe");
        FCommands = commands[1];
        FAcks = acks[0];
        FStatuses = statuses[0];
        for (int fd : {FCommands, FAcks, FStatuses})
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        const std::string c = std::to_string(commands[0]), a = std::to_string(acks[1]),
                          s = std::to_string(statuses[1]);
        const char *argv[] = {QUIVANE_KILL_LOOP_WRITER, FileName.c_str(), c.c_str(), a.c_str(), s.c_str(), nullptr};
        const int spawned = posix_spawn(&FPid, argv[0], nullptr, nullptr, const_cast<char **>(argv), environ);
        for (int fd : {commands[0], acks[1], statuses[1]})
            close(fd);
        if (spawned != 0)
            throw std::runtime_error("cannot start " + std::string(argv[0]));
    }
    Writers(const Writers &) = delete;
    Writers &operator=(const Writers &) = delete;
    ~Writers()
    {
        close(FCommands);
        waitpid(FPid, nullptr, 0);
        close(FAcks);
        close(FStatuses);
    }

    // Starts a writer from id First; its process id.
    pid_t Start(std::int32_t First)
    {
        std::int32_t pid = 0;
        if (write(FCommands, &First, sizeof First) != sizeof First || !Read(pid))
            throw std::runtime_error("no writer");
        return pid;
    }
    // The next id acknowledged; False when the writer ended first.
    bool NextAck(std::int32_t &Id)
    {
        pollfd fds[2] = {{FAcks, POLLIN, 0}, {FStatuses, POLLIN, 0}};
        while (poll(fds, 2, 60000) > 0 && !(fds[0].revents & POLLIN))
            if (fds[1].revents)
                return false;
        return Read(Id);
    }
    // Waits for the writer's end; its status, then every id it acknowledged
    // after the last one read, into Last.
    int Ended(std::int32_t &Last)
    {
        int status = 0;
        if (read(FStatuses, &status, sizeof status) != sizeof status)
            throw std::runtime_error("no status");
        pollfd fd{FAcks, POLLIN, 0};
        while (poll(&fd, 1, 0) > 0 && Read(Last)) {
        }
        return status;
    }

private:
    bool Read(std::int32_t &Value) { return read(FAcks, &Value, sizeof Value) == sizeof Value; }

    pid_t FPid = -1;
    int FCommands = -1, FAcks = -1, FStatuses = -1;
};

TEST_F(DiskTableTest, KilledWhileCommittingThenReopenedAndWritten)
{
    // In memory-backed storage where there is one: a killed process leaves
    // the system's file cache as it was, which is all this test is about,
    // and flushes cost nothing there.
    char pattern[] = "/dev/shm/killedXXXXXX";
    if (mkdtemp(pattern)) {
        std::filesystem::remove_all(FDir);
        FDir = pattern;
        FName = FDir + "/db.kld";
        TKLDDiskDatabaseData created;
        created.SetDatabaseName(FName);
        created.CreateDatabase();
    }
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
    Writers writers(FName);
    std::mt19937 random(20261217);
    std::int32_t next = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const pid_t pid = writers.Start(next);
        // Killed only once it commits, at a random moment of the next commits.
        std::int32_t acked = next - 1;
        ASSERT_TRUE(writers.NextAck(acked)) << "the writer stopped by itself";
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        kill(pid, SIGKILL);
        const int status = writers.Ended(acked);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";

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
