/*
 * Supplies the fixed split rows of a purchase invoice and the format of their numbers.
 */
#include "documents/purchase/purchase_rows.h"

const std::array<PurchaseChargeRow, kNbLignesAchat> &PurchaseChargeRows()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // Order matters: the grid numbers its rows by position, so the first value of each entry must
    // stay its position plus one, and the two quick rows must stay last.
    static const std::array<PurchaseChargeRow, kNbLignesAchat> rows = {{
        {1, u"TVA Taux Normal", u"4456690"},
        {2, u"TVA Taux Intermédiaire", u"4456691"},
        {3, u"TVA Taux Réduit", u"4456692"},
        {4, u"Achat de marchandises", u"607100"},
        {5, u"Achat de produits finis", u"607200"},
        {6, u"Achat de matières premières", u"606100"},
        {7, u"Eau, électricité", u"606310"},
        {8, u"Entretien bâtiment", u"606320"},
        {9, u"Entretien véhicules", u"606700"},
        {10, u"Carburant", u"624100"},
        {11, u"Transport Ventes", u"624200"},
        {12, u"Transport Achats", u"612500"},
        {13, u"Crédit-bail", u"613500"},
        {14, u"Location véhicules", u"613600"},
        {15, u"Location matériel divers", u"613700"},
        {16, u"Location bâtiment", u"615600"},
        {17, u"Maintenance", u"616100"},
        {18, u"Assurances", u"622600"},
        {19, u"Honoraires", u"625600"},
        {20, u"Missions", u"625700"},
        {21, u"Réceptions", u"623800"},
        {22, u"Autres Charges ou Taxes", u"623900"},
        {23, u"[Rapide] Total charges HT", u"699999"},
        {24, u"[Rapide] Total TVA", u"445699"},
    }};
    return rows;
}

// Pads to three digits without ever cutting: 7 gives "007" and 24 gives "024".
QString NumeroLigneAchat(int Row) { return QStringLiteral("%1").arg(Row, 3, 10, QLatin1Char('0')); }
