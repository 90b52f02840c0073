/*
 * Works out the payment columns of a document and renders them as column and value pairs or as the
 * assignments of an UPDATE. SansPaiement or ApresPaiement makes a TResteDu, ColonnesResteDu lists
 * its columns and Affectations turns such a list into text, so both forms carry the same values.
 * Marks take the same route but list flags only.
 */
#include "app/core/services/amount_owed.h"

#include <QStringList>

#include "app/core/values/sql_text.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kPaye = u"TbDoc_Mtant_paye"_s;
const QString kReste = u"TbDoc_Reste_du"_s;
const QString kTotal = u"TbDoc_PmtTotal_YN"_s;
const QString kPartiel = u"TbDoc_PmtPartiel_YN"_s;
const QString kAttente = u"TbDoc_PmtAttente_YN"_s;

QString Texte(const std::optional<TMontant> &M) { return M ? M->Sql() : QString(); }

QString YN(bool Oui) { return Oui ? u"Y"_s : u"N"_s; }

QString Affectations(const TColonnesPaiement &Colonnes)
{
    QStringList a;
    for (const auto &[colonne, valeur] : Colonnes)
        a << colonne + u" = "_s + QuotedStr(valeur);
    return a.join(u", "_s);
}

TColonnesPaiement ColonnesDrapeaux(const TDrapeauxPaiement &D)
{
    return {{kTotal, YN(D.Total)}, {kPartiel, YN(D.Partiel)}, {kAttente, YN(D.Attente)}};
}

} // namespace

TResteDu SansPaiement(const std::optional<TMontant> &Total) { return {std::nullopt, Total, {}}; }

TResteDu ApresPaiement(const TMontant &Total, const TMontant &Reste)
{
    // With a total of 100 and a rest of 30, 70 is paid and Partiel is set; with a rest of 0, 100
    // is paid and Total is set.
    return {Total - Reste, Reste, {Reste.EstNul(), !Reste.EstNul(), false}};
}

TColonnesPaiement ColonnesResteDu(const TResteDu &R)
{
    TColonnesPaiement c = {{kPaye, Texte(R.Paye)}, {kReste, Texte(R.Reste)}};
    const TColonnesPaiement drapeaux = ColonnesDrapeaux(R.Drapeaux);
    c.insert(c.end(), drapeaux.begin(), drapeaux.end());
    return c;
}

QString AffectationsResteDu(const TResteDu &R) { return Affectations(ColonnesResteDu(R)); }

QString AffectationsSansPaiementParLigne()
{
    // NULL and TbDoc_Total_ttc must stay unquoted, since quotes would turn them into plain text,
    // so these two bypass Affectations.
    return kPaye + u" = NULL, "_s + kReste + u" = TbDoc_Total_ttc, "_s + Affectations(ColonnesDrapeaux({}));
}

TColonnesPaiement ColonnesMarque(TMarquePaiement Marque)
{
    // Columns not listed keep their stored value: PaiementValide leaves TbDoc_PmtPartiel_YN alone.
    switch (Marque) {
    case TMarquePaiement::EnAttente: return {{kAttente, u"Y"_s}};
    case TMarquePaiement::PaiementValide: return {{kTotal, u"Y"_s}, {kAttente, u"Y"_s}};
    case TMarquePaiement::FinAttente: return {{kAttente, u"N"_s}};
    }
    return {};
}

QString AffectationsMarque(TMarquePaiement Marque) { return Affectations(ColonnesMarque(Marque)); }
