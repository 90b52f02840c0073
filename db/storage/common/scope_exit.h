#pragma once
// Runs a closing step as a scope ends, whatever happened:
//
//   const TScopeExit clearing([this] { SetDatabaseFlag(3, false); });
//
// A failure of the step is raised, unless an error is already on its way out:
// then the step's failure is dropped so that the first one reaches the caller.

#include <exception>
#include <utility>

template <typename TStep> class TScopeExit {
public:
    explicit TScopeExit(TStep Step) : FStep(std::move(Step)) {}
    TScopeExit(const TScopeExit &) = delete;
    TScopeExit &operator=(const TScopeExit &) = delete;
    ~TScopeExit() noexcept(false)
    {
        if (std::uncaught_exceptions() == FUncaught) {
            FStep();
            return;
        }
        try {
            FStep();
        } catch (...) {
        }
    }

private:
    TStep FStep;
    int FUncaught = std::uncaught_exceptions();
};
