#include "db/storage/common/same_text.h"

#include "platform/locale/cp1252.h"

#include <algorithm>
#include <string>

bool SameText(std::string_view A, std::string_view B)
{
    return std::equal(A.begin(), A.end(), B.begin(), B.end(),
                      [](char a, char b) { return platform::UpperCaseCp1252(a) == platform::UpperCaseCp1252(b); });
}

namespace {

bool IsAscii(std::string_view Text)
{
    return std::all_of(Text.begin(), Text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

} // namespace

bool SameUtf8Text(std::string_view A, std::string_view B)
{
    // ASCII is the same in both: nearly every name needs no conversion.
    if (A == B || (IsAscii(A) && IsAscii(B)))
        return SameText(A, B);
    std::string a, b;
    try {
        a = platform::Utf8ToCp1252(A);
        b = platform::Utf8ToCp1252(B);
    } catch (const platform::UnrepresentableCharacter &) {
        return false;
    }
    return SameText(a, b);
}
