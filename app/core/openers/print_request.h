#pragma once
// The print job as it is handed to the print engine through the table of
// openers, typed: the entries, the declination, the print kind, how the job
// is shown, and the parts some jobs add. The engine's opener builds the job
// and releases the engine.

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "app/core/openers/form_openers.h"
#include "app/core/values/document_kind.h"
#include "app/core/values/money.h"

// How the job is shown: the engine's preview window, or built unseen and
// shown in the PDF viewer.
enum class TAffichage { Apercu, Pdf };

// What the mail form prepares its subject and text from, when the grid's
// "Envoi / Mail" prints a document to send it: the engine hands the pages
// over to the mail form once they are drawn. An empty date or number is the
// one the page shows.
struct TImpressionMail {
    QString DocTypeSpe = QStringLiteral("DCC"); // "DCC" a commercial document, "DON" a donation receipt
    QString DateDoc, RefNumDoc;
    bool operator==(const TImpressionMail &) const = default;
};

// One job entry of a batch run: for a party without a card the document it
// prints (0 for a registered party, whose documents the run reads by party),
// the number of documents it covers, the highest reminder level (0 none) and
// the total of those documents.
struct TLigneLot {
    int IdDoc = 0;
    int NbDocs = 0;
    int Niveau = 0;
    TMontant Ttc;
    bool operator==(const TLigneLot &) const = default;
};

// The batch runs of the request form and the cheque deposit slip: the
// edition date, for bills also the due date and the drawee reference, and one
// row per job entry, in the entries' order.
struct TImpressionLot {
    QString DateTraiteReleve, DateTraiteEcheance, RefTireTraite;
    std::vector<TLigneLot> Lignes;
    bool operator==(const TImpressionLot &) const = default;
};

// The cheque deposit slip's bank: its name, address, the count and total
// line, and its account number.
struct TImpressionBanque {
    QString NomBanqueRemise, Adr1BanqueRemise, Adr2BanqueRemise, CpBanqueRemise, VilleBanqueRemise;
    QString InfoEltsRemise, InfoRibRemise;
    bool operator==(const TImpressionBanque &) const = default;
};

// The cash count sheet of the cash count form, drawn over its background:
// title, date, two remark lines and grand total, then per denomination (seven
// notes, then eight coins) the quantity and the total as the form shows them.
struct TFicheCaisse {
    QString CAI_NOM_DOC, CAI_DATE_DOC, CAI_RMQA_DOC, CAI_RMQB_DOC, CAI_TOTG_DOC;
    QStringList LstCaiQte, LstCaiTot;
    bool operator==(const TFicheCaisse &) const = default;
};

// A print job as the print engine ("TMainForm") receives it: the entries
// (document numbers, the parties of a batch run, 1 for a list), the
// declination, the print kind, how it is shown, and the parts of the jobs
// that have them. A job with a cash count sheet is that sheet alone, shown
// as the main window's DOSS_SCDECR_IMPR says.
struct TTravailImpression {
    std::vector<int> Entrees;
    int IdDec = 0;
    TSorteDoc TypIdDoc = sortes::Aucune;
    TAffichage Affichage = TAffichage::Apercu;
    // The special edition of the batch kinds ("Rlc", "TrtC", "RemChq", ...).
    QString EditionSpeciale;
    // The books: the SELECT whose rows they print.
    QString SqlTxt;
    // A reprint of invoices collects its VAT recap for the export sheet.
    bool ExportTva = false;
    std::optional<TImpressionMail> Mail;
    std::optional<TImpressionLot> Lot;
    std::optional<TImpressionBanque> Banque;
    std::optional<TFicheCaisse> FicheCaisse;
    bool operator==(const TTravailImpression &) const = default;
};

// The request field of the PDF viewer ("TMainFormXX"): the file it shows.
namespace impression {
inline const QString Fichier = QStringLiteral("Fichier");
} // namespace impression

// What the engine's opener answers once the job is done and its pages really
// left (sent from the print dialog, or a PDF written); any other answer (a
// preview closed without output, a refused job) means nothing left.
inline constexpr int kPagesSorties = 100;

// The job of the entries, shown as DOSS_SCDECR_IMPR, the main window's print
// output choice, says: "N" the preview window, anything else the viewer.
TTravailImpression TravailImpression(std::vector<int> Entrees, int IdDec, TSorteDoc TypIdDoc,
                                     const QString &DOSS_SCDECR_IMPR);
// The request that hands the job over to the print engine.
TFormRequest RequeteImpression(TTravailImpression Travail);
TFormRequest RequeteImpression(std::vector<int> Entrees, int IdDec, TSorteDoc TypIdDoc,
                               const QString &DOSS_SCDECR_IMPR);
// The entries of ids kept as text (a grid's cells, a label): leading zeros
// and spaces dropped; a text that is no id gives -1, which the engine
// refuses with its message.
std::vector<int> EntreesDeTextes(const QStringList &Textes);

// Whether the print engine can print kind TypIdDoc for the open company (its
// print database holds the layout model of the kind's style). The engine
// installs the check when it registers; without one every kind counts as
// printable, the opener deciding.
using TImpressionDisponible = std::function<bool(TSorteDoc TypIdDoc)>;
void InstallerImpressionDisponible(TImpressionDisponible Check);
bool ImpressionDisponible(TSorteDoc TypIdDoc);
