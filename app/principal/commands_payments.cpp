// Payment, reminder and edition commands: the document request form with a
// request code, the payment menu, the cheque deposit, the cash count sheet
// and the donation receipt.

#include <QCursor>
#include <QWidget>

#include "app/principal/commands_groups.h"
#include "app/core/openers/form_openers.h"
#include "app/core/values/document_kind.h"
#include "app/principal/principal.h"
#include "platform/ui/menus.h"

using namespace Qt::Literals::StringLiterals;

namespace commandes {

namespace {

// Request codes of the document request form.
constexpr int kPaiement = 0;
constexpr int kRelances = 1;
constexpr int kAnnulationPaiement = 11;
constexpr int kTitrePaiementFrn = 13;
constexpr int kTraitesFrn = 15;
constexpr int kTraitesClts = 16;
constexpr int kLivreDepenses = 18;
constexpr int kLivreRecettes = 19;
constexpr int kAnnulationPaiementFrn = 21;
constexpr int kReleveFactures = 23;
constexpr int kAnnulationTraitesClts = 24;
constexpr int kAnnulationTraitesFrn = 25;

TFormRequest Paiement(const QString &TypeSousDde)
{
    return DemandeDde(kPaiement, sortes::Facture, 1, TypeSousDde);
}

// The payment menu opens with its top-left corner on the control's.
void MenuPaiements(TPrincipal &P, QWidget *Source)
{
    if (!P.SousMenuPmtPpal)
        return;
    P.SousMenuPmtPpal->Popup(Source ? Source->mapToGlobal(QPoint(0, 0)) : QCursor::pos());
}

} // namespace

void PaiementsEtEditions(std::vector<TCommande> &T)
{
    for (const QString &nom : {u"QBtnDClick"_s, u"BtnRgltPopUpClick"_s, u"LnkPmtFreCltClick"_s,
                               u"LnkClientEnregisterPaiementClick"_s}) {
        T.push_back(Etapes(nom, QString(), MenuPaiements));
        T.back().Menu = {u"SmnBtnPmtHorsChqClick"_s, u"SmnBtnPmtChqClick"_s, u"SmnBtnPmtRemChqClick"_s};
    }
    T.push_back(Ouvrir(u"SmnBtnPmtHorsChqClick"_s, formes::Demande, Paiement(u"HCHQ"_s)));
    T.push_back(Ouvrir(u"SmnBtnPmtChqClick"_s, formes::Demande, Paiement(u"CHQ"_s)));
    T.push_back(Ouvrir(u"SmnBtnPmtRemChqClick"_s, formes::RemiseCheques));
    // The chooser is worth opening once one of its buttons works.
    T.push_back(Ouvrir(u"Tile_Acc_PPALItem1Click"_s, formes::Reglements));
    T.back().Menu = {u"SmnBtnPmtChqClick"_s, u"SmnBtnPmtHorsChqClick"_s, u"SmnBtnPmtRemChqClick"_s};

    T.push_back(Ouvrir(u"Mn2_8ClientAnnulPmtClick"_s, formes::Demande, DemandeDde(kAnnulationPaiement, sortes::Facture, 1)));
    T.push_back(Ouvrir(u"LancementRlc"_s, formes::Demande, DemandeDde(kRelances, sortes::Facture, 1)));
    T.push_back(Ouvrir(u"EditionTraitesClts"_s, formes::Demande, DemandeDde(kTraitesClts, sortes::Facture, 1)));
    T.push_back(Ouvrir(u"SuppressionEditionTraitesClts"_s, formes::Demande, DemandeDde(kAnnulationTraitesClts, sortes::Facture, 1)));
    T.push_back(Ouvrir(u"EditionReleveFreClts"_s, formes::Demande, DemandeDde(kReleveFactures, sortes::Facture, 1)));
    T.push_back(Ouvrir(u"EditionLivreRecettesClts"_s, formes::Demande, DemandeDde(kLivreRecettes, sortes::Facture, 1)));

    T.push_back(Ouvrir(u"EditionRlvPmtTitresFrn"_s, formes::Demande, DemandeDde(kTitrePaiementFrn, sortes::FactureAchat, 2)));
    T.push_back(Ouvrir(u"PaiementFournisseurAchats"_s, formes::Demande, DemandeDde(kTitrePaiementFrn, sortes::FactureAchat, 2)));
    T.push_back(Ouvrir(u"EditionTraitesFrn"_s, formes::Demande, DemandeDde(kTraitesFrn, sortes::FactureAchat, 2)));
    T.push_back(Ouvrir(u"SuppressionEditionTraitesFrn"_s, formes::Demande, DemandeDde(kAnnulationTraitesFrn, sortes::FactureAchat, 2)));
    T.push_back(Ouvrir(u"AnnulationPaiementFournisseurAchats"_s, formes::Demande,
                       DemandeDde(kAnnulationPaiementFrn, sortes::FactureAchat, 2)));
    T.push_back(Ouvrir(u"EditionLivreDepensesFrn"_s, formes::Demande, DemandeDde(kLivreDepenses, sortes::FactureAchat, 2)));

    T.push_back(Ouvrir(u"Mn7_4_XXEditionsCaisseClick"_s, u"TFrmRemCaisse"_s));
    for (const QString &nom : {u"LnkClientRecuTitreDonsClick"_s, u"Mn7_7Bis_EditionsRecuTitresDonsClick"_s,
                               u"ReuauTitredesDoncerfa1Click"_s, u"ReuTitreDonsAssociations1Click"_s})
        T.push_back(Ouvrir(nom, u"TFrmRTD"_s));
}

} // namespace commandes
