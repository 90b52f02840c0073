// The cheque deposit slip on a company file made as the program makes it:
// 10,000 queued cheques loaded into the slip's grid, then the whole run
// (load, 300 ticked, TbCalcul filled, the slip printed by the print engine's
// deposit-slip kind, shown in its preview and written as PDF by the
// preview's "PDF" button, the queue cleaned in one transaction). SQLite runs
// the same statements on the same rows. Counters: the grid's rows, the
// ticked cheques, the slip's pages and the PDF's size.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/core/openers/form_openers.h"
#include "app/principal/principal.h"
#include "db/access/database.h"
#include "db/query/query.h"
#include "platform/canvas/page_canvas.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/scripted_host.h"
#include "printing/frm_save_pdf.h"
#include "printing/openers.h"
#include "printing/print_engine/main_form.h"
#include "requests/banking/frm_rem_chqs.h"
#include "company_file.h"
#include "offscreen_run.h"

namespace {

// Rows are ticked 30 apart, so the last is 299 * 30 = 8970. Keep kCoches * 30 within kCheques, or
// ticks would fall outside the grid.
constexpr int kCheques = 10000, kCoches = 300;

// Adding 10 keeps the decimals and the day at two digits, and the day between 10 and 27. Cheque 95
// is 105.15, dated 2026-02-15, for client 95. The cheque's own id is not given, so the database
// assigns it.
std::string Insertion(int i)
{
    return "INSERT INTO TbCae (CaeNomTiers, CaeMontant, CaeDate, CaeIdClient, CaeBanque, CaeIdDocPaye) VALUES ('Client " +
           std::to_string(i % 700) + "', " + std::to_string(10 + i % 990) + "." + std::to_string(10 + i % 90) +
           ", '2026-02-" + std::to_string(10 + i % 18) + "', " + std::to_string(i % 700) + ", 'BNP', " +
           std::to_string(i) + ")";
}

// The base class has already made the company file and its tables when this constructor adds the
// bank and the cheques.
struct Societe : TDossierBench {
    QString pdf;

    Societe()
    {
        TPrincipal &p = *principal;
        p.DOSS_SCDECR_IMPR = QStringLiteral("N"); // the preview, then its "PDF" button
        Exec("INSERT INTO TbEtbBque (EtbBq_Id, EtbBq_Nom, EtbBq_CP, EtbBq_Ville, EtbBq_Rib_Bque) VALUES (1, 'Banque "
             "du Port', '69002', 'Lyon', '12345')");
        // One transaction for all the inserts, so that setting up does not pay for 10,000 commits.
        p.KLDDatabase1->StartTransaction();
        for (int i = 1; i <= kCheques; ++i)
            Exec(Insertion(i));
        p.KLDDatabase1->Commit();
        // Inside the temporary folder, so it goes away with the rest of the company file.
        pdf = dossier.filePath(QStringLiteral("remise.pdf"));
        RegisterPrintingForms();
    }
    // Takes the print engine's opener out of the shared registry while principal and the folder
    // still exist, as base members are destroyed after this body.
    ~Societe() { TFormOpeners::Instance().Unregister(formes::MoteurImpression); }
};

// A pointer rather than a static object, so that the callback given by main can destroy the
// company explicitly instead of leaving it to the end of the process.
std::unique_ptr<Societe> gSociete;

// Built on the first call and kept for both engine benchmarks. They call it before their loops,
// which keeps the building out of the measured time.
Societe &Partagee()
{
    if (!gSociete)
        gSociete = std::make_unique<Societe>();
    return *gSociete;
}

void BM_EngineGridOf10000(benchmark::State &state)
{
    Societe &s = Partagee();
    int rows = 0;
    for (auto _ : state) {
        // A new form each time, so its creation is measured along with the load of the grid.
        auto f = ui::Form::Create<TFrmRemChqs>(*s.principal);
        f->ChargtLwCae();
        rows = f->NextGrid1->RowCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_EngineGridOf10000)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

void BM_EngineWholeSlip(benchmark::State &state)
{
    Societe &s = Partagee();
    ui::ScriptedHost host;
    int restants = 0, pages = 0;
    qint64 octets = 0;
    for (auto _ : state) {
        auto f = ui::Form::Create<TFrmRemChqs>(*s.principal);
        f->show();
        for (int r = 0; r < kCoches; ++r)
            f->Cocher(r * 30, true);
        f->CbxSelBanque->SetItemIndex(0);
        f->CbxSelBanqueChange();
        // The answer and the form handlers must be in place before RemChqEditerRemise is clicked
        // below, since they act on what that click opens.
        host.Answer(ui::mrYes);
        host.OnForm<TMainForm>([&](TMainForm &apercu) {
            pages = apercu.Pages().PageCount();
            // Set from within the preview's handler, and before the PDF button is clicked, so that
            // it is ready when the save dialog appears.
            host.OnForm<TFrmSavePdf>([&](TFrmSavePdf &dialogue) {
                dialogue.Dialogue->selectFile(s.pdf);
                // Called by name because accept is protected in QFileDialog.
                QMetaObject::invokeMethod(dialogue.Dialogue, "accept");
            });
            apercu.SBtnCreerPdf->click();
            apercu.SBtnSortir->click();
        });
        f->RemChqEditerRemise->Click();
        // The checks, the readings and the refill below are not part of the slip, so they stay out
        // of the time.
        state.PauseTiming();
        if (!host.Problems().empty()) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError(host.Problems().join(QLatin1Char(' ')).toStdString().c_str());
            break;
        }
        // Read before the refill, which would hide the result: 9,700 remain when the 300 ticked
        // cheques have left the queue.
        restants = static_cast<int>(s.principal->InterroX(QStringLiteral("SELECT COUNT(*) FROM TbCae")).toInt());
        octets = QFile(s.pdf).size();
        // Removed once its size is known, so that the next size read comes from a file written by
        // its own iteration.
        QFile::remove(s.pdf);
        s.principal->KLDDatabase1->StartTransaction();
        // Puts 300 cheques back, so each iteration starts from a queue of the same length.
        for (int r = 0; r < kCoches; ++r)
            s.Exec(Insertion(r * 30 + 1));
        s.principal->KLDDatabase1->Commit();
        state.ResumeTiming();
    }
    state.counters["ticked"] = kCoches;
    state.counters["left_in_queue"] = restants;
    state.counters["pages"] = pages;
    state.counters["pdf_KiB"] = static_cast<double>(octets) / 1024.0;
}
BENCHMARK(BM_EngineWholeSlip)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

// SQLite on the same rows: the grid's read, and the slip's statements.
struct Sqlite {
    QTemporaryDir dossier;
    // Closed in the destructor's body, before the folder declared above it is removed with the
    // file inside.
    sqlite3 *db = nullptr;
    Sqlite()
    {
        sqlite3_open(dossier.filePath(QStringLiteral("bench.db")).toUtf8().constData(), &db);
        // An INTEGER PRIMARY KEY left out of an insert is numbered by SQLite, so after the first
        // fill the cheque of Insertion(i) has id i.
        Exec("CREATE TABLE TbCae (CaeIdChq INTEGER PRIMARY KEY, CaeNomTiers varchar(50), CaeMontant FLOAT, CaeDate "
             "DATE, CaeDateStr varchar(8), CaeDateRem DATE, CaeDateRemStr varchar(8), CaeAnnee INTEGER, CaeIdClient "
             "INTEGER, CaeBanque varchar(50), CaePreSel varchar(1), CaeDevise varchar(3), CaeIdDocPaye INTEGER, "
             "CaeValTjrsVide varchar(1))");
        Exec("CREATE TABLE TbCalcul (TbCalc_IdLgn INTEGER PRIMARY KEY, TbCalc_IdLgnB INTEGER, TbCalc_RefInt_IdTiers "
             "INTEGER, TbCalc_RefExt_Tiers varchar(14), TbCalc_RefInt_IdDoc INTEGER, TbCalc_RefExt_Doc varchar(140), "
             "TbCalc_TypeTiersId INTEGER, TbCalc_TypeDocsId INTEGER, TbCalc_Date_Ech DATE, TbCalc_Date_Ech_Str "
             "varchar(10), TbCalc_Date_Doc DATE, TbCalc_Date_Doc_Str varchar(10), TbCalc_Date_EdtDoc DATE, "
             "TbCalc_Date_EdtDoc_Str varchar(10), TbCalc_NiveauRlc INTEGER, TbCalc_MontantTotal FLOAT, "
             "TbCalc_MtResteAPayer FLOAT, TbCalc_NomTiers varchar(50), TbCalc_MontantHT FLOAT, TbCalc_MontantTTC "
             "FLOAT)");
        Exec("BEGIN");
        for (int i = 1; i <= kCheques; ++i)
            Exec(Insertion(i));
        Exec("COMMIT");
    }
    ~Sqlite() { sqlite3_close(db); }
    void Exec(const std::string &sql) { sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); }
    int Grille()
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM TbCae ORDER BY CaeIdChq", -1, &st, nullptr);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Each field is fetched as text, because stepping alone would not make SQLite hand
            // over the values a grid shows.
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++rows;
        }
        // Needed before the destructor: sqlite3_close refuses to close a connection that still has
        // an open statement.
        sqlite3_finalize(st);
        return rows;
    }
};

void BM_SqliteGridOf10000(benchmark::State &state)
{
    // Separate from the object in BM_SqliteWholeSlip, so the deletes and inserts there do not
    // change the rows read here. Being static, it is filled once for all repetitions.
    static Sqlite s;
    int rows = 0;
    for (auto _ : state)
        rows = s.Grille();
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SqliteGridOf10000)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

void BM_SqliteWholeSlip(benchmark::State &state)
{
    static Sqlite s;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.Grille());
        // Empties the rows left by the previous iteration. It runs outside BEGIN and so commits on
        // its own, before the two transactions that follow.
        s.Exec("DELETE FROM TbCalcul");
        s.Exec("BEGIN");
        for (int r = 0; r < kCoches; ++r)
            s.Exec("INSERT INTO TbCalcul (TbCalc_IdLgnB, TbCalc_RefInt_IdTiers, TbCalc_RefExt_Tiers, TbCalc_RefInt_IdDoc, "
                   "TbCalc_RefExt_Doc, TbCalc_Date_Ech_Str, TbCalc_Date_Doc_Str, TbCalc_NiveauRlc, TbCalc_MontantTotal, "
                   "TbCalc_MtResteAPayer, TbCalc_NomTiers, TbCalc_MontantHT, TbCalc_MontantTTC) VALUES (NULL, '7', '7', '" +
                   std::to_string(r) + "', 'Client - [BNP]', '27/02/2026', '27/02/2026', '1', '12.50', '12.50', 'Client', "
                   "'0', '12.50')");
        s.Exec("COMMIT");
        s.Exec("BEGIN");
        for (int r = 0; r < kCoches; ++r)
            s.Exec("DELETE FROM TbCae WHERE CaeIdChq  = " + std::to_string(r * 30 + 1));
        s.Exec("COMMIT");
        // The inserts that follow are left out of the time, like the refill in BM_EngineWholeSlip.
        state.PauseTiming();
        s.Exec("BEGIN");
        for (int r = 0; r < kCoches; ++r)
            s.Exec(Insertion(r * 30 + 1));
        s.Exec("COMMIT");
        state.ResumeTiming();
    }
    state.counters["ticked"] = kCoches;
}
BENCHMARK(BM_SqliteWholeSlip)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    // The form code uses widgets, so it needs a QApplication. The callback releases the shared
    // company.
    return RunOffscreen<QApplication>(argc, argv, [] { gSociete.reset(); });
}
