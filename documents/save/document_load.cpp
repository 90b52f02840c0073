/*
 * Copies a stored document's lines into the work table TbLW, and prepares line rows held in memory
 * for a copy of a document. Rows are handled by column position, in the order of ColonnesLignes(),
 * so the SELECT * of the load relies on the stored table having that same column order. The load
 * reads through qQuery3 while it writes through qQuery, so the open cursor is not disturbed by the
 * inserts. Failures end here as false, not as an exception to the caller.
 */
#include "documents/save/document_load.h"

#include <exception>

#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "documents/editor/editor_wording.h"
#include "app/core/services/document_columns.h"
#include "platform/ui/handler.h"
#include "platform/ui/modal_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Positions in ColonnesLignes(), not free numbers: a column added or moved there shifts every
// index after it, and these must follow.
enum {
    ColNmIdLgDoc = 0,
    ColNmIdDoc = 1,
    ColNmIdCltFeur = 2,
    ColNmIdPrdt = 5,
    ColTypLgn = 10,
    ColQte = 14,
    ColRemiseCalcul = 17,
    ColTotalTtc = 21,
    ColAnnee = 30,
    ColCodeEch = 32,
    ColCodePmt = 33,
    ColTvaNmTb = 39,
    ColImpNmTb = 40,
    ColDateIsoFmt = 41,
    ColIdSemaine = 42,
    ColIdMois = 43,
};

QString Texte(const TKLDQuery &Q, int Champ)
{
    const auto &f = Q.Fields(Champ);
    return f.IsNull() ? QString() : QString::fromStdString(f.AsString());
}

void Executer(TKLDQuery &Q, const QString &Sql)
{
    Q.Close();
    Q.SetSQLText(TrimSql(Sql).toStdString());
    Q.ExecSQL();
    Q.Close();
}

} // namespace

bool OuvModif_Vers_TBProv(TPrincipal &P, const QString &TableLignes, const QString &IdNumDoc, int Depart,
                          QStringList *FresModif)
{
    if (FresModif)
        FresModif->clear();
    TKLDQuery &lecture = *P.qQuery3;
    try {
        // A table name cannot be passed as a quoted value, so it is checked before it is joined to
        // the SQL; the throw ends in the catch below.
        if (!EstIdentifiantSql(TableLignes))
            throw std::invalid_argument("lines table");
        const QString numero = QString::number(EntierStrict(IdNumDoc.trimmed()));
        lecture.Close();
        lecture.SetSQLText(
            (u"SELECT * FROM "_s + TableLignes + u" where TbLg_NmIdDoc = '"_s + numero + u"'"_s).toStdString());
        lecture.Open();
        // Emptied once the source rows are open, so a failed read leaves the former content of
        // TbLW in place.
        Executer(*P.qQuery, u"TRUNCATE TABLE TbLW"_s);
        const QString entete =
            u"INSERT INTO TbLW ( "_s + ListeColonnes(ColonnesLignes()) + u" ) VALUES ( "_s;
        const int n = static_cast<int>(ColonnesLignes().size());
        int rang = 0;
        for (lecture.First(); !lecture.Eof(); lecture.Next(), ++rang) {
            // Depart counts from 0: with Depart = 2 the first two rows are passed over and the
            // third is the first one copied.
            if (rang < Depart)
                continue;
            QStringList valeurs;
            for (int c = 0; c < n; ++c) {
                QString v = Texte(lecture, c).trimmed();
                if (c == ColQte || (c >= ColRemiseCalcul && c <= ColTotalTtc))
                    v = StringRe(v, P.OK_DECIMAL_THOUSND_YN);
                valeurs << QuotedStr(v);
            }
            Executer(*P.qQuery, entete + valeurs.join(u","_s) + u")"_s);
            // Recorded once in TbLW only: the save deletes the rows it will
            // write again, never a row the editor does not hold.
            if (FresModif)
                *FresModif << Texte(lecture, ColNmIdLgDoc).trimmed();
        }
        lecture.Close();
        return true;
    } catch (const std::exception &) {
        lecture.Close();
        ui::ShowMessage(u"6065 - Bloque OuvModif_Vers_TBProv. Vérifier si l'application est déjà ouverte."_s);
        return false;
    }
}

void ValeursEnteteDansLignes(const TValeursEnteteLignes &E, std::vector<QStringList> &Lignes)
{
    for (QStringList &l : Lignes) {
        // A short row is filled with blanks up to the full column count, otherwise the indexed
        // writes below would go out of range.
        while (l.size() < static_cast<int>(ColonnesLignes().size()))
            l << QString();
        l[ColNmIdCltFeur] = E.LblIdCltFr;
        l[ColCodeEch] = E.LblIdEch;
        l[ColCodePmt] = E.LblIdPmt;
        l[ColAnnee] = E.LgDateAnneeDoc;
        l[ColTvaNmTb] = E.IdNomTableTva;
        l[ColImpNmTb] = u"NoTbImp"_s;
        l[ColDateIsoFmt] = E.LgDateDocIso;
        l[ColIdSemaine] = E.LgDateIdSemaine;
        l[ColIdMois] = E.LgDateMoisDoc;
    }
}

bool ReindexNG(TPrincipal &P, const QString &TableLignes, const TValeursEnteteLignes &E,
               std::vector<QStringList> &Lignes)
{
    try {
        if (!EstIdentifiantSql(TableLignes))
            throw std::invalid_argument("lines table");
        const QString max = P.InterroX(u"select Max(TbLg_NmIdLgDoc) From "_s + TableLignes).trimmed();
        // An empty table gives an empty maximum, counted as 1, so the first row gets id 2. With a
        // maximum of 57 the rows get 58, 59 and so on.
        const int m = max.isEmpty() ? 1 : EntierStrict(max);
        for (size_t i = 0; i < Lignes.size(); ++i) {
            QStringList &l = Lignes[i];
            while (l.size() < static_cast<int>(ColonnesLignes().size()))
                l << QString();
            l[ColNmIdLgDoc] = QString::number(m + 1 + static_cast<int>(i));
            l[ColNmIdDoc] = E.IdNumDoc.trimmed();
        }
        ValeursEnteteDansLignes(E, Lignes);
        return true;
    } catch (const SilentAbort &) {
        // A silent abort ends the renumbering without the message shown for other exceptions.
        return false;
    } catch (const std::exception &) {
        ui::ShowMessage(u"bloque reindex Ng 5800"_s);
        return false;
    }
}

QStringList ProduitsDesLignes(const std::vector<QStringList> &Lignes)
{
    QStringList ids;
    for (const QStringList &l : Lignes) {
        const QString id = l.value(ColNmIdPrdt).trimmed();
        // Blank ids and lines of another type are left out: P/12, P/7, P/12 gives 12, 7.
        if (l.value(ColTypLgn).trimmed() == u"P"_s && !id.isEmpty() && !ids.contains(id))
            ids << id;
    }
    return ids;
}
