/*
 * Checks SQL LIKE matching in its two forms: one-shot functions for Windows-1252 and UTF-16 text,
 * and a pattern object compiled once and then run against many texts. The same options go to both
 * forms: whether an escape character is in use, which one it is, and whether case is ignored. The
 * forms are compared with each other, so a shortcut taken by the compiled pattern must give the
 * answer of the general match. Zero bytes end both texts and patterns, even when a longer length
 * is passed.
 */
#include "db/storage/common/like_pattern.h"

#include "platform/locale/cp1252.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

// "%" matches any run, the empty one too, however many "%" stand together.
TEST(Like, Patterns)
{
    struct Case {
        const char *text;
        const char *pattern;
        bool matches;
    };
    // "abcbd" against "%b_" needs a second try: the first b takes c for "_" and leaves "bd" over,
    // so the run has to grow until the last b is reached. "%a%a%a%a%" on "aaaa" makes the inner
    // runs match nothing.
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
        // In Windows-1252 é is a single byte, so "_" can stand for it. In the UTF-8 of this source
        // it would be two bytes and "_lan" would fail on "élan".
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
    // An escaped "%" or "_" stands for itself alone, so "10\%" accepts "10%" and rejects "100".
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
    // Ignoring case does not ignore accents: É equals é but not e.
    EXPECT_FALSE(MatchLikePatternA(eteUpper.c_str(), eteBare.c_str(), false, 0, true));
    // Œ and œ are not a fixed distance apart as ASCII letters are, so case folding needs real
    // character tables here.
    EXPECT_TRUE(MatchLikePatternW(u"ŒUVRE", u"œuv%", false, 0, true));
    EXPECT_FALSE(MatchLikePatternW(u"ŒUVRE", u"œuv%", false, 0, false));
}

// One compiled pattern serves many texts, each read up to its length or its
// first zero byte, and answers as the one-shot match does.
TEST(Like, CompiledPatternMatchesManyTexts)
{
    TKLDLikePatternA pattern;
    pattern.Compile("%b_d%", false, 0, false);
    // CompiledFor compares just the options, and Source gives the pattern text. A caller that
    // keeps a compiled pattern needs both to know whether it still applies.
    EXPECT_TRUE(pattern.CompiledFor(false, 0, false));
    EXPECT_FALSE(pattern.CompiledFor(false, 0, true));
    EXPECT_EQ(pattern.Source(), "%b_d%");
    const struct {
        std::string_view text;
        // In "bcd\0bcd" the part before the zero already matches. "ab\0cd" is read as "ab" and
        // "abcde" with length 3 as "abc", so both lack the d.
        bool matches;
    } cases[] = {
        {"abcd", true}, {"bxd", true}, {"bbbxd", true}, {"abd", false},
        {"", false}, {"bcdz", true}, {std::string_view("bcd\0bcd", 7), true},
        {std::string_view("ab\0cd", 5), false}, {std::string_view("abcde", 3), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(pattern.Matches(c.text), c.matches) << c.text;
        // The copy gives the one-shot function a terminated string. Its c_str() ends at the first
        // zero byte, so both matchers see the same characters.
        const std::string text(c.text);
        EXPECT_EQ(MatchLikePatternA(text.c_str(), "%b_d%", false, 0, false), c.matches) << c.text;
    }
    // A pattern cut by a zero byte ends there.
    pattern.Compile(std::string_view("a%\0z", 4), false, 0, false);
    // Had the "z" after the zero byte been kept, the pattern would demand a text ending in z and
    // "abc" would fail.
    EXPECT_TRUE(pattern.Matches("abc"));
    const std::string ete = platform::Utf8ToCp1252("%été");
    pattern.Compile(ete, false, 0, true);
    EXPECT_TRUE(pattern.Matches(platform::Utf8ToCp1252("L'ÉTÉ")));
    EXPECT_FALSE(pattern.Matches(platform::Utf8ToCp1252("L'ETE")));
    // Compiling again replaces the former pattern and its options. "!%" is a literal percent sign
    // and the last "%" is a run, so "10%x" matches.
    pattern.Compile("10!%%", true, '!', false);
    EXPECT_TRUE(pattern.Matches("10%x"));
    EXPECT_FALSE(pattern.Matches("100"));
}

// A text searched for anywhere ("%...%") answers as the character walk does,
// with and without case, accented letters and zero bytes included.
TEST(Like, SearchAnywhereAnswersAsTheWalk)
{
    // Most of these hold a single literal between runs, which can be found by a plain substring
    // search. "%ab%c%" has a run inside and so needs two pieces found in order.
    const char *patterns[] = {"%77%", "%%b%", "%été%", "%E%", "%Œuv%", "%a%%", "%ab%c%", "%l'é%"};
    const char *texts[] = {"Article 007701", "Article 07", "", "77", "L'ÉTÉ", "l'été", "ete", "ŒUVRE",
                           "œuvre", "aab", "abxc", "AB", "b", "7 7"};
    for (const char *p : patterns)
        for (bool caseless : {false, true}) {
            TKLDLikePatternA pattern;
            pattern.Compile(platform::Utf8ToCp1252(p), false, 0, caseless);
            for (const char *t : texts) {
                const std::u16string wtext = platform::Utf8ToUtf16(t), wpattern = platform::Utf8ToUtf16(p);
                // The UTF-16 matcher serves as the reference, so the expected answers need not be
                // listed for each pair and both case settings.
                EXPECT_EQ(pattern.Matches(platform::Utf8ToCp1252(t)),
                          MatchLikePatternW(wtext.c_str(), wpattern.c_str(), false, 0, caseless))
                    << t << " LIKE " << p << (caseless ? " (any case)" : "");
            }
        }
    TKLDLikePatternA pattern;
    pattern.Compile("%cd%", false, 0, false);
    EXPECT_TRUE(pattern.Matches("abcd"));
    // The "cd" lies beyond the zero byte, so a search over the full length of 6 would wrongly find
    // it.
    EXPECT_FALSE(pattern.Matches(std::string_view("abc\0cd", 6)));
    // Length 3 leaves "abc", although the d is still in memory right after it.
    EXPECT_FALSE(pattern.Matches(std::string_view("abcd", 3)));
}

// A pattern of runs alone matches every text, empty, long or holding a
// zero byte; one more item of any kind still asks for its character.
TEST(Like, RunsAloneMatchEveryText)
{
    const std::string longText(300, 'x');
    const std::string_view texts[] = {"", "a", "CLIENT 0042", std::string_view("a\0b", 3), longText};
    const struct {
        const char *pattern;
        bool matchesAll;
    } patterns[] = {{"%", true}, {"%%", true}, {"%_", false}, {"_%", false}, {"%a%", false}};
    for (const auto &p : patterns) {
        TKLDLikePatternA pattern;
        pattern.Compile(p.pattern, false, 0, false);
        // The empty text separates the two groups: runs alone accept it, while one "_" or letter
        // needs a character that is not there.
        EXPECT_EQ(pattern.Matches(""), p.matchesAll) << p.pattern;
        if (!p.matchesAll)
            continue;
        for (const std::string_view text : texts)
            EXPECT_TRUE(pattern.Matches(text)) << p.pattern << " " << text;
    }
    TKLDLikePatternA one;
    one.Compile("%_", false, 0, false);
    EXPECT_TRUE(one.Matches("a"));
    // A text that starts with a zero byte counts as empty, so "_" finds nothing to match.
    EXPECT_FALSE(one.Matches(std::string_view("\0a", 2)));
}
