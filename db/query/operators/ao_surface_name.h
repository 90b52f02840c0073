#pragma once
// Shared by the operator files that name result tables' fields and indexes.

#include "platform/locale/cp1252.h"

#include <string>

// Result tables name their fields in UTF-8 at the access surface.
inline std::string SurfaceName(const std::string &EngineName) { return platform::Cp1252ToUtf8(EngineName); }
