#pragma once
// The customer and supplier record: one row of TbCLT (customers) or TbFR
// (suppliers), 112 columns in a fixed order. A column's position is the Tag
// of the card control bound to it and the index the card loads it by, so no
// column may move; the two tables differ only in the types of two amounts.

#include <QString>
#include <array>

#include "app/core/values/request_kind.h"

namespace tiers {

enum class TypeColonne {
    Integer,
    Float,
    Date,
    Blob,
    Varchar,
    IntegerInClientsFloatInSuppliers,
    FloatInClientsIntegerInSuppliers,
};

struct Colonne {
    const char *Nom;
    TypeColonne Type;
    int Taille; // characters of a varchar, 0 otherwise
};

inline constexpr int kNbColonnes = 112;
extern const std::array<Colonne, kNbColonnes> kColonnes;

// Positions the forms name.
enum Position : int {
    cNmIdCltFr = 0,
    cNom = 4,
    cVisible = 47,
    cEvalPicto = 98,
    cEvalFlags = 99,
    cLibDiversB = 111,
};

// The table of a party kind: 1 customers "TbCLT", 2 suppliers "TbFR".
QString TableTiers(TTypeTiers IdTypeTiers);
// The type a column has in that table.
TypeColonne TypeDans(const Colonne &c, TTypeTiers IdTypeTiers);

} // namespace tiers
