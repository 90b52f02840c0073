/*
 * Puts documents back to unpaid, either singly or for a whole payment statement. The kind selects
 * the header table, whose name is then built into each statement. The single reset computes its
 * values from the document's total; the group reset leaves that calculation to SQL, row by row.
 * The entry point for a document looks up its statement, resets the group, then marks the
 * statement cancelled.
 */
#include "app/principal/payment_reset.h"

#include <QString>

#include "app/core/services/amount_owed.h"
#include "app/core/values/number_text.h"
#include "app/core/values/document_kind.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"

using namespace Qt::Literals::StringLiterals;

const char *TablePaiementDoc(TSorteDoc TypeDoc)
{
    switch (TypeDoc) {
    case sortes::Facture:
        return "TbFre";
    case sortes::Devis:
        return "TbDev";
    case sortes::BonLivraison:
        return "TbBdl";
    case sortes::BonCommande:
        return "TbBdC";
    case sortes::FactureAchat:
        return "TbAchat";
    default:
        return "";
    }
}

void RazPmtDocument(TPrincipal &P, TSorteDoc TypeDocS, int IdNumDoc)
{
    const QString table = QString::fromLatin1(TablePaiementDoc(TypeDocS));
    const QString id = QuotedStr(QString::number(IdNumDoc));
    // The total is read first because the unpaid state is worked out from it.
    const std::optional<TMontant> total = TMontant::LireValeur(
        P.InterroX(u"SELECT TbDoc_Total_ttc FROM "_s + table + u" WHERE TbDoc_NmIdDoc = "_s + id));
    TColonnesPaiement colonnes = ColonnesResteDu(SansPaiement(total));
    // These columns receive empty text, whereas RazPmtReleve sets them to NULL; code that tests
    // them must accept both.
    for (const char16_t *c : {u"TbDoc_Inf_reglt", u"TbDoc_Date_modif", u"TbDoc_DateRegltIso", u"TbDoc_DateRegltStr",
                              u"TbDoc_IdRlvPmt", u"TbDoc_TotalTtcRlvPmt", u"TbDoc_TotalDocsRlvPmt"})
        colonnes.emplace_back(QString::fromUtf16(c), QString());
    // One UPDATE per column: a failure midway leaves the earlier ones done until the caller rolls
    // back.
    for (const auto &[colonne, valeur] : colonnes)
        P.ExeSqlX(table, u"UPDATE "_s + table + u" SET "_s + colonne + u" = "_s + QuotedStr(valeur) +
                             u" WHERE TbDoc_NmIdDoc = "_s + id);
}

void MarquerReleveAnnule(TPrincipal &P, int IdRef)
{
    P.ExeSqlX(u"TbRlvEnctDect"_s,
              u"UPDATE TbRlvEnctDect SET ArchiveYN = 'Y' WHERE IdRef = "_s + QString::number(IdRef));
}

void RazPmtReleve(TPrincipal &P, TSorteDoc TypeDocS, int Releve)
{
    // The statement empties the same link column its WHERE clause tests. SQL selects the rows by
    // their old values, so the whole group is reached.
    const QString table = QString::fromLatin1(TablePaiementDoc(TypeDocS));
    // One statement for the whole group, however many documents it holds.
    P.ExeSqlX(table, u"UPDATE "_s + table +
                         u" SET TbDoc_Inf_reglt = NULL, TbDoc_Date_modif = NULL, TbDoc_DateRegltIso = NULL, "
                         u"TbDoc_DateRegltStr = NULL, "_s +
                         AffectationsSansPaiementParLigne() +
                         u", TbDoc_IdRlvPmt = NULL, TbDoc_TotalTtcRlvPmt = NULL, TbDoc_TotalDocsRlvPmt = NULL "
                         u"WHERE TbDoc_IdRlvPmt = "_s +
                         QString::number(Releve));
}

bool MajMajPmtFreVteSansOuAvecRlv(TPrincipal &P, TSorteDoc TypeDocS, int IdNumDocInt)
{
    const QString table = QString::fromLatin1(TablePaiementDoc(TypeDocS));
    const QString lien = P.InterroX(u"SELECT TbDoc_IdRlvPmt FROM "_s + table + u" WHERE TbDoc_NmIdDoc = "_s +
                                    QuotedStr(QString::number(IdNumDocInt)))
                             .trimmed();
    // A null link and an emptied one both read as empty text, so either means no statement.
    if (lien.isEmpty())
        return false;
    // The link is an integer column; it goes into the statements as one.
    const int releve = EntierStrict(lien);
    // The number had to be read before this call, which empties the link on every document of the
    // group.
    RazPmtReleve(P, TypeDocS, releve);
    MarquerReleveAnnule(P, releve);
    return true;
}
