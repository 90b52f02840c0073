#include "platform/locale/collation.h"

#include "platform/locale/cp1252.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

namespace {

struct CollatorCloser {
    void operator()(UCollator *c) const { ucol_close(c); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorCloser>;

CollatorPtr openCollator(UColAttributeValue strength)
{
    UErrorCode status = U_ZERO_ERROR;
    CollatorPtr c(ucol_open("fr_FR", &status));
    if (U_FAILURE(status) || !c)
        throw std::runtime_error(std::string("Cannot open the French collator: ") +
                                 u_errorName(status));
    ucol_setStrength(c.get(), strength);
    ucol_setAttribute(c.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("Cannot set up the French collator: ") +
                                 u_errorName(status));
    return c;
}

// Equality classes of the 256 characters of an 8-bit table under one strength:
// two characters compare equal exactly when their sort keys are equal.
using ClassTable = std::array<std::uint16_t, 256>;

template <typename CharOf> ClassTable classesOf(const UCollator *c, CharOf charOf)
{
    ClassTable t{};
    std::map<std::vector<std::uint8_t>, std::uint16_t> seen;
    for (int b = 0; b < 256; ++b) {
        UChar u = charOf(b);
        std::vector<std::uint8_t> key(64);
        int32_t n = ucol_getSortKey(c, &u, 1, key.data(), static_cast<int32_t>(key.size()));
        if (n > static_cast<int32_t>(key.size())) {
            key.resize(n);
            n = ucol_getSortKey(c, &u, 1, key.data(), n);
        }
        key.resize(n);
        auto [it, fresh] = seen.emplace(std::move(key), static_cast<std::uint16_t>(seen.size()));
        t[b] = it->second;
    }
    return t;
}

int strcoll16(const UCollator *c, const UChar *a, std::size_t na, const UChar *b, std::size_t nb);

// Texts made only of ASCII letters, digits and spaces carry one collation
// element per character with nothing to expand, contract or normalise: the
// collator orders them by their primary weights, then (case counting) by
// their case, lower first. Weights holds the primary rank of each such
// character (0 for every other) and Upper its case; both are read from the
// collator itself and checked against it pair by pair, else left empty.
struct SimpleWeights {
    std::array<std::uint8_t, 256> primary{};
    std::array<std::uint8_t, 256> upper{};
    bool usable = false;

    static bool simple(int c) { return c == ' ' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

    SimpleWeights(const UCollator *tertiary, const UCollator *secondary)
    {
        std::vector<UChar> chars;
        for (int c = 0; c < 128; ++c)
            if (simple(c))
                chars.push_back(static_cast<UChar>(c));
        std::vector<UChar> sorted = chars;
        std::stable_sort(sorted.begin(), sorted.end(), [&](UChar a, UChar b) {
            return strcoll16(secondary, &a, 1, &b, 1) < 0;
        });
        std::uint8_t rank = 0;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (i == 0 || strcoll16(secondary, &sorted[i - 1], 1, &sorted[i], 1) != 0)
                ++rank;
            primary[sorted[i]] = rank;
            upper[sorted[i]] = sorted[i] >= 'A' && sorted[i] <= 'Z';
        }
        for (UChar a : chars)
            for (UChar b : chars) {
                const int p = primary[a] == primary[b] ? 0 : primary[a] < primary[b] ? -1 : 1;
                const int t = p != 0 ? p : upper[a] == upper[b] ? 0 : upper[a] ? 1 : -1;
                if (strcoll16(secondary, &a, 1, &b, 1) != p || strcoll16(tertiary, &a, 1, &b, 1) != t)
                    return;
            }
        usable = true;
    }

    // -2 when a text holds another character.
    int compare(std::string_view a, std::string_view b, bool ignoreCase) const
    {
        if (!usable)
            return -2;
        for (const char c : a)
            if (!primary[static_cast<unsigned char>(c)])
                return -2;
        for (const char c : b)
            if (!primary[static_cast<unsigned char>(c)])
                return -2;
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t pa = primary[static_cast<unsigned char>(a[i])];
            const std::uint8_t pb = primary[static_cast<unsigned char>(b[i])];
            if (pa != pb)
                return pa < pb ? -1 : 1;
        }
        if (a.size() != b.size())
            return a.size() < b.size() ? -1 : 1;
        if (ignoreCase)
            return 0;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t ua = upper[static_cast<unsigned char>(a[i])];
            const std::uint8_t ub = upper[static_cast<unsigned char>(b[i])];
            if (ua != ub)
                return ua ? 1 : -1;
        }
        return 0;
    }

    // The primary weights (all above 0), a 0 that ends them so that a text
    // sorts before its extensions, then the case of each character, lower
    // first: compare's three steps, in its order.
    bool appendKey(std::string_view s, bool ignoreCase, std::string &key) const
    {
        if (!usable)
            return false;
        const std::size_t start = key.size();
        key.resize(start + s.size() + 1 + (ignoreCase ? 0 : s.size()));
        char *weights = key.data() + start;
        char *cases = weights + s.size() + 1;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const auto c = static_cast<unsigned char>(s[i]);
            if (!primary[c]) {
                key.resize(start);
                return false;
            }
            weights[i] = static_cast<char>(primary[c]);
            if (!ignoreCase)
                cases[i] = static_cast<char>(upper[c]);
        }
        weights[s.size()] = '\0';
        return true;
    }
};

struct Collation {
    CollatorPtr caseSensitive = openCollator(UCOL_TERTIARY);
    CollatorPtr caseInsensitive = openCollator(UCOL_SECONDARY);
    ClassTable cp1252[2];
    ClassTable latin1[2];
    SimpleWeights simple{caseSensitive.get(), caseInsensitive.get()};

    Collation()
    {
        auto fromCp1252 = [](int b) { return static_cast<UChar>(Cp1252ToUnicode(static_cast<unsigned char>(b))); };
        auto fromLatin1 = [](int b) { return static_cast<UChar>(b); };
        cp1252[0] = classesOf(caseSensitive.get(), fromCp1252);
        cp1252[1] = classesOf(caseInsensitive.get(), fromCp1252);
        latin1[0] = classesOf(caseSensitive.get(), fromLatin1);
        latin1[1] = classesOf(caseInsensitive.get(), fromLatin1);
    }

    const UCollator *get(bool ignoreCase) const
    {
        return ignoreCase ? caseInsensitive.get() : caseSensitive.get();
    }
};

const Collation &collation()
{
    static const Collation instance;
    return instance;
}

int strcoll16(const UCollator *c, const UChar *a, std::size_t na, const UChar *b, std::size_t nb)
{
    switch (ucol_strcoll(c, a, static_cast<int32_t>(na), b, static_cast<int32_t>(nb))) {
    case UCOL_LESS:
        return -1;
    case UCOL_GREATER:
        return 1;
    default:
        return 0;
    }
}

// UTF-16 form of an 8-bit text, on the stack when it is short.
class Widened {
public:
    explicit Widened(std::string_view s)
    {
        UChar *out = FLocal.data();
        if (s.size() > FLocal.size()) {
            FHeap.resize(s.size());
            out = FHeap.data();
        }
        for (std::size_t i = 0; i < s.size(); ++i)
            out[i] = Cp1252ToUnicode(static_cast<unsigned char>(s[i]));
        FData = out;
        FSize = s.size();
    }
    const UChar *data() const { return FData; }
    std::size_t size() const { return FSize; }

private:
    std::array<UChar, 256> FLocal;
    std::vector<UChar> FHeap;
    const UChar *FData = nullptr;
    std::size_t FSize = 0;
};

} // namespace

int CompareCp1252(std::string_view a, std::string_view b, bool ignoreCase)
{
    if (const int simple = collation().simple.compare(a, b, ignoreCase); simple != -2)
        return simple;
    Widened wa(a), wb(b);
    return strcoll16(collation().get(ignoreCase), wa.data(), wa.size(), wb.data(), wb.size());
}

bool AppendSimpleSortKeyCp1252(std::string_view text, bool ignoreCase, std::string &key)
{
    return collation().simple.appendKey(text, ignoreCase, key);
}

int CompareUtf16(std::u16string_view a, std::u16string_view b, bool ignoreCase)
{
    return strcoll16(collation().get(ignoreCase), a.data(), a.size(), b.data(), b.size());
}

bool SameCharCp1252(char a, char b, bool ignoreCase)
{
    if (a == b)
        return true;
    const ClassTable &t = collation().cp1252[ignoreCase ? 1 : 0];
    return t[static_cast<unsigned char>(a)] == t[static_cast<unsigned char>(b)];
}

const std::uint16_t *Cp1252CharClasses(bool ignoreCase) { return collation().cp1252[ignoreCase ? 1 : 0].data(); }

bool SameCharUtf16(char16_t a, char16_t b, bool ignoreCase)
{
    if (a == b)
        return true;
    const Collation &c = collation();
    if (a < 256 && b < 256) {
        const ClassTable &t = c.latin1[ignoreCase ? 1 : 0];
        return t[a] == t[b];
    }
    return strcoll16(c.get(ignoreCase), &a, 1, &b, 1) == 0;
}

} // namespace platform
