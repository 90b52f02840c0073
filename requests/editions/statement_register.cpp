/*
 * Numbers each group of a run, ties its documents to that number and adds the group's row to the
 * register. Within a group the order is number, reading of the documents from TbCalcul, updates,
 * insert. The insert must come before the next group asks for a number, because the number is
 * worked out from the rows already there.
 */
#include "requests/editions/statement_register.h"

#include "app/core/values/money.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "platform/ui/handler.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// An empty text goes in as NULL.
QString Valeur(const QString &Texte)
{
    const QString t = Texte.trimmed();
    return t.isEmpty() ? u"NULL"_s : QuotedStr(t);
}

QString Montant(const QString &Texte)
{
    // An amount that cannot be read gives an empty text, which Valeur then writes as NULL and not
    // as zero.
    const auto m = TMontant::Lire(Texte);
    return m ? m->Sql() : QString();
}

} // namespace

int SelectMaxTbEncDec(TPrincipal &Principal)
{
    // Max over an empty table is NULL, so the empty register is answered apart. Otherwise a
    // highest number of 7 gives 8.
    if (Principal.InterroX(u"Select Count(*) From TbRlvEnctDect"_s).trimmed() == u"0"_s)
        return 1;
    return Principal.InterroX(u"select Max(IdRef) As \"NmIdRlv\" From TbRlvEnctDect"_s).trimmed().toInt() + 1;
}

void InsertTableDectEnct(TPrincipal &Principal, const TLigneRegistre &L)
{
    const QString type = QString::number(L.TypeDde);
    // The values match the column list below by position, so a column added, removed or moved must
    // change in both. An empty {} becomes NULL through Valeur; the request type goes in twice, as
    // IdTypeDoc and ValInt.
    const QStringList valeurs{
        QString::number(L.IdRef), L.IdTiers, QString::number(L.IdTypeTiers), {}, type, {},
        L.Dates.DateDocStd, {}, L.Dates.DateDocIso, L.Dates.DateMoisDoc, L.Dates.DateAnneeDoc, {},
        {}, {}, Montant(L.TotalTtc), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, L.NbDocsLies, {}, type,
    };
    QStringList sql;
    for (const QString &v : valeurs)
        sql << Valeur(v);
    Principal.ExeSqlX(QString(),
                      u"INSERT INTO TbRlvEnctDect ( IdRef ,  IdTiers , IdTypeTiers ,  IdDoc , IdTypeDoc ,  "
                      u"IdRefDocTiers , DateStrd ,  DateDocStd , DateIso ,  Mois , Annee ,  Semaine , TotalHT ,  "
                      u"TotalTVA , TotalTTC ,  TotalPaye , ResteDu ,  TotalYN , PartielYN ,  IdMoyenPmt , "
                      u"IdCpteCpa ,  IdSens , IdBanque ,  StrDivMoyPmt , StrDivRefExt ,  ArchiveYN , Niveau ,  "
                      u"NbDocsLies , BloqValidation ,  ValInt ) VALUES ( "_s +
                          sql.join(u","_s) + u")"_s);
}

void MajRlvInscriptionMajLngs(TDemandeEnCours &Demande, const TDatesEdition &Dates, const TGroupesEdition &G)
{
    TPrincipal &P = *Demande.Principal;
    const QString table = Demande.IdTbDocs.trimmed();
    if (!EstIdentifiantSql(table))
        ui::Abort();
    for (const TGroupeEdition &groupe : G) {
        const int numero = SelectMaxTbEncDec(P);
        const QString tiers = QString::number(groupe.IdTiers);
        const TLigneLot &ligne = groupe.Ligne;
        // A group with IdTiers 0 stands for one document, read and updated by its own id. Other
        // groups take the TbCalcul rows that carry their IdTiers.
        const bool isole = groupe.IdTiers == 0;
        const QString idDoc = QString::number(ligne.IdDoc);
        const QString lecture = isole ? u"SELECT TbCalc_RefInt_IdDoc FROM TbCalcul WHERE TbCalc_RefInt_IdDoc = "_s +
                                            QuotedStr(idDoc)
                                      : u"SELECT TbCalc_RefInt_IdDoc FROM TbCalcul WHERE TbCalc_RefInt_IdTiers = "_s +
                                            tiers;
        // The ids are collected and the shared query closed before the first update, so no cursor
        // stays open on qQuery3 meanwhile.
        QStringList documents;
        TKLDQuery &q = *P.qQuery3;
        q.Close();
        q.SetSQLText(lecture.toStdString());
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            documents << QString::fromStdString(q.Fields(0).AsString());
        q.Close();
        const QString nbDocs = QString::number(ligne.NbDocs);
        const QString total = ligne.Ttc.Sql();
        for (const QString &doc : documents) {
            const QString ou = u" WHERE TbDoc_NmIdDoc = "_s + QuotedStr(isole ? idDoc : doc);
            P.ExeSqlX(QString(), u"UPDATE "_s + table + u" SET TbDoc_IdRlvPmt = "_s +
                                     QuotedStr(QString::number(numero)) + ou);
            P.ExeSqlX(QString(), u"UPDATE "_s + table + u" SET TbDoc_TotalTtcRlvPmt = "_s + QuotedStr(total) + ou);
            P.ExeSqlX(QString(), u"UPDATE "_s + table + u" SET TbDoc_TotalDocsRlvPmt = "_s + QuotedStr(nbDocs) + ou);
        }
        // The row goes in even when TbCalcul gave no document.
        InsertTableDectEnct(P, {numero, tiers, Demande.IntgIdTbTiers, Demande.TypeDde, Dates, total, nbDocs});
    }
}
