#include "parties/openers.h"

#include "app/core/form_openers.h"
#include "parties/party_form/frm_chx_lw.h"
#include "platform/ui/containers.h"
#include "platform/ui/text_controls.h"

namespace {

// Applies the request to a fresh form and shows it; the pick target lives
// only as long as the form.
template <typename T>
TFormOpener Ouvreur()
{
    return [](TPrincipal &Ppal, const TFormRequest &r) {
        namespace rq = tiers::requete;
        auto f = ui::Form::Create<T>(Ppal);
        f->sPageControl1->SetActivePage(r.value(rq::ActivePage) == QStringLiteral("sTabSheet2") ? f->sTabSheet2
                                                                                             : f->sTabSheet1);
        if (r.contains(rq::TypSai))
            f->TypSai->SetCaption(r.value(rq::TypSai));
        f->IdTypeTiersTrait = r.value(rq::IdTypeTiersTrait, QStringLiteral("1")).toInt();
        f->TypeOuvertureTiers = r.value(rq::TypeOuvertureTiers);
        f->EdtRechClient->SetText(r.value(rq::EdtRechClient));
        f->XQST_DCF_Nom->SetText(r.value(rq::XQST_DCF_Nom));
        f->RetourTable = r.value(rq::RetourTable);
        f->FrmDde = r.value(rq::FrmDde);
        f->FRM_RETOUR = r.value(rq::FRM_RETOUR);
        f->Cible = r.Cible;
        return f->ShowModal();
    };
}

} // namespace

void RegisterPartiesForms()
{
    TFormOpeners &openers = TFormOpeners::Instance();
    openers.Register(QStringLiteral("TFrmChxLw"), Ouvreur<TFrmChxLw>());
    openers.Register(formes::FicheTiers, Ouvreur<TFrmChxLw>());
    openers.Register(QStringLiteral("TFrmChxLwBis"), Ouvreur<TFrmChxLwBis>());
    openers.Register(QStringLiteral("TZFrmChxLwBis"), Ouvreur<TZFrmChxLwBis>());
}
