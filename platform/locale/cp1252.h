#pragma once
// Windows-1252, the engine's 8-bit text: conversion to and from UTF-8 and
// UTF-16, and fixed upper- and lower-case tables, so that case never depends
// on the machine's locale.
//
// A character that Windows-1252 cannot hold is refused with
// UnrepresentableCharacter, never replaced. The five bytes the code page
// leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control
// characters of the same number, so every byte string survives a round trip.

#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

// A text that cannot be converted: a character outside Windows-1252, a byte
// sequence that is not UTF-8, or a lone UTF-16 surrogate. CodePoint() names the
// character (or the offending byte or code unit).
class UnrepresentableCharacter : public std::runtime_error {
public:
    UnrepresentableCharacter(const std::string &message, char32_t codePoint)
        : std::runtime_error(message), FCodePoint(codePoint)
    {
    }
    char32_t CodePoint() const { return FCodePoint; }

private:
    char32_t FCodePoint;
};

// The Unicode character of a Windows-1252 byte.
char16_t Cp1252ToUnicode(unsigned char c);
// The Windows-1252 byte of a character; false when it has none.
bool UnicodeToCp1252(char32_t cp, unsigned char &out);

std::string Cp1252ToUtf8(std::string_view text);
// The same on a text already owned: an ASCII text, the most common, stays as it is.
void Cp1252ToUtf8InPlace(std::string &text);
std::string Utf8ToCp1252(std::string_view text);
std::u16string Cp1252ToUtf16(std::string_view text);
std::string Utf16ToCp1252(std::u16string_view text);

// UTF-8 <-> UTF-16, refusing malformed input in the same way.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
// Whether every byte of the text is 7-bit, the common case of every text read
// out of the engine: words of a short text overlap rather than going byte by byte.
bool IsAscii(std::string_view text);
// Whether Utf8ToUtf16 takes the text, without making the copy.
bool IsValidUtf8(std::string_view text);

// Fixed case tables: the letters of Windows-1252 that have a partner in it
// (a-z, the accented letters, š/Š, œ/Œ, ž/Ž, ÿ/Ÿ); ß and µ keep their case.
char UpperCaseCp1252(char c);
char LowerCaseCp1252(char c);
std::string UpperCaseCp1252(std::string_view text);
std::string LowerCaseCp1252(std::string_view text);
void UpperCaseCp1252InPlace(char *text, std::size_t length);
void LowerCaseCp1252InPlace(char *text, std::size_t length);

} // namespace platform
