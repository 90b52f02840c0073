/*
 * Converts between the stored type, the declared type, the dataset field kind and the SQL name of
 * a column by looking them up in one constant table. Lookups by name scan the rows, while lookups
 * by type go through index arrays built from the table at compile time; both yield the first
 * matching row. Several rows can share a value, so row order decides the answer, and a conversion
 * there and back may end at another type. Types without a row give an unknown value or "Unknown",
 * except that converting a field kind raises an error.
 */
#include "db/storage/common/field_types.h"

#include "db/storage/common/exception.h"

#include <array>

namespace {

// Among rows sharing a value, the preferred one must stand first. "FLOAT" occurs twice: a search
// by name gives the ftFloat row, while the second row lets ftBCD find aftDouble. The extra "BLOB"
// rows likewise lead ftOraClob and its neighbours to aftBlob. Moving both FLOAT rows below DOUBLE
// would change the SQL name of aftDouble to "DOUBLE". The array size must equal the number of
// rows: a larger one would add zeroed rows and so give the unknown types a row.
constexpr std::array<TSQLFieldType, 62> kSQLFieldTypes = {{
    {"CHAR", aftChar, bftChar, ftFixedChar},
    {"FIXEDCHAR", aftChar, bftChar, ftFixedChar},
    {"STRING", aftString, bftVarchar, ftString},
    {"VARCHAR", aftString, bftVarchar, ftString},
    {"VARCHAR2", aftString, bftVarchar, ftString},
    {"WIDECHAR", aftWideChar, bftWideChar, ftWideString},
    {"FIXEDWIDECHAR", aftWideChar, bftWideChar, ftWideString},
    {"WIDESTRING", aftWideString, bftWideVarchar, ftWideString},
    {"WIDEVARCHAR", aftWideString, bftWideVarchar, ftWideString},
    {"SMALLINT", aftSmallint, bftSignedInt16, ftSmallint},
    {"SIGNEDINT16", aftSmallint, bftSignedInt16, ftSmallint},
    {"SHORTINT", aftShortint, bftSignedInt8, ftSmallint},
    {"SIGNEDINT8", aftShortint, bftSignedInt8, ftSmallint},
    {"INTEGER", aftInteger, bftSignedInt32, ftInteger},
    {"SIGNEDINT32", aftInteger, bftSignedInt32, ftInteger},
    {"LARGEINT", aftLargeint, bftSignedInt64, ftLargeint},
    {"INT64", aftLargeint, bftSignedInt64, ftLargeint},
    {"SIGNEDINT64", aftLargeint, bftSignedInt64, ftLargeint},
    {"WORD", aftWord, bftUnsignedInt16, ftWord},
    {"UNSIGNEDINT16", aftWord, bftUnsignedInt16, ftWord},
    {"BYTE", aftByte, bftUnsignedInt8, ftWord},
    {"UNSIGNEDINT8", aftByte, bftUnsignedInt8, ftWord},
    {"CARDINAL", aftCardinal, bftUnsignedInt32, ftLargeint},
    {"UNSIGNEDINT32", aftCardinal, bftUnsignedInt32, ftLargeint},
    {"AUTOINC", aftAutoInc, bftSignedInt32, ftAutoInc},
    {"AUTOINCSHORTINT", aftAutoIncShortint, bftSignedInt8, ftAutoInc},
    {"AUTOINCSMALLINT", aftAutoIncSmallint, bftSignedInt16, ftAutoInc},
    {"AUTOINCINTEGER", aftAutoIncInteger, bftSignedInt32, ftAutoInc},
    {"AUTOINCLARGEINT", aftAutoIncLargeint, bftSignedInt64, ftLargeint},
    {"AUTOINCBYTE", aftAutoIncByte, bftUnsignedInt8, ftAutoInc},
    {"AUTOINCWORD", aftAutoIncWord, bftUnsignedInt16, ftAutoInc},
    {"AUTOINCCARDINAL", aftAutoIncCardinal, bftUnsignedInt32, ftAutoInc},
    {"FLOAT", aftDouble, bftDouble, ftFloat},
    {"FLOAT", aftDouble, bftDouble, ftBCD},
    {"SINGLE", aftSingle, bftSingle, ftFloat},
    {"DOUBLE", aftDouble, bftDouble, ftFloat},
    {"EXTENDED", aftExtended, bftExtended, ftFloat},
    {"LOGICAL", aftBoolean, bftLogical, ftBoolean},
    {"BOOLEAN", aftBoolean, bftLogical, ftBoolean},
    {"BOOL", aftBoolean, bftLogical, ftBoolean},
    {"BIT", aftBoolean, bftLogical, ftBoolean},
    {"CURRENCY", aftCurrency, bftCurrency, ftCurrency},
    {"MONEY", aftCurrency, bftCurrency, ftCurrency},
    {"DATE", aftDate, bftDate, ftDate},
    {"TIME", aftTime, bftTime, ftTime},
    {"DATETIME", aftDateTime, bftDateTime, ftDateTime},
    {"TIMESTAMP", aftTimeStamp, bftDateTime, ftTimeStamp},
    {"BYTES", aftBytes, bftBytes, ftBytes},
    {"VARBYTES", aftVarBytes, bftVarBytes, ftVarBytes},
    {"BLOB", aftBlob, bftBlob, ftBlob},
    {"BLOB", aftBlob, bftBlob, ftParadoxOle},
    {"BLOB", aftBlob, bftBlob, ftTypedBinary},
    {"BLOB", aftBlob, bftBlob, ftDBaseOle},
    {"BLOB", aftBlob, bftBlob, ftOraBlob},
    {"BLOB", aftBlob, bftBlob, ftOraClob},
    {"GRAPHIC", aftGraphic, bftBlob, ftGraphic},
    {"MEMO", aftMemo, bftClob, ftMemo},
    {"CLOB", aftMemo, bftClob, ftMemo},
    {"FORMATTEDMEMO", aftFormattedMemo, bftClob, ftFmtMemo},
    {"WIDEMEMO", aftWideMemo, bftWideClob, ftWideMemo},
    {"WIDECLOB", aftWideMemo, bftWideClob, ftWideMemo},
    {"GUID", aftGuid, bftChar, ftGuid},
}};

// The result points into the constant table, so it stays valid for the whole run and must not be
// freed.
template <typename Pred> const TSQLFieldType *firstRow(Pred pred)
{
    for (const TSQLFieldType &row : kSQLFieldTypes)
        if (pred(row))
            return &row;
    return nullptr;
}

// The first row of each type's value, looked up by its value: every table
// open converts each column's types, so the search is made once.
struct TFirstRows {
    // With 256 slots, every value of the one-byte enumerations is a valid index, so the lookups
    // need no range check.
    std::array<std::int16_t, 256> ByAdvanced{}, ByBase{}, ByField{};
};

constexpr TFirstRows makeFirstRows()
{
    TFirstRows t;
    // -1 marks a value without a row; the zero left by the initialisers would mean row 0, CHAR.
    t.ByAdvanced.fill(-1);
    t.ByBase.fill(-1);
    t.ByField.fill(-1);
    // Walking from the last row to the first lets a lower row overwrite a higher one, so the first
    // match remains. For bftSignedInt32 the auto-increment rows are written first, then row 14
    // (SIGNEDINT32), and row 13 (INTEGER) stays.
    for (std::size_t i = kSQLFieldTypes.size(); i-- > 0;) {
        const TSQLFieldType &row = kSQLFieldTypes[i];
        const auto no = static_cast<std::int16_t>(i);
        t.ByAdvanced[row.AdvancedFieldType] = no;
        t.ByBase[row.BaseFieldType] = no;
        t.ByField[row.FieldType] = no;
    }
    return t;
}

constexpr TFirstRows kFirstRows = makeFirstRows();

const TSQLFieldType *rowAt(std::int16_t No)
{
    return No < 0 ? nullptr : &kSQLFieldTypes[static_cast<std::size_t>(No)];
}

// The argument's enumeration picks the overload and with it the array, so a value cast to the
// wrong enumeration would silently search another column.
const TSQLFieldType *firstRowOf(TKLDAdvancedFieldType t) { return rowAt(kFirstRows.ByAdvanced[t]); }
const TSQLFieldType *firstRowOf(TKLDBaseFieldType t) { return rowAt(kFirstRows.ByBase[t]); }
const TSQLFieldType *firstRowOf(TFieldType t) { return rowAt(kFirstRows.ByField[t]); }

} // namespace

std::span<const TSQLFieldType> SQLFieldTypes() { return kSQLFieldTypes; }

// A linear scan with an exact comparison: "INTEGER" is found, "integer" gives nullptr.
const TSQLFieldType *FindSQLFieldType(std::string_view Name)
{
    return firstRow([&](const TSQLFieldType &r) { return r.SqlName == Name; });
}

// Several declared types fold into one storage type: aftInteger, aftAutoInc and aftAutoIncInteger
// all give bftSignedInt32, and aftGuid gives bftChar.
TKLDBaseFieldType AdvancedToBaseFieldType(TKLDAdvancedFieldType t)
{
    const auto *row = firstRowOf(t);
    return row ? row->BaseFieldType : bftUnknown;
}

// Not the inverse of AdvancedToBaseFieldType: aftGuid goes to bftChar and comes back as aftChar,
// and aftAutoInc comes back as aftInteger. Code that needs the declared type has to keep it.
TKLDAdvancedFieldType BaseToAdvancedFieldType(TKLDBaseFieldType t)
{
    const auto *row = firstRowOf(t);
    return row ? row->AdvancedFieldType : aftUnknown;
}

TKLDAdvancedFieldType FieldTypeToAdvancedFieldType(TFieldType t)
{
    const auto *row = firstRowOf(t);
    // Of the named field kinds only ftUnknown has no row. The ordinal is passed as text, so the
    // message must take it with "%s"; KLDFormat would reject it for "%d".
    if (!row)
        throw EKLDException(kErrUnknownDataTypeInFieldTypeToAdvancedFieldType, {std::to_string(static_cast<int>(t))});
    return row->AdvancedFieldType;
}

// aftAutoIncLargeint gives ftLargeint, so its auto-increment nature is lost here; the other
// auto-increment types give ftAutoInc.
TFieldType AdvancedFieldTypeToFieldType(TKLDAdvancedFieldType t)
{
    const auto *row = firstRowOf(t);
    return row ? row->FieldType : ftUnknown;
}

// Gives the first spelling in the table: aftString becomes "STRING", not "VARCHAR".
std::string AdvancedFieldTypeToSqlName(TKLDAdvancedFieldType t)
{
    const auto *row = firstRowOf(t);
    return row ? std::string(row->SqlName) : "Unknown";
}

// bftBFile is a storage type without a row and so gives "Unknown".
std::string BaseFieldTypeToSqlName(TKLDBaseFieldType t)
{
    const auto *row = firstRowOf(t);
    return row ? std::string(row->SqlName) : "Unknown";
}

// Judged by the storage type, so aftAutoInc and aftCurrency are numeric and aftBoolean is not. A
// type without a row becomes bftUnknown, which gives false.
bool IsNumericAdvancedFieldType(TKLDAdvancedFieldType t)
{
    return IsNumericFieldType(AdvancedToBaseFieldType(t));
}

// aftTimeStamp counts too, because its row stores it as bftDateTime.
bool IsDateTimeAdvancedFieldType(TKLDAdvancedFieldType t)
{
    return IsDateTimeFieldType(AdvancedToBaseFieldType(t));
}

