#include "requests/openers.h"

#include "requests/conversion/frm_lw_doc.h"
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
    // The conversion takes the source document and the two kinds.
    RegisterWithRequest<TFrmLwDoc>(formes::Conversion);
    InscrireTableDemandes();
    return {
        // Made fresh by its opener for each conversion.
        {formes::Conversion, 8, {}},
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
