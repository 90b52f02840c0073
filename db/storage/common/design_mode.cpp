/*
 * Holds one process-wide flag, false at start, atomic for concurrent access.
 */
#include "db/storage/common/design_mode.h"

#include <atomic>

namespace {
std::atomic<bool> GDesignMode{false};
}

bool IsDesignMode() { return GDesignMode.load(); }
void SetDesignMode(bool Value) { GDesignMode.store(Value); }
