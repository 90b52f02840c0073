#pragma once
// An amount of money held exactly, as a signed count of cents. Every amount
// that a payment, a statement or a batch print compares, adds or writes goes
// through it, so that 0,10 + 0,20 is 0,30 and a rest due reaches 0 exactly.
//
// Texts in: "1 234,50", "-12,5", "1234.50", "  7 " (a comma or a point as the
// decimal mark, blanks or non-breaking spaces between thousands, at most two
// decimals). Texts out: Sql() "1234.50" for a statement whatever the
// company's separator setting, Affiche() "1 234,50" as the grids show it.

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

class TMontant {
public:
    constexpr TMontant() = default;
    static constexpr TMontant Centimes(std::int64_t c) { return TMontant(c); }

    // The amount of a typed or stored text; nothing when it is not one, or
    // has more than two decimals.
    static std::optional<TMontant> Lire(const QString &Texte);
    // A stored FLOAT column read back, rounded half away from zero to the
    // cent; nothing for a value that is not finite or out of range.
    static std::optional<TMontant> DepuisDouble(double Valeur);

    constexpr std::int64_t EnCentimes() const { return c_; }
    constexpr bool EstNul() const { return c_ == 0; }
    constexpr bool EstNegatif() const { return c_ < 0; }

    // "1234.50", "-0.05": the text a statement takes.
    QString Sql() const;
    // "1 234,50" (a plain space between thousands, a decimal comma).
    QString Affiche() const;

    // The amount times Pourcent / 100, half away from zero to the cent.
    TMontant Pourcentage(const TMontant &Pourcent) const;
    // Of an amount including tax at Taux percent: the tax it holds, half
    // away from zero to the cent, and the amount before tax, what the tax
    // leaves of it.
    TMontant TaxeIncluse(const TMontant &Taux) const;
    TMontant HorsTaxe(const TMontant &Taux) const;
    // A stored or shown value: the text as Lire reads it, or else a number
    // of more decimals (a FLOAT column read back) rounded to the cent.
    static std::optional<TMontant> LireValeur(const QString &Texte);

    constexpr TMontant operator-() const { return TMontant(-c_); }
    constexpr TMontant operator+(TMontant o) const { return TMontant(c_ + o.c_); }
    constexpr TMontant operator-(TMontant o) const { return TMontant(c_ - o.c_); }
    constexpr TMontant &operator+=(TMontant o) { c_ += o.c_; return *this; }
    constexpr TMontant &operator-=(TMontant o) { c_ -= o.c_; return *this; }
    constexpr auto operator<=>(const TMontant &) const = default;

private:
    constexpr explicit TMontant(std::int64_t c) : c_(c) {}
    std::int64_t c_ = 0;
};

// A typed quantity, unit price or discount held exactly, as Chiffres x
// 10^-Decimales. Texts in: what TMontant::Lire takes, with up to nine
// decimals.
struct TDecimal {
    std::int64_t Chiffres = 0;
    int Decimales = 0;
    static std::optional<TDecimal> Lire(const QString &Texte);
    bool EstNul() const { return Chiffres == 0; }
};

// Quantity x unit price x (100 - discount) / 100, exactly, then half away
// from zero to the cent; nothing when it does not fit an amount.
std::optional<TMontant> MontantLigne(const TDecimal &Quantite, const TDecimal &Prix, const TDecimal &Remise);
// The same from the texts of a line; an empty, "0" or "0,00" discount is
// none. Nothing when a text is no number.
std::optional<TMontant> MontantLigne(const QString &Quantite, const QString &Prix, const QString &Remise);

// A number's text shown again with that many decimals (at most nine), rounded
// half away from zero on its own decimal digits, so that "2,675" shows
// "2,68" wherever it is shown; thousands are grouped by a space unless
// Groupe is false. A text that is a number in another form (an exponent,
// more digits than TDecimal holds) goes through a double. Nothing when the
// text is no number.
std::optional<QString> ArrondiTexte(const QString &Texte, int Decimales, bool Groupe = true);
