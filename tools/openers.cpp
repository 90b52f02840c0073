#include "tools/openers.h"

#include "app/core/form_openers.h"
#include "app/core/mail_request.h"
#include "platform/ui/form.h"
#include "tools/archives/frm_consult_crea_archive.h"
#include "tools/frm_agenda.h"
#include "tools/frm_chx_div.h"
#include "tools/gest_tva/fm_gest_tva.h"
#include "tools/letters/frm_letters.h"
#include "tools/mail/frm_avertissement.h"
#include "tools/mail/frm_envoi_mail.h"
#include "tools/mail/frm_smpt_mail.h"
#include "tools/reminders/frm_alarm.h"
#include "tools/serie_tva.h"
#include "tools/spreadsheet/frm_xls.h"
#include "tools/statistics/fm_stats.h"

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
    openers.Register(outils::Statistiques, [](TPrincipal &P, const TFormRequest &) {
        return ui::Form::Create<TFmStats>(P)->ShowModal();
    });
    // The archive form opens on its first page, whatever page is asked.
    openers.Register(outils::Archives, [](TPrincipal &P, const TFormRequest &) {
        return ui::Form::Create<TFrmConsultCreaArchive>(P)->ShowModal();
    });
    openers.Register(outils::Courrier, [](TPrincipal &P, const TFormRequest &) {
        auto form = ui::Form::Create<TForm1>(P);
        form->LocaliserDossierModeles();
        return form->ShowModal();
    });
    // Opened by the main window to manage the reminders, and by the
    // scheduler to show the one that falls due.
    openers.Register(formes::Rappels, [](TPrincipal &P, const TFormRequest &request) {
        auto form = ui::Form::Create<TFrmAlarm>(P);
        form->AppliquerDemande(request);
        return form->ShowModal();
    });
    openers.Register(outils::Agenda, [](TPrincipal &P, const TFormRequest &) {
        return ui::Form::Create<TFrmAgenda>(P)->ShowModal();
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
    openers.Register(formes::Tableur, [](TPrincipal &P, const TFormRequest &request) {
        auto form = ui::Form::Create<TFrmXLS>(P);
        form->ActivePageIndex = request.value(tableur::ActivePageIndex).toInt();
        form->PosOuvCbxE = request.value(tableur::PosOuvCbxE).toInt();
        form->PosOuvCbxI = request.value(tableur::PosOuvCbxI).toInt();
        return form->ShowModal();
    });
}
