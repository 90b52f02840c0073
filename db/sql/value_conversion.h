#pragma once
// How engine values change type and compare. Every routine works on raw data
// buffers in the storage form of their base type, so that values, record
// buffers and index keys share one code path.

#include "db/storage/common/field_types.h"
#include "db/storage/common/value_compare.h"

#include <cstdint>
#include <string>
#include <string_view>

// The type a mixed operation works in; bftUnknown when the pair has none. The
// table is not symmetric. DateWins decides text against a date or time:
// arithmetic passes False (the result is text), comparisons True (the text is
// read as a date).
TKLDBaseFieldType GetCommonBaseFieldType(TKLDBaseFieldType Left, TKLDBaseFieldType Right,
                                         bool DateWins);
// The left type if its base type is the common one, else the right type if
// its is, else the first declared type of the common base type.
TKLDAdvancedFieldType GetCommonAdvancedFieldType(TKLDAdvancedFieldType Left,
                                                 TKLDAdvancedFieldType Right, bool DateWins);

// Converts Source (SourceSize bytes; -1 for text measured up to its
// terminator) into a new buffer of the engine allocator, owned by the caller.
// Raises "Cannot cast from '%s' to '%s'": 30051 when the conversion failed,
// 30052 when the pair has no rule. Nothing is allocated on failure.
void ConvertValueBuffer(const void *Source, std::int32_t SourceSize,
                        TKLDBaseFieldType SourceType, TKLDBaseFieldType TargetType,
                        void *&Result, std::int32_t &ResultSize);
void *ConvertValueBuffer(const void *Source, std::int32_t SourceSize,
                         TKLDBaseFieldType SourceType, TKLDBaseFieldType TargetType);
// The same into Result, which must be empty; a small result is kept inline.
struct TKLDValueBuffer;
void ConvertValueBuffer(const void *Source, std::int32_t SourceSize,
                        TKLDBaseFieldType SourceType, TKLDBaseFieldType TargetType,
                        TKLDValueBuffer &Result);

// The 8-bit text Source converts to, as ConvertValueBuffer gives it to
// bftVarchar up to its terminator: numbers format straight into the result,
// the other types take the general conversion.
std::string ConvertValueToAnsiText(const void *Source, std::int32_t SourceSize, TKLDBaseFieldType SourceType);

// Compares two buffers of possibly different types. NULL sides answer the
// null results before anything else. CompareLength bounds text comparisons in
// characters (-1: whole texts). Text compares through the pinned collation
// whatever Locale says. LeftSize and RightSize, when known (not -1), bound the
// reads of each buffer; a CLOB, which has no terminator, is measured by them.
TKLDCompareResult CompareValueBuffers(const void *Left, const void *Right,
                                      TKLDBaseFieldType LeftType, TKLDBaseFieldType RightType,
                                      bool LeftIsNull, bool RightIsNull,
                                      std::int32_t CompareLength, bool CaseInsensitive,
                                      std::uint32_t Locale, std::int32_t LeftSize = -1,
                                      std::int32_t RightSize = -1);
// The same folded for ordering: -1, 0 or 1, NULL before every value and equal to NULL.
int CompareValueBuffersInt(const void *Left, const void *Right, TKLDBaseFieldType LeftType,
                           TKLDBaseFieldType RightType, bool LeftIsNull, bool RightIsNull,
                           std::int32_t CompareLength, bool CaseInsensitive,
                           std::uint32_t Locale, std::int32_t LeftSize = -1,
                           std::int32_t RightSize = -1);

// The platform's integer parse of text: leading blanks, an optional sign,
// decimal digits and nothing after them, within 32 or 64 bits.
bool TryTextToInteger(std::string_view Text, bool SixtyFourBits, std::int64_t &Value);
// The SQL float parse of 8-bit text ("." as the separator, blanks around it),
// within the double range: what reading a text value as a double accepts.
bool TryTextToDouble(std::string_view Text, double &Value);

// The no-date sentinel of engine dates.
inline constexpr std::int32_t KLDNoDate = INT32_MIN;
// The user's default locale, as callers name it.
inline constexpr std::uint32_t KLDDefaultLocale = 0x400;
