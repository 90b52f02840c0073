// One reminder run of the request form among 10,000 invoices: 1,000 ticked
// invoices of 200 customers.
//
// ReminderRunData, side by side with SQLite: the run's statements. The
// ticked rows written into the work table TbCalcul in one transaction
// (emptied first, one INSERT each, every value a quoted text as the request
// form writes them), read back in their order for the grouping by customer,
// then the levels raised and the reminder date written in one transaction,
// two UPDATEs per invoice; through the query component. The ratios (engine
// time / SQLite time) are printed at the end.
//
// ReminderRunLetters, the engine alone (SQLite prints nothing): the whole
// run as the "Valider" button starts it, on a company file made as the
// program makes it, with the print database it carries: the checks,
// TbCalcul, the groups, the 200 letters of print kind 100 written as a PDF
// by the print engine, then the follow-ups. Counters: the PDF's pages and
// size, and the resident memory above the process's own before the
// first run, which must stay flat from one run to the next.

#include "bench/ratio_reporter.h"
#include "bench/side_by_side.h"
#include "bench/wait_counters.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <string>

#include "app/core/openers/form_openers.h"
#include "app/principal/principal.h"
#include "db/access/database.h"
#include "db/query/query.h"
#include "platform/ui/handler.h"
#include "platform/ui/modal_host.h"
#include "printing/openers.h"
#include "requests/editions/batch_editions.h"
#include "company_file.h"
#include "resident_size.h"

namespace {

constexpr int kInvoices = 10000;
constexpr int kTicked = 1000;
constexpr int kCustomers = 200;

const char *const kInvoiceSchema =
    "CREATE TABLE TbFre (TbDoc_NmIdDoc INTEGER, TbDoc_NmIdCltFeur INTEGER, TbDoc_RefExt VARCHAR(20), "
    "TbDoc_NomIdentifiant VARCHAR(50), TbDoc_Total_ttc FLOAT, TbDoc_Reste_du FLOAT, TbDoc_Niv_relance VARCHAR(3), "
    "TbDoc_DateRlcIso DATE";
const char *const kWorkColumns =
    "TbCalc_IdLgnB INTEGER, TbCalc_RefInt_IdTiers INTEGER, TbCalc_RefExt_Tiers VARCHAR(14), "
    "TbCalc_RefInt_IdDoc INTEGER, TbCalc_RefExt_Doc VARCHAR(140), TbCalc_TypeTiersId INTEGER, "
    "TbCalc_TypeDocsId INTEGER, TbCalc_Date_Ech DATE, TbCalc_Date_Ech_Str VARCHAR(10), TbCalc_Date_Doc DATE, "
    "TbCalc_Date_Doc_Str VARCHAR(10), TbCalc_Date_EdtDoc DATE, TbCalc_Date_EdtDoc_Str VARCHAR(10), "
    "TbCalc_NiveauRlc INTEGER, TbCalc_MontantTotal FLOAT, TbCalc_MtResteAPayer FLOAT, TbCalc_NomTiers VARCHAR(50), "
    "TbCalc_MontantHT FLOAT, TbCalc_MontantTTC FLOAT";

// Every tenth invoice is ticked; the ticked ones belong five by five to the
// 200 customers.
int Customer(int Invoice) { return (Invoice - 1) / 10 % kCustomers + 1; }
int Ticked(int k) { return 10 * k + 1; }

std::string Invoice(int i)
{
    const std::string n = std::to_string(i);
    return "INSERT INTO TbFre VALUES (" + n + ", " + std::to_string(Customer(i)) + ", 'FA-2023-" + n +
           "', 'Client " + std::to_string(Customer(i)) + "', 1481.4, 1481.4, '1', NULL)";
}

std::string WorkRow(int Invoice)
{
    const std::string c = "'" + std::to_string(Customer(Invoice)) + "'";
    return std::string("INSERT INTO TbCalcul ( TbCalc_IdLgnB , TbCalc_RefInt_IdTiers ,  TbCalc_RefExt_Tiers , "
                       "TbCalc_RefInt_IdDoc ,  TbCalc_RefExt_Doc , TbCalc_TypeTiersId ,  TbCalc_TypeDocsId , "
                       "TbCalc_Date_Ech ,  TbCalc_Date_Ech_Str , TbCalc_Date_Doc ,  TbCalc_Date_Doc_Str , "
                       "TbCalc_Date_EdtDoc ,  TbCalc_Date_EdtDoc_Str , TbCalc_NiveauRlc ,  TbCalc_MontantTotal  , "
                       "TbCalc_MtResteAPayer ,  TbCalc_NomTiers , TbCalc_MontantHT ,  TbCalc_MontantTTC  ) "
                       "VALUES ( NULL,") +
           c + "," + c + ",'" + std::to_string(Invoice) + "','FA-2023-" + std::to_string(Invoice) +
           "',NULL,NULL,'2023-09-30','30/09/2023','2023-09-01','01/09/2023',NULL,NULL,'1','1481.40','1481.40',"
           "'Client " + std::to_string(Customer(Invoice)) + "','0','1481.40')";
}

class Engine : public side_by_side::EngineFile {
public:
    // Its own database name: the company file of the letters holds "db".
    Engine() : EngineFile("batch_reminders", "rappels")
    {
        Exec(std::string(kInvoiceSchema) + ", INDEX byTbDoc_NmIdDoc (TbDoc_NmIdDoc))");
        Exec(std::string("CREATE TABLE TbCalcul (TbCalc_IdLgn Autoinc, ") + kWorkColumns + ")");
        Begin();
        for (int i = 1; i <= kInvoices; ++i)
            Exec(Invoice(i));
        Commit();
    }
    void Empty() { Exec("TRUNCATE TABLE TbCalcul"); }
};

class Sqlite : public side_by_side::SqliteFile {
public:
    Sqlite() : SqliteFile("batch_reminders")
    {
        Exec(std::string(kInvoiceSchema) + ")");
        Exec("CREATE INDEX byTbDoc_NmIdDoc ON TbFre (TbDoc_NmIdDoc)");
        Exec(std::string("CREATE TABLE TbCalcul (TbCalc_IdLgn INTEGER PRIMARY KEY AUTOINCREMENT, ") + kWorkColumns +
             ")");
        Begin();
        for (int i = 1; i <= kInvoices; ++i)
            Exec(Invoice(i));
        Commit();
    }
    void Empty() { Exec("DELETE FROM TbCalcul"); }
};

using side_by_side::Shared;

template <typename Db> void ReminderRun(benchmark::State &state)
{
    Db &db = Shared<Db>();
    int round = 0;
    const WaitCounters waits;
    for (auto _ : state) {
        db.Begin();
        db.Empty();
        for (int k = 0; k < kTicked; ++k)
            db.Exec(WorkRow(Ticked(k)));
        db.Commit();
        benchmark::DoNotOptimize(db.Rows("SELECT TbCalc_RefInt_IdTiers, TbCalc_RefInt_IdDoc, TbCalc_MtResteAPayer, "
                                         "TbCalc_NiveauRlc, TbCalc_MontantTotal FROM TbCalcul ORDER BY TbCalc_IdLgn"));
        const std::string level = "'" + std::to_string(round++ % 3 + 1) + "'";
        db.Begin();
        for (int k = 0; k < kTicked; ++k) {
            const std::string id = "'" + std::to_string(Ticked(k)) + "'";
            db.Exec("UPDATE TbFre SET TbDoc_Niv_relance = " + level + " WHERE TbDoc_NmIdDoc = " + id);
            db.Exec("UPDATE TbFre SET TbDoc_DateRlcIso = '2023-10-15' WHERE TbDoc_NmIdDoc = " + id);
        }
        db.Commit();
    }
    waits.Report(state);
}

SIDE_BY_SIDE(ReminderRun, "ReminderRunData");

// The PDF viewer that follows the print is closed at once; any message
// counts as a failure of the run.
class Visionneuse final : public ui::ModalHost {
public:
    Visionneuse() : FPrevious(ui::InstallHost(this)) {}
    ~Visionneuse() override { ui::InstallHost(FPrevious); }
    int ShowModal(ui::Form &) override { return ui::mrOk; }
    int TaskDialog(const ui::DialogSpec &) override { return Refuser(); }
    int MessageBox(const ui::DialogSpec &) override { return Refuser(); }
    int Messages = 0;

private:
    int Refuser()
    {
        ++Messages;
        return ui::mrCancel;
    }
    ui::ModalHost *FPrevious;
};

// The company file, its print database and global database, with the 200
// customers and the 10,000 invoices; the request's grid with every invoice,
// every tenth ticked.
struct Societe : TDossierBench {
    TDemandeEnCours demande;

    Societe()
    {
        TPrincipal &p = *principal;
        p.DOSS_SCDECR_IMPR = QStringLiteral("Y"); // written unseen, then the viewer
        p.KLDDatabase1->StartTransaction();
        for (int c = 1; c <= kCustomers; ++c)
            Exec("INSERT INTO TbCLT (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Adr1, TbDCF_CP, TbDCF_Ville, TbDCF_Visible) "
                 "VALUES (" +
                 std::to_string(c) + ", 'Client " + std::to_string(c) + "', '" + std::to_string(c) +
                 " rue des Halles', '69002', 'Lyon', 'Y')");
        for (int i = 1; i <= kInvoices; ++i)
            Exec("INSERT INTO TbFre (TbDoc_NmIdDoc, TbDoc_NmIdCltFeur, TbDoc_NomIdentifiant, TbDoc_RefExt2Tr, "
                 "TbDoc_Date, TbDoc_DateIsoFmt, TbDoc_Date_Ech, TbDoc_Date_EchIso, TbDoc_Total_ttc, TbDoc_Reste_du, "
                 "TbDoc_PmtTotal_YN, TbDoc_PmtPartiel_YN, TbDoc_Niv_relance) VALUES (" +
                 std::to_string(i) + ", " + std::to_string(Customer(i)) + ", 'Client " +
                 std::to_string(Customer(i)) + "', 'FA-2023-" + std::to_string(i) +
                 "', '2023-09-01', '2023-09-01', '2023-09-30', '2023-09-30', 1481.4, 1481.4, 'N', 'N', '1')");
        p.KLDDatabase1->Commit();
        RegisterPrintingForms();

        demande.Principal = &p;
        demande.TypeDde = demandes::Relances;
        demande.TypeDoc = sortes::Facture;
        demande.IntgIdTbTiers = sortes_tiers::Clients;
        demande.IdTbDocs = QStringLiteral("TbFre");
        demande.DateEdition = [] { return QDate(2023, 10, 15); };
        demande.Rafraichir = [] {};
        demande.Lignes.reserve(kInvoices);
        for (int i = 1; i <= kInvoices; ++i) {
            TLigneDemande l;
            l.IdTiers = Customer(i);
            l.IdDoc = i;
            l.RefExt = QStringLiteral("FA-2023-%1").arg(i);
            l.Date = QStringLiteral("01/09/2023");
            l.NomTiers = QStringLiteral("Client %1").arg(Customer(i));
            l.Montant = l.DispA = QStringLiteral("1 481,40");
            l.DispB = QStringLiteral("30/09/2023");
            l.DispC = QStringLiteral("1");
            l.Coche = (i - 1) % 10 == 0;
            demande.Lignes.push_back(std::move(l));
        }
    }
    QString DossierPdf() const { return principal->DossChemAppliLoc + principal->StrFinDossBaseArcImpPdf; }
};

std::unique_ptr<Societe> gSociete;

// The page objects of a PDF file.
int Pages(const QString &Chemin)
{
    QFile f(Chemin);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page\\b(?!s)"));
    return static_cast<int>(QString::fromLatin1(f.readAll()).count(page));
}

void ReminderRunLetters(benchmark::State &state)
{
    if (!gSociete)
        gSociete = std::make_unique<Societe>();
    Societe &societe = *gSociete;
    static const double base = ResidentMiB();
    Visionneuse visionneuse;
    qint64 taille = 0;
    int pages = 0;
    for (auto _ : state) {
        if (!ui::RunHandler([&] { LanctEdtDocsRlcPmtTrtRlv(societe.demande); }) || visionneuse.Messages) {
            state.SkipWithError("the run stopped");
            break;
        }
        state.PauseTiming();
        QDir dossier(societe.DossierPdf());
        const QFileInfoList pdf = dossier.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files);
        if (pdf.size() != 1) {
            state.SkipWithError("no PDF written");
            break;
        }
        taille = pdf[0].size();
        pages = Pages(pdf[0].filePath());
        QFile::remove(pdf[0].filePath());
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["pdf_KiB"] = static_cast<double>(taille) / 1024.0;
    state.counters["rss_MiB_above_start"] = ResidentMiB() - base;
}
BENCHMARK(ReminderRunLetters)
    ->Name("Engine/ReminderRunLetters")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int resultat = RunBenchmarksWithRatios(argc, argv);
    gSociete.reset();
    return resultat;
}
