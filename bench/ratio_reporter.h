#pragma once
// The console report of a benchmark program, followed by the ratio of the
// engine's time to SQLite's for every workload run on both.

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
        for (const Run &run : runs)
            FTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const
    {
        std::printf("\nEngine time / SQLite time:\n");
        for (const auto &[name, time] : FTimes) {
            if (name.rfind("Engine/", 0) != 0)
                continue;
            // The workload's label, without the run options the name carries.
            const std::size_t options = std::min(name.find("/iterations"), name.find("/min_"));
            const std::string workload = name.substr(7, options - 7);
            const auto other = FTimes.find("SQLite/" + name.substr(7));
            if (other != FTimes.end() && other->second > 0)
                std::printf("  %-34s %8.2f\n", workload.c_str(), time / other->second);
        }
    }

private:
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
