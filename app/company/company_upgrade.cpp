/*
 * Widens a TbDoss column to 200 characters when the size reported by the opened query's field
 * description, not by a row's content, is smaller.
 */
#include "app/company/company_upgrade.h"

#include "db/access/database.h"
#include "db/query/query.h"

void MettreANiveauDossier(TKLDDatabase &Database)
{
    TKLDQuery q;
    q.SetDatabaseName(Database.DatabaseName());
    q.SetSQLText("SELECT TbDoss_MailMpAdresEnvoi FROM TbDoss WHERE TbDoss_IdDoss = -1");
    q.Open();
    const int size = q.Fields(0).Size();
    q.Close();
    if (size >= 200)
        return;
    q.SetSQLText("ALTER TABLE TbDoss MODIFY (TbDoss_MailMpAdresEnvoi varchar(200))");
    q.ExecSQL();
}
