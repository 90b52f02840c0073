#pragma once
// The save of a line model: its row of TbListModDoc (a new one under the
// next id, or the existing one rewritten) and its lines in TbModelComFr
// under its id. Written by the editor in model mode, where the model is the
// whole save, and by a document's save when the user asked for its lines to
// be kept as a model too, inside the document's transaction.

#include <QString>
#include <QStringList>
#include <vector>

#include "app/core/values/document_kind.h"

class TPrincipal;
struct TDocumentSaisi;

struct TModeleSaisi {
    QString ModG;              // "Y" in model mode
    QString IdTypeCreaModele;  // "C" a new model, "M" an existing one
    QString IdCreaModele;      // the id its lines are written under
    QString ModIdRefModeleUpdt;
    QString Nom;               // the model name box
    QString ModNomModele, ModEstVisibleYN = QStringLiteral("Y"), ModInfoTypeDocs;
    QString ModVsblDoc[9];     // kinds 1 to 9
    QString ModPosHtTtc, ModDescriptifLanctYN, ModDescriptif;
    // The ids of the model's lines as loaded for its modification.
    QStringList FresModif;
};

// The model fields of a model kept from a document of kind Sorte: its name,
// its price basis, and offered for that kind alone among 1 to 5 and 8.
void RensTypeDocPourModele(TModeleSaisi &M, TSorteDoc Sorte, const QString &IdSelectTva);
// The next model id: 1 for the first, else the highest plus 1.
void CalculIncrtSiNvMOD(TPrincipal &P, TModeleSaisi &M);
void InsertModele(TPrincipal &P, const TModeleSaisi &M);
void UpdateModele(TPrincipal &P, const TModeleSaisi &M);
// New line ids after the highest of TbModelComFr on every line, then the
// lines listed in FresModif deleted.
void ReindexNgEtSuppLngPrModele(TPrincipal &P, const TModeleSaisi &M, std::vector<QStringList> &Lignes);
// The model row and its lines from D's lines (D itself is left as it is).
// Runs in the caller's transaction; a failure throws.
void EcrireModele(TPrincipal &P, TModeleSaisi &M, const TDocumentSaisi &D);
// Model mode: the model alone, in one transaction. False when the grid is
// empty (said) or nothing was written.
bool SauverModele(TPrincipal &P, TModeleSaisi &M, const TDocumentSaisi &D);
