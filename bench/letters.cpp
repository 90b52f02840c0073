// The letters and the contact directory. Side by side with SQLite on the
// same data, what the two databases do: the recipient query of the mail merge
// (500 customers, ordered by name) and the contact list's query (10,000
// contacts, ordered by name); the ratios (engine time / SQLite time) are
// printed at the end. The user's waits, from the engine as the program runs
// them: the mail merge of a one-page letter (the carried standard letter) for
// those 500 customers, merged one letter per page and written as a PDF, and
// the contact list read into the directory's grid; and, standing alone, a
// model at the limits of reading laid out in pages. Their layout, PDF and grid
// are the program's own code, the same whichever database read the rows:
// beside them the read is under 1% of the merge, so a ratio of the whole
// merge would weigh the machine's swings, not the databases.

#include "bench/ratio_reporter.h"
#include "bench/side_by_side.h"

#include <QApplication>
#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "db/access/table.h"
#include "platform/richtext/letter_document.h"
#include "platform/richtext/letter_print.h"
#include "platform/ui/grid.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kCustomers = 500;
constexpr std::int32_t kContacts = 10000;

const char *const kClients =
    "CREATE TABLE TbCLT (TbDCF_NmIdCltFr INTEGER, TbDCF_RefExt varchar(12), TbDCF_Nom varchar(50), "
    "TbDCF_Adr1 varchar(50), TbDCF_Adr2 varchar(50), TbDCF_CP varchar(6), TbDCF_Ville varchar(45), "
    "TbDCF_Pays varchar(25), TbDCF_Visible varchar(1))";
const char *const kAgenda =
    "CREATE TABLE TbAgenda (TbAgd_NmIdCltFr INTEGER, TbAgd_NmIdDoss INTEGER, TbAgd_RefExt varchar(12), "
    "TbAgd_Civilite INTEGER, TbAgd_Nom varchar(50), TbAgd_Adr1 varchar(50), TbAgd_Adr2 varchar(50), "
    "TbAgd_Adr3 varchar(50), TbAgd_CP varchar(6), TbAgd_Ville varchar(45), TbAgd_Pays varchar(25), "
    "TbAgd_Tel varchar(20), TbAgd_Fax varchar(20), TbAgd_Portable varchar(20), TbAgd_Mail varchar(60), "
    "TbAgd_Site_web varchar(60), TbAgd_GpeTiers1C2F varchar(1), TbAgd_TableTiers varchar(10), "
    "TbAgd_IdTableTiers varchar(6), TbAgd_EstUnTiers1Y2N varchar(1))";
constexpr int kClientColumns = 9, kAgendaColumns = 20;

const char *const kDestinataires =
    "SELECT TbDCF_NmIdCltFr, TbDCF_RefExt, TbDCF_Nom, TbDCF_Adr1, TbDCF_Adr2, TbDCF_CP, TbDCF_Ville, TbDCF_Pays "
    "FROM TbCLT WHERE TbDCF_Visible = 'Y' ORDER BY TbDCF_Nom";
const char *const kContactsListe = "SELECT * FROM TbAgenda ORDER BY TbAgd_Nom";

std::string Client(std::int32_t i, int c)
{
    switch (c) {
    case 0: return std::to_string(i);
    case 2: return "CLIENT " + std::to_string(i * 7919 % kCustomers) + " SARL";
    case 3: return std::to_string(i % 200) + " RUE DES LILAS";
    case 5: return std::to_string(10000 + i * 37 % 80000);
    case 6: return "VILLE " + std::to_string(i % 90);
    case 7: return "FRANCE";
    case 8: return "Y";
    default: return "";
    }
}

std::string Contact(std::int32_t i, int c)
{
    switch (c) {
    case 0: return std::to_string(i);
    case 1: return "1";
    case 4: return "CONTACT " + std::to_string(i * 7919 % kContacts);
    case 5: return std::to_string(i % 300) + " AVENUE DES QUAIS";
    case 8: return std::to_string(10000 + i % 80000);
    case 9: return "VILLE " + std::to_string(i % 900);
    case 10: return "FRANCE";
    case 11: return "01 02 03 04 05";
    case 14: return "contact" + std::to_string(i) + "@exemple.fr";
    default: return "";
    }
}

using Lignes = std::vector<std::vector<std::string>>;

class Engine : public side_by_side::EngineFile {
public:
    Engine() : EngineFile("letters")
    {
        Fill("TbCLT", kClients, kCustomers, kClientColumns, Client);
        Fill("TbAgenda", kAgenda, kContacts, kAgendaColumns, Contact);
    }
    Lignes Read(const char *SQL)
    {
        TKLDQuery &q = Query();
        q.Close();
        q.SetSQLText(SQL);
        q.Open();
        Lignes rows;
        for (; !q.Eof(); q.Next()) {
            auto &row = rows.emplace_back();
            for (std::int32_t i = 0; i < q.FieldCount(); ++i)
                row.push_back(q.Fields(i).IsNull() ? std::string() : q.Fields(i).AsString());
        }
        q.Close();
        return rows;
    }

private:
    void Fill(const char *Table, const char *Schema, std::int32_t Count, int Columns,
              std::string (*Value)(std::int32_t, int))
    {
        Exec(Schema);
        Database().StartTransaction();
        TKLDTable t;
        t.SetDatabaseName("db");
        t.SetTableName(Table);
        t.Open();
        for (std::int32_t i = 1; i <= Count; ++i) {
            t.Append();
            for (int c = 0; c < Columns; ++c)
                if (const std::string v = Value(i, c); !v.empty())
                    t.Fields(c).SetAsString(v);
            t.Post();
        }
        t.Close();
        Database().Commit();
    }
};

class Sqlite : public side_by_side::SqliteFile {
public:
    Sqlite() : SqliteFile("letters")
    {
        Fill("TbCLT", kClients, kCustomers, kClientColumns, Client);
        Fill("TbAgenda", kAgenda, kContacts, kAgendaColumns, Contact);
    }
    Lignes Read(const char *SQL)
    {
        sqlite3_stmt *statement = Prepare(SQL);
        Lignes rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            auto &row = rows.emplace_back();
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto *text = sqlite3_column_text(statement, i);
                row.push_back(text ? reinterpret_cast<const char *>(text) : "");
            }
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    void Fill(const char *Table, const char *Schema, std::int32_t Count, int Columns,
              std::string (*Value)(std::int32_t, int))
    {
        Exec(Schema);
        InsertRows(Table, Count, Columns, Value);
    }
};

using side_by_side::Shared;

// The carried standard letter, one page.
const richtext::TLetterDocument &Lettre()
{
    static richtext::TLetterDocument letter;
    static const bool loaded = richtext::ReadLetterFile(letter, QStringLiteral(QUIVANE_STANDARD_LETTER));
    if (!loaded)
        throw std::runtime_error("lettre type illisible");
    return letter;
}

// The rows of a query as the merge or the directory reads them.
template <typename Db> void Lecture(benchmark::State &state, const char *SQL, std::int32_t Rows)
{
    Db &db = Shared<Db>();
    for (auto _ : state)
        benchmark::DoNotOptimize(db.Read(SQL));
    state.counters["rows"] = Rows;
}
SIDE_BY_SIDE_WITH(Lecture, "Destinataires500", kDestinataires, kCustomers);
SIDE_BY_SIDE_WITH(Lecture, "Contacts10000", kContactsListe, kContacts);

void BM_Publipostage500(benchmark::State &state)
{
    Engine &db = Shared<Engine>();
    // Read once, outside the timing, as the program has it before a merge.
    Lettre();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("courrier.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const Lignes clients = db.Read(kDestinataires);
        richtext::TLetterDocument out;
        out.setUndoRedoEnabled(false);
        const QTextDocumentFragment content(&Lettre());
        for (std::size_t i = 0; i < clients.size(); ++i) {
            const auto &c = clients[i];
            const int from = richtext::AppendLetter(out, Lettre(), content, i > 0);
            richtext::FillFields(out, from, [&c](const QString &Name) {
                // The recipient's fields and the columns of the query that hold them.
                static const std::pair<const char *, int> fields[] = {
                    {"NUMINT", 0}, {"NUMTIERS", 0}, {"NOM", 2},  {"ADRESSE1", 3},
                    {"ADRESSE2", 4}, {"CP", 5},     {"VILLE", 6}, {"PAYS", 7}};
                for (const auto &[field, column] : fields)
                    if (Name == QLatin1String(field))
                        return QString::fromStdString(c.at(column));
                return QString();
            });
        }
        if (!richtext::WriteLettersPdf(out, pdf, QStringLiteral("Test")))
            state.SkipWithError("PDF not written");
        pages = out.pageCount();
    }
    state.counters["letters"] = kCustomers;
    state.counters["pages"] = pages;
    state.counters["pdf_KiB"] = QFile(pdf).size() / 1024.0;
}

// As the directory fills its list: every column kept with its row, the
// name, postcode and city shown.
void BM_ListeContacts10000(benchmark::State &state)
{
    Engine &db = Shared<Engine>();
    ui::Grid grid(nullptr, QStringLiteral("GrdContacts"));
    for (int c = 0; c < 21; ++c)
        grid.AddColumn(QString::number(c));
    std::vector<std::array<QString, kAgendaColumns>> lignes;
    for (auto _ : state) {
        const Lignes contacts = db.Read(kContactsListe);
        const ui::GridUpdate update(grid);
        grid.ClearRows();
        lignes.clear();
        for (const auto &row : contacts) {
            auto &ligne = lignes.emplace_back();
            for (int c = 0; c < kAgendaColumns; ++c)
                ligne[c] = QString::fromStdString(row[c]);
        }
        grid.SetRowCount(static_cast<int>(lignes.size()));
        for (int r = 0; r < grid.RowCount(); ++r)
            for (const int c : {4, 8, 9})
                grid.SetCell(c, r, lignes[r][c]);
    }
    state.counters["contacts"] = grid.RowCount();
}

// A model as a file brings it: a table of Side x Side cells, each holding
// one word of Letters letters, the shape that costs the layout the most (a
// narrow cell breaks its word at every letter).
QByteArray ModeleTableau(int Side, int Letters)
{
    const QByteArray cell = "<td>" + QByteArray(Letters, 'a') + "</td>";
    QByteArray row = "<tr>";
    for (int c = 0; c < Side; ++c)
        row += cell;
    row += "</tr>";
    QByteArray html = "<html><body><table>";
    html.reserve(html.size() + row.size() * Side + 32);
    for (int r = 0; r < Side; ++r)
        html += row;
    return html + "</table></body></html>";
}

// A model of Paragraphs paragraphs of Words words of eight letters.
QByteArray ModeleTexte(int Paragraphs, int Words)
{
    QByteArray paragraph = "<p>";
    for (int w = 0; w < Words; ++w)
        paragraph += "courrier ";
    paragraph += "</p>";
    QByteArray html = "<html><body>";
    html.reserve(html.size() + paragraph.size() * Paragraphs + 16);
    for (int p = 0; p < Paragraphs; ++p)
        html += paragraph;
    return html + "</body></html>";
}

// A model of Levels tables nested one in the other's only cell, the
// innermost holding Words words of eight letters.
QByteArray ModeleImbrique(int Levels, int Words)
{
    QByteArray html = "<html><body>" + QByteArray("<table><tr><td>").repeated(Levels);
    for (int w = 0; w < Words; ++w)
        html += "courrier ";
    return html + QByteArray("</td></tr></table>").repeated(Levels) + "</body></html>";
}

// A model of one paragraph of Letters letters joined by no-break spaces: a
// single word to the layout.
QByteArray ModeleInsecable(int Letters)
{
    QByteArray html = "<html><body><p>a";
    for (int l = 1; l < Letters; ++l)
        html += "\u00a0a";
    return html + "</p></body></html>";
}

// What the letters form waits for when a model is chosen: the file read,
// then laid out in pages. A model that reading refuses is reported as such.
void MiseEnPage(benchmark::State &state, const QByteArray &bytes)
{
    QTemporaryDir dir;
    QPdfWriter device(dir.filePath(QStringLiteral("mise_en_page.pdf")));
    device.setResolution(300);
    device.setPageLayout(richtext::LetterPageLayout());
    int pages = 0;
    for (auto _ : state) {
        richtext::TLetterDocument doc;
        if (!doc.LoadLetter(bytes)) {
            state.SkipWithError("refused by reading");
            return;
        }
        pages = richtext::Paginate(doc, device);
    }
    state.counters["MB"] = bytes.size() / 1e6;
    state.counters["pages"] = pages;
}

// Arguments: the table's side, the letters of each cell's word.
void BM_MiseEnPageTableau(benchmark::State &state)
{
    MiseEnPage(state, ModeleTableau(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
}

// Arguments: the paragraphs, the words of each.
void BM_MiseEnPageTexte(benchmark::State &state)
{
    MiseEnPage(state, ModeleTexte(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
}

// Arguments: the tables' levels, the words of the innermost cell.
void BM_MiseEnPageImbrique(benchmark::State &state)
{
    MiseEnPage(state, ModeleImbrique(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
}

// Argument: the letters of the one word.
void BM_MiseEnPageInsecable(benchmark::State &state)
{
    MiseEnPage(state, ModeleInsecable(static_cast<int>(state.range(0))));
}

// A merge takes a fifth of a second or more: a warm-up (fonts, the PDF
// writer's first page) first.
BENCHMARK(BM_Publipostage500)->Unit(benchmark::kMillisecond)->MinWarmUpTime(1)->MinTime(1);
BENCHMARK(BM_ListeContacts10000)->Unit(benchmark::kMillisecond);
// Models at the limits of reading: tables of cells holding words of the
// longest length allowed, the widest tables of short words and long texts,
// then the largest of each shape that reading accepts.
BENCHMARK(BM_MiseEnPageTableau)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Args({90, 1990})
    ->Args({20, 1990})
    ->Args({140, 1})
    ->Args({140, 100})
    ->Args({6, 1990})
    ->Args({80, 20})
    ->Args({100, 1})
    ->Args({30, 200});
BENCHMARK(BM_MiseEnPageTexte)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Args({200, 5000})
    ->Args({19000, 1})
    ->Args({1000, 45})
    ->Args({1, 45000});
// Tables nested past what reading accepts and the deepest it accepts, with
// a word or a thousand words inside; a word of letters joined by no-break
// spaces, past the longest and the longest accepted.
BENCHMARK(BM_MiseEnPageImbrique)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Args({20, 1})
    ->Args({16, 1})
    ->Args({12, 1000})
    ->Args({8, 1000})
    ->Args({13, 1})
    ->Args({6, 1000})
    ->Args({1, 1000});
BENCHMARK(BM_MiseEnPageInsecable)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(195000)->Arg(1000);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RunBenchmarksWithRatios(argc, argv);
}
