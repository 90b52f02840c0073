#pragma once
// The rows of a search as the request form's grid shows them: the fourteen
// cells of each, read from the statement's columns by position.

#include <QString>
#include <array>
#include <vector>

class TKLDQuery;

using TCellulesDemande = std::array<QString, 14>;

// Runs the SELECT on Query and reads every row. Throws when the engine
// rejects the statement or an amount cannot be read, so that the caller
// fills nothing.
std::vector<TCellulesDemande> LireResultatDemande(TKLDQuery &Query, const QString &Sql, int TypeDde);
