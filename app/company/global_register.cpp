/*
 * Numbers new TbGlob rows and runs statements on the global database. Those statements share
 * qQueryGlob3, closed before and after each run, so a result still open on it is lost.
 */
#include "app/company/global_register.h"

#include <exception>

#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "platform/ui/handler.h"
#include "platform/ui/modal_host.h"

using namespace Qt::Literals::StringLiterals;

int IdNouveauDossier()
{
    TPrincipal &p = *Principal;
    // Max over an empty table is null, so the first id is given here.
    if (p.InterroXG(u"Select Count(*) From TbGlob"_s) == u"0"_s)
        return 1;
    return EntierStrict(p.InterroXG(u"select Max(TbGlob_IdDoss) As \"NmIdDoss\" From TbGlob"_s)) + 1;
}

void ExeSqlGlob(const QString &Sql)
{
    TKLDQuery &q = *Principal->qQueryGlob3;
    try {
        q.Close();
        q.SetSQLText(TrimSql(Sql).toStdString());
        q.ExecSQL();
        q.Close();
        return;
    } catch (const std::exception &) {
        q.Close();
    }
    ui::ShowMessage(u"Erreur dans ExeSql ppal: "_s + u'\r' + SqlAffichable(Sql));
    ui::Abort();
}
