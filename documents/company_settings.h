#pragma once
// The company settings the document forms read and write: the per-company
// registry value when it is there and not empty, else the column of the
// company settings row ('1'). A writer updates both, the column first.

#include <QString>

class TPrincipal;

// Fallback when the row cannot be read.
QString ParamDossier(TPrincipal &P, const QString &Registre, const QString &Colonne,
                     const QString &Defaut = {});
void EcrireParamDossier(TPrincipal &P, const QString &Registre, const QString &Colonne,
                        const QString &Valeur);
