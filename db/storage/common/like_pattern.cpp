#include "db/storage/common/like_pattern.h"

#include "platform/locale/collation.h"

#include <vector>

namespace {

// A pattern read once into items, so that matching is a linear walk with one
// backtracking point (the last "%") instead of a recursion per "%".
enum class Item : unsigned char { AnyRun, AnyOne, Literal, Never };

template <typename Char> struct PatternItem {
    Item kind;
    Char ch;
};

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
            p = starItem + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (p < items.size() && items[p].kind == Item::AnyRun)
        ++p;
    return p == items.size();
}

} // namespace

bool MatchLikePatternA(const char *Text, const char *Pattern, bool UseEscape, char EscapeChar,
                       bool CaseInsensitive)
{
    return match(Text, compile(Pattern, UseEscape, EscapeChar), [&](char a, char b) {
        return platform::SameCharCp1252(a, b, CaseInsensitive);
    });
}

bool MatchLikePatternW(const char16_t *Text, const char16_t *Pattern, bool UseEscape,
                       char16_t EscapeChar, bool CaseInsensitive)
{
    return match(Text, compile(Pattern, UseEscape, EscapeChar), [&](char16_t a, char16_t b) {
        return platform::SameCharUtf16(a, b, CaseInsensitive);
    });
}
