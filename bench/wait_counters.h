#pragma once
// What a workload's wall time holds beyond its instructions, per iteration,
// read from the process's resource usage around the timed loop: page faults
// (memory touched for the first time, or handed back to the system and
// touched again), voluntary context switches (waits, mostly on the disk's
// syncs) and involuntary ones (the processor taken by other work). Both
// sides of a pair count the same way, so that a swing of the wall time can
// be told from a change of the work.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

class WaitCounters {
public:
    WaitCounters() { getrusage(RUSAGE_SELF, &FStart); }

    void Report(benchmark::State &state) const
    {
        rusage end{};
        getrusage(RUSAGE_SELF, &end);
        const auto perIteration = [](long from, long to) {
            return benchmark::Counter(static_cast<double>(to - from), benchmark::Counter::kAvgIterations);
        };
        state.counters["faults"] =
            perIteration(FStart.ru_minflt + FStart.ru_majflt, end.ru_minflt + end.ru_majflt);
        state.counters["waits"] = perIteration(FStart.ru_nvcsw, end.ru_nvcsw);
        state.counters["preempted"] = perIteration(FStart.ru_nivcsw, end.ru_nivcsw);
    }

private:
    rusage FStart{};
};
