/*
 * Turns a search request into the SELECT of the product list. Motif prepares the typed text as a
 * LIKE pattern, then RequeteListeProduits picks the column, the kind of match and the sort order.
 * The pattern and its ESCAPE clause belong together: Motif reports through Echappe whether the
 * clause is needed.
 */
#include "products/product_list_query.h"

#include "app/core/values/number_text.h"
#include "app/core/values/sql_text.h"

using namespace Qt::Literals::StringLiterals;

const QString &ChampsListeProduits()
{
    // The spaces at both ends keep the first and last names apart from the "SELECT" and "FROM"
    // joined to them.
    static const QString champs =
    u" TbPrdt_NmIdPrdt, TbPrdt_Code_Int, TbPrdt_Code_Ext, TbPrdt_Designation, TbPrdt_Qte_StkActuel, "
    u"TbPrdt_Stock_Cde, TbPrdt_EvalPicto, TbPrdt_EvalFlags, TbPrdt_Prix_VteHT, TbPrdt_Prix_VteTTC, "
    u"TbPrdt_Stock_alerte, TbPrdt_PictoNom, TbPrdt_Remise, TbPrdt_PictoAffichageYN, TbPrdt_Prix_Achat, "
    u"TbPrdt_PictoExtension, TbPrdt_PictoZoomVal, TbPrdt_PictoWidth, TbPrdt_PictoHeight "_s;
    return champs;
}

namespace {

// The search text as a LIKE pattern: a typed "%" or "_" stands for itself
// (escaped, Echappe then true), the accented letters for any characters, and
// only a to z are upper-cased.
QString Motif(const QString &S, bool &Echappe)
{
    Echappe = S.contains(u'%') || S.contains(u'_');
    QString m;
    for (QChar c : S) {
        // "10%a" becomes "10\%A". The "%" added below for an accent gets no backslash, so it
        // remains a wildcard.
        if (Echappe && (c == u'%' || c == u'_' || c == u'\\'))
            m += u'\\';
        if (EstAccentRecherche(c))
            m += u'%';
        else if (c >= u'a' && c <= u'z')
            m += QChar(c.unicode() - 32);
        else
            m += c;
    }
    return m;
}

} // namespace

QString RequeteListeProduits(const TRechercheProduits &Recherche)
{
    static const QString colonnes[] = {u"TbPrdt_Designation"_s, u"TbPrdt_Code_Int"_s, u"TbPrdt_Code_Ext"_s};
    // Used when the text is all digits and the match is by beginning: item 0 then looks at the
    // product number, so "12" finds 12 and 120.
    static const QString numeros[] = {u"TbPrdt_NmIdPrdt"_s, u"TbPrdt_Code_Int"_s, u"TbPrdt_Code_Ext"_s};
    // Any other item searches the designation, as item 0 does.
    const int champ = Recherche.Designation || Recherche.Champ < 0 || Recherche.Champ > 2 ? 0 : Recherche.Champ;
    const QString &C = colonnes[champ];
    const QString &K = numeros[champ];
    const QString debut = u"SELECT"_s + ChampsListeProduits() + u"FROM TbPrdt WHERE TbPrdt_Visible = 'Y'"_s;
    const QString &S = Recherche.Texte;
    bool echappe = false;
    const QString U = Motif(S, echappe);
    const QString escape = echappe ? u" ESCAPE '\\'"_s : QString();
    QString sql;
    // A "contains" search keeps to the text columns even for digits. The digits branch below needs
    // no ESCAPE, as digits hold nothing to escape.
    if (!Recherche.CommencePar)
        sql = debut + u" AND UPPER("_s + C + u") LIKE "_s + QuotedStr(u"%"_s + U + u"%"_s) + escape +
              u" ORDER BY "_s + C;
    else if (S.isEmpty())
        sql = debut + u" ORDER BY TbPrdt_Designation"_s;
    else if (QueDesChiffres(S))
        sql = debut + u" AND UPPER("_s + K + u") LIKE "_s + QuotedStr(U + u"%"_s) +
              u" ORDER BY TbPrdt_Designation"_s;
    else
        sql = debut + u" AND UPPER("_s + C + u") LIKE "_s + QuotedStr(U + u"%"_s) + escape + u" ORDER BY "_s + C;
    return TrimSql(sql);
}
