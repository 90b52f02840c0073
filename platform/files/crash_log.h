#pragma once
// Between files.cpp and the crash simulation: while a simulation runs, the
// file layer reports each change here before making it. Nothing else calls it.

#include <atomic>
#include <cstdint>
#include <string>

namespace platform::crashlog {

extern std::atomic<bool> Recording;

inline bool Active() { return Recording.load(std::memory_order_relaxed); }

// Counts a step. False when the process has crashed (at this step or before):
// the caller then fails with EIO and changes nothing.
bool Step();
void BeforeWrite(int Fd, std::int64_t Offset, std::int64_t Count);
void BeforeResize(int Fd, std::int64_t Size);
void AfterFlush(int Fd);
void AfterCreate(const std::string &Path);
// The removal and the rename themselves, keeping what a crash may bring back;
// false (errno set) when the system refuses them.
bool Remove(const std::string &Path);
bool Rename(const std::string &From, const std::string &To);

} // namespace platform::crashlog
