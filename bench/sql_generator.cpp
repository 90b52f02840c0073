// The developer's SQL text generator on a company file made as the program
// makes it: the showing (every table of the file listed through the
// generator's own read-only component) followed by the choice of the
// customers' table (its fields listed), and a "Conversion" of 99 control
// names from a 99-place template. No SQL is run, so neither has an SQLite
// counterpart. Counters: the tables and fields listed, the text's size.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/principal/principal.h"
#include "db/access/database.h"
#include "tools/frm_ecr_sql.h"
#include "offscreen_run.h"

namespace {

struct Societe {
    QTemporaryDir dossier;
    std::unique_ptr<TPrincipal> principal;
    std::unique_ptr<TFrmEcrSql> forme;

    Societe()
    {
        qputenv("XDG_DATA_HOME", dossier.path().toUtf8());
        principal = std::make_unique<TPrincipal>();
        TPrincipal &p = *principal;
        p.DefinirNomsDossiers();
        const QString racine = p.DossChemAppliLoc + p.DossParent;
        QDir().mkpath(racine + QStringLiteral("/RezuVoraBdd"));
        p.KLDDatabase1->SetDatabaseFileName((racine + QStringLiteral("/RezuVoraBdd/Rezuvora.kld")).toStdString());
        p.CreaBase();
        p.CreaTables();
        p.CreationTablesSupplementaire();

        QStringList colonnes, valeurs;
        for (int i = 1; i <= 99; ++i) {
            colonnes << QStringLiteral("Chp%1").arg(i, 2, 10, QLatin1Char('0'));
            valeurs << QStringLiteral("Arg%1").arg(i, 2, 10, QLatin1Char('0'));
        }
        QDir().mkpath(racine + QStringLiteral("/ListRq/Insert"));
        QFile modele(racine + QStringLiteral("/ListRq/Insert/99.txt"));
        if (modele.open(QIODevice::WriteOnly))
            modele.write((QStringLiteral("INSERT INTO TbXXX (") + colonnes.join(QStringLiteral(", ")) +
                          QStringLiteral(")\nVALUES (") + valeurs.join(QStringLiteral(", ")) + QStringLiteral(")"))
                             .toUtf8());

        forme = ui::Form::Create<TFrmEcrSql>();
        QStringList noms;
        const char *genres[] = {"XQST_", "XQSC_", "XFVT_", "XFVC_"};
        for (int i = 0; i < 99; ++i)
            noms << QString::fromLatin1(genres[i % 4]) + QStringLiteral("DCF_Champ%1").arg(i);
        forme->Proposer(noms);
        forme->RbtInsert->SetChecked(true);
    }
};

// Made on first use, dropped before the application ends.
std::unique_ptr<Societe> gSociete;

Societe &Partagee()
{
    if (!gSociete)
        gSociete = std::make_unique<Societe>();
    return *gSociete;
}

void BM_ShowingAndTableChoice(benchmark::State &state)
{
    TFrmEcrSql &f = *Partagee().forme;
    for (auto _ : state) {
        f.show();
        f.CbxTables->SetText(QStringLiteral("TbCLT"));
        f.CbxTablesChange();
        f.hide();
    }
    state.counters["tables"] = f.CbxTables->Count();
    state.counters["fields"] = f.LstChamps->Count();
}
BENCHMARK(BM_ShowingAndTableChoice)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3);

void BM_Conversion99Names(benchmark::State &state)
{
    TFrmEcrSql &f = *Partagee().forme;
    f.CbxTables->SetText(QStringLiteral("TbCLT"));
    for (auto _ : state)
        f.BtnConversionClick();
    if (f.MemoRq->Text().contains(QStringLiteral("Chp")))
        state.SkipWithError("place-holders left");
    state.counters["text_chars"] = double(f.MemoRq->Text().size());
}
BENCHMARK(BM_Conversion99Names)->Unit(benchmark::kMillisecond)->Iterations(50)->Repetitions(3);

} // namespace

int main(int argc, char **argv)
{
    return RunOffscreen<QApplication>(argc, argv, [] { gSociete.reset(); });
}
