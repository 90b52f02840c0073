#pragma once
// Crash at every step of a change. The change runs once to count the steps
// of the file layer it takes (writes, size changes, flushes, creations,
// removals), then once more per step and per way of losing what was not
// flushed, with a crash at that step. After each crash the database is opened
// again and must hold exactly its content before the change or after it, the
// content after it once the commit returned, and must go on working.

#include "platform/files/crash_simulation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace disktest {

struct CrashScenario {
    // Makes the database file as it is before the change.
    std::function<void(const std::string &FileName)> Prepare;
    // Opens the file and makes the change. It calls Committed as soon as the
    // commit returned, and reports a failure by throwing, never by asserting:
    // at a crash every later change of the file fails.
    std::function<void(const std::string &FileName, const std::function<void()> &Committed)> Change;
    // The database's content as text, read through a fresh connection, with
    // what the opening reports (a repair asked for is a third state).
    std::function<std::string(const std::string &FileName)> Content;
    // Optional: work the database must still do after a crash, such as a
    // further commit; it throws when it cannot.
    std::function<void(const std::string &FileName)> StillWorks;
};

// What the change did when nothing crashed.
struct CrashRun {
    std::int64_t Steps = 0;
    std::string Before, After; // the bytes of the file
};

// Failures are reported through gtest, with the step and the loss.
inline CrashRun CrashAtEveryStep(const std::string &Folder, const CrashScenario &Scenario)
{
    namespace fs = std::filesystem;
    const std::string file = Folder + "/crash.kld";
    Scenario.Prepare(file);
    auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    CrashRun run;
    run.Before = bytes();
    // Every run starts from the same bytes, alone in the folder.
    auto restore = [&] {
        for (const auto &entry : fs::directory_iterator(Folder))
            fs::remove_all(entry.path());
        std::ofstream out(file, std::ios::binary);
        out.write(run.Before.data(), static_cast<std::streamsize>(run.Before.size()));
    };

    restore();
    const std::string before = Scenario.Content(file);
    restore();
    bool committed = false;
    {
        platform::CrashSimulation simulation;
        Scenario.Change(file, [&] { committed = true; });
        run.Steps = simulation.Steps();
    }
    run.After = bytes();
    const std::string after = Scenario.Content(file);
    if (!committed || before == after) {
        ADD_FAILURE() << "the change did not commit, or changed nothing";
        return run;
    }

    for (platform::CrashLoss loss :
         {platform::CrashLoss::Unflushed, platform::CrashLoss::Nothing, platform::CrashLoss::Some}) {
        // Step steps + 1 is a crash once the change is over.
        for (std::int64_t step = 1; step <= run.Steps + 1; ++step) {
            SCOPED_TRACE("crash at step " + std::to_string(step) + " of " + std::to_string(run.Steps) + ", losing " +
                         (loss == platform::CrashLoss::Unflushed ? "all unflushed"
                          : loss == platform::CrashLoss::Nothing ? "nothing"
                                                                 : "some unflushed"));
            restore();
            committed = false;
            {
                platform::CrashSimulation simulation(static_cast<std::uint32_t>(step));
                simulation.CrashAtStep(step, loss);
                try {
                    Scenario.Change(file, [&] { committed = true; });
                } catch (const std::exception &) {
                    // The process is gone: what it was doing does not matter.
                }
                simulation.CrashNow(loss);
            }
            std::string content;
            try {
                content = Scenario.Content(file);
            } catch (const std::exception &e) {
                ADD_FAILURE() << "cannot read the database after the crash: " << e.what();
                return run;
            }
            if (committed)
                EXPECT_EQ(content, after) << "a change whose commit returned is lost";
            else
                EXPECT_TRUE(content == before || content == after) << "neither before nor after:\n" << content;
            if (Scenario.StillWorks) {
                try {
                    Scenario.StillWorks(file);
                } catch (const std::exception &e) {
                    ADD_FAILURE() << "the database no longer works after the crash: " << e.what();
                }
            }
            if (::testing::Test::HasFailure())
                return run;
        }
    }
    return run;
}

} // namespace disktest
