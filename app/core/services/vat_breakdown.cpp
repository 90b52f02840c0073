/*
 * Computes a document's VAT per code: LignesTaxables reads the product lines, TauxDeSerie reads
 * the rates, and VentilerTva joins the two without touching the database. RemplissageTbStTva then
 * turns the result into statements, which it returns and does not run. Both readers share the
 * query of RequeteLignesTva, so each copies its rows into a container and closes the query before
 * returning.
 */
#include "app/core/services/vat_breakdown.h"

#include <QStringList>
#include <stdexcept>

#include "app/core/values/field_text.h"
#include "app/core/values/number_text.h"
#include "app/core/services/query_close_guard.h"
#include "app/core/values/sql_text.h"
#include "app/core/services/vat_statistics.h"
#include "app/core/services/company_base.h"
#include "db/query/query.h"

using namespace Qt::Literals::StringLiterals;

TMontant MontantAffiche(const QString &Texte)
{
    if (Texte.trimmed().isEmpty())
        return {};
    const auto m = TMontant::LireValeur(Texte);
    if (!m)
        throw std::invalid_argument("amount");
    return *m;
}

namespace {

QString Texte(const TKLDQuery &Q, int Champ)
{
    const auto &f = Q.Fields(Champ);
    return f.IsNull() ? QString() : QString::fromStdString(f.AsString());
}

} // namespace

TLigneTaxable LigneTaxable(const QString &Code, const QString &Ht, const QString &Ttc)
{
    // A missing or non-numeric code becomes -1, so that the line's amounts still reach the totals,
    // grouped under that code.
    bool ok = false;
    const int code = Code.trimmed().toInt(&ok);
    return {ok ? code : -1, MontantAffiche(Ht), MontantAffiche(Ttc)};
}

std::vector<TLigneTaxable> LignesTaxables(TBaseDossier &P, const QString &TableLignes, const QString &IdDoc)
{
    TKLDQuery &q = P.RequeteLignesTva();
    q.Close();
    q.SetSQLText((u"SELECT TbLg_Code_Tva, TbLg_Total_HT, TbLg_Total_TTC FROM "_s + TableLignes +
                  u" WHERE TbLg_NmIdDoc = "_s + IdDoc + u" AND TbLg_Position_TypLgn = 'P'"_s)
                     .toStdString());
    std::vector<TLigneTaxable> lignes;
    {
        // The guard spans the loop as well as Open, because an unreadable amount makes
        // LigneTaxable throw while rows are still being read.
        TFermeRequeteSurErreur fermeture(q);
        q.Open();
        for (q.First(); !q.Eof(); q.Next())
            lignes.push_back(LigneTaxable(Texte(q, 0), Texte(q, 1), Texte(q, 2)));
    }
    q.Close();
    return lignes;
}

TVentilationTva VentilerTva(const std::vector<TLigneTaxable> &Lignes, const std::map<int, TMontant> &Taux, bool Ttc)
{
    // Amounts are summed by code before any rounding: three lines of 0.33 before tax at 20 % give
    // 0.99 and a VAT of 0.20, where rounding each line would give 0.21.
    std::map<int, TMontant> sommes;
    for (const TLigneTaxable &l : Lignes)
        sommes[l.Code] += Ttc ? l.Ttc : l.Ht;
    TVentilationTva v;
    v.Taux.reserve(sommes.size());
    for (const auto &[code, somme] : sommes) {
        const auto t = Taux.find(code);
        TTauxVentile r{code, t == Taux.end() ? TMontant() : t->second, {}, {}};
        if (Ttc) {
            r.Tva = somme.TvaDansTtc(r.Taux);
            // Taking the remainder keeps both parts equal to the sum: 10.00 including tax at 20 %
            // holds 1.67 of VAT and leaves 8.33.
            r.Ht = somme - r.Tva;
        } else {
            r.Ht = somme;
            r.Tva = somme.TvaSurHt(r.Taux);
        }
        v.Ht += r.Ht;
        v.Tva += r.Tva;
        v.Taux.push_back(r);
    }
    v.Ttc = v.Ht + v.Tva;
    return v;
}

std::map<int, TMontant> TauxDeSerie(TBaseDossier &P, const QString &Serie)
{
    const QString table = SerieTvaSure(P.RequeteSeriesTva(), Serie.trimmed());
    TKLDQuery &q = P.RequeteLignesTva();
    q.Close();
    q.SetSQLText(("SELECT TbTva_Id, TbTva_Taux FROM " + table).toStdString());
    std::map<int, TMontant> taux;
    {
        TFermeRequeteSurErreur fermeture(q);
        q.Open();
        for (q.First(); !q.Eof(); q.Next()) {
            if (q.Fields(0).IsNull())
                continue;
            // A rate that gives no amount counts as 0, and a repeated code keeps the last row
            // read.
            taux[static_cast<int>(q.Fields(0).AsInteger())] = MontantChamp(q.Fields(1)).value_or(TMontant());
        }
    }
    q.Close();
    return taux;
}

QStringList RemplissageTbStTva(const TVentilationTva &V, const QString &OkDecimalThousandYN)
{
    const auto texte = [&](const TMontant &M) { return QuotedStr(StringRe(M.Affiche(), OkDecimalThousandYN)); };
    // Emptying comes first, so the statements must run in list order; with no VAT codes only this
    // one remains.
    QStringList sql{u"TRUNCATE TABLE \"TbStTva\""_s};
    for (const TTauxVentile &t : V.Taux)
        sql << u"INSERT INTO TbStTva ( TbStTva_TotHT , TbStTva_TotTVA , TbStTva_TotTTC  ) VALUES ( "_s + texte(t.Ht) +
                   u","_s + texte(t.Tva) + u","_s + texte(t.Ht + t.Tva) + u")"_s;
    return sql;
}
