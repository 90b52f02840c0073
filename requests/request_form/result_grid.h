#pragma once
// The rows of a search as the request form's grid shows them: the fourteen
// cells of each, read from the statement's columns by position.

#include <QString>
#include <array>
#include <vector>

#include "app/core/values/request_kind.h"

class TKLDQuery;

using TCellulesDemande = std::array<QString, 14>;

// One row of the search's statement, its columns read by position (from 0):
// the query's row, or the same statement's row read elsewhere.
class TLigneLue {
public:
    virtual ~TLigneLue() = default;
    virtual bool EstNulle(int Colonne) const = 0;
    // The column's text, a date written as the program writes dates.
    virtual QString Texte(int Colonne) const = 0;
    virtual double Nombre(int Colonne) const = 0;
};

// The grid's cells of a row of Colonnes columns for request TypeDde. Throws
// when an amount cannot be read.
TCellulesDemande CellulesDemande(const TLigneLue &Ligne, int Colonnes, TTypeDemande TypeDde);

// Runs the SELECT on Query and reads every row. Throws when the engine
// rejects the statement or an amount cannot be read, so that the caller
// fills nothing.
std::vector<TCellulesDemande> LireResultatDemande(TKLDQuery &Query, const QString &Sql, TTypeDemande TypeDde);
