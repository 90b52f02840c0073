/*
 * Runs a search statement and turns each of its rows into the fourteen text cells of the grid.
 * LireResultatDemande drives the query and hands each row, wrapped as a TLigneLue, to
 * CellulesDemande, which does the mapping without knowing where the row came from. Columns are
 * read by position, so the mapping must stay in step with the column lists that Colonnes writes in
 * search_sql.cpp.
 */
#include "requests/request_form/result_grid.h"

#include <stdexcept>


#include "app/core/values/field_text.h"
#include "app/core/values/money.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "platform/locale/formats.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString Texte(const TField &f)
{
    if (f.DataType() == ftDate || f.DataType() == ftDateTime)
        return f.IsNull() ? QString() : QString::fromStdString(platform::FormatDate(f.AsDateTime()));
    return TexteChamp(f);
}

// The query's current row.
class TLigneRequete final : public TLigneLue {
public:
    explicit TLigneRequete(const TKLDQuery &Query) : FQuery(Query) {}
    bool EstNulle(int Colonne) const override { return FQuery.Fields(Colonne).IsNull(); }
    QString Texte(int Colonne) const override { return ::Texte(FQuery.Fields(Colonne)); }
    double Nombre(int Colonne) const override { return FQuery.Fields(Colonne).AsFloat(); }

private:
    const TKLDQuery &FQuery;
};

// "1 234,50"; empty for an empty column, or "0,00" when Zero.
QString Montant(const TLigneLue &l, int Colonne, bool Zero = false)
{
    // With a null column, cell 5 stays empty while cell 6, which passes Zero, shows "0,00".
    if (l.EstNulle(Colonne))
        return Zero ? u"0,00"_s : QString();
    const auto m = TMontant::DepuisDouble(l.Nombre(Colonne));
    if (!m)
        throw std::runtime_error("montant illisible: " + l.Texte(Colonne).toStdString());
    return m->Affiche();
}

} // namespace

TCellulesDemande CellulesDemande(const TLigneLue &l, int n, TTypeDemande d)
{
    TCellulesDemande c;
    c[0] = l.Texte(0);
    c[1] = TPrincipal::AddLeadingZeros(l.Texte(1), 6);
    c[2] = l.Texte(2);
    c[3] = l.Texte(3);
    c[4] = l.Texte(4);
    c[5] = Montant(l, 5);
    c[6] = Montant(l, 6, true);
    // The column count tells the layouts apart: the plain list has nine columns, the others ten or
    // more. Cells that no branch fills stay empty.
    if (n > 9) {
        if (d == 1) {
            c[7] = l.Texte(8);
            const QString niveau = l.Texte(7).trimmed();
            // A reminder level that is empty or "0" is shown as "1".
            c[8] = niveau.isEmpty() || niveau == u"0"_s ? u"1"_s : niveau;
            c[9] = l.Texte(9);
        } else if (d >= 13 && d <= 16) {
            c[7] = l.Texte(8);
            c[11] = u"Non payée"_s;
        } else if (d == 21 || d == 24 || d == 25) {
            c[11] = l.Texte(14) + u" facture(s) > Total: "_s + Montant(l, 13, true) + u" euro."_s;
            c[13] = l.Texte(12);
        }
    } else if (n == 9 && d >= 2 && d <= 12) {
        c[12] = l.Texte(7);
        c[11] = TPrincipal::LectureIdEtat(c[12]);
        c[13] = l.Texte(8);
    }
    return c;
}

std::vector<TCellulesDemande> LireResultatDemande(TKLDQuery &q, const QString &Sql, TTypeDemande d)
{
    std::vector<TCellulesDemande> lignes;
    q.Close();
    q.SetSQLText(Sql.toStdString());
    q.Open();
    // Closes the query on every way out, including an exception from Montant halfway through the
    // rows.
    struct Fermer {
        TKLDQuery &q;
        ~Fermer() { q.Close(); }
    } fermer{q};
    const int n = q.FieldCount();
    // Holds only a reference to the query, so this one object follows the cursor as Next moves it.
    const TLigneRequete ligne(q);
    for (q.First(); !q.Eof(); q.Next())
        lignes.push_back(CellulesDemande(ligne, n, d));
    return lignes;
}
