#include "app/launcher_openers.h"

#include "app/form_openers.h"
#include "app/frm_choix_db_click.h"
#include "app/frm_chx_impr_ecr.h"
#include "app/frm_reglts.h"

using namespace Qt::Literals::StringLiterals;

void RegisterLauncherDialogs()
{
    TFormOpeners &openers = TFormOpeners::Instance();
    openers.Register(u"TFrmChoixDbClick"_s, [](TPrincipal &principal, const TFormRequest &request) {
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
    openers.Register(u"TFrmReglts"_s, [](TPrincipal &principal, const TFormRequest &) {
        return ui::Form::Create<TFrmReglts>(principal)->ShowModal();
    });
}
