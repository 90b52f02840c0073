#include "platform/locale/cp1252.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

struct CaseTables {
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};
};

constexpr CaseTables makeCaseTables()
{
    CaseTables t;
    for (int c = 0; c < 256; ++c)
        t.upper[c] = t.lower[c] = static_cast<unsigned char>(c);
    auto pair = [&t](int up, int low) {
        t.upper[low] = static_cast<unsigned char>(up);
        t.lower[up] = static_cast<unsigned char>(low);
    };
    for (int c = 'A'; c <= 'Z'; ++c)
        pair(c, c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7)
            pair(c, c + 32);
    pair(0x8A, 0x9A); // Š š
    pair(0x8C, 0x9C); // Œ œ
    pair(0x8E, 0x9E); // Ž ž
    pair(0x9F, 0xFF); // Ÿ ÿ
    return t;
}

constexpr CaseTables kCase = makeCaseTables();

void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string describe(char32_t cp)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    std::string text = code;
    if (cp >= 0x20 && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF)) {
        std::string utf8;
        appendUtf8(utf8, cp);
        text += " \"" + utf8 + "\"";
    }
    return text;
}

[[noreturn]] void refuse(char32_t cp)
{
    throw UnrepresentableCharacter(
        "The character " + describe(cp) + " cannot be stored in 8-bit text (Windows-1252)", cp);
}

// The length of the text's leading run of 7-bit characters, looked at
// eight bytes at a time: every text read out of the engine passes here.
std::size_t asciiPrefix(std::string_view text)
{
    std::size_t i = 0;
    for (std::uint64_t word; i + 8 <= text.size(); i += 8) {
        std::memcpy(&word, text.data() + i, 8);
        if (word & 0x8080808080808080u)
            break;
    }
    while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
        ++i;
    return i;
}


// Reads one code point of UTF-8 at i into cp and moves i past it; false,
// leaving i where it was, on malformed input.
bool tryDecodeUtf8(std::string_view s, std::size_t &i, char32_t &cp)
{
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        cp = b;
        return true;
    }
    int extra;
    char32_t least;
    if ((b & 0xE0) == 0xC0) {
        extra = 1, cp = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2, cp = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3, cp = b & 0x07, least = 0x10000;
    } else {
        return false;
    }
    if (i + extra >= s.size())
        return false;
    for (int k = 1; k <= extra; ++k) {
        unsigned char c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80)
            return false;
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return false;
    i += extra + 1;
    return true;
}

// Reads one code point of UTF-8 at i and moves i past it.
char32_t decodeUtf8(std::string_view s, std::size_t &i)
{
    char32_t cp;
    if (!tryDecodeUtf8(s, i, cp)) {
        char code[48];
        std::snprintf(code, sizeof code, "Invalid UTF-8 text: byte 0x%02X at offset %zu",
                      static_cast<unsigned char>(s[i]), i);
        throw UnrepresentableCharacter(code, static_cast<unsigned char>(s[i]));
    }
    return cp;
}

// Reads one code point of UTF-16 at i and moves i past it; a lone surrogate is refused.
char32_t decodeUtf16(std::u16string_view s, std::size_t &i)
{
    char16_t u = s[i];
    if (u < 0xD800 || u > 0xDFFF) {
        ++i;
        return u;
    }
    if (u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        char32_t cp = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00);
        i += 2;
        return cp;
    }
    throw UnrepresentableCharacter("Invalid UTF-16 text: lone surrogate " + describe(u), u);
}

} // namespace

bool IsAscii(std::string_view text)
{
    const char *p = text.data();
    const std::size_t n = text.size();
    if (n >= 8) {
        std::uint64_t word, high = 0;
        for (std::size_t i = 0; i + 8 <= n; i += 8) {
            std::memcpy(&word, p + i, 8);
            high |= word;
        }
        std::memcpy(&word, p + n - 8, 8);
        return !((high | word) & 0x8080808080808080u);
    }
    if (n >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, p, 4);
        std::memcpy(&last, p + n - 4, 4);
        return !((first | last) & 0x80808080u);
    }
    unsigned high = 0;
    for (std::size_t i = 0; i < n; ++i)
        high |= static_cast<unsigned char>(p[i]);
    return high < 0x80;
}

char16_t Cp1252ToUnicode(unsigned char c)
{
    return c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : char16_t(c);
}

bool UnicodeToCp1252(char32_t cp, unsigned char &out)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        out = static_cast<unsigned char>(cp);
        return true;
    }
    for (int k = 0; k < 32; ++k) {
        if (kHigh[k] == cp) {
            out = static_cast<unsigned char>(0x80 + k);
            return true;
        }
    }
    return false;
}

std::string Cp1252ToUtf8(std::string_view text)
{
    // Names and most values are ASCII, the same bytes in both encodings.
    if (IsAscii(text))
        return std::string(text);
    const std::size_t ascii = asciiPrefix(text);
    std::string out;
    out.reserve(text.size() + 8);
    out.append(text.substr(0, ascii));
    for (char c : text.substr(ascii))
        appendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

void Cp1252ToUtf8InPlace(std::string &text)
{
    if (!IsAscii(text))
        text = Cp1252ToUtf8(text);
}

std::string Utf8ToCp1252(std::string_view text)
{
    const std::size_t ascii = asciiPrefix(text);
    if (ascii == text.size())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    out.append(text.substr(0, ascii));
    for (std::size_t i = ascii; i < text.size();) {
        char32_t cp = decodeUtf8(text, i);
        unsigned char b;
        if (!UnicodeToCp1252(cp, b))
            refuse(cp);
        out += static_cast<char>(b);
    }
    return out;
}

std::u16string Cp1252ToUtf16(std::string_view text)
{
    std::u16string out(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = Cp1252ToUnicode(static_cast<unsigned char>(text[i]));
    return out;
}

std::string Utf16ToCp1252(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    for (; i < text.size() && text[i] < 0x80; ++i)
        out += static_cast<char>(text[i]);
    while (i < text.size()) {
        char32_t cp = decodeUtf16(text, i);
        unsigned char b;
        if (!UnicodeToCp1252(cp, b))
            refuse(cp);
        out += static_cast<char>(b);
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = decodeUtf8(text, i);
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view text)
{
    for (std::size_t i = asciiPrefix(text); i < text.size();) {
        char32_t cp;
        if (!tryDecodeUtf8(text, i, cp))
            return false;
        i += asciiPrefix(text.substr(i));
    }
    return true;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();)
        appendUtf8(out, decodeUtf16(text, i));
    return out;
}

char UpperCaseCp1252(char c) { return static_cast<char>(kCase.upper[static_cast<unsigned char>(c)]); }
char LowerCaseCp1252(char c) { return static_cast<char>(kCase.lower[static_cast<unsigned char>(c)]); }

void UpperCaseCp1252InPlace(char *text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        text[i] = UpperCaseCp1252(text[i]);
}

void LowerCaseCp1252InPlace(char *text, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        text[i] = LowerCaseCp1252(text[i]);
}

std::string UpperCaseCp1252(std::string_view text)
{
    std::string out(text);
    UpperCaseCp1252InPlace(out.data(), out.size());
    return out;
}

std::string LowerCaseCp1252(std::string_view text)
{
    std::string out(text);
    LowerCaseCp1252InPlace(out.data(), out.size());
    return out;
}

} // namespace platform
