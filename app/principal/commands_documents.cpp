// Document commands: new documents through the header entry, the other
// operations through the document request form, the other-actions chooser
// and the quick invoice entry.

#include "app/principal/commands_groups.h"
#include "app/core/openers/form_openers.h"
#include "app/core/values/document_kind.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"

using namespace Qt::Literals::StringLiterals;

namespace commandes {

namespace {

const QString kSaisieRapide = formes::SaisieRapide;

// A new document of kind TypeDoc for party kind TypeTiers, entered by hand
// (the header entry) or quickly (the quick entry takes the same fields).
TFormRequest Creation(TSorteDoc TypeDoc, TTypeTiers TypeTiers)
{
    // Both kinds are written as decimal text, because the values of these request fields are
    // strings.
    return {{entete::IdTypeDocTrait, QString::number(TypeDoc)},
            {entete::EdtTypeAction, u"C"_s},
            {entete::IdTypeTiers, QString::number(TypeTiers)}};
}

// The chooser is told only the kind of document it starts from; the invoice and quote commands
// differ in nothing else.
TFormRequest AutresActions(TSorteDoc DocOrigine)
{
    return {{autresactions::DocOrigine, QString::number(DocOrigine)}};
}

// The requests every sales list offers on a customer document of kind
// TypeDoc, by the names of their commands: change it, delete it, print it
// again, copy it onto another document.
void DemandesVente(std::vector<TCommande> &T, TSorteDoc TypeDoc, const QString &Modifier,
                   const QString &Supprimer, const QString &Reediter, const QString &CopierSur)
{
    // Pairs each command name with its request code. The four names are plain strings of one type,
    // so two swapped arguments would still compile and tie a name to the wrong request: callers
    // must keep the order change, delete, print again, copy.
    const std::pair<QString, TTypeDemande> commandes[] = {{Modifier, demandes::Modification},
                                                          {Supprimer, demandes::Suppression},
                                                          {Reediter, demandes::Reedition},
                                                          {CopierSur, demandes::CopieSur}};
    // The party is fixed to customers here, which is why the purchase documents spell out their
    // own requests in Documents instead of using this helper.
    for (const auto &[nom, demande] : commandes)
        T.push_back(Ouvrir(nom, formes::Demande, DemandeDde(demande, TypeDoc, sortes_tiers::Clients)));
}

// A supplier delivery moves stock: a company that does not manage its stock
// is switched to managing it before one is entered, changed or deleted.
void ControleStock(TPrincipal &P, const QString &PremiereLigne)
{
    // Only an exact "N" triggers the switch; any other answer, an empty one included, leaves the
    // settings alone and shows no message.
    if (P.RecupInterroStkDossYN() != u"N"_s)
        return;
    // The setting is held in two places, the TbDoss row whose TbDoss_IdDoss is 1 and the company
    // registry value below. Both are written together so that readers of either one see the same
    // answer.
    P.MajValeurX(u"Bdd"_s, u"TbDoss"_s, u"TbDoss_IntegrerStkYN"_s, u"Y"_s, u"TbDoss_IdDoss"_s, u"1"_s);
    EcritRegistreDoss(u"Doss_IntegrerStkYN"_s, u"Y"_s);
    // Shown after both writes, since the text tells the user that the change has already been
    // made.
    P.TskMessageBox(0, QString(), QString(),
                    PremiereLigne + u"\r"_s +
                        u"Le dossier a été revu et paramétré afin que le stock soit géré. \r"_s +
                        u"Voir \"Paramétrage Dossier Actif\" > Onglet \"Stock\" si besoin."_s,
                    u"Remarque..."_s, 64);
}

// Forme and Requete serve twice: the steps open the form with them, and the command carries them
// so that its availability can be tested.
TCommande Reappro(const QString &Nom, const QString &PremiereLigne, const QString &Forme,
                  const TFormRequest &Requete)
{
    // The captures are copies because the command stays in the table long after these reference
    // parameters are gone. The stock check runs before the form opens, so the form starts with
    // stock management already switched on.
    TCommande commande = Etapes(Nom, Forme, [PremiereLigne, Forme, Requete](TPrincipal &P, QWidget *) {
        ControleStock(P, PremiereLigne);
        TFormOpeners::Instance().Open(P, Forme, Requete);
    });
    // Etapes leaves Requete empty. Setting it makes CommandeDisponible ask about the same request
    // that the steps will open.
    commande.Requete = Requete;
    return commande;
}

} // namespace

void Documents(std::vector<TCommande> &T)
{
    // Sales documents.
    T.push_back(Ouvrir(u"QBtnAClick"_s, formes::SaisieEntete, Creation(sortes::Facture, sortes_tiers::Clients)));
    // A credit note is an ordinary invoice entered with negative figures, so after the reminder
    // this runs the new invoice command itself. Naming the form here keeps the command disabled,
    // and the reminder unseen, while that form is not registered.
    T.push_back(Etapes(u"LnkFreEdtAVOIRClick"_s, formes::SaisieEntete, [](TPrincipal &P, QWidget *Source) {
        P.TskMessageBox(0, QString(), QString(),
                        u"Rappel: Pour un avoir, saisir des quantités ou montants négatifs.\r"_s,
                        u"Remarque..."_s, 64);
        ExecuterCommande(P, u"QBtnAClick"_s, Source);
    }));
    // The reprint name, third in the list, is also one of the choices behind the mail tile further
    // down; renaming it means changing both places.
    DemandesVente(T, sortes::Facture, u"LnkFreModifierClick"_s, u"LnkFreSupprimerClick"_s, u"QBtnBClick"_s,
                  u"LnkFreCopieSurClick"_s);
    // For a conversion, the kind passed is that of the source document: an invoice here, and
    // likewise a quote or a delivery note in the two conversions to an invoice below.
    T.push_back(Ouvrir(u"QBtnCClick"_s, formes::Demande,
                       DemandeDde(demandes::FactureVersBl, sortes::Facture, sortes_tiers::Clients)));
    T.push_back(Ouvrir(u"Mn2_9_5ClientFactValiderClick"_s, formes::Demande,
                       DemandeDde(demandes::Validation, sortes::Facture, sortes_tiers::Clients)));
    T.push_back(Ouvrir(u"Mn2_9_6ClientFactAnnulerValidationClick"_s, formes::Demande,
                       DemandeDde(demandes::AnnulationValidation, sortes::Facture, sortes_tiers::Clients)));
    T.push_back(Ouvrir(u"LnkFreAutresActionsClick"_s, formes::AutresActions, AutresActions(sortes::Facture)));
    // Three controls share one request. Each handler name needs its own entry because commands are
    // found by name alone.
    for (const QString &nom : {u"Tiles_Fixe_SaisieRapideClick"_s, u"BtnLanctRapideBarrePpalClick"_s,
                               u"BtnLanctRepertoireTelClick"_s})
        T.push_back(Ouvrir(nom, kSaisieRapide, Creation(sortes::Facture, sortes_tiers::Clients)));

    T.push_back(Ouvrir(u"RBtnAClick"_s, formes::SaisieEntete, Creation(sortes::Devis, sortes_tiers::Clients)));
    DemandesVente(T, sortes::Devis, u"LnkDevModifierClick"_s, u"LnkDevSupprimerClick"_s, u"RBtnBClick"_s,
                  u"LnkDevCopieSurClick"_s);
    T.push_back(Ouvrir(u"RBtnCClick"_s, formes::Demande,
                       DemandeDde(demandes::DevisVersFacture, sortes::Devis, sortes_tiers::Clients)));
    T.push_back(Ouvrir(u"LnkDevAutresActionsClick"_s, formes::AutresActions, AutresActions(sortes::Devis)));

    T.push_back(Ouvrir(u"SBtnAClick"_s, formes::SaisieEntete, Creation(sortes::BonLivraison, sortes_tiers::Clients)));
    DemandesVente(T, sortes::BonLivraison, u"LnkBdlModifierClick"_s, u"LnkBdlSupprimerClick"_s, u"SBtnBClick"_s,
                  u"LnkBdlCopieSurClick"_s);
    T.push_back(Ouvrir(u"SBtnCClick"_s, formes::Demande,
                       DemandeDde(demandes::BlVersFacture, sortes::BonLivraison, sortes_tiers::Clients)));
    // The tiles of the documents to send by mail again, shown in place of the main ones.
    T.push_back(Etapes(u"Tiles_Fixe_EnvoiMailClick"_s, QString(),
                       [](TPrincipal &P, QWidget *) { P.Tiles_Fixe_EnvoiMailClick(); }));
    // Applies to the entry pushed just above, so nothing may be pushed in between. With no form of
    // its own, the tile is enabled as soon as one of these four reprint commands is: if only
    // purchase orders can be reprinted, it still opens.
    T.back().Menu = {u"QBtnBClick"_s, u"RBtnBClick"_s, u"SBtnBClick"_s, u"LnkBdcEditionsClick"_s};

    // Purchase documents.
    T.push_back(Ouvrir(u"LnkBdcNouveauClick"_s, formes::SaisieEntete,
                       Creation(sortes::BonCommande, sortes_tiers::Fournisseurs)));
    T.push_back(Ouvrir(u"LnkBdcModifierClick"_s, formes::Demande,
                       DemandeDde(demandes::Modification, sortes::BonCommande, sortes_tiers::Fournisseurs)));
    T.push_back(Ouvrir(u"LnkBdcSupprimerClick"_s, formes::Demande,
                       DemandeDde(demandes::Suppression, sortes::BonCommande, sortes_tiers::Fournisseurs)));
    T.push_back(Ouvrir(u"LnkBdcEditionsClick"_s, formes::Demande,
                       DemandeDde(demandes::Reedition, sortes::BonCommande, sortes_tiers::Fournisseurs)));
    // A purchase invoice uses the same header entry form as a sale; the document kind and the
    // supplier party kind in the request tell them apart.
    T.push_back(Ouvrir(u"LancementAchats"_s, formes::SaisieEntete,
                       Creation(sortes::FactureAchat, sortes_tiers::Fournisseurs)));
    T.push_back(Ouvrir(u"ModificationsAchats"_s, formes::Demande,
                       DemandeDde(demandes::Modification, sortes::FactureAchat, sortes_tiers::Fournisseurs)));
    T.push_back(Ouvrir(u"Mn3_5_1_2FrnAchatSupprimerFactureClick"_s, formes::Demande,
                       DemandeDde(demandes::Suppression, sortes::FactureAchat, sortes_tiers::Fournisseurs)));

    // These are the first lines of the message in ControleStock, one for a new delivery and one
    // for changing or deleting. They appear only when stock management has just been switched on.
    const QString nouveau = u"Un réapprovisionnement est en cours... "_s;
    const QString gestion = u"Gestion réapprovisionnement en cours... "_s;
    T.push_back(Reappro(u"LancementReappro"_s, nouveau, formes::SaisieEntete,
                        Creation(sortes::Reappro, sortes_tiers::Fournisseurs)));
    T.push_back(Reappro(u"LancementModifReappro"_s, gestion, formes::Demande,
                        DemandeDde(demandes::ModifSupprReappro, sortes::Reappro, sortes_tiers::Fournisseurs)));
    // Changing and deleting share one request code, so this command opens just what
    // LancementModifReappro opens.
    T.push_back(Reappro(u"Mn4_6_3PrdtStkReapproStocksSupprClick"_s, gestion, formes::Demande,
                        DemandeDde(demandes::ModifSupprReappro, sortes::Reappro, sortes_tiers::Fournisseurs)));
}

} // namespace commandes
