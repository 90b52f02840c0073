#pragma once
// The request that hands a print job to the print engine through the table of
// openers: the document ids, the declination, the print kind, and how the job
// is shown. The engine's opener builds the job and releases the engine.

#include <QStringList>
#include <functional>
#include <optional>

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
// The batch runs of the request form: the edition date, for bills also the
// due date and the drawee reference, and per job entry the document ids (or
// count), rests due, reminder levels and totals, one line each.
inline const QString DateTraiteReleve = QStringLiteral("DateTraiteReleve");
inline const QString DateTraiteEcheance = QStringLiteral("DateTraiteEcheance");
inline const QString RefTireTraite = QStringLiteral("RefTireTraite");
inline const QString ArIdDocs = QStringLiteral("ArIdDocs");
inline const QString ArMontant = QStringLiteral("ArMontant");
inline const QString ArNiveau = QStringLiteral("ArNiveau");
inline const QString ArMontantTtc = QStringLiteral("ArMontantTtc");
// The books: the SELECT whose rows they print.
inline const QString SqlTxt = QStringLiteral("SqlTxt");
// "Y": a reprint of invoices collects its VAT recap for the export sheet.
inline const QString DDE_EXPORT_YN = QStringLiteral("DDE_EXPORT_YN");
// The PDF file the viewer ("TMainFormXX") shows.
inline const QString Fichier = QStringLiteral("Fichier");
// What the mail form prepares its subject and text from, when the grid's
// "Envoi / Mail" prints a document to send it.
inline const QString MailDocTypeSpe = QStringLiteral("MailDocTypeSpeStr_DCC_DON");
inline const QString MailDateDoc = QStringLiteral("MailDateDoc");
inline const QString MailRefNumDoc = QStringLiteral("MailRefNumDoc");
inline const QString MailMontantDoc = QStringLiteral("MailMontantDoc");
inline const QString MailStrVotreDocObj = QStringLiteral("MailStrVotreDocObj");
inline const QString MailStrVotreCorpsMail = QStringLiteral("MailStrVotreCorpsMail");
inline const QString MailStrNomTiers = QStringLiteral("MailStrNomTiers");
// The cheque deposit slip: the deposit bank, its address, the count and
// total line, and the bank's account number.
inline const QString NomBanqueRemise = QStringLiteral("NomBanqueRemise");
inline const QString Adr1BanqueRemise = QStringLiteral("Adr1BanqueRemise");
inline const QString Adr2BanqueRemise = QStringLiteral("Adr2BanqueRemise");
inline const QString CpBanqueRemise = QStringLiteral("CpBanqueRemise");
inline const QString VilleBanqueRemise = QStringLiteral("VilleBanqueRemise");
inline const QString InfoEltsRemise = QStringLiteral("InfoEltsRemise");
inline const QString InfoRibRemise = QStringLiteral("InfoRibRemise");
} // namespace impression

// How the job is shown: the engine's preview window, or built unseen and
// shown in the PDF viewer.
inline const QString kAffichageApercu = QStringLiteral("ShowModal");
inline const QString kAffichagePdf = QStringLiteral("FormShowUnvisible");

// What the engine's opener answers once the job is done and its pages really
// left (sent from the print dialog, or a PDF written); any other answer (a
// preview closed without output, a refused job) means nothing left.
inline constexpr int kPagesSorties = 100;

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

// The cash count sheet as its form hands it to the print engine, which draws
// it over its background: title, date, two remark lines and grand total,
// then per denomination (seven notes, then eight coins) the quantity and the
// total as the form shows them.
struct TFicheCaisse {
    QString CAI_NOM_DOC, CAI_DATE_DOC, CAI_RMQA_DOC, CAI_RMQB_DOC, CAI_TOTG_DOC;
    QStringList LstCaiQte, LstCaiTot;
};
// The request that opens the print engine on the sheet; the engine shows it
// in its preview or the PDF viewer by the main window's DOSS_SCDECR_IMPR.
TFormRequest RequeteFicheCaisse(const TFicheCaisse &Fiche);
// The sheet a request carries, nullopt for any other print request.
std::optional<TFicheCaisse> FicheCaisseDeRequete(const TFormRequest &Requete);
