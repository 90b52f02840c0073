#include "db/sql/platform_variant.h"

#include <cmath>

Variant Variant::Null()
{
    Variant v;
    v.FVarType = varNull;
    return v;
}

Variant Variant::Currency(double Amount)
{
    Variant v;
    v.FVarType = varCurrency;
    v.FData = static_cast<std::int64_t>(std::nearbyint(Amount * 10000.0));
    return v;
}

Variant Variant::Date(double Value)
{
    Variant v(Value);
    v.FVarType = varDate;
    return v;
}

Variant Variant::UString(std::u16string Text)
{
    Variant v(std::move(Text));
    v.FVarType = varUString;
    return v;
}

Variant Variant::Array(std::vector<Variant> Elements)
{
    Variant v;
    v.FVarType = varArray | varVariantElement;
    v.FData = std::move(Elements);
    return v;
}

Variant Variant::Opaque(std::uint16_t VarType)
{
    Variant v;
    v.FVarType = VarType;
    return v;
}

std::int64_t Variant::AsInt64() const
{
    if (const auto *i = std::get_if<std::int64_t>(&FData))
        return *i;
    if (const auto *d = std::get_if<double>(&FData))
        return static_cast<std::int64_t>(*d);
    return 0;
}

double Variant::AsDouble() const
{
    if (const auto *d = std::get_if<double>(&FData))
        return *d;
    if (const auto *i = std::get_if<std::int64_t>(&FData))
        return FVarType == varCurrency ? static_cast<double>(*i) / 10000.0 : static_cast<double>(*i);
    return 0;
}

const std::string &Variant::AsString() const
{
    static const std::string empty;
    const auto *s = std::get_if<std::string>(&FData);
    return s ? *s : empty;
}

bool Variant::SetString(std::string_view Text)
{
    if (auto *s = std::get_if<std::string>(&FData)) {
        if (FVarType == varString && std::string_view(*s) == Text)
            return false;
        s->assign(Text);
    } else {
        FData = std::string(Text);
    }
    FVarType = varString;
    return true;
}

const std::u16string &Variant::AsWideString() const
{
    static const std::u16string empty;
    const auto *s = std::get_if<std::u16string>(&FData);
    return s ? *s : empty;
}

const std::vector<Variant> &Variant::Elements() const
{
    static const std::vector<Variant> empty;
    const auto *e = std::get_if<std::vector<Variant>>(&FData);
    return e ? *e : empty;
}
