/*
 * Builds the list of forms for the start-up and runs the registration function of each folder. A
 * row of the list pairs a form's name with a number and a function that makes the form. Where that
 * function is empty the row still holds its place, so the sequence stays complete while there is
 * nothing to create. The two functions share no state of their own: one hands back a list, the
 * other calls the folders in turn.
 */
#include "program/forms.h"

#include "app/core/developer_option.h"
#include "app/core/form_openers.h"
#include "app/company/frm_chx_doss.h"
#include "app/forms/frm_gauge.h"
#include "app/forms/frm_repart.h"
#include "app/forms/frm_skins.h"
#include "app/shell/openers.h"
#include "documents/openers.h"
#include "parties/frm_val_libres_tiers.h"
#include "parties/openers.h"
#include "printing/openers.h"
#include "products/frm_ex_tree.h"
#include "products/frm_maj_stock.h"
#include "products/openers.h"
#include "requests/openers.h"
#include "tools/frm_ecr_sql.h"
#include "tools/openers.h"
#include "requests/payment_warnings.h"

namespace {

// A start-up instance that no global variable keeps: openers make fresh ones.
template <typename T>
std::function<std::unique_ptr<ui::Form>()> Instance()
{
    // Nothing here keeps a pointer to the new form, so whoever receives the unique_ptr is its
    // owner and destroys the form by letting it go. Rows that need the form reachable through a
    // global use InstanceDemarrage instead.
    return []() -> std::unique_ptr<ui::Form> { return ui::Form::Create<T>(); };
}

} // namespace

std::vector<TStartupForm> StartupForms()
{
    return {
        {QStringLiteral("TFrmEcrSql"), 11, OptionDeveloppeur() ? InstanceDemarrage(FrmEcrSql) : nullptr},
        {QStringLiteral("TFmSelTvaCopieConv"), 5, {}},
        {QStringLiteral("TMainForm"), 9, {}},
        {QStringLiteral("TListFact"), 5, {}},
        {QStringLiteral("TFrmListSaiFre"), 5, {}},
        {QStringLiteral("TFrmChxLw"), 6, {}},
        {QStringLiteral("TFrmGauge"), 1, InstanceDemarrage(FrmGauge)},
        {QStringLiteral("TFrmChxDiv"), 11, {}},
        {QStringLiteral("TFrmChxLwPrdt"), 7, {}},
        {QStringLiteral("TFrmAdressListe"), 5, {}},
        {QStringLiteral("TFrmLwChxDoss"), 1, {}},
        {QStringLiteral("TFrmLwDoc"), 8, {}},
        {QStringLiteral("TFmModDoc"), 5, {}},
        {QStringLiteral("TFrmChxDoss"), 1, Instance<TFrmChxDoss>()},
        {QStringLiteral("TFrmDmde"), 8, {}},
        {QStringLiteral("TFrmARechTiers"), 8, {}},
        {QStringLiteral("TFrmModifDocX"), 8, {}},
        {QStringLiteral("TAutFrmAction"), 8, {}},
        {QStringLiteral("TFrmPresDoc"), 9, {}},
        {QStringLiteral("TFrmExTree"), 7, Instance<TFrmExTree>()},
        {QStringLiteral("TFrmLigneAchat"), 5, {}},
        {QStringLiteral("TFrmMajStock"), 7, Instance<TFrmMajStock>()},
        {QStringLiteral("TFmStats"), 11, {}},
        {QStringLiteral("TFrmConsultCreaArchive"), 11, {}},
        {QStringLiteral("TfrmExp"), 1, {}},
        {QStringLiteral("TFrmEnvoiMail"), 11, {}},
        {QStringLiteral("TFrmSmptMail"), 11, {}},
        {QStringLiteral("TIntegrFrm"), 9, {}},
        {QStringLiteral("TFmGestTva"), 11, {}},
        {QStringLiteral("TFrmChoixDbClick"), 1, {}},
        {QStringLiteral("TFrmSaiLigne"), 5, {}},
        {QStringLiteral("TFrmComment"), 5, {}},
        {QStringLiteral("TFConfirm"), 1, {}},
        {QStringLiteral("TFmGestMod"), 5, {}},
        {QStringLiteral("TFrmChxLwBis"), 6, {}},
        {QStringLiteral("TFrmAvertissement"), 11, {}},
        {QStringLiteral("TFrmRTD"), 9, {}},
        {QStringLiteral("TForm1"), 11, {}},
        {QStringLiteral("TFormSaveAs"), 11, {}},
        {QStringLiteral("TLinkPpalFrm"), 1, {}},
        {QStringLiteral("TFrmValLibresTiers"), 6, Instance<TFrmValLibresTiers>()},
        {QStringLiteral("TFrmAlarm"), 11, {}},
        {QStringLiteral("TFrmSkins"), 1, Instance<TFrmSkins>()},
        {QStringLiteral("TFrmAgenda"), 11, {}},
        {QStringLiteral("TFrmAvertissementQuestPmt"), 8, Instance<TFrmAvertissementQuestPmt>()},
        {QStringLiteral("TFrmAvertissementDlgPmt"), 8, Instance<TFrmAvertissementDlgPmt>()},
        {QStringLiteral("TFrmAvertissementQuestPmtBS"), 8, Instance<TFrmAvertissementQuestPmtBS>()},
        {QStringLiteral("TFrmRemChqs"), 8, {}},
        {QStringLiteral("TFrmZBank"), 8, {}},
        {QStringLiteral("TFrmRemCaisse"), 8, {}},
        {QStringLiteral("TFrmXLS"), 11, {}},
        {QStringLiteral("TFrmImportListe"), 11, {}},
        {QStringLiteral("TMainFormXX"), 9, {}},
        {QStringLiteral("TFrmSaiKs"), 10, {}},
        {QStringLiteral("TFrmXXSai"), 10, {}},
        {QStringLiteral("TZFrmChxLwPrdt"), 7, {}},
        {QStringLiteral("TZFrmChxLwBis"), 6, {}},
        {QStringLiteral("TFrmChx_ImprEcr"), 1, {}},
        {QStringLiteral("TAideFrm"), 1, {}},
        {QStringLiteral("TFrmRepart"), 1, InstanceFrmRepart},
        {QStringLiteral("TFrmReglts"), 1, {}},
    };
}

// These calls must come before a form that asks TFormOpeners what is available. TFrmSaiKs, for
// one, asks in its constructor and disables its list and customer buttons when the answer is no,
// so an opener registered after that would leave them greyed.
void RegisterForms()
{
    RegisterShellForms();
    RegisterDocumentsForms();
    RegisterPartiesForms();
    RegisterProductsForms();
    RegisterRequestsForms();
    RegisterPrintingForms();
    RegisterToolsForms();
}
