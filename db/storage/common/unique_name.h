#pragma once
// Names for objects that nobody named (the temporary indexes of a table).

#include <string>
#include <string_view>

// Prefix followed by a new random GUID, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::string GenerateUniqueName(std::string_view Prefix);
// Whether Name ends as a name of GenerateUniqueName does.
bool IsGeneratedUniqueName(std::string_view Name);
