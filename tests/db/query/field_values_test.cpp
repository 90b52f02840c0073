// Values read through the fields of a result in place from the record buffer
// against the value the dataset copies out for the same field: every type,
// NULLs, Windows-1252 texts beyond ASCII, a calculated field, and a dataset
// closed or without a record.

#include "db/query/statements/statement_fixture.h"

#include "db/access/field.h"
#include "db/access/stored_cells.h"
#include "db/sql/variant.h"
#include "platform/locale/cp1252.h"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using FieldValues = StatementTest;

// What a getter gives, or the native error it raises.
template <typename T> std::string Outcome(const std::function<T()> &Get)
{
    // The first character keeps values and errors apart: an integer 3 gives "=3", an error with
    // native code 3 gives "!3". Two getters that both raise therefore agree only on the same code.
    // Doubles go through std::to_string, which writes six decimals, so smaller differences are not
    // seen. An exception of another type leaves the function.
    try {
        if constexpr (std::is_same_v<T, std::string>)
            return "=" + Get();
        else
            return "=" + std::to_string(Get());
    } catch (const EKLDException &error) {
        return "!" + std::to_string(error.NativeError);
    }
}

// The copied value's text in UTF-8, "" for NULL.
std::string TextOfCopy(const TKLDVariant &Copy)
{
    // NULL is settled first, before a text is asked of the copy. Wide strings come as UTF-16; the
    // other types go through the Windows-1252 text, so both paths end in UTF-8 like the field's
    // own AsString.
    if (Copy.IsNull())
        return {};
    if (Copy.IsWideStringDataType())
        return platform::Utf16ToUtf8(Copy.AsWideString());
    return platform::Cp1252ToUtf8(Copy.AsAnsiString());
}

// Each getter of Field against the same reading of the copied value.
void ExpectSameAsCopy(TKLDDataSet &DataSet, const TField &Field)
{
    SCOPED_TRACE(Field.FieldName());
    TKLDVariant copy;
    DataSet.ReadField(Field, copy);
    const bool null = copy.IsNull();
    EXPECT_EQ(Field.IsNull(), null);
    // A blob's text is left out of this comparison, but its other getters are still compared
    // below.
    if (!Field.IsBlob()) {
        EXPECT_EQ(Field.AsString(), TextOfCopy(copy));
    }
    // For NULL the expected value is written out as 0, 0.0 or false and the copy is not converted.
    // A getter must then give that value, not raise. For a value, a conversion that fails must
    // fail on both sides with the same native code.
    EXPECT_EQ(Outcome<std::int32_t>([&] { return Field.AsInteger(); }),
              Outcome<std::int32_t>([&] { return null ? 0 : copy.AsInteger(); }));
    EXPECT_EQ(Outcome<std::int64_t>([&] { return Field.AsLargeInt(); }),
              Outcome<std::int64_t>([&] { return null ? 0 : copy.AsInt64(); }));
    EXPECT_EQ(Outcome<double>([&] { return Field.AsFloat(); }),
              Outcome<double>([&] { return null ? 0.0 : copy.AsDouble(); }));
    EXPECT_EQ(Outcome<double>([&] { return Field.AsDateTime(); }),
              Outcome<double>([&] { return null ? 0.0 : copy.AsTDateTime(); }));
    EXPECT_EQ(Outcome<bool>([&] { return Field.AsBoolean(); }),
              Outcome<bool>([&] { return !null && copy.AsBoolean(); }));
    EXPECT_EQ(Field.Value().IsNull(), null);
}

TEST_F(FieldValues, ReadInPlaceAsTheCopiedValue)
{
    // Eleven columns, one of each type under comparison, so the loop at the end covers every
    // getter on each of them.
    Exec("CREATE TABLE T (ID INTEGER, S SMALLINT, L LARGEINT, F FLOAT, D DATE, V VARCHAR(12), "
         "C CHAR(6), W WIDESTRING(8), M MEMO, H TIME, DT DATETIME)");
    // 3000000000 is beyond the 32-bit maximum of 2147483647, so AsInteger and AsLargeInt cannot
    // both return it. The signs € and Œ have Windows-1252 codes that differ from their Unicode
    // values, which shows up a plain byte-to-character copy.
    Exec("INSERT INTO T VALUES (1, 2, 3000000000, 2.5, '2023-03-15', 'Crémerie €', 'ab', 'Œuvre', 'Été', "
         "'08:30:00', '2023-03-15 17:45:10')");
    Exec("INSERT INTO T VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)");
    // 1899-12-30 is day zero of a TDateTime: the stored number is 0 and must still be told from
    // NULL. The text '42' converts to a number where 'Crémerie €' does not, so the text column
    // meets both outcomes.
    Exec("INSERT INTO T VALUES (3, -7, -1, -0.125, '1899-12-30', '42', 'çà', 'x', 'plain', '23:59:59', "
         "'1899-12-30 00:00:00')");
    // The zeros must stay values while the empty texts read back as NULL, the "-" expected below.
    // The twelve letters fill VARCHAR(12) to its last character.
    Exec("INSERT INTO T VALUES (4, 0, 0, 0, '2000-01-01', 'abcdefghijkl', '', '', '', '00:00:01', "
         "'2000-01-01 12:00:00')");
    EXPECT_EQ(RowsAsRead("SELECT V, C, W, M FROM T ORDER BY ID"),
              (std::vector<std::string>{"Crémerie €,ab,Œuvre,Été", "-,-,-,-", "42,çà,x,plain",
                                        "abcdefghijkl,-,-,-"}));
    // Numbers, dates and times as a grid shows them.
    EXPECT_EQ(RowsAsRead("SELECT S, L, F, D, H, DT FROM T ORDER BY ID"),
              (std::vector<std::string>{"2,3000000000,2,5,15/03/2023,08:30:00,15/03/2023 17:45:10", "-,-,-,-,-,-",
                                        "-7,-1,-0,125,30/12/1899,23:59:59,30/12/1899",
                                        "0,0,0,01/01/2000,00:00:01,01/01/2000 12:00:00"}));
    FQuery->SetSQLText("SELECT * FROM T ORDER BY ID");
    FQuery->Open();
    for (FQuery->First(); !FQuery->Eof(); FQuery->Next())
        for (std::int32_t i = 0; i < FQuery->FieldCount(); ++i)
            ExpectSameAsCopy(*FQuery, FQuery->Fields(i));
    FQuery->Close();
}

// A row reader's cells are the fields' own stored cells, row after row:
// texts, integers and doubles from the record, NULLs of every type, Other
// for the kinds the getters read (a memo, a date), and NULL without a row.
TEST_F(FieldValues, StoredCellsOfEveryRowAreTheFieldsOwn)
{
    Exec("CREATE TABLE T (ID INTEGER, L LARGEINT, F FLOAT, V VARCHAR(12), M MEMO, D DATE)");
    Exec("INSERT INTO T VALUES (1, 3000000000, 2.5, 'Crémerie €', 'Été', '2023-03-15')");
    Exec("INSERT INTO T VALUES (2, NULL, NULL, NULL, NULL, NULL)");
    Exec("INSERT INTO T VALUES (3, -1, -0.125, 'abcdefghijkl', 'plain', '1899-12-30')");
    using K = TField::TStoredKind;
    // All four members are compared whatever the kind, so those a kind does not use must agree as
    // well.
    const auto expectSame = [](const TField::TStoredCell &Read, const TField::TStoredCell &Own) {
        EXPECT_EQ(Read.Kind, Own.Kind);
        EXPECT_EQ(Read.Text, Own.Text);
        EXPECT_EQ(Read.Integer, Own.Integer);
        EXPECT_EQ(Read.Real, Own.Real);
    };
    FQuery->SetSQLText("SELECT * FROM T ORDER BY ID");
    FQuery->Open();
    TKLDStoredCells cells(*FQuery);
    std::vector<std::vector<K>> kinds;
    for (FQuery->First(); !FQuery->Eof(); FQuery->Next()) {
        // The cells are read again after each move of the cursor; the comparison with the fields
        // holds for the row just read.
        cells.ReadRow();
        kinds.emplace_back();
        for (std::int32_t i = 0; i < FQuery->FieldCount(); ++i) {
            SCOPED_TRACE(FQuery->Fields(i).FieldName());
            expectSame(cells.Cell(i), FQuery->Fields(i).StoredCell());
            kinds.back().push_back(cells.Cell(i).Kind);
        }
    }
    // In the second row the NULL memo is still Other, while the NULL date is Null: for a memo the
    // kind alone does not tell whether there is a value.
    EXPECT_EQ(kinds, (std::vector<std::vector<K>>{{K::Integer, K::Integer, K::Double, K::Text, K::Other, K::Other},
                                                  {K::Integer, K::Null, K::Null, K::Null, K::Other, K::Null},
                                                  {K::Integer, K::Integer, K::Double, K::Text, K::Other, K::Other}}));
    // The loop left the query at its end. Going back to the first row and reading with the same
    // reader must replace the cells of the last row.
    FQuery->First();
    cells.ReadRow();
    EXPECT_EQ(cells.Cell(1).Integer, 3000000000);
    EXPECT_EQ(cells.Cell(2).Real, 2.5);
    // The cell's text is in Windows-1252, unlike AsString, so the expected text is converted
    // before the comparison.
    EXPECT_EQ(cells.Cell(3).Text, platform::Utf8ToCp1252("Crémerie €"));
    FQuery->Close();

    FQuery->SetSQLText("SELECT V, ID FROM T WHERE ID = 3");
    FQuery->Open();
    // This result has other columns in another order, V then ID, and gets a reader of its own.
    TKLDStoredCells other(*FQuery);
    other.ReadRow();
    EXPECT_EQ(other.Cell(0).Text, "abcdefghijkl");
    EXPECT_EQ(other.Cell(1).Integer, 3);
    FQuery->Close();

    FQuery->SetSQLText("SELECT V, ID FROM T WHERE ID = 9");
    FQuery->Open();
    TKLDStoredCells none(*FQuery);
    // Reading without a current row is allowed and gives Null cells.
    none.ReadRow();
    EXPECT_EQ(none.Cell(0).Kind, K::Null);
    EXPECT_EQ(none.Cell(1).Kind, K::Null);
    FQuery->Close();
}

TEST_F(FieldValues, CalculatedFieldsAndNoRecord)
{
    Exec("CREATE TABLE T (ID INTEGER, V VARCHAR(10))");
    auto table = Table("T");
    table->AddCalculatedField("Libelle", ftString, 20);
    // A NULL V leaves Libelle unset, which is why the second row ends in two empty fields, "2||".
    table->OnCalcFields = [](TKLDDataSet &DataSet) {
        if (!DataSet.FieldByName("V").IsNull())
            DataSet.FieldByName("Libelle").SetAsString("« " + DataSet.FieldByName("V").AsString() + " »");
    };
    table->Open();
    // These references are taken once and used through the appends, the moves and the close, so
    // the fields must stay in place all that time.
    TField &id = table->FieldByName("ID");
    TField &text = table->FieldByName("V");
    TField &calculated = table->FieldByName("Libelle");
    // The table is open but empty here: the getters are compared with no record under the cursor.
    for (const TField *field : {&id, &text, &calculated})
        ExpectSameAsCopy(*table, *field);
    EXPECT_TRUE(text.IsNull());
    EXPECT_EQ(text.AsString(), "");
    table->Append();
    id.SetAsInteger(1);
    text.SetAsString("Épicerie");
    table->Post();
    table->Append();
    id.SetAsInteger(2);
    table->Post();
    std::vector<std::string> read;
    for (table->First(); !table->Eof(); table->Next()) {
        for (const TField *field : {&id, &text, &calculated})
            ExpectSameAsCopy(*table, *field);
        read.push_back(id.AsString() + "|" + text.AsString() + "|" + calculated.AsString());
    }
    EXPECT_EQ(read, (std::vector<std::string>{"1|Épicerie|« Épicerie »", "2||"}));
    table->Close();
    // On the closed table the same references must give NULL, an empty text and 0, without
    // raising.
    for (const TField *field : {&id, &text}) {
        EXPECT_TRUE(field->IsNull());
        EXPECT_EQ(field->AsString(), "");
        EXPECT_EQ(field->AsInteger(), 0);
    }
}

} // namespace
