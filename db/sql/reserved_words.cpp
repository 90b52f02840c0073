#include "db/sql/reserved_words.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr std::array<std::string_view, rwNone> KReservedWords = {
    "ABSOLUTE", "ACTION", "ADD", "ALL", "ALLOCATE", "ALTER", "AND", "ANY", "ARE", "AS", "ASC",
    "ASSERTION", "AT", "AUTHORIZATION", "AVG", "BEGIN", "BETWEEN", "BIT", "BIT_LENGTH", "BOTH",
    "BY", "CASCADE", "CASCADED", "CASE", "CAST", "CATALOG", "CHAR", "CHARACTER", "CHAR_LENGTH",
    "CHARACTER_LENGTH", "CHECK", "CLOSE", "COALESCE", "COLLATE", "COLLATION", "COLUMN",
    "COMMIT", "CONNECT", "CONNECTION", "CONSTRAINT", "CONSTRAINTS", "CONTINUE", "CONVERT",
    "CORRESPONDING", "COUNT", "CREATE", "CROSS", "CURRENT", "CURRENT_DATE", "CURRENT_TIME",
    "CURRENT_TIMESTAMP", "CURRENT_USER", "CURSOR", "DATE", "DAY", "DEALLOCATE", "DEC",
    "DECIMAL", "DECLARE", "DEFAULT", "DEFERRABLE", "DEFERRED", "DELETE", "DESC", "DESCRIBE",
    "DESCRIPTOR", "DIAGNOSTICS", "DISCONNECT", "DISTINCT", "DOMAIN", "DOUBLE", "DROP", "ELSE",
    "END", "END-EXEC", "ESCAPE", "EXCEPT", "EXCEPTION", "EXEC", "EXECUTE", "EXISTS",
    "EXTERNAL", "EXTRACT", "FALSE", "FETCH", "FIRST", "FLOAT", "FOR", "FOREIGN", "FOUND",
    "FROM", "FULL", "GET", "GLOBAL", "GO", "GOTO", "GRANT", "GROUP", "HAVING", "HOUR",
    "IDENTITY", "IMMEDIATE", "IN", "INDICATOR", "INITIALLY", "INNER", "INPUT", "INSENSITIVE",
    "INSERT", "INT", "INTEGER", "INTERSECT", "INTERVAL", "INTO", "IS", "ISOLATION", "JOIN",
    "KEY", "LANGUAGE", "LAST", "LEADING", "LEFT", "LEVEL", "LIKE", "LOCAL", "LOWER", "MATCH",
    "MAX", "MEMORY", "MIN", "MINUS", "MINUTE", "MODULE", "MONTH", "NAMES", "NATIONAL",
    "NATURAL", "NCHAR", "NEXT", "NO", "NOT", "NULL", "NULLIF", "NUMERIC", "OCTET_LENGTH", "OF",
    "ON", "ONLY", "OPEN", "OPTION", "OR", "ORDER", "OUTER", "OUTPUT", "OVERLAPS", "PAD",
    "PARTIAL", "POSITION", "PRECISION", "PREPARE", "PRESERVE", "PRIMARY", "PRIOR",
    "PRIVILEGES", "PROCEDURE", "PUBLIC", "READ", "REAL", "REFERENCES", "RELATIVE", "RESTRICT",
    "REVOKE", "RIGHT", "ROLLBACK", "ROWS", "SCHEMA", "SCROLL", "SECOND", "SECTION", "SELECT",
    "SESSION", "SESSION_USER", "SET", "SIZE", "SMALLINT", "SOME", "SPACE", "SQL", "SQLCODE",
    "SQLERROR", "SQLSTATE", "SUBSTRING", "SUM", "SYSTEM_USER", "TABLE", "TEMPORARY", "THEN",
    "TIME", "TIMESTAMP", "TIMEZONE_HOUR", "TIMEZONE_MINUTE", "TO", "TOP", "TRAILING",
    "TRANSACTION", "TRANSLATE", "TRANSLATION", "TRIM", "TRUE", "UNION", "UNIQUE", "UNKNOWN",
    "UPDATE", "UPPER", "USAGE", "USER", "USING", "VALUE", "VALUES", "VARCHAR", "VARYING",
    "VIEW", "WHEN", "WHENEVER", "WHERE", "WITH", "WORK", "WRITE", "YEAR", "ZONE", "PASSWORD",
    "BLOBBLOCKSIZE", "BLOBCOMPRESSIONMODE", "BLOBCOMPRESSIONALGORITHM", "LASTAUTOINC",
    "MODIFY", "NEW", "INDEX", "NOCASE", "LTRIM", "RTRIM", "POS", "LENGTH", "SYSDATE", "NOW",
    "TODATE", "TOSTRING", "AUTOINDEXES", "NOAUTOINDEXES", "INCREMENT", "LASTVALUE", "MAXVALUE",
    "MINVALUE", "CYCLED", "NOMAXVALUE", "NOMINVALUE", "NOCYCLED", "INITIALVALUE", "STARTVALUE",
    "RENAME", "START", "FLUSH", "AUTOINC", "MIMETOBIN", "ROWNUM", "IF", "TRUNCATE", "ABS",
    "ACOS", "ASIN", "ATAN", "CEIL", "COS", "EXP", "FLOOR", "LOG", "POWER", "RAND", "ROUND",
    "SIGN", "SIN", "SQR", "SQRT", "HALFEVEN", "HALFPOS", "HALFNEG", "HALFDOWN", "HALFUP",
    "RNDNEG", "RNDPOS", "RNDDOWN", "RNDUP",
};

} // namespace

std::string_view ReservedWordText(TReservedWord Word)
{
    return Word < rwNone ? KReservedWords[Word] : std::string_view();
}

namespace {

// ASCII upper-casing: a-z only. Upper-casing in Windows-1252 keeps every
// byte past ASCII past it, so a text with such a byte matches no word here.
constexpr std::array<unsigned char, 256> KUpper = [] {
    std::array<unsigned char, 256> a{};
    for (int c = 0; c < 256; ++c)
        a[static_cast<std::size_t>(c)] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return a;
}();

// Open addressing over the words, hashed on their length and their first two
// and last two letters upper-cased: the text needs no upper-cased copy.
constexpr std::size_t KWordSlots = 1024;

struct TWordSlot {
    std::int16_t Word = -1; // -1: a free slot
    std::uint8_t Size = 0;
};

std::uint32_t WordHash(const char *Text, std::size_t Size)
{
    const auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(KUpper[static_cast<unsigned char>(Text[i])]); };
    const std::uint32_t h = static_cast<std::uint32_t>(Size) * 0x9E3779B1u ^ at(0) * 0x85EBCA77u ^
                            at(1 % Size) * 0xC2B2AE3Du ^ at(Size - 1) * 0x27D4EB2Fu ^ at(Size - 1 - (Size > 1)) * 0x165667B1u;
    return (h ^ (h >> 15)) & (KWordSlots - 1);
}

const std::array<TWordSlot, KWordSlots> &WordSlots()
{
    static const std::array<TWordSlot, KWordSlots> slots = [] {
        std::array<TWordSlot, KWordSlots> a{};
        for (std::size_t i = 0; i < KReservedWords.size(); ++i) {
            const std::string_view w = KReservedWords[i];
            std::size_t at = WordHash(w.data(), w.size());
            bool taken = false; // the first of equal texts wins
            while (a[at].Word >= 0 && !(taken = KReservedWords[static_cast<std::size_t>(a[at].Word)] == w))
                at = (at + 1) & (KWordSlots - 1);
            if (!taken)
                a[at] = {static_cast<std::int16_t>(i), static_cast<std::uint8_t>(w.size())};
        }
        return a;
    }();
    return slots;
}

bool EqualsUpperCased(std::string_view Text, std::string_view Word)
{
    for (std::size_t i = 0; i < Text.size(); ++i)
        if (KUpper[static_cast<unsigned char>(Text[i])] != static_cast<unsigned char>(Word[i]))
            return false;
    return true;
}

// A bit for each word's length, first two and last letters upper-cased:
// most names that are no word are turned away on it before the hash.
constexpr std::uint32_t FilterKey(std::string_view Text)
{
    const auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(KUpper[static_cast<unsigned char>(Text[i])]); };
    const std::size_t n = Text.size();
    return ((static_cast<std::uint32_t>(n) << 24 | at(0) << 16 | at(n > 1 ? 1 : 0) << 8 | at(n - 1)) * 0x9E3779B1u) >> 20;
}

constexpr std::array<std::uint64_t, 64> KWordFilter = [] {
    std::array<std::uint64_t, 64> a{};
    for (const std::string_view word : KReservedWords) {
        const std::uint32_t key = FilterKey(word);
        a[key >> 6] |= std::uint64_t{1} << (key & 63);
    }
    return a;
}();

constexpr std::size_t KLongestWord = [] {
    std::size_t n = 0;
    for (const std::string_view word : KReservedWords)
        n = std::max(n, word.size());
    return n;
}();

} // namespace

int FindReservedWord(std::string_view Text)
{
    if (Text.empty() || Text.size() > KLongestWord)
        return -1;
    const std::uint32_t key = FilterKey(Text);
    if (!((KWordFilter[key >> 6] >> (key & 63)) & 1))
        return -1;
    const auto &slots = WordSlots();
    for (std::size_t at = WordHash(Text.data(), Text.size()); slots[at].Word >= 0; at = (at + 1) & (KWordSlots - 1))
        if (slots[at].Size == Text.size() &&
            EqualsUpperCased(Text, KReservedWords[static_cast<std::size_t>(slots[at].Word)]))
            return slots[at].Word;
    return -1;
}
