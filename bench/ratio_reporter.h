#pragma once
// The console report of a benchmark program, followed by the ratio of the
// engine's time to SQLite's for every workload run on both. Run with
// --benchmark_repetitions=N, a workload's time is its quickest repetition on
// each side: a busy machine only ever adds time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            const double time = run.GetAdjustedRealTime();
            const auto [kept, added] = FTimes.try_emplace(Workload(run), time);
            if (!added)
                kept->second = std::min(kept->second, time);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const
    {
        std::printf("\nEngine time / SQLite time:\n");
        for (const auto &[name, time] : FTimes) {
            if (name.rfind("Engine/", 0) != 0)
                continue;
            const std::string workload = name.substr(7);
            const auto other = FTimes.find("SQLite/" + workload);
            if (other != FTimes.end() && other->second > 0)
                std::printf("  %-34s %8.2f\n", workload.c_str(), time / other->second);
        }
    }

private:
    // "Engine/Grid/iterations:5/repeats:3" -> "Engine/Grid"; arguments
    // ("InsertOneAtATime/1000") stay part of the name.
    static std::string Workload(const Run &run)
    {
        std::string name = run.benchmark_name();
        for (const char *suffix : {"/repeats:", "/iterations:", "/min_time:", "/real_time"}) {
            const std::size_t at = name.find(suffix);
            if (at != std::string::npos)
                name.erase(at);
        }
        return name;
    }

    std::map<std::string, double> FTimes;
};

// The main of every benchmark program.
inline int RunBenchmarksWithRatios(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
