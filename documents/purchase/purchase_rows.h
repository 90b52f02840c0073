#pragma once
// The 24 fixed split rows of a purchase invoice: the VAT of the three rates,
// nineteen charge accounts and the two rows of the quick split, each with
// its account number. The row number is the grid's series number, shown
// with three digits ("001" to "024").

#include <QString>
#include <array>

struct PurchaseChargeRow {
    int Row;
    const char16_t *Label;
    const char16_t *Account;
};

inline constexpr int kNbLignesAchat = 24;
// Rows 23 and 24 take the quick split only.
inline constexpr int kPremiereLigneRapide = 23;

const std::array<PurchaseChargeRow, kNbLignesAchat> &PurchaseChargeRows();

// The row number as the grid shows it: "004".
QString NumeroLigneAchat(int Row);
