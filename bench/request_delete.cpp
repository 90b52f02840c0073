// The request form's deletion of a paid invoice, statement by statement as
// the deletion runs them: among 10,000 invoices on 20 payment statements of
// 500, the invoice's 20 stocked lines give their stock back (movements
// deleted, 20 products recounted), every invoice of its statement goes back
// to unpaid (one UPDATE for the whole group), the statement is
// marked cancelled, its cheque leaves the queue and its rows go; one
// transaction, committed. Engine and SQLite on the same data; between
// iterations, outside the timing, the invoice and its statement are put back.

#include "bench/ratio_reporter.h"
#include "bench/side_by_side.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kInvoices = 10000;
constexpr int kPerStatement = 500;
constexpr int kLines = 20;
constexpr int kProducts = 2000;

const char *const kSchema[] = {
    "CREATE TABLE TbFre (TbDoc_NmIdDoc INTEGER, TbDoc_Total_ttc FLOAT, TbDoc_Edite VARCHAR(1), "
    "TbDoc_PmtTotal_YN VARCHAR(1), TbDoc_PmtAttente_YN VARCHAR(1), TbDoc_PmtPartiel_YN VARCHAR(1), "
    "TbDoc_Inf_reglt VARCHAR(50), TbDoc_Date_modif VARCHAR(10), TbDoc_DateRegltIso DATE, "
    "TbDoc_DateRegltStr VARCHAR(10), TbDoc_Mtant_paye FLOAT, TbDoc_Reste_du FLOAT, TbDoc_IdRlvPmt INTEGER, "
    "TbDoc_TotalTtcRlvPmt FLOAT, TbDoc_TotalDocsRlvPmt INTEGER%s)",
    "CREATE TABLE TbLgFr (TbLg_NmIdLgDoc INTEGER, TbLg_NmIdDoc INTEGER, TbLg_NmIdPrdt INTEGER, TbLg_Qte FLOAT%s)",
    "CREATE TABLE TbAdr (TbAdr_TypeIdDocX INTEGER, TbAdr_TypeDocId INTEGER, TbAdr_Nom VARCHAR(50))",
    "CREATE TABLE TbTvaVteRepart (TbDoc_RefInt INTEGER, TbTva_Montant FLOAT)",
    "CREATE TABLE TbPrdt (TbPrdt_NmIdPrdt INTEGER, TbPrdt_Qte_StkInvent FLOAT, TbPrdt_Qte_StkActuel FLOAT, "
    "PRIMARY KEY (TbPrdt_NmIdPrdt))",
    "CREATE TABLE TbTES (TbTES_MmIdES INTEGER, TbTES_NmIdPrdt INTEGER, TbTES_IdTypeDoc INTEGER, "
    "TbTES_IdRefDoc INTEGER, TbTES_Qte_Mvt FLOAT%s)",
    "CREATE TABLE TbCae (CaeIdDocPaye INTEGER, CaeMontant FLOAT)",
    "CREATE TABLE TbRlvEnctDect (IdRef INTEGER, TotalTTC FLOAT, ArchiveYN VARCHAR(1))",
};
// The company's indexes: on the header and line numbers and the movements'
// product, as the company file has them.
const char *const kEngineIndex[] = {", INDEX byTbDoc_NmIdDoc (TbDoc_NmIdDoc)", ", INDEX byTbLg_NmIdDoc (TbLg_NmIdDoc)",
                                    ", INDEX byTbTES_NmIdPrdt (TbTES_NmIdPrdt)"};
const char *const kSqliteIndex[] = {"CREATE INDEX byTbDoc_NmIdDoc ON TbFre (TbDoc_NmIdDoc)",
                                    "CREATE INDEX byTbLg_NmIdDoc ON TbLgFr (TbLg_NmIdDoc)",
                                    "CREATE INDEX byTbTES_NmIdPrdt ON TbTES (TbTES_NmIdPrdt)"};

std::string Schema(const char *Sql, const char *Index)
{
    std::string s = Sql;
    const auto at = s.find("%s");
    if (at != std::string::npos)
        s.replace(at, 2, Index);
    return s;
}

std::string Q(int Value) { return "'" + std::to_string(Value) + "'"; }
int StatementOf(int Invoice) { return (Invoice - 1) / kPerStatement + 1; }

// Invoice Id, paid on its statement, with its lines, addresses, VAT row,
// movements and cheque.
template <typename Db> void AddInvoice(Db &db, int Id)
{
    const std::string id = std::to_string(Id);
    db.Exec("INSERT INTO TbFre VALUES (" + id + ", 120.5, 'Y', 'Y', 'N', 'N', 'CHQ', '02/03/2026', NULL, "
            "'20260302', 120.5, 0, " + std::to_string(StatementOf(Id)) + ", 60250, 500)");
    db.Exec("INSERT INTO TbAdr VALUES (" + id + ", 1, 'Facturation')");
    db.Exec("INSERT INTO TbTvaVteRepart VALUES (" + id + ", 20)");
    db.Exec("INSERT INTO TbCae VALUES (" + id + ", 120.5)");
    if (Id % kPerStatement != 1)
        return;
    for (int l = 0; l < kLines; ++l) {
        const std::string product = std::to_string((Id * 7 + l) % kProducts + 1);
        db.Exec("INSERT INTO TbLgFr VALUES (" + std::to_string(Id * 100 + l) + ", " + id + ", " + product + ", 2)");
        db.Exec("INSERT INTO TbTES VALUES (" + std::to_string(Id * 100 + l) + ", " + product + ", 1, " + id + ", -2)");
    }
}

template <typename Db> void Fill(Db &db)
{
    for (int i = 1; i <= kProducts; ++i)
        db.Exec("INSERT INTO TbPrdt VALUES (" + std::to_string(i) + ", 100, 100)");
    for (int i = 1; i <= kInvoices; ++i)
        AddInvoice(db, i);
    // Other documents' movements, 20 per product.
    for (int i = 0; i < kProducts * 20; ++i)
        db.Exec("INSERT INTO TbTES VALUES (" + std::to_string(10000000 + i) + ", " +
                std::to_string(i % kProducts + 1) + ", 4, " + std::to_string(i) + ", -1)");
    for (int s = 1; s <= kInvoices / kPerStatement; ++s)
        db.Exec("INSERT INTO TbRlvEnctDect VALUES (" + std::to_string(s) + ", 60250, NULL)");
}

// The deletion of invoice Id, statement by statement.
template <typename Db> void Delete(Db &db, int Id)
{
    const std::string id = Q(Id);
    db.Rows("SELECT TbDoc_Total_ttc, TbDoc_PmtPartiel_YN, TbDoc_PmtTotal_YN, TbDoc_PmtAttente_YN FROM TbFre "
            "WHERE TbDoc_NmIdDoc = " + id);
    db.Rows("SELECT TbDoc_Edite FROM TbFre WHERE TbDoc_NmIdDoc = " + id);
    const std::string movements = " FROM TbTES WHERE TbTES_IdTypeDoc = '1' AND TbTES_IdRefDoc = " + id;
    if (db.Number("SELECT COUNT(*)" + movements) > 0) {
        db.Rows("SELECT TbTES_NmIdPrdt" + movements);
        db.Exec("DELETE" + movements);
        for (int l = 0; l < kLines; ++l) {
            const std::string p = Q((Id * 7 + l) % kProducts + 1);
            const double base = db.Number("SELECT TbPrdt_Qte_StkInvent FROM TbPrdt WHERE TbPrdt_NmIdPrdt = " + p);
            const double sum = db.Number("SELECT SUM(TbTES_Qte_Mvt) FROM TbTES WHERE TbTES_NmIdPrdt = " + p);
            db.Exec("UPDATE TbPrdt SET TbPrdt_Qte_StkActuel = '" + std::to_string(base + sum) +
                    "' WHERE TbPrdt_NmIdPrdt = " + p);
        }
    }
    const int statement = StatementOf(Id);
    db.Rows("SELECT TbDoc_IdRlvPmt FROM TbFre WHERE TbDoc_NmIdDoc = " + id);
    db.Exec("UPDATE TbFre SET TbDoc_PmtTotal_YN = 'N', TbDoc_PmtAttente_YN = 'N', TbDoc_PmtPartiel_YN = 'N', "
            "TbDoc_Inf_reglt = NULL, TbDoc_Date_modif = NULL, TbDoc_DateRegltIso = NULL, TbDoc_DateRegltStr = NULL, "
            "TbDoc_Mtant_paye = NULL, TbDoc_Reste_du = TbDoc_Total_ttc, TbDoc_IdRlvPmt = NULL, "
            "TbDoc_TotalTtcRlvPmt = NULL, TbDoc_TotalDocsRlvPmt = NULL WHERE TbDoc_IdRlvPmt = " +
            std::to_string(statement));
    db.Exec("UPDATE TbRlvEnctDect SET ArchiveYN = 'Y' WHERE IdRef = " + std::to_string(statement));
    db.Exec("DELETE FROM TbCae WHERE CaeIdDocPaye = " + id);
    db.Exec("DELETE FROM TbFre WHERE TbDoc_NmIdDoc = " + id);
    db.Exec("DELETE FROM TbLgFr WHERE TbLg_NmIdDoc = " + id);
    db.Exec("DELETE FROM TbAdr WHERE TbAdr_TypeIdDocX = " + id + " AND TbAdr_TypeDocId = '1'");
    db.Exec("DELETE FROM TbTvaVteRepart WHERE TbDoc_RefInt = " + id);
}

// Puts invoice Id and its statement back as they were.
template <typename Db> void Restore(Db &db, int Id)
{
    const int statement = StatementOf(Id);
    db.Exec("UPDATE TbFre SET TbDoc_PmtTotal_YN = 'Y', TbDoc_Mtant_paye = 120.5, TbDoc_Reste_du = 0, "
            "TbDoc_IdRlvPmt = " + std::to_string(statement) + " WHERE TbDoc_NmIdDoc > " +
            std::to_string((statement - 1) * kPerStatement) + " AND TbDoc_NmIdDoc <= " +
            std::to_string(statement * kPerStatement));
    db.Exec("UPDATE TbRlvEnctDect SET ArchiveYN = NULL WHERE IdRef = " + std::to_string(statement));
    AddInvoice(db, Id);
}

class Engine : public side_by_side::EngineFile {
public:
    Engine() : EngineFile("request_delete")
    {
        int index = 0;
        for (const char *s : kSchema)
            Exec(Schema(s, std::string(s).find("%s") != std::string::npos ? kEngineIndex[index++] : ""));
        Begin();
        Fill(*this);
        Commit();
    }
};

class Sqlite : public side_by_side::SqliteFile {
public:
    Sqlite() : SqliteFile("request_delete")
    {
        for (const char *s : kSchema)
            Exec(Schema(s, ""));
        for (const char *s : kSqliteIndex)
            Exec(s);
        Begin();
        Fill(*this);
        Commit();
    }
};

using side_by_side::Shared;

template <typename Db> void DeletePaidInvoice(benchmark::State &state)
{
    Db &db = Shared<Db>();
    int i = 0;
    for (auto _ : state) {
        // The first invoice of each statement in turn: the one with lines.
        const int id = (i++ % (kInvoices / kPerStatement)) * kPerStatement + 1;
        db.Begin();
        Delete(db, id);
        db.Commit();
        state.PauseTiming();
        db.Begin();
        Restore(db, id);
        db.Commit();
        state.ResumeTiming();
    }
}

SIDE_BY_SIDE(DeletePaidInvoice, "RequestDeletePaidInvoice");

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv);
}
