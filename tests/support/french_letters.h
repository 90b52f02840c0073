#pragma once
// The accented letters of French, lower case with their capitals, for the
// name searches that must find each of them wherever it stands in a name.

#include <QString>

namespace testing_support {

inline constexpr char16_t kLettresAccentuees[] = u"àâäçéèêëîïôöùûüÿœæ";

// Each letter with its capital (ÿ's is Ÿ, œ's Œ, as Windows-1252 holds them).
inline QList<std::pair<QChar, QChar>> LettresEtCapitales()
{
    QList<std::pair<QChar, QChar>> l;
    for (const char16_t c : std::u16string_view(kLettresAccentuees))
        l.push_back({QChar(c), QChar(c).toUpper()});
    return l;
}

} // namespace testing_support
