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

// Payments by cheque and by other means are the same request on a customer invoice; the
// sub-request text, "CHQ" or "HCHQ", is what separates them.
TFormRequest Paiement(const QString &TypeSousDde)
{
    return DemandeDde(demandes::Paiement, sortes::Facture, sortes_tiers::Clients, TypeSousDde);
}

// The payment menu opens with its top-left corner on the control's.
void MenuPaiements(TPrincipal &P, QWidget *Source)
{
    // Without a menu there is nothing to open, and the command ends silently.
    if (!P.SousMenuPmtPpal)
        return;
    // The control's own corner (0, 0) is turned into screen coordinates: a control at (200, 80) on
    // the screen gets the menu at (200, 80). ExecuterCommande may pass no control, since its
    // Source defaults to null, and the menu then opens at the mouse pointer.
    P.SousMenuPmtPpal->Popup(Source ? Source->mapToGlobal(QPoint(0, 0)) : QCursor::pos());
}

} // namespace

void PaiementsEtEditions(std::vector<TCommande> &T)
{
    for (const QString &nom : {u"QBtnDClick"_s, u"BtnRgltPopUpClick"_s, u"LnkPmtFreCltClick"_s,
                               u"LnkClientEnregisterPaiementClick"_s}) {
        // No form is named because the steps only show a menu, so availability rests entirely on
        // the list set on the next line.
        T.push_back(Etapes(nom, QString(), MenuPaiements));
        // MenuPaiements does not read these names. They serve the availability test, so they must
        // be kept in step with the entries of the popup menu.
        T.back().Menu = {u"SmnBtnPmtHorsChqClick"_s, u"SmnBtnPmtChqClick"_s, u"SmnBtnPmtRemChqClick"_s};
    }
    T.push_back(Ouvrir(u"SmnBtnPmtHorsChqClick"_s, formes::Demande, Paiement(u"HCHQ"_s)));
    T.push_back(Ouvrir(u"SmnBtnPmtChqClick"_s, formes::Demande, Paiement(u"CHQ"_s)));
    T.push_back(Ouvrir(u"SmnBtnPmtRemChqClick"_s, formes::RemiseCheques));
    // The chooser is worth opening once one of its buttons works.
    T.push_back(Ouvrir(u"Tile_Acc_PPALItem1Click"_s, formes::Reglements));
    // This entry has both a form and a list, and both conditions hold: the chooser's form must be
    // available, and so must at least one of the three commands. If only the cheque deposit works,
    // the chooser still opens; without its own form it stays disabled.
    T.back().Menu = {u"SmnBtnPmtChqClick"_s, u"SmnBtnPmtHorsChqClick"_s, u"SmnBtnPmtRemChqClick"_s};

    // These customer commands all pass the invoice kind and the customer party, and differ only in
    // their request code.
    T.push_back(Ouvrir(u"Mn2_8ClientAnnulPmtClick"_s, formes::Demande,
                       DemandeDde(demandes::AnnulationPaiement, sortes::Facture, sortes_tiers::Clients)));
    T.push_back(Ouvrir(u"LancementRlc"_s, formes::Demande,
                       DemandeDde(demandes::Relances, sortes::Facture, sortes_tiers::Clients)));
    T.push_back(Ouvrir(u"EditionTraitesClts"_s, formes::Demande,
                       DemandeDde(demandes::TraitesClts, sortes::Facture, sortes_tiers::Clients)));
    T.push_back(Ouvrir(u"SuppressionEditionTraitesClts"_s, formes::Demande,
                       DemandeDde(demandes::AnnulationTraitesClts, sortes::Facture, sortes_tiers::Clients)));
    T.push_back(Ouvrir(u"EditionReleveFreClts"_s, formes::Demande,
                       DemandeDde(demandes::ReleveFactures, sortes::Facture, sortes_tiers::Clients)));
    T.push_back(Ouvrir(u"EditionLivreRecettesClts"_s, formes::Demande,
                       DemandeDde(demandes::LivreRecettes, sortes::Facture, sortes_tiers::Clients)));

    // This command and PaiementFournisseurAchats carry the same request under two names, so a
    // change to one should normally be made to both.
    T.push_back(Ouvrir(u"EditionRlvPmtTitresFrn"_s, formes::Demande,
                       DemandeDde(demandes::TitrePaiementFrn, sortes::FactureAchat, sortes_tiers::Fournisseurs)));
    T.push_back(Ouvrir(u"PaiementFournisseurAchats"_s, formes::Demande,
                       DemandeDde(demandes::TitrePaiementFrn, sortes::FactureAchat, sortes_tiers::Fournisseurs)));
    T.push_back(Ouvrir(u"EditionTraitesFrn"_s, formes::Demande,
                       DemandeDde(demandes::TraitesFrn, sortes::FactureAchat, sortes_tiers::Fournisseurs)));
    T.push_back(Ouvrir(u"SuppressionEditionTraitesFrn"_s, formes::Demande,
                       DemandeDde(demandes::AnnulationTraitesFrn, sortes::FactureAchat, sortes_tiers::Fournisseurs)));
    T.push_back(Ouvrir(u"AnnulationPaiementFournisseurAchats"_s, formes::Demande,
                       DemandeDde(demandes::AnnulationPaiementFrn, sortes::FactureAchat, sortes_tiers::Fournisseurs)));
    T.push_back(Ouvrir(u"EditionLivreDepensesFrn"_s, formes::Demande,
                       DemandeDde(demandes::LivreDepenses, sortes::FactureAchat, sortes_tiers::Fournisseurs)));

    T.push_back(Ouvrir(u"Mn7_4_XXEditionsCaisseClick"_s, formes::RemiseCaisse));
    // Four menu entries lead to the one receipt form, opened with no request fields, so it cannot
    // tell which of them was used.
    for (const QString &nom : {u"LnkClientRecuTitreDonsClick"_s, u"Mn7_7Bis_EditionsRecuTitresDonsClick"_s,
                               u"ReuauTitredesDoncerfa1Click"_s, u"ReuTitreDonsAssociations1Click"_s})
        T.push_back(Ouvrir(nom, formes::RecuDons));
}

} // namespace commandes
