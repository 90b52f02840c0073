// A 10-page invoice of 250 product lines, recorded on the page canvas as the
// print engine draws it (header, 25 rows of 8 columns, footer on the last
// page) and written as a PDF. Counters: the pages, the file's size, and the
// resident memory the process holds above its own before the first run,
// which must stay flat from one run to the next.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "platform/canvas/page_canvas.h"
#include "platform/canvas/page_painter.h"
#include "resident_size.h"
#include "offscreen_run.h"

namespace {

// Under QUIVANE_PROFILE=1 a short run for callgrind: two iterations (the
// first warms the caches up) and one repetition.
int Runs(int usual)
{
    return qEnvironmentVariableIsSet("QUIVANE_PROFILE") ? (usual == 3 ? 1 : 2) : usual;
}

void Facture(canvas::TCanvasDocument &doc)
{
    using canvas::HAlign;
    using canvas::VAlign;
    doc.BeginDoc(false);
    auto &c = doc.Canvas();
    const canvas::Font texte{QStringLiteral("Arial"), 9, Qt::black, false, false, false};
    const canvas::Font titre{QStringLiteral("Times New Roman"), 16, Qt::black, true, false, false};
    for (int page = 1; page <= 10; ++page) {
        if (page > 1)
            doc.NewPage();
        c.SetPen({20, Qt::black, canvas::PenSolid});
        c.SetBrush({false, Qt::white, canvas::BrushNone});
        c.SetFont(titre);
        c.TextRect(QRect(12000, 1000, 8000, 800), QStringLiteral("FACTURE"), {HAlign::Center, VAlign::Center, false});
        c.SetFont(texte);
        c.TextRect(QRect(1000, 1000, 8000, 500), QStringLiteral("NOM DE LA SOCIETE"), {});
        c.TextRect(QRect(1000, 1500, 8000, 500), QStringLiteral("12 RUE DE L'EXEMPLE - 75000 PARIS"), {});
        c.TextRect(QRect(12000, 1900, 8000, 400), QStringLiteral("Page: %1 sur 10").arg(page), {});
        c.RoundRect(QRect(11500, 3500, 8500, 2500), 300, 300);
        c.TextRect(QRect(12000, 4000, 7500, 500), QStringLiteral("EXEMPLE DE CLIENT"), {});
        c.Rectangle(QRect(1000, 7500, 19000, 14000));
        for (int r = 0; r < 25; ++r) {
            const int y = 8000 + 500 * r;
            const int n = (page - 1) * 25 + r + 1;
            const QString cells[8] = {QStringLiteral("REF-%1").arg(n), QStringLiteral("PRODUIT NUMERO %1").arg(n),
                                      QStringLiteral("%1,00").arg(n * 3), QStringLiteral("2,00"),
                                      QStringLiteral("U"), QString(), QStringLiteral("20,00"),
                                      QStringLiteral("1,50")};
            const int left[9] = {1000, 2500, 10000, 12000, 13500, 15000, 16000, 17500, 20000};
            for (int col = 0; col < 8; ++col)
                c.TextRect(QRect(left[col] + 50, y, left[col + 1] - left[col] - 100, 450), cells[col],
                           {col == 1 ? HAlign::Left : HAlign::Right, VAlign::Center, false});
            c.Line(1000, y + 480, 20000, y + 480);
        }
        if (page == 10) {
            c.TextRect(QRect(15000, 24000, 5000, 500), QStringLiteral("1 125,00"), {HAlign::Right, VAlign::Center, false});
            c.TextRect(QRect(10000, 25500, 5000, 500), QStringLiteral("NET A PAYER (en euro)"), {});
        }
    }
    doc.EndDoc();
}

void BM_PrintPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("facture.pdf"));
    static const double base = ResidentMiB();
    for (auto _ : state) {
        canvas::TCanvasDocument doc;
        Facture(doc);
        if (!canvas::WritePdf(doc, path, QStringLiteral("Facture")))
            state.SkipWithError("PDF not written");
    }
    state.counters["pages"] = 10;
    state.counters["pdf_KiB"] = QFile(path).size() / 1024.0;
    state.counters["rss_above_start_MiB"] = ResidentMiB() - base;
}
BENCHMARK(BM_PrintPdf)->Unit(benchmark::kMillisecond)->Iterations(Runs(20))->Repetitions(Runs(3));

} // namespace

int main(int argc, char **argv)
{
    return RunOffscreen<QGuiApplication>(argc, argv);
}
