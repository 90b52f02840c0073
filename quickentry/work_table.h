#pragma once
// The quick entry's lines in the work table TbLW: the copy of the grid's
// rows into it and back, a product read into a series of rows (title,
// product, comments), and the VAT per rate and the totals computed over it
// by the shared VAT breakdown, which also refill TbStTva.
//
// TbLg_Position_Odd carries the line's print style (grid column 11: 5
// plain, 2 title, 6 comment, the codes the print engine draws), and
// TbLg_IdStyle the code of the style chosen in column 27 (1 "Titre", 2
// "Commentaire", 3 "Neutre"): two code sets, each in its own column.

#include <QString>
#include <vector>

#include "app/core/services/vat_statistics.h"
#include "platform/sync/silent_abort.h"
#include "quickentry/entry_rules.h"

class TPrincipal;

namespace saisierapide {

// Decimals of unit prices: 2, 3 or 4.
int DecimalesPu(TPrincipal &P);

// A cell whose text its work-table column cannot take: the copy has named
// it to the user and ends, TbLW left as it was.
class TCelluleRefusee : public SilentAbort {};

// Empties TbLW and copies the rows up to the last in use (every row when
// Depart is -1 or none is used), in one transaction, leaving out the rows of
// the series SansSerie. A cell its column cannot take is named, with its row
// and caption, before anything is written: TCelluleRefusee. Any other
// failure: the message "bloque Lw Tb Prov (chgt nm ch tb...) 1440" with the
// statement, then SilentAbort; the table is left empty.
void LW_Vers_TBProvK(TPrincipal &P, const Lignes &L, int Depart, bool Ttc, const QString &SansSerie = {});
// The rows of TbLW in series order, at most 490, followed by blank rows
// up to 490.
Lignes TbProv_Vers_LWK(TPrincipal &P, int DecimalesPrix);

// A product as its series takes it.
struct TProduitRapide {
    QString EdtPrdtBase, EdtPrdtExt, EdtEcrLgDesignation, EdtPU, EdtPrxUnitTTC;
    QString EdtCodeUnite, TxtUnite, EdtCodeTva;
    QString EdtTitre;
    QString EdtCom[5];
    QString MsgAlerteActifYNPrdt, MsgAlerteTextePrdt;
    bool Stocke = false; // the company integrates stock and the product is stocked
};
// The product of that id (digits: by id, else by designation), on the
// document's basis; std::runtime_error when there is none.
TProduitRapide ReportDonneePrdt(TPrincipal &P, const QString &Qua, bool Ttc, int DecimalesPrix);

// Replaces the series Serie of TbLW by the product's rows; returns the
// product row's line key. A text of the product its column cannot take is
// named before the series is touched: TCelluleRefusee.
QString EcrireSerieProduit(TPrincipal &P, const TProduitRapide &Prdt, const QString &Serie, bool Scan, bool Ttc,
                           const QString &TableTva, int DecimalesPrix);
// Removes the series from TbLW (failure: "Bloque Suppr MajTableTvaSt 758").
void SupprimerSerie(TPrincipal &P, const QString &Serie);

// The VAT per rate and the totals of the product lines of TbLW.
struct TTotaux {
    std::vector<TLigneTva> Tva;
    QString TotHT = QStringLiteral("0,00"), TotTva = QStringLiteral("0,00"), TotTtc = QStringLiteral("0,00");
};
TTotaux CalcTvaSql(TPrincipal &P, const QString &TableTva, bool Ttc);

} // namespace saisierapide
