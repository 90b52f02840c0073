/*
 * Replaces a document's VAT statistics rows and adds the code labels still absent from the label
 * table. MajGlobTableTvaStat runs the steps in order: the old rows are deleted, one row per VAT
 * rate is inserted, then labels are filled in. Lookups go through the Lecture query and writes
 * through Ecriture. Each step runs inside Bloque, which turns an exception into that step's
 * message and an abort; after a failure midway, it is the caller's rollback that brings the
 * deleted rows back.
 */
#include "app/core/services/vat_statistics.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <stdexcept>

#include "app/core/services/document_columns.h"
#include "app/core/values/number_text.h"
#include "app/core/services/query_close_guard.h"
#include "app/core/services/save_step.h"
#include "app/core/values/document_kind.h"
#include "app/core/values/sql_text.h"
#include "db/query/query.h"
#include "platform/ui/handler.h"
#include "platform/ui/modal_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString Montant(const TBaseTva &B, const QString &Texte) { return StringRe(Texte, B.OkDecimalMilliers); }

// The series table as a plain name; the series check of the register is
// the writer's, before the save starts.
QString Table(const QString &Nom)
{
    // The name is joined into the statement as text, since a table name cannot be bound as a
    // parameter, so it has to pass as an identifier first.
    if (!EstIdentifiantSql(Nom.trimmed()))
        throw std::invalid_argument("not a table name");
    return Nom.trimmed();
}

// A failed read has already shown its own message by the time the exception reaches the calling
// step.
QString Valeur(const TBaseTva &B, const QString &Sql) { return Interro(B.Lecture, Sql, kErreurInterroX); }

QString IdSerieTva(const TBaseTva &B, const TStatistiquesTva &S)
{
    return Valeur(B, u"SELECT TbTva_IdSerieTva FROM TbGestTva WHERE TbTva_NomTable = "_s +
                         QuotedStr(S.IdNomTableTva.trimmed()))
        .trimmed();
}

} // namespace

// Day 0 is 1899-12-30, so 1900-01-01 gives 2 and 2000-01-01 gives 36526.
double ISO8601ToDateTime(const QString &Value)
{
    const QDate d = QDate::fromString(Value.trimmed(), u"yyyy-MM-dd"_s);
    if (!d.isValid())
        throw std::invalid_argument(("'" + Value.toStdString() + "' n'est pas une date correcte").c_str());
    return static_cast<double>(QDate(1899, 12, 30).daysTo(d));
}

// The empty default is the signal MajGlobTableTvaStat tests; the delete and insert steps join the
// name as it comes and need a kind that has a table.
QString DefNomTableStatTva(TSorteDoc Sorte)
{
    switch (Sorte) {
    case sortes::Facture: return u"TbTvaVteRepart"_s;
    case sortes::Devis: return u"TbTvaVteRepartDV"_s;
    case sortes::BonLivraison: return u"TbTvaVteRepartBL"_s;
    default: return {};
    }
}

QString SerieTvaSure(TKLDQuery &Lecture, const QString &Name)
{
    static const QRegularExpression forme(u"^TbTva[0-9]{3}$"_s);
    // The form is tested before any SQL runs, so a malformed name costs no query and reaches the
    // caller as an exception without a message shown.
    if (!forme.match(Name).hasMatch())
        throw std::invalid_argument("table de série de tva");
    const QString n =
        Interro(Lecture, u"SELECT COUNT(*) FROM TbGestTva WHERE TbTva_NomTable = "_s + QuotedStr(Name), kErreurInterroX);
    // The empty test comes first so that EntierStrict is not given an empty text.
    if (n.isEmpty() || EntierStrict(n) == 0)
        throw std::invalid_argument("série de tva absente du registre");
    return Name;
}

void SuppLngMajTableTvaStat(const TBaseTva &B, const TStatistiquesTva &S)
{
    Bloque(u"Bloque Suppr MajTableTvaSt 758"_s, [&] {
        // Deleting no rows is no failure, so a first save passes here too. Without this step, a
        // second save would add its rows to the earlier ones.
        ExecuterEtFermer(B.Ecriture, u"DELETE FROM "_s + DefNomTableStatTva(S.Sorte) + u" WHERE TbDoc_RefInt ="_s +
                                        QuotedStr(S.IdNumDoc.trimmed()));
    });
}

void MajTableTvaStat(const TBaseTva &B, const TStatistiquesTva &S)
{
    Bloque(u"Bloque MajTableTvaSt 835"_s, [&] {
        const QString serie = IdSerieTva(B, S);
        const QString table = DefNomTableStatTva(S.Sorte);
        const QStringList &colonnes = ColonnesStatTva();
        for (const TLigneTva &t : S.Tva) {
            // Order here is free: the loop below picks values by column name, and a column without
            // an entry is written as an empty text.
            const QHash<QString, QString> v = {
                {u"TbDoc_NmIdCltFeur"_s, S.LblIdCltFr},
                {u"TbDoc_NmIdDoss"_s, B.IdDossier},
                {u"TbDoc_RefInt"_s, S.IdNumDoc},
                {u"TbDoc_Date"_s, S.LgDateDocStd},
                {u"TbDoc_DateAnnee"_s, S.LgDateAnneeDoc},
                {u"TbDoc_DateMois"_s, S.LgDateMoisDoc},
                {u"TbDoc_Date_Ech"_s, S.LgDateEchStd},
                {u"TbDoc_Date_Doc_Str"_s, S.LgDateStringDoc},
                {u"TbDoc_Date_Ech_Str"_s, S.LgDateStringEch},
                {u"TbDoc_Total_Ht"_s, Montant(B, t.TotalHt)},
                {u"TbDoc_Total_Tva"_s, Montant(B, t.TotalTva)},
                {u"TbDoc_CodeTable_CodeLigne"_s, serie + t.Code.trimmed()},
                {u"TbDoc_NomTbTva"_s, S.IdNomTableTva},
                {u"TbDoc_NomValTaux"_s, t.Taux},
                {u"TbDoc_BaseTvaHt_Ttc"_s, S.IdSelectTva},
                {u"TbDoc_IdSemaine"_s, S.LgDateIdSemaine},
                {u"TbDoc_IdTableTva"_s, serie},
                {u"TbDoc_IdLigneTva"_s, t.Code},
            };
            QStringList valeurs;
            for (const QString &c : colonnes) {
                // These two columns get placeholders named after themselves, which must match the
                // names bound in the call to ExecuterEtFermer.
                if (c == u"TbDoc_DateIsoFmt"_s || c == u"TbDoc_Date_EchIso"_s)
                    valeurs << u":"_s + c;
                else
                    valeurs << QuotedStr(v.value(c).trimmed());
            }
            // An empty or malformed date makes ISO8601ToDateTime throw before the insert starts,
            // and Bloque then ends the save.
            ExecuterEtFermer(B.Ecriture,
                             u"INSERT INTO "_s + table + u" ( "_s + ListeColonnes(colonnes) + u" ) VALUES ( "_s +
                                 valeurs.join(u" , "_s) + u")"_s,
                             {{"TbDoc_DateIsoFmt", ISO8601ToDateTime(S.LgDateDocIso)},
                              {"TbDoc_Date_EchIso", ISO8601ToDateTime(S.LgDateEchIso)}});
        }
    });
}

void MajTableCorrespTableLigneTva(const TBaseTva &B, const TStatistiquesTva &S, const QString &Message)
{
    Bloque(Message, [&] {
        const QString serie = IdSerieTva(B, S);
        const QString series = Table(S.IdNomTableTva);
        for (const TLigneTva &t : S.Tva) {
            const QString code = t.Code.trimmed();
            // Series and code compared apart: series 1 code 12 and series 11
            // code 2 share the joined code 112 but not their label.
            const QString n = Valeur(
                B, u"Select COUNT(TbCorresp_CodeTableCodeLigne) from TbCorrespTvaCdTableCdLng where TbCorresp_CodeTable = "_s +
                QuotedStr(serie) + u" AND TbCorresp_CodeLigne = "_s + QuotedStr(code));
            const QString nom =
                Valeur(B, u"SELECT TbTva_NomCrt FROM "_s + series + u" WHERE TbTva_Id = "_s + QuotedStr(code));
            // An existing label is left as it is, even when the series table now names the code
            // differently.
            if (n.trimmed() != u"0"_s)
                continue;
            ExecuterEtFermer(
                B.Ecriture,
                u"INSERT INTO TbCorrespTvaCdTableCdLng ( TbCorresp_IdLng ,  TbCorresp_CodeTableCodeLigne , "
                u"TbCorresp_CodeTable ,  TbCorresp_CodeLigne , TbCorresp_IntituleLigne   ) VALUES ( '' , "_s +
                    QuotedStr(serie + code) + u" , "_s + QuotedStr(serie) + u" , "_s + QuotedStr(code) + u" , "_s +
                    QuotedStr(nom.trimmed()) + u")"_s);
        }
    });
}

void MajGlobTableTvaStat(const TBaseTva &B, const TStatistiquesTva &S)
{
    // Such a kind gets no labels either, as the third step is skipped with the others.
    if (DefNomTableStatTva(S.Sorte).isEmpty())
        return;
    try {
        SuppLngMajTableTvaStat(B, S);
        MajTableTvaStat(B, S);
        MajTableCorrespTableLigneTva(B, S);
    } catch (const SilentAbort &) {
        // The failing step has already shown its message, so the abort passes through unchanged.
        // This handler must stay ahead of the general one, which is there for errors raised
        // outside the steps' own handling.
        throw;
    } catch (const std::exception &) {
        ui::ShowMessage(u"Bloque Suppr MajGlobTableTvaSt - 712"_s);
        ui::Abort();
    }
}
