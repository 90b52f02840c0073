#include "tools/openers.h"

#include "app/core/developer_option.h"
#include "app/core/form_openers.h"
#include "platform/ui/form.h"
#include "tools/frm_chx_div.h"
#include "tools/frm_ecr_sql.h"
#include "tools/gest_tva/fm_gest_tva.h"
#include "tools/serie_tva.h"

void RegisterToolsForms()
{
    TFormOpeners &openers = TFormOpeners::Instance();
    openers.Register(outils::GestionTva, [](TPrincipal &P, const TFormRequest &request) {
        if (request.contains(outils::IdNouveauTxToY)) {
            ChangtBascltTxDefautTva(P, QString(), request.value(outils::IdNouveauTxToY));
            return int(ui::mrOk);
        }
        return ui::Form::Create<TFmGestTva>(P)->ShowModal();
    });
    openers.Register(formes::ListesDiverses, [](TPrincipal &P, const TFormRequest &request) {
        auto form = ui::Form::Create<TFrmChxDiv>(P);
        form->TypSaiDiv = request.value(outils::TypSaiDiv);
        form->IdTableModif = request.value(outils::IdTableModif);
        if (!form->ControleDemande())
            return int(ui::mrCancel);
        form->PageCtrl->SetActivePage(request.value(outils::ActivePage) == outils::PageListe ? form->sTabSheet2
                                                                                             : form->sTabSheet1);
        return form->ShowModal();
    });
    if (OptionDeveloppeur())
        openers.Register(formes::GenerateurSql, [](TPrincipal &, const TFormRequest &request) {
            // The instance of the run when the start-up made it.
            std::unique_ptr<TFrmEcrSql> fresh;
            TFrmEcrSql *form = FrmEcrSql;
            if (!form) {
                fresh = ui::Form::Create<TFrmEcrSql>();
                form = fresh.get();
            }
            form->Proposer(request.value(kNomsProposes).split(u'\n', Qt::SkipEmptyParts));
            return form->ShowModal();
        });
}
