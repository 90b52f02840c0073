// A 10-page invoice of 250 product lines printed by the real print engine
// on the example company's shipped layouts, as a print request does: the
// settings row and the layout rows read, the document's lines, values and
// VAT gathered, every page drawn as header, 25 body rows and footer, and the
// pages written as PDF (the document then marked printed). The company is
// made once; the engine is made afresh for every run. The canvas alone is
// measured by bench_print_pdf. Printing has no SQLite counterpart.
// Counters: the pages, the operations drawn on them, the file's size, the
// resident memory above the process's own before the first run (flat from
// one repetition to the next when nothing is kept), and the process's peak
// resident size.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "app/principal/principal.h"
#include "app/principal/settings_mirror.h"
#include "db/access/database.h"
#include "db/query/query.h"
#include "platform/canvas/page_canvas.h"
#include "platform/ui/form.h"
#include "platform/ui/modal_host.h"
#include "printing/print_engine/main_form.h"
#include "company_file.h"
#include "resident_size.h"
#include "offscreen_run.h"

namespace {

// Under QUIVANE_PROFILE=1 a short run for callgrind: two iterations (the
// first warms the caches up) and one repetition.
int Runs(int usual)
{
    return qEnvironmentVariableIsSet("QUIVANE_PROFILE") ? (usual == 3 ? 1 : 2) : usual;
}

constexpr int kLignes = 250;

// A message shown by the engine is a failure of the run: it is kept for the
// report and answered as a click on OK.
class Messages final : public ui::ModalHost {
public:
    Messages() : FPrevious(ui::InstallHost(this)) {}
    ~Messages() override { ui::InstallHost(FPrevious); }
    int ShowModal(ui::Form &) override { return ui::mrCancel; }
    int TaskDialog(const ui::DialogSpec &d) override { return Noter(d); }
    int MessageBox(const ui::DialogSpec &d) override { return Noter(d); }
    std::string Premier;

private:
    int Noter(const ui::DialogSpec &d)
    {
        if (Premier.empty())
            Premier = (d.Text.isEmpty() ? d.Heading : d.Text).toStdString();
        return ui::mrOk;
    }
    ui::ModalHost *FPrevious;
};

// The example company as the first opening makes it, its invoice 1 holding
// 250 product lines.
struct Societe : TDossierBench {

    Societe()
    {
        TPrincipal &p = *principal;
        p.OuvertureMajBddExemples(1, 11);
        LanctParamRegistreTva(p);
        p.DOSS_SCDECR_IMPR = QStringLiteral("N");
        p.KLDDatabase1->StartTransaction();
        Exec("DELETE FROM TbLgFr WHERE TbLg_NmIdDoc = 1");
        for (int i = 1; i <= kLignes; ++i) {
            const double qte = 1 + i % 12, pu = 2.5 + i % 40, ht = qte * pu;
            Exec("INSERT INTO TbLgFr (TbLg_NmIdDoc, TbLg_NmIdCltFeur, TbLg_Libre, TbLg_NmIdPrdt, TbLg_IdPrdtInt, "
                 "TbLg_IdPrdtExt, TbLg_Position_Seq, TbLg_Position_Serie, TbLg_Position_TypLgn, TbLg_Designation, "
                 "TbLg_IdUnite, TbLg_Qte, TbLg_TxtUnite, TbLg_PU_HT, TbLg_PU_TTC, TbLg_Total_HT, TbLg_Total_TTC, "
                 "TbLg_Total_tva, TbLg_Code_Tva, TbLg_Visible, TbLg_Tva_NmTb) VALUES (1, 1, 0, 1, '" +
                 std::to_string(i) + "', 'REF-" + std::to_string(i) + "', " + std::to_string(i) + ", " +
                 std::to_string(i) + ", 'P', 'PRODUIT NUMERO " + std::to_string(i) + "', 1, " + std::to_string(qte) +
                 ", 'U', " + std::to_string(pu) + ", " + std::to_string(pu * 1.2) + ", " + std::to_string(ht) + ", " +
                 std::to_string(ht * 1.2) + ", " + std::to_string(ht * 0.2) + ", 1, 'Y', 'TbTva002')");
        }
        p.KLDDatabase1->Commit();
    }
};

std::unique_ptr<Societe> gSociete;

Societe &Partagee()
{
    if (!gSociete)
        gSociete = std::make_unique<Societe>();
    return *gSociete;
}

// Prepared and rendered: the pages of the invoice, or none after a message.
std::unique_ptr<TMainForm> Facture(benchmark::State &state, Messages &messages)
{
    auto f = ui::Form::Create<TMainForm>(*Partagee().principal);
    f->FormCreation(TravailImpression({1}, 1, sortes::Facture, QStringLiteral("N")));
    f->Rendre();
    if (!messages.Premier.empty())
        state.SkipWithError(messages.Premier.c_str());
    return f;
}

void Compteurs(benchmark::State &state, int pages, double base)
{
    state.counters["pages"] = pages;
    state.counters["rss_above_start_MiB"] = ResidentMiB() - base;
    state.counters["peak_rss_MiB"] = PeakResidentMiB();
}

// The data gathering and the page pipeline: the pages recorded, no file.
void BM_PrintDocumentPages(benchmark::State &state)
{
    Partagee();
    Messages messages;
    static const double base = ResidentMiB();
    int pages = 0;
    size_t operations = 0;
    for (auto _ : state) {
        const auto f = Facture(state, messages);
        pages = f->Pages().PageCount();
        operations = 0;
        for (int i = 0; i < pages; ++i)
            operations += f->Pages().Page(i).Operations.size();
    }
    Compteurs(state, pages, base);
    state.counters["operations"] = static_cast<double>(operations);
}
BENCHMARK(BM_PrintDocumentPages)->Unit(benchmark::kMillisecond)->Iterations(Runs(20))->Repetitions(Runs(3));

// The whole print: the pages, then the PDF the viewer opens.
void BM_PrintDocumentPdf(benchmark::State &state)
{
    Partagee();
    Messages messages;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("facture.pdf"));
    static const double base = ResidentMiB();
    int pages = 0;
    for (auto _ : state) {
        auto f = Facture(state, messages);
        if (!f->EcrirePdf(path))
            state.SkipWithError("PDF not written");
        pages = f->Pages().PageCount();
    }
    Compteurs(state, pages, base);
    state.counters["pdf_KiB"] = QFile(path).size() / 1024.0;
    if (const QByteArray keep = qgetenv("QUIVANE_KEEP_PDF"); !keep.isEmpty()) {
        QFile::remove(QString::fromLocal8Bit(keep));
        QFile::copy(path, QString::fromLocal8Bit(keep));
    }
}
BENCHMARK(BM_PrintDocumentPdf)->Unit(benchmark::kMillisecond)->Iterations(Runs(20))->Repetitions(Runs(3));

} // namespace

int main(int argc, char **argv)
{
    return RunOffscreen<QApplication>(argc, argv, [] { gSociete.reset(); });
}
