// The one rule by which the engine's names compare: Windows-1252 names
// alike but for case, and UTF-8 names compared as the engine holds them.

#include "db/storage/common/same_text.h"

#include "platform/locale/cp1252.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

namespace {

TEST(SameText, Utf8NamesCompareAsTheEngineHoldsThem)
{
    const struct {
        std::string_view A, B;
        bool Same;
    } cases[] = {
        {"TbDoc_NmIdDoc", "TBDOC_NMIDDOC", true},
        {"TbDoc_NmIdDoc", "TbDoc_NmIdDo", false},
        {"TbDoc", "TbDoc_", false},
        {"TbDoc", "TbDoC", true},
        {"TbDoc", "TbDoz", false},
        {"", "", true},
        {"", "A", false},
        {"Téléphone", "TÉLÉPHONE", true},
        {"Téléphone", "Telephone", false},
        {"Adr", "Adré", false},
        {"Adré", "Adr", false},
        {"ŒUVRE", "œuvre", true},
        {"Ω", "ω", false},             // not in Windows-1252: matches only itself
        {"Ω", "Ω", true},
        {"a\xC3(", "a\xC3(", true},    // nor does a name that is not UTF-8
        {"a\xC3(", "A\xC3(", false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SameUtf8Text(c.A, c.B), c.Same) << c.A << " / " << c.B;
        EXPECT_EQ(SameUtf8Text(c.B, c.A), c.Same) << c.B << " / " << c.A;
    }
}

// Two names are alike when each pair of their characters is alike by the
// platform's upper case, whichever byte pair differs and wherever.
TEST(SameText, EveryBytePairComparesByTheUpperCase)
{
    const auto alike = [](char a, char b) {
        return a == b || platform::UpperCaseCp1252(a) == platform::UpperCaseCp1252(b);
    };
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const char ca = static_cast<char>(a), cb = static_cast<char>(b);
            const bool same = alike(ca, cb);
            ASSERT_EQ(SameText(std::string(1, ca), std::string(1, cb)), same) << a << ' ' << b;
            for (const auto &[x0, y0] : {std::pair{"TbDoc_NmIdD", "TBDOC_NMIDD"},
                                          std::pair{"TbDoc_NmIdDoc_Ref", "TbDoc_NmIdDoc_Ref"}})
                for (std::size_t at : {0u, 5u, 8u, 11u, 16u}) {
                    std::string x = x0, y = y0;
                    if (at > x.size())
                        continue;
                    x.insert(at, 1, ca);
                    y.insert(at, 1, cb);
                    ASSERT_EQ(SameText(x, y), same) << a << ' ' << b << ' ' << x;
                }
        }
    EXPECT_FALSE(SameText("TbDoc", "TbDocs"));
    EXPECT_TRUE(SameText("", ""));
}

// Names of every length up to two words, alike or differing in one place
// (by case only, or not), compare as character by character: the words that
// read a name's end overlap nowhere they should not.
TEST(SameText, EveryLengthAndPlaceComparesCharacterByCharacter)
{
    const std::string base = "NmIdDocRefTiersAB";
    for (std::size_t n = 1; n <= base.size(); ++n)
        for (std::size_t at = 0; at < n; ++at)
            for (const char other : {static_cast<char>(base[at] ^ 0x20), 'x', '\xE9'}) {
                const std::string x = base.substr(0, n);
                std::string y = x;
                y[at] = other;
                bool same = true;
                for (std::size_t i = 0; i < n; ++i)
                    same = same && platform::UpperCaseCp1252(x[i]) == platform::UpperCaseCp1252(y[i]);
                ASSERT_EQ(SameText(x, y), same) << x << " / " << y;
                ASSERT_EQ(SameText(y, x), same) << y << " / " << x;
                ASSERT_TRUE(SameText(x, x)) << x;
            }
}

} // namespace
