/*
 * Finds commands by exact, case-sensitive name in one shared table and runs them. A command's own
 * steps come first; without steps, its form is opened through the opener registry.
 */
#include "app/commands.h"

#include "app/principal.h"

const std::vector<TCommande> &Commandes()
{
    static const std::vector<TCommande> commandes;
    return commandes;
}

const TCommande *TrouverCommande(const QString &Nom)
{
    for (const TCommande &commande : Commandes())
        if (commande.Nom == Nom)
            return &commande;
    return nullptr;
}

bool CommandeDisponible(const QString &Nom)
{
    const TCommande *commande = TrouverCommande(Nom);
    return commande && (commande->Forme.isEmpty() || TFormOpeners::Instance().Has(commande->Forme));
}

void ExecuterCommande(TPrincipal &Principal, const QString &Nom, QWidget *Source)
{
    // An unknown name, or a form without a registered opener, ends here, so the lookup below
    // cannot yield null.
    if (!CommandeDisponible(Nom))
        return;
    const TCommande &commande = *TrouverCommande(Nom);
    if (commande.Etapes)
        commande.Etapes(Principal, Source);
    else
        TFormOpeners::Instance().Open(Principal, commande.Forme, commande.Requete);
}
