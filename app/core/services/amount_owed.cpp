#include "app/core/services/amount_owed.h"

#include "app/core/values/sql_text.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString Texte(const std::optional<TMontant> &M) { return M ? M->Sql() : QString(); }

} // namespace

TResteDu SansPaiement(const std::optional<TMontant> &Total) { return {std::nullopt, Total}; }

TResteDu ApresPaiement(const TMontant &Total, const TMontant &Reste) { return {Total - Reste, Reste}; }

std::array<std::pair<QString, QString>, 2> ColonnesResteDu(const TResteDu &R)
{
    return {{{u"TbDoc_Mtant_paye"_s, Texte(R.Paye)}, {u"TbDoc_Reste_du"_s, Texte(R.Reste)}}};
}

QString AffectationsResteDu(const TResteDu &R)
{
    const auto c = ColonnesResteDu(R);
    return c[0].first + u" = "_s + QuotedStr(c[0].second) + u", "_s + c[1].first + u" = "_s + QuotedStr(c[1].second);
}

QString AffectationsSansPaiementParLigne()
{
    return u"TbDoc_Mtant_paye = NULL, TbDoc_Reste_du = TbDoc_Total_ttc"_s;
}
