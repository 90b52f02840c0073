#pragma once
// For tests: a file layer that can lose power. While a CrashSimulation
// exists, the file layer keeps, for every file, the bytes that each write or
// size change since the file's last flush replaced, and, for every folder,
// the files created, removed or renamed in it since the folder's last flush.
// A crash throws away what its CrashLoss says was lost and then leaves the
// file layer dead: every later change or flush fails with EIO and changes
// nothing, as the calls of a process that is gone, until the simulation
// ends. Reads still work; what they return no longer matters.
//
// Steps are the changes and flushes of the file layer, counted from 1 since
// the simulation began: each write, size change, flush, creation, removal
// and rename. Without a simulation the file layer only tests one flag.

#include <cstdint>

namespace platform {

enum class CrashLoss {
    Unflushed, // a power cut: every change not flushed yet is lost
    Nothing,   // the process dies, the system writes out what it was given
    Some,      // a power cut during write-back: each 512-byte sector of an
               // unflushed write, each unflushed size change and each unflushed
               // folder entry is kept or lost at random
};

class CrashSimulation {
public:
    // Seed drives the choices of CrashLoss::Some. One simulation at a time.
    explicit CrashSimulation(std::uint32_t Seed = 1);
    // Ends the simulation; the file layer works again. Without a crash,
    // everything done under it stays as it is.
    ~CrashSimulation();
    CrashSimulation(const CrashSimulation &) = delete;
    CrashSimulation &operator=(const CrashSimulation &) = delete;

    // The crash happens instead of step Step, which fails.
    void CrashAtStep(std::int64_t Step, CrashLoss Loss);
    void CrashNow(CrashLoss Loss);
    bool Crashed() const;
    // The steps seen so far, a step that failed or crashed included.
    std::int64_t Steps() const;
};

} // namespace platform
