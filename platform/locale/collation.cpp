#include "platform/locale/collation.h"

#include "platform/locale/cp1252.h"

#include <unicode/ucol.h>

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

struct Collation {
    CollatorPtr caseSensitive = openCollator(UCOL_TERTIARY);
    CollatorPtr caseInsensitive = openCollator(UCOL_SECONDARY);
    ClassTable cp1252[2];
    ClassTable latin1[2];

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
    Widened wa(a), wb(b);
    return strcoll16(collation().get(ignoreCase), wa.data(), wa.size(), wb.data(), wb.size());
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
