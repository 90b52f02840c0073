/*
 * Builds the SQL text of a search from the request code, the presentation and the criteria,
 * without running it. Colonnes picks the column list, ConditionEcrite decides whether the
 * request's fixed condition applies on the active tab, and RecuperationSqlStr joins these to the
 * tab's own WHERE. SyntheseLivres and BornesMontant stand beside it: one totals the books' period,
 * the other computes the limits of an amount search.
 */
#include "requests/request_form/search_sql.h"

#include <algorithm>

#include "app/core/values/sql_text.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kOrdre = u" ORDER BY TbDoc_NomIdentifiant, TbDoc_DateIsoFmt DESC"_s;

// The order and number of columns are a contract with CellulesDemande, which reads them by
// position: nine for the standard list, ten for the books, twelve with the reminder columns,
// fifteen with the statement columns. Each list starts with a space so that it can follow "SELECT"
// or the TOP value directly.
QString Colonnes(int d)
{
    const QString standard = u" TbDoc_NmIdCltFeur, TbDoc_NmIdDoc, TbDoc_RefExt, TbDoc_Date, TbDoc_NomIdentifiant, "
                             u"TbDoc_Total_ttc, TbDoc_Reste_du, TbDoc_CodeEtat, TbDoc_Ref_Comt"_s;
    const QString relances = u", TbDoc_Date, TbDoc_NomIdentifiant, TbDoc_Total_ttc, TbDoc_Reste_du, "
                             u"TbDoc_Niv_relance, TbDoc_Date_Ech, TbDoc_DateRlcIso, TbDoc_DateIsoFmt, "
                             u"TbDoc_Date_EchIso"_s;
    if (d == 1 || (d >= 13 && d <= 17))
        return u" TbDoc_NmIdCltFeur, TbDoc_NmIdDoc, TbDoc_RefExt2Tr"_s + relances;
    if (d == 20)
        return u" TbDoc_NmIdCltFeur, TbDoc_NmIdDoc, TbDoc_RefExt"_s + relances;
    // The three added columns land at positions 12 to 14, where CellulesDemande takes the
    // statement number, its total and its count of invoices.
    if (d == 21 || d == 24 || d == 25)
        return u" TbDoc_NmIdCltFeur, TbDoc_NmIdDoc, TbDoc_RefExt"_s + relances +
               u", TbDoc_IdRlvPmt, TbDoc_TotalTtcRlvPmt, TbDoc_TotalDocsRlvPmt"_s;
    if (d == 18 || d == 19)
        return u" TbDoc_NmIdCltFeur, TbDoc_NmIdDoc, TbDoc_RefExt, TbDoc_Date, TbDoc_NomIdentifiant, "
               u"TbDoc_Total_ttc, TbDoc_Total_Tva, TbDoc_Total_Ht, TbDoc_Total_Ht, TbDoc_Date_Ech"_s;
    return standard;
}

// The request's own condition, in one pair of parentheses; empty for a
// request without one.
QString Condition(const TPresentationDemande &P)
{
    // The parentheses keep a condition containing OR whole when it is joined with AND; without
    // them part of it would escape the tab's criteria.
    return P.Condition.isEmpty() ? QString() : u"("_s + P.Condition + u")"_s;
}

// Whether the request's condition joins the search on that tab; a name of
// no registered party is searched without it where the request says so.
bool ConditionEcrite(int d, int Onglet, bool NonEnregistre)
{
    switch (d) {
    case 3:
    case 10: return !NonEnregistre || (Onglet != ongNom && Onglet != ongNomDates);
    case 4: return Onglet != ongDates;
    // Request 5 goes without its condition on the latest documents and on the document number, and
    // on the two name tabs when the party is not registered.
    case 5:
        return Onglet == ongDates || Onglet == ongMontants ||
               ((Onglet == ongNom || Onglet == ongNomDates) && !NonEnregistre);
    case 22:
    case 23: return false;
    default: return true;
    }
}

} // namespace

QString RecuperationSqlStr(TTypeDemande d, const TPresentationDemande &P, const TCriteresRecherche &C)
{
    const QString cols = Colonnes(d);
    const QString table = P.IdTbDocs;
    // This list takes neither the request's condition nor an order. Its WHERE is the same as in
    // SyntheseLivres, so the totals cover exactly the rows listed; change both together.
    if ((d == 18 || d == 19) && C.Onglet == ongDates)
        return u"SELECT"_s + cols + u" FROM "_s + table + u" WHERE TbDoc_DateIsoFmt BETWEEN "_s +
               QuotedStr(C.DateDuIso) + u" AND "_s + QuotedStr(C.DateAuIso);

    const QString label = C.LblIdClt.trimmed();
    const bool nonEnregistre = C.LblIdClt == kNonEnregistre;
    const QString cond = ConditionEcrite(d, C.Onglet, nonEnregistre) ? Condition(P) : QString();
    // Starts with AND, so it may only follow an existing WHERE; the ongDerniers tab, which has
    // none, writes its own.
    const QString et = cond.isEmpty() ? QString() : u" AND "_s + cond;
    const QString tete = u"SELECT"_s + cols + u" FROM "_s + table;
    // Unregistered parties share the id '0', so only the name tells one from another.
    const QString inconnu = u" WHERE TbDoc_NmIdCltFeur = '0' AND  TbDoc_NomIdentifiant  = "_s;
    switch (C.Onglet) {
    case ongDerniers:
        return u"SELECT TOP "_s + C.RbtSelTop + cols + u" FROM "_s + table +
               (cond.isEmpty() ? QString() : u" WHERE "_s + cond) + kOrdre;
    case ongNom:
        if (nonEnregistre)
            return tete + inconnu + QuotedStr(C.NomRech.trimmed()) + et + kOrdre;
        return tete + u" WHERE TbDoc_NmIdCltFeur = "_s + QuotedStr(C.LblIdClt) + et + kOrdre;
    case ongDates:
        return tete + u" WHERE TbDoc_DateIsoFmt BETWEEN "_s + QuotedStr(C.DateDuIso) + u" AND "_s +
               QuotedStr(C.DateAuIso) + et + kOrdre;
    // The bounds go in unquoted, as numbers with a decimal point, such as 1234.50.
    case ongMontants:
        return tete + u" WHERE TbDoc_Total_ttc BETWEEN "_s + C.StrEcartMoins + u" AND "_s + C.StrEcartPlus + et +
               kOrdre;
    case ongPiece: return tete + u" WHERE TbDoc_NmIdDoc = "_s + QuotedStr(C.Piece.trimmed()) + et + kOrdre;
    case ongNomDates: {
        QString tiers;
        if (nonEnregistre)
            tiers = inconnu + QuotedStr(C.NomRechBis.trimmed());
        else if (label == u"*"_s || label == u"%"_s)
            tiers = u" WHERE TbDoc_NomIdentifiant LIKE '%'"_s;
        else
            tiers = u" WHERE TbDoc_NmIdCltFeur = "_s + QuotedStr(C.LblIdClt);
        const QString colonne = C.DateEcheanceBis ? u"TbDoc_Date_EchIso"_s : u"TbDoc_DateIsoFmt"_s;
        return tete + tiers + et + u" AND "_s + colonne + u" BETWEEN "_s + QuotedStr(C.DateDuIsoBis) +
               u" AND "_s + QuotedStr(C.DateAuIsoBis) + kOrdre;
    }
    default: return {};
    }
}

// On a period without documents the count is 0 and the three sums are NULL, as SQL defines them.
QString SyntheseLivres(const TPresentationDemande &P, const TCriteresRecherche &C)
{
    return u"SELECT count(*) AS TOTLNG, SUM(TbDoc_Total_Ht), SUM(TbDoc_Total_Tva), SUM(TbDoc_Total_ttc)  FROM "_s +
           P.IdTbDocs + u" WHERE TbDoc_DateIsoFmt BETWEEN "_s + QuotedStr(C.DateDuIso) + u" AND "_s +
           QuotedStr(C.DateAuIso);
}

// The percentages are themselves passed in hundredths: a margin of 5 gives 9500 and 10500, that is
// 95.00 and 105.00, so 200.00 yields 190.00 to 210.00. For -200.00 the products are -190.00 and
// -210.00, and min and max swap them, since BETWEEN needs the lower bound first.
std::pair<TMontant, TMontant> BornesMontant(TMontant Montant, int Pourcent)
{
    const TMontant bas = Montant.Pourcentage(TMontant::Centimes((100 - Pourcent) * 100));
    const TMontant haut = Montant.Pourcentage(TMontant::Centimes((100 + Pourcent) * 100));
    return {std::min(bas, haut), std::max(bas, haut)};
}
