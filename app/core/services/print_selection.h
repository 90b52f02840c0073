#pragma once
// The print selection table TbCalcul: the request form's batch editions and
// the cheque deposit slip write one row in it per ticked document or cheque,
// the print engine reads the rows back whole for the pages of the run. Its
// columns, in the order of its CREATE TABLE text: the batch layouts' body
// columns address a row's values by these positions.

#include <QString>
#include <array>

namespace calcul {
enum : int {
    TbCalc_IdLgn, TbCalc_IdLgnB, TbCalc_RefInt_IdTiers, TbCalc_RefExt_Tiers, TbCalc_RefInt_IdDoc,
    // On a deposit slip, the cheque's drawer and its bank.
    TbCalc_RefExt_Doc,
    TbCalc_TypeTiersId, TbCalc_TypeDocsId, TbCalc_Date_Ech, TbCalc_Date_Ech_Str, TbCalc_Date_Doc,
    TbCalc_Date_Doc_Str, TbCalc_Date_EdtDoc, TbCalc_Date_EdtDoc_Str, TbCalc_NiveauRlc, TbCalc_MontantTotal,
    TbCalc_MtResteAPayer, TbCalc_NomTiers, TbCalc_MontantHT, TbCalc_MontantTTC,
    NbColonnes
};
inline constexpr const char *kColonnes[NbColonnes] = {
    "TbCalc_IdLgn", "TbCalc_IdLgnB", "TbCalc_RefInt_IdTiers", "TbCalc_RefExt_Tiers", "TbCalc_RefInt_IdDoc",
    "TbCalc_RefExt_Doc", "TbCalc_TypeTiersId", "TbCalc_TypeDocsId", "TbCalc_Date_Ech", "TbCalc_Date_Ech_Str",
    "TbCalc_Date_Doc", "TbCalc_Date_Doc_Str", "TbCalc_Date_EdtDoc", "TbCalc_Date_EdtDoc_Str", "TbCalc_NiveauRlc",
    "TbCalc_MontantTotal", "TbCalc_MtResteAPayer", "TbCalc_NomTiers", "TbCalc_MontantHT", "TbCalc_MontantTTC"};

// One row as a statement writes it: each column's SQL text (a literal, or
// NULL), by the positions above.
using TLigne = std::array<QString, NbColonnes>;
// The INSERT of the row: every column but the line number TbCalc_IdLgn,
// which the table counts itself, the values joined by commas.
QString Insertion(const TLigne &Valeurs);
} // namespace calcul
