#include "app/launcher_openers.h"

#include "app/form_openers.h"
#include "app/frm_choix_db_click.h"
#include "app/frm_chx_impr_ecr.h"
#include "app/frm_lw_chx_doss.h"
#include "app/frm_reglts.h"

using namespace Qt::Literals::StringLiterals;

void RegisterLauncherDialogs()
{
    TFormOpeners &openers = TFormOpeners::Instance();
    openers.Register(formes::ChoixDbClick, [](TPrincipal &principal, const TFormRequest &request) {
        auto form = ui::Form::Create<TFrmChoixDbClick>(principal);
        form->RcptTypeDocFrm = request.value(u"RcptTypeDocFrm"_s);
        form->RcptTypeTiersFrm = request.value(u"RcptTypeTiersFrm"_s);
        form->RcptTypeIdDoc = request.value(u"RcptTypeIdDoc"_s);
        form->RcptTypeIdTiers = request.value(u"RcptTypeIdTiers"_s);
        return form->ShowModal();
    });
    openers.Register(u"TFrmChx_ImprEcr"_s, [](TPrincipal &principal, const TFormRequest &) {
        return ui::Form::Create<TFrmChx_ImprEcr>(principal)->ShowModal();
    });
    openers.Register(formes::Reglements, [](TPrincipal &principal, const TFormRequest &) {
        return ui::Form::Create<TFrmReglts>(principal)->ShowModal();
    });
}

void RegisterCompanySettingsForm()
{
    // Request fields of "TFrmLwChxDoss":
    //   "TypSai"  "INSERT" creates a new company file; anything else (or no
    //             field) edits the settings of the open company.
    //   "Page"    the page shown first: "Generalites" (or "PgDossGeneral"),
    //             "Complements" (or "Pg1DossCompltTva"), or the name of any
    //             other page of the form ("PgDossDtLimNum", "PgDossRib",
    //             "PgDossStocks", "PgDossImpressions", "PgDossEchPmts",
    //             "PgDossSaisieOptions"); none or an unknown name leaves each
    //             page control on its first page.
    // "ActivePage" (the outer page, which has only "sTabSheet1") is accepted
    // and needs nothing. Refusing the settings while an archived year is
    // consulted is the command's business, before it opens the form.
    TFormOpeners::Instance().Register(formes::GestionDossier, [](TPrincipal &, const TFormRequest &request) {
        auto form = ui::Form::Create<TFrmLwChxDoss>();
        if (request.value(u"TypSai"_s) == u"INSERT"_s) {
            form->TypSai = u"INSERT"_s;
        } else {
            form->TypSai = u"UPDATE"_s;
            form->OuvDistante = u"P"_s;
        }
        form->PageDemandee = request.value(u"Page"_s);
        return form->ShowModal();
    });
}
