#pragma once
// A small self-typed value in place of the platform's variant: the kinds that
// values exchange with datasets, parameters and Locate key lists. The type
// codes are the platform's, since messages show them.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

enum TVarType : std::uint16_t {
    varEmpty = 0x0000,
    varNull = 0x0001,
    varSmallint = 0x0002,
    varInteger = 0x0003,
    varSingle = 0x0004,
    varDouble = 0x0005,
    varCurrency = 0x0006,
    varDate = 0x0007,
    varOleStr = 0x0008,
    varDispatch = 0x0009,
    varBoolean = 0x000B,
    varVariantElement = 0x000C,  // element type of a variant array
    varShortInt = 0x0010,
    varByte = 0x0011,
    varWord = 0x0012,
    varLongWord = 0x0013,
    varInt64 = 0x0014,
    varString = 0x0100,   // 8-bit text (Windows-1252 in the engine)
    varUString = 0x0102,  // UTF-16 text
    varArray = 0x2000,
};

class Variant {
public:
    Variant() = default;  // empty
    Variant(std::int8_t v) : FVarType(varShortInt), FData(std::int64_t{v}) {}
    Variant(std::int16_t v) : FVarType(varSmallint), FData(std::int64_t{v}) {}
    Variant(std::int32_t v) : FVarType(varInteger), FData(std::int64_t{v}) {}
    Variant(std::int64_t v) : FVarType(varInt64), FData(v) {}
    Variant(std::uint8_t v) : FVarType(varByte), FData(std::int64_t{v}) {}
    Variant(std::uint16_t v) : FVarType(varWord), FData(std::int64_t{v}) {}
    Variant(std::uint32_t v) : FVarType(varLongWord), FData(std::int64_t{v}) {}
    Variant(float v) : FVarType(varSingle), FData(double{v}) {}
    Variant(double v) : FVarType(varDouble), FData(v) {}
    Variant(bool v) : FVarType(varBoolean), FData(std::int64_t{v ? 1 : 0}) {}
    Variant(std::string v) : FVarType(varString), FData(std::move(v)) {}
    Variant(const char *v) : Variant(std::string(v)) {}
    Variant(std::u16string v) : FVarType(varOleStr), FData(std::move(v)) {}
    Variant(const char16_t *v) : Variant(std::u16string(v)) {}

    static Variant Null();
    // An amount of the platform's currency: four decimals, kept exactly.
    static Variant Currency(double Amount);
    // A platform date-time: days since 1899-12-30.
    static Variant Date(double Value);
    static Variant UString(std::u16string Text);
    static Variant Array(std::vector<Variant> Elements);
    // A value of a kind this layer does not model (a dispatch interface...).
    static Variant Opaque(std::uint16_t VarType);

    std::uint16_t VarType() const { return FVarType; }
    bool IsArray() const { return (FVarType & varArray) != 0; }
    bool IsNull() const { return FVarType == varNull; }
    bool IsEmpty() const { return FVarType == varEmpty; }

    // Readers for the kind the variant holds; reading another kind gives 0 or "".
    std::int64_t AsInt64() const;
    double AsDouble() const;
    bool AsBoolean() const { return AsInt64() != 0; }
    const std::string &AsString() const;
    const std::u16string &AsWideString() const;
    const std::vector<Variant> &Elements() const;
    // Becomes the 8-bit text Text, in the storage of the text it holds, if
    // any; false when it was that text already.
    bool SetString(std::string_view Text);

    bool operator==(const Variant &Other) const = default;

private:
    std::uint16_t FVarType = varEmpty;
    // Currency is held as ten-thousandths in the integer alternative.
    std::variant<std::monostate, std::int64_t, double, std::string, std::u16string,
                 std::vector<Variant>>
        FData;
};
