/*
 * Checks how constraint definitions are written to a stream and read back. Single definitions are
 * compared byte by byte and then loaded into a fresh object; lists are checked for the kind of
 * each entry, its bounds and copying. Each test sets the stream position back to 0 before loading,
 * because writing leaves it at the end. Constraint types that a list cannot create are refused on
 * loading and on assignment alike.
 */
#include "db/storage/schema/constraint_defs.h"

#include "db/storage/schema/schema_test_util.h"

#include <gtest/gtest.h>

namespace {

// The bytes from an offset on; the offset must not lie past the end.
std::vector<unsigned char> Tail(const std::vector<unsigned char> &v, std::size_t from)
{
    return std::vector<unsigned char>(v.begin() + static_cast<std::ptrdiff_t>(from), v.end());
}

} // namespace

TEST(ConstraintDefs, NotNullStreamsItsNamesWithOneByteCounts)
{
    TKLDConstraintDefNotNull c;
    c.SetNames("Id", "T", "");
    c.FColumnObjectID = 9;
    TKLDMemoryStream s;
    c.SaveToStream(s);
    const auto bytes = StreamBytes(s);
    // Header: empty name, object id 0; then the three ids.
    ASSERT_EQ(bytes.size(), 5u + 12 + 2 + 3 + 4);
    // The third id, behind 5 header bytes and two ids of 4 bytes each.
    EXPECT_EQ(bytes[5 + 8], 9);
    // Behind the 17 bytes of header and ids each name has a running number, a one-byte length and
    // its characters: 1 is empty, 2 is "T", 3 is "Id".
    EXPECT_EQ(Tail(bytes, 17),
              (std::vector<unsigned char>{0x01, 0x00, 0x02, 0x01, 0x54, 0x03, 0x02, 0x49, 0x64}));

    TKLDConstraintDefNotNull back;
    s.SetPosition(0);
    back.LoadFromStream(s);
    EXPECT_EQ(back.FTableName, "T");
    EXPECT_EQ(back.FColumnName, "Id");
    EXPECT_EQ(back.FColumnObjectID, 9);
}

TEST(ConstraintDefs, UniqueStreamsItsNamesWithFourByteCounts)
{
    TKLDConstraintDefUnique u;
    u.FTableName = "T";
    u.FIndexName = "IX";
    u.Columns.push_back({"Id", 4});
    TKLDMemoryStream s;
    u.SaveToStream(s);
    const auto bytes = StreamBytes(s);
    // Header: empty name, object id -1; then three ids.
    EXPECT_EQ(Tail(bytes, 17).size(), 5u + 6 + 7 + 4 + 4 + 7);
    // The same scheme with lengths of four bytes, low byte first: 1 is empty, and 2 has length 1
    // and "T".
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 17, bytes.begin() + 28),
              (std::vector<unsigned char>{1, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0x54}));

    // Loaded into a primary key on purpose: both kinds share one stream layout.
    TKLDConstraintDefPrimary back;
    s.SetPosition(0);
    back.LoadFromStream(s);
    EXPECT_EQ(back.FIndexName, "IX");
    ASSERT_EQ(back.Columns.size(), 1u);
    EXPECT_EQ(back.Columns[0].ColumnName, "Id");
    EXPECT_EQ(back.Columns[0].ColumnObjectID, 4);
}

TEST(ConstraintDefs, ListRoundTripKeepsKindsAndBounds)
{
    TKLDConstraintDefs list;
    TKLDMemoryStream empty;
    list.SaveToStream(empty);
    EXPECT_EQ(StreamBytes(empty), (std::vector<unsigned char>{0, 0, 0, 0}));

    list.AddPK()->FIndexName = "PK";
    list.AddNotNull()->SetNames("A", "T", "");
    TKLDConstraintDefCheck *check = list.AddCheck();
    check->SetName("CK");
    // Only the lower bound is set, to 0. It must come back as a value, not as null, while the
    // upper bound stays null.
    const std::int32_t low = 0;
    check->FMinValue.Assign(bftSignedInt32, &low, 4);
    list.AddUnique();

    TKLDMemoryStream s;
    list.SaveToStream(s);
    TKLDConstraintDefs back;
    s.SetPosition(0);
    back.LoadFromStream(s);
    ASSERT_EQ(back.GetCount(), 4);
    EXPECT_EQ(back.GetDef(0)->FConstraintType, ctPK);
    EXPECT_NE(dynamic_cast<TKLDConstraintDefPrimary *>(back.GetDef(0)), nullptr);
    EXPECT_EQ(back.GetDef(1)->FConstraintType, ctNotNull);
    const auto *ck = dynamic_cast<TKLDConstraintDefCheck *>(back.GetDef(2));
    ASSERT_NE(ck, nullptr);
    EXPECT_FALSE(ck->FMinValue.IsNull());
    EXPECT_TRUE(ck->FMaxValue.IsNull());
    EXPECT_EQ(back.GetDef(3)->FConstraintType, ctUnique);

    TKLDConstraintDefs copy;
    copy.Assign(back);
    EXPECT_EQ(dynamic_cast<TKLDConstraintDefCheck *>(copy.GetDef(2))->FName, "CK");
}

TEST(ConstraintDefs, ForeignKeyTypeByteIsRefused)
{
    // A count of 1 in four bytes, then the type byte 1, which the list refuses before it needs
    // more data.
    const unsigned char bytes[] = {1, 0, 0, 0, 1};
    TKLDMemoryStream s;
    s.Write(bytes, sizeof bytes);
    s.SetPosition(0);
    TKLDConstraintDefs list;
    EXPECT_EQ(MessageOf([&] { list.LoadFromStream(s); }),
              "Unknown Constraint Type: '1' - Native error: 30316");
}

TEST(ConstraintDefs, AssignRefusesUnknownTypes)
{
    TKLDConstraintDefs source;
    // Overwriting the type of a valid entry is enough: Assign goes by this field when it creates
    // the copy.
    source.AddNotNull()->FConstraintType = ctFK;
    TKLDConstraintDefs copy;
    EXPECT_EQ(NativeErrorOf([&] { copy.Assign(source); }), 30035);
}
