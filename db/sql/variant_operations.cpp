// Conversion, arithmetic and comparison of TKLDVariant.

#include "db/sql/variant.h"

#include "db/sql/locale_services.h"
#include "db/sql/value_buffer.h"
#include "db/sql/value_conversion.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

// The switches over this enum in IntegerOperation, FloatOperation, OperatorText and
// NonNumericError have no default, so a new member needs a case in each: without one the number
// helpers would quietly return 0 and the error would be that of a division.
enum class TArithmetic { Add, Sub, Mul, Div };

// The failures the hardware does not trap for us, raised as the platform's
// arithmetic errors would be (plain exceptions, not engine ones).
[[noreturn]] void IntegerOverflow() { throw std::overflow_error("Integer overflow"); }
[[noreturn]] void DivisionByZero() { throw std::domain_error("Division by zero"); }

template <typename T> T Load(const void *P)
{
    // Copying the bytes out lets P point at any offset in a record buffer; a cast pointer would
    // need an aligned address.
    T v;
    std::memcpy(&v, P, sizeof v);
    return v;
}

std::int64_t LoadInteger(const void *P, TKLDBaseFieldType T)
{
    // Signed widths are sign-extended and unsigned ones zero-extended, so an unsigned operand is
    // never negative in the 64-bit result. Callers must pass an integer type, since whatever is
    // not listed is read as CARDINAL.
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

// Stores v in the width of T by two's-complement truncation.
void StoreInteger(std::uint64_t v, TKLDBaseFieldType T, void *P)
{
    // Signed and unsigned types of one width share a case because the low bits are the same for
    // both: a BYTE sum of 200 + 100 = 300 is stored as 44.
    switch (T) {
    case bftSignedInt8:
    case bftUnsignedInt8: { const auto x = static_cast<std::uint8_t>(v); std::memcpy(P, &x, 1); break; }
    case bftSignedInt16:
    case bftUnsignedInt16: { const auto x = static_cast<std::uint16_t>(v); std::memcpy(P, &x, 2); break; }
    case bftSignedInt64: std::memcpy(P, &v, 8); break;
    default: { const auto x = static_cast<std::uint32_t>(v); std::memcpy(P, &x, 4); break; }
    }
}

// These range tests rely on the integer types standing next to each other in TKLDBaseFieldType,
// the signed ones and then the unsigned ones each as one run.
bool IsSignedInteger(TKLDBaseFieldType T) { return T >= bftSignedInt8 && T <= bftSignedInt64; }
bool IsUnsignedInteger(TKLDBaseFieldType T) { return T >= bftUnsignedInt8 && T <= bftUnsignedInt32; }

// Integer arithmetic that wraps in the type's width; only a zero divisor fails.
std::uint64_t IntegerOperation(TArithmetic Op, std::int64_t L, std::int64_t R, bool Signed)
{
    // The work is done unsigned because signed overflow is undefined in C++, while unsigned wraps.
    // The caller then cuts the result to the type's width.
    const auto ul = static_cast<std::uint64_t>(L);
    const auto ur = static_cast<std::uint64_t>(R);
    switch (Op) {
    case TArithmetic::Add: return ul + ur;
    case TArithmetic::Sub: return ul - ur;
    case TArithmetic::Mul: return ul * ur;
    case TArithmetic::Div:
        if (R == 0)
            DivisionByZero();
        // Division, unlike the other three, depends on the sign. Unsigned operands arrive
        // zero-extended and can be divided as they are; signed ones need the signed quotient
        // below, where -7 / 2 gives -3, rounded toward zero.
        if (!Signed)
            return ul / ur;
        // The one quotient that does not fit wraps like the others.
        if (L == INT64_MIN && R == -1)
            return ul;
        return static_cast<std::uint64_t>(L / R);
    }
    return 0;
}

std::int32_t Int32Operation(TArithmetic Op, std::int32_t L, std::int32_t R)
{
    // The operands are widened to 64 bits and the low 32 bits kept, so 2147483647 + 1 becomes
    // -2147483648, and -2147483648 / -1 gives 2147483648, which wraps back to -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(IntegerOperation(Op, L, R, true)));
}

template <typename F> F FloatOperation(TArithmetic Op, F L, F R)
{
    F result = 0;
    switch (Op) {
    case TArithmetic::Add: result = L + R; break;
    case TArithmetic::Sub: result = L - R; break;
    case TArithmetic::Mul: result = L * R; break;
    case TArithmetic::Div:
        // Only a finite dividend raises here: 0 / 0 is an invalid operation, 5 / 0 a division by
        // zero. An infinite or NaN dividend goes on to the ordinary division.
        if (R == 0 && std::isfinite(L)) {
            if (L == 0)
                throw std::domain_error("Invalid floating point operation");
            throw std::domain_error("Floating point division by zero");
        }
        result = L / R;
        break;
    }
    // An infinity or NaN that was already in an operand passes through; only one that arises from
    // two finite operands is an overflow, as with 1e200 * 1e200 in double.
    if (!std::isfinite(result) && std::isfinite(L) && std::isfinite(R))
        throw std::overflow_error("Floating point overflow");
    return result;
}

const char *OperatorText(TArithmetic Op)
{
    switch (Op) {
    case TArithmetic::Add: return "+";
    case TArithmetic::Sub: return "-";
    case TArithmetic::Mul: return "*";
    case TArithmetic::Div: return "/";
    }
    return "";
}

const TKLDNativeError &NonNumericError(TArithmetic Op)
{
    switch (Op) {
    case TArithmetic::Add: return kErrNonNumericArgumentNumericInAdd;
    case TArithmetic::Sub: return kErrNonNumericArgumentNumericInSubtract;
    case TArithmetic::Mul: return kErrNonNumericArgumentNumericInMultiply;
    case TArithmetic::Div: break;
    }
    return kErrNonNumericArgumentNumericInDivide;
}

// The result of one operation on two buffers of type T, in T's storage form.
std::string Operate(TArithmetic Op, TKLDBaseFieldType T, const void *L, std::int32_t LSize,
                    const void *R, std::int32_t RSize)
{
    // The string serves as a byte buffer here, holding the value's memory image without any
    // terminator.
    auto raw = [](const auto &v) {
        std::string b(sizeof v, '\0');
        std::memcpy(b.data(), &v, sizeof v);
        return b;
    };
    if (IsSignedInteger(T) || IsUnsignedInteger(T)) {
        std::string out(8, '\0');
        StoreInteger(IntegerOperation(Op, LoadInteger(L, T), LoadInteger(R, T), IsSignedInteger(T)),
                     T, out.data());
        // StoreInteger wrote only the type's own width at the front of the 8 bytes; the rest is
        // cut off so that the size matches the storage form.
        out.resize(T == bftSignedInt8 || T == bftUnsignedInt8 ? 1
                   : T == bftSignedInt16 || T == bftUnsignedInt16 ? 2
                   : T == bftSignedInt64 ? 8 : 4);
        return out;
    }
    switch (T) {
    case bftChar:
    case bftVarchar:
        // Text knows only concatenation; the other operators leave the switch and raise the
        // non-numeric error at the end.
        if (Op == TArithmetic::Add) {
            std::string s = AnsiTextOfBuffer(L, LSize) + AnsiTextOfBuffer(R, RSize);
            s.push_back('\0');
            return s;
        }
        break;
    case bftWideChar:
    case bftWideVarchar:
        if (Op == TArithmetic::Add) {
            const std::u16string s = WideTextOfBuffer(L, LSize) + WideTextOfBuffer(R, RSize);
            // The terminator is one whole code unit and counts in the size: three code units of
            // text give (3 + 1) * 2 = 8 bytes. The buffer starts zeroed, so the terminator is
            // already there.
            std::string out((s.size() + 1) * 2, '\0');
            std::memcpy(out.data(), s.data(), s.size() * 2);
            return out;
        }
        break;
    case bftSingle: return raw(FloatOperation(Op, Load<float>(L), Load<float>(R)));
    case bftDouble:
    case bftCurrency: return raw(FloatOperation(Op, Load<double>(L), Load<double>(R)));
    case bftExtended: {
        // The storage form is 10 bytes but a long double takes more in memory, so exactly 10 are
        // copied each way. Using raw here would store the padding too.
        long double l = 0, r = 0;
        std::memcpy(&l, L, 10);
        std::memcpy(&r, R, 10);
        const long double v = FloatOperation(Op, l, r);
        std::string out(10, '\0');
        std::memcpy(out.data(), &v, 10);
        return out;
    }
    case bftDate:
    case bftTime: return raw(Int32Operation(Op, Load<std::int32_t>(L), Load<std::int32_t>(R)));
    case bftDateTime: {
        const auto l = Load<TKLDDateTime>(L);
        const auto r = Load<TKLDDateTime>(R);
        TKLDDateTime v{KLDNoDate, Int32Operation(Op, l.Time, r.Time)};
        // A time of day widened to a date-time has the no-date: it adds no days.
        if (l.Date != KLDNoDate || r.Date != KLDNoDate) {
            // The no-date is INT32_MIN, not 0, so it must be replaced before the sum or it would
            // shift the day number far out of range.
            auto days = [](std::int32_t d) { return d == KLDNoDate ? 0 : d; };
            v.Date = Int32Operation(Op, days(l.Date), days(r.Date));
        }
        // A day has 86400000 ms, so a time past the last millisecond carries into the date:
        // 80000000 + 10000000 = 90000000 becomes one more day and 3600000, or 01:00. With no date
        // on either side there is nothing to carry into, and the time stays as summed.
        if (v.Time > 86399999 && v.Date != KLDNoDate) {
            v.Date = Int32Operation(TArithmetic::Add, v.Date, v.Time / 86400000);
            v.Time %= 86400000;
        }
        return raw(v);
    }
    case bftLogical: {
        // Op plays no part for logicals: the result is True as soon as either side is nonzero.
        const std::uint16_t v = (Load<std::uint16_t>(L) != 0 || Load<std::uint16_t>(R) != 0) ? 0xFFFF : 0;
        return raw(v);
    }
    default: break;
    }
    // Reached by types without arithmetic, such as binary data, and by text with an operator other
    // than +.
    throw EKLDException(NonNumericError(Op), {OperatorText(Op)});
}

// Add, Sub, Mul and Division share their steps.
void Arithmetic(TKLDVariant &Left, const TKLDVariant &Right, TArithmetic Op)
{
    // A NULL operand decides the result before any type is compared. 'abc' + NULL keeps 'abc',
    // while 5 + NULL becomes a NULL of Left's type.
    if (Right.IsNull()) {
        if (!(Op == TArithmetic::Add && Left.IsStringDataType()))
            Left.Clear(Left.DataType());
        return;
    }
    if (Left.IsNull()) {
        // NULL text plus a value takes over the value with its type, as an own copy that does not
        // depend on Right's buffer. In the other cases Left is already the NULL result.
        if (Op == TArithmetic::Add && Left.IsStringDataType())
            Left.Assign(Right, true);
        return;
    }
    const TKLDBaseFieldType common = GetCommonBaseFieldType(Left.DataType(), Right.DataType(), false);
    // Two 32-bit integers, as key bounds like "a.Ref + 4" are: worked in place.
    if (common == bftSignedInt32 && Left.DataType() == common && Right.DataType() == common) {
        // The result is complete in a local before SetData replaces Left's data, so Left and Right
        // may be the same object.
        const std::int32_t v = Int32Operation(Op, Load<std::int32_t>(Left.pData()), Load<std::int32_t>(Right.pData()));
        Left.SetData(&v, sizeof v, common, true);
        return;
    }
    // Doubles, or a double and a 32-bit integer (cast as a conversion casts
    // it), as sums and products of FLOAT columns are: likewise.
    const auto asDouble = [](const TKLDVariant &V) {
        // Every 32-bit integer is exact in a double, so 2.5 * 4 is worked as 2.5 * 4.0 without
        // loss.
        return V.DataType() == bftDouble ? Load<double>(V.pData())
                                         : static_cast<double>(Load<std::int32_t>(V.pData()));
    };
    const auto fits = [](TKLDBaseFieldType T) { return T == bftDouble || T == bftSignedInt32; };
    if (common == bftDouble && fits(Left.DataType()) && fits(Right.DataType())) {
        const double v = FloatOperation(Op, asDouble(Left), asDouble(Right));
        Left.SetData(&v, sizeof v, common, true);
        return;
    }
    // Left takes the common type for good, so an operation can change its data type. The cast
    // comes before Right's pointer is read, because it may replace the data Right points to when
    // both are one object.
    Left.Cast(common);
    // Must live until Operate returns, since right may point into it.
    TKLDValueBuffer converted;
    const void *right = Right.pData();
    std::int32_t rightSize = Right.DataSize();
    if (Right.DataType() != common) {
        ConvertValueBuffer(Right.pData(), Right.DataSize(), Right.DataType(), common, converted);
        right = converted.Data;
        rightSize = converted.Size;
    }
    const std::string result = Operate(Op, common, Left.pData(), Left.DataSize(), right, rightSize);
    Left.SetData(result.data(), static_cast<std::int32_t>(result.size()), common, true);
}

} // namespace

void TKLDVariant::Cast(TKLDBaseFieldType NewDataType)
{
    if (NewDataType == FDataType)
        return;
    // A NULL has no data to convert, so it takes any type without a conversion error.
    if (IsNull()) {
        Clear(NewDataType);
        return;
    }
    if (FDataType == bftClob && NewDataType == bftVarchar) {
        // The text gains its terminator; linked data is copied first.
        void *grown = MemoryManager().GetMem(FDataSize + 1);
        // The copy must come before Adopt, which replaces FPData. A MEMO of 5 bytes becomes a
        // VARCHAR of 6.
        std::memcpy(grown, FPData, static_cast<std::size_t>(FDataSize));
        static_cast<char *>(grown)[FDataSize] = '\0';
        const std::int32_t size = FDataSize + 1;
        Adopt(grown, size);
        FDataType = bftVarchar;
        return;
    }
    TKLDValueBuffer converted;
    // The result goes to a separate buffer and the type is changed last, so a conversion that
    // raises leaves the old data and type together.
    ConvertValueBuffer(FPData, FDataSize, FDataType, NewDataType, converted);
    KeepCopy(converted.Data, converted.Size);
    FDataType = NewDataType;
}

void TKLDVariant::InvertValue()
{
    if (IsNull())
        return;
    switch (FDataType) {
    case bftSignedInt8:
    case bftSignedInt16:
    case bftSignedInt32:
    case bftSignedInt64:
    case bftUnsignedInt8:
    case bftUnsignedInt16:
    case bftUnsignedInt32: {
        const std::int64_t v = LoadInteger(FPData, FDataType);
        // Only the 32-bit and 64-bit minimum raise. Narrower and unsigned types wrap instead: a
        // SMALLINT of -32768 stays -32768, and a BYTE of 5 becomes 251.
        if ((FDataType == bftSignedInt32 && v == INT32_MIN) ||
            (FDataType == bftSignedInt64 && v == INT64_MIN))
            IntegerOverflow();
        char result[8];
        // Subtracting from unsigned zero gives the two's-complement negative without signed
        // overflow.
        StoreInteger(0 - static_cast<std::uint64_t>(v), FDataType, result);
        SetData(result, FDataSize, FDataType, true);
        return;
    }
    case bftSingle: SetAsSingle(-AsSingle()); return;
    case bftDouble: SetAsDouble(-AsDouble()); return;
    case bftExtended: SetAsExtended(-AsExtended()); return;
    case bftCurrency: SetAsCurrency(-AsCurrency()); return;
    case bftDate: {
        const std::int32_t d = AsKLDDate();
        // This value is the no-date marker and also has no positive counterpart in 32 bits.
        if (d == INT32_MIN)
            IntegerOverflow();
        SetAsKLDDate(-d);
        return;
    }
    case bftLogical: SetAsBoolean(!AsBoolean()); return;
    default:
        throw EKLDException(kErrCannotInvertNonNumeric, {BaseFieldTypeToSqlName(FDataType)});
    }
}

void TKLDVariant::Add(const TKLDVariant &Value) { Arithmetic(*this, Value, TArithmetic::Add); }
void TKLDVariant::Sub(const TKLDVariant &Value) { Arithmetic(*this, Value, TArithmetic::Sub); }
void TKLDVariant::Mul(const TKLDVariant &Value) { Arithmetic(*this, Value, TArithmetic::Mul); }

void TKLDVariant::Division(const TKLDVariant &Value)
{
    // The plain arithmetic exceptions become an engine error here, so 7 / 0 on integers raises
    // kErrDivisionError with the text "Division by zero". Engine errors, such as a failed
    // conversion, pass unchanged through the first handler, which must stay ahead of the general
    // one. Add, Sub and Mul let the plain exceptions reach their caller.
    try {
        Arithmetic(*this, Value, TArithmetic::Div);
    } catch (const EKLDException &) {
        throw;
    } catch (const std::exception &e) {
        throw EKLDException(kErrDivisionError, {KLDUtf8{e.what()}});
    }
}

TKLDCompareResult TKLDVariant::Compare(const TKLDVariant &Value, bool TrueFalseNullLogic,
                                       bool CaseInsensitive, bool PartialKey) const
{
    // Two 32-bit whole numbers, the commonest operands, in their order.
    if (FDataType == bftSignedInt32 && Value.FDataType == bftSignedInt32 && !IsNull() && !Value.IsNull()) {
        std::int32_t left, right;
        std::memcpy(&left, FPData, sizeof left);
        std::memcpy(&right, Value.FPData, sizeof right);
        return left < right ? cmprLower : left > right ? cmprGreater : cmprEqual;
    }
    // StrLen gives -1 for NULL and for types other than text, the same value as for a full
    // comparison, so PartialKey only matters with a text. A Value of 'Sm' gives 2, and 'Smith'
    // then matches on its first two characters.
    const std::int32_t length = PartialKey ? Value.StrLen() : -1;
    const TKLDCompareResult r =
        CompareValueBuffers(FPData, Value.FPData, FDataType, Value.FDataType, IsNull(), Value.IsNull(),
                            length, CaseInsensitive, KLDDefaultLocale, FDataSize, Value.FDataSize);
    if (TrueFalseNullLogic)
        return r;
    switch (r) {
    case cmprLeftNull: return cmprLower;
    case cmprRightNull: return cmprGreater;
    case cmprBothNull: return cmprEqual;
    default: return r;
    }
}

void TKLDVariant::TryToReduceWideStringToAnsiString()
{
    if (!IsWideStringDataType())
        return;
    const std::u16string wide = AsWideString();
    std::string narrow;
    // The round trip catches characters that were replaced by a similar one on the way to 8 bits;
    // the text is reduced only if it comes back identical.
    if (!KLDTryWideToAnsi(wide, narrow) || KLDAnsiToWide(narrow) != wide)
        return;
    // The type must change first, because the setter converts into the type the value already has
    // and would otherwise make it wide again. 'Price' shrinks from 12 bytes to 6.
    Clear(bftVarchar);
    SetAsAnsiString(narrow);
}
