/*
 * Checks the rules a row must meet before it is stored: value bounds, not-null columns, and unique
 * and primary keys. Adding or deleting an index changes the constraint list, while check and
 * not-null constraints are added directly and then linked to their columns and named. Each test
 * passes candidate rows to the constraint check and looks at the result, the exact message or the
 * error code.
 */
#include "db/storage/table/index_test_support.h"

#include <gtest/gtest.h>

using namespace index_test;

namespace {

class Constraints : public ::testing::Test, public TableFixture {
protected:
    // Checks the row as a new one, with no old record and no row id. `raise` selects between an
    // exception and a false result for a violation, and `unique` = false leaves out the search for
    // duplicates.
    bool Check(const Row &row, bool raise = true, bool unique = true)
    {
        return Table.Constraints().CheckConstraints(0, row.Data.data(), nullptr, true, {}, raise,
                                                    unique);
    }
    // Returns an empty string when the row is accepted, so comparing with a message also proves
    // that the check failed.
    std::string MessageOf(const Row &row)
    {
        try {
            Check(row);
        } catch (const EKLDException &e) {
            return e.Message();
        }
        return {};
    }
    // Adds bounds on A under an empty name. Linking ties the constraint to the column's object id,
    // and the naming step then fills in the missing name.
    void AddCheck(std::int32_t min, std::int32_t max)
    {
        TKLDConstraintDefCheck *check = Table.Constraints().ConstraintDefs().AddCheck();
        check->SetNames("A", "T", "");
        check->FMinValue.Assign(bftSignedInt32, &min, 4);
        check->FMaxValue.Assign(bftSignedInt32, &max, 4);
        Table.Constraints().LinkObjectIds();
        Table.Constraints().FillConstraintAutoNames();
    }
};

TEST_F(Constraints, UniqueIndexOnAStoredTableAddsAndDropsItsConstraint)
{
    const std::int32_t index = AddIndex({"A", "B"}, true, 0, "UX");
    TKLDConstraintDefs &defs = Table.Constraints().ConstraintDefs();
    ASSERT_EQ(defs.GetCount(), 1);
    EXPECT_EQ(defs.GetDef(0)->Name(), "C_Unique$A$B");
    EXPECT_EQ(static_cast<TKLDConstraintDefUnique *>(defs.GetDef(0))->FIndexObjectID, index);

    Insert(Row(1, "x"));
    // Both columns form the key: (1, "y") shares A with the stored row and still passes, while (1,
    // "x") is a duplicate.
    EXPECT_TRUE(Check(Row(1, "y")));
    EXPECT_EQ(MessageOf(Row(1, "x")),
              "Constraint unique 'C_Unique$A$B' violated. Duplicate found. - Native error: 30320");
    EXPECT_FALSE(Check(Row(1, "x"), false));
    EXPECT_TRUE(Check(Row(1, "x"), true, false));

    Table.DeleteIndex(index, &Cursor);
    EXPECT_EQ(defs.GetCount(), 0);
}

TEST_F(Constraints, TemporaryCursorsAddNoConstraint)
{
    Cursor.FTemporary = true;
    AddIndex({"A"}, true);
    EXPECT_EQ(Table.Constraints().ConstraintDefs().GetCount(), 0);
}

TEST_F(Constraints, CheckBoundsAreInclusiveAndNullPasses)
{
    AddCheck(0, 100);
    EXPECT_EQ(Table.Constraints().ConstraintDefs().GetDef(0)->Name(), "$C_Check$T$A");
    EXPECT_TRUE(Check(Row(0)));
    EXPECT_TRUE(Check(Row(100)));
    // A null is neither below 0 nor above 100, so bounds alone do not make a column mandatory.
    EXPECT_TRUE(Check(Row(std::nullopt)));
    EXPECT_EQ(MessageOf(Row(-1)), "Constraint '$C_Check$T$A' violated. Value in field 'A' cannot "
                                  "be lower than '0' - Native error: 30029");
    EXPECT_EQ(MessageOf(Row(101)), "Constraint '$C_Check$T$A' violated. Value in field 'A' cannot "
                                   "be greater than '100' - Native error: 30030");
    EXPECT_FALSE(Check(Row(101), false));
}

TEST_F(Constraints, NotNullNamesAreGeneratedAndSurviveARename)
{
    for (int i = 0; i < 2; ++i)
        Table.Constraints().ConstraintDefs().AddNotNull()->SetNames("B", "T", "");
    Table.Constraints().LinkObjectIds();
    Table.Constraints().FillConstraintAutoNames();
    TKLDConstraintDefs &defs = Table.Constraints().ConstraintDefs();
    EXPECT_EQ(defs.GetDef(0)->Name(), "$C_NotNull$T$B");
    // Two constraints on one column would get the same generated name; the second keeps it as a
    // prefix and must differ after it.
    EXPECT_EQ(defs.GetDef(1)->Name().rfind("$C_NotNull$T$B", 0), 0u);
    EXPECT_NE(defs.GetDef(1)->Name(), defs.GetDef(0)->Name());

    Table.RenameField("B", "Nom");
    // The constraint keeps the name made from B, but the message shows the current field name,
    // because the link to the column outlives the rename.
    EXPECT_EQ(MessageOf(Row(1)), "Constraint '$C_NotNull$T$B' violated. Value in field 'Nom' "
                                 "cannot be null - Native error: 30026");
    EXPECT_TRUE(Check(Row(1, "x")));
}

TEST_F(Constraints, PrimaryKeyRefusesAllNullKeysAndDuplicates)
{
    TKLDIndexDef def;
    def.SetName("PK");
    def.FPrimary = true;
    def.FIndexColumns = {{"A", false, false, 0}, {"B", false, false, 0}};
    Table.AddIndex(def, Cursor);
    ASSERT_EQ(Table.Constraints().ConstraintDefs().GetDef(0)->Name(), "C_PK$A$B");
    // The key is refused only when all its columns are null; one filled column is enough, as the
    // next check shows.
    EXPECT_EQ(MessageOf(Row(std::nullopt)),
              "Constraint 'C_PK$A$B' violated. Value in field 'A,B' cannot be null - Native "
              "error: 30330");
    EXPECT_TRUE(Check(Row(std::nullopt, "x")));
    const TKLDPageItemID id = Insert(Row(1, "x"));
    EXPECT_EQ(NativeErrorOf([&] { Check(Row(1, "x")); }), 30319);
    const Row same(1, "x");
    // This is the update form: it passes the old record and the row's own id. The key (1, "x") is
    // then found only in the row being changed, which is no duplicate.
    EXPECT_TRUE(Table.Constraints().CheckConstraints(0, same.Data.data(),
                                                     Table.Records().Rows[+id.PageNo].data(),
                                                     false, id, true, true));
}

TEST_F(Constraints, UnknownObjectsAreRefused)
{
    TKLDConstraintDefNotNull *def = Table.Constraints().ConstraintDefs().AddNotNull();
    def->SetNames("Missing", "T", "");
    EXPECT_EQ(NativeErrorOf([&] { Table.Constraints().LinkObjectIds(); }), kErrFieldNotFoundInLinkObjectId.Code);
    // An id that no column has gets past the linking step, so the check itself must notice it. It
    // raises 30024 even though violations were asked to return false.
    def->FColumnObjectID = 12345;
    def->SetName("N");
    EXPECT_EQ(NativeErrorOf([&] { Check(Row(1), false); }), 30024);
}

} // namespace
