/*
 * Checks how index definitions are built from name lists, matched against a requested column list,
 * and written to and read from a stream. The fixture holds a field list and an index list, and a
 * search needs both because the effect of a case rule depends on the field's type. Tests set
 * object ids by hand, so a search result names the definition that was picked, and -1 means that
 * none fits.
 */
#include "db/storage/schema/index_defs.h"

#include "db/storage/schema/field_defs.h"
#include "db/storage/schema/schema_test_util.h"

#include <gtest/gtest.h>

namespace {

class IndexDefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *name : {"A", "B", "S"}) {
            TKLDFieldDef *f = fields.AddCreated();
            f->SetName(name);
            // Only S is text, so the case rules can be tried on a text field and on integer
            // fields.
            f->SetFieldDefDataType(name[0] == 'S' ? aftString : aftInteger, 10);
        }
    }

    TKLDIndexDef *Add(std::int32_t id, const TKLDStringList &names, const TKLDStringList &dirs,
                      const TKLDStringList &cases)
    {
        TKLDIndexDef *def = indexes.AddCreated();
        def->FObjectID = id;
        def->AssignByNames(names, dirs, cases);
        return def;
    }

    std::int32_t Find(const TKLDStringList &names, const TKLDStringList &dirs,
                      const TKLDStringList &cases, std::int32_t session = 0)
    {
        return indexes.FindIndex(names, dirs, cases, session, fields);
    }

    TKLDFieldDefs fields;
    TKLDIndexDefs indexes;
};

} // namespace

TEST_F(IndexDefsTest, LeadingColumnsServeAShorterRequest)
{
    Add(1, {"A", "B"}, {"", ""}, {"", ""});
    // A request may stop early but must begin at the first column: (A, B) serves A, not B alone.
    // The lower-case name shows that names match without regard to case.
    EXPECT_EQ(Find({"a"}, {""}, {""}), 1);
    EXPECT_EQ(Find({"A", "B"}, {"ASC", ""}, {"", ""}), 1);
    EXPECT_EQ(Find({"B"}, {""}, {""}), -1);

    TKLDIndexDefs alone;
    alone.AddCreated()->AssignByNames({"A"}, {""}, {""});
    EXPECT_EQ(alone.FindIndex({"A", "B"}, {"", ""}, {"", ""}, 0, fields), -1);
}

TEST_F(IndexDefsTest, DirectionAndCaseRules)
{
    Add(1, {"A"}, {"DESC"}, {""});
    Add(2, {"A"}, {"ASC"}, {"NO_CASE"});
    Add(3, {"S"}, {""}, {""});
    // Index 1 comes first but sorts descending, so an ASC request has to pass over it to reach 2.
    EXPECT_EQ(Find({"A"}, {"ASC"}, {""}), 2);
    EXPECT_EQ(Find({"A"}, {"DESC"}, {""}), 1);
    EXPECT_EQ(Find({"A"}, {"desc"}, {""}), 1); // any other text accepts both
    // NO_CASE asks for a case-insensitive column even on an integer field;
    // CASE matters only for text fields.
    EXPECT_EQ(Find({"A"}, {""}, {"NO_CASE"}), 2);
    EXPECT_EQ(Find({"A"}, {"ASC"}, {"CASE"}), 2);
    EXPECT_EQ(Find({"S"}, {""}, {"NO_CASE"}), -1);
    EXPECT_EQ(Find({"S"}, {""}, {"CASE"}), 3);
}

TEST_F(IndexDefsTest, OtherSessionsTemporaryIndexesAreSkipped)
{
    TKLDIndexDef *t = Add(5, {"A"}, {""}, {""});
    t->FTemporary = true;
    // Index 5 now belongs to session 1, so the same request finds it for session 1 and gets -1 for
    // session 2.
    t->FSessionID = 1;
    EXPECT_EQ(Find({"A"}, {""}, {""}, 1), 5);
    EXPECT_EQ(Find({"A"}, {""}, {""}, 2), -1);
}

TEST_F(IndexDefsTest, ListLengthsMustAgree)
{
    // The code tells which list is short: directions give 10276 in a search and 10278 in an
    // assignment, case rules give 10277 and 10279.
    EXPECT_EQ(NativeErrorOf([&] { Find({"A"}, {}, {""}); }), 10276);
    EXPECT_EQ(NativeErrorOf([&] { Find({"A"}, {""}, {}); }), 10277);
    TKLDIndexDef def;
    EXPECT_EQ(NativeErrorOf([&] { def.AssignByNames({"A"}, {}, {""}); }), 10278);
    EXPECT_EQ(NativeErrorOf([&] { def.AssignByNames({"A"}, {""}, {}); }), 10279);
}

TEST_F(IndexDefsTest, TemporaryIndexesAreNeverStored)
{
    TKLDMemoryStream empty;
    indexes.SaveToStream(empty);
    EXPECT_EQ(StreamBytes(empty), (std::vector<unsigned char>{0, 0, 0, 0}));

    TKLDIndexDef *stored = Add(1, {"A", "S"}, {"DESC", ""}, {"", "NO_CASE"});
    stored->SetName("IX");
    stored->FUnique = true;
    stored->FRootPageNo = 12;
    Add(2, {"B"}, {""}, {""})->FTemporary = true;
    TKLDMemoryStream s;
    indexes.SaveToStream(s);

    TKLDIndexDefs back;
    s.SetPosition(0);
    back.LoadFromStream(s);
    ASSERT_EQ(back.GetCount(), 1);
    const TKLDIndexDef *def = back.GetIndexDef(0);
    EXPECT_EQ(def->FName, "IX");
    EXPECT_FALSE(def->FTemporary);
    EXPECT_TRUE(def->FUnique);
    EXPECT_EQ(def->FRootPageNo, 12);
    ASSERT_EQ(def->ColumnCount(), 2);
    EXPECT_TRUE(def->GetIndexColumn(0).FDescending);
    EXPECT_TRUE(def->GetIndexColumn(1).FCaseInsensitive);
    // AssignByNames sets a limit of 20 although S was declared with size 10; a column made by
    // SetColumnCount starts at 0 instead.
    EXPECT_EQ(def->GetIndexColumn(1).FMaxIndexedSize, 20);
    // Loading must consume exactly what saving wrote, or anything stored after the list would be
    // read from the wrong place.
    EXPECT_EQ(s.Position(), s.Size());
}

TEST_F(IndexDefsTest, ColumnCountGrowsWithNewColumns)
{
    TKLDIndexDef def;
    EXPECT_EQ(def.FObjectID, 0);
    def.SetColumnCount(2);
    EXPECT_EQ(def.GetIndexColumn(1).FMaxIndexedSize, 0);
    EXPECT_FALSE(def.GetIndexColumn(1).FDescending);
    def.SetColumnCount(1);
    EXPECT_EQ(def.ColumnCount(), 1);
}
