#pragma once
// Puts the forms of the office and administration tools in the table of
// openers, under their class names, and lists their start-up entries. The
// only file that names them for the rest of the program; the class names
// are spelled in app/core/openers/form_openers.h.

#include <QString>
#include <vector>

#include "app/core/openers/form_openers.h"

namespace outils {

// The statistics form and the archive form, opened with no field.
inline const QString Statistiques = formes::Statistiques;
inline const QString Archives = formes::Archives;

// The letters form and the contact directory, as the main window's
// commands name them. The reminder form is formes::Rappels.
inline const QString Courrier = formes::Courrier;
inline const QString Agenda = formes::Agenda;

// The notice before the mail settings, and the mail settings; the mail form
// is named in app/core/openers/mail_request.h.
inline const QString AvertissementMail = formes::AvertissementMail;
inline const QString ParametresMail = formes::ParametresMail;

} // namespace outils

std::vector<TStartupForm> RegisterToolsForms();
