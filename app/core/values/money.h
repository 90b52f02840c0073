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

    // The two rules every computed amount is rounded by: Num / Den (Den > 0)
    // to the nearest integer, in units of the last decimal kept (cents for
    // an amount). ArrondiCommercial takes an exact half away from zero, as
    // decimal formatting does: a line's amounts, a unit price, a shown or
    // stored number. ArrondiBancaire takes it to the even integer, as the SQL
    // ROUND of two arguments does: the VAT of a rate.
    static __int128 ArrondiCommercial(__int128 Num, __int128 Den);
    static __int128 ArrondiBancaire(__int128 Num, __int128 Den);

    // The amount times Pourcent / 100, half away from zero to the cent.
    TMontant Pourcentage(const TMontant &Pourcent) const;
    // The VAT of a rate, Taux in percent: of a sum before tax, sum x Taux /
    // 100; of a sum including tax, what it holds, sum - sum / (1 + Taux /
    // 100). Both to the cent, an exact half to the even cent.
    TMontant TvaSurHt(const TMontant &Taux) const;
    TMontant TvaDansTtc(const TMontant &Taux) const;
    // Of a line's amount including tax, the amount before tax, amount / (1 +
    // Taux / 100), half away from zero to the cent.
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
// decimals and eighteen digits that count (zeros ending its decimals, or
// before its first digit, do not).
struct TDecimal {
    std::int64_t Chiffres = 0;
    int Decimales = 0;
    static std::optional<TDecimal> Lire(const QString &Texte);
    bool EstNul() const { return Chiffres == 0; }
    // "12.3456", "-0.50": the text a statement takes.
    QString Sql() const;
};

// Quantity x unit price x (100 - discount) / 100, exactly, then half away
// from zero to the cent; nothing when it does not fit an amount.
std::optional<TMontant> MontantLigne(const TDecimal &Quantite, const TDecimal &Prix, const TDecimal &Remise);
// The same from the texts of a line; an empty, "0" or "0,00" discount is
// none. Nothing when a text is no number.
std::optional<TMontant> MontantLigne(const QString &Quantite, const QString &Prix, const QString &Remise);
// A unit price taken to the other basis at Taux percent, with Decimales
// decimals: including tax when VersTtc, plus the VAT of a sum at the rate
// (TvaSurHt) in those decimals; else before tax as a line's amount is
// (HorsTaxe), over the rate, half away from zero in those decimals. Nothing
// when it does not fit.
std::optional<TDecimal> PrixAutreBase(const TDecimal &Prix, const TMontant &Taux, bool VersTtc, int Decimales);

// A number's text shown again with that many decimals (at most nine), rounded
// half away from zero on its own decimal digits, however many it has (an
// exponent too), so that "2,675" and "2,6750000000" show "2,68" wherever
// they are shown; thousands are grouped by a space unless Groupe is false.
// Nothing when the text is no number, or beyond a double's range.
std::optional<QString> ArrondiTexte(const QString &Texte, int Decimales, bool Groupe = true);
