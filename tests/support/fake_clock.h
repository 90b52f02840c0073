#pragma once
// A clock for platform::SleepMs and platform::TickCount for the lifetime of
// the object: a sleep only moves its time on, and is recorded.

#include "platform/sync/sync.h"

#include <cstdint>
#include <vector>

class TFakeClock : public platform::Clock {
public:
    TFakeClock() : FPrevious(platform::SetClock(this)) {}
    TFakeClock(const TFakeClock &) = delete;
    TFakeClock &operator=(const TFakeClock &) = delete;
    ~TFakeClock() override { platform::SetClock(FPrevious); }

    void Sleep(std::uint32_t Milliseconds) override
    {
        Now += Milliseconds;
        Sleeps.push_back(Milliseconds);
    }
    std::uint32_t Tick() override { return Now; }

    std::uint32_t Now = 0;
    std::vector<std::uint32_t> Sleeps;

private:
    platform::Clock *FPrevious;
};
