#include "db/storage/common/same_text.h"

#include "platform/locale/cp1252.h"

#include <algorithm>
#include <string>

bool SameText(std::string_view A, std::string_view B)
{
    if (A.size() != B.size())
        return false;
    // Names are mostly spelt alike: equal bytes need no case tables.
    for (std::size_t i = 0; i < A.size(); ++i)
        if (A[i] != B[i] && platform::UpperCaseCp1252(A[i]) != platform::UpperCaseCp1252(B[i]))
            return false;
    return true;
}

bool SameUtf8Text(std::string_view A, std::string_view B)
{
    // ASCII is the same in both: nearly every name needs no conversion. An
    // ASCII character converts to itself at the same place, so the names
    // differ at the first ASCII pair that differs, and an ASCII run cannot
    // match a longer name.
    if (A == B)
        return true;
    const std::size_t common = std::min(A.size(), B.size());
    std::size_t i = 0;
    for (; i < common; ++i) {
        const auto a = static_cast<unsigned char>(A[i]);
        const auto b = static_cast<unsigned char>(B[i]);
        if ((a | b) >= 0x80)
            break;
        if (platform::UpperCaseCp1252(static_cast<char>(a)) != platform::UpperCaseCp1252(static_cast<char>(b)))
            return false;
    }
    if (i == common)
        return A.size() == B.size();
    std::string a, b;
    try {
        a = platform::Utf8ToCp1252(A);
        b = platform::Utf8ToCp1252(B);
    } catch (const platform::UnrepresentableCharacter &) {
        return false;
    }
    return SameText(a, b);
}
