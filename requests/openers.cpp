#include "requests/openers.h"

#include "requests/frm_rem_caisse.h"
#include "requests/frm_rem_chqs.h"
#include "requests/frm_z_bank.h"
#include "requests/payment_warnings.h"
#include "requests/request_routines.h"

using namespace Qt::Literals::StringLiterals;

std::vector<TStartupForm> RegisterRequestsForms()
{
    // The payment warnings take no request field: their texts are their own
    // and their answer goes to the main window's fields.
    RegisterModal<TFrmAvertissementQuestPmt>(formes::AvertissementQuestPmt);
    RegisterModal<TFrmAvertissementQuestPmtBS>(formes::AvertissementQuestPmtBS);
    RegisterModal<TFrmAvertissementDlgPmt>(formes::AvertissementDlgPmt);
    RegisterWithRequest<TFrmZBank>(u"TFrmZBank"_s);
    RegisterModal<TFrmRemCaisse>(u"TFrmRemCaisse"_s);
    RegisterModal<TFrmRemChqs>(formes::RemiseCheques);
    InscrireTableDemandes();
    return {
        {u"TFrmLwDoc"_s, 8, {}},
        {formes::Demande, 8, {}},
        {u"TFrmARechTiers"_s, 8, {}},
        {u"TFrmModifDocX"_s, 8, {}},
        {u"TAutFrmAction"_s, 8, {}},
        {formes::AvertissementQuestPmt, 8, InstanceDemarrage<TFrmAvertissementQuestPmt>()},
        {formes::AvertissementDlgPmt, 8, InstanceDemarrage<TFrmAvertissementDlgPmt>()},
        {formes::AvertissementQuestPmtBS, 8, InstanceDemarrage<TFrmAvertissementQuestPmtBS>()},
        {formes::RemiseCheques, 8, {}},
        {u"TFrmZBank"_s, 8, {}},
        {u"TFrmRemCaisse"_s, 8, {}},
    };
}
