#include "requests/request_form/result_grid.h"

#include <stdexcept>


#include "app/core/field_text.h"
#include "app/core/money.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "platform/locale/formats.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString Texte(const TField &f)
{
    if (f.IsNull())
        return {};
    if (f.DataType() == ftDate || f.DataType() == ftDateTime)
        return QString::fromStdString(platform::FormatDate(f.AsDateTime()));
    return TexteChamp(f);
}

// "1 234,50"; empty for an empty column, or "0,00" when Zero.
QString Montant(const TField &f, bool Zero = false)
{
    if (f.IsNull())
        return Zero ? u"0,00"_s : QString();
    const auto m = TMontant::DepuisDouble(f.AsFloat());
    if (!m)
        throw std::runtime_error("montant illisible: " + f.AsString());
    return m->Affiche();
}

} // namespace

std::vector<TCellulesDemande> LireResultatDemande(TKLDQuery &q, const QString &Sql, int d)
{
    std::vector<TCellulesDemande> lignes;
    q.Close();
    q.SetSQLText(Sql.toStdString());
    q.Open();
    struct Fermer {
        TKLDQuery &q;
        ~Fermer() { q.Close(); }
    } fermer{q};
    const int n = q.FieldCount();
    for (q.First(); !q.Eof(); q.Next()) {
        TCellulesDemande c;
        c[0] = Texte(q.Fields(0));
        c[1] = TPrincipal::AddLeadingZeros(Texte(q.Fields(1)), 6);
        c[2] = Texte(q.Fields(2));
        c[3] = Texte(q.Fields(3));
        c[4] = Texte(q.Fields(4));
        c[5] = Montant(q.Fields(5));
        c[6] = Montant(q.Fields(6), true);
        if (n > 9) {
            if (d == 1) {
                c[7] = Texte(q.Fields(8));
                const QString niveau = Texte(q.Fields(7)).trimmed();
                c[8] = niveau.isEmpty() || niveau == u"0"_s ? u"1"_s : niveau;
                c[9] = Texte(q.Fields(9));
            } else if (d >= 13 && d <= 16) {
                c[7] = Texte(q.Fields(8));
                c[11] = u"Non payée"_s;
            } else if (d == 21 || d == 24 || d == 25) {
                c[11] = Texte(q.Fields(14)) + u" facture(s) > Total: "_s + Montant(q.Fields(13), true) + u" euro."_s;
                c[13] = Texte(q.Fields(12));
            }
        } else if (n == 9 && d >= 2 && d <= 12) {
            c[12] = Texte(q.Fields(7));
            c[11] = TPrincipal::LectureIdEtat(c[12]);
            c[13] = Texte(q.Fields(8));
        }
        lignes.push_back(std::move(c));
    }
    return lignes;
}
