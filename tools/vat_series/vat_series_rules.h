#pragma once
// VAT rate series without their form: the register TbGestTva, the series
// tables "TbTva" + three digits, the default rate and the company's VAT
// settings. A series table name from the register, the registry or a document
// line reaches a statement only once SerieTvaSure has accepted it.

#include <QString>

#include "app/core/services/vat_statistics.h" // SerieTvaSure

class TPrincipal;

// The placeholders that the series lists show in place of a series.
namespace serietva {
inline const QString CliquezPourCreer = QStringLiteral(" Cliquez pour créer des valeurs -------------------->");
inline const QString NonDetermine = QStringLiteral("< non déterminé >");
inline const QString Erreur = QStringLiteral("< erreur >");
} // namespace serietva

bool EstRepereSerieTva(const QString &Text);

// "TbTva" and the number on three digits.
QString NomTableSerieTva(int IdSerie);

// The series table and its four rates at 0 (code 1 the default), then its
// register row, in one transaction; the new series number. Any failure
// leaves neither.
int CreerSerieTva(TPrincipal &P);
// A rate "Taux [nouveau]" at 0 after the highest code (1 in an empty
// series); its code.
int AjouterTauxSerieTva(TPrincipal &P, const QString &Table);
// The register row, the table and the labels of its codes, together.
void SupprimerSerieTva(TPrincipal &P, const QString &IdSerie, const QString &Table);

// The rate code flagged as default in the series in force, "-1" when none or
// on failure (after "erreur tva maj tbl").
QString IdLgnTxDefautTableTva(TPrincipal &P);
// The company's default rate code: the registry, else the settings row; "0"
// on failure.
QString RecupTvaDefautDossGestTva(TPrincipal &P);
// Moves the default flag inside a series table (empty: the series in force)
// to the code IdNouveauTxToY (empty: no default). Uses no form; the company
// settings call it when their default-rate list changes.
void ChangtBascltTxDefautTva(TPrincipal &P, const QString &IdSerieOuDefActiveSiVide,
                             const QString &IdNouveauTxToY);

// Moves a one-row flag of TbGestTva (TbTva_AncienActuelYN,
// TbTva_FuturChgtTxYN) to the series IdSerie: "N" on the row holding it,
// then "Y" on IdSerie (none when empty).
void DeplacerDrapeauSerieTva(TPrincipal &P, const QString &Colonne, const QString &IdSerie);

// The short label stored for a rate: an empty label or "Taux" becomes
// "Taux " + the rate + "%".
QString IntituleCourtTaux(const QString &Label, const QString &Rate);
// A rate of 0 keeps a label of its own: "Taux" at 0 is no rate.
bool TauxSansIntitule(const QString &Label, const QString &Rate);

