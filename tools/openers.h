#pragma once
// Puts the forms of the office and administration tools in the table of
// openers, under their class names, with their request fields, and lists
// their start-up entries. The only file that names them for the rest of the
// program.

#include <QString>
#include <vector>

#include "app/core/form_openers.h"

namespace outils {

// The VAT series form. Opened with no field, it is shown; opened with
// IdNouveauTxToY (a rate code, or empty for none), it is not shown and only
// moves the default-rate flag of the series in force, as the company
// settings' default-rate list asks.
inline const QString GestionTva = QStringLiteral("TFmGestTva");
inline const QString IdNouveauTxToY = QStringLiteral("IdNouveauTxToY");

// The lookup list editor ("TFrmChxDiv"): the entry mode ("INSERT"), the
// table edited (TbModPmt, TbCivil, TbEch, TbMentionTva, TbUnite, TbCpteCpta,
// TbFamPrdt, TbSFamPrdt, TbCciauxRpt) and the page shown first: the list
// page for the main window's links, the edit page otherwise.
inline const QString TypSaiDiv = QStringLiteral("TypSaiDiv");
inline const QString IdTableModif = QStringLiteral("IdTableModif");
inline const QString ActivePage = QStringLiteral("ActivePage");
inline const QString PageListe = QStringLiteral("sTabSheet2");
inline const QString PageSaisie = QStringLiteral("sTabSheet1");

// The statistics form and the archive form, opened with no field.
inline const QString Statistiques = QStringLiteral("TFmStats");
inline const QString Archives = QStringLiteral("TFrmConsultCreaArchive");

// The letters form and the contact directory, as the main window's
// commands name them. The reminder form is formes::Rappels.
inline const QString Courrier = QStringLiteral("TForm1");
inline const QString Agenda = QStringLiteral("TFrmAgenda");

// The notice before the mail settings, and the mail settings; the mail form
// is named in app/core/mail_request.h.
inline const QString AvertissementMail = QStringLiteral("TFrmAvertissement");
inline const QString ParametresMail = QStringLiteral("TFrmSmptMail");

} // namespace outils

std::vector<TStartupForm> RegisterToolsForms();
