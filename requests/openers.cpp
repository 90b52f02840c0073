#include "requests/openers.h"

#include "requests/conversion/frm_lw_doc.h"
#include "requests/document_operations.h"
#include "requests/request_form/frm_a_rech_tiers.h"
#include "requests/frm_aut_frm_action.h"
#include "requests/banking/frm_rem_caisse.h"
#include "requests/banking/frm_rem_chqs.h"
#include "requests/banking/frm_z_bank.h"
#include "requests/payments/payment_warnings.h"
#include "requests/editions/reminder_levels.h"
#include "requests/request_form/menu_hooks.h"
#include "requests/request_form/frm_dmde.h"
#include "requests/request_routines.h"

using namespace Qt::Literals::StringLiterals;

std::vector<TStartupForm> RegisterRequestsForms()
{
    // The payment warnings take no request field: their texts are their own
    // and their answer goes to the main window's fields.
    RegisterModal<TFrmAvertissementQuestPmt>(formes::AvertissementQuestPmt);
    RegisterModal<TFrmAvertissementQuestPmtBS>(formes::AvertissementQuestPmtBS);
    RegisterModal<TFrmAvertissementDlgPmt>(formes::AvertissementDlgPmt);
    // The conversion takes the source document and the two kinds.
    RegisterWithRequest<TFrmLwDoc>(formes::Conversion);
    RegisterWithRequest<TFrmZBank>(formes::Banque);
    RegisterModal<TFrmRemCaisse>(formes::RemiseCaisse);
    RegisterModal<TFrmRemChqs>(formes::RemiseCheques);
    InscrireTableDemandes();
    // The grid's pop-up items: reminder levels and the state and comment.
    MenusDemande().MajRlcLgnVersHautBas = MajRlcLgnVersHautBas;
    MenusDemande().ModifierEtatCommentaire = ModifierEtatCommentaire;
    MenusDemande().ModifierEtatCommentaireDisponible = ModifierEtatCommentaireDisponible;
    // The request form can open on a request whose routine exists and
    // whose forms are registered; the chooser while one of its items can.
    RegisterWithRequest<TFrmDmde>(formes::Demande, [](const TFormRequest &R) {
        bool ok = false;
        const int code = R.value(demande::TypeDde).toInt(&ok);
        return ok && DemandeDisponible(static_cast<TTypeDemande>(code));
    });
    RegisterWithRequest<TFrmARechTiers>(formes::RechercheTiers);
    RegisterWithRequest<TAutFrmAction>(formes::AutresActions, &TAutFrmAction::Disponible);
    return {
        {formes::AvertissementQuestPmt, InstanceDemarrage<TFrmAvertissementQuestPmt>()},
        {formes::AvertissementDlgPmt, InstanceDemarrage<TFrmAvertissementDlgPmt>()},
        {formes::AvertissementQuestPmtBS, InstanceDemarrage<TFrmAvertissementQuestPmtBS>()},
    };
}
