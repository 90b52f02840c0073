/*
 * Matches zero-terminated text against SQL LIKE patterns, in which "%" stands for any run of
 * characters, "_" for one, and an optional escape character makes the next one literal. compile()
 * turns a pattern into items, and a walk over them must use up both text and items. For 8-bit
 * text, TKLDLikePatternA keeps the items as character classes, so that one Compile can serve many
 * calls of Matches; Compile has to come first. UTF-16 text is compiled and walked within a single
 * call.
 */
#include "db/storage/common/like_pattern.h"

#include "platform/locale/collation.h"

#include <algorithm>
#include <vector>

namespace {

// A pattern read once into items, so that matching is a linear walk with one
// backtracking point (the last "%") instead of a recursion per "%".
enum class Item : unsigned char { AnyRun, AnyOne, Literal, Never };

template <typename Char> struct PatternItem {
    Item kind;
    Char ch;
};

// The escape is tested before the wildcards, so an escaped "%" or "_" becomes a literal: with "!"
// as escape, "5!%" yields the literals 5 and %.
template <typename Char>
std::vector<PatternItem<Char>> compile(const Char *p, bool useEscape, Char escape)
{
    std::vector<PatternItem<Char>> items;
    for (; *p; ++p) {
        if (useEscape && *p == escape) {
            ++p;
            // An escape at the very end escapes nothing and matches nothing.
            if (!*p) {
                items.push_back({Item::Never, Char()});
                break;
            }
            items.push_back({Item::Literal, *p});
        } else if (*p == Char('%')) {
            // A run of "%" is one "%".
            if (items.empty() || items.back().kind != Item::AnyRun)
                items.push_back({Item::AnyRun, Char()});
        } else if (*p == Char('_')) {
            items.push_back({Item::AnyOne, Char()});
        } else {
            items.push_back({Item::Literal, *p});
        }
    }
    return items;
}

// Remembering the last "%" is enough, since giving an earlier one more text cannot reach a match
// that the last one misses. With "%ab" on "aab", the first a matches, the second fails against b,
// and the retry one character later finds "ab".
template <typename Char, typename Same>
bool match(const Char *text, const std::vector<PatternItem<Char>> &items, Same same)
{
    std::size_t p = 0;
    std::size_t starItem = items.size(); // none yet
    const Char *starText = nullptr;
    const Char *t = text;
    while (*t) {
        if (p < items.size() && (items[p].kind == Item::AnyOne ||
                                 (items[p].kind == Item::Literal && same(items[p].ch, *t)))) {
            ++p;
            ++t;
        } else if (p < items.size() && items[p].kind == Item::AnyRun) {
            starItem = p++;
            starText = t;
        } else if (starItem < items.size()) {
            // The "%" swallows one more character and the items after it are tried again.
            p = starItem + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // The text is used up: a trailing "%" matches the empty rest, while any other item left over,
    // Never included, makes the match fail.
    while (p < items.size() && items[p].kind == Item::AnyRun)
        ++p;
    return p == items.size();
}

} // namespace

// Compiles the pattern on each call, so a caller with many texts for one pattern does better to
// keep a TKLDLikePatternA. Neither pointer may be null.
bool MatchLikePatternA(const char *Text, const char *Pattern, bool UseEscape, char EscapeChar,
                       bool CaseInsensitive)
{
    TKLDLikePatternA pattern;
    pattern.Compile(Pattern, UseEscape, EscapeChar, CaseInsensitive);
    return pattern.Matches(Text);
}

void TKLDLikePatternA::Compile(std::string_view Pattern, bool UseEscape, char EscapeChar, bool CaseInsensitive)
{
    FSource.assign(Pattern);
    FUseEscape = UseEscape;
    FEscapeChar = EscapeChar;
    FCaseInsensitive = CaseInsensitive;
    FClasses = platform::Cp1252CharClasses(CaseInsensitive);
    FItems.clear();
    // compile() needs a terminating zero, which the caller's view may lack, so it reads the copy
    // in FSource. A zero inside the pattern ends it.
    const std::string_view text(FSource.c_str());
    for (const PatternItem<char> &item : compile(text.data(), UseEscape, EscapeChar)) {
        switch (item.kind) {
        case Item::AnyRun: FItems.push_back({kAnyRun, 0}); break;
        case Item::AnyOne: FItems.push_back({kAnyOne, 0}); break;
        // Storing the class instead of the byte settles case sensitivity here, so that matching
        // only compares class numbers.
        case Item::Literal: FItems.push_back({kLiteral, FClasses[static_cast<unsigned char>(item.ch)]}); break;
        case Item::Never: FItems.push_back({kNever, 0}); break;
        }
    }
    // A pattern such as "%abc%" can be answered by a plain substring search. That needs each inner
    // item to be a literal whose class holds a single byte; an inner "_", or a letter sharing its
    // class with another byte, empties FInside and leaves the pattern to the general walk.
    FInside.clear();
    const std::size_t count = FItems.size();
    if (count >= 3 && FItems.front().Kind == kAnyRun && FItems.back().Kind == kAnyRun) {
        for (std::size_t i = 1; i + 1 < count; ++i) {
            // The one byte of the text's range whose class is the literal's.
            int only = -1;
            // -1 means no byte found yet and -2 more than one, which ends the search. Byte 0 is
            // left out because it ends a text.
            for (int b = 1; b < 256 && only != -2; ++b)
                if (FItems[i].Kind == kLiteral && FClasses[b] == FItems[i].Class)
                    only = only == -1 ? b : -2;
            if (only < 0) {
                FInside.clear();
                break;
            }
            FInside.push_back(static_cast<char>(only));
        }
    }
    FCompiled = true;
}

bool TKLDLikePatternA::Matches(std::string_view Text) const
{
    // The walk of match() above, on character classes.
    const std::size_t count = FItems.size();
    // A lone "%", the search for any text, matches every text unread.
    if (count == 1 && FItems[0].Kind == kAnyRun)
        return true;
    std::size_t p = 0;
    std::size_t starItem = count;
    std::size_t starText = 0;
    std::size_t t = 0;
    // Without a zero in the text, find returns npos and the minimum is the full size.
    const std::size_t end = std::min(Text.size(), Text.find('\0'));
    if (!FInside.empty())
        return Text.substr(0, end).find(FInside) != std::string_view::npos;
    while (t < end) {
        const TItem *item = p < count ? &FItems[p] : nullptr;
        if (item && (item->Kind == kAnyOne ||
                     (item->Kind == kLiteral && item->Class == FClasses[static_cast<unsigned char>(Text[t])]))) {
            ++p;
            ++t;
        } else if (item && item->Kind == kAnyRun) {
            starItem = p++;
            starText = t;
            // The next literal must come first: skip the characters that cannot start it.
            if (p < count && FItems[p].Kind == kLiteral) {
                const std::uint16_t wanted = FItems[p].Class;
                while (t < end && FClasses[static_cast<unsigned char>(Text[t])] != wanted)
                    ++t;
                // A retry must go on from the character found, not from the skipped part: "%bc" on
                // "aabc" sets starText to 2. If the character is missing, t reaches the end and
                // the unmatched literal makes the result false.
                starText = t;
            }
        } else if (starItem < count) {
            p = starItem + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < count && FItems[p].Kind == kAnyRun)
        ++p;
    return p == count;
}

// Works on single UTF-16 code units, so a character stored as a surrogate pair needs two "_".
bool MatchLikePatternW(const char16_t *Text, const char16_t *Pattern, bool UseEscape,
                       char16_t EscapeChar, bool CaseInsensitive)
{
    return match(Text, compile(Pattern, UseEscape, EscapeChar), [&](char16_t a, char16_t b) {
        return platform::SameCharUtf16(a, b, CaseInsensitive);
    });
}
