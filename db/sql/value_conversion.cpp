#include "db/sql/value_conversion.h"
#include "db/storage/common/date_time.h"

#include "db/sql/locale_services.h"
#include "db/sql/value_buffer.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "db/storage/common/value_compare.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <limits>
#include <string>
#include <string_view>

static_assert(LDBL_MANT_DIG == 64, "EXTENDED values are x87 80-bit numbers");

namespace {

// ---------------------------------------------------------------- common type

// Rows: left type; columns: right type. "A/B" gives A without DateWins and B
// with it. "-" has no common type.
constexpr std::array<const char *, 21> CommonTypeRows = {
    //           Ch       WCh      Vc       WVc      I8       I16      I32      I64      U8       U16      U32      Sgl      Dbl      Ext      Dt       Tm       DtTm     Clob     WClob    Log      Cur
    /* Ch    */ "Ch       WCh      Vc       WVc      Ch       Ch       Ch       Ch       Ch       Ch       Ch       Ch       Ch       Ch       Ch/Dt    Ch/Tm    Ch/DtTm  Ch       WCh      Ch       Ch",
    /* WCh   */ "WCh      WCh      WCh      WVc      WCh      WCh      WCh      WCh      WCh      WCh      WCh      WCh      WCh      WCh      WCh/Dt   WCh/Tm   WCh/DtTm WCh      WCh      WCh      WCh",
    /* Vc    */ "Vc       WCh      Vc       WVc      Vc       Vc       Vc       Vc       Vc       Vc       Vc       Vc       Vc       Vc       Vc/Dt    Vc/Tm    Vc/DtTm  Vc       WVc      Vc       Vc",
    /* WVc   */ "WVc      WVc      WVc      WVc      WVc      WVc      WVc      WVc      WVc      WVc      WVc      WVc      WVc      WVc      WVc/Dt   WVc/Tm   WVc/DtTm WVc      WVc      WVc      WVc",
    /* I8    */ "Ch       WCh      Vc       WVc      I8       I16      I32      I64      I16      U16      U32      Sgl      Dbl      Ext      Dt       Tm       DtTm     -        -        I8       Cur",
    /* I16   */ "Ch       WCh      Vc       WVc      I16      I16      I32      I64      I16      U16      U32      Sgl      Dbl      Ext      Dt       Tm       DtTm     -        -        I16      Cur",
    /* I32   */ "Ch       WCh      Vc       WVc      I32      I32      I32      I64      I32      I32      I64      Sgl      Dbl      Ext      Dt       Tm       DtTm     -        -        I32      Cur",
    /* I64   */ "Ch       WCh      Vc       WVc      I64      I64      I64      I64      I64      I64      I64      Sgl      Dbl      Ext      Dt       Tm       DtTm     -        -        I64      Cur",
    /* U8    */ "Ch       WCh      Vc       WVc      I16      I16      I32      I64      U8       U16      U32      Sgl      Dbl      Ext      Dt       Tm       DtTm     -        -        U8       Cur",
    /* U16   */ "Ch       WCh      Vc       WVc      I32      I32      I32      I64      U16      U16      U32      Sgl      Dbl      Ext      Dt       Tm       DtTm     -        -        U16      Cur",
    /* U32   */ "Ch       WCh      Vc       WVc      I64      I64      I64      I64      U32      U32      U32      Sgl      Dbl      Ext      Dt       Tm       DtTm     -        -        U32      Cur",
    /* Sgl   */ "Ch       WCh      Vc       WVc      Sgl      Sgl      Sgl      Sgl      Sgl      Sgl      Sgl      Sgl      Dbl      Ext      Dt       Tm       DtTm     -        -        Sgl      Cur",
    /* Dbl   */ "Ch       WCh      Vc       WVc      Dbl      Dbl      Dbl      Dbl      Dbl      Dbl      Dbl      Dbl      Dbl      Ext      Dt       Tm       DtTm     -        -        Dbl      Cur",
    /* Ext   */ "Ch       WCh      Vc       WVc      Ext      Ext      Ext      Ext      Ext      Ext      Ext      Ext      Ext      Ext      Dt       Tm       DtTm     -        -        Ext      Cur",
    /* Dt    */ "Ch/Dt    WCh/Dt   Vc/Dt    WVc/Dt   Dt       Dt       Dt       Dt       Dt       Dt       Dt       Dt       Dt       Dt       Dt       DtTm     DtTm     -        -        -        -",
    /* Tm    */ "Ch/Tm    WCh/Tm   Vc/Tm    WVc/Tm   Tm       Tm       Tm       Tm       Tm       Tm       Tm       Tm       Tm       Tm       DtTm     Tm       DtTm     -        -        -        -",
    /* DtTm  */ "Ch/DtTm  WCh/DtTm Vc/DtTm  WVc/DtTm DtTm     DtTm     DtTm     DtTm     DtTm     DtTm     DtTm     DtTm     DtTm     DtTm     DtTm     DtTm     DtTm     -        -        -        -",
    /* Clob  */ "Ch       WCh      Vc       WVc      -        -        -        -        -        -        -        -        -        -        -        -        -        Ch       WCh      -        -",
    /* WClob */ "WCh      WCh      WVc      WVc      -        -        -        -        -        -        -        -        -        -        -        -        -        WCh      WCh      -        -",
    /* Log   */ "Ch       WCh      Vc       WVc      I8       I16      I32      I64      U8       U16      U32      Sgl      Dbl      Ext      -        -        -        -        -        Log      -",
    /* Cur   */ "Ch       WCh      Vc       WVc      Cur      Cur      Cur      Cur      Cur      Cur      Cur      Sgl      Dbl      Ext      -        -        -        -        -        -        Cur",
};

// The table's row and column order.
constexpr std::array<TKLDBaseFieldType, 21> TableTypes = {
    bftChar,         bftWideChar,      bftVarchar,       bftWideVarchar, bftSignedInt8,
    bftSignedInt16,  bftSignedInt32,   bftSignedInt64,   bftUnsignedInt8, bftUnsignedInt16,
    bftUnsignedInt32, bftSingle,       bftDouble,        bftExtended,    bftDate,
    bftTime,         bftDateTime,      bftClob,          bftWideClob,    bftLogical,
    bftCurrency};

constexpr std::array<std::string_view, 21> TableNames = {
    "Ch", "WCh", "Vc", "WVc", "I8", "I16", "I32", "I64", "U8", "U16", "U32",
    "Sgl", "Dbl", "Ext", "Dt", "Tm", "DtTm", "Clob", "WClob", "Log", "Cur"};

constexpr int TypeCount = bftBFile + 1;

struct CommonTypeTable {
    // [DateWins][left][right]
    TKLDBaseFieldType Cell[2][TypeCount][TypeCount] = {};

    CommonTypeTable()
    {
        auto byName = [](std::string_view n) {
            for (std::size_t i = 0; i < TableNames.size(); ++i)
                if (TableNames[i] == n)
                    return TableTypes[i];
            return bftUnknown;
        };
        for (std::size_t r = 0; r < CommonTypeRows.size(); ++r) {
            std::string_view row = CommonTypeRows[r];
            std::size_t pos = 0;
            for (std::size_t c = 0; c < TableTypes.size(); ++c) {
                while (row[pos] == ' ')
                    ++pos;
                std::size_t end = row.find(' ', pos);
                std::string_view cell = row.substr(pos, end == std::string_view::npos ? end : end - pos);
                pos = end;
                std::size_t slash = cell.find('/');
                TKLDBaseFieldType plain = byName(cell.substr(0, slash));
                TKLDBaseFieldType dated = slash == std::string_view::npos ? plain : byName(cell.substr(slash + 1));
                Cell[0][TableTypes[r]][TableTypes[c]] = plain;
                Cell[1][TableTypes[r]][TableTypes[c]] = dated;
            }
        }
    }
};

const CommonTypeTable &CommonTypes()
{
    static const CommonTypeTable table;
    return table;
}

// ---------------------------------------------------------------- helpers

std::string TypeName(TKLDBaseFieldType T) { return BaseFieldTypeToSqlName(T); }

[[noreturn]] void CastFailed(TKLDBaseFieldType From, TKLDBaseFieldType To)
{
    throw EKLDException(kErrCastFailed, {TypeName(From), TypeName(To)});
}

[[noreturn]] void NoCastRule(TKLDBaseFieldType From, TKLDBaseFieldType To)
{
    throw EKLDException(kErrNoCastRule, {TypeName(From), TypeName(To)});
}

bool IsIntegerType(TKLDBaseFieldType T) { return T >= bftSignedInt8 && T <= bftUnsignedInt32; }
bool IsFloatType(TKLDBaseFieldType T) { return T >= bftSingle && T <= bftExtended; }
bool IsAnsiTextType(TKLDBaseFieldType T) { return T == bftChar || T == bftVarchar; }
bool IsWideTextType(TKLDBaseFieldType T) { return T == bftWideChar || T == bftWideVarchar; }

template <typename T> T Load(const void *P)
{
    T v;
    std::memcpy(&v, P, sizeof v);
    return v;
}

long double LoadExtended(const void *P)
{
    long double v = 0;
    std::memcpy(&v, P, 10);
    return v;
}

// The converted data, built in full before any engine memory is taken.
using Bytes = std::string;

template <typename T> Bytes Raw(T v)
{
    Bytes b(sizeof v, '\0');
    std::memcpy(b.data(), &v, sizeof v);
    return b;
}

Bytes RawExtended(long double v)
{
    Bytes b(10, '\0');
    std::memcpy(b.data(), &v, 10);
    return b;
}

Bytes AnsiData(std::string_view s)
{
    Bytes b(s);
    b.push_back('\0');
    return b;
}

Bytes WideData(std::u16string_view s)
{
    Bytes b((s.size() + 1) * 2, '\0');
    std::memcpy(b.data(), s.data(), s.size() * 2);
    return b;
}

Bytes LogicalData(bool v) { return Raw<std::uint16_t>(v ? 0xFFFF : 0); }

// An integer of any of the seven types, stored in Target by two's-complement
// truncation (every value of the seven types fits in 64 bits).
Bytes IntegerData(std::int64_t v, TKLDBaseFieldType Target)
{
    const auto u = static_cast<std::uint64_t>(v);
    switch (Target) {
    case bftSignedInt8: return Raw(static_cast<std::int8_t>(static_cast<std::uint8_t>(u)));
    case bftSignedInt16: return Raw(static_cast<std::int16_t>(static_cast<std::uint16_t>(u)));
    case bftSignedInt32: return Raw(static_cast<std::int32_t>(static_cast<std::uint32_t>(u)));
    case bftSignedInt64: return Raw(v);
    case bftUnsignedInt8: return Raw(static_cast<std::uint8_t>(u));
    case bftUnsignedInt16: return Raw(static_cast<std::uint16_t>(u));
    default: return Raw(static_cast<std::uint32_t>(u));
    }
}

std::int64_t LoadInteger(const void *P, TKLDBaseFieldType T)
{
    switch (T) {
    case bftSignedInt8: return Load<std::int8_t>(P);
    case bftSignedInt16: return Load<std::int16_t>(P);
    case bftSignedInt32: return Load<std::int32_t>(P);
    case bftSignedInt64: return Load<std::int64_t>(P);
    case bftUnsignedInt8: return Load<std::uint8_t>(P);
    case bftUnsignedInt16: return Load<std::uint16_t>(P);
    default: return Load<std::uint32_t>(P);
    }
}

long double LoadFloat(const void *P, TKLDBaseFieldType T)
{
    switch (T) {
    case bftSingle: return Load<float>(P);
    case bftDouble: return Load<double>(P);
    default: return LoadExtended(P);
    }
}

// A float in the target float width; a finite value outside it fails.
bool FloatData(long double v, TKLDBaseFieldType Target, Bytes &Out)
{
    switch (Target) {
    case bftSingle:
        if (std::isfinite(v) && std::fabs(v) > FLT_MAX)
            return false;
        Out = Raw(static_cast<float>(v));
        return true;
    case bftExtended: Out = RawExtended(v); return true;
    default:
        if (std::isfinite(v) && std::fabs(v) > DBL_MAX)
            return false;
        Out = Raw(static_cast<double>(v));
        return true;
    }
}

// Truncation toward zero to 64 bits; false for NaN, infinities and values
// beyond the 64-bit range.
bool TruncToInt64(long double v, std::int64_t &Out)
{
    const long double t = std::trunc(v);
    if (!(t >= -9223372036854775808.0L && t < 9223372036854775808.0L))
        return false;
    Out = static_cast<std::int64_t>(t);
    return true;
}

bool TruncToInt32(long double v, std::int32_t &Out)
{
    std::int64_t i;
    if (!TruncToInt64(v, i) || i < INT32_MIN || i > INT32_MAX)
        return false;
    Out = static_cast<std::int32_t>(i);
    return true;
}

// The amount rounded to four decimals (ties to even); false outside the
// currency range.
bool RoundToCurrency(long double v, double &Out)
{
    const long double scaled = std::nearbyint(v * 10000.0L);
    if (!(scaled >= -9223372036854775808.0L && scaled < 9223372036854775808.0L))
        return false;
    Out = static_cast<double>(scaled / 10000.0L);
    return true;
}

std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The platform's integer parse: leading blanks, an optional sign and decimal
// digits, nothing after them, within [-(Max + 1), Max].
bool ParseInteger(std::string_view s, std::int64_t Max, std::int64_t &Out)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return false;
    std::uint64_t magnitude = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - (c - '0')) / 10)
            return false;
        magnitude = magnitude * 10 + static_cast<unsigned>(c - '0');
    }
    if (negative) {
        if (magnitude > static_cast<std::uint64_t>(Max) + 1)
            return false;
        Out = static_cast<std::int64_t>(0 - magnitude);
        return true;
    }
    if (magnitude > static_cast<std::uint64_t>(Max))
        return false;
    Out = static_cast<std::int64_t>(magnitude);
    return true;
}

// A plain decimal ("-12.50", "1481.40"), the form most texts written into a
// number column take: its digits as an integer over a power of ten, both
// exact in an extended long double, whose division then rounds the quotient
// once, to the value the general parse gives. False, Out unchanged, for any
// other form.
bool ParsePlainDecimal(std::string_view s, long double &Out)
{
    if constexpr (std::numeric_limits<long double>::digits < 64 || std::numeric_limits<long double>::radix != 2)
        return false;
    std::size_t i = 0;
    const bool negative = s[0] == '-';
    i += negative;
    std::uint64_t mantissa = 0;
    int digits = 0, fraction = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            // Nineteen digits stay below 2^64, and their power of ten below
            // 5^27, which the long double holds exactly.
            if (++digits > 19)
                return false;
            mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
            fraction += point;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (digits == 0)
        return false;
    long double scale = 1;
    for (int k = 0; k < fraction; ++k)
        scale *= 10;
    const long double v = static_cast<long double>(mantissa) / scale;
    Out = negative ? -v : v;
    return true;
}

// The float parse of SQL text: "." is the decimal separator whatever the
// locale; blanks around the number are allowed, thousands separators are not.
bool ParseFloat(std::string_view s, long double &Out)
{
    s = TrimBlanks(s);
    if (!s.empty() && s.front() == '+')
        s.remove_prefix(1);
    if (s.empty())
        return false;
    if (ParsePlainDecimal(s, Out))
        return true;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), Out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool EqualsIgnoringAsciiCase(std::string_view s, std::string_view upper)
{
    if (s.size() != upper.size())
        return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i])
            return false;
    }
    return true;
}

// 8-bit text of a buffer: up to its terminator, never beyond Size when known.
std::string_view AnsiView(const void *P, std::int32_t Size)
{
    const char *s = static_cast<const char *>(P);
    return Size < 0 ? std::string_view(s) : std::string_view(s, strnlen(s, static_cast<std::size_t>(Size)));
}

std::u16string WideClobOf(const void *P, std::int32_t Size)
{
    std::u16string out(static_cast<std::size_t>(Size < 0 ? 0 : Size / 2), u'\0');
    std::memcpy(out.data(), P, out.size() * 2);
    return out;
}

// Whether Text starts as the SQL date forms do, with a run of four digits:
// a day written the locale's way ("05/03/2024") skips both forms' reading.
bool MayBeSQLDate(std::string_view Text)
{
    const auto digit = [&](std::size_t i) { return Text[i] >= '0' && Text[i] <= '9'; };
    return Text.size() >= 4 && digit(0) && digit(1) && digit(2) && digit(3) && (Text.size() == 4 || !digit(4));
}

// ---------------------------------------------------------------- conversions by source

Bytes FromText(std::string_view Ansi, const std::u16string *Wide, bool IsClob,
               TKLDBaseFieldType From, TKLDBaseFieldType To)
{
    // Wide is set for UTF-16 sources; Ansi then holds nothing.
    auto ansiText = [&]() {
        if (!Wide)
            return std::string(Ansi);
        std::string s;
        if (!KLDTryWideToAnsi(*Wide, s))
            CastFailed(From, To);
        return s;
    };
    const bool sqlForms = !Wide && !IsClob;
    if (IsAnsiTextType(To)) {
        if (!Wide)
            return AnsiData(Ansi);
        std::string narrow;
        char32_t refused = 0;
        if (!KLDTryWideToAnsi(*Wide, narrow, &refused)) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(refused));
            throw EKLDException(kErrCastUnrepresentableCharacter, {TypeName(From), TypeName(To), code});
        }
        return AnsiData(narrow);
    }
    if (IsWideTextType(To))
        return WideData(Wide ? *Wide : KLDAnsiToWide(Ansi));
    if (IsIntegerType(To)) {
        std::int64_t v;
        const bool wide64 = To == bftSignedInt64 && From != bftClob && From != bftWideClob;
        if (!ParseInteger(ansiText(), wide64 ? INT64_MAX : INT32_MAX, v))
            CastFailed(From, To);
        return IntegerData(v, To);
    }
    if (IsFloatType(To)) {
        long double v;
        Bytes out;
        if (!ParseFloat(ansiText(), v) || !FloatData(v, To, out))
            CastFailed(From, To);
        return out;
    }
    if (IsDateTimeFieldType(To)) {
        const std::string text = ansiText();
        const bool sqlDate = sqlForms && MayBeSQLDate(text);
        double dt = 0;
        bool ok = false;
        try {
            switch (To) {
            case bftDate:
                ok = (sqlDate && (TryParseSQLDateTime(text, dt) || TryParseSQLDate(text, dt))) ||
                     KLDTryTextToDate(text, dt);
                break;
            case bftTime:
                ok = (sqlForms && TryParseSQLTime(text, dt)) || KLDTryTextToTime(text, dt);
                break;
            default:
                ok = (sqlDate && (TryParseSQLDateTime(text, dt) || TryParseSQLDate(text, dt))) ||
                     KLDTryTextToDateTime(text, dt);
                break;
            }
        } catch (const std::exception &) {
            // A well-formed text naming a day or time that does not exist.
            ok = false;
        }
        if (!ok)
            CastFailed(From, To);
        if (To == bftDate)
            return Raw(DateTimeToKLDDate(dt));
        if (To == bftTime)
            return Raw(DateTimeToKLDTime(dt));
        return Raw(DateTimeToKLDDateTime(dt));
    }
    switch (To) {
    case bftBlob:
        return Wide ? WideData(*Wide) : AnsiData(Ansi);
    case bftLogical: {
        std::string text(Ansi);
        if (Wide && !KLDTryWideToAnsi(*Wide, text))
            return LogicalData(false);
        return LogicalData(text == "1" || EqualsIgnoringAsciiCase(text, "TRUE"));
    }
    case bftCurrency: {
        double v;
        if (!KLDTryTextToCurrency(ansiText(), v))
            CastFailed(From, To);
        return Raw(v);
    }
    default: NoCastRule(From, To);
    }
}

Bytes FromInteger(std::int64_t v, TKLDBaseFieldType From, TKLDBaseFieldType To)
{
    if (IsAnsiTextType(To))
        return AnsiData(std::to_string(v));
    if (IsWideTextType(To))
        return WideData(KLDAnsiToWide(std::to_string(v)));
    if (IsIntegerType(To))
        return IntegerData(v, To);
    switch (To) {
    case bftSingle: return Raw(static_cast<float>(v));
    case bftDouble: return Raw(static_cast<double>(v));
    case bftExtended: return RawExtended(static_cast<long double>(v));
    case bftCurrency: return Raw(static_cast<double>(v));
    case bftDate:
    case bftTime: return IntegerData(v, bftSignedInt32);
    case bftDateTime: return Raw(TKLDDateTime{static_cast<std::int32_t>(static_cast<std::uint32_t>(v)), 0});
    case bftLogical: return LogicalData(v != 0);
    default: NoCastRule(From, To);
    }
}

Bytes FromFloat(long double v, TKLDBaseFieldType From, TKLDBaseFieldType To)
{
    if (IsAnsiTextType(To))
        return AnsiData(KLDFloatToText(v));
    if (IsWideTextType(To))
        return WideData(KLDAnsiToWide(KLDFloatToText(v)));
    if (IsIntegerType(To)) {
        std::int64_t i;
        if (!TruncToInt64(v, i))
            CastFailed(From, To);
        return IntegerData(i, To);
    }
    Bytes out;
    switch (To) {
    case bftSingle:
    case bftDouble:
    case bftExtended:
        if (!FloatData(v, To, out))
            CastFailed(From, To);
        return out;
    case bftCurrency:
        if (std::isfinite(v) && std::fabs(v) > DBL_MAX)
            CastFailed(From, To);
        return Raw(static_cast<double>(v));
    case bftDate:
    case bftTime: {
        std::int64_t i;
        if (!TruncToInt64(v, i) || (To == bftDate && (i < INT32_MIN || i > INT32_MAX)))
            CastFailed(From, To);
        return Raw(static_cast<std::int32_t>(To == bftTime ? i % 86400000 : i));
    }
    case bftDateTime: {
        TKLDDateTime dt{};
        std::int32_t ms;
        if (!TruncToInt32(v, dt.Date) || !TruncToInt32((v - std::trunc(v)) * 86400000.0L, ms))
            CastFailed(From, To);
        dt.Time = ms;
        return Raw(dt);
    }
    case bftLogical: return LogicalData(v != 0);
    default: NoCastRule(From, To);
    }
}

Bytes FromDate(std::int32_t d, TKLDBaseFieldType From, TKLDBaseFieldType To)
{
    if (IsStringFieldType(To)) {
        const std::string text = d == KLDNoDate ? std::string() : KLDDateToText(KLDDateToDateTime(d));
        return IsWideTextType(To) ? WideData(KLDAnsiToWide(text)) : AnsiData(text);
    }
    switch (To) {
    case bftTime: return Raw(std::int32_t{0}); // a date stands at midnight
    case bftDateTime: return Raw(TKLDDateTime{d, 0});
    case bftLogical: return LogicalData(d != KLDNoDate);
    case bftDate: return Raw(d);
    default: return FromInteger(d, From, To);
    }
}

Bytes FromTime(std::int32_t t, TKLDBaseFieldType From, TKLDBaseFieldType To)
{
    if (IsStringFieldType(To)) {
        const std::string text = t == 0 ? std::string() : KLDTimeToText(KLDTimeToDateTime(t));
        return IsWideTextType(To) ? WideData(KLDAnsiToWide(text)) : AnsiData(text);
    }
    switch (To) {
    // A time of day has no date, as when it is widened to a date-time.
    case bftDate: return Raw(KLDNoDate);
    case bftTime: return Raw(t);
    case bftDateTime: return Raw(TKLDDateTime{KLDNoDate, t});
    default: return FromInteger(t, From, To);
    }
}

Bytes FromDateTime(TKLDDateTime v, TKLDBaseFieldType From, TKLDBaseFieldType To)
{
    if (IsStringFieldType(To)) {
        std::string text;
        if (v.Date == KLDNoDate)
            text = v.Time == 0 ? std::string() : KLDTimeToText(KLDTimeToDateTime(v.Time));
        else
            text = KLDDateTimeToText(KLDDateTimeToDateTime(v));
        return IsWideTextType(To) ? WideData(KLDAnsiToWide(text)) : AnsiData(text);
    }
    const long double asFloat =
        static_cast<long double>(v.Date == KLDNoDate ? 0 : v.Date) + v.Time / 86400000.0L;
    if (IsIntegerType(To))
        return IntegerData(v.Date, To);
    Bytes out;
    double amount;
    switch (To) {
    case bftSingle:
    case bftDouble:
    case bftExtended:
        FloatData(asFloat, To, out);
        return out;
    case bftCurrency:
        if (!RoundToCurrency(asFloat, amount))
            CastFailed(From, To);
        return Raw(amount);
    case bftDate: return Raw(v.Date);
    case bftTime: return Raw(v.Time);
    case bftDateTime: return Raw(v);
    case bftLogical: return LogicalData(!(v.Date == KLDNoDate && v.Time == 0));
    default: NoCastRule(From, To);
    }
}

Bytes FromLogical(bool v, TKLDBaseFieldType From, TKLDBaseFieldType To)
{
    if (IsAnsiTextType(To))
        return AnsiData(v ? "True" : "False");
    if (IsWideTextType(To))
        return WideData(v ? u"True" : u"False");
    if (IsIntegerType(To))
        return IntegerData(v ? 1 : 0, To);
    Bytes out;
    if (IsFloatType(To)) {
        FloatData(v ? 1.0L : 0.0L, To, out);
        return out;
    }
    if (To == bftLogical)
        return LogicalData(v);
    NoCastRule(From, To);
}

Bytes FromCurrency(double v, TKLDBaseFieldType From, TKLDBaseFieldType To)
{
    if (IsStringFieldType(To)) {
        double amount;
        if (!RoundToCurrency(v, amount))
            CastFailed(From, To);
        const std::string text = KLDCurrencyToText(amount);
        return IsWideTextType(To) ? WideData(KLDAnsiToWide(text)) : AnsiData(text);
    }
    if (IsIntegerType(To)) {
        std::int64_t i;
        if (!TruncToInt64(v, i))
            CastFailed(From, To);
        return IntegerData(i, To);
    }
    Bytes out;
    if (IsFloatType(To)) {
        if (!FloatData(v, To, out))
            CastFailed(From, To);
        return out;
    }
    if (To == bftCurrency)
        return Raw(v);
    if (To == bftLogical)
        return LogicalData(v != 0);
    NoCastRule(From, To);
}

Bytes Convert(const void *Source, std::int32_t SourceSize, TKLDBaseFieldType From,
              TKLDBaseFieldType To)
{
    switch (From) {
    case bftChar:
    case bftVarchar: return FromText(AnsiView(Source, SourceSize), nullptr, false, From, To);
    case bftClob: {
        const std::string_view text(static_cast<const char *>(Source),
                                    SourceSize < 0 ? std::strlen(static_cast<const char *>(Source))
                                                   : static_cast<std::size_t>(SourceSize));
        return FromText(text, nullptr, true, From, To);
    }
    case bftWideChar:
    case bftWideVarchar: {
        const std::u16string text = WideTextOfBuffer(Source, SourceSize);
        return FromText({}, &text, false, From, To);
    }
    case bftWideClob: {
        const std::u16string text = SourceSize < 0 ? WideTextOfBuffer(Source, -1) : WideClobOf(Source, SourceSize);
        return FromText({}, &text, true, From, To);
    }
    case bftSignedInt8:
    case bftSignedInt16:
    case bftSignedInt32:
    case bftSignedInt64:
    case bftUnsignedInt8:
    case bftUnsignedInt16:
    case bftUnsignedInt32: return FromInteger(LoadInteger(Source, From), From, To);
    case bftSingle:
    case bftDouble:
    case bftExtended: return FromFloat(LoadFloat(Source, From), From, To);
    case bftDate: return FromDate(Load<std::int32_t>(Source), From, To);
    case bftTime: return FromTime(Load<std::int32_t>(Source), From, To);
    case bftDateTime: return FromDateTime(Load<TKLDDateTime>(Source), From, To);
    case bftLogical: return FromLogical(Load<std::uint16_t>(Source) != 0, From, To);
    case bftCurrency: return FromCurrency(Load<double>(Source), From, To);
    default: NoCastRule(From, To);
    }
}

} // namespace

bool TryTextToInteger(std::string_view Text, bool SixtyFourBits, std::int64_t &Value)
{
    return ParseInteger(Text, SixtyFourBits ? INT64_MAX : INT32_MAX, Value);
}

bool TryTextToDouble(std::string_view Text, double &Value)
{
    long double v;
    if (!ParseFloat(Text, v) || (std::isfinite(v) && std::fabs(v) > DBL_MAX))
        return false;
    Value = static_cast<double>(v);
    return true;
}

TKLDBaseFieldType GetCommonBaseFieldType(TKLDBaseFieldType Left, TKLDBaseFieldType Right,
                                         bool DateWins)
{
    if (Left >= TypeCount || Right >= TypeCount)
        return bftUnknown;
    return CommonTypes().Cell[DateWins ? 1 : 0][Left][Right];
}

TKLDAdvancedFieldType GetCommonAdvancedFieldType(TKLDAdvancedFieldType Left,
                                                 TKLDAdvancedFieldType Right, bool DateWins)
{
    const TKLDBaseFieldType common =
        GetCommonBaseFieldType(AdvancedToBaseFieldType(Left), AdvancedToBaseFieldType(Right), DateWins);
    if (AdvancedToBaseFieldType(Left) == common)
        return Left;
    if (AdvancedToBaseFieldType(Right) == common)
        return Right;
    return BaseToAdvancedFieldType(common);
}

void ConvertValueBuffer(const void *Source, std::int32_t SourceSize,
                        TKLDBaseFieldType SourceType, TKLDBaseFieldType TargetType,
                        void *&Result, std::int32_t &ResultSize)
{
    const Bytes data = Convert(Source, SourceSize, SourceType, TargetType);
    Result = MemoryManager().GetMem(static_cast<std::int64_t>(data.size()));
    std::memcpy(Result, data.data(), data.size());
    ResultSize = static_cast<std::int32_t>(data.size());
}

void *ConvertValueBuffer(const void *Source, std::int32_t SourceSize,
                         TKLDBaseFieldType SourceType, TKLDBaseFieldType TargetType)
{
    void *result = nullptr;
    std::int32_t size = 0;
    ConvertValueBuffer(Source, SourceSize, SourceType, TargetType, result, size);
    return result;
}

void ConvertValueBuffer(const void *Source, std::int32_t SourceSize,
                        TKLDBaseFieldType SourceType, TKLDBaseFieldType TargetType,
                        TKLDValueBuffer &Result)
{
    const Bytes data = Convert(Source, SourceSize, SourceType, TargetType);
    std::memcpy(Result.Reserve(static_cast<std::int32_t>(data.size())), data.data(), data.size());
}

std::string ConvertValueToAnsiText(const void *Source, std::int32_t SourceSize, TKLDBaseFieldType SourceType)
{
    if (IsIntegerType(SourceType))
        return std::to_string(LoadInteger(Source, SourceType));
    if (IsFloatType(SourceType))
        return KLDFloatToText(LoadFloat(Source, SourceType));
    // A date's text has no zero byte: taken as it is made, as a grid reads
    // one in every row.
    if (SourceType == bftDate) {
        const auto d = Load<std::int32_t>(Source);
        return d == KLDNoDate ? std::string() : KLDDateToText(KLDDateToDateTime(d));
    }
    Bytes text = Convert(Source, SourceSize, SourceType, bftVarchar);
    text.resize(std::strlen(text.c_str()));
    return text;
}

namespace {

// An integer as the integer type T holds it once cast there: the cast
// keeps the low bits, as IntegerData does.
std::int64_t WrappedInteger(std::int64_t V, TKLDBaseFieldType T)
{
    const auto u = static_cast<std::uint64_t>(V);
    switch (T) {
    case bftSignedInt8: return static_cast<std::int8_t>(static_cast<std::uint8_t>(u));
    case bftSignedInt16: return static_cast<std::int16_t>(static_cast<std::uint16_t>(u));
    case bftSignedInt32: return static_cast<std::int32_t>(static_cast<std::uint32_t>(u));
    case bftSignedInt64: return V;
    case bftUnsignedInt8: return static_cast<std::uint8_t>(u);
    case bftUnsignedInt16: return static_cast<std::uint16_t>(u);
    default: return static_cast<std::uint32_t>(u);
    }
}

template <typename T> TKLDCompareResult OrderOf(T A, T B)
{
    return A < B ? cmprLower : B < A ? cmprGreater : cmprEqual;
}

// Integers of two widths, or an integer and a double, compared in their
// common type without building the converted copies: the same casts as
// Convert, on the stack. Nothing for other pairs.
std::optional<TKLDCompareResult> CompareMixedNumbers(const void *Left, const void *Right,
                                                     TKLDBaseFieldType LeftType,
                                                     TKLDBaseFieldType RightType,
                                                     TKLDBaseFieldType Common)
{
    const bool leftInteger = IsIntegerType(LeftType), rightInteger = IsIntegerType(RightType);
    if (leftInteger && rightInteger && IsIntegerType(Common))
        return OrderOf(WrappedInteger(LoadInteger(Left, LeftType), Common),
                       WrappedInteger(LoadInteger(Right, RightType), Common));
    if (Common != bftDouble || !(leftInteger || LeftType == bftDouble) ||
        !(rightInteger || RightType == bftDouble))
        return std::nullopt;
    const auto asDouble = [](const void *P, TKLDBaseFieldType T) {
        return T == bftDouble ? Load<double>(P) : static_cast<double>(LoadInteger(P, T));
    };
    return OrderOf(asDouble(Left, LeftType), asDouble(Right, RightType));
}

} // namespace

TKLDCompareResult CompareValueBuffers(const void *Left, const void *Right,
                                      TKLDBaseFieldType LeftType, TKLDBaseFieldType RightType,
                                      bool LeftIsNull, bool RightIsNull,
                                      std::int32_t CompareLength, bool CaseInsensitive,
                                      std::uint32_t /*Locale*/, std::int32_t LeftSize,
                                      std::int32_t RightSize)
{
    if (LeftIsNull && RightIsNull)
        return cmprBothNull;
    if (LeftIsNull)
        return cmprLeftNull;
    if (RightIsNull)
        return cmprRightNull;
    TKLDBaseFieldType common = LeftType;
    if (LeftType != RightType || LeftType == bftClob || LeftType == bftWideClob) {
        common = GetCommonBaseFieldType(LeftType, RightType, true);
        if (common == bftUnknown)
            throw EKLDException(kErrCannotCompareIncompatibleDataTypes,
                                {TypeName(LeftType), TypeName(RightType)});
    }
    if (!Left || !Right)
        throw EKLDException(kErrValueNullInCompareValueBuffers);
    if (LeftType != common || RightType != common)
        if (const std::optional<TKLDCompareResult> r =
                CompareMixedNumbers(Left, Right, LeftType, RightType, common))
            return *r;
    // A whole number against a text compares the number's decimal text, as
    // Convert writes it: written on the stack, per row of a scan.
    char leftDigits[24], rightDigits[24];
    const auto digitsOf = [](const void *Value, TKLDBaseFieldType Type, char (&Digits)[24]) {
        char *end = std::to_chars(Digits, Digits + sizeof Digits - 1, LoadInteger(Value, Type)).ptr;
        *end = '\0';
        return static_cast<std::int32_t>(end - Digits + 1);
    };
    if (IsAnsiTextType(common)) {
        if (LeftType != common && IsIntegerType(LeftType)) {
            LeftSize = digitsOf(Left, LeftType, leftDigits);
            Left = leftDigits;
            LeftType = common;
        }
        if (RightType != common && IsIntegerType(RightType)) {
            RightSize = digitsOf(Right, RightType, rightDigits);
            Right = rightDigits;
            RightType = common;
        }
    }
    TKLDValueBuffer left, right;
    if (LeftType != common) {
        ConvertValueBuffer(Left, LeftSize, LeftType, common, left);
        Left = left.Data;
        LeftSize = left.Size;
    }
    if (RightType != common) {
        ConvertValueBuffer(Right, RightSize, RightType, common, right);
        Right = right.Data;
        RightSize = right.Size;
    }
    // One order for index keys and SQL comparisons.
    return CompareStoredValues(common, Left, false, Right, false, CompareLength, CaseInsensitive,
                               LeftSize, RightSize);
}

int CompareValueBuffersInt(const void *Left, const void *Right, TKLDBaseFieldType LeftType,
                           TKLDBaseFieldType RightType, bool LeftIsNull, bool RightIsNull,
                           std::int32_t CompareLength, bool CaseInsensitive,
                           std::uint32_t Locale, std::int32_t LeftSize, std::int32_t RightSize)
{
    switch (CompareValueBuffers(Left, Right, LeftType, RightType, LeftIsNull, RightIsNull,
                                CompareLength, CaseInsensitive, Locale, LeftSize, RightSize)) {
    case cmprLower:
    case cmprLeftNull: return -1;
    case cmprGreater:
    case cmprRightNull: return 1;
    default: return 0;
    }
}
