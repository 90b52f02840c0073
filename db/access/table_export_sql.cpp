// TKLDTable::ExportToSQL: the table as SQL text that the engine runs again.

#include "db/access/blob_stream.h"
#include "db/access/dataset_errors.h"
#include "db/access/field.h"
#include "db/access/table.h"
#include "db/sql/reserved_words.h"
#include "db/sql/variant.h"
#include "db/storage/common/field_types.h"
#include "db/storage/crypto/string_format.h"
#include "platform/files/files.h"
#include "platform/locale/calendar.h"
#include "platform/locale/cp1252.h"

#include <charconv>
#include <cstdio>
#include <sstream>

namespace {

constexpr std::string_view CRLF = "\r\n";

// Wraps the text in apostrophes and doubles each one inside it, so O'Brien becomes 'O''Brien' and
// empty text becomes ''. Names, default values and record values all go through here, which keeps
// an apostrophe in the data from ending the literal early.
std::string Quoted(std::string_view Text)
{
    std::string quoted = "'";
    for (char c : Text) {
        quoted += c;
        if (c == '\'')
            quoted += '\'';
    }
    return quoted + "'";
}

// A name goes out bare unless it holds a space or a hyphen or FindReservedWord knows it (a result
// of 0 or more). Order Items becomes 'Order Items', because the bare form would be read as two
// words.
std::string SqlName(std::string_view Name)
{
    const bool plain = Name.find(' ') == std::string_view::npos && Name.find('-') == std::string_view::npos &&
                       FindReservedWord(Name) < 0;
    return plain ? std::string(Name) : Quoted(Name);
}

// Decides whether a field's DEFAULT, MINVALUE and MAXVALUE are written as quoted literals or as
// bare text.
bool IsTextType(TKLDAdvancedFieldType Type)
{
    return Type == aftChar || Type == aftString || Type == aftWideChar || Type == aftWideString || Type == aftGuid;
}

bool IsBlobSetting(TKLDAdvancedFieldType Type)
{
    return Type == aftBlob || Type == aftGraphic || Type == aftMemo || Type == aftFormattedMemo ||
           Type == aftWideMemo;
}

// Declared ahead because ValueText calls it before its definition.
std::string Number(double Value);

// The text of an engine value, UTF-8; numbers with a point, whatever the locale.
std::string ValueText(const TKLDVariant &Value)
{
    const TKLDBaseFieldType type = Value.DataType();
    // Taken before the integer branch, whose AsInt64 would drop the fraction: 2.5 has to go out as
    // 2.5.
    if (type == bftSingle || type == bftDouble || type == bftExtended || type == bftCurrency)
        return Number(Value.AsDouble());
    if (Value.IsNumericDataType())
        return std::to_string(Value.AsInt64());
    if (Value.IsWideStringDataType())
        return platform::Utf16ToUtf8(Value.AsWideString());
    // What is neither a number nor a wide string is read as code page 1252 text and converted,
    // since the whole export is UTF-8.
    return platform::Cp1252ToUtf8(Value.AsAnsiString());
}

// std::to_chars gives the shortest text that reads back as the same double and ignores the locale,
// so 0.1 stays 0.1 and 100000 comes out as 1e+05. That text is at most 24 characters, so 32 are
// enough; a conversion error would give an empty string.
std::string Number(double Value)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, Value);
    return std::string(text, error == std::errc() ? end : text);
}

// Format must take three ints. With 2024, 3 and 7 the date format gives '2024-03-07', apostrophes
// included; text beyond 63 characters would be cut.
std::string Formatted(const char *Format, int A, int B, int C)
{
    char text[64];
    std::snprintf(text, sizeof text, Format, A, B, C);
    return text;
}

// Binary data travels as base64 inside a MimeToBin call. The base64 alphabet has no apostrophe, so
// the text needs no pass through Quoted.
std::string Base64(const void *Data, std::int64_t Size)
{
    return "MimeToBin('" + EncodeToFormat(Data, Size, fmtMIME64) + "')";
}

std::string FieldValue(TField &Field)
{
    // Null is settled before the type is looked at, so a null field is written as NULL and not as
    // the zero or empty text a typed getter might give.
    if (Field.IsNull())
        return "NULL";
    switch (Field.DataType()) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftGuid:
    case ftMemo: return Quoted(Field.AsString());
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint: return std::to_string(Field.AsLargeInt());
    case ftFloat:
    case ftBCD:
    case ftCurrency: return Number(Field.AsFloat());
    case ftBoolean: return Field.AsBoolean() ? "True" : "False";
    case ftDate: {
        int year = 0, month = 0, day = 0;
        platform::DecodeDate(Field.AsDateTime(), year, month, day);
        return Formatted("'%.4d-%.2d-%.2d'", year, month, day);
    }
    case ftTime: {
        int hour = 0, minute = 0, second = 0, milli = 0;
        platform::DecodeTime(Field.AsDateTime(), hour, minute, second, milli);
        // A time needs its format spelled out, unlike the date literals: 9:05 in the morning
        // becomes ToDate('09:05:00','HH24:NN:SS').
        return "ToDate(" + Formatted("'%.2d:%.2d:%.2d'", hour, minute, second) + ",'HH24:NN:SS')";
    }
    case ftDateTime:
    case ftTimeStamp: {
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milli = 0;
        platform::DecodeDate(Field.AsDateTime(), year, month, day);
        platform::DecodeTime(Field.AsDateTime(), hour, minute, second, milli);
        // Formatted takes three numbers, so the literal is made in two halves: the first opens the
        // apostrophe, the second starts with the separating space and closes it, as in '2024-03-07
        // 09:05:00'.
        return Formatted("'%.4d-%.2d-%.2d", year, month, day) + Formatted(" %.2d:%.2d:%.2d'", hour, minute, second);
    }
    case ftBytes:
    case ftVarBytes: {
        TKLDVariant value;
        // The value is read in its engine form to get at the raw bytes and their length, which a
        // text getter would not keep apart.
        Field.DataSet().ReadField(Field, value);
        return Base64(value.pData(), value.DataSize());
    }
    default: {
        // Pictures, formatted and wide memos: their bytes.
        auto stream = Field.DataSet().CreateBlobStream(Field, bmRead);
        // The buffer gets its full size before the read, because ReadBuffer fills memory that is
        // already there. An empty BLOB gives an empty buffer, while a null one was answered at the
        // top.
        std::string bytes(static_cast<std::size_t>(stream->GetSize()), '\0');
        stream->ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        return Base64(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    }
    }
}

} // namespace

std::string TKLDTable::ExportToSQL()
{
    std::ostringstream text;
    ExportToSQL(text);
    return text.str();
}

void TKLDTable::ExportToSQL(std::string_view FileName)
{
    // The text is made whole first: a table that cannot be read leaves no file.
    // It replaces the old file whole or not at all.
    const std::string text = ExportToSQL();
    platform::ReplacingFile file{std::string(FileName)};
    // Commit runs only after the whole text was written; if either step fails, the error names the
    // file and the table.
    if (!file.Write(text.data(), static_cast<std::int64_t>(text.size())) || !file.Commit())
        DatabaseError("Cannot write file '" + std::string(FileName) + "'", FName);
}

void TKLDTable::ExportToSQL(std::ostream &Stream)
{
    // The table must be closed on entry, since this method opens it itself and closes it at the
    // end. Otherwise the caller's open table and its position would be lost.
    CheckInactive();
    Open();
    // Closes the table on each way out, also when reading a record or writing to the stream
    // throws.
    struct Closing {
        TKLDTable &Table;
        ~Closing() { Table.Close(); }
    } closing{*this};
    const std::string table = SqlName(TableName());
    const TKLDExportToSqlOptions &options = ExportToSqlOptions;
    if (options.Structure) {
        if (options.AddDropTable)
            Stream << "DROP TABLE " << table << ";" << CRLF;
        Stream << "CREATE TABLE " << table << " (" << CRLF;
        for (std::int32_t i = 0; i < AdvFieldDefs().Count(); ++i) {
            const TKLDAdvFieldDef &def = AdvFieldDefs()[i];
            if (i > 0)
                Stream << "," << CRLF;
            Stream << "  " << SqlName(def.Name);
            // Strings are spelled VARCHAR here; the other types take the name
            // AdvancedFieldTypeToSqlName gives them.
            Stream << (def.DataType == aftString ? std::string(" VARCHAR")
                                                 : " " + AdvancedFieldTypeToSqlName(def.DataType));
            // GUID fields are left without a length even if they count as sized. A string field of
            // size 20 becomes VARCHAR(20).
            if (IsSizedAdvancedFieldType(def.DataType) && def.DataType != aftGuid)
                Stream << "(" << def.Size << ")";
            if (options.BlobSettings && IsBlobSetting(def.DataType)) {
                // Indexed by BLOBCompressionAlgorithm, so the order must follow that enumeration's
                // values, and a new algorithm needs its name added here.
                static constexpr const char *Algorithms[] = {"NONE", "ZLIB", "BZIP", "PPM"};
                Stream << " BLOBBlockSize " << def.BLOBBlockSize << " BLOBCompressionAlgorithm "
                       << Algorithms[def.BLOBCompressionAlgorithm] << " BLOBCompressionMode "
                       << static_cast<int>(def.BLOBCompressionMode);
            }
            const bool text = IsTextType(def.DataType);
            const auto value = [text](const TKLDVariant &Value) {
                return text ? Quoted(ValueText(Value)) : ValueText(Value);
            };
            // DEFAULT, MINVALUE and MAXVALUE are each left out when the definition holds null, so
            // an absent limit is not confused with 0 or an empty string.
            if (!def.DefaultValue.IsNull())
                Stream << " DEFAULT " << value(def.DefaultValue);
            if (def.Required)
                Stream << " NOT NULL";
            if (!def.MinValue.IsNull())
                Stream << " MINVALUE " << value(def.MinValue);
            if (!def.MaxValue.IsNull())
                Stream << " MAXVALUE " << value(def.MaxValue);
        }
        for (std::int32_t i = 0; i < AdvIndexDefs().Count(); ++i) {
            const TKLDAdvIndexDef &index = AdvIndexDefs()[i];
            if (index.Temporary)
                continue;
            // The comma goes in front of each index, after the fields, so skipping a temporary
            // index leaves no stray comma. ixPrimary is tested first: an index that carries both
            // flags is written as PRIMARY KEY.
            Stream << ", " << CRLF
                   << ((index.Options & ixPrimary)  ? "  PRIMARY KEY"
                       : (index.Options & ixUnique) ? "  UNIQUE INDEX"
                                                    : "  INDEX");
            if (!index.Name.empty())
                Stream << " " << SqlName(index.Name);
            Stream << " (";
            const std::vector<std::string> fields = SplitFieldList(index.Fields);
            // A TFieldDefs serves here as a set of names for IndexOf; the ftUnknown type is a
            // filler and never reaches the text. With Fields "Name;Age" and DescFields "Age" the
            // loop below writes (Name, Age DESC).
            const TFieldDefs descending = [&] {
                TFieldDefs names;
                for (const std::string &name : SplitFieldList(index.DescFields))
                    names.Add(name, ftUnknown);
                return names;
            }();
            const TFieldDefs caseInsensitive = [&] {
                TFieldDefs names;
                for (const std::string &name : SplitFieldList(index.CaseInsFields))
                    names.Add(name, ftUnknown);
                return names;
            }();
            for (std::size_t f = 0; f < fields.size(); ++f) {
                Stream << (f > 0 ? ", " : "") << SqlName(fields[f]);
                if (descending.IndexOf(fields[f]) >= 0)
                    Stream << " DESC";
                if (caseInsensitive.IndexOf(fields[f]) >= 0)
                    Stream << " NOCASE";
            }
            Stream << ")";
        }
        Stream << CRLF << ");" << CRLF;
    }
    if (options.Data) {
        // Built once, in the same field order as the values below, so that names and values line
        // up in each INSERT.
        std::string names;
        for (std::int32_t i = 0; i < FieldCount(); ++i)
            names += (i > 0 ? ", " : "") + SqlName(Fields(i).FieldName());
        // An empty table writes no INSERT. The position the loop leaves behind does not matter,
        // because the table is closed on return.
        for (First(); !Eof(); Next()) {
            Stream << "INSERT INTO " << table << " ";
            if (options.FieldNamesInInserts)
                Stream << "(" << names << ") values (";
            else
                Stream << "values (";
            for (std::int32_t i = 0; i < FieldCount(); ++i)
                Stream << (i > 0 ? ", " : "") << FieldValue(Fields(i));
            Stream << ");" << CRLF;
        }
    }
    Stream << CRLF;
}
