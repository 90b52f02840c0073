// The shared data services of the main window: one value, a statement, a
// one-column update, every row into a shared list, and counts, over the
// company, print and global databases. Each service opens and closes its
// query component within the call.

#include <stdexcept>

#include "app/principal/principal.h"
#include "app/core/values/field_text.h"
#include "app/core/services/query_close_guard.h"
#include "app/core/values/sql_text.h"
#include "app/core/services/vat_statistics.h"
#include "db/access/database.h"
#include "db/access/table.h"
#include "db/query/query.h"
#include "platform/ui/handler.h"
#include "platform/ui/modal_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs SQL text on query components that the window's services share: qQuery, qQueryX and
// tCurTable for company data, qQuery2 and tCurTable2 for print data, qQueryGlob3 and tCurTable3
// for global data. A component holds one statement at a time, so it is closed before new text is
// set and again afterwards, on failure too. ExeSqlX, InterroXInt and the mail lookup abort the
// caller on failure, while updates, list reads and counts show a message and return. Row readers
// leave their result in member lists that the next call overwrites.
void Preparer(TKLDQuery &Query, const QString &Sql)
{
    Query.Close();
    Query.SetSQLText(Sql.toStdString());
}

// The second Close is reached only when ExecSQL succeeds; if it throws, closing Query falls to the
// caller's catch block.
void Executer(TKLDQuery &Query, const QString &Sql)
{
    Preparer(Query, Sql);
    Query.ExecSQL();
    Query.Close();
}

// Leaves the table closed under its new name: the services here read and write through the queries
// and never open the table.
void Nommer(TKLDTable &Table, const QString &Name)
{
    Table.Close();
    Table.SetTableName(Name.toStdString());
}

// Callers reach this after their catch block, so the query is already closed while the message is
// on screen. Being noreturn, it also lets them end without a return value.
[[noreturn]] void EchecEtAbandon(const QString &Message)
{
    ui::ShowMessage(Message);
    ui::Abort();
}

} // namespace

QString TPrincipal::InterroX(const QString &SqlStrX) { return Interro(*qQueryX, SqlStrX, kErreurInterroX); }

// Looks in the company database only; the print and global databases have their own components.
bool TPrincipal::TableExiste(const QString &Nom) { return KLDDatabase1->TableExists(Nom.toStdString()); }

// An empty value counts as 0. Any std::exception, from the query or from converting the text, ends
// in the same message and abort, so a returned 0 never stands for a caught failure.
int TPrincipal::InterroXInt(const QString &SqlStrX)
{
    const QString sql = TrimSql(SqlStrX);
    try {
        const QString value = PremiereValeur(*qQueryX, sql);
        return value.isEmpty() ? 0 : EntierStrict(value);
    } catch (const std::exception &) {
        qQueryX->Close();
    }
    EchecEtAbandon(AvecRequete(kErreurInterroX, sql));
}

TBaseTva TPrincipal::BaseTva() { return {*qQuery, *qQueryX, OK_DECIMAL_THOUSND_YN, IdLgnGlobBddPpalRegistre}; }

QString TPrincipal::InterroXI(const QString &SqlStrX)
{
    return Interro(*qQuery2, SqlStrX, u"Erreur dans Interro XI [hors tsl]: "_s);
}

QString TPrincipal::InterroXG(const QString &SqlStrX)
{
    return Interro(*qQueryGlob3, SqlStrX, u"Erreur dans Interro XG: "_s);
}

// Type "1" reads TbCLT and "2" reads TbFR: type "2" with id "7" asks for TbDCF_Mail where
// TbDCF_NmIdCltFr = '7'. A blank type or id gives an empty address without a query, but any other
// type leaves the statement empty and so ends in the error and abort below.
QString TPrincipal::RechercheAdresseMailPpalTiers(const QString &TypeTiers, const QString &IdTiers)
{
    if (TypeTiers.isEmpty() || IdTiers.isEmpty())
        return {};
    QString sql;
    if (TypeTiers == u"1"_s || TypeTiers == u"2"_s) {
        const QString table = TypeTiers == u"1"_s ? u"TbCLT"_s : u"TbFR"_s;
        sql = u"SELECT TbDCF_Mail FROM "_s + table + u" WHERE TbDCF_NmIdCltFr = "_s + QuotedStr(IdTiers);
        Nommer(*tCurTable, table);
    }
    try {
        // An empty statement is refused by the query component.
        return PremiereValeur(*qQueryX, TrimSql(sql));
    } catch (const std::exception &) {
        qQueryX->Close();
    }
    EchecEtAbandon(AvecRequete(u"Erreur dans InterroX - AdrMail Tiers: "_s, sql));
}

// An empty NmTable leaves tCurTable as it was. Failure must leave by the abort, not by a return:
// PpalSortieDeCae runs its DELETE through here inside a transaction, and the abort keeps that
// transaction from reaching Commit.
void TPrincipal::ExeSqlX(const QString &NmTable, const QString &TxtRq)
{
    try {
        if (!NmTable.isEmpty())
            Nommer(*tCurTable, NmTable);
        Executer(*qQuery, TrimSql(TxtRq));
        return;
    } catch (const std::exception &) {
        qQuery->Close();
    }
    EchecEtAbandon(AvecRequete(u"Erreur dans ExeSql ppal: "_s, TxtRq));
}

namespace {

// Only the two values are quoted, as text even for numeric columns. Table and column names enter
// the statement as given, so they must be plain identifiers. The WHERE clause comes last so that
// callers can append further AND conditions.
QString SqlMaj(const QString &MTable, const QString &MChamp, const QString &MNxValeur,
               const QString &CondChp, const QString &CondVal)
{
    return u"UPDATE "_s + MTable + u" SET "_s + MChamp + u" = "_s + QuotedStr(TrimSql(MNxValeur)) +
           u" WHERE "_s + CondChp + u" = "_s + QuotedStr(TrimSql(CondVal));
}

// Runs an update; a failure is shown and the caller goes on.
void ExecuterMaj(TKLDTable &Table, const QString &MTable, TKLDQuery &Query, const QString &Sql,
                 const QString &Message)
{
    try {
        Nommer(Table, MTable);
        Executer(Query, Sql);
    } catch (const std::exception &) {
        Query.Close();
        ui::ShowMessage(AvecRequete(Message, Sql));
    }
}

} // namespace

// NmBase picks the table and query pair, and an unknown name returns without a message. "Imp" and
// "ImpB" share the print pair, but only "Imp" narrows the update: setting C to 5 in T where Id is
// 3 gives UPDATE T SET C = '5' WHERE Id = '3' AND Tb_Dc01 ='1'.
void TPrincipal::MajValeurX(const QString &NmBase, const QString &MTable, const QString &MChamp,
                            const QString &MNxValeur, const QString &CondChp, const QString &CondVal)
{
    TKLDTable *table = nullptr;
    TKLDQuery *query = nullptr;
    QString suite;
    if (NmBase == u"Bdd"_s) {
        table = tCurTable.get();
        query = qQuery.get();
    } else if (NmBase == u"Imp"_s || NmBase == u"ImpB"_s) {
        table = tCurTable2.get();
        query = qQuery2.get();
        if (NmBase == u"Imp"_s)
            suite = u" AND Tb_Dc01 ='1'"_s;
    } else if (NmBase == u"Glob"_s) {
        table = tCurTable3.get();
        query = qQueryGlob3.get();
    } else {
        return;
    }
    const QString sql = TrimSql(SqlMaj(MTable, MChamp, MNxValeur, CondChp, CondVal) + suite);
    ExecuterMaj(*table, MTable, *query, sql, u"Erreur dans MajValeurX: "_s);
}

// Accepts only "Imp2" and does nothing for another name. A row must meet both caller conditions
// and have Tb_Dc01 at '1' to be updated.
void TPrincipal::MajValeurX2(const QString &NmBase, const QString &MTable, const QString &MChamp,
                             const QString &MNxValeur, const QString &CondChp, const QString &CondVal,
                             const QString &CondChp2, const QString &CondVal2)
{
    if (NmBase != u"Imp2"_s)
        return;
    const QString sql = TrimSql(SqlMaj(MTable, MChamp, MNxValeur, CondChp, CondVal) +
                                u" AND Tb_Dc01 ='1' AND "_s + CondChp2 + u" = "_s +
                                QuotedStr(TrimSql(CondVal2)));
    ExecuterMaj(*tCurTable2, MTable, *qQuery2, sql, u"Erreur dans MajValeurX2: "_s);
}

namespace {

// Every field of every row into List; a failure shows Message with the
// statement, and List keeps what was read before it.
void LireLignes(TKLDQuery &Query, const QString &Sql, ui::StringList &List, const QString &Message)
{
    List.Clear();
    try {
        Preparer(Query, Sql);
        Query.Open();
        // Rows are laid end to end, so column c of row r sits at r * FieldCount + c. With the four
        // columns ContrlPmtMontantSuppFrType1 asks for, index 3 is the fourth column of the first
        // row and index 4 would start a second row. Since failures do not throw, that caller
        // checks Count before reading.
        for (Query.First(); !Query.Eof(); Query.Next())
            for (int c = 0; c < Query.FieldCount(); ++c)
                List.Add(TexteChamp(Query.Fields(c)));
        Query.Close();
    } catch (const std::exception &) {
        Query.Close();
        ui::ShowMessage(AvecRequete(Message, Sql));
    }
}

} // namespace

void TPrincipal::InterroLigneX(const QString &ReqSqlTxt)
{
    LireLignes(*qQueryX, ReqSqlTxt, TslIntLx, u"Erreur InterroLigneX: "_s);
}

// Shares qQueryX with InterroLigneX but fills its own list, so one result survives a call to the
// other.
void TPrincipal::InterroLigneXBis(const QString &ReqSqlTxt)
{
    LireLignes(*qQueryX, ReqSqlTxt, TslIntLxBis, u"Erreur InterroLigneXBis: "_s);
}

// Entry i of both lists comes from row i. The statement must return at least two columns; further
// ones are ignored. After a failure the lists keep the complete pairs read so far.
void TPrincipal::InterroTableauDblEntreeX(const QString &ReqSqlTxt)
{
    TslDblSortie1.Clear();
    TslDblSortie2.Clear();
    try {
        Preparer(*qQueryX, ReqSqlTxt);
        qQueryX->Open();
        for (qQueryX->First(); !qQueryX->Eof(); qQueryX->Next()) {
            // Both columns are read before either list grows, so that the
            // lists stay the same length.
            const QString first = TexteChamp(qQueryX->Fields(0));
            const QString second = TexteChamp(qQueryX->Fields(1));
            TslDblSortie1.Add(first);
            TslDblSortie2.Add(second);
        }
        qQueryX->Close();
    } catch (const std::exception &) {
        qQueryX->Close();
        ui::ShowMessage(u"Erreur InterroDbleSrt"_s);
    }
}

// A failure also returns 0, so only the message tells it from an empty table.
int TPrincipal::ComptageTotalTable(const QString &NmTable)
{
    try {
        Nommer(*tCurTable, NmTable);
        return EntierStrict(PremiereValeur(*qQuery, TrimSql(u"SELECT COUNT(*) From "_s + NmTable)));
    } catch (const std::exception &) {
        qQuery->Close();
        ui::ShowMessage(u"Erreur Comptage Tot Table"_s);
        return 0;
    }
}

namespace {

// The search counts: accented letters that users type either way become
// wildcards; a text of digits searches the id column.
int CompterRecherche(TKLDTable &Table, TKLDQuery &Query, const QString &NmTable, const QString &ChpNum,
                     const QString &ChpNonNum, QString WatStr, bool Entier, const QString &Message)
{
    try {
        Nommer(Table, NmTable);
        // WatStr is a copy, so the caller keeps the text as typed. "hélène" becomes "h%l%ne",
        // where % matches any run of characters, even none.
        for (const char16_t c : {u'é', u'è', u'à'})
            WatStr.replace(QChar(c), u'%');
        if (Entier)
            WatStr.replace(u'ê', u'%');
        // The column is chosen before the closing % is added, while a typed number is still only
        // digits. "12" in a prefix search gives LIKE UPPER('12%') on ChpNum, which counts 12 and
        // 120; with Entier set the pattern stays '12' and counts 12 alone.
        const QString column = TPrincipal::IsStrANumber(WatStr) ? ChpNum : ChpNonNum;
        const QString pattern = Entier ? WatStr : WatStr + u'%';
        const QString sql = u"SELECT COUNT(*) FROM "_s + NmTable + u" WHERE UPPER("_s + column +
                            u") LIKE UPPER("_s + QuotedStr(pattern) + u')';
        const int count = EntierStrict(PremiereValeur(Query, sql));
        Table.Close();
        return count;
    } catch (const std::exception &) {
        Query.Close();
        Table.Close();
        ui::ShowMessage(Message);
        return 0;
    }
}

} // namespace

int TPrincipal::NbOccurStrgEntierTableChamp(const QString &Table, const QString &ChpNum,
                                            const QString &ChpNonNum, const QString &WatStr)
{
    return CompterRecherche(*tCurTable, *qQuery, Table, ChpNum, ChpNonNum, WatStr, true,
                            u"Erreur NbOccurStrgEntierTableChamp"_s);
}

int TPrincipal::NbOccurStrgTableChamp(const QString &Table, const QString &ChpNum,
                                      const QString &ChpNonNum, const QString &WatStr)
{
    return CompterRecherche(*tCurTable, *qQuery, Table, ChpNum, ChpNonNum, WatStr, false,
                            u"Erreur NbOccurStrgTableChamp"_s);
}

// An empty setting reads as "N", so callers always have a value to compare when this returns.
QString TPrincipal::RecupInterroStkDossYN()
{
    try {
        const QString value =
            InterroX(u"SELECT TbDoss_IntegrerStkYN FROM TbDoss WHERE TbDoss_IdDoss = "_s + QuotedStr(u"1"_s));
        return value.isEmpty() ? u"N"_s : value;
    } catch (const std::exception &) {
        return u"N"_s;
    }
}
