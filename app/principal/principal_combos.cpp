// The combo list loaders: the rows of a lookup table into TslCbx, each label
// with its id attached, for the forms to copy into their combo boxes.

#include <stdexcept>

#include "app/principal/principal.h"
#include "app/core/values/sql_text.h"
#include "db/access/database.h"
#include "db/query/query.h"
#include "platform/ui/modal_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A table name that comes from data or settings goes into a statement only
// when it names a table of the database.
void VerifierTable(TKLDDatabase &Database, const QString &NmTable)
{
    if (!EstIdentifiantSql(NmTable) || !Database.TableExists(NmTable.toStdString()))
        throw std::invalid_argument("table inconnue: " + NmTable.toStdString());
}

const QString kErreurCbx = u"Erreur Chargement Cbx: "_s;

} // namespace

void TPrincipal::ChargerTslCbx(TKLDQuery &Query, const QString &Sql)
{
    Query.Close();
    Query.SetSQLText(TrimSql(Sql).toStdString());
    Query.Open();
    for (Query.First(); !Query.Eof(); Query.Next()) {
        const TField &id = Query.Fields(0);
        const int value = EntierStrict(id.IsNull() ? QString() : QString::fromStdString(id.AsString()));
        const TField &label = Query.Fields(1);
        TslCbx.Add(label.IsNull() ? QString() : QString::fromStdString(label.AsString()), value);
    }
    Query.Close();
}

void TPrincipal::ChargtTslCbx(const QString &NmTable)
{
    TslCbx.Clear();
    try {
        VerifierTable(*KLDDatabase1, NmTable);
        const bool tiers = NmTable == u"TbCLT"_s || NmTable == u"TbFR"_s;
        ChargerTslCbx(*qQueryX, (tiers ? u"SELECT TbDCF_NmIdCltFr, TbDCF_Nom FROM "_s
                                       : u"SELECT IdRef, Designation FROM "_s) +
                                    NmTable);
    } catch (const std::exception &) {
        qQueryX->Close();
        // The name that stands for a VAT series not chosen yet.
        if (NmTable == u"TbTvaXXX"_s)
            TskMessageBox(0, QString(), QString(),
                          u"Aucun taux de tva de disponible ,\rSelectionnez une serie en vigueur, par le "
                          u"menu Fichier > Gestion Tva."_s,
                          u"Remarque ..."_s, 64);
        else
            ui::ShowMessage(kErreurCbx + NmTable);
    }
}

void TPrincipal::ChargtTslCbxSFamPrdt(const QString &IdSelFam)
{
    TslCbx.Clear();
    try {
        ChargerTslCbx(*qQueryX, u"SELECT IdRef, Designation FROM TbSFamPrdt WHERE ValInt = "_s + QuotedStr(IdSelFam));
    } catch (const std::exception &) {
        qQueryX->Close();
        ui::ShowMessage(u"Erreur Chargement Cbx: Sous-Fam"_s);
    }
}

void TPrincipal::ChargtTslCbxTx(const QString &NmTable)
{
    TslCbx.Clear();
    try {
        VerifierTable(*KLDDatabase1, NmTable);
        ChargerTslCbx(*qQueryX, u"SELECT TbTva_Id, TbTva_NomCrt FROM "_s + NmTable +
                                    u" WHERE TbTva_VisibleYN='Y'"_s);
    } catch (const std::exception &) {
        qQueryX->Close();
        ui::ShowMessage(kErreurCbx + NmTable);
    }
}

void TPrincipal::ChargtTslCbxImp(const QString &NmTable)
{
    TslCbx.Clear();
    try {
        VerifierTable(*KLDDatabase2, NmTable);
        ChargerTslCbx(*qQuery2, u"SELECT IdRef, Designation FROM "_s + NmTable);
    } catch (const std::exception &) {
        qQuery2->Close();
        ui::ShowMessage(kErreurCbx + NmTable);
    }
}

void TPrincipal::ChargtTslCbxGlobUsr(const QString &IdSteInterro)
{
    TslCbx.Clear();
    const QString sql = u"SELECT LogUsrID, LogUsrIDNM FROM LogUsrTBL WHERE LogUsrIDSTE = "_s;
    try {
        // The id goes into the statement unquoted: an integer or nothing.
        ChargerTslCbx(*qQueryGlob3, sql + QString::number(EntierStrict(TrimSql(IdSteInterro))));
    } catch (const std::exception &) {
        qQueryGlob3->Close();
        ui::ShowMessage(u"Erreur Chargement Cbx Glob Utils: \r"_s + TrimSql(sql + IdSteInterro));
    }
}
