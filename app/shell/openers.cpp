#include "app/shell/openers.h"

#include "app/company/frm_chx_doss.h"
#include "app/company/frm_lw_chx_doss.h"
#include "app/core/openers/form_openers.h"
#include "app/forms/frm_choix_db_click.h"
#include "app/forms/frm_chx_impr_ecr.h"
#include "app/forms/frm_exp.h"
#include "app/forms/frm_repart.h"
#include "app/forms/frm_reglts.h"
#include "app/forms/frm_skins.h"
#include "app/forms/link_ppal_frm.h"
#include "app/principal/principal.h"
#include "app/windows/frm_gauge.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void RegisterLauncherDialogs()
{
    TFormOpeners &openers = TFormOpeners::Instance();
    openers.Register(formes::ChoixDbClick, [](TPrincipal &principal, const TFormRequest &request) {
        auto form = ui::Form::Create<TFrmChoixDbClick>(principal);
        form->RcptTypeDocFrm = request.value(choixdbclick::RcptTypeDocFrm);
        form->RcptTypeTiersFrm = request.value(choixdbclick::RcptTypeTiersFrm);
        form->RcptTypeIdDoc = request.value(choixdbclick::RcptTypeIdDoc);
        form->RcptTypeIdTiers = request.value(choixdbclick::RcptTypeIdTiers);
        return form->ShowModal();
    });
    RegisterModal<TFrmChx_ImprEcr>(formes::ChoixImpression);
    RegisterModal<TFrmReglts>(formes::Reglements);
}

void RegisterCompanySettingsForm()
{
    // Request fields of "TFrmLwChxDoss" (form_openers.h):
    //   TypSai  "INSERT" creates a new company file; anything else (or no
    //           field) edits the settings of the open company.
    //   Page    the page shown first: "Generalites" (or "PgDossGeneral"),
    //           "Complements" (or "Pg1DossCompltTva"), or the name of any
    //           other page of the form ("PgDossDtLimNum", "PgDossRib",
    //           "PgDossStocks", "PgDossImpressions", "PgDossEchPmts",
    //           "PgDossSaisieOptions"); none or an unknown name leaves each
    //           page control on its first page.
    // Refusing the settings while an archived year is consulted is the
    // command's business, before it opens the form.
    TFormOpeners::Instance().Register(formes::GestionDossier, [](TPrincipal &, const TFormRequest &request) {
        auto form = ui::Form::Create<TFrmLwChxDoss>();
        if (request.value(dossier::TypSai) == u"INSERT"_s) {
            form->TypSai = u"INSERT"_s;
        } else {
            form->TypSai = u"UPDATE"_s;
            form->OuvDistante = u"P"_s;
        }
        form->PageDemandee = request.value(dossier::Page);
        return form->ShowModal();
    });
}

// The link form takes the request fields of lien:: (form_openers.h).
void RegisterLinkForm()
{
    TFormOpeners::Instance().Register(formes::LienPanneau, [](TPrincipal &, const TFormRequest &request) {
        auto form = ui::Form::Create<TLinkPpalFrm>();
        form->TypSaiDiv = request.value(lien::TypSaiDiv);
        if (form->TypSaiDiv != u"INSERT"_s) {
            form->IdElementModif = request.value(lien::IdElementModif);
            form->EdtNomRaccourci->SetText(request.value(lien::Nom));
            form->EdtCheminRaccourci->SetText(request.value(lien::Chemin));
        }
        return form->ShowModal();
    });
}

} // namespace

std::vector<TStartupForm> RegisterShellForms()
{
    RegisterLauncherDialogs();
    RegisterCompanySettingsForm();
    RegisterLinkForm();
    TFormOpeners &openers = TFormOpeners::Instance();
    // The chooser is shown over the main window; its result is mrAbort when
    // the person asked to end the program from it.
    openers.Register(formes::ChoixDossier, [](TPrincipal &, const TFormRequest &) {
        auto chooser = ui::Form::Create<TFrmChxDoss>();
        const int result = chooser->ShowModal();
        return chooser->FinApplicationDemandee ? int(ui::mrAbort) : result;
    });
    RegisterModal<TFrmSkins>(formes::Styles);
    RegisterModal<TfrmExp>(formes::Sauvegarde);
    // The search chooser comes to the front as it is; it does not wait.
    openers.Register(formes::Recherches, [](TPrincipal &, const TFormRequest &) {
        if (FrmRepart) {
            FrmRepart->show();
            FrmRepart->raise();
            FrmRepart->activateWindow();
        }
        return int(ui::mrNone);
    });
    return {
        {formes::Jauge, InstanceDemarrage(FrmGauge)},
        {formes::ChoixDossier, InstanceDemarrage<TFrmChxDoss>()},
        {formes::Styles, InstanceDemarrage<TFrmSkins>()},
        {formes::Recherches, InstanceFrmRepart},
    };
}
