#pragma once
// The console report of a benchmark program, followed by the ratio of the
// engine's time to SQLite's for every workload run on both. Run with
// --benchmark_repetitions=N, a workload's time is its quickest run on each
// side: a busy machine only ever adds time. The ratio of the two sides'
// median runs stands beside it: where a workload mostly waits for the disk,
// its quickest run may only be its luckiest.

#include "platform/memory/heap_policy.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // The machine's description and the table's heading come once, not once
    // per run, with a name column wide enough for every name to come.
    explicit RatioReporter(std::size_t NameWidth) : FNameWidth(NameWidth) {}
    bool ReportContext(const Context &context) override
    {
        if (FContextShown)
            return true;
        FContextShown = true;
        const bool ok = ConsoleReporter::ReportContext(context);
        name_field_width_ = std::max(name_field_width_, FNameWidth);
        return ok;
    }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            const double time = run.GetAdjustedRealTime();
            FTimes[Workload(run)].push_back(time);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const
    {
        std::printf("\nEngine time / SQLite time:%*s\n", 24, "quickest   median");
        for (const auto &[name, times] : FTimes) {
            if (name.rfind("Engine/", 0) != 0)
                continue;
            const std::string workload = name.substr(7);
            const auto other = FTimes.find("SQLite/" + workload);
            if (other == FTimes.end() || Quickest(other->second) <= 0)
                continue;
            std::printf("  %-34s %8.2f", workload.c_str(), Quickest(times) / Quickest(other->second));
            if (Median(other->second) > 0)
                std::printf(" %8.2f", Median(times) / Median(other->second));
            std::printf("\n");
        }
    }

    // Name as a regular expression matching only itself.
    static std::string Escaped(const std::string &Name)
    {
        std::string escaped;
        for (const char c : Name) {
            if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
                escaped += '\\';
            escaped += c;
        }
        return escaped;
    }

private:
    static double Quickest(const std::vector<double> &Times) { return *std::min_element(Times.begin(), Times.end()); }
    // The middle run, or the mean of the two middle ones.
    static double Median(std::vector<double> Times)
    {
        std::sort(Times.begin(), Times.end());
        const std::size_t half = Times.size() / 2;
        return Times.size() % 2 != 0 ? Times[half] : (Times[half - 1] + Times[half]) / 2;
    }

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

    std::map<std::string, std::vector<double>> FTimes; // every run of each workload
    std::size_t FNameWidth;
    bool FContextShown = false;
};

// The main of every benchmark program. With --benchmark_repetitions=N each
// workload runs N times on each side, the two sides taking turns (engine,
// SQLite, engine, ...) before the next workload starts: a slow or quick
// stretch of the machine that covers two runs in a row then falls on both
// sides instead of deciding a ratio, and each side still runs its workloads
// in the order they were registered, so what one leaves in its database for
// the next is as before.
// The process keeps its freed heap as the program does, for both sides alike.
inline int RunBenchmarksWithRatios(int argc, char **argv)
{
    platform::KeepFreedHeapMemory();
    int repetitions = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::string flag = "--benchmark_repetitions=";
        if (arg.rfind(flag, 0) == 0)
            repetitions = std::max(1, std::atoi(arg.c_str() + flag.size()));
    }
    benchmark::Initialize(&argc, argv);

    // The names the filter selects, in the order they were registered.
    std::vector<std::string> names;
    {
        char listFlag[] = "--benchmark_list_tests=true";
        char *listArgv[] = {argv[0], listFlag, nullptr};
        int listArgc = 2;
        benchmark::Initialize(&listArgc, listArgv);
        std::ostringstream listed;
        benchmark::ConsoleReporter lister;
        lister.SetOutputStream(&listed);
        lister.SetErrorStream(&listed);
        benchmark::RunSpecifiedBenchmarks(&lister);
        std::istringstream lines(listed.str());
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                names.push_back(line);
    }
    char unlistFlag[] = "--benchmark_list_tests=false";
    char onceFlag[] = "--benchmark_repetitions=1";
    char *runArgv[] = {argv[0], unlistFlag, onceFlag, nullptr};
    int runArgc = 3;
    benchmark::Initialize(&runArgc, runArgv);

    // Each engine workload with its SQLite counterpart, or alone.
    std::vector<std::vector<std::string>> groups;
    std::map<std::string, std::size_t> groupOf;
    for (const std::string &name : names) {
        std::string workload = name;
        for (const char *side : {"Engine/", "SQLite/"})
            if (workload.rfind(side, 0) == 0)
                workload.erase(0, std::char_traits<char>::length(side));
        const auto [at, added] = groupOf.try_emplace(workload, groups.size());
        if (added)
            groups.emplace_back();
        groups[at->second].push_back(name);
    }

    std::size_t width = 10;
    for (const std::string &name : names)
        width = std::max(width, name.size());
    RatioReporter reporter(width);
    for (const std::vector<std::string> &group : groups)
        for (int r = 0; r < repetitions; ++r)
            for (std::size_t i = 0; i < group.size(); ++i) {
                const std::string &name = group[i];
                std::string only = "^";
                only += RatioReporter::Escaped(name);
                only += '$';
                benchmark::RunSpecifiedBenchmarks(&reporter, only);
            }
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
