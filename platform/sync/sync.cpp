#include "platform/sync/sync.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {

namespace {

class SystemClock : public Clock {
public:
    void Sleep(std::uint32_t milliseconds) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    std::uint32_t Tick() override
    {
        using namespace std::chrono;
        return static_cast<std::uint32_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
};

SystemClock systemClock;
std::atomic<Clock *> current{&systemClock};

} // namespace

void SleepMs(std::uint32_t milliseconds) { current.load()->Sleep(milliseconds); }

std::uint32_t TickCount() { return current.load()->Tick(); }

Clock *SetClock(Clock *Replacement)
{
    Clock *previous = current.exchange(Replacement ? Replacement : &systemClock);
    return previous == &systemClock ? nullptr : previous;
}

} // namespace platform
