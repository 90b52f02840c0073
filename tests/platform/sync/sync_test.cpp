#include "platform/sync/sync.h"

#include "support/fake_clock.h"

#include <gtest/gtest.h>

#include <chrono>

TEST(Clock, AnInstalledClockServesSleepsAndTicksUntilItGoes)
{
    {
        TFakeClock outer;
        {
            TFakeClock inner;
            platform::SleepMs(3'600'000);
            EXPECT_EQ(platform::TickCount(), 3'600'000u);
            EXPECT_TRUE(outer.Sleeps.empty());
        }
        platform::SleepMs(5);
        EXPECT_EQ(platform::TickCount(), 5u) << "the outer clock is back";
    }
    const auto before = std::chrono::steady_clock::now();
    const std::uint32_t tick = platform::TickCount();
    platform::SleepMs(20);
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(20));
    EXPECT_GE(platform::TickCount() - tick, 20u) << "the system clock is back";
}
