/*
 * Evaluates the expression nodes for string, date and time, system value, CAST, CASE and MIMETOBIN
 * operations. GetDataValue evaluates the children it needs, builds the result in the node's own
 * Value and returns a reference to it, so a result holds only until the node is evaluated again.
 * GetDataType and GetDataSize describe the result; for CONCAT and CASE, GetDataSize also wraps
 * children in casts and so changes the tree that later evaluations walk.
 */
#include "db/sql/expr_functions.h"

#include "db/sql/expression_services.h"
#include "db/sql/locale_services.h"
#include "db/sql/value_conversion.h"
#include "db/storage/crypto/string_format.h"
#include "db/storage/common/exception.h"
#include "platform/locale/cp1252.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace {

bool IsTextType(TKLDBaseFieldType t) { return IsStringFieldType(t); }

template <typename S> S TrimmedText(const S &Text, bool Leading, bool Trailing)
{
    std::size_t b = 0, e = Text.size();
    // The space and the control characters below it count as blanks. 8-bit characters from 0x80 up
    // become large numbers in the cast, whether char is signed or not, and are kept.
    while (Leading && b < e && static_cast<std::uint32_t>(Text[b]) <= ' ')
        ++b;
    while (Trailing && e > b && static_cast<std::uint32_t>(Text[e - 1]) <= ' ')
        --e;
    return Text.substr(b, e - b);
}

template <typename S> S SubText(const S &Text, std::int32_t Start, std::int32_t Count)
{
    if (Count < 0)
        return S();
    // A start below 1 counts as 1 and does not shorten the count: start 0 and count 2 on "abcdef"
    // give "ab". A count past the end is cut by substr.
    const std::int64_t from = std::max<std::int64_t>(Start, 1) - 1;
    // substr would throw for a start beyond the end, so that case gives an empty text here.
    if (from >= static_cast<std::int64_t>(Text.size()))
        return S();
    return Text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(Count));
}

// The local clock as a platform date-time, with milliseconds.
double LocalNow()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // Taken from the same clock reading as the seconds, so the two belong to one instant.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    // tm_year counts from 1900 and tm_mon from 0. tm_sec can be 60 in a leap second, which is held
    // at 59.
    return KLDEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           KLDEncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                         static_cast<int>(ms.count()));
}

// A text type keeps its type; 8-bit and UTF-16 CLOBs report their text type.
TKLDAdvancedFieldType TextFunctionType(TKLDAdvancedFieldType Operand)
{
    if (Operand == aftMemo || Operand == aftFormattedMemo)
        return aftString;
    if (Operand == aftWideMemo)
        return aftWideString;
    return Operand;
}

} // namespace

// ---------------------------------------------------------------------------
// String functions

TKLDVariant &TKLDExprNodeStringFunction::GetDataValue()
{
    switch (Operator) {
    case doCONCAT:
        // The first operand fixes the type to start from: a text keeps its own, anything else
        // becomes VARCHAR before the other operands are added.
        Value.Assign(Children.at(0)->GetDataValue(), true);
        if (!IsTextType(Value.DataType()))
            Value.Cast(bftVarchar);
        for (std::size_t i = 1; i < Children.size(); ++i)
            Value.Add(Children[i]->GetDataValue());
        break;
    case doLENGTH: {
        const TKLDVariant &v = Children.at(0)->GetDataValue();
        std::int32_t length = 0;
        // NULL gives 0, not NULL. A wide text counts UTF-16 units, so a character stored as a
        // surrogate pair counts as 2.
        if (!v.IsNull())
            length = v.IsWideStringDataType()
                         ? static_cast<std::int32_t>(v.AsWideString().size())
                         : static_cast<std::int32_t>(v.AsAnsiString().size());
        Value.Clear(bftSignedInt32);
        Value.SetAsInteger(length);
        break;
    }
    case doPOS:
        EvaluatePos();
        break;
    case doUPPER:
    case doLOWER:
    case doTRIM:
    case doLTRIM:
    case doRTRIM:
    case doSUBSTRING:
        EvaluateText();
        break;
    default: RaiseUnknownOperator(kErrUnknownOperatorInGetDataValue, Operator);
    }
    return Value;
}

// Serves the operators that turn one text into another. UPPER and LOWER of a zero-terminated 8-bit
// text take a short path that works in place; the rest bring the operand into Value as text,
// transform it and write it back under the same type.
void TKLDExprNodeStringFunction::EvaluateText()
{
    const TKLDVariant &source = Children.at(0)->GetDataValue();
    if ((Operator == doUPPER || Operator == doLOWER) && !source.IsNull() &&
        (source.DataType() == bftVarchar || source.DataType() == bftChar)) {
        // An 8-bit text that ends with a zero byte within its data: its
        // characters and that byte are copied and change case in place.
        const char *from = static_cast<const char *>(source.pData());
        const std::size_t length = strnlen(from, static_cast<std::size_t>(source.DataSize()));
        // An empty text, or one without a zero byte inside its data, goes the general way below.
        if (length > 0 && length < static_cast<std::size_t>(source.DataSize())) {
            // length + 1 takes the zero byte along: "abc" copies 4 bytes, of which 3 change case.
            Value.SetData(from, static_cast<std::int32_t>(length + 1), source.DataType(), true);
            char *text = static_cast<char *>(Value.pData());
            if (Operator == doUPPER)
                platform::UpperCaseCp1252InPlace(text, length);
            else
                platform::LowerCaseCp1252InPlace(text, length);
            return;
        }
    }
    Value.Assign(source, true);
    // A number or a date becomes VARCHAR first, because the code below reads only wide or 8-bit
    // text.
    if (!IsTextType(Value.DataType()))
        Value.Cast(bftVarchar);
    std::int32_t start = 1, count = -1;
    if (Operator == doSUBSTRING) {
        // Start and count are read even for a NULL text, so that a NULL one is refused.
        start = Children.at(1)->GetDataValue().AsInteger();
        if (Children.size() > 2)
            count = Children[2]->GetDataValue().AsInteger();
    }
    // NULL stays NULL, in the text type settled above.
    if (Value.IsNull())
        return;
    // Instantiated once for std::string and once for std::u16string. Inside it, if constexpr drops
    // the call meant for the other text type, so that each instantiation has a single return type.
    auto apply = [&](auto text) {
        using S = decltype(text);
        switch (Operator) {
        case doUPPER:
            if constexpr (std::is_same_v<S, std::string>)
                return platform::UpperCaseCp1252(text);
            else
                return KLDWideUpperCase(text);
        case doLOWER:
            if constexpr (std::is_same_v<S, std::string>)
                return platform::LowerCaseCp1252(text);
            else
                return KLDWideLowerCase(text);
        case doTRIM: return TrimmedText(text, true, true);
        case doLTRIM: return TrimmedText(text, true, false);
        case doRTRIM: return TrimmedText(text, false, true);
        default:
            // Without a count the whole length serves as the count, which reaches the end from any
            // start.
            return SubText(text, start,
                           Children.size() > 2 ? count : static_cast<std::int32_t>(text.size()));
        }
    };
    // Saved because Clear needs it: the result is complete before Value is emptied, and goes back
    // under the same type, so a CHAR stays a CHAR.
    const TKLDBaseFieldType type = Value.DataType();
    if (Value.IsWideStringDataType()) {
        const std::u16string result = apply(Value.AsWideString());
        Value.Clear(type);
        Value.SetAsWideString(result);
    } else {
        const std::string result = apply(Value.AsAnsiString());
        Value.Clear(type);
        Value.SetAsAnsiString(result);
    }
}

// Gives the 1-based position of the first match: "b" in "abc" is found at index 1 and gives 2. No
// match or a NULL operand gives 0, and an empty search text that is not NULL gives 1.
void TKLDExprNodeStringFunction::EvaluatePos()
{
    const TKLDVariant &sub = Children.at(0)->GetDataValue();
    const TKLDVariant &text = Children.at(1)->GetDataValue();
    std::int32_t position = 0;
    if (!sub.IsNull() && !text.IsNull()) {
        std::size_t found;
        // One wide operand is enough for both to be compared as UTF-16.
        if (sub.IsWideStringDataType() || text.IsWideStringDataType())
            found = text.AsWideString().find(sub.AsWideString());
        else
            found = text.AsAnsiString().find(sub.AsAnsiString());
        if (found != std::string::npos)
            position = static_cast<std::int32_t>(found) + 1;
    }
    Value.Clear(bftSignedInt32);
    Value.SetAsInteger(position);
}

TKLDAdvancedFieldType TKLDExprNodeStringFunction::GetDataType()
{
    switch (Operator) {
    case doCONCAT: return TKLDExprNode::GetDataType();
    case doLENGTH:
    case doPOS: return aftInteger;
    default: return TextFunctionType(Children.at(0)->GetDataType());
    }
}

// Calling this for CONCAT is not a pure question: it replaces each operand that is not of the
// common type by a cast to it. The numeric results of LENGTH and POS have size 0.
std::int32_t TKLDExprNodeStringFunction::GetDataSize()
{
    switch (Operator) {
    case doCONCAT: {
        // Worked out before the loop, because wrapping an operand changes the types it is derived
        // from.
        const TKLDAdvancedFieldType type = GetDataType();
        std::int32_t size = 0;
        for (std::size_t i = 0; i < Children.size(); ++i) {
            if (Children[i]->GetDataType() != type)
                WrapChildInCast(i, type);
            // Read through Children again, since the wrapping may have put another node at this
            // index.
            size += Children[i]->GetDataSize();
        }
        return size;
    }
    case doLENGTH:
    case doPOS: return 0;
    case doSUBSTRING: {
        const std::int32_t size = Children.at(0)->GetDataSize();
        // A part is never longer than the whole, so a known operand size is kept. A text operand
        // with size 0 states no size; the count is then evaluated here and used instead, or 4096
        // when there is none.
        if (size != 0 || !IsStringAdvancedFieldType(GetDataType()))
            return size;
        return Children.size() > 2 ? Children[2]->GetDataValue().AsInteger() : 4096;
    }
    default: return Children.at(0)->GetDataSize();
    }
}

// ---------------------------------------------------------------------------
// Date and time functions

TKLDExprNodeDateFunction::TKLDExprNodeDateFunction(TKLDDataOperator Op,
                                                   std::unique_ptr<TKLDExprNode> Node,
                                                   const std::string &FormatStr)
    : TKLDExprNode(Op), DateFormater(std::make_unique<TDateFormater>(FormatStr))
{
    // The mask was compiled in the initializer above, once per node, so evaluating many rows does
    // not parse it again.
    AddChild(std::move(Node));
}

TKLDExprNodeDateFunction::TKLDExprNodeDateFunction(TKLDDataOperator Op,
                                                   TKLDDateTimeExtractField ExtractField,
                                                   std::unique_ptr<TKLDExprNode> ExtractSource)
    : TKLDExprNode(Op), ExtractDateTimeField(ExtractField)
{
    // This form leaves DateFormater empty, so it must not be used for TODATE or TOSTRING, which
    // dereference it.
    AddChild(std::move(ExtractSource));
}

TKLDVariant &TKLDExprNodeDateFunction::GetDataValue()
{
    switch (Operator) {
    case doSYSDATE:
        Value.Clear(bftDateTime);
        Value.SetAsTDateTime(LocalNow());
        break;
    case doCURRENT_DATE:
        Value.Clear(bftDate);
        // The time is the fraction of the day number, so floor leaves midnight of the current day.
        Value.SetAsTDate(std::floor(LocalNow()));
        break;
    case doCURRENT_TIME: {
        // The clock is read once, so the day taken away belongs to the same instant as the
        // fraction, even around midnight.
        const double now = LocalNow();
        Value.Clear(bftTime);
        Value.SetAsTTime(now - std::floor(now));
        break;
    }
    case doTODATE: {
        const TKLDVariant &v = Children.at(0)->GetDataValue();
        // Each evaluation starts afresh, so one result never narrows the next.
        Value.Clear(bftDateTime);
        if (v.IsNull())
            break;
        double dt;
        try {
            dt = DateFormater->ToDate(v.AsAnsiString());
        } catch (const std::invalid_argument &e) {
            // Only std::invalid_argument is translated; other exceptions from ToDate pass through
            // with their own error.
            throw EKLDException(kErrInvalidDateForToDate, {v.AsAnsiString(), KLDUtf8{e.what()}});
        }
        // The type of the value follows the result, not the mask: 0.25 is a time, 45000.0 a date
        // and 45000.25 a date-time. Day 0 is tested first because 0.0 is a whole number too. A
        // date-time mask that reads midnight therefore gives a bftDate value, while GetDataType
        // reports aftDateTime.
        if (std::trunc(dt) == 0) {
            Value.Clear(bftTime);
            Value.SetAsTTime(dt);
        } else if (dt == std::trunc(dt)) {
            Value.Clear(bftDate);
            Value.SetAsTDate(dt);
        } else {
            Value.SetAsTDateTime(dt);
        }
        break;
    }
    case doTOSTRING: {
        const TKLDVariant &v = Children.at(0)->GetDataValue();
        Value.Clear(bftVarchar);
        // A NULL operand leaves the VARCHAR just cleared, which is the NULL result.
        if (!v.IsNull())
            Value.SetAsAnsiString(DateFormater->ToString(v.AsTDateTime()));
        break;
    }
    case doEXTRACT: {
        const TKLDVariant &v = Children.at(0)->GetDataValue();
        Value.Clear(bftUnsignedInt16);
        if (v.IsNull())
            break;
        int part = 0;
        // Relies on the order of TKLDDateTimeExtractField, where the date fields come first and
        // dtefDay is the last of them.
        if (ExtractDateTimeField <= dtefDay) {
            int y, m, d;
            KLDDecodeDate(v.AsTDate(), y, m, d);
            part = ExtractDateTimeField == dtefYear ? y : ExtractDateTimeField == dtefMonth ? m : d;
        } else {
            int h, n, s, ms;
            KLDDecodeTime(v.AsTTime(), h, n, s, ms);
            // Whatever is neither hour nor minute gets the seconds; the milliseconds are dropped.
            part = ExtractDateTimeField == dtefHour ? h : ExtractDateTimeField == dtefMinute ? n : s;
        }
        Value.SetAsWord(static_cast<std::uint16_t>(part));
        break;
    }
    default: RaiseUnknownOperator(kErrUnknownOperatorInGetDataValue2, Operator);
    }
    return Value;
}

TKLDAdvancedFieldType TKLDExprNodeDateFunction::GetDataType()
{
    switch (Operator) {
    case doSYSDATE: return aftDateTime;
    case doCURRENT_DATE: return aftDate;
    case doCURRENT_TIME: return aftTime;
    // Known from the elements of the mask alone, before a value is read.
    case doTODATE: return DateFormater->GetDataType();
    case doTOSTRING: return aftString;
    case doEXTRACT: return aftWord;
    default: RaiseUnknownOperator(kErrUnknownOperatorInExprNodeDateFunctionGetDataType, Operator);
    }
}

std::int32_t TKLDExprNodeDateFunction::GetDataSize()
{
    // Only TOSTRING yields text here; its size is the widest text the mask can produce, not that
    // of the current value.
    return Operator == doTOSTRING ? DateFormater->GetStringMaxSize() : 0;
}

// ---------------------------------------------------------------------------
// System values

TKLDExprNodeSystem::TKLDExprNodeSystem(TKLDDataOperator Op, const std::string &SessionName,
                                       const std::string &DatabaseName, std::string TableName,
                                       std::string ColumnName, bool InMemory)
    : TKLDExprNode(Op), FTableName(std::move(TableName)), FColumnName(std::move(ColumnName)),
      FInMemory(InMemory)
{
    if (Op == doLASTAUTOINC) {
        // The table is opened when the node is built and kept for its evaluations. The members are
        // passed because the constructor's parameters have already been moved from.
        FTable = RequireExprNodeProvider("LASTAUTOINC")
                     .OpenAutoincTable(SessionName, DatabaseName, FTableName, FInMemory);
        FFieldType = FTable->ColumnType(FColumnName);
    }
}

TKLDExprNodeSystem::~TKLDExprNodeSystem() = default;

TKLDVariant &TKLDExprNodeSystem::GetDataValue()
{
    switch (Operator) {
    case doLASTAUTOINC:
        Value.Clear(bftSignedInt64);
        // Delivered as a 64-bit integer whatever column type GetDataType reports.
        Value.SetAsInt64(FTable->LastAutoincValue(FColumnName));
        break;
    case doROWNUM:
        Value.Clear(bftSignedInt32);
        // Each evaluation moves the counter on, so the node has to be evaluated exactly once per
        // row for the numbers to follow the rows.
        Value.SetAsInteger(++FRowNumValue);
        break;
    default: RaiseUnknownOperator(kErrUnknownOperatorInGetDataValue3, Operator);
    }
    return Value;
}

TKLDAdvancedFieldType TKLDExprNodeSystem::GetDataType()
{
    return Operator == doLASTAUTOINC ? FFieldType : aftInteger;
}

// ---------------------------------------------------------------------------
// CAST

TKLDExprNodeCast::TKLDExprNodeCast(std::unique_ptr<TKLDExprNode> Node,
                                   TKLDAdvancedFieldType CastType,
                                   std::unique_ptr<TKLDExprNode> CastSizeNode)
    : TKLDExprNode(doCAST), FCastType(CastType)
{
    AddChild(std::move(Node));
    // The size expression becomes the second child and is owned by the tree; LCastSizeNode only
    // points at it, and a cast without a size adds no such child.
    if (CastSizeNode)
        LCastSizeNode = AddChild(std::move(CastSizeNode));
}

TKLDVariant &TKLDExprNodeCast::GetDataValue()
{
    const TKLDBaseFieldType target = AdvancedToBaseFieldType(FCastType);
    const TKLDVariant &v = Children.at(0)->GetDataValue();
    // NULL becomes a NULL of the target type, and the size expression is not evaluated.
    if (v.IsNull()) {
        Value.Clear(target);
        return Value;
    }
    Value.Assign(v, true);
    Value.Cast(target);
    if (!IsStringAdvancedFieldType(FCastType) || Value.IsNull())
        return Value;
    // A text without a stated size is held to 4096 characters. A negative size counts as 0 and
    // gives an empty text; size 3 turns "abcdef" into "abc".
    const std::int32_t n = LCastSizeNode ? LCastSizeNode->GetDataValue().AsInteger() : 4096;
    const std::size_t limit = static_cast<std::size_t>(std::max(n, 0));
    if (Value.IsWideStringDataType()) {
        const std::u16string t = Value.AsWideString();
        // Lengths are counted in UTF-16 units here and in bytes in the 8-bit branch. A text that
        // fits stays as Cast left it.
        if (t.size() > limit) {
            Value.Clear(target);
            Value.SetAsWideString(t.substr(0, limit));
        }
    } else {
        const std::string t = Value.AsAnsiString();
        if (t.size() > limit) {
            Value.Clear(target);
            Value.SetAsAnsiString(t.substr(0, limit));
        }
    }
    return Value;
}

std::int32_t TKLDExprNodeCast::GetDataSize()
{
    // A stated size is returned before the target type is looked at, and it is evaluated here, so
    // it must not need a row.
    if (LCastSizeNode)
        return LCastSizeNode->GetDataValue().AsInteger();
    if (!IsStringAdvancedFieldType(FCastType))
        return 0;
    const TKLDAdvancedFieldType operand = Children.at(0)->GetDataType();
    // With no stated size, the width comes from the operand's type. For integers it is the longest
    // value with its sign: 11 holds -2147483648 and 20 holds -9223372036854775808. Operands that
    // are text or bytes pass on their own size.
    switch (operand) {
    case aftChar: case aftString: case aftWideChar: case aftWideString: case aftBytes:
    case aftVarBytes: case aftBlob: case aftGraphic:
        return Children[0]->GetDataSize();
    case aftShortint: case aftAutoIncShortint: return 4;
    case aftSmallint: case aftAutoIncSmallint: return 6;
    case aftInteger: case aftAutoInc: case aftAutoIncInteger: return 11;
    case aftLargeint: case aftAutoIncLargeint: return 20;
    case aftByte: case aftAutoIncByte: return 3;
    case aftWord: case aftAutoIncWord: return 5;
    case aftCardinal: case aftAutoIncCardinal: return 10;
    case aftSingle: case aftDouble: case aftExtended: return 26;
    case aftBoolean: return 5;
    case aftCurrency: return 21;
    case aftDate: case aftTime: case aftDateTime: case aftTimeStamp: return 26;
    case aftMemo: case aftFormattedMemo: case aftWideMemo: return 4096;
    case aftGuid: return 38;
    default:
        throw EKLDException(kErrUnsupportedDataTypeInGetDataSize, {AdvancedFieldTypeToSqlName(operand)});
    }
}

// ---------------------------------------------------------------------------
// CASE and COALESCE

std::unique_ptr<TKLDExprNodeCase>
TKLDExprNodeCase::CreateSimpleCase(std::unique_ptr<TKLDExprNode> InputExpression)
{
    std::unique_ptr<TKLDExprNodeCase> node(new TKLDExprNodeCase());
    // AddChild takes ownership and returns a plain pointer. The pointers and lists of this class
    // refer to nodes held in Children and own nothing.
    node->FInputExpression = node->AddChild(std::move(InputExpression));
    return node;
}

std::unique_ptr<TKLDExprNodeCase> TKLDExprNodeCase::CreateSearchedCase()
{
    return std::unique_ptr<TKLDExprNodeCase>(new TKLDExprNodeCase());
}

std::unique_ptr<TKLDExprNodeCase>
TKLDExprNodeCase::CreateCoalesce(std::vector<std::unique_ptr<TKLDExprNode>> Nodes)
{
    std::unique_ptr<TKLDExprNodeCase> node(new TKLDExprNodeCase());
    node->FIsCoalesceExpression = true;
    // The order of the arguments is kept, and it is the order in which GetDataValue looks for a
    // value that is not NULL.
    for (auto &n : Nodes)
        node->FCoalesceNodes.push_back(node->AddChild(std::move(n)));
    return node;
}

void TKLDExprNodeCase::AddWhenExpression(std::unique_ptr<TKLDExprNode> Node)
{
    // Condition i belongs to result i, so each call needs one AddResultExpression to match. If the
    // result is missing, at(i) throws std::out_of_range once that condition holds.
    FWhenExpressions.push_back(AddChild(std::move(Node)));
}

void TKLDExprNodeCase::AddResultExpression(std::unique_ptr<TKLDExprNode> Node)
{
    FResultExpressions.push_back(AddChild(std::move(Node)));
}

void TKLDExprNodeCase::SetElseResultExpression(std::unique_ptr<TKLDExprNode> Node)
{
    FElseResultExpression = AddChild(std::move(Node));
}

// Evaluates no more than it needs. COALESCE stops at the first operand that is not NULL; CASE
// tries its conditions in order, stops at the first that holds and evaluates only the result
// chosen, so an error in a branch not taken does not arise.
TKLDVariant &TKLDExprNodeCase::GetDataValue()
{
    // Drops the result of the previous evaluation but keeps its type, so that finding no match
    // gives NULL and not an older value.
    Value.Clear(Value.DataType());
    if (FIsCoalesceExpression) {
        for (TKLDExprNode *n : FCoalesceNodes) {
            TKLDVariant &v = n->GetDataValue();
            if (!v.IsNull()) {
                Value.Assign(v, false);
                break;
            }
        }
        return Value;
    }
    TKLDExprNode *selected = nullptr;
    if (FInputExpression) {
        // The input is evaluated once and compared with one WHEN value after another; the
        // reference holds because the WHEN nodes build their values in themselves.
        const TKLDVariant &input = FInputExpression->GetDataValue();
        for (std::size_t i = 0; i < FWhenExpressions.size() && !selected; ++i)
            if (input.Compare(FWhenExpressions[i]->GetDataValue(), false, true, false) == cmprEqual)
                selected = FResultExpressions.at(i);
    } else {
        for (std::size_t i = 0; i < FWhenExpressions.size() && !selected; ++i)
            if (FWhenExpressions[i]->GetDataValue().AsBoolean())
                selected = FResultExpressions.at(i);
    }
    // With no ELSE either, the NULL set at the start is the result.
    if (!selected)
        selected = FElseResultExpression;
    if (selected)
        Value.Assign(selected->GetDataValue(), false);
    return Value;
}

TKLDAdvancedFieldType TKLDExprNodeCase::GetDataType()
{
    // Only nodes that can become the result count, so the CASE input and the WHEN conditions have
    // no influence on the type.
    std::vector<TKLDExprNode *> parts = FIsCoalesceExpression ? FCoalesceNodes : FResultExpressions;
    if (!FIsCoalesceExpression && FElseResultExpression)
        parts.push_back(FElseResultExpression);
    TKLDAdvancedFieldType type = aftUnknown;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const TKLDAdvancedFieldType t = parts[i]->GetDataType();
        // The first part sets the type, and each further one replaces it by the type common to
        // both.
        type = i == 0 ? t : GetCommonAdvancedFieldType(type, t, false);
    }
    // Also reached when there are no parts at all, since type then keeps its starting value.
    if (type == aftUnknown)
        throw EKLDException(kErrSubqueryTypeUnknown);
    return type;
}

void TKLDExprNodeCase::CastToNodeType(TKLDExprNode *&Node, TKLDAdvancedFieldType Type)
{
    // Node refers to the entry in the list, not to a copy. After wrapping, that entry must point
    // at the new cast, or GetDataValue would go on evaluating the bare node and skip the
    // conversion. A node that is a cast already is left as it is.
    if (Node->GetDataType() != Type && !dynamic_cast<TKLDExprNodeCast *>(Node))
        Node = WrapChildInCast(ChildIndex(Node), Type);
}

std::int32_t TKLDExprNodeCase::GetDataSize()
{
    // Settled before the first part is wrapped, so that the parts are brought to one and the same
    // type.
    const TKLDAdvancedFieldType type = GetDataType();
    std::int32_t size = 0;
    auto visit = [&](TKLDExprNode *&n) {
        CastToNodeType(n, type);
        // Only one part becomes the result, so the widest decides; CONCAT adds its sizes up
        // instead. The size is taken after the cast, which may have changed it.
        size = std::max(size, n->GetDataSize());
    };
    if (FIsCoalesceExpression) {
        for (TKLDExprNode *&n : FCoalesceNodes)
            visit(n);
    } else {
        for (TKLDExprNode *&n : FResultExpressions)
            visit(n);
        if (FElseResultExpression)
            visit(FElseResultExpression);
    }
    return size;
}

// ---------------------------------------------------------------------------
// MIMETOBIN

TKLDVariant &TKLDExprNodeBlob::GetDataValue()
{
    if (Operator != doMIMETOBIN)
        RaiseUnknownOperator(kErrUnknownOperatorInGetDataValue4, Operator);
    const TKLDVariant &v = Children.at(0)->GetDataValue();
    Value.Clear(bftBlob);
    if (v.IsNull())
        return Value;
    const std::string text = v.AsAnsiString();
    std::string bytes;
    try {
        bytes = DecodeFromFormat(text.data(), static_cast<std::int64_t>(text.size()), fmtMIME64);
    } catch (const std::exception &) {
        // Whatever the decoder throws is reported as an invalid base64 argument.
        throw EKLDException(kErrBase64ArgumentInvalid, {"MimeToBin()"});
    }
    // A text that decodes to no bytes leaves the cleared BLOB, the same result as for a NULL
    // operand.
    if (!bytes.empty())
        Value.SetData(bytes.data(), static_cast<std::int32_t>(bytes.size()), bftBlob, true);
    return Value;
}
