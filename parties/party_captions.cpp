/*
 * Builds the full set of captions for one party kind from a constant table of French wordings.
 * Libelles picks one row, then joins its capitals, noun and separator into the headers and
 * sentences that a form shows. The table is never changed and the result holds its own strings, so
 * calls do not depend on one another.
 */
#include "parties/party_captions.h"

#include "app/core/values/request_kind.h"

using namespace Qt::Literals::StringLiterals;

namespace tiers {

namespace {

struct Ligne {
    const char *Forme, *Majuscules, *LibelleNom, *Singulier, *Pluriel, *LibelleRecherche,
        *PourLe; // "ce client", "cet adhérent"
    // Null leaves the spelling to CreationAccentuee; only the "locataires" row does so.
    const char *Creation;
    const char *SeparateurListe;
};

// Customers by wording 0 to 4, then suppliers.
const Ligne kLignes[] = {
    {"Gestion des clients", "CLIENTS", "Nom du Client", "client", "clients", "Chercher un client",
     "ce client", "CRÉATION", " > "},
    {"Gestion des locataires", "LOCATAIRES", "Nom du Locataire", "locataire", "locataires",
     "Chercher un locataire ...", "ce locataire", nullptr, " > "},
    {"Gestion des membres", "MEMBRES", "Nom du Membre", "membre", "membres", "Chercher un membre ...",
     "ce membre", "CREATION", " > "},
    {"Gestion des adhérents", "ADHERENTS", "Nom de l'adhérent", "adhérent", "adhérents",
     "Chercher un adhérent ...", "cet adhérent", "CREATION", " > "},
    {"Gestion des sociétaires", "SOCIETAIRES", "Nom du Sociétaire", "sociétaire", "sociétaires",
     "Chercher un sociétaire ...", "ce sociétaire", "CREATION", " > "},
    {"Gestion des fournisseurs", "FOURNISSEURS", "Nom du Fournisseur", "fournisseur", "fournisseurs",
     "Chercher un fournisseur ...", "ce fournisseur", "CREATION", " - "},
};

} // namespace

LibellesTiers Libelles(TTypeTiers IdTypeTiers, int IdNommageTiers, bool CreationAccentuee)
{
    // Suppliers ignore the wording and take row 5, so that row must stay last. Any kind other than
    // suppliers is read as customers: wording 3 gives the "adhérents" row.
    int i = IdTypeTiers == sortes_tiers::Fournisseurs ? 5 : IdNommageTiers;
    if (i < 0 || i > 5)
        i = 0;
    const Ligne &l = kLignes[i];
    const QString maj = QString::fromUtf8(l.Majuscules);
    const QString pluriel = QString::fromUtf8(l.Pluriel);
    // The row's own spelling wins over the flag. For "locataires" with the flag set, the creation
    // header becomes "   GESTION LOCATAIRES - CRÉATION".
    const QString creation = l.Creation ? QString::fromUtf8(l.Creation)
                                        : (CreationAccentuee ? u"CRÉATION"_s : u"CREATION"_s);
    LibellesTiers r;
    r.Forme = QString::fromUtf8(l.Forme);
    r.EnteteModif = u"   GESTION "_s + maj + u" - MODIFICATION"_s;
    r.EnteteCreation = u"   GESTION "_s + maj + u" - "_s + creation;
    // The separator comes from the row: suppliers read "GESTION FOURNISSEURS - LISTE DES
    // FOURNISSEURS", while the customer rows have " > " in that place.
    r.EnteteListe = u"   GESTION "_s + maj + QString::fromUtf8(l.SeparateurListe) + u"LISTE DES "_s + maj;
    r.LibelleNom = QString::fromUtf8(l.LibelleNom);
    r.NmSingulier = QString::fromUtf8(l.Singulier);
    r.NmPluriel = pluriel;
    r.STR_NM_TIERS = u" "_s + r.NmSingulier;
    r.LibelleRecherche = QString::fromUtf8(l.LibelleRecherche);
    r.LblEchInf = u"Lors de la saisie, l'onglet 'date' sera actif pour "_s + QString::fromUtf8(l.PourLe) + u"."_s;
    return r;
}

} // namespace tiers
