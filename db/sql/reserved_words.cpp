#include "db/sql/reserved_words.h"

#include "platform/locale/cp1252.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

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

// Open addressing over the upper-cased ASCII texts of the words; -1 marks a
// free slot. Four times more slots than words keep the probes short.
constexpr std::size_t KWordSlots = 2048;

std::uint32_t WordHash(const char *Text, std::size_t Size)
{
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < Size; ++i)
        h = (h ^ static_cast<unsigned char>(Text[i])) * 16777619u;
    return h;
}

const std::array<std::int16_t, KWordSlots> &WordSlots()
{
    static const std::array<std::int16_t, KWordSlots> slots = [] {
        std::array<std::int16_t, KWordSlots> a;
        a.fill(-1);
        for (std::size_t i = 0; i < KReservedWords.size(); ++i) {
            const std::string_view w = KReservedWords[i];
            std::size_t at = WordHash(w.data(), w.size()) & (KWordSlots - 1);
            bool taken = false; // the first of equal texts wins
            while (a[at] >= 0 && !(taken = KReservedWords[static_cast<std::size_t>(a[at])] == w))
                at = (at + 1) & (KWordSlots - 1);
            if (!taken)
                a[at] = static_cast<std::int16_t>(i);
        }
        return a;
    }();
    return slots;
}

} // namespace

int FindReservedWord(std::string_view Text)
{
    // The common case: an ASCII text, where upper-casing only concerns a-z.
    if (Text.size() <= 32) {
        std::array<char, 32> upper;
        bool ascii = true;
        for (std::size_t i = 0; i < Text.size(); ++i) {
            const char c = Text[i];
            ascii &= static_cast<unsigned char>(c) < 0x80;
            upper[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        if (ascii) {
            const auto &slots = WordSlots();
            std::size_t at = WordHash(upper.data(), Text.size()) & (KWordSlots - 1);
            for (; slots[at] >= 0; at = (at + 1) & (KWordSlots - 1))
                if (KReservedWords[static_cast<std::size_t>(slots[at])] == std::string_view(upper.data(), Text.size()))
                    return slots[at];
            return -1;
        }
    }

    // Every word of the text is looked up: a hash, not a scan of the table.
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> m;
        for (std::size_t i = 0; i < KReservedWords.size(); ++i)
            m.emplace(KReservedWords[i], static_cast<int>(i));
        return m;
    }();
    static const std::size_t longest = [] {
        std::size_t n = 0;
        for (const std::string_view word : KReservedWords)
            n = std::max(n, word.size());
        return n;
    }();
    // Upper-cased in place: no word of the table is longer than the buffer.
    std::array<char, 64> upper;
    if (Text.size() > longest || Text.size() > upper.size())
        return -1;
    std::copy(Text.begin(), Text.end(), upper.begin());
    platform::UpperCaseCp1252InPlace(upper.data(), Text.size());
    const auto found = index.find(std::string_view(upper.data(), Text.size()));
    return found == index.end() ? -1 : found->second;
}
