// SELECT as SQL text through the query component: naming of result columns,
// ordering, joins, set operations, grouping, TOP, live results, INTO,
// aggregates and subqueries, and the VAT breakdown queries of document entry.

#include "db/access/cursor.h"

#include "db/query/statements/statement_fixture.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace {

class Select : public StatementTest {
protected:
    // A table from its CREATE TABLE columns and rows of texts ("" for NULL).
    void Make(const std::string &Name, const std::string &Columns, const std::vector<std::vector<std::string>> &Rows)
    {
        Exec("CREATE TABLE " + Name + " (" + Columns + ")");
        std::unique_ptr<TKLDTable> t = Table(Name);
        t->Open();
        for (const auto &row : Rows) {
            t->Append();
            for (std::size_t i = 0; i < row.size(); ++i)
                if (!row[i].empty())
                    t->Fields(static_cast<std::int32_t>(i)).SetAsString(row[i]);
            t->Post();
        }
    }
    void Open(const std::string &SQL, bool Live = false)
    {
        FQuery->Close();
        FQuery->SetRequestLive(Live);
        FQuery->SetSQLText(SQL);
        FQuery->Open();
    }
    // The rows of a SELECT, fields joined by ",", NULL as "-"; sorted unless Ordered.
    std::vector<std::string> Rows(const std::string &SQL, bool Ordered = false)
    {
        Open(SQL);
        std::vector<std::string> rows;
        for (FQuery->First(); !FQuery->Eof(); FQuery->Next()) {
            std::string row;
            for (std::int32_t i = 0; i < FQuery->FieldCount(); ++i)
                row += (i ? "," : "") + Text(FQuery->Fields(i));
            rows.push_back(row);
        }
        if (!Ordered)
            std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Numbers with a decimal point, whatever the locale's separator.
    static std::string Text(const TField &Field)
    {
        if (Field.IsNull())
            return "-";
        if (Field.DataType() != ftFloat && Field.DataType() != ftCurrency)
            return Field.AsString();
        char text[32];
        std::snprintf(text, sizeof text, "%.10g", Field.AsFloat());
        return text;
    }
    int OpenError(const std::string &SQL, std::string *Message = nullptr)
    {
        return NativeErrorOf([&] { Open(SQL); }, Message);
    }
    using V = std::vector<std::string>;
};

TEST_F(Select, ResultColumnNames)
{
    Make("t", "a INTEGER, b VARCHAR(10)", {{"1", "x"}});
    EXPECT_EQ(Columns("SELECT a, a FROM t"), (V{"a", "a_1"}));
    EXPECT_EQ(Columns("SELECT a AS n, b FROM t"), (V{"n", "b"}));
    EXPECT_EQ(Rows("SELECT a, a FROM t"), (V{"1,1"}));
    // Shown as written, in the order written, whatever the stored names.
    EXPECT_EQ(Columns("SELECT * FROM t"), (V{"a", "b"}));
    EXPECT_EQ(Columns("SELECT A, B FROM t"), (V{"A", "B"}));
    EXPECT_EQ(Columns("SELECT b, a FROM t"), (V{"b", "a"}));
    EXPECT_EQ(Rows("SELECT b, a FROM t"), (V{"x,1"}));
    const V expr = Columns("SELECT a + 1 FROM t");
    ASSERT_EQ(expr.size(), 1u);
    EXPECT_EQ(expr[0].rfind("Expr{", 0), 0u) << expr[0];
}

TEST_F(Select, Ordering)
{
    Make("t", "a INTEGER, b VARCHAR(10)", {{"2", "x"}, {"1", "z"}, {"3", "y"}});
    EXPECT_EQ(Rows("SELECT * FROM t ORDER BY a", true), (V{"1,z", "2,x", "3,y"}));
    EXPECT_EQ(Rows("SELECT b FROM t ORDER BY 1 DESC", true), (V{"z", "y", "x"}));
    EXPECT_EQ(Rows("SELECT a FROM t ORDER BY b", true), (V{"2", "3", "1"}));
    std::string message;
    EXPECT_EQ(OpenError("SELECT a FROM t ORDER BY 2", &message), 20243);
    EXPECT_NE(message.find(": 2"), std::string::npos) << message;
    EXPECT_EQ(OpenError("SELECT * FROM t ORDER BY nope"), 30195);
}

// Every column of one table, read into the result: each value and each
// NULL as stored, with more columns than one byte of null flags holds and
// a row whose values were set to NULL after it was written, whether the
// result is filtered, ordered or neither.
TEST_F(Select, EveryColumnOfATableKeepsItsValuesAndNulls)
{
    Make("t",
         "k INTEGER, a INTEGER, b VARCHAR(10), c FLOAT, d SMALLINT, e VARCHAR(3), f LARGEINT, g VARCHAR(1), "
         "h INTEGER, i VARCHAR(20)",
         {{"1", "10", "dix", "1.5", "7", "abc", "9000000000", "Y", "100", "long texte ici"},
          {"2", "", "", "", "", "", "", "", "", ""},
          {"3", "30", "", "3.25", "", "xyz", "", "N", "", "fin"},
          {"4", "40", "quarante", "4.5", "4", "qua", "4", "Q", "44", "quatre"}});
    Exec("UPDATE t SET a = NULL, b = NULL, e = NULL, i = NULL WHERE k = 4");
    const V all{"1,10,dix,1.5,7,abc,9000000000,Y,100,long texte ici", "2,-,-,-,-,-,-,-,-,-",
                "3,30,-,3.25,-,xyz,-,N,-,fin", "4,-,-,4.5,4,-,4,Q,44,-"};
    EXPECT_EQ(Rows("SELECT * FROM t"), all);
    EXPECT_EQ(Rows("SELECT * FROM t ORDER BY k DESC", true), (V{all[3], all[2], all[1], all[0]}));
    EXPECT_EQ(Rows("SELECT * FROM t WHERE b IS NULL ORDER BY k", true), (V{all[1], all[2], all[3]}));
    EXPECT_EQ(Rows("SELECT * FROM t WHERE a IS NULL AND c IS NOT NULL"), (V{all[3]}));
}

// An order made from its key columns alone, the other columns read only
// once it is made: NULL and equal keys, keys changed and removed after the
// rows were written and in the open transaction, a deleted row.
TEST_F(Select, OrderReadFromItsKeyColumnsAlone)
{
    Make("t", "k INTEGER, pad VARCHAR(40), name VARCHAR(10), n INTEGER, tail VARCHAR(5)",
         {{"1", "un", "b", "2", "x"},
          {"2", "deux", "", "5", "y"},
          {"3", "trois", "a", "1", ""},
          {"4", "quatre", "b", "9", "z"},
          {"5", "cinq", "c", "", "w"},
          {"6", "six", "a", "7", "v"}});
    Exec("UPDATE t SET name = NULL WHERE k = 4");
    Exec("DELETE FROM t WHERE k = 6");
    EXPECT_EQ(Rows("SELECT k, tail FROM t ORDER BY name, n DESC", true), (V{"4,z", "2,y", "3,-", "1,x", "5,w"}));
    FDatabase->StartTransaction();
    Exec("UPDATE t SET name = 'c', n = 3 WHERE k = 1");
    Exec("UPDATE t SET n = NULL WHERE k = 4");
    EXPECT_EQ(Rows("SELECT * FROM t ORDER BY name DESC, n", true),
              (V{"5,cinq,c,-,w", "1,un,c,3,x", "3,trois,a,1,-", "4,quatre,-,-,z", "2,deux,-,5,y"}));
    FDatabase->Rollback();
    EXPECT_EQ(Rows("SELECT k FROM t ORDER BY name, n DESC", true), (V{"4", "2", "3", "1", "5"}));
}

// A column named by a type word, as CREATE TABLE allows, is named unquoted
// like any other; DATE still starts a date literal.
TEST_F(Select, ColumnsNamedByATypeWord)
{
    Make("t", "AutoInc AUTOINC, Integer INTEGER, Nom VARCHAR(5)", {{"", "10", "a"}, {"", "20", "b"}, {"", "", "c"}});
    const std::pair<const char *, V> cases[] = {
        {"SELECT AutoInc, Nom FROM t", {"1,a", "2,b", "3,c"}},
        {"SELECT MAX(AutoInc), MIN(Integer) FROM t", {"3,10"}},
        {"SELECT Nom FROM t WHERE AutoInc = 2", {"b"}},
        {"SELECT Nom FROM t WHERE Integer > 10 OR AutoInc IN (3)", {"b", "c"}},
        {"SELECT AutoInc + Integer FROM t WHERE NOT Integer IS NULL", {"11", "22"}},
        {"SELECT t.AutoInc FROM t WHERE autoinc BETWEEN 2 AND 3", {"2", "3"}},
        {"SELECT CAST(AutoInc AS VARCHAR(3)) FROM t WHERE Integer = 10", {"1"}},
        {"SELECT COUNT(*) FROM t WHERE DATE '2021-08-20' > DATE '2021-01-01'", {"3"}},
    };
    for (const auto &[sql, rows] : cases)
        EXPECT_EQ(Rows(sql), rows) << sql;
    EXPECT_EQ(Columns("SELECT AutoInc FROM t"), V{"AutoInc"});
    EXPECT_EQ(Rows("SELECT Nom FROM t ORDER BY AutoInc DESC", true), (V{"c", "b", "a"}));
}

TEST_F(Select, Joins)
{
    Make("a", "id INTEGER, x VARCHAR(5)", {{"5", "p"}, {"5", "q"}, {"7", "r"}});
    Make("b", "id INTEGER, y VARCHAR(5)", {{"5", "1"}, {"5", "2"}, {"5", "3"}});
    Make("e", "id INTEGER, z VARCHAR(5)", {});
    Make("c", "w VARCHAR(5)", {{"u"}, {"v"}});
    EXPECT_EQ(Rows("SELECT a.x, b.y FROM a JOIN b ON a.id = b.id").size(), 6u);
    EXPECT_EQ(Rows("SELECT a.x, b.y FROM a, b WHERE a.id = b.id").size(), 6u);
    EXPECT_EQ(Rows("SELECT a.x, b.y FROM a, b WHERE b.id = a.id AND a.x = 'p'"), (V{"p,1", "p,2", "p,3"}));
    EXPECT_EQ(Rows("SELECT a.x, e.z FROM a LEFT JOIN e ON a.id = e.id"), (V{"p,-", "q,-", "r,-"}));
    EXPECT_EQ(Rows("SELECT a.x, c.w FROM a NATURAL JOIN c").size(), 6u);
    EXPECT_EQ(Rows("SELECT * FROM a, c").size(), 6u);
    // A condition on the inner side of a LEFT JOIN stays in the join.
    EXPECT_EQ(Rows("SELECT a.x, b.y FROM a LEFT JOIN b ON a.id = b.id AND b.y = '2'"), (V{"p,2", "q,2", "r,-"}));
    // Inner parts from which no column is read.
    EXPECT_EQ(Rows("SELECT 1 FROM e x, e y, e z"), V{});
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM e x, e y, e z, e w"), V{"0"});
    EXPECT_EQ(Rows("SELECT 1 FROM c x, c y, c z"), V(8, "1"));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM c x, c y, c z, c w"), V{"16"});
    EXPECT_EQ(Rows("SELECT x.w FROM c x, c y, c z WHERE x.w = 'u'"), V(4, "u"));
}

TEST_F(Select, SetOperations)
{
    Make("l", "n INTEGER", {{"1"}, {"2"}, {"2"}});
    Make("r", "n INTEGER, m INTEGER", {{"2", "0"}, {"3", "0"}});
    Make("o", "k INTEGER", {{"2"}});
    const std::pair<const char *, V> cases[] = {
        {"SELECT n FROM l UNION SELECT n FROM r", {"1", "2", "3"}},
        {"SELECT n FROM l UNION ALL SELECT n FROM r", {"1", "2", "2", "2", "3"}},
        {"SELECT n FROM l INTERSECT SELECT n FROM r", {"2"}},
        {"SELECT n FROM l EXCEPT SELECT n FROM r", {"1"}},
        {"SELECT n FROM l MINUS SELECT n FROM r", {"1"}},
        {"SELECT n FROM l UNION SELECT n FROM r INTERSECT SELECT k FROM o", {"1", "2"}},
    };
    for (const auto &[sql, rows] : cases)
        EXPECT_EQ(Rows(sql), rows) << sql;
    EXPECT_EQ(Rows("SELECT n FROM l UNION SELECT n FROM r ORDER BY 1 DESC", true), (V{"3", "2", "1"}));
    EXPECT_EQ(OpenError("SELECT n FROM l UNION CORRESPONDING SELECT k FROM o"), 10339);
    EXPECT_EQ(OpenError("SELECT n INTO x FROM l UNION SELECT n FROM r"), 20272);
}

TEST_F(Select, Grouping)
{
    Make("t", "a INTEGER, b VARCHAR(5), v INTEGER",
         {{"1", "x", "10"}, {"2", "x", "20"}, {"3", "", "5"}, {"4", "", "7"}, {"5", "y", ""}});
    EXPECT_EQ(Rows("SELECT b, COUNT(*), SUM(v) FROM t GROUP BY b"), (V{"-,2,12", "x,2,30", "y,1,-"}));
    EXPECT_EQ(Rows("SELECT b AS g, MAX(v) FROM t GROUP BY g"), (V{"-,7", "x,20", "y,-"}));
    EXPECT_EQ(Rows("SELECT b, SUM(v) FROM t GROUP BY b HAVING SUM(v) > 15"), (V{"x,30"}));
    EXPECT_EQ(Rows("SELECT b, SUM(v) FROM t GROUP BY b ORDER BY 2 DESC", true), (V{"x,30", "-,12", "y,-"}));
    EXPECT_EQ(Rows("SELECT COUNT(*), COUNT(*) FROM t"), (V{"5,5"}));
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM t WHERE v > 6"), (V{"3"}));
    EXPECT_EQ(Rows("SELECT COUNT(v), MIN(v), AVG(v) FROM t"), (V{"4,5,10.5"}));
    EXPECT_EQ(Rows("SELECT COUNT DISTINCT (b) FROM t"), (V{"2"}));
    EXPECT_EQ(Rows("SELECT a FROM t HAVING a > 4").size(), 5u);
    Make("d", "b VARCHAR(5)", {{"x"}, {"y"}, {"x"}, {""}, {""}});
    EXPECT_EQ(Rows("SELECT DISTINCT b FROM d"), (V{"-", "x", "y"}));
    EXPECT_EQ(Rows("SELECT DISTINCT b FROM d ORDER BY b DESC", true), (V{"y", "x", "-"}));
    EXPECT_EQ(OpenError("SELECT a, COUNT(*) FROM t GROUP BY b"), 10342);
    EXPECT_EQ(OpenError("SELECT b, SUM(v) AS s FROM t GROUP BY s"), 20245);
}

TEST_F(Select, AggregatesOnEmptyAndLargeInputs)
{
    Make("t", "id INTEGER, v INTEGER", {});
    EXPECT_EQ(Rows("SELECT MAX(id) + 1 FROM t"), (V{"-"}));
    EXPECT_EQ(Rows("SELECT SUM(v), COUNT(v), COUNT(*) FROM t"), (V{"-,0,0"}));
    std::unique_ptr<TKLDTable> t = Table("t");
    t->Open();
    for (const char *v : {"2000000000", "2000000000"}) {
        t->Append();
        t->FieldByName("id").SetAsString(v[0] == '2' && t->RecordCount() ? "2" : "1");
        t->FieldByName("v").SetAsString(v);
        t->Post();
    }
    t->Close();
    // The sum of INTEGER values is a LARGEINT and does not wrap.
    EXPECT_EQ(Rows("SELECT MAX(id) + 1, SUM(v) FROM t"), (V{"3,4000000000"}));
    Make("h", "v INTEGER", {{"1"}, {"2"}});
    EXPECT_EQ(Rows("SELECT AVG(v) FROM h"), (V{"1.5"}));
}

TEST_F(Select, Top)
{
    Make("t", "a INTEGER", {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"8"}, {"9"}, {"10"}});
    EXPECT_EQ(Rows("SELECT TOP 5,8 a FROM t", true), (V{"8", "9", "10"}));
    EXPECT_EQ(Rows("SELECT TOP 25,1 * FROM t").size(), 10u);
    EXPECT_EQ(Rows("SELECT TOP 3 a FROM t ORDER BY a DESC", true), (V{"10", "9", "8"}));
    EXPECT_EQ(Rows("SELECT TOP 10,5 a * 2 FROM t", true), (V{"10", "12", "14", "16", "18", "20"}));
    EXPECT_TRUE(Rows("SELECT TOP 0 a FROM t").empty());
    EXPECT_EQ(OpenError("SELECT TOP x * FROM t"), 30158);
}

// Rows ordered against a primary key come in the order a table without the
// key gives them (read from the key's end, or through a built index), with
// TOP and its first row, a condition, and a live result; the same rows in
// the key that holds more columns than the order asks for.
TEST_F(Select, OrderAgainstThePrimaryKeyAsWithoutIt)
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back({std::to_string((i * 17) % 40), std::to_string(i % 3), "r" + std::to_string(i)});
    Make("k", "a INTEGER, b INTEGER, c VARCHAR(5), PRIMARY KEY (a)", rows);
    Make("kk", "a INTEGER, b INTEGER, c VARCHAR(5), PRIMARY KEY (b, a)", rows);
    Make("plain", "a INTEGER, b INTEGER, c VARCHAR(5)", rows);
    const char *const queries[] = {
        "SELECT TOP 5 a, c FROM %s ORDER BY a DESC",
        "SELECT TOP 25,1 a, c FROM %s ORDER BY a DESC",
        "SELECT TOP 4,3 * FROM %s ORDER BY a DESC",
        "SELECT TOP 6 a, b FROM %s WHERE b = 1 ORDER BY a DESC",
        "SELECT TOP 6 a FROM %s WHERE a > 100 ORDER BY a DESC",
        "SELECT a, c FROM %s WHERE a < 12 ORDER BY a DESC",
        "SELECT TOP 7 b, a, c FROM %s ORDER BY b DESC",
        "SELECT TOP 9 b, a FROM %s ORDER BY b DESC, a DESC",
        "SELECT TOP 5 a FROM %s ORDER BY a",
    };
    for (const char *query : queries) {
        char plain[200], keyed[200], composite[200];
        std::snprintf(plain, sizeof plain, query, "plain");
        std::snprintf(keyed, sizeof keyed, query, "k");
        std::snprintf(composite, sizeof composite, query, "kk");
        const V expected = Rows(plain, true);
        EXPECT_EQ(Rows(keyed, true), expected) << keyed;
        EXPECT_EQ(Rows(composite, true), expected) << composite;
    }
    Open("SELECT * FROM k ORDER BY a DESC", true);
    std::vector<std::string> live;
    for (FQuery->First(); !FQuery->Eof(); FQuery->Next())
        live.push_back(FQuery->Fields(0).AsString());
    EXPECT_EQ(live.size(), 40u);
    EXPECT_EQ(live.front(), "39");
    EXPECT_EQ(live.back(), "0");
}

// A table read from its key's end, which it starts on no record, gives the
// rows of a table without the key wherever it is read: run again per outer
// row, inside IN, in a derived table, in a join, after UNION, and empty.
TEST_F(Select, KeyReadFromItsEndInEveryContextAsWithoutIt)
{
    std::vector<std::vector<std::string>> rows, outer;
    for (int i = 0; i < 30; ++i)
        rows.push_back({std::to_string((i * 7) % 30), std::to_string(i % 4)});
    for (int i = 0; i < 4; ++i)
        outer.push_back({std::to_string(i)});
    Make("k", "a INTEGER, b INTEGER, PRIMARY KEY (a)", rows);
    Make("plain", "a INTEGER, b INTEGER", rows);
    Make("ke", "a INTEGER, b INTEGER, PRIMARY KEY (a)", {});
    Make("plaine", "a INTEGER, b INTEGER", {});
    Make("o", "x INTEGER", outer);
    const char *const queries[] = {
        "SELECT x, (SELECT TOP 1 a FROM $ WHERE b = o.x ORDER BY a DESC) FROM o",
        "SELECT x FROM o WHERE x IN (SELECT TOP 3 b FROM $ ORDER BY a DESC)",
        "SELECT d.a FROM (SELECT TOP 4 a FROM $ ORDER BY a DESC) d",
        "SELECT TOP 5 t.a, o.x FROM $ t, o WHERE t.b = o.x ORDER BY t.a DESC",
        "SELECT TOP 5 a FROM $ ORDER BY a DESC UNION SELECT x FROM o",
        "SELECT TOP 3 a FROM $e ORDER BY a DESC",
        "SELECT x, (SELECT TOP 1 a FROM $e ORDER BY a DESC) FROM o",
    };
    const auto named = [](std::string Query, const std::string &Table) {
        for (std::size_t at = Query.find('$'); at != std::string::npos; at = Query.find('$', at))
            Query.replace(at, 1, Table);
        return Query;
    };
    for (const char *query : queries) {
        const V expected = Rows(named(query, "plain"));
        EXPECT_EQ(Rows(named(query, "k")), expected) << query;
    }
}

// Groups of the rows a condition picks come out the same whether an index
// gives the groups' order or the picked rows are copied and ordered first:
// aggregates, HAVING, a correlated look-up per group as the VAT breakdown
// writes it, ORDER BY and TOP over the groups.
TEST_F(Select, GroupsOfPickedRowsWithOrWithoutAnIndexOnTheGroup)
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 60; ++i)
        rows.push_back({std::to_string(i), std::to_string(i % 4), std::to_string(1 + i % 3),
                        std::to_string(i % 7) + ".25", i % 5 ? "P" : "T"});
    const char *const columns = "id INTEGER, doc INTEGER, code INTEGER, ht FLOAT, kind VARCHAR(1), PRIMARY KEY (id)";
    Make("bare", columns, rows);
    Exec("CREATE INDEX ixBareDoc ON bare (doc)");
    Make("indexed", columns, rows);
    Exec("CREATE INDEX ixIndexedDoc ON indexed (doc)");
    Exec("CREATE INDEX ixIndexedCode ON indexed (code)");
    Make("rate", "id INTEGER, taux FLOAT, PRIMARY KEY (id)", {{"1", "5.5"}, {"2", "10"}, {"3", "20"}});
    const char *const queries[] = {
        "SELECT code, SUM(ht), COUNT(*), MIN(id), MAX(ht) FROM %s WHERE doc = 2 GROUP BY code",
        "SELECT code, AVG(ht) FROM %s WHERE doc = 1 AND kind = 'P' GROUP BY code HAVING COUNT(*) > 3",
        "SELECT e1.code, (SELECT e3.taux FROM rate e3 WHERE e3.id = e1.code) AS t, SUM(e1.ht) AS h, "
        "ROUND(SUM(e1.ht) * (SELECT e3.taux FROM rate e3 WHERE e3.id = e1.code) / 100, 2) AS v "
        "FROM %s e1 WHERE e1.doc = 3 AND e1.kind = 'P' GROUP BY e1.code",
        "SELECT code, SUM(ht) AS s FROM %s WHERE doc > 0 GROUP BY code ORDER BY s DESC",
        "SELECT TOP 2 code, COUNT(*) FROM %s WHERE id > 10 GROUP BY code",
        "SELECT code, kind, COUNT(*) FROM %s WHERE doc = 0 GROUP BY code, kind",
        "SELECT code FROM %s WHERE doc = 9 GROUP BY code",
    };
    for (const char *query : queries) {
        char bare[400], indexed[400];
        std::snprintf(bare, sizeof bare, query, "bare");
        std::snprintf(indexed, sizeof indexed, query, "indexed");
        const V expected = Rows(indexed, true);
        EXPECT_EQ(Rows(bare, true), expected) << bare;
    }
    EXPECT_EQ(Rows("SELECT code, COUNT(*) FROM bare WHERE doc = 2 GROUP BY code", true),
              (V{"1,5", "2,5", "3,5"}));
}

// Rows a condition picks, in the ORDER BY order, are those of the whole
// table's order that the condition keeps, ties in the same order: whether
// the picked rows are ordered after the copy or the table before it.
TEST_F(Select, OrderedPickedRowsAreTheWholeOrderFiltered)
{
    const char *const names[] = {"Dupont", "martin", "Durand", "dupont", "Bernard", "MARTIN", "Petit", "durand"};
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 48; ++i)
        rows.push_back({std::to_string(i), names[(i * 5) % 8], std::to_string(i % 6)});
    Make("t", "id INTEGER, nom VARCHAR(10), v INTEGER", rows);
    struct Case {
        const char *Order;
        const char *Where;
        bool (*Keeps)(int V, const std::string &Nom);
    };
    const Case cases[] = {
        {"nom", "v > 2", [](int V, const std::string &) { return V > 2; }},
        {"nom DESC", "v = 1", [](int V, const std::string &) { return V == 1; }},
        {"nom, v DESC", "v <> 3", [](int V, const std::string &) { return V != 3; }},
        {"v, nom", "UPPER(nom) LIKE '%R%'",
         [](int, const std::string &Nom) { return Nom.find_first_of("rR") != std::string::npos; }},
        {"3, 2", "v < 4", [](int V, const std::string &) { return V < 4; }},
    };
    for (const Case &c : cases) {
        const V whole = Rows(std::string("SELECT id, nom, v FROM t ORDER BY ") + c.Order, true);
        V expected;
        for (const std::string &row : whole) {
            const std::size_t a = row.find(','), b = row.rfind(',');
            if (c.Keeps(std::stoi(row.substr(b + 1)), row.substr(a + 1, b - a - 1)))
                expected.push_back(row);
        }
        const std::string sql = std::string("SELECT id, nom, v FROM t WHERE ") + c.Where + " ORDER BY " + c.Order;
        EXPECT_EQ(Rows(sql, true), expected) << sql;
        if (std::isdigit(static_cast<unsigned char>(c.Order[0])))
            continue;
        // Every ordering column outside the select list: the same rows.
        V ids;
        for (const std::string &row : expected)
            ids.push_back(row.substr(0, row.find(',')));
        const std::string idsOnly = std::string("SELECT id FROM t WHERE ") + c.Where + " ORDER BY " + c.Order;
        EXPECT_EQ(Rows(idsOnly, true), ids) << idsOnly;
    }
    // An ordering column outside the select list, an alias, DISTINCT.
    EXPECT_EQ(Rows("SELECT id FROM t WHERE v = 5 ORDER BY nom, id", true),
              (V{"23", "47", "11", "35", "5", "29", "17", "41"}));
    EXPECT_EQ(Rows("SELECT nom AS n FROM t WHERE id < 8 ORDER BY n DESC", true).front(), "Petit");
    EXPECT_EQ(Rows("SELECT DISTINCT nom FROM t WHERE v > 0 ORDER BY nom", true).size(), 8u);
}

// A copy of a whole table in the ORDER BY order is the table read through an
// index of that order (the live result reads it so): the same rows, their
// equal keys, case variants and NULLs in the same order, over several pages
// with freed places taken again, on disk and in memory.
TEST_F(Select, OrderedWholeTableIsTheTableReadInThatOrder)
{
    const char *const names[] = {"Dupont", "martin", "", "Durand", "dupont", "MARTIN", "Petit", "durand"};
    const std::string pad(150, 'p');
    const auto row = [&](int i) {
        const std::string nom = names[(i * 5) % 8];
        return "(" + std::to_string(i) + ", " + (nom.empty() ? std::string("NULL") : "'" + nom + "'") + ", " +
               std::to_string(i % 4) + ", '" + pad + "')";
    };
    for (const char *const engine : {"", "MEMORY "}) {
        const std::string memory = engine;
        Exec("CREATE TABLE " + memory + "t (id INTEGER, nom VARCHAR(10), v INTEGER, pad VARCHAR(150))");
        for (int i = 0; i < 120; ++i)
            Exec("INSERT INTO " + memory + "t VALUES " + row(i));
        Exec("DELETE FROM " + memory + "t WHERE id < 60 AND v = 1");
        for (int i = 200; i < 215; ++i)
            Exec("INSERT INTO " + memory + "t VALUES " + row(i));
        Exec("UPDATE " + memory + "t SET nom = NULL WHERE id = 31");
        Exec("UPDATE " + memory + "t SET nom = 'Petit' WHERE id = 72");
        for (const char *order : {"nom", "nom DESC", "nom, v DESC", "v DESC, nom", "2, 3"}) {
            const std::string from = " FROM " + memory + "t ORDER BY " + order;
            Open("SELECT *" + from, true);
            ASSERT_FALSE(FQuery->Handle()->FReadOnly) << from;
            V live, ids;
            for (FQuery->First(); !FQuery->Eof(); FQuery->Next()) {
                std::string line;
                for (std::int32_t i = 0; i < FQuery->FieldCount(); ++i)
                    line += (i ? "," : "") + Text(FQuery->Fields(i));
                live.push_back(line);
                ids.push_back(FQuery->Fields(0).AsString());
            }
            ASSERT_EQ(live.size(), 120u) << from;
            // Again: the same text may run on the tree the run before kept.
            for (int run = 0; run < 2; ++run)
                EXPECT_EQ(Rows("SELECT *" + from, true), live) << from << " run " << run;
            if (!std::isdigit(static_cast<unsigned char>(order[0]))) {
                EXPECT_EQ(Rows("SELECT id" + from, true), ids) << from;
            }
        }
        Exec("DROP TABLE " + memory + "t");
    }
}

TEST_F(Select, LiveResultOnlyOverOnePlainTable)
{
    Make("t", "a INTEGER, b VARCHAR(5)", {{"1", "x"}, {"2", "y"}});
    Make("u", "a INTEGER", {{"1"}});
    Open("SELECT * FROM t", true);
    EXPECT_FALSE(FQuery->Handle()->FReadOnly);
    FQuery->First();
    FQuery->Edit();
    FQuery->FieldByName("b").SetAsString("w");
    FQuery->Post();
    EXPECT_EQ(Rows("SELECT b FROM t"), (V{"w", "y"}));
    for (const char *sql : {"SELECT TOP 5 * FROM t", "SELECT * FROM t, u", "SELECT COUNT(*) FROM t",
                            "SELECT a + 1 FROM t", "SELECT a FROM t UNION SELECT a FROM u"}) {
        Open(sql, true);
        EXPECT_TRUE(FQuery->Handle()->FReadOnly) << sql;
    }
    Open("SELECT * FROM t", false);
    EXPECT_TRUE(FQuery->Handle()->FReadOnly);
}

TEST_F(Select, IntoTable)
{
    Make("t", "a INTEGER, b VARCHAR(5)", {{"1", "x"}, {"2", "y"}});
    Open("SELECT * INTO MEMORY r FROM t");
    TKLDTable memory;
    memory.SetDatabaseName("MEMORY");
    memory.SetTableName("r");
    ASSERT_TRUE(memory.Exists());
    memory.Open();
    EXPECT_EQ(memory.RecordCount(), 2);
    memory.Close();
    memory.DeleteTable();
    Open("SELECT b INTO r2 FROM t WHERE a = 2");
    std::unique_ptr<TKLDTable> r2 = Table("r2");
    r2->Open();
    ASSERT_EQ(r2->RecordCount(), 1);
    EXPECT_EQ(r2->FieldByName("b").AsString(), "y");
}

TEST_F(Select, Subqueries)
{
    Make("t", "a INTEGER, b VARCHAR(5)", {{"1", "x"}, {"2", "y"}, {"3", "z"}});
    Make("s", "k INTEGER, n VARCHAR(5)", {{"2", "deux"}, {"3", "trois"}});
    Make("e", "k INTEGER", {});
    EXPECT_EQ(Rows("SELECT a FROM t WHERE a IN (SELECT k FROM s)"), (V{"2", "3"}));
    EXPECT_EQ(Rows("SELECT a FROM t WHERE a NOT IN (SELECT k FROM s)"), (V{"1"}));
    EXPECT_EQ(Rows("SELECT a FROM t WHERE EXISTS (SELECT k FROM s WHERE s.k = t.a)"), (V{"2", "3"}));
    EXPECT_EQ(Rows("SELECT a, (SELECT n FROM s WHERE s.k = t.a) FROM t"), (V{"1,-", "2,deux", "3,trois"}));
    EXPECT_EQ(Rows("SELECT a FROM t WHERE a >= ALL (SELECT k FROM s)"), (V{"3"}));
    EXPECT_EQ(Rows("SELECT a FROM t WHERE a < ANY (SELECT k FROM s)"), (V{"1", "2"}));
    // Over no rows ALL holds and ANY does not.
    EXPECT_EQ(Rows("SELECT a FROM t WHERE a > ALL (SELECT k FROM e)").size(), 3u);
    EXPECT_TRUE(Rows("SELECT a FROM t WHERE a > ANY (SELECT k FROM e)").empty());
    EXPECT_EQ(Rows("SELECT x.a FROM (SELECT a FROM t WHERE a > 1) x"), (V{"2", "3"}));
    // A scalar subquery without rows is NULL wherever it stands; a second row is refused.
    EXPECT_EQ(Rows("SELECT a FROM t WHERE (SELECT k FROM s WHERE k > 100) IS NULL").size(), 3u);
    EXPECT_TRUE(Rows("SELECT a FROM t WHERE (SELECT k FROM e) IS NOT NULL").empty());
    EXPECT_TRUE(Rows("SELECT a FROM t WHERE a = (SELECT k FROM e)").empty());
    EXPECT_EQ(Rows("SELECT a FROM t WHERE NOT (a = (SELECT k FROM e))").size(), 3u);
    EXPECT_EQ(Rows("SELECT a FROM t WHERE a = (SELECT k FROM s WHERE s.k = t.a)"), (V{"2", "3"}));
    EXPECT_EQ(Rows("SELECT (SELECT k FROM e) FROM t WHERE a = 1"), V{"-"});
    EXPECT_EQ(OpenError("SELECT a FROM t WHERE a = (SELECT k FROM s)"), 20247);
    std::string message;
    EXPECT_EQ(OpenError("SELECT a FROM t WHERE a = (SELECT k, n FROM s)", &message), 20246);
    EXPECT_NE(message.find("Subquery must have only one result field, but subquery's FieldCount=2"),
              std::string::npos)
        << message;
}

// The outer table has a column k too: a subquery's c.k is still c's, in a
// condition across the subquery's own tables as in its join equality.
TEST_F(Select, QualifiedColumnsOfASubqueryAreItsOwn)
{
    Make("o", "id INTEGER, k INTEGER, v VARCHAR(5)", {{"1", "1", "o1"}, {"2", "5", "o2"}, {"3", "1", "o3"}, {"9", "2", "o9"}});
    Make("b", "id INTEGER, n LARGEINT, w INTEGER", {{"10", "4", "1"}, {"20", "1", "3"}, {"30", "2", "9"}, {"40", "7", "2"}});
    Make("c", "k INTEGER, s VARCHAR(5)", {{"4", "x"}, {"1", "y"}, {"2", "z"}});
    const V all{"o1", "o3", "o9"};
    for (const char *sql : {
             "SELECT v FROM o WHERE id IN (SELECT b.w FROM b, c WHERE b.n = c.k)",
             "SELECT v FROM o WHERE id IN (SELECT b.w FROM b, c WHERE b.n = c.k AND b.n - c.k = 0)",
             "SELECT v FROM o WHERE id IN (SELECT b.w FROM b JOIN c ON b.n = c.k AND b.n - c.k = 0)",
             "SELECT v FROM o x WHERE x.id IN (SELECT b.w FROM b, c WHERE b.n = c.k AND c.k + 0 = b.n)",
         })
        EXPECT_EQ(Rows(sql), all) << sql;
    // An outer column is still reached under its table's name or alias.
    EXPECT_EQ(Rows("SELECT v FROM o WHERE EXISTS (SELECT 1 FROM c WHERE c.k = o.k)"), (V{"o1", "o3", "o9"}));
    EXPECT_EQ(Rows("SELECT v FROM o x WHERE EXISTS (SELECT 1 FROM c WHERE c.k = x.k AND c.s = 'y')"), (V{"o1", "o3"}));
}

// The per-rate VAT queries of the document editor over its work table.
TEST_F(Select, VatBreakdown)
{
    Make("TbLW", "TbLg_NmIdDoc VARCHAR(20), TbLg_Position_TypLgn VARCHAR(2), TbLg_Code_Tva INTEGER, "
                 "TbLg_Total_HT FLOAT, TbLg_Total_TTC FLOAT",
         {{"FA0001", "P", "1", "100.10", "120.12"},
          {"FA0001", "P", "1", "33.33", "39.996"},
          {"FA0001", "P", "2", "10.05", "10.60275"},
          {"FA0001", "C", "1", "999", "999"},
          {"FA0002", "P", "2", "50", "52.75"}});
    Make("TbTva001", "TbTva_Id INTEGER, TbTva_Taux FLOAT", {{"1", "20"}, {"2", "5.5"}});
    const std::string ht =
        R"(select e1."TbLg_Code_Tva",  (SELECT e3."TbTva_Taux" FROM 'TbTva001' e3 WHERE e3."TbTva_Id" = e1."TbLg_Code_Tva") as "TauxTva", sum(e1."TbLg_Total_HT") as "TotalHT", ROUND(sum(e1."TbLg_Total_HT") * (SELECT e3."TbTva_Taux" as "Taux" FROM 'TbTva001' e3 WHERE e3."TbTva_Id" = e1."TbLg_Code_Tva")/100,2) as "TotalTva" from "TbLW" e1 where e1."TbLg_NmIdDoc" = 'FA0001' AND e1."TbLg_Position_TypLgn" = 'P' group by e1."TbLg_Code_Tva")";
    // 133.43 at 20 % is 26.686, 10.05 at 5.5 % is 0.55275.
    EXPECT_EQ(Columns(ht), (V{"TbLg_Code_Tva", "TauxTva", "TotalHT", "TotalTva"}));
    EXPECT_EQ(Rows(ht), (V{"1,20,133.43,26.69", "2,5.5,10.05,0.55"}));
    const std::string ttc =
        R"(select e1."TbLg_Code_Tva",  (SELECT e3."TbTva_Taux" FROM 'TbTva001' e3 WHERE e3."TbTva_Id" = e1."TbLg_Code_Tva") as "TauxTva", sum(e1."TbLg_Total_TTC") - round(sum(e1."TbLg_Total_TTC") - (((sum(e1."TbLg_Total_TTC")/(1+(SELECT e3."TbTva_Taux" as "taux" FROM 'TbTva001' e3 WHERE e3."TbTva_Id" = e1."TbLg_Code_Tva")/100)))),2) AS "HTSiDepTtc", round(sum(e1."TbLg_Total_TTC") - (((sum(e1."TbLg_Total_TTC")/(1+(SELECT e3."TbTva_Taux" as "Taux" FROM 'TbTva001' e3 WHERE e3."TbTva_Id" = e1."TbLg_Code_Tva")/100)))),2) AS "TVAsiDepTtc" from "TbLW" e1 where e1."TbLg_NmIdDoc" = 'FA0001' AND e1."TbLg_Position_TypLgn" = 'P' group by e1."TbLg_Code_Tva")";
    // 160.116 TTC at 20 %: VAT 26.686 -> 26.69, before VAT 133.426; 10.60275 at 5.5 %: VAT 0.55275 -> 0.55.
    Open(ttc);
    std::vector<std::pair<double, double>> figures;
    for (FQuery->First(); !FQuery->Eof(); FQuery->Next())
        figures.emplace_back(FQuery->Fields(2).AsFloat(), FQuery->Fields(3).AsFloat());
    ASSERT_EQ(figures.size(), 2u);
    EXPECT_NEAR(figures[0].first, 133.426, 1e-9);
    EXPECT_NEAR(figures[0].second, 26.69, 1e-9);
    EXPECT_NEAR(figures[1].first, 10.05275, 1e-9);
    EXPECT_NEAR(figures[1].second, 0.55, 1e-9);
    EXPECT_EQ(Rows("Select COUNT(TbLg_Position_TypLgn) from TbLW where TbLg_Position_TypLgn = 'P'"), (V{"4"}));
}

} // namespace


// A derived table over a join is reached under its alias, in a comma join,
// a JOIN's ON condition and its own select list; its hidden columns stay out,
// of * as of a name.
TEST_F(Select, DerivedTableOverAJoinAnswersForItsAlias)
{
    Make("a", "id INTEGER, x VARCHAR(5)", {{"1", "p"}, {"3", "q"}, {"9", "r"}, {"4", "s"}});
    Make("b", "id INTEGER, n INTEGER, w INTEGER", {{"10", "4", "1"}, {"20", "1", "3"}, {"30", "2", "9"}, {"40", "7", "4"}});
    Make("c", "k INTEGER, s VARCHAR(5)", {{"4", "x"}, {"1", "y"}, {"2", "z"}});
    const std::string t = "(SELECT b.w, c.s, c.k AS ck FROM b, c WHERE b.n = c.k) t";
    const std::pair<std::string, V> cases[] = {
        {"SELECT COUNT(*) FROM a, " + t + " WHERE a.id = t.w", {"3"}},
        {"SELECT a.x, t.s FROM a, " + t + " WHERE a.id = t.w", {"p,x", "q,y", "r,z"}},
        {"SELECT a.x FROM " + t + ", a WHERE t.w = a.id AND t.ck > 1", {"p", "r"}},
        {"SELECT a.x, t.s FROM a LEFT JOIN " + t + " ON a.id = t.w", {"p,x", "q,y", "r,z", "s,-"}},
        {"SELECT t.w, t.ck FROM " + t, {"1,4", "3,1", "9,2"}},
        {"SELECT t.* FROM " + t, {"1,x,4", "3,y,1", "9,z,2"}},
        {"SELECT * FROM a, " + t + " WHERE a.id = t.w AND t.ck = 4", {"1,p,1,x,4"}},
        {"SELECT * FROM a, (SELECT b.w FROM b WHERE b.n = 7) u WHERE a.id = u.w", {"4,s,4"}},
        {"SELECT a.x, u.* FROM a JOIN (SELECT b.w, b.n FROM b) u ON a.id = u.w WHERE u.n > 3", {"p,1,4", "s,4,7"}},
    };
    for (const auto &[sql, rows] : cases)
        EXPECT_EQ(Rows(sql), rows) << sql;
    EXPECT_EQ(OpenError("SELECT t.n FROM " + t), 10305);
}
