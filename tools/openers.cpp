#include "tools/openers.h"

#include "app/core/openers/archive_recovery.h"
#include "app/core/services/developer_option.h"
#include "app/core/openers/mail_request.h"
#include "tools/archives/frm_consult_crea_archive.h"
#include "tools/archives/year_archive.h"
#include "tools/frm_agenda.h"
#include "tools/lookup_lists/frm_chx_div.h"
#include "tools/frm_ecr_sql.h"
#include "tools/letters/frm_letters.h"
#include "tools/mail/frm_avertissement.h"
#include "tools/mail/frm_envoi_mail.h"
#include "tools/mail/frm_smpt_mail.h"
#include "tools/reminders/frm_alarm.h"
#include "tools/spreadsheet/frm_xls.h"
#include "tools/statistics/fm_stats.h"
#include "tools/vat_series/fm_gest_tva.h"

std::vector<TStartupForm> RegisterToolsForms()
{
    RegisterWithRequest<TFmGestTva>(formes::GestionTva);
    RegisterWithRequest<TFrmChxDiv>(formes::ListesDiverses);
    RegisterModal<TFmStats>(outils::Statistiques);
    // The archive form opens on its first page, whatever page is asked.
    RegisterModal<TFrmConsultCreaArchive>(outils::Archives);
    InstallerRepriseArchive([](TPrincipal &P) { TPartageArchive(P).Reprendre(); });
    RegisterWithRequest<TForm1>(outils::Courrier);
    // Opened by the main window to manage the reminders, and by the
    // scheduler to show the one that falls due.
    RegisterWithRequest<TFrmAlarm>(formes::Rappels);
    RegisterModal<TFrmAgenda>(outils::Agenda);
    RegisterModal<TFrmAvertissement>(outils::AvertissementMail);
    RegisterModal<TFrmSmptMail>(outils::ParametresMail);
    RegisterWithRequest<TFrmEnvoiMail>(envoimail::Forme);
    RegisterWithRequest<TFrmXLS>(formes::Tableur);
    // The developer's generator, only with the developer option: one
    // instance for the run, made at start-up.
    std::vector<TStartupForm> demarrage;
    if (OptionDeveloppeur()) {
        TFormOpeners::Instance().Register(formes::GenerateurSql, [](TPrincipal &, const TFormRequest &request) {
            std::unique_ptr<TFrmEcrSql> fresh;
            TFrmEcrSql *form = FrmEcrSql;
            if (!form) {
                fresh = ui::Form::Create<TFrmEcrSql>();
                form = fresh.get();
            }
            form->Proposer(request.value(kNomsProposes).split(u'\n', Qt::SkipEmptyParts));
            return form->ShowModal();
        });
        demarrage.push_back({formes::GenerateurSql, InstanceDemarrage(FrmEcrSql)});
    }
    return demarrage;
}
