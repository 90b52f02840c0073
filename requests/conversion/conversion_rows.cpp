/*
 * Loads the rows a query returns into memory, then builds and runs the INSERT that writes one of
 * them to another table. LireLignes keys each row's cells by field name, and Executer looks them
 * up by the same names. TInsertion gathers a token for the VALUES text and, for a parameter, a
 * function that binds it; those functions wait until Executer has set the SQL that names the
 * parameters.
 */
#include "requests/conversion/conversion_rows.h"

#include "app/core/services/query_close_guard.h"
#include "app/core/values/sql_text.h"
#include "db/query/query.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Days since 1899-12-30, the engine's dates.
double JourMoteur(const QDate &Date) { return static_cast<double>(QDate(1899, 12, 30).daysTo(Date)); }

} // namespace

// A column the query did not return and a NULL column both give no value, so Copie writes NULL for
// either.
std::optional<Variant> TLigneSource::Valeur(const QString &Colonne) const
{
    const auto i = FValeurs.constFind(Colonne);
    return i == FValeurs.cend() ? std::nullopt : i->Valeur;
}

QString TLigneSource::Texte(const QString &Colonne) const
{
    const auto i = FValeurs.constFind(Colonne);
    return i == FValeurs.cend() ? QString() : i->Texte.trimmed();
}

void TLigneSource::Poser(const QString &Colonne, std::optional<Variant> Valeur, const QString &Texte)
{
    FValeurs.insert(Colonne, {std::move(Valeur), Texte});
}

std::vector<TLigneSource> LireLignes(TKLDQuery &Query, const QString &Sql)
{
    Query.Close();
    Query.SetSQLText(TrimSql(Sql).toStdString());
    std::vector<TLigneSource> lignes;
    {
        // The guard covers leaving by an exception; the normal way out closes the query below.
        TFermeRequeteSurErreur fermeture(Query);
        Query.Open();
        for (Query.First(); !Query.Eof(); Query.Next()) {
            TLigneSource l;
            for (int c = 0; c < Query.FieldCount(); ++c) {
                const TField &f = Query.Fields(c);
                const QString nom = QString::fromStdString(f.FieldName());
                if (f.IsNull())
                    l.Poser(nom, std::nullopt, QString());
                else
                    l.Poser(nom, f.Value(), QString::fromStdString(f.AsString()));
            }
            lignes.push_back(std::move(l));
        }
    }
    Query.Close();
    return lignes;
}

void TInsertion::Texte(const QString &Colonne, const QString &Valeur)
{
    FJetons.insert(Colonne, QuotedStr(Valeur.trimmed()));
}

// The value travels as a parameter named after its column, so the token for TbDoc_Date is
// :TbDoc_Date.
void TInsertion::Date(const QString &Colonne, const QDate &Valeur)
{
    FJetons.insert(Colonne, u":"_s + Colonne);
    const std::string nom = Colonne.toStdString();
    const double jour = JourMoteur(Valeur);
    FLiens.push_back([nom, jour](TKLDQuery &q) { q.ParamByName(nom).SetAsDate(jour); });
}

void TInsertion::Copie(const QString &Colonne, const std::optional<Variant> &Valeur)
{
    if (!Valeur) {
        FJetons.insert(Colonne, u"NULL"_s);
        return;
    }
    FJetons.insert(Colonne, u":"_s + Colonne);
    const std::string nom = Colonne.toStdString();
    FLiens.push_back([nom, v = *Valeur](TKLDQuery &q) { q.ParamByName(nom).SetValue(v); });
}

void TInsertion::Executer(TKLDQuery &Query, const QString &Table, const QStringList &Colonnes,
                          const TLigneSource &Source)
{
    // The copies stay in this object, so a TInsertion serves one row: a second call would find the
    // first row's columns already set.
    for (const QString &c : Colonnes)
        if (!FJetons.contains(c))
            Copie(c, Source.Valeur(c));
    QStringList valeurs;
    // Both lists follow the order of Colonnes, which keeps each token facing its column.
    for (const QString &c : Colonnes)
        valeurs << FJetons.value(c);
    Query.Close();
    Query.SetSQLText((u"INSERT INTO "_s + Table + u" ( "_s + Colonnes.join(u" , "_s) + u" ) VALUES ( "_s +
                      valeurs.join(u" , "_s) + u")"_s)
                         .toStdString());
    for (const auto &lier : FLiens)
        lier(Query);
    {
        TFermeRequeteSurErreur fermeture(Query);
        Query.ExecSQL();
    }
    Query.Close();
}
