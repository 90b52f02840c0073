#pragma once
// Puts the quick invoice entry in the table of openers, under its class
// name. The only file that names this folder's forms for the rest of the
// program.

#include <QString>

namespace saisierapide {
// The form and its request fields, as the main window's commands set them.
inline const QString Forme = QStringLiteral("TFrmSaiKs");
namespace requete {
inline const QString IdTypeDocTrait = QStringLiteral("IdTypeDocTrait");
inline const QString EdtTypeAction = QStringLiteral("EdtTypeAction");
inline const QString IdTypeTiers = QStringLiteral("IdTypeTiers");
} // namespace requete
} // namespace saisierapide

void RegisterQuickentryForms();
