// Names compare by one rule in every layer: a table, a column and a database
// with accented names, each typed in other letter cases at every step,
// through SQL and through the table component.

#include "db/query/statements/statement_fixture.h"

#include "db/access/field.h"
#include "db/sql/variant.h"

namespace {

// Fixture in which the database, the query and the tables each carry the accented name in another
// letter case. A statement or an open can find its database only if é and É compare equal, so a
// comparison that folds ASCII letters alone fails the test at once.
class AccentedNames : public StatementTest {
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        FDatabase->Close();
        FDatabase->SetDatabaseName("Société");
        FQuery->SetDatabaseName("SOCIÉTÉ");
    }
    // Hides the base fixture's function of the same name, so each Table() call in the test gets
    // this third spelling of the database.
    std::unique_ptr<TKLDTable> Table(const std::string &Name)
    {
        auto table = StatementTest::Table(Name);
        table->SetDatabaseName("sociÉtÉ");
        return table;
    }
    // The pupils of the table, in order, read through SQL.
    std::vector<std::string> Pupils(const std::string &SQL)
    {
        FQuery->SetSQLText(SQL);
        FQuery->Open();
        std::vector<std::string> names;
        // The field is looked up under one fixed spelling, whatever case the statement used for
        // the column.
        for (FQuery->First(); !FQuery->Eof(); FQuery->Next())
            names.push_back(FQuery->FieldByName("ÉLÈVE").AsString());
        FQuery->Close();
        return names;
    }
};

TEST_F(AccentedNames, MatchInWhateverCaseTheyAreTyped)
{
    Exec("CREATE TABLE Télé (ID INTEGER, élève VARCHAR(20), PRIMARY KEY (ID))");
    Exec("INSERT INTO TÉLÉ (ID, ÉLÈVE) VALUES (1, 'Zoé')");
    {
        auto table = Table("tÉlÉ");
        table->Open();
        table->Append();
        table->FieldByName("id").SetAsInteger(2);
        table->FieldByName("ÉlÈve").SetAsString("Noé");
        table->Post();
        // After Post the cursor is on the new row, ID 2, so the ID of 1 checked next proves that
        // Locate moved it.
        ASSERT_TRUE(table->Locate("ÉLÈVE", Variant(std::string("Zoé"))));
        EXPECT_EQ(table->FieldByName("ID").AsInteger(), 1);
    }
    EXPECT_EQ(Pupils("SELECT élÈve FROM téLÉ WHERE ÉLÈVE = 'Noé'"), std::vector<std::string>{"Noé"});
    EXPECT_EQ(Pupils("SELECT t.ÉLÈVE FROM TÉLÉ t ORDER BY Élève"), (std::vector<std::string>{"Noé", "Zoé"}));

    // Only row 2 changes, which leaves Zoé under ID 1 and Léa under ID 2.
    Exec("UPDATE télé SET ÉLÈVE = 'Léa' WHERE élève = 'Noé'");
    EXPECT_EQ(Pupils("SELECT * FROM Télé ORDER BY ÉlèvE"), (std::vector<std::string>{"Léa", "Zoé"}));
    EXPECT_EQ(Pupils("SELECT ÉLÈVE FROM Télé ORDER BY élève DESC"), (std::vector<std::string>{"Zoé", "Léa"}));

    Exec("ALTER TABLE TÉLÉ ADD (Année INTEGER)");
    Exec("ALTER TABLE télé MODIFY (ÉLÈVE VARCHAR(30))");
    EXPECT_EQ(ErrorOf("ALTER TABLE Télé ADD (ANNÉE INTEGER)"), 30265) << "the column is there already";
    {
        auto table = Table("TÉLÉ");
        table->Open();
        table->Close();
        // Three columns less ANNÉE, created as Année, leave the two counted after the restructure.
        table->RestructureFieldDefs().DeleteFieldDef("ANNÉE");
        ASSERT_NE(table->RestructureFieldDefs().Find("ÉLÈVE"), nullptr);
        std::string log;
        ASSERT_TRUE(table->RestructureTable(log)) << log;
        table->Open();
        EXPECT_EQ(table->FieldCount(), 2);
        EXPECT_TRUE(table->Locate("élève", Variant(std::string("Léa"))));
        table->Close();
        table->DeleteTable();
        // A new component in another spelling is asked, not the one that deleted the table.
        EXPECT_FALSE(Table("Télé")->Exists());
    }

    {
        // The other direction: the component creates the table, with one column and no key, and
        // SQL then fills, reads and drops it.
        auto table = Table("télé");
        table->FieldDefs().Add("Élève", ftString, 20);
        table->CreateTable();
    }
    EXPECT_TRUE(Table("TÉLÉ")->Exists());
    Exec("INSERT INTO TéLé (éLèVe) VALUES ('Zoé')");
    EXPECT_EQ(Pupils("SELECT ÉLÈVE FROM télé"), std::vector<std::string>{"Zoé"});
    Exec("DROP TABLE TÉLÉ");
    EXPECT_FALSE(Table("Télé")->Exists());
}

} // namespace
