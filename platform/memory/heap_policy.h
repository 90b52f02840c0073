#pragma once
// How the process heap gives freed memory back to the system.
//
// By default the C library hands the top of its heap back as soon as 128 KiB
// of it is free, and serves every block of 128 KiB or more from a mapping of
// its own, until the first large frees teach it higher limits. A workload that
// builds a large result, frees it and builds the next one (an export, a mail
// merge, a grid refilled) then pays a page fault for every page of it, each
// time, which depends only on which block happened to be freed last.
// `KeepFreedHeapMemory` sets both limits once, at start, to the highest
// values the library would learn by itself: blocks up to 32 MiB come from the
// heap, and up to 64 MiB of free heap is kept for the next allocations.

namespace platform {

// Call once at the start of the process, before any thread is started. A
// no-op where the C library offers no such setting (or an allocator of a
// sanitizer replaces it).
void KeepFreedHeapMemory();

} // namespace platform
