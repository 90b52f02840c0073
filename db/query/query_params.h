#pragma once
// The parameters of a query component: named, typed values that the program
// sets and the query binds to the statement processor before each run, and
// the parser that finds them in SQL text (a colon followed by a name,
// outside quoted text and comments).

#include "db/sql/platform_variant.h"
#include "db/storage/common/field_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TParam {
public:
    explicit TParam(std::string Name = {});

    const std::string &Name() const { return FName; }
    // Whether the name is all ASCII, which compares without building its key.
    bool AsciiName() const { return FAsciiName; }
    TFieldType DataType() const { return FDataType; }
    void SetDataType(TFieldType Value)
    {
        FDataType = Value;
        FStamp = NewStamp();
    }
    // Changes with every change of type or value, and is never the same for
    // two parameters: a value bound under one stamp need not be bound again.
    std::uint64_t Stamp() const { return FStamp; }
    // NULL or empty: a null parameter.
    const Variant &Value() const { return FValue; }
    bool IsNull() const { return FValue.IsNull() || FValue.IsEmpty(); }
    // Set by the program; a parameter not bound takes its value from the master.
    bool Bound() const { return FBound; }
    void SetBound(bool Value) { FBound = Value; }

    // Texts are UTF-8. A parameter without type takes the type of its first value.
    void SetValue(const Variant &Value);
    void SetAsString(std::string_view Value) { SetText(ftString, Value); }
    void SetAsInteger(std::int32_t Value) { SetTyped(ftInteger, Variant(Value)); }
    void SetAsLargeInt(std::int64_t Value) { SetTyped(ftLargeint, Variant(Value)); }
    void SetAsFloat(double Value) { SetTyped(ftFloat, Variant(Value)); }
    void SetAsBoolean(bool Value) { SetTyped(ftBoolean, Variant(Value)); }
    void SetAsDate(double Value) { SetTyped(ftDate, Variant::Date(Value)); }
    void SetAsDateTime(double Value) { SetTyped(ftDateTime, Variant::Date(Value)); }
    void SetAsMemo(std::string_view Value) { SetText(ftMemo, Value); }
    // Raw bytes.
    void SetAsBlob(std::string_view Value) { SetText(ftBlob, Value); }
    // Null, keeping the type.
    void Clear();
    void Assign(const TParam &Source);

private:
    static std::uint64_t NewStamp();
    // Value is the one held, as a setter of the same type would leave it.
    bool KeepsItsValue(const Variant &Value) const;
    void SetTyped(TFieldType Type, Variant Value);
    // A text value, in the storage of the last one: a statement run again
    // and again is given texts of much the same length.
    void SetText(TFieldType Type, std::string_view Value);

    std::string FName;
    bool FAsciiName;
    TFieldType FDataType = ftUnknown;
    Variant FValue = Variant::Null();
    bool FBound = false;
    std::uint64_t FStamp = NewStamp();
};

class TParams {
public:
    TParams() = default;
    TParams(const TParams &) = delete;
    TParams &operator=(const TParams &) = delete;

    std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
    TParam &Items(std::int32_t Index) const { return *FItems.at(static_cast<std::size_t>(Index)); }
    // Names compare ignoring case; nullptr when none.
    TParam *FindParam(std::string_view Name) const;
    // EDatabaseError "Parameter 'x' not found" when none.
    TParam &ParamByName(std::string_view Name) const
    {
        if (TParam *next = NextIfSpelt(Name))
            return *next;
        return FoundByName(Name);
    }
    TParam &CreateParam(std::string_view Name);
    void Clear()
    {
        FItems.clear();
        FDistinctNames = true;
        FNext = 0;
    }
    // The values of Source's parameters go to the same-named ones here.
    void AssignValues(const TParams &Source);
    // Moves Source's parameters in place of these.
    void TakeFrom(TParams &Source)
    {
        FItems = std::move(Source.FItems);
        FDistinctNames = Source.FDistinctNames;
        FNext = 0;
        Source.Clear();
    }

    // The names after ":" outside quotes and comments, each once, in order of
    // first appearance; with DoCreate, a parameter is made for each new name.
    // The text is returned unchanged.
    std::string ParseSQL(std::string_view SQL, bool DoCreate);

private:
    // The parameter where the last look-up left off, when Name spells its
    // name byte for byte: a statement's parameters are mostly set in their
    // order, by the names they were declared with. Null for any other case.
    TParam *NextIfSpelt(std::string_view Name) const
    {
        if (!FDistinctNames || FNext >= FItems.size())
            return nullptr;
        TParam &next = *FItems[FNext];
        const std::string &own = next.Name();
        if (!next.AsciiName() || own.size() != Name.size())
            return nullptr;
        // Names are short: compared here rather than through a library call.
        for (std::size_t i = 0; i < own.size(); ++i)
            if (own[i] != Name[i])
                return nullptr;
        FNext = FNext + 1 < FItems.size() ? FNext + 1 : 0;
        return &next;
    }
    TParam &FoundByName(std::string_view Name) const;
    // The first parameter of that name, looked for from the first one.
    TParam *FindParamFromStart(std::string_view Name) const;

    std::vector<std::unique_ptr<TParam>> FItems;
    // No two parameters share a name: the one a name finds is the only one.
    bool FDistinctNames = true;
    // Where the next search by name starts looking: past the last one found,
    // as a program sets a statement's parameters mostly in their order.
    mutable std::size_t FNext = 0;
};
