#pragma once
// The request that hands a print job to the print engine through the table of
// openers: the document ids, the declination, the print kind, and how the job
// is shown. The engine's opener builds the job and releases the engine.

#include <QStringList>
#include <functional>

#include "app/core/form_openers.h"

// The request fields of the print engine ("TMainForm"): the entries, the
// declination, the print kind, how the job is shown, and a job to send by
// mail or a special edition.
namespace impression {
inline const QString LstFr = QStringLiteral("LstFr");
inline const QString IdDec = QStringLiteral("IdDec");
inline const QString TypIdDoc = QStringLiteral("TypIdDoc");
inline const QString StrA = QStringLiteral("StrA");
inline const QString StrB = QStringLiteral("StrB");
inline const QString Affichage = QStringLiteral("Affichage");
inline const QString EnvoiMail = QStringLiteral("EnvoiMail");
inline const QString EditionSpeciale = QStringLiteral("EditionSpeciale");
// The PDF file the viewer ("TMainFormXX") shows.
inline const QString Fichier = QStringLiteral("Fichier");
} // namespace impression

// How the job is shown: the engine's preview window, or built unseen and
// shown in the PDF viewer.
inline const QString kAffichageApercu = QStringLiteral("ShowModal");
inline const QString kAffichagePdf = QStringLiteral("FormShowUnvisible");

// LstFr goes in one line per id, as given (leading zeros kept). DOSS_SCDECR_IMPR
// is the main window's print output choice: "N" the preview window.
TFormRequest RequeteImpression(const QStringList &LstFr, int IdDec, int TypIdDoc,
                               const QString &DOSS_SCDECR_IMPR);

// Whether the print engine can print kind TypIdDoc for the open company (its
// print database holds the layout model of the kind's style). The engine
// installs the check when it registers; without one every kind counts as
// printable, the opener deciding.
using TImpressionDisponible = std::function<bool(int TypIdDoc)>;
void InstallerImpressionDisponible(TImpressionDisponible Check);
bool ImpressionDisponible(int TypIdDoc);
