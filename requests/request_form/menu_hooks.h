#pragma once
// What the request form's grid pop-up items run. The routines come from
// the reminders (levels up and down) and the document operations (state and
// comment); until a routine is set here, its item is shown disabled.

#include <functional>

struct TDemandeEnCours;

struct TMenusDemande {
    // "Augmenter niveau relances" (+1) and "Diminuer niveau relances" (-1).
    std::function<void(TDemandeEnCours &, int Sens)> MajRlcLgnVersHautBas;
    // "Modifier Etat, Commentaire...".
    std::function<void(TDemandeEnCours &)> ModifierEtatCommentaire;
    // Whether the state and comment form it opens is there.
    std::function<bool()> ModifierEtatCommentaireDisponible;
};

TMenusDemande &MenusDemande();
