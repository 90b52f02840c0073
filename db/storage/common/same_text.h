#pragma once
// The one rule by which the engine's names (tables, columns, indexes,
// aliases, parameters, sessions, databases) compare: alike but for the case
// of their letters, on the fixed Windows-1252 case tables, so that "Télé"
// and "TÉLÉ" name the same table, whatever the machine's locale.

#include <cstdint>
#include <string_view>

// Two 8-bit (Windows-1252) names of the same length.
bool SameTextOfOneLength(std::string_view A, std::string_view B);
// Two 8-bit (Windows-1252) names. Most names compared differ in length,
// which is told here without a call.
inline bool SameText(std::string_view A, std::string_view B)
{
    return A.size() == B.size() && SameTextOfOneLength(A, B);
}
// A hash of an 8-bit name that is the same for every name SameText takes
// for it.
std::uint64_t SameTextHash(std::string_view Name);
// Two names as the engine's surface speaks them, in UTF-8: compared as the
// engine holds them. A name that Windows-1252 cannot hold names nothing the
// engine keeps; it matches only itself, byte for byte.
bool SameUtf8Text(std::string_view A, std::string_view B);
