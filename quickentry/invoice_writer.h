#pragma once
// The writer of a quick invoice: its billing and delivery address rows,
// one line row per used grid row, the header row, the stock movements of
// its stocked product lines with the new stock of their products, and its
// VAT statistics rows with the labels of their codes, all in one
// transaction of the engine. A failing step shows its message and rolls
// everything back (SilentAbort): nothing of the invoice is left, and the
// same invoice can be written again.

#include <QString>
#include <functional>

#include "quickentry/entry_rules.h"
#include "quickentry/work_table.h"

class TPrincipal;

namespace saisierapide {

// What the print sequence hands the writer.
struct TFactureRapide {
    QString IdNumDoc;                   // the internal number
    QString IdReferenceExterne;         // the visible number
    QString LgDateDocStd, LgDateDocIso, LgDateEchStd, LgDateEchIso;
    QString LgDateStringDoc, LgDateStringEch, LgDateIdSemaine, LgDateMoisDoc, LgDateAnneeDoc;
    QString IdNomTableTva;              // the VAT series table
    QString EnvIdNomDocument;           // the document title
    QString LblIdCltFr = QStringLiteral("0");
    QString LblIdPmt, LblIdEch, IdPageControl;
    QString IdSelectTva = QStringLiteral("HT"), IdLgRbtnExoTva = QStringLiteral("52");
    QString IdAffMentTvaYN = QStringLiteral("Y"), IdCodeMentionSiExo;
    QString Civ1, Nom1, AdrA1, AdrB1, Cp1, Ville1, Pays1, TvaInt1;
    QString IdNonListBYN2 = QStringLiteral("AdLivNormalLB");
    int IdUtilListA1 = 1, IdUtilListB2 = 0;
    QString Civ2, Nom2, AdrA2, AdrB2, Cp2, Ville2, Pays2;
    QString IdDocXMvtStk = QStringLiteral("1"); // the company's stock-moving kind
};

// "Y" when the company integrates stock: its registry value, else its
// settings row; "N" when unreadable.
QString FctIdGestionStkYN(TPrincipal &P);

// Writes the invoice of the used rows L with the totals T. Position
// follows the progress (10 to 100).
void TerminerValidation(TPrincipal &P, const TFactureRapide &F, const Lignes &L, const TTotaux &T,
                        const std::function<void(int)> &Position = {});

} // namespace saisierapide
