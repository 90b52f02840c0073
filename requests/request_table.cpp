/*
 * Fills the routine table, giving each request code its "Valider" routine, its first-choice
 * routine, the forms the code needs and the forms only the first choice needs, in that order.
 * Nothing runs here: the routines are stored and called later with a TDemandeEnCours. An empty
 * form list sets no requirement, so such a code is available as soon as it is registered.
 */
#include "requests/request_routines.h"

#include "app/core/openers/form_openers.h"
#include "app/core/openers/mail_request.h"
#include "platform/ui/modal_host.h"
#include "requests/editions/batch_editions.h"
#include "requests/editions/books.h"
#include "requests/document_operations.h"
#include "requests/payments/payment_requests.h"
#include "requests/payments/payment_reversal.h"

using namespace Qt::Literals::StringLiterals;

// The routine of each request code, one line per code, in code order.
void InscrireTableDemandes()
{
    const QString saisieEntete = formes::SaisieEntete;
    const QStringList moteur{formes::MoteurImpression};
    // Livre is captured by value because the returned routine lives on in the table after this
    // function has ended.
    const auto livre = [](const QString &Livre) {
        return [Livre](TDemandeEnCours &D) { Proc19EdtLivreRecetteDepense(D, Livre); };
    };
    InscrireDemande(demandes::Paiement, {Proc0Pmt, {}, {}, {}});
    // Several codes share this routine; the TDemandeEnCours it receives carries the code in
    // TypeDde.
    InscrireDemande(demandes::Relances, {LanctEdtDocsRlcPmtTrtRlv, {}, moteur, {}});
    // The mail form is listed for the first choice alone: if it is not registered, that button is
    // unavailable but "Valider" still works.
    InscrireDemande(demandes::Reedition, {Proc2DdeReedit, [](TDemandeEnCours &d) { DdeEditionDocX(d, true); }, moteur,
                        {envoimail::Forme}});
    InscrireDemande(demandes::Modification, {Proc3DdeModification, {}, {saisieEntete}, {}});
    InscrireDemande(demandes::Validation, {Proc4ValidDocX, {}, {}, {}});
    InscrireDemande(demandes::CopieSur, {Proc5DdeCopieSur, {}, {saisieEntete}, {}});
    InscrireDemande(demandes::BlVersFacture, {Proc6BlVersFr, {}, {formes::Conversion}, {}});
    InscrireDemande(demandes::FactureVersBl, {Proc7FrVersBl, {}, {formes::Conversion}, {}});
    InscrireDemande(demandes::DevisVersFacture, {Proc8DvVersFr, {}, {formes::Conversion}, {}});
    InscrireDemande(demandes::EnvoiMail, {Proc2DdeReedit, {}, moteur, {}});
    InscrireDemande(demandes::Suppression, {Proc10SuppressionDocX, {}, {}, {}});
    InscrireDemande(demandes::AnnulationPaiement, {Proc11AnnulPmt, {}, {}, {}});
    InscrireDemande(demandes::AnnulationValidation, {Proc12AnnulValidDocX, {}, {}, {}});
    InscrireDemande(demandes::TitrePaiementFrn, {LanctEdtDocsRlcPmtTrtRlv, {}, moteur, {}});
    InscrireDemande(demandes::ValidationPaiementsFrn, {LanctValidAchat, {}, {}, {}});
    InscrireDemande(demandes::TraitesFrn, {LanctEdtDocsRlcPmtTrtRlv, {}, moteur, {}});
    InscrireDemande(demandes::TraitesClts, {LanctEdtDocsRlcPmtTrtRlv, {}, moteur, {}});
    InscrireDemande(demandes::ReleveImpayes, {LanctEdtDocsRlcPmtTrtRlv, {}, moteur, {}});
    // Both books run the same procedure, told apart by the text bound here.
    InscrireDemande(demandes::LivreDepenses, {livre(u"Dep"_s), {}, moteur, {}});
    InscrireDemande(demandes::LivreRecettes, {livre(u"Rec"_s), {}, moteur, {}});
    // Request 20 is kept dressed as the supplier payments, and does nothing.
    InscrireDemande(demandes::Inactive, {[](TDemandeEnCours &) { ui::ShowMessage(u"INACTIF"_s); }, {}, {}, {}});
    InscrireDemande(demandes::AnnulationPaiementFrn, {LanctSuppressionTraitesPmt, {}, {}, {}});
    InscrireDemande(demandes::ReleveFrn, {LanctEdtDocsRlcPmtTrtRlv, {}, moteur, {}});
    InscrireDemande(demandes::ReleveFactures, {LanctEdtDocsRlcPmtTrtRlv, {}, moteur, {}});
    InscrireDemande(demandes::AnnulationTraitesClts, {LanctSuppressionTraitesPmt, {}, {}, {}});
    InscrireDemande(demandes::AnnulationTraitesFrn, {LanctSuppressionTraitesPmt, {}, {}, {}});
    // "Valider" modifies and the first-choice button deletes. The entry form stands in the common
    // list, so PremierChoixDisponible also requires it for the deletion.
    InscrireDemande(demandes::ModifSupprReappro, {Proc3DdeModification, Proc10SuppressionDocX, {saisieEntete}, {}});
    InscrireDemande(demandes::ModifSupprAchat, {Proc3DdeModification, Proc10SuppressionDocX, {saisieEntete}, {}});
}
