// The one rule by which the engine's names compare: Windows-1252 names
// alike but for case, and UTF-8 names compared as the engine holds them.

#include "db/storage/common/same_text.h"

#include <gtest/gtest.h>

#include <string_view>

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

} // namespace
