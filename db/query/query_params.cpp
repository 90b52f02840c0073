#include "db/query/query_params.h"

#include "db/access/dataset_errors.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/same_text.h"
#include "platform/locale/cp1252.h"

#include <atomic>
#include <cctype>
#include <optional>
#include <stdexcept>

namespace {

// A parameter name as the engine compares names; one it cannot keep is
// refused as the lexer refuses it.
std::string NameKey(std::string_view Name)
{
    try {
        platform::Utf8ToUtf16(Name);
    } catch (const std::runtime_error &) {
        throw EKLDException(kErrSqlTextNotUtf8);
    }
    try {
        return platform::UpperCaseCp1252(platform::Utf8ToCp1252(Name));
    } catch (const platform::UnrepresentableCharacter &e) {
        throw EKLDException(kErrParameterNameUnstorable, {KLDUtf8{Name}, KLDUtf8{e.what()}});
    }
}

TFieldType TypeOfVariant(const Variant &Value)
{
    switch (Value.VarType()) {
    case varSmallint:
    case varShortInt:
    case varByte: return ftSmallint;
    case varWord: return ftWord;
    case varInteger:
    case varLongWord: return ftInteger;
    case varInt64: return ftLargeint;
    case varSingle:
    case varDouble: return ftFloat;
    case varCurrency: return ftCurrency;
    case varDate: return ftDateTime;
    case varBoolean: return ftBoolean;
    case varOleStr:
    case varUString: return ftWideString;
    case varString: return ftString;
    default: return ftUnknown;
    }
}

bool IsNameChar(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }

// The characters at which the parameter scan has something to decide: the
// openings of quoted forms and comments, and the parameter mark.
struct TScanStops {
    bool Stop[256] = {};
    constexpr TScanStops()
    {
        for (const unsigned char c : {'\'', '"', '[', '`', '-', '/', ':'})
            Stop[c] = true;
    }
};
constexpr TScanStops ScanStops;

bool IsAscii(std::string_view Text)
{
    for (const char c : Text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

TParam::TParam(std::string Name) : FName(std::move(Name)), FAsciiName(IsAscii(FName)) {}

bool TParam::KeepsItsValue(const Variant &Value) const
{
    // Kinds whose equal values are the same value: not floating point, where
    // 0 and -0 compare equal.
    switch (Value.VarType()) {
    case varSmallint:
    case varShortInt:
    case varByte:
    case varWord:
    case varInteger:
    case varLongWord:
    case varInt64:
    case varBoolean:
    case varString: return FValue == Value;
    default: return false;
    }
}

std::uint64_t TParam::NewStamp()
{
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void TParam::SetValue(const Variant &Value)
{
    FStamp = NewStamp();
    if (FDataType == ftUnknown)
        FDataType = TypeOfVariant(Value);
    FValue = Value;
    FBound = true;
}

void TParam::SetTyped(TFieldType Type, Variant Value)
{
    if (Type == FDataType && KeepsItsValue(Value)) {
        FBound = true;
        return;
    }
    FStamp = NewStamp();
    FDataType = Type;
    FValue = std::move(Value);
    FBound = true;
}

void TParam::SetText(TFieldType Type, std::string_view Value)
{
    // A statement run in a loop is mostly given some of the same values
    // again: the same text of the same type keeps its stamp.
    const bool changed = FValue.SetString(Value) || Type != FDataType;
    FDataType = Type;
    FBound = true;
    if (changed)
        FStamp = NewStamp();
}

void TParam::Clear()
{
    FStamp = NewStamp();
    FValue = Variant::Null();
}

void TParam::Assign(const TParam &Source)
{
    FStamp = NewStamp();
    FDataType = Source.FDataType;
    FValue = Source.FValue;
    FBound = Source.FBound;
}

TParam *TParams::FindParam(std::string_view Name) const
{
    if (FDistinctNames && FNext < FItems.size()) {
        TParam &next = *FItems[FNext];
        // Mostly spelt as it was declared: the same bytes need no case tables.
        if (next.AsciiName() && next.Name().size() == Name.size() &&
            (std::string_view(next.Name()) == Name || SameText(next.Name(), Name))) {
            FNext = FNext + 1 < FItems.size() ? FNext + 1 : 0;
            return &next;
        }
    }
    TParam *found = FindParamFromStart(Name);
    if (found)
        for (std::size_t i = 0; i < FItems.size(); ++i)
            if (FItems[i].get() == found) {
                FNext = i + 1 < FItems.size() ? i + 1 : 0;
                break;
            }
    return found;
}

TParam *TParams::FindParamFromStart(std::string_view Name) const
{
    // Statements bound in a loop look their parameters up by name each time.
    // An ASCII name is valid UTF-8 and Windows-1252 alike and compares as
    // its key would, without building the key. Only an ASCII name can match
    // an ASCII parameter's: whether Name is one is asked only past them.
    std::optional<bool> ascii;
    for (const auto &p : FItems) {
        if (p->AsciiName()) {
            if (p->Name().size() == Name.size() && SameText(p->Name(), Name))
                return p.get();
            continue;
        }
        if (!ascii)
            ascii = IsAscii(Name);
        if (!*ascii)
            break;
        if (NameKey(p->Name()) == NameKey(Name))
            return p.get();
    }
    if (ascii ? *ascii : IsAscii(Name))
        return nullptr;
    const std::string wanted = NameKey(Name);
    for (const auto &p : FItems)
        if (NameKey(p->Name()) == wanted)
            return p.get();
    return nullptr;
}

TParam &TParams::FoundByName(std::string_view Name) const
{
    TParam *p = FindParam(Name);
    if (!p)
        DatabaseError("Parameter '" + std::string(Name) + "' not found");
    return *p;
}

TParam &TParams::CreateParam(std::string_view Name)
{
    if (FindParamFromStart(Name))
        FDistinctNames = false;
    FItems.push_back(std::make_unique<TParam>(std::string(Name)));
    return *FItems.back();
}

void TParams::AssignValues(const TParams &Source)
{
    for (const auto &p : Source.FItems)
        if (TParam *mine = FindParam(p->Name()))
            mine->Assign(*p);
}

std::string TParams::ParseSQL(std::string_view SQL, bool DoCreate)
{
    std::size_t i = 0;
    while (i < SQL.size()) {
        if (!ScanStops.Stop[static_cast<unsigned char>(SQL[i])]) {
            ++i;
            continue;
        }
        const char c = SQL[i];
        if (c == '\'' || c == '"' || c == '[' || c == '`') {
            const char close = c == '[' ? ']' : c;
            const std::size_t end = SQL.find(close, i + 1);
            i = end == std::string_view::npos ? SQL.size() : end + 1;
            continue;
        }
        if (c == '-' && i + 1 < SQL.size() && SQL[i + 1] == '-') {
            const std::size_t eol = SQL.find('\n', i);
            i = eol == std::string_view::npos ? SQL.size() : eol;
            continue;
        }
        if (c == '/' && i + 1 < SQL.size() && SQL[i + 1] == '*') {
            const std::size_t close = SQL.find("*/", i + 2);
            i = close == std::string_view::npos ? SQL.size() : close + 2;
            continue;
        }
        if (c == ':' && i + 1 < SQL.size() && IsNameChar(static_cast<unsigned char>(SQL[i + 1]))) {
            std::size_t end = i + 1;
            while (end < SQL.size() && IsNameChar(static_cast<unsigned char>(SQL[end])))
                ++end;
            const std::string_view name = SQL.substr(i + 1, end - i - 1);
            if (DoCreate && !FindParam(name))
                CreateParam(name);
            i = end;
            continue;
        }
        ++i;
    }
    return std::string(SQL);
}
