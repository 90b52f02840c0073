#include "tools/openers.h"

#include "app/core/form_openers.h"
#include "app/core/mail_request.h"
#include "platform/ui/form.h"
#include "tools/frm_chx_div.h"
#include "tools/gest_tva/fm_gest_tva.h"
#include "tools/mail/frm_avertissement.h"
#include "tools/mail/frm_envoi_mail.h"
#include "tools/mail/frm_smpt_mail.h"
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
    openers.Register(outils::AvertissementMail,
                     [](TPrincipal &, const TFormRequest &) { return ui::Form::Create<TFrmAvertissement>()->ShowModal(); });
    openers.Register(outils::ParametresMail,
                     [](TPrincipal &P, const TFormRequest &) { return ui::Form::Create<TFrmSmptMail>(P)->ShowModal(); });
    openers.Register(envoimail::Forme, [](TPrincipal &P, const TFormRequest &request) {
        auto form = ui::Form::Create<TFrmEnvoiMail>(P);
        form->EvMailAdresseRecept = request.value(envoimail::AdresseRecept);
        form->EvMailDocTypeSpeStr_DCC_DON = request.value(envoimail::DocTypeSpe);
        form->EvMailDocTypeInt = request.value(envoimail::DocTypeInt).toInt();
        form->EvMailRefNumDoc = request.value(envoimail::RefNumDoc);
        form->EvMailDateDoc = request.value(envoimail::DateDoc);
        form->StrCheminPieceJointe = request.value(envoimail::CheminPieceJointe);
        return form->ShowModal();
    });
}
