#pragma once
// Critical sections, sleeps and the millisecond tick of the engine.

#include <cstdint>
#include <mutex>

namespace platform {

// A re-entrant lock, as the engine's critical sections are.
using CriticalSection = std::recursive_mutex;

void SleepMs(std::uint32_t milliseconds);

// Milliseconds since an arbitrary start, monotonic; wraps at 2^32 as the
// engine's time limits expect.
std::uint32_t TickCount();

// What SleepMs and TickCount are made of. A test installs its own, so that
// the waits between the attempts on a refused lock pass without waiting.
class Clock {
public:
    virtual ~Clock() = default;
    virtual void Sleep(std::uint32_t milliseconds) = 0;
    virtual std::uint32_t Tick() = 0;
};

// Installs Replacement for every thread (nullptr: the system's clock) and
// returns the one it replaces.
Clock *SetClock(Clock *Replacement);

} // namespace platform
