/*
 * Removes what one document leaves in the database, by SQL text run through the shared helpers of
 * TPrincipal. The stock function notes the products first, then deletes the movements, then
 * recounts, because after the deletion nothing names those products. The row function leaves stock
 * alone, so a caller that needs both effects must call both.
 */
#include "app/principal/document_deletion.h"

#include <set>

#include "app/core/values/sql_text.h"
#include "app/core/services/stock_movements.h"
#include "app/principal/principal.h"
#include "platform/ui/handler.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString Cite(int Valeur) { return QuotedStr(QString::number(Valeur)); }

} // namespace

void MajTESPrdtSuppresDoc(TPrincipal &P, int TypeDocS, int IdNumDocInt)
{
    // One condition serves the count, the read and the deletion, so all three address the same
    // rows.
    const QString condition = u" FROM TbTES WHERE TbTES_IdTypeDoc = "_s + Cite(TypeDocS) +
                              u" AND TbTES_IdRefDoc = "_s + Cite(IdNumDocInt);
    const int mouvements = P.InterroXInt(u"SELECT COUNT(*)"_s + condition);
    if (mouvements == 0)
        return;
    P.InterroLigneX(u"SELECT TbTES_NmIdPrdt"_s + condition);
    // A read that failed was shown; going on would leave the stock wrong.
    if (P.TslIntLx.Count() != mouvements)
        ui::Abort();
    // A set, so that movements of products 7, 7 and 9 lead to two recounts.
    std::set<int> produits;
    for (int i = 0; i < P.TslIntLx.Count(); ++i)
        produits.insert(EntierStrict(P.TslIntLx.Strings(i).trimmed()));
    try {
        P.ExeSqlX(u"TbTES"_s, u"DELETE"_s + condition);
    } catch (const SilentAbort &) {
        ui::ShowMessage(u"Bloque SuppLngTES"_s);
        // Rethrown so that no recount follows a failed deletion.
        throw;
    }
    for (const int produit : produits)
        RecalculerStockProduit(*P.qQuery3, produit);
}

void SupprimerLignesDoc(TPrincipal &P, TSorteDoc TypeDoc, const QString &TableDoc, const QString &TableLignes,
                        int IdDoc)
{
    const QString id = Cite(IdDoc);
    P.ExeSqlX(TableDoc, u"DELETE FROM "_s + TableDoc + u" WHERE TbDoc_NmIdDoc = "_s + id);
    P.ExeSqlX(TableLignes, u"DELETE FROM "_s + TableLignes + u" WHERE TbLg_NmIdDoc = "_s + id);
    // The kind is needed too: the number alone would also match addresses of another kind's
    // document.
    P.ExeSqlX(u"TbAdr"_s,
              u"DELETE FROM TbAdr WHERE TbAdr_TypeIdDocX = "_s + id + u" AND TbAdr_TypeDocId = "_s + Cite(TypeDoc));
    // Only invoices, quotes and delivery notes keep VAT statistics.
    const QString tva = TPrincipal::DefNomTableStatTvaPpl(TypeDoc);
    if (!tva.isEmpty())
        P.ExeSqlX(tva, u"DELETE FROM "_s + tva + u" WHERE TbDoc_RefInt = "_s + id);
}
