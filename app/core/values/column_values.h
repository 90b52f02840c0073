#pragma once
// Whether a text reaches a column as the column's type. A form that writes a
// whole grid into a table checks each cell first, so that a cell the engine
// would refuse is named to the user, and the statement's own failure is left
// for what no typing can cause.

#include <QString>
#include <vector>

class TKLDQuery;

// What a column takes, read from the table's own definition.
struct TTypeColonne {
    enum class TSorte { Entier, Nombre, Texte, Autre };
    TSorte Sorte = TSorte::Autre;
    int Taille = 0; // characters of a text column
};

// The columns of Table, in its order.
std::vector<TTypeColonne> TypesColonnes(TKLDQuery &Q, const QString &Table);

// Why the column cannot take Valeur, the text that goes between the quotes
// of the statement ("1.5" or "1,5" for a number); empty when it can. An empty
// value is always taken: it is stored as NULL.
QString RefusValeur(const TTypeColonne &Type, const QString &Valeur);

// The message that names the refused cell: where it stands ("Ligne 3"), its
// caption and the text it holds.
QString MessageCelluleRefusee(const QString &Ou, const QString &Cellule, const QString &Texte, const QString &Refus);
