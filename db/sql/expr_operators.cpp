#include "db/sql/expr_operators.h"
#include "db/storage/common/like_pattern.h"

#include "db/sql/block_pool.h"
#include "db/sql/expr_operands.h"
#include "db/sql/locale_services.h"
#include "db/sql/reserved_words.h"
#include "db/sql/rounding.h"
#include "db/sql/value_buffer.h"
#include "db/sql/value_conversion.h"
#include "db/storage/common/bits_array.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/value_compare.h"
#include "platform/locale/cp1252.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

// ---------------------------------------------------------------------------
// Comparison

TKLDExprNodeComparison::TKLDExprNodeComparison(TKLDDataOperator Op,
                                               std::unique_ptr<TKLDExprNode> Node1,
                                               std::unique_ptr<TKLDExprNode> Node2,
                                               bool TrueFalseNullLogic, bool CaseInsensitive,
                                               bool PartialKey, TKLDQuantifier Quantifier)
    : TKLDExprNode(Op, CaseInsensitive, PartialKey), F3ValueLogic(TrueFalseNullLogic),
      FQuantifier(Quantifier)
{
    // A copy's operands come with the copy of the node (Clone).
    if (Node1)
        AddChild(std::move(Node1));
    if (Node2)
        AddChild(std::move(Node2));
}

namespace {
using TComparisonBlocks = TKLDBlockPool<sizeof(TKLDExprNodeComparison), 512>;
} // namespace

void *TKLDExprNodeComparison::operator new(std::size_t Bytes) { return TComparisonBlocks::Take(Bytes); }

void TKLDExprNodeComparison::operator delete(void *Block, std::size_t Bytes) noexcept
{
    TComparisonBlocks::Give(Block, Bytes);
}

std::unique_ptr<TKLDExprNode> TKLDExprNodeComparison::Clone() const
{
    return CopyInto(std::make_unique<TKLDExprNodeComparison>(Operator, nullptr, nullptr, F3ValueLogic,
                                                             FCaseInsensitive, FPartialKey, FQuantifier));
}

void TKLDExprNodeComparison::PrepareOperandTypes()
{
    TKLDExprNode::PrepareOperandTypes();
    for (std::size_t i = 0; i < 2; ++i) {
        auto *field = AsField(Children[i].get());
        auto *constant = AsConst(Children[1 - i].get());
        if (!field || !constant || !IsStringFieldType(field->FBaseFieldType) ||
            IsWideStringFieldType(field->FBaseFieldType) || !constant->Value.IsWideStringDataType())
            continue;
        // A literal Windows-1252 cannot hold stays UTF-16 and compares as such.
        constant->Value.TryToReduceWideStringToAnsiString();
    }
}

TKLDVariant &TKLDExprNodeComparison::GetDataValue()
{
    if (FQuantifier != qUNDEFINED) {
        auto *sub = Children[1]->SubqueryQuestions();
        if (!sub)
            throw EKLDException(kErrQuantifiedComparisonsNeedSubquery);
        SetLogicalResult(sub->QuantifiedCompare(Operator, FQuantifier, Children[0]->GetDataValue()));
        return Value;
    }
    TKLDCompareResult r;
    std::int32_t own;
    if (CompareColumnWithConstant(r)) {
        // compared in place
    } else if (RecordInt32(own)) {
        // The record's whole number against one found per row (an outer
        // column, a subquery's answer): compared in place when it is one too.
        // Reading the column first or last changes nothing.
        const TKLDVariant &right = Children[1]->GetDataValue();
        if (right.DataType() == bftSignedInt32 && !right.IsNull()) {
            std::int32_t b;
            std::memcpy(&b, right.pData(), sizeof b);
            r = own < b ? cmprLower : b < own ? cmprGreater : cmprEqual;
        } else {
            r = Children[0]->GetDataValue().Compare(right, F3ValueLogic, FCaseInsensitive, FPartialKey);
        }
    } else {
        const TKLDVariant &left = Children[0]->GetDataValue();
        const TKLDVariant &right = Children[1]->GetDataValue();
        r = left.Compare(right, F3ValueLogic, FCaseInsensitive, FPartialKey);
    }
    SetLogicalResult(Holds(r));
    return Value;
}

bool TKLDExprNodeComparison::RecordInt32(std::int32_t &Own) const
{
    if (Children[0]->Kind() != TKLDExprNodeKind::Field)
        return false;
    const auto *column = static_cast<const TKLDExprNodeField *>(Children[0].get());
    if (!column->LRecordBuffer || column->FBaseFieldType != bftSignedInt32 ||
        IsBitSet(column->FFieldNo, column->LRecordBuffer))
        return false;
    std::memcpy(&Own, column->LRecordBuffer + column->FFieldOffsetInBuffer, sizeof Own);
    return true;
}

bool TKLDExprNodeComparison::Holds(TKLDCompareResult R) const
{
    switch (Operator) {
    case doEQ: return R == cmprEqual;
    case doNE: return F3ValueLogic ? (R == cmprLower || R == cmprGreater) : R != cmprEqual;
    case doGT: return R == cmprGreater;
    case doLT: return R == cmprLower;
    case doGE: return R == cmprEqual || R == cmprGreater;
    case doLE: return R == cmprEqual || R == cmprLower;
    default: RaiseUnknownOperator(kErrUnknownOperatorInHolds, Operator);
    }
}

namespace {

// A whole number against a text compares the number's decimal text. When
// the text is digits alone and the number is not negative, both are digits,
// whose collation order is their order as bytes, shorter first among equal
// starts: no text is made for the row.
bool CompareNumberWithDigits(const unsigned char *Number, TKLDBaseFieldType Type, const TKLDVariant &Text,
                             TKLDCompareResult &Result)
{
    std::int64_t n;
    switch (Type) {
    case bftSignedInt16: { std::int16_t v; std::memcpy(&v, Number, sizeof v); n = v; break; }
    case bftSignedInt32: { std::int32_t v; std::memcpy(&v, Number, sizeof v); n = v; break; }
    case bftSignedInt64: { std::memcpy(&n, Number, sizeof n); break; }
    default: return false;
    }
    if (n < 0 || (Text.DataType() != bftVarchar && Text.DataType() != bftChar))
        return false;
    const char *text = static_cast<const char *>(Text.pData());
    const std::size_t size = strnlen(text, static_cast<std::size_t>(std::max(Text.DataSize(), 0)));
    if (size == 0 || size > 20)
        return false;
    for (std::size_t i = 0; i < size; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    char digits[24];
    const auto length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
    const int c = std::memcmp(digits, text, std::min(length, size));
    Result = c < 0 || (c == 0 && length < size) ? cmprLower : c > 0 || length > size ? cmprGreater : cmprEqual;
    return true;
}

} // namespace

bool TKLDExprNodeComparison::CompareColumnWithConstant(TKLDCompareResult &Result)
{
    if (Children[0]->Kind() != TKLDExprNodeKind::Field || Children[1]->Kind() != TKLDExprNodeKind::Const)
        return false;
    const auto *column = static_cast<const TKLDExprNodeField *>(Children[0].get());
    const auto *constant = static_cast<const TKLDExprNodeConst *>(Children[1].get());
    if (!column->LRecordBuffer || column->FBaseFieldType == bftClob || column->FBaseFieldType == bftWideClob)
        return false;
    // The column's value would hold its bytes in the record, or be NULL.
    const unsigned char *record = column->LRecordBuffer;
    const bool columnNull = IsBitSet(column->FFieldNo, record);
    const TKLDVariant &value = constant->Value;
    // A whole number of the column's own type, the usual filter of a scan:
    // compared in place.
    if (!columnNull && !value.IsNull() && column->FBaseFieldType == bftSignedInt32 &&
        value.DataType() == bftSignedInt32) {
        std::int32_t a, b;
        std::memcpy(&a, record + column->FFieldOffsetInBuffer, sizeof a);
        std::memcpy(&b, value.pData(), sizeof b);
        Result = a < b ? cmprLower : b < a ? cmprGreater : cmprEqual;
        return true;
    }
    if (!columnNull && !FPartialKey && !value.IsNull() &&
        CompareNumberWithDigits(record + column->FFieldOffsetInBuffer, column->FBaseFieldType, value, Result))
        return true;
    const TKLDCompareResult r = CompareValueBuffers(
        columnNull ? nullptr : record + column->FFieldOffsetInBuffer, value.pData(),
        column->FBaseFieldType, value.DataType(), columnNull, value.IsNull(),
        FPartialKey ? value.StrLen() : -1, FCaseInsensitive, KLDDefaultLocale,
        columnNull ? 0 : column->FFieldSize, value.DataSize());
    Result = r;
    if (!F3ValueLogic) {
        switch (r) {
        case cmprLeftNull: Result = cmprLower; break;
        case cmprRightNull: Result = cmprGreater; break;
        case cmprBothNull: Result = cmprEqual; break;
        default: break;
        }
    }
    return true;
}

bool TKLDExprNodeComparison::CannotFail() const
{
    switch (Operator) {
    case doEQ: case doNE: case doGT: case doLT: case doGE: case doLE: break;
    default: return false;
    }
    if (FQuantifier != qUNDEFINED || Children.size() != 2 || Children[0]->Kind() != TKLDExprNodeKind::Field)
        return false;
    const auto *column = static_cast<const TKLDExprNodeField *>(Children[0].get());
    if (column->FGetFromParent || column->FFieldNo < 0 || column->FBaseFieldType != bftSignedInt32)
        return false;
    if (Children[1]->Kind() == TKLDExprNodeKind::Field) {
        // The outer row's whole number, read from its record.
        const auto *outer = static_cast<const TKLDExprNodeField *>(Children[1].get());
        return outer->FGetFromParent && !outer->LAO && outer->LRecordBuffer && outer->FFieldNo >= 0 &&
               outer->FBaseFieldType == bftSignedInt32;
    }
    if (Children[1]->Kind() != TKLDExprNodeKind::Const)
        return false;
    const auto *constant = static_cast<const TKLDExprNodeConst *>(Children[1].get());
    return !constant->Value.IsNull() && constant->Value.DataType() == bftSignedInt32;
}

namespace {

bool IsAnsiText(TKLDBaseFieldType Type) { return Type == bftVarchar || Type == bftChar; }

// A column of the record in Buffer, of one of the types asked for.
const TKLDExprNodeField *ColumnOf(const TKLDExprNode *Node, const unsigned char *Buffer, bool WholeNumber)
{
    const auto *column = AsField(Node);
    return column && !column->FGetFromParent && column->FFieldNo >= 0 && column->LRecordBuffer == Buffer &&
                   (IsAnsiText(column->FBaseFieldType) ||
                    (WholeNumber && column->FBaseFieldType == bftSignedInt32))
               ? column
               : nullptr;
}

// The text a column's value holds, up to its first zero byte.
std::string_view StoredText(const unsigned char *Value, std::int32_t Size)
{
    const char *text = reinterpret_cast<const char *>(Value);
    return {text, strnlen(text, static_cast<std::size_t>(Size))};
}

// The operand under UPPER or LOWER, with that function in Case; the operand
// itself, with doUNDEFINED, otherwise.
const TKLDExprNode *CaseOperand(const TKLDExprNode *Node, TKLDDataOperator &Case)
{
    Case = doUNDEFINED;
    if (Node->Kind() != TKLDExprNodeKind::StringFunction || (Node->Operator != doUPPER && Node->Operator != doLOWER) ||
        Node->Children.size() != 1)
        return Node;
    Case = Node->Operator;
    return Node->Children[0].get();
}

// The text an 8-bit text column, or the UPPER or LOWER of such a column or
// of a 32-bit whole-number column, gives for a stored value: a number's
// text is its decimal digits, as its cast to VARCHAR writes them, and the
// case changes character by character through the Windows-1252 tables.
class TColumnText {
public:
    TColumnText(TKLDDataOperator Case, std::int32_t Size, bool WholeNumber)
        : FCase(Case), FSize(Size), FWholeNumber(WholeNumber)
    {
        for (int c = 0; c < 256; ++c) {
            const char ch = static_cast<char>(c);
            FCaseOf[c] = Case == doUPPER ? platform::UpperCaseCp1252(ch)
                         : Case == doLOWER ? platform::LowerCaseCp1252(ch)
                                           : ch;
        }
    }
    // Use's answer for that text.
    template <typename TUse> bool Read(const unsigned char *Value, TUse &&Use) const
    {
        char digits[16];
        std::string_view text;
        if (FWholeNumber) {
            std::int32_t v;
            std::memcpy(&v, Value, sizeof v);
            text = {digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, v).ptr - digits)};
        } else {
            text = StoredText(Value, FSize);
        }
        if (FCase == doUNDEFINED || text.empty())
            return Use(text);
        char local[256];
        std::string large;
        char *to = local;
        if (text.size() > sizeof local) {
            large.resize(text.size());
            to = large.data();
        }
        for (std::size_t i = 0; i < text.size(); ++i)
            to[i] = FCaseOf[static_cast<unsigned char>(text[i])];
        return Use(std::string_view(to, text.size()));
    }
    // UPPER and LOWER give NULL for an empty text.
    bool CaseChanged() const { return FCase != doUNDEFINED; }
    // The column's text is a whole number's decimal text, as it stands.
    bool PlainWholeNumber() const { return FWholeNumber && FCase == doUNDEFINED; }

private:
    char FCaseOf[256];
    TKLDDataOperator FCase; // doUPPER, doLOWER or doUNDEFINED
    std::int32_t FSize;
    bool FWholeNumber;
};

// A column's text against a text constant of its type, in the order the
// comparison gives them: CompareColumnWithConstant for the column itself,
// TKLDVariant::Compare for its UPPER or LOWER, both through
// CompareValueBuffers to CompareStoredValues for two texts of one type.
class TTextComparisonTest final : public TKLDRowValueTest {
public:
    TTextComparisonTest(TColumnText Text, const TKLDVariant &Constant, std::int32_t CompareLength,
                        bool CaseInsensitive)
        : FText(std::move(Text)),
          FConstant(static_cast<const char *>(Constant.pData()), static_cast<std::size_t>(Constant.DataSize())),
          FType(Constant.DataType()), FCompareLength(CompareLength), FCaseInsensitive(CaseInsensitive)
    {
        FCompared = StoredText(reinterpret_cast<const unsigned char *>(FConstant.data()),
                               static_cast<std::int32_t>(FConstant.size()));
        if (FCompareLength >= 0)
            FCompared = FCompared.substr(0, static_cast<std::size_t>(FCompareLength));
        FNumberKnown = FText.PlainWholeNumber() && FCompareLength < 0 && CanonicalNumber(FCompared, FNumber) &&
                       DigitsCollateApart(FCaseInsensitive);
    }
    TTextComparisonTest(const TTextComparisonTest &) = delete;
    TTextComparisonTest &operator=(const TTextComparisonTest &) = delete;
    bool Passes(const unsigned char *Value) const override
    {
        // A number against the text of a number that is not negative: the
        // same number has the same text, and another number that is not
        // negative has other digits, never collated equal to them. An
        // equality or its negation needs no more.
        if (FNumberKnown && Lower == Greater) {
            std::int32_t v;
            std::memcpy(&v, Value, sizeof v);
            if (v == FNumber)
                return Equal;
            if (v >= 0)
                return Lower;
        }
        return FText.Read(Value, [this](std::string_view Text) {
            if (Text.empty() && FText.CaseChanged())
                return Null;
            // The same characters compare equal in any collation.
            const std::string_view compared =
                FCompareLength >= 0 ? Text.substr(0, static_cast<std::size_t>(FCompareLength)) : Text;
            if (compared == FCompared)
                return Equal;
            const TKLDCompareResult r =
                CompareStoredValues(FType, Text.data(), false, FConstant.data(), false, FCompareLength,
                                    FCaseInsensitive, static_cast<std::int32_t>(Text.size()),
                                    static_cast<std::int32_t>(FConstant.size()));
            return r == cmprLower ? Lower : r == cmprEqual ? Equal : Greater;
        });
    }
    bool Lower = false, Equal = false, Greater = false, Null = false;

private:
    // Text is the decimal text of a 32-bit number that is not negative, with
    // no leading zero: Number.
    static bool CanonicalNumber(std::string_view Text, std::int32_t &Number)
    {
        if (Text.empty() || (Text.size() > 1 && Text.front() == '0'))
            return false;
        const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), Number);
        return error == std::errc() && end == Text.data() + Text.size() && Number >= 0;
    }
    // No two digits compare equal, so that texts of other digits never do.
    static bool DigitsCollateApart(bool CaseInsensitive)
    {
        const auto apart = [](bool IgnoreCase) {
            for (char a = '0'; a <= '9'; ++a)
                for (char b = static_cast<char>(a + 1); b <= '9'; ++b)
                    if (CompareStoredValues(bftVarchar, &a, false, &b, false, -1, IgnoreCase, 1, 1) == cmprEqual)
                        return false;
            return true;
        };
        static const bool caseSensitive = apart(false), caseInsensitive = apart(true);
        return CaseInsensitive ? caseInsensitive : caseSensitive;
    }

    TColumnText FText;
    std::string FConstant;
    std::string_view FCompared; // the part of FConstant compared
    TKLDBaseFieldType FType;
    std::int32_t FCompareLength;
    bool FCaseInsensitive;
    bool FNumberKnown = false;
    std::int32_t FNumber = 0;
};

// A column's text against a LIKE pattern, matched as EvaluateLike matches
// it (a NULL text as the empty text).
class TLikeTest final : public TKLDRowValueTest {
public:
    TLikeTest(TColumnText Text, std::string_view Pattern, bool UseEscape, char Escape, bool CaseInsensitive,
              bool Negated)
        : FText(std::move(Text)), FNegated(Negated)
    {
        FPattern.Compile(Pattern, UseEscape, Escape, CaseInsensitive);
    }
    bool Passes(const unsigned char *Value) const override
    {
        return FText.Read(Value, [this](std::string_view Text) { return FPattern.Matches(Text) != FNegated; });
    }
    bool PassesNull() const { return FPattern.Matches({}) != FNegated; }

private:
    TColumnText FText;
    TKLDLikePatternA FPattern;
    bool FNegated;
};

// A date, time, date-time or double column against a text constant: the
// constant converted to the column's type once, as CompareValueBuffers
// converts it for every row, then both compared as stored values.
class TConvertedConstantTest final : public TKLDRowValueTest {
public:
    TConvertedConstantTest(TKLDBaseFieldType Type, std::int32_t Size, const TKLDVariant &Constant,
                           bool CaseInsensitive)
        : FType(Type), FSize(Size), FCaseInsensitive(CaseInsensitive)
    {
        ConvertValueBuffer(Constant.pData(), Constant.DataSize(), Constant.DataType(), Type, FConstant);
    }
    TConvertedConstantTest(const TConvertedConstantTest &) = delete;
    TConvertedConstantTest &operator=(const TConvertedConstantTest &) = delete;
    bool Passes(const unsigned char *Value) const override
    {
        const TKLDCompareResult r = CompareStoredValues(FType, Value, false, FConstant.Data, false, -1,
                                                        FCaseInsensitive, FSize, FConstant.Size);
        return r == cmprLower ? Lower : r == cmprEqual ? Equal : Greater;
    }
    bool Lower = false, Equal = false, Greater = false;

private:
    TKLDBaseFieldType FType;
    std::int32_t FSize;
    bool FCaseInsensitive;
    TKLDValueBuffer FConstant;
};

// Column of the record in Buffer and a text constant that converts to the
// column's type, which their comparison converts it to; nullptr for other
// operands, or for a constant that does not convert, whose error the
// expression raises.
std::shared_ptr<TConvertedConstantTest> ConvertedConstantTest(const TKLDExprNode *Column, const TKLDExprNode *Constant,
                                                              const unsigned char *Buffer, bool CaseInsensitive)
{
    const auto *column = AsField(Column);
    const auto *constant = AsConst(Constant);
    if (!Buffer || !column || !constant || column->FGetFromParent || column->FFieldNo < 0 ||
        column->LRecordBuffer != Buffer || constant->Value.IsNull())
        return nullptr;
    const TKLDBaseFieldType type = column->FBaseFieldType;
    const TKLDBaseFieldType constantType = constant->Value.DataType();
    if ((type != bftDate && type != bftTime && type != bftDateTime && type != bftDouble) ||
        !IsAnsiText(constantType) || GetCommonBaseFieldType(type, constantType, true) != type)
        return nullptr;
    try {
        return std::make_shared<TConvertedConstantTest>(type, column->FFieldSize, constant->Value, CaseInsensitive);
    } catch (const std::exception &) {
        return nullptr;
    }
}

TKLDRowTest ColumnValueTest(const TKLDExprNode *Column, std::shared_ptr<const TKLDRowValueTest> Test, bool Null)
{
    const auto *column = AsField(Column);
    TKLDRowTest t;
    t.FieldNo = column->FFieldNo;
    t.Offset = column->FFieldOffsetInBuffer;
    t.Null = Null;
    t.Value = std::move(Test);
    t.Size = column->FFieldSize;
    return t;
}

} // namespace

bool TKLDExprNodeComparison::AppendRowTests(const unsigned char *Buffer, TKLDRowTests &Tests) const
{
    if (!Buffer || Children.size() != 2)
        return false;
    if (!CannotFail()) {
        const auto *constant = AsConst(Children[1].get());
        if (!constant)
            return false;
        switch (Operator) {
        case doEQ: case doNE: case doGT: case doLT: case doGE: case doLE: break;
        default: return false;
        }
        if (FQuantifier == qUNDEFINED && !FPartialKey)
            if (auto test = ConvertedConstantTest(Children[0].get(), constant, Buffer, FCaseInsensitive)) {
                test->Lower = Holds(cmprLower);
                test->Equal = Holds(cmprEqual);
                test->Greater = Holds(cmprGreater);
                Tests.push_back(ColumnValueTest(Children[0].get(), std::move(test),
                                                Holds(F3ValueLogic ? cmprLeftNull : cmprLower)));
                return true;
            }
        // A text column, or its UPPER or LOWER, against a text constant of
        // its type compares their stored bytes, with no conversion that
        // could fail.
        TKLDDataOperator textCase;
        const TKLDExprNode *operand = CaseOperand(Children[0].get(), textCase);
        // A whole-number column meets a text constant as its decimal text
        // (CompareValueBuffers casts it to the constant's type).
        const TKLDBaseFieldType constantType = constant->Value.DataType();
        const bool numberAsText = textCase == doUNDEFINED && IsAnsiText(constantType) &&
                                  GetCommonBaseFieldType(bftSignedInt32, constantType, true) == constantType;
        const TKLDExprNodeField *column = ColumnOf(operand, Buffer, textCase != doUNDEFINED || numberAsText);
        if (FQuantifier != qUNDEFINED || !column || constant->Value.IsNull())
            return false;
        // UPPER and LOWER of a VARCHAR or of a number give a VARCHAR; of a
        // CHAR, a CHAR unless the text is empty, which is left to the tree.
        const TKLDBaseFieldType type = textCase != doUNDEFINED                    ? bftVarchar
                                       : column->FBaseFieldType == bftSignedInt32 ? constantType
                                                                                  : column->FBaseFieldType;
        if (constantType != type || (textCase != doUNDEFINED && column->FBaseFieldType == bftChar))
            return false;
        auto test = std::make_shared<TTextComparisonTest>(
            TColumnText(textCase, column->FFieldSize, column->FBaseFieldType == bftSignedInt32), constant->Value,
            FPartialKey ? constant->Value.StrLen() : -1, FCaseInsensitive);
        test->Lower = Holds(cmprLower);
        test->Equal = Holds(cmprEqual);
        test->Greater = Holds(cmprGreater);
        test->Null = Holds(F3ValueLogic ? cmprLeftNull : cmprLower);
        TKLDRowTest t;
        t.FieldNo = column->FFieldNo;
        t.Offset = column->FFieldOffsetInBuffer;
        t.Null = test->Null;
        t.Value = std::move(test);
        t.Size = column->FFieldSize;
        Tests.push_back(std::move(t));
        return true;
    }
    const auto *column = static_cast<const TKLDExprNodeField *>(Children[0].get());
    if (column->LRecordBuffer != Buffer)
        return false;
    TKLDRowTest t;
    t.FieldNo = column->FFieldNo;
    t.Offset = column->FFieldOffsetInBuffer;
    if (Children[1]->Kind() == TKLDExprNodeKind::Const) {
        std::memcpy(&t.Constant, static_cast<const TKLDExprNodeConst *>(Children[1].get())->Value.pData(),
                    sizeof t.Constant);
    } else {
        // The outer row stays where it is while the scan's step tests the
        // rows; a NULL of it is left to the expression.
        const auto *outer = static_cast<const TKLDExprNodeField *>(Children[1].get());
        if (FPartialKey || IsBitSet(outer->FFieldNo, outer->LRecordBuffer))
            return false;
        std::memcpy(&t.Constant, outer->LRecordBuffer + outer->FFieldOffsetInBuffer, sizeof t.Constant);
        t.OuterRow = true;
        t.OuterRecord = &outer->LRecordBuffer;
        t.OuterFieldNo = outer->FFieldNo;
        t.OuterOffset = outer->FFieldOffsetInBuffer;
    }
    // As CompareColumnWithConstant orders a NULL column.
    t.Lower = Holds(cmprLower);
    t.Equal = Holds(cmprEqual);
    t.Greater = Holds(cmprGreater);
    t.Null = Holds(F3ValueLogic ? cmprLeftNull : cmprLower);
    Tests.push_back(t);
    return true;
}

// ---------------------------------------------------------------------------
// Logical operators

bool TKLDExprNodeBoolean::CannotFail() const
{
    if ((Operator != doAND && Operator != doOR) || Children.empty())
        return false;
    for (const auto &c : Children)
        if (!c || !c->CannotFail())
            return false;
    return true;
}

bool TKLDExprNodeBoolean::AppendRowTests(const unsigned char *Buffer, TKLDRowTests &Tests) const
{
    if (Operator == doLIKE || Operator == doNOTLIKE)
        return AppendLikeRowTest(Buffer, Tests);
    if (Operator == doIN)
        return AppendInRowTest(Buffer, Tests);
    if (Operator == doBETWEEN) {
        // The column at or above the first bound and at or below the second,
        // as EvaluateBetween compares them: whole numbers in place, a text
        // bound converted once. A NULL column passes neither.
        if (!Buffer || Children.size() != 3)
            return false;
        const auto *column = AsField(Children[0].get());
        const auto *low = AsConst(Children[1].get());
        const auto *high = AsConst(Children[2].get());
        if (!column || !low || !high || column->FGetFromParent || column->FFieldNo < 0 ||
            column->LRecordBuffer != Buffer || low->Value.IsNull() || high->Value.IsNull())
            return false;
        TKLDRowTests bounds;
        for (const TKLDExprNodeConst *bound : {low, high}) {
            const bool atLeast = bound == low;
            if (column->FBaseFieldType == bftSignedInt32 && bound->Value.DataType() == bftSignedInt32) {
                TKLDRowTest &t = bounds.emplace_back();
                t.FieldNo = column->FFieldNo;
                t.Offset = column->FFieldOffsetInBuffer;
                std::memcpy(&t.Constant, bound->Value.pData(), sizeof t.Constant);
                t.Equal = true;
                (atLeast ? t.Greater : t.Lower) = true;
                continue;
            }
            auto test = ConvertedConstantTest(column, bound, Buffer, true);
            if (!test)
                return false;
            test->Equal = true;
            (atLeast ? test->Greater : test->Lower) = true;
            bounds.push_back(ColumnValueTest(column, std::move(test), false));
        }
        Tests.insert(Tests.end(), bounds.begin(), bounds.end());
        return true;
    }
    if (Operator == doOR) {
        // Each part a group of tests; the row passes when one group does,
        // as the OR holds when one part holds. Tests that take an outer
        // row's value at each step stay out of the groups.
        TKLDRowTest any;
        for (const auto &c : Children) {
            std::vector<TKLDRowTest> &group = any.AnyOf.emplace_back();
            if (!c || !c->AppendRowTests(Buffer, group) || group.empty() ||
                std::any_of(group.begin(), group.end(), [](const TKLDRowTest &t) { return t.OuterRow; }))
                return false;
        }
        if (any.AnyOf.empty())
            return false;
        Tests.push_back(std::move(any));
        return true;
    }
    if (Operator != doAND)
        return false;
    for (const auto &c : Children)
        if (!c || !c->AppendRowTests(Buffer, Tests))
            return false;
    return true;
}

bool TKLDExprNodeBoolean::AppendInRowTest(const unsigned char *Buffer, TKLDRowTests &Tests) const
{
    // The IN of a filter is false for a NULL column, as for a value the
    // result does not hold.
    if (!Buffer || Children.size() != 2)
        return false;
    const TKLDExprNodeField *column = ColumnOf(Children[0].get(), Buffer, true);
    TKLDExprSubqueryQuestions *sub = Children[1]->SubqueryQuestions();
    if (!column || column->FBaseFieldType != bftSignedInt32 || !sub)
        return false;
    std::shared_ptr<const TKLDRowValueTest> test = sub->WholeNumberInTest();
    if (!test)
        return false;
    Tests.push_back(ColumnValueTest(column, std::move(test), false));
    return true;
}

bool TKLDExprNodeBoolean::AppendLikeRowTest(const unsigned char *Buffer, TKLDRowTests &Tests) const
{
    if (!Buffer || Children.size() != 2)
        return false;
    // A number's text comes from its cast only under UPPER or LOWER.
    TKLDDataOperator textCase;
    const TKLDExprNode *operand = CaseOperand(Children[0].get(), textCase);
    const TKLDExprNodeField *column = ColumnOf(operand, Buffer, textCase != doUNDEFINED);
    const auto *pattern = AsConst(Children[1].get());
    if (!column || !pattern || pattern->Value.IsNull() || !IsAnsiText(pattern->Value.DataType()))
        return false;
    const bool useEscape = !EscapeStr.empty();
    auto test = std::make_shared<TLikeTest>(
        TColumnText(textCase, column->FFieldSize, column->FBaseFieldType == bftSignedInt32),
        StoredText(static_cast<const unsigned char *>(pattern->Value.pData()), pattern->Value.DataSize()),
        useEscape, useEscape ? EscapeStr[0] : ' ', FCaseInsensitive, Operator == doNOTLIKE);
    TKLDRowTest t;
    t.FieldNo = column->FFieldNo;
    t.Offset = column->FFieldOffsetInBuffer;
    t.Null = test->PassesNull();
    t.Value = std::move(test);
    t.Size = column->FFieldSize;
    Tests.push_back(std::move(t));
    return true;
}

TKLDExprNodeBoolean::TKLDExprNodeBoolean(TKLDDataOperator Op, bool CaseInsensitive,
                                         bool PartialKey, std::string aEscapeStr)
    : TKLDExprNode(Op, CaseInsensitive, PartialKey), EscapeStr(std::move(aEscapeStr))
{
}

std::unique_ptr<TKLDExprNode> TKLDExprNodeBoolean::Clone() const
{
    return CopyInto(std::make_unique<TKLDExprNodeBoolean>(Operator, FCaseInsensitive, FPartialKey, EscapeStr));
}

bool TKLDExprNodeBoolean::Truth(TKLDExprNode &Node, bool &IsNull)
{
    const TKLDVariant &v = Node.GetDataValue();
    IsNull = v.IsNull();
    return !IsNull && v.AsBoolean();
}

void TKLDExprNodeBoolean::NegateUnlessNull()
{
    if (!Value.IsNull())
        SetLogicalResult(!Value.AsBoolean());
}

TKLDVariant &TKLDExprNodeBoolean::GetDataValue()
{
    // The result of the last row is overwritten in place.
    bool match;
    if ((Operator == doLIKE || Operator == doNOTLIKE) && LikeColumnInPlace(match)) {
        SetLogicalResult(match != (Operator == doNOTLIKE));
        return Value;
    }
    SetNullLogicalResult();
    bool isNull = false;
    switch (Operator) {
    case doNOT: {
        const bool t = Truth(*Children.at(0), isNull);
        if (!isNull)
            SetLogicalResult(!t);
        break;
    }
    case doAND: {
        bool anyNull = false;
        bool result = true;
        for (auto &c : Children) {
            const bool t = Truth(*c, isNull);
            if (isNull) {
                anyNull = true;
            } else if (!t) {
                result = false;
                break;
            }
        }
        if (!result || !anyNull)
            SetLogicalResult(result);
        break;
    }
    case doOR: {
        bool anyNull = false;
        bool result = false;
        for (auto &c : Children) {
            const bool t = Truth(*c, isNull);
            if (isNull) {
                anyNull = true;
            } else if (t) {
                result = true;
                break;
            }
        }
        if (result || !anyNull)
            SetLogicalResult(result);
        break;
    }
    case doIN:
    case doNOTIN:
        EvaluateIn();
        if (Operator == doNOTIN)
            NegateUnlessNull();
        break;
    case doEXISTS: {
        auto *sub = Children.at(0)->SubqueryQuestions();
        if (!sub)
            throw EKLDException(kErrExistsNeedsSubquery);
        SetLogicalResult(sub->Exists());
        break;
    }
    case doBETWEEN:
    case doNOTBETWEEN:
        EvaluateBetween();
        if (Operator == doNOTBETWEEN)
            NegateUnlessNull();
        break;
    case doLIKE:
    case doNOTLIKE:
        EvaluateLike();
        if (Operator == doNOTLIKE)
            NegateUnlessNull();
        break;
    case doISNULL:
        SetLogicalResult(Children.at(0)->GetDataValue().IsNull());
        break;
    case doISNOTNULL:
        SetLogicalResult(!Children.at(0)->GetDataValue().IsNull());
        break;
    default: RaiseUnknownOperator(kErrUnknownOperatorInGetDataValue5, Operator);
    }
    return Value;
}

void TKLDExprNodeBoolean::EvaluateIn()
{
    const TKLDVariant &tested = Children.at(0)->GetDataValue();
    if (Children.size() == 2)
        if (auto *sub = Children[1]->SubqueryQuestions()) {
            const TKLDVariant value(tested);
            SetLogicalResult(sub->IsValueIn(value));
            return;
        }
    if (tested.IsNull())
        return;
    bool result = false;
    for (std::size_t i = 1; i < Children.size() && !result; ++i)
        result = tested.Compare(Children[i]->GetDataValue(), true, true, false) == cmprEqual;
    SetLogicalResult(result);
}

void TKLDExprNodeBoolean::EvaluateBetween()
{
    const TKLDVariant &v = Children.at(0)->GetDataValue();
    const TKLDVariant &low = Children.at(1)->GetDataValue();
    const TKLDVariant &high = Children.at(2)->GetDataValue();
    if (v.IsNull() || low.IsNull() || high.IsNull())
        return;
    const TKLDCompareResult a = v.Compare(low, true, true, false);
    const TKLDCompareResult b = v.Compare(high, true, true, false);
    SetLogicalResult((a == cmprEqual || a == cmprGreater) && (b == cmprEqual || b == cmprLower));
}

namespace {

// The 8-bit text of a value up to its first zero byte: its own data when it
// is already 8-bit text, else its conversion kept in Copy.
std::string_view AnsiTextView(const TKLDVariant &Value, std::string &Copy)
{
    if (IsAnsiText(Value.DataType()) && !Value.IsNull()) {
        const char *data = static_cast<const char *>(Value.pData());
        return {data, strnlen(data, static_cast<std::size_t>(Value.DataSize()))};
    }
    Copy = Value.AsAnsiString();
    return {Copy.c_str()};
}

} // namespace

bool TKLDExprNodeBoolean::LikePatternIsCompiled(const TKLDVariant &Pattern) const
{
    const bool useEscape = !EscapeStr.empty();
    if (!FLikePattern.CompiledFor(useEscape, useEscape ? EscapeStr[0] : ' ', FCaseInsensitive) ||
        !IsAnsiText(Pattern.DataType()) || Pattern.IsNull())
        return false;
    // The source up to the pattern's first zero byte, found without
    // measuring it: the source holds none.
    const std::string_view source = FLikePattern.Source();
    const auto size = static_cast<std::size_t>(Pattern.DataSize());
    const char *data = static_cast<const char *>(Pattern.pData());
    return size >= source.size() && (size == source.size() || data[source.size()] == '\0') &&
           std::memcmp(data, source.data(), source.size()) == 0;
}

const TKLDLikePatternA &TKLDExprNodeBoolean::CompiledLikePattern(const TKLDVariant &Pattern)
{
    if (LikePatternIsCompiled(Pattern))
        return FLikePattern;
    std::string copy;
    const std::string_view p = AnsiTextView(Pattern, copy);
    const bool useEscape = !EscapeStr.empty();
    const char escape = useEscape ? EscapeStr[0] : ' ';
    if (!FLikePattern.CompiledFor(useEscape, escape, FCaseInsensitive) || FLikePattern.Source() != p)
        FLikePattern.Compile(p, useEscape, escape, FCaseInsensitive);
    return FLikePattern;
}

bool TKLDExprNodeBoolean::LikeColumnInPlace(bool &Match)
{
    if (Children.size() != 2 || Children[0]->Kind() != TKLDExprNodeKind::Field ||
        Children[1]->Kind() != TKLDExprNodeKind::Const)
        return false;
    const auto *column = static_cast<const TKLDExprNodeField *>(Children[0].get());
    const TKLDVariant &pattern = Children[1]->Value;
    if (!column->LRecordBuffer || !IsAnsiText(column->FBaseFieldType) || pattern.IsNull() ||
        !IsAnsiText(pattern.DataType()))
        return false;
    const TKLDLikePatternA &compiled = LikePatternIsCompiled(pattern) ? FLikePattern : CompiledLikePattern(pattern);
    // The bytes the field's value would link; the match stops at their first zero byte.
    const unsigned char *record = column->LRecordBuffer;
    Match = compiled.Matches(IsBitSet(column->FFieldNo, record)
                                 ? std::string_view()
                                 : std::string_view(reinterpret_cast<const char *>(record + column->FFieldOffsetInBuffer),
                                                    static_cast<std::size_t>(column->FFieldSize)));
    return true;
}

void TKLDExprNodeBoolean::EvaluateLike()
{
    const TKLDVariant &text = Children.at(0)->GetDataValue();
    const TKLDVariant &pattern = Children.at(1)->GetDataValue();
    if (pattern.IsNull())
        return;
    // A NULL text is matched as the empty text of the pattern's type.
    const TKLDBaseFieldType textType = text.IsNull() ? pattern.DataType() : text.DataType();
    // Two 8-bit texts always share an 8-bit type: the per-row case skips the type table.
    const bool ansi = IsAnsiText(textType) && IsAnsiText(pattern.DataType());
    const TKLDBaseFieldType common = ansi ? textType : GetCommonBaseFieldType(textType, pattern.DataType(), false);
    if (!ansi && !IsStringFieldType(common))
        throw EKLDException(kErrNonStringArgumentFunction, {"LIKE"});
    const bool useEscape = !EscapeStr.empty();
    bool match;
    if (!ansi && IsWideStringFieldType(common)) {
        const std::u16string t = text.IsNull() ? std::u16string() : text.AsWideString();
        const std::u16string p = pattern.AsWideString();
        const std::u16string e = useEscape ? KLDAnsiToWide(EscapeStr) : std::u16string(u" ");
        match = MatchLikePatternW(t.c_str(), p.c_str(), useEscape, e[0], FCaseInsensitive);
    } else {
        // 8-bit texts are read where they are.
        std::string textCopy;
        const TKLDLikePatternA &compiled = CompiledLikePattern(pattern);
        match = compiled.Matches(text.IsNull() ? std::string_view() : AnsiTextView(text, textCopy));
    }
    SetLogicalResult(match);
}

// ---------------------------------------------------------------------------
// Arithmetic and mathematical functions

namespace {

// The value layer raises the platform's overflow errors; SQL reports them
// as the engine's, as it does for a division.
template <typename Step> void Arithmetic(const char *Op, Step &&Run)
{
    try {
        Run();
    } catch (const EKLDException &) {
        throw;
    } catch (const std::exception &e) {
        throw EKLDException(kErrArithmeticErrorOperator, {std::string(Op), KLDUtf8{e.what()}});
    }
}

} // namespace

TKLDVariant &TKLDExprNodeArithmetic::GetDataValue()
{
    switch (Operator) {
    case doADD:
        Value.Assign(Children.at(0)->GetDataValue(), true);
        for (std::size_t i = 1; i < Children.size(); ++i) {
            TKLDVariant &operand = Children[i]->GetDataValue();
            Arithmetic("+", [&] { Value.Add(operand); });
        }
        break;
    case doSUB:
        Value.Assign(Children.at(0)->GetDataValue(), true);
        Arithmetic("-", [&] { Value.InvertValue(); });
        break;
    case doMUL:
        Value.Assign(Children.at(0)->GetDataValue(), true);
        for (std::size_t i = 1; i < Children.size(); ++i) {
            TKLDVariant &operand = Children[i]->GetDataValue();
            Arithmetic("*", [&] { Value.Mul(operand); });
        }
        break;
    case doDIV:
        Value.Assign(Children.at(0)->GetDataValue(), true);
        Value.Division(Children.at(1)->GetDataValue());
        break;
    default:
        EvaluateMath();
    }
    return Value;
}

namespace {

double CheckedMath(double Result, TKLDDataOperator Op)
{
    if (std::isnan(Result) || std::isinf(Result))
        throw EKLDException(kErrInvalidFloatingPointOperation,
                            {std::string(ReservedWordText(static_cast<TReservedWord>(
                                rwABS + (Op - doABS))))});
    return Result;
}

std::int32_t CheckedInt32(double Result, TKLDDataOperator Op)
{
    CheckedMath(Result, Op);
    if (Result < std::numeric_limits<std::int32_t>::min() ||
        Result > std::numeric_limits<std::int32_t>::max())
        throw EKLDException(kErrIntegerOverflowFunction,
                            {std::string(ReservedWordText(static_cast<TReservedWord>(
                                rwABS + (Op - doABS))))});
    return static_cast<std::int32_t>(Result);
}

std::mt19937 &RandomGenerator()
{
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

} // namespace

void TKLDExprNodeArithmetic::EvaluateMath()
{
    const TKLDVariant &a = Children.at(0)->GetDataValue();
    auto setDouble = [this](double v) {
        Value.Clear(bftDouble);
        Value.SetAsDouble(v);
    };
    auto setInt = [this](std::int32_t v) {
        Value.Clear(bftSignedInt32);
        Value.SetAsInteger(v);
    };
    switch (Operator) {
    case doABS:
        Value.Assign(a, true);
        if (!Value.IsNull() && Value.AsDouble() < 0)
            Arithmetic("ABS", [&] { Value.InvertValue(); });
        return;
    case doSQR:
        Value.Assign(a, true);
        Arithmetic("SQR", [&] { Value.Mul(a); });
        return;
    case doACOS: setDouble(CheckedMath(std::acos(a.AsDouble()), Operator)); return;
    case doASIN: setDouble(CheckedMath(std::asin(a.AsDouble()), Operator)); return;
    case doATAN: setDouble(CheckedMath(std::atan(a.AsDouble()), Operator)); return;
    case doCOS: setDouble(CheckedMath(std::cos(a.AsDouble()), Operator)); return;
    case doSIN: setDouble(CheckedMath(std::sin(a.AsDouble()), Operator)); return;
    case doEXP: setDouble(CheckedMath(std::exp(a.AsDouble()), Operator)); return;
    case doLOG: setDouble(CheckedMath(std::log(a.AsDouble()), Operator)); return;
    case doSQRT: setDouble(CheckedMath(std::sqrt(a.AsDouble()), Operator)); return;
    case doCEIL: setInt(CheckedInt32(std::ceil(a.AsDouble()), Operator)); return;
    case doFLOOR: setInt(CheckedInt32(std::floor(a.AsDouble()), Operator)); return;
    case doPOWER:
        setDouble(CheckedMath(std::pow(a.AsDouble(), Children.at(1)->GetDataValue().AsDouble()),
                              Operator));
        return;
    case doRAND: {
        const std::int32_t range = a.AsInteger();
        setInt(range > 0 ? std::uniform_int_distribution<std::int32_t>(0, range - 1)(
                               RandomGenerator())
                         : 0);
        return;
    }
    case doSIGN: {
        const double v = a.AsDouble();
        setInt(v < 0 ? -1 : v > 0 ? 1 : 0);
        return;
    }
    case doROUND: {
        const long double v = a.AsDouble();
        if (Children.size() == 1) {
            setInt(CheckedInt32(static_cast<double>(RoundValue(0, rmHalfEven, v)), Operator));
            return;
        }
        const std::int32_t digits = Children[1]->GetDataValue().AsInteger();
        std::int32_t mode = rmHalfEven;
        if (Children.size() > 2)
            mode = Children[2]->GetDataValue().AsInteger() - rwHALFEVEN + rmHalfEven;
        setDouble(CheckedMath(static_cast<double>(RoundValue(digits, mode, v)), Operator));
        return;
    }
    default: RaiseUnknownOperator(kErrUnknownOperatorInGetDataValue4, Operator);
    }
}

TKLDAdvancedFieldType TKLDExprNodeArithmetic::GetDataType()
{
    switch (Operator) {
    case doADD:
    case doSUB:
    case doMUL:
    case doDIV:
        return TKLDExprNode::GetDataType();
    case doABS:
    case doSQR:
        return Children.at(0)->GetDataType();
    case doCEIL:
    case doFLOOR:
    case doRAND:
    case doSIGN:
        return aftInteger;
    case doROUND:
        return Children.size() == 1 ? aftInteger : aftDouble;
    default:
        if (Operator >= doACOS && Operator <= doSQRT)
            return aftDouble;
        RaiseUnknownOperator(kErrUnknownOperatorInGetDataValue4, Operator);
    }
}
