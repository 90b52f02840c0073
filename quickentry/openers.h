#pragma once
// Puts the quick invoice entry in the table of openers, under its class
// name. The only file that names this folder's forms for the rest of the
// program.

#include <QString>
#include <vector>

#include "app/core/openers/form_openers.h"

namespace saisierapide {
// The form, opened with the header step's request fields (entete::).
inline const QString Forme = formes::SaisieRapide;
} // namespace saisierapide

std::vector<TStartupForm> RegisterQuickentryForms();
