#pragma once
// The run of a benchmark program whose workloads draw pages or open forms:
// the plain console report inside an offscreen application of kind App.

#include "platform/memory/heap_policy.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

// Release, when given, drops after the run what must go before the
// application does (the company and its folder).
template <typename App> int RunOffscreen(int argc, char **argv, void (*Release)() = nullptr)
{
    platform::KeepFreedHeapMemory();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (Release)
        Release();
    return 0;
}
