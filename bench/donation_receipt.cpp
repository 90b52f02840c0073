// The donation receipt's work: the words of 100,000 amounts as the form
// spells them while they are typed, and the two-page receipt and a cash count
// sheet drawn over their backgrounds and written as PDF. Neither has an
// SQLite counterpart: no SQL is run. Counters: the PDF's pages and size.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "app/principal/principal.h"
#include "platform/canvas/page_canvas.h"
#include "platform/canvas/page_painter.h"
#include "printing/amount_words.h"
#include "printing/print_engine/main_form.h"
#include "offscreen_run.h"

namespace {

// Times three pieces of work and reports counters beside the times. The conversion to words runs
// alone, over strings built before its timed loop. The two PDF benchmarks share one TPrincipal,
// but each pass creates a new form on it, sets the fields, calls the drawing method and hands the
// form's pages to Ecrire. The fields have to be set before the drawing call and the pages taken
// after it.
void BM_AmountsInWords(benchmark::State &state)
{
    // 100,000 amounts from 0,00 to some 240 million euros.
    QStringList montants;
    montants.reserve(100000);
    // For i = 99999 this gives 239897601,99; for i = 5 the zero fill keeps two decimals, 11995,05.
    for (int i = 0; i < 100000; ++i)
        montants << QStringLiteral("%1,%2").arg(static_cast<long long>(i) * 2399).arg(i % 100, 2, 10, QLatin1Char('0'));
    // Summing the lengths gives every conversion a used result, so the compiler cannot drop the
    // calls.
    qsizetype caracteres = 0;
    for (auto _ : state)
        for (const QString &m : montants)
            caracteres += MontantEnToutesLettres(m).size();
    benchmark::DoNotOptimize(caracteres);
    state.counters["amounts"] = 100000;
}
// One iteration converts the whole list, so the time shown is for 100,000 amounts, not for one.
BENCHMARK(BM_AmountsInWords)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

TPrincipal *Principal()
{
    // Built on the first call and never deleted, so both PDF benchmarks work on the same object.
    static TPrincipal *principal = [] {
        auto *p = new TPrincipal;
        p->DOSS_SCDECR_IMPR = QStringLiteral("N"); // no viewer: the pages only
        return p;
    }();
    return principal;
}

void Ecrire(benchmark::State &state, const canvas::TCanvasDocument &pages, const QString &path)
{
    if (!canvas::WritePdf(pages, path, QStringLiteral("Reçu")))
        state.SkipWithError("PDF not written");
}

void BM_DonationReceiptPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recu.pdf"));
    for (auto _ : state) {
        auto m = ui::Form::Create<TMainForm>(*Principal());
        m->RTD_NUM_RECU = QStringLiteral("2026 - 0042");
        m->RTD_NOM_BENEF = QStringLiteral("Les Amis du Vieux Port");
        m->RTD_ADRESSEA_BENEF = QStringLiteral("3 quai Rambaud");
        m->RTD_CP_BENEF = QStringLiteral("69002");
        m->RTD_VILLE_BENEF = QStringLiteral("Lyon");
        m->RTD_OBJET_LNA = QStringLiteral("Restauration du lavoir");
        m->RTD_CBX_PA1 = 4;
        m->RTD_NOM_DONAT = QStringLiteral("Boulangerie Martin");
        m->RTD_SOMMECH_DONAT = QStringLiteral("150,00");
        // Converted inside the timed loop, from the same amount as the figures above.
        m->RTD_SOMMELT_DONAT = MontantEnToutesLettres(QStringLiteral("150,00"));
        m->RTD_CBX_PB1 = 1, m->RTD_CBX_PB2 = 3, m->RTD_CBX_PB3 = 1, m->RTD_CBX_PB4 = 2;
        m->ImpressionRTD();
        Ecrire(state, m->Pages(), path);
    }
    state.counters["pages"] = 2;
    // Measures the file of the last pass, before dir deletes it on return.
    state.counters["pdf_KiB"] = QFile(path).size() / 1024.0;
}
BENCHMARK(BM_DonationReceiptPdf)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

void BM_CashSheetPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("caisse.pdf"));
    QStringList qte, tot;
    // The last line is 14 and 98,00. The totals add up to the grand total set below: 7 * (0 + 1 +
    // ... + 14) = 7 * 105 = 735.
    for (int i = 0; i < 15; ++i)
        qte << QString::number(i), tot << QStringLiteral("%1,00").arg(i * 7);
    for (auto _ : state) {
        auto m = ui::Form::Create<TMainForm>(*Principal());
        m->CAI_NOM_DOC = QStringLiteral("Fiche de caisse");
        m->CAI_DATE_DOC = QStringLiteral("02/03/2026");
        m->CAI_TOTG_DOC = QStringLiteral("735,00");
        m->ImpressionCAI(qte, tot);
        Ecrire(state, m->Pages(), path);
    }
    state.counters["pages"] = 1;
    state.counters["pdf_KiB"] = QFile(path).size() / 1024.0;
}
BENCHMARK(BM_CashSheetPdf)->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    return RunOffscreen<QApplication>(argc, argv);
}
