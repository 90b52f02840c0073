#pragma once
// Types shared by every layer of the engine: the storage ("base") and declared
// ("advanced") types of a column and the SQL type table that ties them to SQL
// names and to the field kinds of the dataset model, type predicates, the
// engine's date and time encodings, the SQL date and time text readers, LIKE
// matching, unique object names and the bit helpers of record buffers.
//
// The ordinals of both type enumerations are stored in table metadata and in
// stored values: never reorder or renumber them.

#include "db/storage/pages/page_item_id.h"
#include "platform/locale/calendar.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

enum TKLDBaseFieldType : std::uint8_t {
    bftUnknown = 0,
    bftChar = 1,
    bftWideChar = 2,
    bftVarchar = 3,
    bftWideVarchar = 4,
    bftSignedInt8 = 5,
    bftSignedInt16 = 6,
    bftSignedInt32 = 7,
    bftSignedInt64 = 8,
    bftUnsignedInt8 = 9,
    bftUnsignedInt16 = 10,
    bftUnsignedInt32 = 11,
    bftSingle = 12,
    bftDouble = 13,
    bftExtended = 14,
    bftDate = 15,
    bftTime = 16,
    bftDateTime = 17,
    bftBlob = 18,
    bftClob = 19,
    bftWideClob = 20,
    bftLogical = 21,
    bftCurrency = 22,
    bftBytes = 23,
    bftVarBytes = 24,
    bftBFile = 25,
};

enum TKLDAdvancedFieldType : std::uint8_t {
    aftUnknown = 0,
    aftChar = 1,
    aftString = 2,
    aftWideChar = 3,
    aftWideString = 4,
    aftShortint = 5,
    aftSmallint = 6,
    aftInteger = 7,
    aftLargeint = 8,
    aftByte = 9,
    aftWord = 10,
    aftCardinal = 11,
    aftAutoInc = 12,
    aftAutoIncShortint = 13,
    aftAutoIncSmallint = 14,
    aftAutoIncInteger = 15,
    aftAutoIncLargeint = 16,
    aftAutoIncByte = 17,
    aftAutoIncWord = 18,
    aftAutoIncCardinal = 19,
    aftSingle = 20,
    aftDouble = 21,
    aftExtended = 22,
    aftBoolean = 23,
    aftCurrency = 24,
    aftDate = 25,
    aftTime = 26,
    aftDateTime = 27,
    aftTimeStamp = 28,
    aftBytes = 29,
    aftVarBytes = 30,
    aftBlob = 31,
    aftGraphic = 32,
    aftMemo = 33,
    aftFormattedMemo = 34,
    aftWideMemo = 35,
    aftGuid = 36,
};

// Field kinds of the dataset model that the access layer builds on the engine.
// Only the kinds the SQL type table names exist; nothing stores these ordinals.
enum TFieldType : std::uint8_t {
    ftUnknown,
    ftString,
    ftFixedChar,
    ftWideString,
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftWord,
    ftAutoInc,
    ftFloat,
    ftBCD,
    ftBoolean,
    ftCurrency,
    ftDate,
    ftTime,
    ftDateTime,
    ftTimeStamp,
    ftBytes,
    ftVarBytes,
    ftBlob,
    ftParadoxOle,
    ftTypedBinary,
    ftDBaseOle,
    ftOraBlob,
    ftOraClob,
    ftGraphic,
    ftMemo,
    ftFmtMemo,
    ftWideMemo,
    ftGuid,
};

struct TSQLFieldType {
    std::string_view SqlName;
    TKLDAdvancedFieldType AdvancedFieldType;
    TKLDBaseFieldType BaseFieldType;
    TFieldType FieldType;
};

// The 62 rows of the SQL type table, searched from the first; the first match wins.
std::span<const TSQLFieldType> SQLFieldTypes();

// The row whose SqlName equals the already upper-cased Name, or nullptr.
const TSQLFieldType *FindSQLFieldType(std::string_view Name);

TKLDBaseFieldType AdvancedToBaseFieldType(TKLDAdvancedFieldType AdvancedFieldType);
TKLDAdvancedFieldType BaseToAdvancedFieldType(TKLDBaseFieldType BaseFieldType);
// Raises 30289 for a field kind without a row.
TKLDAdvancedFieldType FieldTypeToAdvancedFieldType(TFieldType FieldType);
TFieldType AdvancedFieldTypeToFieldType(TKLDAdvancedFieldType AdvancedFieldType);
// "Unknown" when the type has no row.
std::string AdvancedFieldTypeToSqlName(TKLDAdvancedFieldType AdvancedFieldType);
std::string BaseFieldTypeToSqlName(TKLDBaseFieldType BaseFieldType);

bool IsBLOBFieldType(TKLDBaseFieldType t);
bool IsBLOBAdvancedFieldType(TKLDAdvancedFieldType t);
bool IsStringFieldType(TKLDBaseFieldType t);
bool IsStringAdvancedFieldType(TKLDAdvancedFieldType t);
bool IsWideStringFieldType(TKLDBaseFieldType t);
bool IsWideStringAdvancedFieldType(TKLDAdvancedFieldType t);
bool IsBytesAdvancedFieldType(TKLDAdvancedFieldType t);
bool IsAutoincAdvancedFieldType(TKLDAdvancedFieldType t);
bool IsNumericFieldType(TKLDBaseFieldType t);
bool IsNumericAdvancedFieldType(TKLDAdvancedFieldType t);
bool IsDateTimeFieldType(TKLDBaseFieldType t);
bool IsDateTimeAdvancedFieldType(TKLDAdvancedFieldType t);
// The types whose declared size matters.
bool IsSizedAdvancedFieldType(TKLDAdvancedFieldType t);
bool IsComparableAdvancedFieldType(TKLDAdvancedFieldType t);

// Byte size of a value of a storage type; Length counts characters or bytes
// where it matters. Raises 30050 for a type without a value size.
std::int32_t GetBaseFieldTypeDataSize(TKLDBaseFieldType BaseFieldType, std::int32_t Length);

// Copies one value into a new block of the engine allocator owned by the
// caller. Text types copy their zero-terminated text with its terminator; the
// others copy the type's size. Buffer stays nullptr when the size is unknown
// or the allocation is refused; a failure after the allocation raises 30054.
void AllocAndCopyData(TKLDBaseFieldType BaseFieldType, const void *Source, void *&Buffer,
                      std::int32_t &Size);

// Upper- and lower-case copies of UTF-16 text, one code unit for one.
std::u16string KLDWideUpperCase(std::u16string_view Text);
std::u16string KLDWideLowerCase(std::u16string_view Text);

// ---------------------------------------------------------------------------
// Shared records

#pragma pack(push, 1)
// Stored in front of every block of a compressed BLOB.
struct TKLDCompressedStreamBlockHeader {
    std::int32_t CompressedSize;
    std::int32_t UncompressedSize;
    std::uint32_t Crc32;
    std::int64_t OffsetToNextHeader;
};
static_assert(sizeof(TKLDCompressedStreamBlockHeader) == 20);

// Engine date and time: day number with 0001-01-01 as day 1, and milliseconds
// since midnight.
struct TKLDDateTime {
    std::int32_t Date;
    std::int32_t Time;
};
static_assert(sizeof(TKLDDateTime) == 8);
#pragma pack(pop)

enum TKLDConstraintType : std::uint8_t { ctPK, ctFK, ctUnique, ctNotNull, ctCheck };

enum TKLDCompareResult : std::uint8_t {
    cmprEqual,
    cmprLower,
    cmprGreater,
    cmprLeftNull,
    cmprRightNull,
    cmprBothNull,
};

enum TKLDSearchCondition : std::uint8_t {
    scNone,
    scEqual,
    scLower,
    scGreater,
    scLowerEqual,
    scGreaterEqual,
};

enum TKLDGetRecordMode : std::uint8_t { grmCurrent, grmNext, grmPrior };
enum TKLDGetRecordResult : std::uint8_t { grrOK, grrBOF, grrEOF, grrError };
enum TKLDBLOBOpenMode : std::uint8_t { bomWrite, bomRead, bomReadWrite };
enum TKLDLockType : std::uint8_t { ltIS, ltS, ltSIRW, ltXIRW, ltRW, ltU, ltX };
enum TKLDShareMode : std::uint8_t { smExclusive, smShareDenyNone, smShareDenyWrite };
enum TKLDAccessMode : std::uint8_t { amReadOnly, amReadWrite };
enum TKLDDBFileType : std::uint8_t { dbftUnknown, dbftTablesList, dbftActiveSessionsList };

enum TKLDBatchMoveType : std::uint8_t {
    bmtAppend,
    bmtAppendUpdate,
    bmtCopy,
    bmtDelete,
    bmtUpdate,
    bmtSynchronize,
};

enum TKLDDateTimeExtractField : std::uint8_t {
    dtefYear,
    dtefMonth,
    dtefDay,
    dtefHour,
    dtefMinute,
    dtefSecond,
};

// The operators and functions of expressions.
enum TKLDDataOperator : std::uint8_t {
    doUNDEFINED,
    doEQ,
    doNE,
    doGT,
    doLT,
    doGE,
    doLE,
    doNOT,
    doAND,
    doOR,
    doIN,
    doNOTIN,
    doEXISTS,
    doBETWEEN,
    doNOTBETWEEN,
    doLIKE,
    doNOTLIKE,
    doISNULL,
    doISNOTNULL,
    doTRUE,
    doFALSE,
    doADD,
    doSUB,
    doMUL,
    doDIV,
    doCONCAT,
    doUPPER,
    doLOWER,
    doTRIM,
    doLTRIM,
    doRTRIM,
    doLENGTH,
    doPOS,
    doSUBSTRING,
    doSUM,
    doAVG,
    doMIN,
    doMAX,
    doCOUNT,
    doCOUNTALL,
    doSYSDATE,
    doCURRENT_DATE,
    doCURRENT_TIME,
    doTODATE,
    doTOSTRING,
    doEXTRACT,
    doCAST,
    doLASTAUTOINC,
    doMIMETOBIN,
    doROWNUM,
    doABS,
    doACOS,
    doASIN,
    doATAN,
    doCEIL,
    doCOS,
    doEXP,
    doFLOOR,
    doLOG,
    doPOWER,
    doRAND,
    doROUND,
    doSIGN,
    doSIN,
    doSQR,
    doSQRT,
};

// One navigation request between a cursor, the table data, its indexes and
// its record manager.
struct TKLDNavigationInfo {
    TKLDGetRecordMode GetRecordMode = grmCurrent;
    std::int32_t IndexID = -1; // -1: physical order
    TKLDPageItemID RecordID{};
    unsigned char *RecordBuffer = nullptr;
    bool FirstPosition = false;
    bool LastPosition = false;
    TKLDGetRecordResult GetRecordResult = grrOK;
};

// ---------------------------------------------------------------------------
// Dates and times. A date-time value is a double: days since 1899-12-30, the
// time of day as the fraction (which keeps the sign of the day before 1899-12-30).

constexpr std::int32_t KLDDateDelta = 693594; // day number of 1899-12-30

// The calendar of the platform date-time, named here for the engine's callers.
using platform::DayOfWeek;
using platform::DecodeDate;
using platform::DecodeTime;
using platform::EncodeDate;
using platform::EncodeDateTime;
using platform::EncodeTime;
using platform::IsLeapYear;
using platform::TryEncodeDate;
using platform::TryEncodeDateTime;
using platform::TryEncodeTime;

// Engine encodings; an integer result that does not fit raises std::overflow_error.
double KLDDateToDateTime(std::int32_t Date);
std::int32_t DateTimeToKLDDate(double Value);
double KLDTimeToDateTime(std::int32_t Time);
std::int32_t DateTimeToKLDTime(double Value); // rounds halves to even
double KLDDateTimeToDateTime(const TKLDDateTime &Value);
TKLDDateTime DateTimeToKLDDateTime(double Value);

// SQL date and time text. ReadSQLDigitGroup reads the run of digits starting
// at the 0-based Pos and moves Pos past the character that ended it; true when
// the run had exactly Count digits, and then Value holds them.
bool ReadSQLDigitGroup(std::string_view Text, int Count, std::uint16_t &Value, std::size_t &Pos);
// "yyyy-mm-dd", "hh:nn:ss", "yyyy-mm-dd hh:nn:ss" with any one-character
// separators and at most one character after the last group. A well-formed
// text naming no valid date or time raises std::invalid_argument.
bool TryParseSQLDate(std::string_view Text, double &Value);
bool TryParseSQLTime(std::string_view Text, double &Value);
bool TryParseSQLDateTime(std::string_view Text, double &Value);

// ---------------------------------------------------------------------------
// LIKE: "%" matches any run of characters (the empty one too), "_" exactly one;
// with UseEscape, EscapeChar makes the next pattern character literal. Other
// characters compare through the pinned locale collation, ignoring case only
// when asked. Text and Pattern are zero-terminated; 8-bit text is Windows-1252.
bool MatchLikePatternA(const char *Text, const char *Pattern, bool UseEscape, char EscapeChar,
                       bool CaseInsensitive);
bool MatchLikePatternW(const char16_t *Text, const char16_t *Pattern, bool UseEscape,
                       char16_t EscapeChar, bool CaseInsensitive);

// ---------------------------------------------------------------------------
// Prefix followed by a new random GUID, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::string GenerateUniqueName(std::string_view Prefix);

// Bit BitNo mod 8, from the least significant, of byte BitNo div 8: the null
// flags of record buffers and the bits of bit arrays.
inline bool IsBitSet(std::int32_t BitNo, const void *Buffer)
{
    return (static_cast<const unsigned char *>(Buffer)[BitNo >> 3] >> (BitNo & 7)) & 1;
}
inline void SetBitInBuffer(bool Value, std::int32_t BitNo, void *Buffer)
{
    unsigned char &b = static_cast<unsigned char *>(Buffer)[BitNo >> 3];
    const unsigned char mask = static_cast<unsigned char>(1u << (BitNo & 7));
    b = Value ? static_cast<unsigned char>(b | mask) : static_cast<unsigned char>(b & ~mask);
}
