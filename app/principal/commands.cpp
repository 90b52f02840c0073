/*
 * Builds the main window's command table once and answers each lookup, availability test and run
 * from it. ExecuterCommande tests a name before running it, so callers need not check first. A
 * command's steps may call ExecuterCommande again to run another command.
 */
#include "app/principal/commands.h"

#include <algorithm>

#include "app/principal/commands_groups.h"
#include "app/principal/principal.h"

using namespace Qt::Literals::StringLiterals;

namespace commandes {

TCommande Ouvrir(const QString &Nom, const QString &Forme, TFormRequest Requete)
{
    return {Nom, Forme, std::move(Requete), {}, {}};
}

TCommande Etapes(const QString &Nom, const QString &Forme,
                 std::function<void(TPrincipal &, QWidget *)> Etapes)
{
    return {Nom, Forme, {}, std::move(Etapes), {}};
}

} // namespace commandes

const std::vector<TCommande> &Commandes()
{
    // Built on the first call, then const: pointers into it from TrouverCommande stay valid.
    static const std::vector<TCommande> commandes = [] {
        std::vector<TCommande> table;
        commandes::Documents(table);
        commandes::TiersEtProduits(table);
        commandes::PaiementsEtEditions(table);
        commandes::DossierEtOutils(table);
        return table;
    }();
    return commandes;
}

const TCommande *TrouverCommande(const QString &Nom)
{
    // The first match wins, so a second entry with the same name would never run.
    for (const TCommande &commande : Commandes())
        if (commande.Nom == Nom)
            return &commande;
    return nullptr;
}

bool CommandeDisponible(const QString &Nom)
{
    const TCommande *commande = TrouverCommande(Nom);
    if (!commande || (!commande->Forme.isEmpty() &&
                      !TFormOpeners::Instance().Disponible(commande->Forme, commande->Requete)))
        return false;
    // An empty Menu is tested apart because any_of over nothing is false. The test recurses, so
    // Menu lists must not form a cycle.
    return commande->Menu.isEmpty() || std::any_of(commande->Menu.begin(), commande->Menu.end(),
                                                   [](const QString &n) { return CommandeDisponible(n); });
}

void ExecuterCommande(TPrincipal &Principal, const QString &Nom, QWidget *Source)
{
    if (!CommandeDisponible(Nom))
        return;
    const TCommande &commande = *TrouverCommande(Nom);
    if (commande.Etapes)
        commande.Etapes(Principal, Source);
    else
        TFormOpeners::Instance().Open(Principal, commande.Forme, commande.Requete);
}
