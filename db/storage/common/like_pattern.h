#pragma once
// LIKE: "%" matches any run of characters (the empty one too), "_" exactly one;
// with UseEscape, EscapeChar makes the next pattern character literal. Other
// characters compare through the pinned locale collation, ignoring case only
// when asked. Text and Pattern are zero-terminated; 8-bit text is Windows-1252.

#include <cstdint>
#include <string_view>
#include <string>
#include <vector>

bool MatchLikePatternA(const char *Text, const char *Pattern, bool UseEscape, char EscapeChar,
                       bool CaseInsensitive);
bool MatchLikePatternW(const char16_t *Text, const char16_t *Pattern, bool UseEscape,
                       char16_t EscapeChar, bool CaseInsensitive);

// An 8-bit pattern read once and matched against many texts, as
// MatchLikePatternA matches: a condition keeps one per LIKE and compiles it
// again only when the pattern changes. Each text is read up to its first zero
// byte, never past its length.
class TKLDLikePatternA {
public:
    void Compile(std::string_view Pattern, bool UseEscape, char EscapeChar, bool CaseInsensitive);
    bool Matches(std::string_view Text) const;

    // What the pattern was compiled from.
    std::string_view Source() const { return FSource; }
    bool CompiledFor(bool UseEscape, char EscapeChar, bool CaseInsensitive) const
    {
        return FCompiled && FUseEscape == UseEscape && FEscapeChar == EscapeChar && FCaseInsensitive == CaseInsensitive;
    }

private:
    enum TKind : std::uint8_t { kAnyRun, kAnyOne, kLiteral, kNever };
    struct TItem {
        TKind Kind;
        std::uint16_t Class;
    };
    std::vector<TItem> FItems;
    // For "%" literals "%" whose characters each match one byte alone: those
    // bytes, searched for as they are. Empty for any other pattern.
    std::string FInside;
    const std::uint16_t *FClasses = nullptr;
    std::string FSource;
    bool FCompiled = false;
    bool FUseEscape = false;
    char FEscapeChar = ' ';
    bool FCaseInsensitive = false;
};
