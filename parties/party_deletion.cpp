/*
 * Removes a party through the query and table objects shared on TPrincipal. The order matters: the
 * picture's name is read while the row still exists, both deletes run under one transaction guard,
 * and the file goes last. The shared query is closed before and after each use, so a result that a
 * caller had open on it is lost.
 */
#include "parties/party_deletion.h"

#include <QFile>

#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "db/access/database.h"
#include "db/access/table.h"
#include "db/access/transaction_guard.h"
#include "db/query/query.h"
#include "parties/party_picture.h"
#include "parties/party_record.h"

using namespace Qt::Literals::StringLiterals;

namespace tiers {

namespace {

void Executer(TPrincipal &Ppal, const QString &Table, const QString &Sql)
{
    // The shared table is closed and renamed to the table being written; after SupprimerTiers it
    // is left naming TbAdrCtct.
    Ppal.tCurTable->Close();
    Ppal.tCurTable->SetTableName(Table.toStdString());
    TKLDQuery &q = *Ppal.qQuery;
    q.Close();
    q.SetSQLText(TrimSql(Sql).toStdString());
    q.ExecSQL();
    q.Close();
}

// The stored picture's file, when the row names one by the rule.
QString FichierImage(TPrincipal &Ppal, TTypeTiers IdTypeTiers, const QString &Table, int Id)
{
    TKLDQuery &q = *Ppal.qQuery;
    q.Close();
    q.SetSQLText(("SELECT TbDCF_PictoNom, TbDCF_PictoExtension FROM " + Table + " WHERE TbDCF_NmIdCltFr = " +
                  QString::number(Id))
                     .toStdString());
    q.Open();
    QString nom, ext;
    // A missing row and NULL fields both end as empty texts, so the rule below judges these cases
    // too.
    if (!q.Eof()) {
        nom = q.Fields(0).IsNull() ? QString() : QString::fromStdString(q.Fields(0).AsString()).trimmed();
        ext = q.Fields(1).IsNull() ? QString() : QString::fromStdString(q.Fields(1).AsString()).trimmed();
    }
    q.Close();
    // The stored name is checked before a path is built from it. An empty return tells
    // SupprimerTiers that there is no file to remove.
    if (!NomImageStockeValide(IdTypeTiers, Ppal.IdLgnGlobBddPpalRegistre, nom, ext))
        return {};
    return Ppal.DossChemAppliLoc + Ppal.NomDossImgs + nom + ext;
}

} // namespace

void SupprimerTiers(TPrincipal &Ppal, TTypeTiers IdTypeTiers, int Id)
{
    const QString table = TableTiers(IdTypeTiers);
    const QString image = FichierImage(Ppal, IdTypeTiers, table, Id);
    {
        // The inner block ends the guard's life before the file is touched; an error in either
        // delete leaves the function here, and the removal below is not reached.
        TKLDTransactionGuard transaction(*Ppal.KLDDatabase1);
        Executer(Ppal, table, u"DELETE FROM "_s + table + u" WHERE TbDCF_NmIdCltFr =  "_s + QString::number(Id));
        Executer(Ppal, u"TbAdrCtct"_s,
                 u"DELETE FROM TbAdrCtct WHERE TbAdr_TypeTiersId = "_s + QuotedStr(QString::number(IdTypeTiers)) +
                     u" AND TbAdr_TypeListeAB = 'LA' AND TbAdr_TypeIdTiersX = "_s + QuotedStr(QString::number(Id)));
        transaction.Commit();
    }
    if (!image.isEmpty())
        QFile::remove(image);
}

} // namespace tiers
