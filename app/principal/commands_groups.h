#pragma once
// The groups of commands that make up the main window's table, and the
// helpers they share to spell a command.

#include <vector>

#include "app/principal/commands.h"

namespace commandes {

// A command that opens Forme with Requete.
TCommande Ouvrir(const QString &Nom, const QString &Forme, TFormRequest Requete = {});
// A command with steps of its own; Forme, when given, is the form the steps
// open, whose registration makes the command available.
TCommande Etapes(const QString &Nom, const QString &Forme,
                 std::function<void(TPrincipal &, QWidget *)> Etapes);


void Documents(std::vector<TCommande> &Table);
void TiersEtProduits(std::vector<TCommande> &Table);
void PaiementsEtEditions(std::vector<TCommande> &Table);
void DossierEtOutils(std::vector<TCommande> &Table);

} // namespace commandes
