// The writers that the kill-loop test kills. Started once, this program
// waits for commands; for each it forks a writer that inserts rows with ids
// from the one given up into table T of the database file, each committed on
// its own. A writer first sends its process id down the ack pipe, then each
// id whose commit has returned; once it has ended, this program sends its
// wait status down the status pipe. Forking from this small process costs
// far less than starting a program, or forking the test, for every kill.
//
//   kill_loop_writer <database file> <command fd> <ack fd> <status fd>

#include "db/storage/disk/disk_table_fixture.h"
#include "db/storage/common/bits_array.h"

#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

[[noreturn]] void Write(const char *FileName, std::int32_t id, int acks)
{
    try {
        disktest::Connection c(FileName, false);
        disktest::TableCursor writer(c, "T");
        writer.Open();
        const TKLDFieldDef *name = writer.Fields().GetDef(1);
        for (;; ++id) {
            writer.Blank();
            writer.SetInt(0, id);
            std::memset(writer.FCurrentRecordBuffer + name->FMemoryOffset, 'a' + id % 26,
                        static_cast<std::size_t>(name->FMemoryDataSize - 1));
            SetBitInBuffer(false, 1, writer.FCurrentRecordBuffer);
            if (!writer.Insert() || write(acks, &id, sizeof id) != sizeof id)
                _exit(1);
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kill_loop_writer: %s\n", e.what());
    }
    _exit(1);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 5)
        return 2;
    const int commands = std::atoi(argv[2]), acks = std::atoi(argv[3]), statuses = std::atoi(argv[4]);
    std::int32_t first = 0;
    while (read(commands, &first, sizeof first) == sizeof first) {
        const pid_t pid = fork();
        if (pid < 0)
            return 1;
        if (pid == 0) {
            const std::int32_t self = getpid();
            if (write(acks, &self, sizeof self) != sizeof self)
                _exit(1);
            Write(argv[1], first, acks);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (write(statuses, &status, sizeof status) != sizeof status)
            return 1;
    }
    return 0;
}
