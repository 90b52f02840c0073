// The logo editor's save: a 2,199,999-byte JPEG (the largest it accepts)
// loaded, resampled at 79 % and written back as a JPEG, then its sixteen-column
// UPDATE of the settings row; and one page of the presentation settings
// saved (the twelve one-column updates of the issuer zone). The UPDATEs run on the engine and on SQLite.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>

#include "platform/images/image_files.h"
#include "platform/images/picture.h"
#include "side_by_side.h"
#include "offscreen_run.h"

namespace {

// Times two kinds of save on two databases that start from the same rows. Remplir creates and
// fills the tables for both Engine and Sqlite, and the benchmark templates then send the same SQL
// to whichever one Shared returns. The logo save also loads, shrinks and writes a picture that
// Photo prepares once; that image work is the same for both databases, so only the UPDATE sets
// their times apart.
const char *kTable = "CREATE TABLE TbModLogDoc (IdDoc INTEGER, Logo VARCHAR(1), TypeStyleApp INTEGER, "
                     "LogoNomFichier VARCHAR(60), LogoExtensionB VARCHAR(6), LogoStyleImg VARCHAR(4), "
                     "LogoImprRight INTEGER, LogoImprTop INTEGER, LogoImprLeft INTEGER, LogoImprBottom INTEGER, "
                     "LogoDimOrgWidth INTEGER, LogoDimOrgHeight INTEGER, LogoReDimOrgWidth INTEGER, "
                     "LogoReDimOrgHeight INTEGER, LogoFrmLeft INTEGER, LogoFrmtop INTEGER, LogoZoomVal INTEGER)";
const char *kZone = "CREATE TABLE TbImpZAdr1 (TbAdr_IdLgn INTEGER, TbAdr_ID_Rect VARCHAR(8), "
                    "TbAdr_ActifY_N VARCHAR(1), Tb_Dc01 VARCHAR(1))";
// The figures agree with each other: 256 * 79 / 100 gives 202, and the print frame is square, 7792
// - 2580 = 5212 - 0. They are fixed text, not taken from the picture being resampled. The WHERE
// matches one row of those Remplir inserts.
const char *kUpdate = "UPDATE TbModLogDoc SET Logo = 'Y', TypeStyleApp = '3', LogoNomFichier = "
                      "'Log01Doss001Styl003Doc001.png', LogoExtensionB = '.png', LogoStyleImg = '', "
                      "LogoImprRight = '7792', LogoImprTop = '0', LogoImprLeft = '2580', LogoImprBottom = '5212', "
                      "LogoDimOrgWidth = '256', LogoDimOrgHeight = '256', LogoReDimOrgWidth = '202', "
                      "LogoReDimOrgHeight = '202', LogoFrmLeft = '114', LogoFrmtop = '55', LogoZoomVal = '79' "
                      "WHERE IdDoc = '1'";

// Expects a database without these two tables, since it creates them first.
template <typename Db> void Remplir(Db &db)
{
    db.Exec(kTable);
    db.Exec(kZone);
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 100, 101, 102, 200, 201, 202, 300, 301, 302})
        db.Exec("INSERT INTO TbModLogDoc (IdDoc, Logo, TypeStyleApp) VALUES (" + std::to_string(id) + ", 'N', 1)");
    // Writes 120 rows. The slots give M01_0000 to M01_0950 and repeat for each model, so one
    // TbAdr_ID_Rect is found in six rows; TbAdr_IdLgn stays unique because slot is below 100.
    for (int model = 1; model <= 6; ++model)
        for (int slot = 0; slot < 20; ++slot) {
            char id[16];
            std::snprintf(id, sizeof id, "M01_%04d", slot * 50);
            db.Exec("INSERT INTO TbImpZAdr1 VALUES (" + std::to_string(model * 100 + slot) + ", '" + id +
                    "', 'Y', '1')");
        }
}

struct Engine : side_by_side::EngineFile {
    Engine() : EngineFile("logo_editor") { Remplir(*this); }
};
struct Sqlite : side_by_side::SqliteFile {
    Sqlite() : SqliteFile("logo_editor") { Remplir(*this); }
};

// The picture the editor accepts at its limit: noise, so that it does not
// compress, padded to 2,199,999 bytes.
const QString &Photo()
{
    static const QString path = [] {
        const QString p = QString::fromStdString(side_by_side::TempFolder("logo_editor_jpeg")) + "/photo.jpg";
        QImage image(1400, 1400, QImage::Format_RGB32);
        // The fixed seed gives the same noise on every run.
        QRandomGenerator gen(7);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, gen.generate() | 0xff000000u);
        // Lowers the quality until the file is under the target size, which leaves room for the
        // padding.
        for (int quality = 95; quality > 10; quality -= 5) {
            if (!image.save(p, "JPG", quality))
                throw std::runtime_error("jpeg");
            if (QFile(p).size() < 2199999)
                break;
        }
        QFile f(p);
        if (!f.open(QIODevice::Append))
            throw std::runtime_error("jpeg");
        // Zero bytes after the end of the JPEG data change the file's size but not the decoded
        // picture. The file is closed when the lambda returns, before a caller gets the path.
        f.write(QByteArray(static_cast<int>(2199999 - f.size()), '\0'));
        return p;
    }();
    return path;
}

template <typename Db> void BM_LogoSave(benchmark::State &state)
{
    Db &db = side_by_side::Shared<Db>();
    const QString source = Photo();
    // A separate output path keeps the source unchanged, so each pass loads the same file.
    const QString sortie = source + ".copie.jpg";
    for (auto _ : state) {
        images::Picture picture;
        picture.LoadFromFile(source);
        const QSize size = picture.Size();
        // Multiplying before the integer division matters: 1400 * 79 / 100 is 1106, while 79 / 100
        // alone would be 0.
        picture.Resample(QSize(size.width() * 79 / 100, size.height() * 79 / 100));
        images::WriteImage(picture.Image(), sortie);
        db.Exec(kUpdate);
    }
    state.counters["octets"] = static_cast<double>(QFile(source).size());
}

template <typename Db> void BM_PageSave(benchmark::State &state)
{
    Db &db = side_by_side::Shared<Db>();
    for (auto _ : state) {
        // Covers M01_0000 to M01_0550, writing Y for odd kk and N for even. Each UPDATE changes
        // six rows, one per model, so a pass writes 72.
        for (int kk = 1; kk <= 12; ++kk) {
            char id[16];
            std::snprintf(id, sizeof id, "M01_%04d", (kk - 1) * 50);
            db.Exec(std::string("UPDATE TbImpZAdr1 SET TbAdr_ActifY_N = '") + (kk % 2 ? "Y" : "N") +
                    "' WHERE TbAdr_ID_Rect = '" + id + "' AND Tb_Dc01 ='1'");
        }
    }
}

BENCHMARK(BM_LogoSave<Engine>)->Name("logo_save/engine")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogoSave<Sqlite>)->Name("logo_save/sqlite")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageSave<Engine>)->Name("issuer_page_save/engine")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageSave<Sqlite>)->Name("issuer_page_save/sqlite")->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return RunOffscreen<QGuiApplication>(argc, argv);
}
