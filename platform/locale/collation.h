#pragma once
// Locale-aware comparison of text through one pinned ICU collator (French),
// so that sort and index order never depend on the machine's locale. Case is
// ignored on request; accents always count. Punctuation is compared, not skipped.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Negative, 0 or positive as a sorts before, with or after b.
int CompareCp1252(std::string_view a, std::string_view b, bool ignoreCase);
int CompareUtf16(std::u16string_view a, std::u16string_view b, bool ignoreCase);

// For a text made only of ASCII letters, digits and spaces: appends to key a
// string of bytes, none of them a prefix of another's, whose bytewise order
// is the order CompareCp1252 gives such texts. False, key unchanged, for any
// other text.
bool AppendSimpleSortKeyCp1252(std::string_view text, bool ignoreCase, std::string &key);

// Whether two single characters compare as equal.
bool SameCharCp1252(char a, char b, bool ignoreCase);
bool SameCharUtf16(char16_t a, char16_t b, bool ignoreCase);
// The equality class of each of the 256 Windows-1252 characters: two compare
// as equal exactly when their classes are, as SameCharCp1252 answers.
const std::uint16_t *Cp1252CharClasses(bool ignoreCase);

} // namespace platform
