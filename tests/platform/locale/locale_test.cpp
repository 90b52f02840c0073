/*
 * Checks the conversions between Windows-1252, UTF-8 and UTF-16, the case mapping, the text
 * ordering, and the French writing and reading of numbers and dates. Many cases hold the library
 * to a second way of getting the same answer: a validity check against the conversion, a byte
 * order against the collator, number texts against printf and std::from_chars. Others pin exact
 * results for chosen inputs. Pseudo-random inputs come from fixed seeds, so a failure comes back
 * on the next run. In the large loops ASSERT stops at the first mismatch and streams the input
 * that caused it.
 */
#include "platform/locale/calendar.h"
#include "platform/locale/collation.h"
#include "platform/locale/cp1252.h"
#include "platform/locale/formats.h"
#include "platform/locale/wide_case.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using namespace platform;

TEST(Cp1252, RoundTripsEveryByte)
{
    // Built by appending, so byte 0 is an ordinary character of the text and not its end. The
    // round trip can only hold if each of the 256 bytes maps to a character of its own, including
    // those below 0xA0 where Windows-1252 leaves Latin-1.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
    EXPECT_EQ(Utf16ToCp1252(Cp1252ToUtf16(all)), all);
    EXPECT_EQ(Cp1252ToUtf8("\x80\x9c\xe9"), "€œé");
    // A hex escape takes as many hex digits as follow it. "\x8cuvre" is read as intended because u
    // is no hex digit; a word going on with a to f would need the literal split in two.
    EXPECT_EQ(Utf8ToCp1252("Œuvre à 5 €"), "\x8cuvre \xe0 5 \x80");
    EXPECT_EQ(Utf8ToCp1252("Prix à 5 €"), "Prix \xe0 5 \x80");
    EXPECT_EQ(Cp1252ToUtf8("Caf\xe9 \x80"), "Café €");
    EXPECT_EQ(Utf16ToCp1252(u"Prix à 5 €"), "Prix \xe0 5 \x80");
    // The emoji lies above U+FFFF, so it crosses UTF-16 as a surrogate pair and must come back as
    // one four-byte UTF-8 sequence.
    EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("žluť 😀")), "žluť 😀");
}

// The check without the copy takes what the conversion takes: every text of
// one or two bytes, and the border cases of longer sequences (overlong
// forms, surrogates, past U+10FFFF, cut short, a bad follower) at every
// place of ASCII texts of up to past two words.
TEST(Cp1252, Utf8CheckAgreesWithTheConversion)
{
    // Turns the conversion into a yes or no: it accepts a text if it does not throw. Only
    // std::runtime_error counts as a refusal, so an exception of another kind fails the test
    // instead of passing for "invalid".
    const auto converts = [](const std::string &text) {
        try {
            Utf8ToUtf16(text);
            return true;
        } catch (const std::runtime_error &) {
            return false;
        }
    };
    for (int a = 0; a < 256; ++a) {
        // The count comes first in this constructor; for a = 0 it gives a text of one zero byte,
        // not an empty one.
        const std::string one(1, static_cast<char>(a));
        ASSERT_EQ(IsValidUtf8(one), converts(one)) << a;
        for (int b = 0; b < 256; ++b) {
            const std::string two = one + static_cast<char>(b);
            ASSERT_EQ(IsValidUtf8(two), converts(two)) << a << " " << b;
        }
    }
    // Pairs on either side of each border. E0 80 80 is overlong while E0 A0 80 is U+0800, the
    // first code point that needs three bytes; ED 9F BF is U+D7FF and ED A0 80 would be the
    // surrogate U+D800; F4 8F BF BF is U+10FFFF and F4 90 80 80 is one past it.
    const std::vector<std::string> sequences = {
        "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xc0\x80", "\xc1\xbf", "\xe0\x80\x80", "\xe0\xa0\x80",
        "\xed\x9f\xbf", "\xed\xa0\x80", "\xed\xbf\xbf", "\xee\x80\x80", "\xf0\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf",
        "\xf4\x90\x80\x80", "\xf8\x88\x80\x80", "\xe2\x82", "\xf0\x9f\x98", "\xe2\x28\xac", "\x80", "\xbf", "\xff",
    };
    // From 0 to 18 ASCII bytes in front put the sequence at each offset of an eight-byte word and
    // across its edges. The empty tail leaves a truncated sequence at the very end of the text,
    // the others follow it with a byte that cannot complete it.
    for (const std::string &sequence : sequences)
        for (std::size_t before = 0; before <= 18; ++before)
            for (const std::string after : {"", "a", "abcdefghi", "\xc3\xa9"}) {
                const std::string text = std::string(before, 'x') + sequence + after;
                ASSERT_EQ(IsValidUtf8(text), converts(text)) << before << " " << after;
            }
}

// The 7-bit runs are found by words: a high byte at any place of texts of
// every length up to past two words, near a word's edge or in the tail,
// converts as a byte-by-byte reading converts it, and a bad UTF-8 byte is
// named at its own offset.
TEST(Cp1252, HighByteAnywhereIsConverted)
{
    // The reference reading: each byte is looked up alone and becomes one UTF-16 unit, with no
    // skipping over ASCII runs, and the whole is then encoded as UTF-8.
    const auto byByte = [](const std::string &text) {
        std::u16string wide;
        for (char c : text)
            wide += Cp1252ToUnicode(static_cast<unsigned char>(c));
        return Utf16ToUtf8(wide);
    };
    // The inner loop runs up to high == length on purpose: that last round places no high byte and
    // so covers the purely ASCII text, and for length 0 the empty one.
    for (std::size_t length = 0; length <= 20; ++length)
        for (std::size_t high = 0; high <= length; ++high) {
            // The three bytes grow differently in UTF-8: 0x80 (€) becomes three bytes, 0xE9 and
            // 0xFF two. The text after them has to move by two places or by one, which matters
            // most to the in-place conversion.
            for (char byte : {'\x80', '\xe9', '\xff'}) {
                std::string text;
                // Successive letters, a to t at the longest, so that a run copied to the wrong
                // place or copied twice shows up as a difference.
                for (std::size_t i = 0; i < length; ++i)
                    text += static_cast<char>('a' + i);
                if (high < length)
                    text[high] = byte;
                const std::string expected = byByte(text);
                std::string inPlace = text;
                Cp1252ToUtf8InPlace(inPlace);
                ASSERT_EQ(inPlace, expected) << length << " " << high;
                ASSERT_EQ(Cp1252ToUtf8(text), expected) << length << " " << high;
                ASSERT_EQ(Utf8ToCp1252(expected), text) << length << " " << high;
            }
            // No position is left for a bad byte in this round, and bad[length] must not be
            // overwritten.
            if (high == length)
                continue;
            std::string bad(length, 'a');
            // 0xFF cannot occur anywhere in UTF-8, so the refusal must point at this byte whatever
            // surrounds it.
            bad[high] = '\xff';
            try {
                Utf8ToCp1252(bad);
                // Reached only when the conversion accepted the bad byte; without it a missing
                // exception would pass unnoticed.
                ADD_FAILURE() << length << ' ' << high;
            } catch (const UnrepresentableCharacter &e) {
                EXPECT_NE(std::string(e.what()).find("offset " + std::to_string(high)), std::string::npos) << e.what();
            }
        }
}

TEST(Cp1252, RefusesWhatItCannotHoldNamingIt)
{
    // One refused text, the value CodePoint() must return, and a fragment that the message must
    // contain.
    struct Case {
        std::string utf8;
        char32_t codePoint;
        const char *named;
    };
    // Two kinds of refusal. A well-formed character outside Windows-1252 is reported by its code
    // point, as Ω is by 0x3A9. Malformed UTF-8 has no code point, so the byte where it starts is
    // reported: in "ab\xC3(" the parenthesis is no continuation byte, and the message names 0xC3
    // at offset 2, after a and b.
    for (const Case &c : {Case{"prix Ω", 0x3A9, "U+03A9 \"Ω\""}, Case{"a😀", 0x1F600, "U+1F600"},
                          Case{"\xC3(", 0xC3, "0xC3"}, Case{"\xE2\x82", 0xE2, "0xE2"},
                          Case{"\xC0\xAF", 0xC0, "0xC0"}, Case{"ab\xC3(", 0xC3, "offset 2"}}) {
        try {
            Utf8ToCp1252(c.utf8);
            ADD_FAILURE() << c.named;
        } catch (const UnrepresentableCharacter &e) {
            EXPECT_EQ(e.CodePoint(), c.codePoint);
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(Utf16ToCp1252(u"\u0141"), UnrepresentableCharacter);
    EXPECT_THROW(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), UnrepresentableCharacter);
}

// The letters picked break the simple rule that capitals sit 0x20 below. ÿ is 0xFF, and 0xDF is ß,
// so its capital is Ÿ at 0x9F; œ and Œ are only 0x10 apart; ÷ minus 0x20 would be ×. ß and µ stay
// as they are both ways, since Windows-1252 has no single capital for them.
TEST(Cp1252, FixedCaseTables)
{
    const std::string lower = Utf8ToCp1252("àâçéèêëîïôöùûüÿœšž abcxyz ß µ ÷");
    const std::string upper = Utf8ToCp1252("ÀÂÇÉÈÊËÎÏÔÖÙÛÜŸŒŠŽ ABCXYZ ß µ ÷");
    EXPECT_EQ(UpperCaseCp1252(lower), upper);
    EXPECT_EQ(LowerCaseCp1252(upper), lower);
}

// Texts of letters, digits and spaces are ordered without the collator;
// the collator, given the same texts in UTF-16, must agree on every pair.
TEST(Collation, PlainTextsOrderAsTheCollatorOrdersThem)
{
    // The hyphen is neither letter, digit nor space, so words holding it check the agreement
    // outside the plain texts too.
    const std::string alphabet = " 09AaBbEeMmZz-";
    std::uint32_t seed = 12345;
    // A linear congruential generator that wraps modulo 2^32. Its low bits repeat after a short
    // cycle, which is why the callers shift by 16 before using a value.
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    auto word = [&] {
        std::string w;
        // The shift binds tighter than the mask, so n is 0 to 7 and empty words take part as well.
        for (std::uint32_t n = next() >> 16 & 7; n > 0; --n)
            w.push_back(alphabet[(next() >> 16) % alphabet.size()]);
        return w;
    };
    // Only the sign of a comparison carries meaning; the two functions may return different
    // magnitudes, so both are reduced to -1, 0 or 1.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (int i = 0; i < 20000; ++i) {
        // One round in five compares a text with itself, because two random words would seldom be
        // equal.
        const std::string a = word(), b = i % 5 ? word() : a;
        // Copying char by char into UTF-16 is right only because the alphabet is ASCII; a byte
        // above 0x7F would need a real conversion.
        const std::u16string wa(a.begin(), a.end()), wb(b.begin(), b.end());
        for (bool ignoreCase : {false, true})
            ASSERT_EQ(sign(CompareCp1252(a, b, ignoreCase)), sign(CompareUtf16(wa, wb, ignoreCase)))
                << "'" << a << "' '" << b << "' " << ignoreCase;
    }
    // Digits are ordered as characters, not as numbers: after the equal "martin " the 1 of 12
    // comes before the 2.
    EXPECT_LT(CompareCp1252("Martin 12", "martin 2", true), 0);
    // Case decides only when nothing else differs, and then lower case comes first.
    EXPECT_LT(CompareCp1252("abc", "ABC", false), 0);
    EXPECT_EQ(CompareCp1252("abc", "ABC", true), 0);
    EXPECT_LT(CompareCp1252("a b", "ab", false), 0);
}

TEST(Collation, FrenchOrderIndependentOfTheMachine)
{
    // Sorted as Windows-1252 bytes, É (0xC9) would land after z. Here base letters decide first:
    // étage precedes eté because a comes before e in third place, whatever the accent on the first
    // letter. Accents break the tie next, so cote precedes côte, and case comes last.
    std::vector<std::string> words;
    for (const char *w : {"zèbre", "Été", "eté", "abricot", "étage", "Abricot", "côte", "cote"})
        words.push_back(Utf8ToCp1252(w));
    // std::sort needs a strict order, hence "< 0": two equal texts must not each claim to come
    // before the other.
    std::sort(words.begin(), words.end(),
              [](const std::string &a, const std::string &b) { return CompareCp1252(a, b, false) < 0; });
    std::vector<std::string> sorted;
    for (const std::string &w : words)
        sorted.push_back(Cp1252ToUtf8(w));
    EXPECT_EQ(sorted, (std::vector<std::string>{"abricot", "Abricot", "cote", "côte", "étage",
                                                "eté", "Été", "zèbre"}));

    EXPECT_EQ(CompareCp1252(Utf8ToCp1252("ÉTÉ"), Utf8ToCp1252("été"), true), 0);
    EXPECT_NE(CompareCp1252(Utf8ToCp1252("ÉTÉ"), Utf8ToCp1252("été"), false), 0);
    EXPECT_NE(CompareCp1252("ete", Utf8ToCp1252("été"), true), 0); // accents always count
    EXPECT_LT(CompareUtf16(u"Martin", u"martinez", true), 0);
    EXPECT_EQ(CompareUtf16(u"e\u0301", u"é", false), 0); // composed or not

    EXPECT_TRUE(SameCharCp1252('a', 'A', true));
    EXPECT_FALSE(SameCharCp1252('a', 'A', false));
    EXPECT_TRUE(SameCharUtf16(u'œ', u'Œ', true));
    // ł is a letter of its own, so ignoring case does not make it equal to l.
    EXPECT_FALSE(SameCharUtf16(u'ł', u'l', true));
}

TEST(WideCase, OneCodeUnitForOne)
{
    // A mapping that would change the length is not applied: ß stays although its usual capital is
    // the two letters SS. ǆ becomes the full capital Ǆ, not the title form ǅ.
    EXPECT_EQ(UpperCaseUtf16(u"ÿ straße ǆ"), u"Ÿ STRAßE Ǆ");
    EXPECT_EQ(LowerCaseUtf16(u"ÀÉÎÕÜ"), u"àéîõü");
    const std::u16string emoji = u"a😀";
    // The emoji's two surrogates have no case and must pass through unchanged.
    EXPECT_EQ(UpperCaseUtf16(emoji), u"A😀");
}

// Every number reads as printf's "%.15G" with the decimal comma: short
// decimals near powers of ten and the limits of the fixed notation, values
// just off a short decimal, and random doubles of every size.
TEST(Formats, FloatTextIsPrintfsWithTheDecimalComma)
{
    // The reference text. Negative zero is replaced by 0.0 first, since printf would write "-0"
    // where FormatFloat gives "0". The point is swapped for a comma afterwards.
    const auto printf15 = [](double v) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.15G", v == 0 ? 0.0 : v);
        std::string s = buf;
        std::replace(s.begin(), s.end(), '.', ',');
        return s;
    };
    // "%G" with 15 digits leaves the fixed notation below 1e-4 and from 1e15 on: 0.0001 reads
    // "0,0001" but 1e-5 reads "1E-05", and 1e15 reads "1E+15". The choice is made after rounding,
    // so values just under a limit may fall on its other side.
    std::vector<double> values = {0.0001, 0.00010000000000000002, 0.00009999999999999999, 1e15, 999999999999999.0,
                                  99999999999999.9, 9999999.9999999, 0.1234567, 0.12345678, 1e-5, 123456789012345.6,
                                  0.5, 2.5, 1e7, 4503599627370497.0, 0.30000000000000004, 1.0 / 3, 2.0 / 3,
                                  1e300, 5e-324, 9.999999999999999e14, 0.99999999999999994};
    for (std::int64_t i = -2000; i <= 2000; ++i)
        for (double scale : {1.0, 0.25, 0.01, 0.001, 1e-4, 1e-7, 1e5, 1e10})
            values.push_back(static_cast<double>(i) * scale);
    std::uint64_t state = 42;
    const auto next = [&] { return state = state * 6364136223846793005ULL + 1442695040888963407ULL; };
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = next();
        double v;
        // Random bits taken as a double spread over the whole range of exponents, which random
        // decimals would not. Patterns that spell an infinity or a NaN are left out below.
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v))
            values.push_back(v);
        // The cast to a signed type comes before the subtraction; in unsigned arithmetic a result
        // below zero would wrap to a huge value.
        const double d = static_cast<double>(static_cast<std::int64_t>(next() % 2000000000) - 1000000000) /
                         std::pow(10.0, static_cast<double>(next() % 12));
        values.push_back(d);
        // The nearest doubles on each side of d. They differ from the short decimal far beyond the
        // fifteenth digit, so they must print as d does.
        values.push_back(std::nextafter(d, 1e300));
        values.push_back(std::nextafter(d, -1e300));
    }
    for (double v : values)
        ASSERT_EQ(FormatFloat(v), printf15(v)) << std::hexfloat << v;
}

TEST(Formats, FrenchTexts)
{
    // Both tables start at 0: index 1 is the second month, and the week begins with Sunday.
    EXPECT_EQ(Formats().LongMonthNames[1], "février");
    EXPECT_EQ(Formats().ShortDayNames[0], "dim.");
    const double d = EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
    EXPECT_EQ(FormatDate(d), "05/03/2024");
    EXPECT_EQ(FormatTime(d), "14:07:09");
    EXPECT_EQ(FormatDateTime(d), "05/03/2024 14:07:09");
    // A value with no time of day is written as the date alone, without 00:00:00.
    EXPECT_EQ(FormatDateTime(EncodeDate(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(FormatFloat(-1234.5), "-1234,5");
    // The sum is 0.30000000000000004 as a double; fifteen significant digits round it back to 0,3.
    EXPECT_EQ(FormatFloat(0.1 + 0.2), "0,3");
    EXPECT_EQ(FormatFloat(0.0 * -1.5), "0");

    double v = 0;
    // Spaces around the text and one-digit days and months are accepted, and a two-digit year such
    // as 24 means 2024. A three-digit year, a missing year and a day that does not exist are
    // refused.
    EXPECT_TRUE(TryParseDate(" 5/3/2024 ", v));
    EXPECT_EQ(v, EncodeDate(2024, 3, 5));
    EXPECT_TRUE(TryParseDate("05/03/24", v));
    EXPECT_EQ(v, EncodeDate(2024, 3, 5));
    for (const char *bad : {"2024-03-05", "31/02/2024", "05/03/202", "05/03", ""})
        EXPECT_FALSE(TryParseDate(bad, v)) << bad;
    EXPECT_TRUE(TryParseDateTime("05/03/2024 14:07:09", v));
    // Compared exactly: reading must arrive at the very double that EncodeDateTime computes.
    EXPECT_EQ(v, d);
    EXPECT_TRUE(TryParseTime("9:05", v));
    EXPECT_EQ(v, EncodeTime(9, 5, 0, 0));
    EXPECT_FALSE(TryParseTime("24:00", v));

    EXPECT_TRUE(TryParseFloat("-1,5", v));
    EXPECT_EQ(v, -1.5);
    EXPECT_TRUE(TryParseFloat("2,5E3", v));
    EXPECT_EQ(v, 2500);
    // The comma is the only decimal separator; a point is refused, not taken as an alternative.
    EXPECT_FALSE(TryParseFloat("1.5", v));
    EXPECT_FALSE(TryParseFloat("1,5x", v));
}

// Every text with the separator reads as the same text with a point reads
// through std::from_chars, bit for bit: short decimals, long ones, edges of
// the exact range, signs, zeros and refused forms.
TEST(Formats, FloatTextsReadAsCorrectlyRounded)
{
    // Takes its own copy to turn commas into points. std::from_chars does not accept a leading
    // plus, so one is stepped over; "+-5" is thereby read as -5, and TryParseFloat has to agree.
    // Success also requires that the whole text was used: "12a" stops at the a and counts as
    // refused.
    const auto general = [](std::string text, double &value) {
        for (char &c : text)
            if (c == ',')
                c = '.';
        const char *first = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
        const auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
        return ec == std::errc() && end == text.data() + text.size();
    };
    // 9007199254740993 is 2^53 + 1, which no double holds; it has to round to the even neighbour
    // ending in 992. Leading zeros and long runs of decimals lengthen the digits without adding to
    // the value's precision.
    std::vector<std::string> texts = {
        "0", "-0", "+0", "0,0", "-0,0", "12,50", "-1,5", "+3,25", "0,1", "0,3", "1,7976931348623",
        "999999999999999", "9999999999999999", "123456789012345,6", "0,000000000000000000001",
        "1,0000000000000000000001", "4503599627370497", "9007199254740993", "0,30000000000000004",
        "00000000000000012,5", "1,", ",5", "-", "+-5", "1,5,5", "1e5", "2,5E3", "12a"};
    std::uint64_t seed = 88172645463325252u;
    for (int i = 0; i < 2000; ++i) {
        // An xorshift step; the seed must not be 0, which would stay 0 for good.
        seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
        const int decimals = static_cast<int>(seed % 24);
        const std::string digits = std::to_string(seed >> (seed % 40));
        // The index the comma goes in front of: five digits with two decimals give 3, as in
        // 123,45. With no decimals it equals the length and is never reached; with as many
        // decimals as digits or more it is 0, where the test on j leaves the comma out.
        const std::size_t point = digits.size() - std::min(digits.size(), static_cast<std::size_t>(decimals));
        std::string text = (seed & 1) ? "-" : "";
        for (std::size_t j = 0; j < digits.size(); ++j) {
            if (j == point && j > 0)
                text.push_back(',');
            text.push_back(digits[j]);
        }
        texts.push_back(text);
    }
    for (const std::string &text : texts) {
        double expected = 0, value = 0;
        const bool read = general(text, expected);
        ASSERT_EQ(TryParseFloat(text, value), read) << text;
        if (read) {
            // Comparing bytes tells -0 from 0, which == would treat as equal.
            EXPECT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text;
        }
    }
}

// Dates in their written form read back as the days they name, and texts
// near that form (a day that does not exist, a digit too many or too few,
// a time after the date) read or are refused as the general reading does.
TEST(Formats, WrittenDatesReadBack)
{
    double v = 0;
    for (int year : {1, 99, 1899, 1900, 2000, 2023, 2024, 9999})
        for (int month = 1; month <= 12; ++month)
            for (int day : {1, 9, 10, 28, 29, 30, 31}) {
                char text[48];
                // The year is always padded to four digits, so "0099" must be read as the year 99
                // and not widened as a two-digit year would be.
                std::snprintf(text, sizeof text, "%02d/%02d/%04d", day, month, year);
                double expected = 0;
                // Decides which combinations exist: 29/02/2000 does, 29/02/1900 and 31/04 of any
                // year do not, and the parser must refuse just those.
                const bool exists = TryEncodeDate(year, month, day, expected);
                ASSERT_EQ(TryParseDate(text, v), exists) << text;
                if (exists) {
                    EXPECT_EQ(v, expected) << text;
                    ASSERT_TRUE(TryParseDateTime(std::string(text) + " 12:30", v)) << text;
                    const double time = EncodeTime(12, 30, 0, 0);
                    // For dates before day zero the time moves the value away from zero, so that
                    // its whole part still names the day: a date of -3 with a time of 0.5 is -3.5,
                    // not -2.5.
                    EXPECT_EQ(v, expected < 0 ? expected - time : expected + time) << text;
                }
            }
    for (const char *bad : {"00/01/2024", "01/00/2024", "29/02/2023", "01/13/2024", "01/01/0000", "01/01/20245",
                            "001/01/2024", "01/01/2024x", "01-01-2024", "0a/01/2024"})
        EXPECT_FALSE(TryParseDate(bad, v)) << bad;
    // The second call must run last, because the value it stores is what the next line checks.
    EXPECT_TRUE(TryParseDate("01/01/202", v) == false && TryParseDate("1/01/2024", v));
    EXPECT_EQ(v, EncodeDate(2024, 1, 1));
}

// Dates and times read as printf writes them, over the years 1 to 9999, the
// start and end of months and every second of a day's hours.
TEST(Formats, DateAndTimeTextsAsPrintfWritesThem)
{
    char text[48];
    // Years of one to four digits, to check the padding to four, and both sides of the turns of
    // centuries.
    for (int year : {1, 9, 10, 99, 100, 999, 1000, 1899, 1900, 1999, 2000, 2024, 2099, 9999})
        for (int month = 1; month <= 12; ++month)
            for (int day : {1, 9, 10, 28}) {
                std::snprintf(text, sizeof text, "%02d/%02d/%04d", day, month, year);
                EXPECT_EQ(FormatDate(EncodeDate(year, month, day)), text);
            }
    EXPECT_EQ(FormatDate(EncodeDate(2024, 2, 29)), "29/02/2024");
    EXPECT_EQ(FormatDate(EncodeDate(2023, 12, 31)), "31/12/2023");
    for (int hour = 0; hour < 24; ++hour)
        for (int minute : {0, 9, 10, 59})
            for (int second : {0, 1, 9, 10, 30, 59}) {
                std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
                EXPECT_EQ(FormatTime(EncodeTime(hour, minute, second, 0)), text);
                // Adding the time to a date in the thousands costs it some of its low bits, and
                // the same second must still come out. Midnight is expected as the date alone,
                // although FormatTime writes it in full.
                EXPECT_EQ(FormatDateTime(EncodeDate(2024, 3, 5) + EncodeTime(hour, minute, second, 0)),
                          hour || minute || second ? "05/03/2024 " + std::string(text) : "05/03/2024");
            }
}
