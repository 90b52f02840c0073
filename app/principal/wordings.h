#pragma once
// How a company calls its customers (code 0 to 4) and its invoices (code 0
// to 15): the texts of the two wording lists and the captions that each code
// gives the main window's controls, named as the controls are.

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "app/core/values/document_kind.h"

// The entries of the two lists, in code order.
const QStringList &NommageTiersListe();
const QStringList &NommageDocsListe();

// A control's name and the caption a wording gives it.
using Libelles = std::vector<std::pair<QString, QString>>;

// Customer captions of a code; nullopt outside 0 to 4.
std::optional<Libelles> LibellesNommageTiers(int code);
// Invoice captions of a code; nullopt outside 0 to 15.
std::optional<Libelles> LibellesNommageDocs(int code);
// The invoice captions put up when wording them failed.
const Libelles &LibellesNommageDocsSecours();

// The invoice noun with its article under the invoice wording Nommage
// ("la facture", "le loyer", "l' appel de cotisation" ...); empty outside 0
// to 15.
QString IntituleDocPersonnalise(int Nommage);
// The noun with its article of a document kind, as messages name a document:
// invoices (1) under the invoice wording Nommage, "l'avoir", "le devis" ...;
// empty for a kind that has none.
QString IntituleDoc(TSorteDoc TypeDoc, int Nommage);
