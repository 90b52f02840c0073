// The table and index definition statements, checked through the table
// component over the same file: the structure they create or change, the
// rows they keep, and their parse and execution errors.

#include "db/query/statements/statement_fixture.h"

#include "db/access/field.h"

namespace {

using Definition = StatementTest;

// One row of the ParseErrors table: a statement, the native error code it must raise, and a
// fragment to be found somewhere in the message. The fragment may be a token, a position or part
// of the wording.
struct ErrorCase {
    const char *SQL;
    int Code;
    const char *Where;
};

// The table is created as T and opened as t, so finding it by name must ignore case.
TEST_F(Definition, CreateTableWithPrimaryKey)
{
    Exec("CREATE TABLE T (ID AUTOINC, NOM VARCHAR(40) NOT NULL, PRIMARY KEY (ID))");
    auto t = Table("t");
    t->Open();
    ASSERT_EQ(t->FieldCount(), 2);
    EXPECT_EQ(t->FieldDefs()[0].DataType, ftAutoInc);
    EXPECT_EQ(t->FieldDefs()[1].DataType, ftString);
    EXPECT_EQ(t->FieldDefs()[1].Size, 40);
    EXPECT_TRUE(t->FieldDefs()[1].Required);
    // The statement gives the key no name, so the index has to turn up under the generated one,
    // C_PK$ID.
    const TIndexDef *pk = t->IndexDefs().Find("C_PK$ID");
    ASSERT_NE(pk, nullptr);
    EXPECT_EQ(pk->Fields, "ID");
    EXPECT_EQ(pk->Options & ixPrimary, ixPrimary);
}

// Checks each option twice over: first as stored in the table's definition, then through the
// values a new row receives from it.
TEST_F(Definition, ColumnOptionsAndDefaults)
{
    Exec("CREATE TABLE T (A INTEGER DEFAULT 5, B DATE DEFAULT NOW, C VARCHAR(5) DEFAULT 'x', "
         "D AUTOINC(LARGEINT, INCREMENT 10, INITIALVALUE 100), E BLOB BLOBCOMPRESSIONALGORITHM zlib "
         "BLOBCOMPRESSIONMODE 6 BLOBBLOCKSIZE 4096, F FLOAT DEFAULT 2.5, G INTEGER MINVALUE 1 MAXVALUE 9)");
    auto t = Table("T");
    t->Open();
    t->Close();
    const TKLDAdvFieldDefs &defs = t->RestructureFieldDefs();
    ASSERT_EQ(defs.Count(), 7);
    EXPECT_EQ(defs[0].DefaultValue.AsInt64(), 5);
    // NOW is stored as the word itself and not as the time of creation; it only becomes a date
    // when a row is added.
    EXPECT_EQ(defs[1].DefaultValue.AsAnsiString(), "NOW");
    // A text default is stored inside double quotes although the statement wrote single ones. The
    // quotes belong to the definition only: the new row below reads plain x.
    EXPECT_EQ(defs[2].DefaultValue.AsAnsiString(), "\"x\"");
    EXPECT_EQ(defs[3].DataType, aftAutoIncLargeint);
    EXPECT_EQ(defs[3].AutoincIncrement, 10);
    EXPECT_EQ(defs[3].AutoincInitialValue, 100);
    EXPECT_EQ(defs[4].BLOBCompressionAlgorithm, caZLIB);
    EXPECT_EQ(defs[4].BLOBCompressionMode, 6);
    EXPECT_EQ(defs[4].BLOBBlockSize, 4096);
    EXPECT_DOUBLE_EQ(defs[5].DefaultValue.AsDouble(), 2.5);
    EXPECT_EQ(defs[6].MinValue.AsInt64(), 1);
    EXPECT_EQ(defs[6].MaxValue.AsInt64(), 9);

    // A new row takes the defaults.
    t->Open();
    t->Append();
    // No field is set between Append and Post, so every value read back can only come from a
    // default.
    t->Post();
    t->First();
    EXPECT_EQ(t->FieldByName("A").AsInteger(), 5);
    EXPECT_EQ(t->FieldByName("C").AsString(), "x");
    // The date changes with the day of the run, so only its presence is checked.
    EXPECT_FALSE(t->FieldByName("B").IsNull());
    EXPECT_DOUBLE_EQ(t->FieldByName("F").AsFloat(), 2.5);
}

// One Exec runs several statements parted by semicolons, the last one needing none. Keywords,
// types and table names are written in mixed case throughout to show that case does not matter.
TEST_F(Definition, ProgramTextOfSeveralStatements)
{
    Exec("CREATE TABLE TbX (IdRef Autoinc, Designation varchar(50) TEXT, ValInt INTEGER, "
         "INDEX byIdRef (IdRef)); CREATE TABLE TbY (IdY AUTOINC, DateY DATE, Ok BOOLEAN, Photo BLOB, "
         "Prix FLOAT, Quand DATETIME)");
    auto x = Table("tbx");
    x->Open();
    EXPECT_EQ(x->FieldByName("designation").Size(), 50);
    const TIndexDef *index = x->IndexDefs().Find("byIdRef");
    ASSERT_NE(index, nullptr);
    // An INDEX clause inside CREATE TABLE makes a plain index, with neither the primary nor the
    // unique bit set.
    EXPECT_EQ(index->Options & (ixPrimary | ixUnique), 0);
    x->Close();
    EXPECT_TRUE(Table("TBY")->Exists());
    Exec("drop table tbx; DROP TABLE TbY");
    EXPECT_FALSE(Table("TbX")->Exists());
    EXPECT_FALSE(Table("TbY")->Exists());
}

TEST_F(Definition, ExistingAndMissingTables)
{
    Exec("CREATE TABLE T (A INTEGER)");
    // The statement succeeds but must change nothing: the table still has column A from the first
    // CREATE, as the lookup below shows.
    Exec("CREATE TABLE IF NOT EXISTS T (B INTEGER)");
    auto t = Table("T");
    t->Open();
    EXPECT_NE(t->FindField("A"), nullptr);
    t->Close();
    std::string message;
    // The name t clashes with the existing T, and the message quotes the name as this statement
    // spells it.
    EXPECT_EQ(ErrorOf("CREATE TABLE t (B INTEGER)", &message), 30247);
    EXPECT_NE(message.find("Table 't' already exists"), std::string::npos) << message;
    // Dropping a missing table is no error even without IF EXISTS, so a misspelt name in a DROP
    // goes unreported.
    EXPECT_EQ(ErrorOf("DROP TABLE NOPE"), 0);
    EXPECT_EQ(ErrorOf("DROP TABLE IF EXISTS NOPE"), 0);
}

TEST_F(Definition, ParseErrors)
{
    // The ALTER cases need this table with its column A. They come after the failing DROP TABLE T
    // U V, so they also depend on that statement being refused before it drops T.
    Exec("CREATE TABLE T (A INTEGER)");
    // Positions in messages count from 1: in the CHECK case the bracket after CHECK is the 33rd
    // character, hence column 33.
    const ErrorCase cases[] = {
        {"CREATE TABLE U (A VARCHAR)", 30233, "'(' symbol expected"},
        {"CREATE TABLE U (A INT)", 30232, "Unknown field type 'INT'"},
        {"CREATE TABLE U (A INTEGER CHECK (A > 0))", 30229, "but '(' found at line 1, column 33"},
        {"CREATE TABLE U (A INTEGER, FOREIGN KEY (A) REFERENCES T (A))", 30232, "'KEY'"},
        {"CREATE TABLE U (C AUTOINC(TEXT))", 30295, "Unsupported Autoinc DataType (TEXT)"},
        {"CREATE TABLE U (C AUTOINCINTEGER(LARGEINT))", 30294, "'LARGEINT'"},
        {"CREATE TABLE U (A VARCHAR(x))", 30235, "Decimal constant expected"},
        {"CREATE TABLE U (A INTEGER NOT 5)", 30237, "Unexpected end"},
        {"CREATE TABLE U (A INTEGER NOT DEFAULT)", 2011, "'NULL' expected"},
        {"CREATE TABLE U (A INTEGER DEFAULT 1 + 2 DEFAULT 3)", 30299, "declared twice"},
        {"CREATE TABLE U (A INTEGER) X", 30246, "Unexpected token 'X'"},
        {"CREATE TABLE U A INTEGER", 30226, "Token '(' expected"},
        {"CREATE TABLE IF EXISTS U (A INTEGER)", 30486, "Token 'NOT' expected"},
        {"CREATE TABLE", 30249, "Blank SQL command"},
        {"CREATE TABLE U (UNIQUE KEY (A))", 30268, "'INDEX' keyword expected"},
        {"DROP TABLE IF T", 30485, "Token 'EXISTS' expected"},
        {"DROP TABLE T U V", 30246, "'V'"},
        {"TRUNCATE", 30490, "Blank SQL command"},
        {"ALTER TABLE T ADD (A INTEGER)", 30265, "A field with the name 'A' already exists"},
        {"ALTER TABLE T MODIFY (Z INTEGER)", 30265, "Field 'Z' not found"},
        {"ALTER TABLE T GRANT", 30252, "ADD, DROP or MODIFY keyword expected"},
        {"ALTER TABLE T 5", 30253, "ADD, DROP or MODIFY keyword expected"},
        {"ALTER TABLE T RENAME A B", 30352, "Token 'TO' expected"},
        {"RENAME TABLE T U", 30355, "Token 'TO' expected"},
        {"DROP INDEX IX", 30498, "Table name expected, but 'IX' found"},
        {"CREATE INDEX IX T (A)", 30270, "'ON' keyword expected, but 'T'"},
        {"CREATE INDEX IX FROM T (A)", 30271, "'ON' keyword expected, but 'FROM'"},
        {"CREATE INDEX IX ON T A", 30273, "'(' symbol expected"},
        {"CREATE UNIQUE IX ON T (A)", 30267, "'INDEX' keyword expected"},
        {"COMMIT", 20229, "not within a transaction"},
    };
    for (const ErrorCase &c : cases) {
        std::string message;
        // The code alone does not tell the cases apart: 30265 stands both for a field that already
        // exists and for one that is not found. The fragment settles which error was raised.
        EXPECT_EQ(ErrorOf(c.SQL, &message), c.Code) << c.SQL << ": " << message;
        EXPECT_NE(message.find(c.Where), std::string::npos) << c.SQL << ": " << message;
    }
    // Some cases fail only after a complete definition, such as the one followed by X, and even
    // those must not have created U.
    EXPECT_FALSE(Table("U")->Exists());
}

// Each statement works on the table the previous one left, so their order matters: columns are
// added, dropped, changed and renamed before the table itself goes from T to U, V and then W.
TEST_F(Definition, AlterKeepsRows)
{
    Exec("CREATE TABLE T (ID INTEGER, NOM VARCHAR(10), A INTEGER, B INTEGER)");
    {
        // This component lives only within the block, so it is gone before the first ALTER
        // restructures the table.
        auto t = Table("T");
        t->Open();
        for (int id : {1, 2}) {
            t->Append();
            t->FieldByName("ID").SetAsInteger(id);
            t->FieldByName("NOM").SetAsString(id == 1 ? "Crémerie" : "Boulanger");
            t->Post();
        }
    }
    // A already exists, so its part is skipped without an error while VILLE is still added.
    Exec("ALTER TABLE T ADD (IF NOT EXISTS A INTEGER, VILLE VARCHAR(20) DEFAULT 'Lyon')");
    Exec("ALTER TABLE T DROP COLUMN A, B");
    Exec("ALTER TABLE T MODIFY (NOM VARCHAR(30) NOT NULL)");
    Exec("ALTER TABLE T RENAME COLUMN ID TO NUM");
    Exec("ALTER TABLE T RENAME TO U");
    Exec("RENAME TABLE U TO V; RENAME V TO W");
    EXPECT_FALSE(Table("T")->Exists());
    auto w = Table("W");
    w->Open();
    // Four columns, plus VILLE, less A and B, leave three.
    ASSERT_EQ(w->FieldCount(), 3);
    EXPECT_EQ(w->Fields(0).FieldName(), "NUM");
    EXPECT_EQ(w->Fields(1).FieldName(), "NOM");
    EXPECT_EQ(w->Fields(1).Size(), 30);
    EXPECT_TRUE(w->Fields(1).Required());
    EXPECT_EQ(w->Fields(2).FieldName(), "VILLE");
    EXPECT_EQ(w->RecordCount(), 2);
    w->First();
    EXPECT_EQ(w->FieldByName("NUM").AsInteger(), 1);
    EXPECT_EQ(w->FieldByName("NOM").AsString(), "Crémerie");
    w->Close();

    // A failed restructure leaves the table as it was.
    EXPECT_EQ(ErrorOf("ALTER TABLE W MODIFY (NOM VARCHAR(5))"), 30265);
    w->Open();
    EXPECT_EQ(w->FieldByName("NOM").Size(), 30);
    EXPECT_EQ(w->RecordCount(), 2);
}

// The dataset's view of an index: its field lists joined by ";" and the
// options that say a list covers every field.
TEST_F(Definition, IndexDefinitionsAsTheDatasetSeesThem)
{
    Exec("CREATE TABLE L (A INTEGER, B VARCHAR(10), C INTEGER)");
    struct TCase {
        const char *Columns, *Fields, *DescFields, *CaseInsFields;
        std::uint8_t Options;
    };
    // An option is set only when all columns share the property. A DESC, B DESC gives
    // ixDescending, while C DESC, B DESC NOCASE, A lists C;B as descending but sets no option,
    // since A is ascending.
    const TCase cases[] = {
        {"A", "A", "", "", 0},
        {"A DESC, B DESC", "A;B", "A;B", "", ixDescending},
        {"A, B NOCASE, C DESC", "A;B;C", "C", "B", 0},
        {"B NOCASE", "B", "", "B", ixCaseInsensitive},
        {"C DESC, B DESC NOCASE, A", "C;B;A", "C;B", "B", 0},
    };
    auto t = Table("L");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Columns);
        Exec(std::string("CREATE INDEX IX ON L (") + c.Columns + ")");
        // The component keeps its own list of index definitions, so it is refreshed after the
        // index is created by SQL.
        t->UpdateIndexDefs();
        const TIndexDef *ix = t->IndexDefs().Find("IX");
        ASSERT_NE(ix, nullptr);
        EXPECT_EQ(ix->Fields, c.Fields);
        EXPECT_EQ(ix->DescFields, c.DescFields);
        EXPECT_EQ(ix->CaseInsFields, c.CaseInsFields);
        EXPECT_EQ(ix->Options & (ixDescending | ixCaseInsensitive), c.Options);
        EXPECT_EQ(ix->Options & (ixPrimary | ixUnique), 0);
        // Every round creates its index under the same name, so this one must go before the next
        // CREATE INDEX.
        Exec("DROP INDEX L.IX");
    }
}

TEST_F(Definition, IndexesAndTruncate)
{
    Exec("CREATE TABLE T (A INTEGER, B VARCHAR(10))");
    auto t = Table("T");
    t->Open();
    // The row exists before the index does, so CREATE UNIQUE INDEX has to build over stored data,
    // with B left NULL.
    t->Append();
    t->FieldByName("A").SetAsInteger(1);
    t->Post();
    t->Close();

    Exec("CREATE UNIQUE INDEX IX ON T (A DESC, B NOCASE)");
    t->UpdateIndexDefs();
    const TIndexDef *ix = t->IndexDefs().Find("IX");
    ASSERT_NE(ix, nullptr);
    EXPECT_EQ(ix->Fields, "A;B");
    EXPECT_EQ(ix->DescFields, "A");
    EXPECT_EQ(ix->CaseInsFields, "B");
    EXPECT_EQ(ix->Options & ixUnique, ixUnique);

    Exec("DROP INDEX T.IX");
    t->UpdateIndexDefs();
    EXPECT_EQ(t->IndexDefs().Find("IX"), nullptr);

    Exec("TRUNCATE TABLE T");
    t->Open();
    EXPECT_EQ(t->RecordCount(), 0);
    // TRUNCATE removes the rows but keeps the columns.
    EXPECT_EQ(t->FieldCount(), 2);
}

TEST_F(Definition, TableInMemory)
{
    Exec("CREATE TABLE MEMORY TbM (A INTEGER)");
    // A table in memory is not visible to a component that looks in the database file; the same
    // name is found only once SetInMemory is on.
    EXPECT_FALSE(Table("TbM")->Exists());
    TKLDTable memory;
    memory.SetInMemory(true);
    memory.SetTableName("TbM");
    EXPECT_TRUE(memory.Exists());
    // MEMORY is needed here too: without it the statement would look for a table in the file, and
    // dropping a missing one raises no error.
    Exec("DROP TABLE MEMORY TbM");
    EXPECT_FALSE(memory.Exists());
}

TEST_F(Definition, TableInAnotherFile)
{
    const std::string other = FFolder + "/Autre.kld";
    TKLDDatabase database(nullptr, "other");
    database.SetDatabaseName("other");
    database.SetDatabaseFileName(other);
    database.CreateDatabase();
    // The quoted file name before the dot sends the statement to that file, and the query's own
    // database gains no table.
    Exec("CREATE TABLE '" + other + "'.T (A INTEGER)");
    EXPECT_FALSE(Table("T")->Exists());
    EXPECT_TRUE(database.TableExists("T"));
    // An index in another file is named by file, table and index, in that order. The three
    // statements run in sequence, so the index is created and dropped before its table goes.
    Exec("CREATE INDEX IA ON '" + other + "'.T (A); DROP INDEX '" + other + "'.T.IA; DROP TABLE '" + other + "'.T");
    EXPECT_FALSE(database.TableExists("T"));
}

} // namespace
