/*
 * Builds the product tree, family then sub-family then product, from rows such as its query
 * returns. Nodes are created as rows arrive, so the query's ORDER BY decides the order shown.
 * Grouping goes by number and not by name, so two families with the same name stay apart.
 */
#include "products/product_tree.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFamille = u"<¤> - "_s;
const QString kSousFamille = u"<> - "_s;

// A family or sub-family number; 0 is what a card stores for "none".
QString Numero(const QString &Id)
{
    const QString t = Id.trimmed();
    return t == u"0"_s ? QString() : t;
}

// Product 7 named "Vis" reads "Vis - 0007".
QString TexteFeuille(const TLignePrdtArbre &Ligne)
{
    return Ligne.Designation + u" - "_s + AddLeadingZeros(Ligne.IdPrdt, 4);
}

} // namespace

QString RequeteArborescenceProduits()
{
    return uR"(SELECT T1."TbPrdt_NmIdPrdt", T1."TbPrdt_Designation" AS "Prdt", T1."TbPrdt_Famille_Prdt", )"
           uR"(T1."TbPrdt_SsFamPrdt"  ,(SELECT e3."Designation" FROM "TbFamPrdt" e3 WHERE e3."IdRef" = )"
           uR"(T1."TbPrdt_Famille_Prdt") AS "Fam"  ,(SELECT e2."Designation" FROM "TbSFamPrdt" e2 WHERE )"
           uR"(e2."IdRef" = T1."TbPrdt_SsFamPrdt") AS "SFam" FROM TbPrdt T1 ORDER BY Fam, SFam, Prdt )"_s;
}

QString FinArborescenceProduits()
{
    return u" Créez et associez des produits-services à des familles et/ou sous-familles ... "
           u"[voir fiche Produits - Onglet: 'Commentaires-compléments' - Zone: 'Compléments']"_s;
}

// Pads only: "12345" with a length of 4 comes back whole.
QString AddLeadingZeros(const QString &Source, int Len)
{
    return Source.size() >= Len ? Source : QString(Len - Source.size(), u'0') + Source;
}

TNoeudArbre ArborescenceProduits(const std::vector<TLignePrdtArbre> &Lignes)
{
    TNoeudArbre racine{u"Liste des produits"_s, 0, {}};
    // Positions, not pointers: the vectors grow as nodes are added.
    QHash<QString, qsizetype> familles;
    QHash<QString, qsizetype> sousFamilles; // keyed by family and sub-family
    for (const TLignePrdtArbre &ligne : Lignes) {
        const QString f = Numero(ligne.IdFam), s = Numero(ligne.IdSFam);
        // A product without a family is left out, even when it has a sub-family.
        if (f.isEmpty())
            continue;
        auto fi = familles.constFind(f);
        if (fi == familles.cend()) {
            racine.Enfants.push_back({kFamille + ligne.TxtFam, 0, {}});
            fi = familles.insert(f, racine.Enfants.size() - 1);
        }
        // This reference holds for one turn of the loop only, since adding another family may move
        // the vector's elements.
        TNoeudArbre &famille = racine.Enfants[*fi];
        const int id = ligne.IdPrdt.trimmed().toInt();
        if (s.isEmpty()) {
            famille.Enfants.push_back({TexteFeuille(ligne), id, {}});
            continue;
        }
        // The separator keeps family 1 with sub-family 23 apart from family 12 with sub-family 3.
        const QString cle = f + u'\x1f' + s;
        auto si = sousFamilles.constFind(cle);
        if (si == sousFamilles.cend()) {
            famille.Enfants.push_back({kSousFamille + ligne.TxtSFam, 0, {}});
            si = sousFamilles.insert(cle, famille.Enfants.size() - 1);
        }
        famille.Enfants[*si].Enfants.push_back({TexteFeuille(ligne), id, {}});
    }
    // With no family to show, the tree gets one family and one sub-family carrying the help text,
    // both with number 0 like every node that is not a product.
    if (racine.Enfants.empty())
        racine.Enfants.push_back(
            {kFamille + FinArborescenceProduits(), 0, {{kSousFamille + FinArborescenceProduits(), 0, {}}}});
    return racine;
}
