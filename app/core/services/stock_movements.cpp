/*
 * Turns document lines into signed stock movements and derives a product's current stock from
 * them. QuantiteJournal gives a line's quantity its sign, EcrireMouvementStock stores it, and
 * RecalculerStockProduit then sums the journal, so it has to run after the product's movements are
 * written or deleted. The given query is closed before each new statement, since the same one
 * serves them all.
 */
#include "app/core/services/stock_movements.h"

#include <stdexcept>

#include "app/core/values/document_kind.h"
#include "app/core/values/sql_text.h"
#include "db/query/query.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Days since 1899-12-30, the engine's dates.
double JourMoteur(const QDate &Date) { return static_cast<double>(QDate(1899, 12, 30).daysTo(Date)); }

// An absent row and a null field both read as 0; SUM over no movements gives such a null.
double Valeur(TKLDQuery &Query, const QString &Sql)
{
    Query.Close();
    Query.SetSQLText(Sql.toStdString());
    Query.Open();
    const double v = Query.Eof() || Query.Fields(0).IsNull() ? 0.0 : Query.Fields(0).AsFloat();
    Query.Close();
    return v;
}

} // namespace

double QuantiteJournal(TSorteDoc TypeDoc, double Quantite, bool Conversion)
{
    // Conversion is tested before the kind, so a converted document is negated even for kind 8 or
    // a kind that would otherwise throw.
    if (Conversion || (TypeDoc >= sortes::Facture && TypeDoc <= sortes::BonLivraison))
        return -Quantite;
    if (TypeDoc == sortes::Reappro)
        return Quantite;
    throw std::invalid_argument("document kind without stock movements");
}

void EcrireMouvementStock(TKLDQuery &Query, const TMouvementStock &M)
{
    // Six columns derive from this date, so it is checked before the query is touched.
    if (!M.Date.isValid())
        throw std::invalid_argument("stock movement without a date");
    Query.Close();
    Query.SetSQLText(
        (u"INSERT INTO TbTES (TbTES_NmIdPrdt, TbTES_IdTypeDoc, TbTES_IdRefDoc, TbTES_Date, TbTES_DateIso, "
         u"TbTES_DateStr, TbTES_DateMois, TbTES_DateAnnee, TbTES_Qte_Mvt, TbTES_Semaine) VALUES ("_s +
         QString::number(M.IdProduit) + u", "_s + QString::number(M.TypeDoc) + u", "_s +
         QString::number(M.IdRefDoc) + u", :TbTES_Date, :TbTES_DateIso, "_s +
         QuotedStr(M.Date.toString(u"yyyyMMdd"_s)) + u", "_s + QString::number(M.Date.month()) + u", "_s +
         QString::number(M.Date.year()) + u", "_s + QString::number(M.Quantite, 'g', 15) + u", "_s +
         QString::number(M.Date.weekNumber()) + u")"_s)
            .toStdString());
    Query.ParamByName("TbTES_Date").SetAsDate(JourMoteur(M.Date));
    Query.ParamByName("TbTES_DateIso").SetAsDate(JourMoteur(M.Date));
    Query.ExecSQL();
    Query.Close();
}

void RecalculerStockProduit(TKLDQuery &Query, int IdProduit)
{
    const QString id = QuotedStr(QString::number(IdProduit));
    const double inventaire =
        Valeur(Query, u"SELECT TbPrdt_Qte_StkInvent FROM TbPrdt WHERE TbPrdt_NmIdPrdt = "_s + id);
    const double mouvements = Valeur(Query, u"SELECT SUM(TbTES_Qte_Mvt) FROM TbTES WHERE TbTES_NmIdPrdt = "_s + id);
    Query.Close();
    // With a base of 10 and movements of -3 and +1, the stock written is 8. It is rebuilt from the
    // whole journal, not adjusted, so repeating the call changes nothing.
    Query.SetSQLText((u"UPDATE TbPrdt SET TbPrdt_Qte_StkActuel = "_s +
                      QuotedStr(QString::number(inventaire + mouvements, 'g', 15)) +
                      u" WHERE TbPrdt_NmIdPrdt = "_s + id)
                         .toStdString());
    Query.ExecSQL();
    Query.Close();
}
