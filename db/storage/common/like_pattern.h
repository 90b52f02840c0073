#pragma once
// LIKE: "%" matches any run of characters (the empty one too), "_" exactly one;
// with UseEscape, EscapeChar makes the next pattern character literal. Other
// characters compare through the pinned locale collation, ignoring case only
// when asked. Text and Pattern are zero-terminated; 8-bit text is Windows-1252.

bool MatchLikePatternA(const char *Text, const char *Pattern, bool UseEscape, char EscapeChar,
                       bool CaseInsensitive);
bool MatchLikePatternW(const char16_t *Text, const char16_t *Pattern, bool UseEscape,
                       char16_t EscapeChar, bool CaseInsensitive);
