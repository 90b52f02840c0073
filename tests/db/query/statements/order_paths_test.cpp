// The result table of a SELECT over one table. Its ORDER BY index is built
// once the rows are in, by sorting them; a TOP larger than the result keeps
// the index the table grows row by row as the rows come: both must give
// every row in the same order, ties in the order the rows came. Its columns
// are copied byte for byte from the table's records, and must read back as
// the values copied one by one.

#include "db/query/statements/statement_fixture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

class OrderPaths : public StatementTest {
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        Exec("CREATE TABLE t (id INTEGER, s VARCHAR(40), n INTEGER, f FLOAT)");
        // Case, accents, punctuation, NULLs, empty texts, duplicates, and
        // texts that share their first 20 characters (the part an index keeps).
        const char *texts[] = {"Dupont", "dupont", "DUPONT", "Dupont", "Émile", "emile", "Emile", "élan",
                               "", "", nullptr, nullptr, "a b", "ab", "a-b", "A B", "10", "9", "Z",
                               "Abcdefghijklmnopqrst suite", "abcdefghijklmnopqrst Suite",
                               "Abcdefghijklmnopqrst", "Abcdefghijklmnopqrstu", "abcdefghijklmnopqrsT zz",
                               "Crémerie du coin", "Cremerie du coin", "l'Atelier", "L ATELIER", "Dupont"};
        std::int32_t id = 0;
        for (const char *text : texts) {
            ++id;
            const std::string s = text ? "'" + Quoted(text) + "'" : "NULL";
            const std::string n = id % 4 == 0 ? "NULL" : std::to_string(id % 3);
            Exec("INSERT INTO t VALUES (" + std::to_string(id) + ", " + s + ", " + n + ", " +
                 std::to_string((id % 5) - 2.5) + ")");
        }
    }
    static std::string Quoted(const std::string &Text)
    {
        std::string q;
        for (char c : Text)
            q += c == '\'' ? std::string("''") : std::string(1, c);
        return q;
    }
    // The ids of Keys (value, id) by ascending value and by descending
    // value, ties in id order both times.
    static std::pair<std::vector<std::string>, std::vector<std::string>> IdsByValue(std::vector<std::pair<int, int>> Keys)
    {
        std::sort(Keys.begin(), Keys.end());
        std::vector<std::string> ascending;
        for (const auto &[value, id] : Keys)
            ascending.push_back(std::to_string(id));
        std::stable_sort(Keys.begin(), Keys.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        std::vector<std::string> descending;
        for (const auto &[value, id] : Keys)
            descending.push_back(std::to_string(id));
        return {ascending, descending};
    }
};

TEST_F(OrderPaths, SortedBuildGivesTheOrderOfTheIndexGrownRowByRow)
{
    const char *orders[] = {"s", "s DESC", "s, n", "n DESC, s", "n, s DESC, f", "f DESC, s"};
    const char *wheres[] = {"", " WHERE id > 1", " WHERE n IS NULL OR n > 0"};
    for (const char *where : wheres)
        for (const char *order : orders) {
            const std::string tail = std::string(" FROM t") + where + " ORDER BY " + order;
            const std::vector<std::string> sorted = RowsAsRead("SELECT id, s, n, f" + tail);
            ASSERT_FALSE(sorted.empty());
            EXPECT_EQ(sorted, RowsAsRead("SELECT TOP 1000 id, s, n, f" + tail)) << tail;
        }
}

// TOP over an order no index gives keeps its first rows while it reads: the
// same rows as the start of the whole sort, ties in the order the rows came,
// over a table, a join and a grouping, with a first row, and past the end.
TEST_F(OrderPaths, TopOfAnUnindexedOrderIsTheStartOfTheWholeSort)
{
    Exec("CREATE TABLE u (k INTEGER, w INTEGER)");
    for (int k = 0; k < 3; ++k)
        Exec("INSERT INTO u VALUES (" + std::to_string(k) + ", " + std::to_string(10 - k) + ")");
    const char *selects[] = {
        "SELECT %s id, s, n, f FROM t ORDER BY n",
        "SELECT %s id, s, n, f FROM t ORDER BY n DESC",
        "SELECT %s id, s FROM t ORDER BY s DESC, n",
        "SELECT %s id, n FROM t WHERE id > 3 ORDER BY f DESC, n",
        "SELECT %s id FROM t ORDER BY f, s",
        "SELECT %s t.id, u.w FROM t, u WHERE t.n = u.k ORDER BY u.w DESC",
        "SELECT %s n, COUNT(*) AS c FROM t GROUP BY n ORDER BY c DESC",
    };
    const struct {
        const char *Top;
        std::size_t Count, First;
    } tops[] = {{"TOP 1", 1, 1}, {"TOP 5", 5, 1}, {"TOP 6,10", 6, 10}, {"TOP 3,25", 3, 25}, {"TOP 100", 100, 1}};
    for (const char *select : selects) {
        char whole[200];
        std::snprintf(whole, sizeof whole, select, "");
        const std::vector<std::string> sorted = RowsAsRead(whole);
        ASSERT_FALSE(sorted.empty()) << whole;
        for (const auto &top : tops) {
            char text[200];
            std::snprintf(text, sizeof text, select, top.Top);
            const std::size_t from = std::min(top.First - 1, sorted.size());
            const std::size_t to = std::min(from + top.Count, sorted.size());
            const std::vector<std::string> expected(sorted.begin() + static_cast<std::ptrdiff_t>(from),
                                                    sorted.begin() + static_cast<std::ptrdiff_t>(to));
            EXPECT_EQ(RowsAsRead(text), expected) << text;
        }
    }
}

TEST_F(OrderPaths, KeysSharingTheirStartOrderByTheirDifference)
{
    // Texts of the simple set with a long shared start, differing in the
    // eight bytes after it or only past them, by case, length and duplicates.
    Exec("CREATE TABLE p (id INTEGER, s VARCHAR(40), n INTEGER)");
    const char *texts[] = {"CLIENT 00017 SARL", "client 00017 sarl", "CLIENT 00017 SARL", "CLIENT 00017",
                           "CLIENT 00017 SARLA", "CLIENT 00017 SARK", "Client 00017 Sarl", "CLIENT 0001",
                           "CLIENT 00016 ZZ", "CLIENT 00018", "CLIENT 00017 SARL", "CLIENT 00017 sarl",
                           "CLIENT", "CLIENT 00017 SARL B", "CLIENT 00017 SARL A", "client 00017 SARL"};
    std::int32_t id = 0;
    for (const char *text : texts) {
        ++id;
        Exec("INSERT INTO p VALUES (" + std::to_string(id) + ", '" + text + "', " + std::to_string(id % 2) + ")");
    }
    // A text before its extensions, lower case before upper case, equal texts
    // in the order of their rows.
    const struct {
        const char *Tail;
        const char *Ids;
    } cases[] = {
        {"ORDER BY s", "13 8 9 4 6 2 16 7 12 1 3 11 15 14 5 10"},
        {"ORDER BY s DESC", "10 5 14 15 1 3 11 12 7 16 2 6 4 9 8 13"},
        {"ORDER BY n, s", "8 4 6 2 16 12 14 10 13 9 7 1 3 11 15 5"},
        {"ORDER BY s, id DESC", "13 8 9 4 6 2 16 7 12 11 3 1 15 14 5 10"},
        {"WHERE s LIKE 'CLIENT 00017%' ORDER BY s DESC, n DESC", "5 14 15 1 3 11 12 6 4"},
        {"WHERE s LIKE 'CLIENT 00017%' ORDER BY n, s", "4 6 12 14 1 3 11 15 5"},
    };
    for (const auto &c : cases) {
        std::string ids;
        for (const std::string &row : RowsAsRead(std::string("SELECT id FROM p ") + c.Tail))
            ids += (ids.empty() ? "" : " ") + row;
        EXPECT_EQ(ids, c.Ids) << c.Tail;
    }
}

TEST_F(OrderPaths, KeysDecidedPastTheBytesEveryRowSharesOrderAsGrownRowByRow)
{
    // Rows that agree on most places of their keys (same case pattern, same
    // dates, neighbouring numbers) and differ only at a few, some of them
    // past the end of the shortest text, by accents, case, length and ties.
    Exec("CREATE TABLE q (id INTEGER, s VARCHAR(40), d DATE, f FLOAT)");
    const char *texts[] = {"CLIENT 0001", "CLIENT 0002", "CLIENT 0001", "CLIENT 000", "CLIENT 0001A",
                           "CLIENT 0001a", "CLIENT 0001", "Client 0001", "CLIENT 00010", "CLIENT 0001 ",
                           "CLIENT 000É", "CLIENT 000E", "CLIENT 000é", nullptr, "CLIENT 0002"};
    const char *dates[] = {"'2026-03-01'", "'2026-03-02'", "'2026-03-01'", "NULL", "'2026-02-28'"};
    const char *floats[] = {"1.5", "-1.5", "0", "NULL", "1e10", "1.5000001"};
    std::string inserts;
    std::int32_t id = 0;
    for (const char *text : texts) {
        ++id;
        inserts += "INSERT INTO q VALUES (" + std::to_string(id) + ", " +
                   (text ? "'" + std::string(text) + "'" : std::string("NULL")) + ", " +
                   dates[static_cast<std::size_t>(id) % std::size(dates)] + ", " +
                   floats[static_cast<std::size_t>(id) % std::size(floats)] + ");";
    }
    Exec(inserts);
    const char *orders[] = {"s", "s DESC", "s, d DESC", "d DESC, s", "d, f DESC, s", "f, s DESC", "s DESC, f"};
    for (const char *order : orders) {
        const std::string tail = std::string(" FROM q ORDER BY ") + order;
        const std::vector<std::string> sorted = RowsAsRead("SELECT id, s, d, f" + tail);
        ASSERT_EQ(sorted.size(), std::size(texts)) << order;
        EXPECT_EQ(sorted, RowsAsRead("SELECT TOP 1000 id, s, d, f" + tail)) << order;
    }
    // The empty and the one-row result.
    for (const char *where : {" WHERE id < 0", " WHERE id = 4"}) {
        const std::string tail = std::string(" FROM q") + where + " ORDER BY s DESC, d";
        EXPECT_EQ(RowsAsRead("SELECT id, s" + tail), RowsAsRead("SELECT TOP 1000 id, s" + tail)) << where;
    }
}

TEST_F(OrderPaths, RowsOverManyLeavesComeInKeyThenRowOrder)
{
    // Enough rows to fill and split several leaves as the index is built;
    // every text twice, so that ties span the leaves too.
    constexpr int kRows = 1200;
    Exec("CREATE TABLE m (id INTEGER, s VARCHAR(40))");
    std::string inserts;
    std::vector<std::pair<int, int>> keys;
    for (int id = 1; id <= kRows; ++id) {
        const int value = id * 37 % (kRows / 2);
        char text[32];
        std::snprintf(text, sizeof text, "CLIENT %05d", value);
        inserts += "INSERT INTO m VALUES (" + std::to_string(id) + ", '" + text + "');";
        keys.emplace_back(value, id);
    }
    Exec(inserts);
    const auto [ascending, descending] = IdsByValue(keys);
    EXPECT_EQ(RowsAsRead("SELECT id FROM m ORDER BY s"), ascending);
    EXPECT_EQ(RowsAsRead("SELECT id FROM m ORDER BY s DESC"), descending);
}

// A result's leaves are filled whole as its sorted rows come: over wide keys
// whose texts are cut (their first 26 characters are the same), enough rows
// for the leaves' parent to split, every key twice, the rows must read in
// key then row order forward, and in the reverse order backward.
TEST_F(OrderPaths, FilledLeavesReadInOrderBothWays)
{
    constexpr int kRows = 2400;
    Exec("CREATE TABLE w (id INTEGER, a VARCHAR(40), b VARCHAR(40), c VARCHAR(40), d VARCHAR(40))");
    std::string inserts;
    std::vector<std::pair<int, int>> keys;
    for (int id = 1; id <= kRows; ++id) {
        const int value = id * 37 % (kRows / 2);
        char text[48];
        std::snprintf(text, sizeof text, "'ABCDEFGHIJKLMNOPQRSTUVWXYZ %05d'", value);
        inserts += "INSERT INTO w VALUES (" + std::to_string(id) + ", " + text + ", " + text + ", " + text + ", " +
                   text + ");";
        keys.emplace_back(value, id);
    }
    Exec(inserts);
    const auto [ascending, descending] = IdsByValue(keys);
    const std::pair<const char *, const std::vector<std::string> *> orders[] = {
        {"a, b, c, d", &ascending}, {"a DESC, b DESC, c DESC, d DESC", &descending}};
    for (const auto &[order, expected] : orders) {
        // The WHERE makes the result a table of its own, not an index on w.
        const std::string sql = std::string("SELECT id FROM w WHERE id > 0 ORDER BY ") + order;
        EXPECT_EQ(RowsAsRead(sql), *expected) << order;
        FQuery->Close();
        FQuery->SetSQLText(sql);
        FQuery->Open();
        std::vector<std::string> backward;
        for (FQuery->Last(); !FQuery->Bof(); FQuery->Prior())
            backward.push_back(FQuery->Fields(0).AsString());
        FQuery->Close();
        EXPECT_EQ(backward, std::vector<std::string>(expected->rbegin(), expected->rend())) << order;
    }
}

TEST_F(OrderPaths, TextsOrderByCollationThenByTheRowsOrder)
{
    std::vector<std::string> ids;
    for (const std::string &row : RowsAsRead("SELECT id FROM t WHERE id IN (1, 2, 3, 4, 9, 10, 11, 29) ORDER BY s"))
        ids.push_back(row);
    // NULLs first (an empty text is stored as NULL), then lower case before
    // upper case, equal texts in the order of their rows.
    EXPECT_EQ(ids, (std::vector<std::string>{"9", "10", "11", "2", "1", "4", "29", "3"}));
}

// A filtered table read whole into its ordered result: the records the
// filter keeps, over many pages with deleted rows between them, in storage
// order before the sort, whether the filter's tests of the records' bytes
// stand for it or the filter itself is read row by row; ties in the order
// of the rows. The result moves back and numbers its rows as before.
TEST_F(OrderPaths, FilteredTableReadWholeKeepsTheRowsItsMovesFind)
{
    Exec("CREATE TABLE p (id INTEGER, s VARCHAR(30), v VARCHAR(1), n INTEGER, pad VARCHAR(200))");
    struct Row {
        int Id;
        std::string S;
        const char *V;
        int N; // -1 for NULL
    };
    std::vector<Row> rows;
    const std::string pad(180, 'x');
    FDatabase->StartTransaction();
    for (int id = 1; id <= 600; ++id) {
        char s[16];
        std::snprintf(s, sizeof s, "N%03d", id * 37 % 90);
        const char *v = id % 5 == 0 ? nullptr : id % 3 == 0 ? "N" : "Y";
        const int n = id % 7 == 0 ? -1 : id % 11;
        Exec("INSERT INTO p VALUES (" + std::to_string(id) + ", '" + s + "', " +
             (v ? "'" + std::string(v) + "'" : std::string("NULL")) + ", " +
             (n < 0 ? std::string("NULL") : std::to_string(n)) + ", '" + pad + "')");
        rows.push_back({id, s, v, n});
    }
    FDatabase->Commit();
    Exec("DELETE FROM p WHERE id > 100 AND id < 160 OR id = 1 OR id = 599");
    std::erase_if(rows, [](const Row &r) { return (r.Id > 100 && r.Id < 160) || r.Id == 1 || r.Id == 599; });
    const struct {
        const char *Where;
        bool (*Keeps)(const Row &);
    } cases[] = {
        {"v = 'Y'", [](const Row &r) { return r.V && std::string(r.V) == "Y"; }},
        {"n < 3", [](const Row &r) { return r.N >= 0 && r.N < 3; }},
        {"v = 'N' OR n = 10", [](const Row &r) { return (r.V && std::string(r.V) == "N") || r.N == 10; }},
        {"v = 'Y' AND n > 4", [](const Row &r) { return r.V && std::string(r.V) == "Y" && r.N > 4; }},
        {"n + 1 = 4", [](const Row &r) { return r.N == 3; }},
        {"v = 'Z'", [](const Row &) { return false; }},
    };
    for (const auto &c : cases) {
        std::vector<Row> kept;
        std::copy_if(rows.begin(), rows.end(), std::back_inserter(kept), c.Keeps);
        std::vector<std::string> ascending, descending;
        std::stable_sort(kept.begin(), kept.end(), [](const Row &a, const Row &b) { return a.S < b.S; });
        for (const Row &r : kept)
            ascending.push_back(std::to_string(r.Id) + "," + r.S);
        std::stable_sort(kept.begin(), kept.end(), [](const Row &a, const Row &b) { return a.S > b.S; });
        for (const Row &r : kept)
            descending.push_back(std::to_string(r.Id) + "," + r.S);
        const std::string from = std::string(" FROM p WHERE ") + c.Where;
        EXPECT_EQ(RowsAsRead("SELECT id, s" + from + " ORDER BY s"), ascending) << c.Where;
        EXPECT_EQ(RowsAsRead("SELECT id, s" + from + " ORDER BY s DESC"), descending) << c.Where;
        EXPECT_EQ(RowsAsRead("SELECT TOP 1000 id, s" + from + " ORDER BY s"), ascending) << c.Where;
    }
    // Every column, NULLs among them, copied from the records visited.
    std::vector<Row> kept;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(kept), cases[0].Keeps);
    std::stable_sort(kept.begin(), kept.end(), [](const Row &a, const Row &b) { return a.S < b.S; });
    std::vector<std::string> whole;
    for (const Row &r : kept)
        whole.push_back(std::to_string(r.Id) + "," + r.S + ",Y," + (r.N < 0 ? "-" : std::to_string(r.N)) + "," + pad);
    EXPECT_EQ(RowsAsRead("SELECT * FROM p WHERE v = 'Y' ORDER BY s"), whole);
    // Aggregates over the same records, which they may visit either way.
    int low = 99, high = -1;
    for (const Row &r : kept)
        if (r.N >= 0) {
            low = std::min(low, r.N);
            high = std::max(high, r.N);
        }
    EXPECT_EQ(RowsAsRead("SELECT COUNT(*), COUNT(n), MIN(n), MAX(n) FROM p WHERE v = 'Y'"),
              (std::vector<std::string>{std::to_string(kept.size()) + "," +
                                        std::to_string(std::count_if(kept.begin(), kept.end(),
                                                                     [](const Row &r) { return r.N >= 0; })) +
                                        "," + std::to_string(low) + "," + std::to_string(high)}));
    FQuery->Close();
    FQuery->SetSQLText("SELECT id, s FROM p WHERE v = 'Y' ORDER BY s");
    FQuery->Open();
    FQuery->Last();
    EXPECT_EQ(FQuery->RecNo(), static_cast<std::int64_t>(kept.size()));
    FQuery->Prior();
    EXPECT_EQ(FQuery->Fields(0).AsInteger(), kept[kept.size() - 2].Id);
    FQuery->First();
    EXPECT_EQ(FQuery->Fields(0).AsInteger(), kept.front().Id);
    FQuery->Close();
}

TEST_F(OrderPaths, ColumnsCopiedWholeReadAsCopiedOneByOne)
{
    Exec("CREATE TABLE k (id INTEGER, a SMALLINT, b LARGEINT, c FLOAT, d DATE, e TIME, f TIMESTAMP, "
         "g BOOLEAN, h VARCHAR(1), i CHAR(5), j VARCHAR(40))");
    Exec("INSERT INTO k VALUES (1, -3, 9000000000, -0.5, '2024-02-29', '23:59:58', '2024-02-29 10:11:12', "
         "TRUE, 'x', 'ab', 'Crème brûlée')");
    Exec("INSERT INTO k VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
    Exec("INSERT INTO k VALUES (3, 32767, -1, 1e300, '1899-12-30', '00:00:00', '2000-01-01 00:00:00', "
         "FALSE, '', 'abcde', 'Dupont')");
    // Through a join the columns are copied value by value.
    Exec("CREATE TABLE one (x INTEGER)");
    Exec("INSERT INTO one VALUES (1)");
    const std::string columns = "SELECT k.id, a, b, c, d, e, f, g, h, i, j FROM k";
    for (const char *order : {" ORDER BY k.id", " ORDER BY j DESC, k.id"}) {
        const std::vector<std::string> copied = RowsAsRead(columns + " WHERE k.id > 0" + order);
        ASSERT_EQ(copied.size(), 3u);
        EXPECT_EQ(copied, RowsAsRead(columns + ", one WHERE k.id > 0 AND x = 1" + order)) << order;
    }
}

} // namespace
