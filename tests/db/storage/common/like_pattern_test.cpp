#include "db/storage/common/like_pattern.h"

#include "platform/locale/cp1252.h"

#include <gtest/gtest.h>

#include <string>

// "%" matches any run, the empty one too, however many "%" stand together.
TEST(Like, Patterns)
{
    struct Case {
        const char *text;
        const char *pattern;
        bool matches;
    };
    const Case cases[] = {
        {"abc", "a%", true},    {"abc", "%c", true},   {"abc", "%b%", true},
        {"abc", "a_c", true},   {"abc", "%", true},    {"abc", "abc%", true},
        {"abc", "abc", true},   {"abc", "ab", false},  {"abc", "_", false},
        {"", "%", true},        {"", "_", false},      {"", "", true},
        {"a", "a%%", true},     {"", "%%", true},      {"abcbd", "%b_", true},
        {"abcbd", "%b", false}, {"aaaa", "%a%a%a%a%", true},
        {"ABC", "abc", false},  {"élan", "_lan", true}, {"élan", "elan", false},
        {"Valérie", "Val%rie%", true},
    };
    for (const Case &c : cases) {
        const std::string text = platform::Utf8ToCp1252(c.text);
        const std::string pattern = platform::Utf8ToCp1252(c.pattern);
        EXPECT_EQ(MatchLikePatternA(text.c_str(), pattern.c_str(), false, 0, false), c.matches)
            << c.text << " LIKE " << c.pattern;
        const std::u16string wtext = platform::Utf8ToUtf16(c.text);
        const std::u16string wpattern = platform::Utf8ToUtf16(c.pattern);
        EXPECT_EQ(MatchLikePatternW(wtext.c_str(), wpattern.c_str(), false, 0, false), c.matches)
            << c.text << " LIKE " << c.pattern << " (UTF-16)";
    }
}

TEST(Like, EscapeAndCase)
{
    EXPECT_TRUE(MatchLikePatternA("10%", "10\\%", true, '\\', false));
    EXPECT_FALSE(MatchLikePatternA("100", "10\\%", true, '\\', false));
    EXPECT_TRUE(MatchLikePatternA("a_b", "a\\_b", true, '\\', false));
    EXPECT_FALSE(MatchLikePatternA("axb", "a\\_b", true, '\\', false));
    EXPECT_FALSE(MatchLikePatternA("a\\", "a\\", true, '\\', false)); // escapes nothing
    EXPECT_TRUE(MatchLikePatternW(u"10%", u"10!%", true, u'!', false));
    EXPECT_FALSE(MatchLikePatternW(u"100", u"10!%", true, u'!', false));

    EXPECT_TRUE(MatchLikePatternA("ABC", "abc", false, 0, true));
    const std::string eteUpper = platform::Utf8ToCp1252("ÉTÉ");
    const std::string ete = platform::Utf8ToCp1252("été");
    const std::string eteBare = platform::Utf8ToCp1252("ete");
    EXPECT_TRUE(MatchLikePatternA(eteUpper.c_str(), ete.c_str(), false, 0, true));
    EXPECT_FALSE(MatchLikePatternA(eteUpper.c_str(), eteBare.c_str(), false, 0, true));
    EXPECT_TRUE(MatchLikePatternW(u"ŒUVRE", u"œuv%", false, 0, true));
    EXPECT_FALSE(MatchLikePatternW(u"ŒUVRE", u"œuv%", false, 0, false));
}
