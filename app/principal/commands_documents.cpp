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

const QString kSaisieRapide = u"TFrmSaiKs"_s;

// Request codes of the document request form.
constexpr int kReedition = 2;
constexpr int kModification = 3;
constexpr int kValidation = 4;
constexpr int kCopieSur = 5;
constexpr int kBlVersFacture = 6;
constexpr int kFactureVersBl = 7;
constexpr int kDevisVersFacture = 8;
constexpr int kSuppression = 10;
constexpr int kAnnulationValidation = 12;
constexpr int kModifSupprReappro = 26;

// A new document of kind TypeDoc for party kind TypeTiers, entered by hand
// (the header entry) or quickly (the quick entry takes the same fields).
TFormRequest Creation(int TypeDoc, int TypeTiers)
{
    return {{entete::IdTypeDocTrait, QString::number(TypeDoc)},
            {entete::EdtTypeAction, u"C"_s},
            {entete::IdTypeTiers, QString::number(TypeTiers)}};
}

TFormRequest AutresActions(int DocOrigine)
{
    return {{autresactions::DocOrigine, QString::number(DocOrigine)}};
}

// A supplier delivery moves stock: a company that does not manage its stock
// is switched to managing it before one is entered, changed or deleted.
void ControleStock(TPrincipal &P, const QString &PremiereLigne)
{
    if (P.RecupInterroStkDossYN() != u"N"_s)
        return;
    P.MajValeurX(u"Bdd"_s, u"TbDoss"_s, u"TbDoss_IntegrerStkYN"_s, u"Y"_s, u"TbDoss_IdDoss"_s, u"1"_s);
    EcritRegistreDoss(u"Doss_IntegrerStkYN"_s, u"Y"_s);
    P.TskMessageBox(0, QString(), QString(),
                    PremiereLigne + u"\r"_s +
                        u"Le dossier a été revu et paramétré afin que le stock soit géré. \r"_s +
                        u"Voir \"Paramétrage Dossier Actif\" > Onglet \"Stock\" si besoin."_s,
                    u"Remarque..."_s, 64);
}

TCommande Reappro(const QString &Nom, const QString &PremiereLigne, const QString &Forme,
                  const TFormRequest &Requete)
{
    TCommande commande = Etapes(Nom, Forme, [PremiereLigne, Forme, Requete](TPrincipal &P, QWidget *) {
        ControleStock(P, PremiereLigne);
        TFormOpeners::Instance().Open(P, Forme, Requete);
    });
    commande.Requete = Requete;
    return commande;
}

} // namespace

void Documents(std::vector<TCommande> &T)
{
    // Sales documents.
    T.push_back(Ouvrir(u"QBtnAClick"_s, formes::SaisieEntete, Creation(1, 1)));
    T.push_back(Etapes(u"LnkFreEdtAVOIRClick"_s, formes::SaisieEntete, [](TPrincipal &P, QWidget *Source) {
        P.TskMessageBox(0, QString(), QString(),
                        u"Rappel: Pour un avoir, saisir des quantités ou montants négatifs.\r"_s,
                        u"Remarque..."_s, 64);
        ExecuterCommande(P, u"QBtnAClick"_s, Source);
    }));
    T.push_back(Ouvrir(u"LnkFreModifierClick"_s, formes::Demande, DemandeDde(kModification, sortes::Facture, 1)));
    T.push_back(Ouvrir(u"LnkFreSupprimerClick"_s, formes::Demande, DemandeDde(kSuppression, sortes::Facture, 1)));
    T.push_back(Ouvrir(u"QBtnBClick"_s, formes::Demande, DemandeDde(kReedition, sortes::Facture, 1)));
    T.push_back(Ouvrir(u"LnkFreCopieSurClick"_s, formes::Demande, DemandeDde(kCopieSur, sortes::Facture, 1)));
    T.push_back(Ouvrir(u"QBtnCClick"_s, formes::Demande, DemandeDde(kFactureVersBl, sortes::Facture, 1)));
    T.push_back(Ouvrir(u"Mn2_9_5ClientFactValiderClick"_s, formes::Demande, DemandeDde(kValidation, sortes::Facture, 1)));
    T.push_back(Ouvrir(u"Mn2_9_6ClientFactAnnulerValidationClick"_s, formes::Demande,
                       DemandeDde(kAnnulationValidation, sortes::Facture, 1)));
    T.push_back(Ouvrir(u"LnkFreAutresActionsClick"_s, formes::AutresActions, AutresActions(1)));
    for (const QString &nom : {u"Tiles_Fixe_SaisieRapideClick"_s, u"BtnLanctRapideBarrePpalClick"_s,
                               u"BtnLanctRepertoireTelClick"_s})
        T.push_back(Ouvrir(nom, kSaisieRapide, Creation(1, 1)));

    T.push_back(Ouvrir(u"RBtnAClick"_s, formes::SaisieEntete, Creation(3, 1)));
    T.push_back(Ouvrir(u"LnkDevModifierClick"_s, formes::Demande, DemandeDde(kModification, sortes::Devis, 1)));
    T.push_back(Ouvrir(u"LnkDevSupprimerClick"_s, formes::Demande, DemandeDde(kSuppression, sortes::Devis, 1)));
    T.push_back(Ouvrir(u"RBtnBClick"_s, formes::Demande, DemandeDde(kReedition, sortes::Devis, 1)));
    T.push_back(Ouvrir(u"LnkDevCopieSurClick"_s, formes::Demande, DemandeDde(kCopieSur, sortes::Devis, 1)));
    T.push_back(Ouvrir(u"RBtnCClick"_s, formes::Demande, DemandeDde(kDevisVersFacture, sortes::Devis, 1)));
    T.push_back(Ouvrir(u"LnkDevAutresActionsClick"_s, formes::AutresActions, AutresActions(3)));

    T.push_back(Ouvrir(u"SBtnAClick"_s, formes::SaisieEntete, Creation(4, 1)));
    T.push_back(Ouvrir(u"LnkBdlModifierClick"_s, formes::Demande, DemandeDde(kModification, sortes::BonLivraison, 1)));
    T.push_back(Ouvrir(u"LnkBdlSupprimerClick"_s, formes::Demande, DemandeDde(kSuppression, sortes::BonLivraison, 1)));
    T.push_back(Ouvrir(u"SBtnBClick"_s, formes::Demande, DemandeDde(kReedition, sortes::BonLivraison, 1)));
    T.push_back(Ouvrir(u"LnkBdlCopieSurClick"_s, formes::Demande, DemandeDde(kCopieSur, sortes::BonLivraison, 1)));
    T.push_back(Ouvrir(u"SBtnCClick"_s, formes::Demande, DemandeDde(kBlVersFacture, sortes::BonLivraison, 1)));
    // The tiles of the documents to send by mail again, shown in place of the main ones.
    T.push_back(Etapes(u"Tiles_Fixe_EnvoiMailClick"_s, QString(),
                       [](TPrincipal &P, QWidget *) { P.Tiles_Fixe_EnvoiMailClick(); }));
    T.back().Menu = {u"QBtnBClick"_s, u"RBtnBClick"_s, u"SBtnBClick"_s, u"LnkBdcEditionsClick"_s};

    // Purchase documents.
    T.push_back(Ouvrir(u"LnkBdcNouveauClick"_s, formes::SaisieEntete, Creation(5, 2)));
    T.push_back(Ouvrir(u"LnkBdcModifierClick"_s, formes::Demande, DemandeDde(kModification, sortes::BonCommande, 2)));
    T.push_back(Ouvrir(u"LnkBdcSupprimerClick"_s, formes::Demande, DemandeDde(kSuppression, sortes::BonCommande, 2)));
    T.push_back(Ouvrir(u"LnkBdcEditionsClick"_s, formes::Demande, DemandeDde(kReedition, sortes::BonCommande, 2)));
    T.push_back(Ouvrir(u"LancementAchats"_s, formes::SaisieEntete, Creation(9, 2)));
    T.push_back(Ouvrir(u"ModificationsAchats"_s, formes::Demande, DemandeDde(kModification, sortes::FactureAchat, 2)));
    T.push_back(Ouvrir(u"Mn3_5_1_2FrnAchatSupprimerFactureClick"_s, formes::Demande, DemandeDde(kSuppression, sortes::FactureAchat, 2)));

    const QString nouveau = u"Un réapprovisionnement est en cours... "_s;
    const QString gestion = u"Gestion réapprovisionnement en cours... "_s;
    T.push_back(Reappro(u"LancementReappro"_s, nouveau, formes::SaisieEntete, Creation(8, 2)));
    T.push_back(Reappro(u"LancementModifReappro"_s, gestion, formes::Demande, DemandeDde(kModifSupprReappro, sortes::Reappro, 2)));
    T.push_back(Reappro(u"Mn4_6_3PrdtStkReapproStocksSupprClick"_s, gestion, formes::Demande,
                        DemandeDde(kModifSupprReappro, sortes::Reappro, 2)));
}

} // namespace commandes
