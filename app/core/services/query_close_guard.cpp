/*
 * Runs one-value SQL reads on a shared query: PremiereValeur reads and lets errors through, and
 * Interro wraps it to turn a failure into a message and an abort.
 */
#include "app/core/services/query_close_guard.h"

#include "app/core/values/field_text.h"
#include "platform/ui/handler.h"
#include "platform/ui/modal_host.h"

using namespace Qt::Literals::StringLiterals;

const QString kErreurInterroX = u"Erreur dans InterroX: "_s;

QString PremiereValeur(TKLDQuery &Query, const QString &Sql)
{
    Query.Close();
    Query.SetSQLText(Sql.toStdString());
    Query.Open();
    const QString value = Query.Eof() ? QString() : TexteChamp(Query.Fields(0));
    Query.Close();
    return value;
}

QString AvecRequete(const QString &Message, const QString &Sql)
{
    return Message + u'\r' + SqlAffichable(Sql);
}

QString Interro(TKLDQuery &Query, const QString &SqlStrX, const QString &Message)
{
    const QString sql = TrimSql(SqlStrX);
    try {
        return PremiereValeur(Query, sql);
    } catch (const std::exception &) {
        Query.Close();
    }
    ui::ShowMessage(AvecRequete(Message, sql));
    // Abort leaves the function by throwing, which is why no value is returned after a failure.
    ui::Abort();
}
