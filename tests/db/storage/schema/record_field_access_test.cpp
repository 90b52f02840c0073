/*
 * Checks the conversion between the in-memory record and the value forms a dataset uses, in both
 * directions. Fields are addressed by position, and the return value of a read tells whether the
 * field holds a value or is null. The steps of a test share one record, so a later step sees what
 * an earlier one stored.
 */
#include "db/storage/schema/record_field_access.h"

#include "db/storage/schema/field_defs.h"
#include "db/storage/schema/schema_test_util.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class RecordFieldAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order fixes the field numbers used below, from 0 for Sh to 5 for Bl. The first entry
        // is spelled as a std::tuple so that the type of the list can be deduced.
        for (auto [name, type, size] : {std::tuple{"Sh", aftShortint, 0}, {"Ca", aftCardinal, 0},
                                        {"Si", aftSingle, 0}, {"Ex", aftExtended, 0},
                                        {"St", aftString, 5}, {"Bl", aftBlob, 0}}) {
            TKLDFieldDef *def = defs.AddCreated();
            def->SetName(name);
            def->SetFieldDefDataType(type, size);
        }
        defs.RecalcFieldOffsets();
        record.assign(static_cast<std::size_t>(defs.GetMemoryRecordBufferSize()), 0);
    }

    // T must be the dataset form, not the stored one: the Shortint field takes int16_t and the
    // Single field takes double. A narrower T would let the access run past the value.
    template <typename T> T RoundTrip(std::int32_t field, T value)
    {
        SetFieldDataToRecordBuffer(field, defs, &value, record.data());
        T back{};
        EXPECT_TRUE(GetFieldDataFromRecordBuffer(field, defs, &back, record.data()));
        return back;
    }

    TKLDFieldDefs defs;
    std::vector<unsigned char> record;
};

} // namespace

TEST_F(RecordFieldAccessTest, ConvertsToTheDatasetForms)
{
    EXPECT_EQ(RoundTrip<std::int16_t>(0, -5), -5);
    // The record keeps -5 in a single byte, 256 - 5 = 251 = 0xFB, while the caller sees 16 bits.
    EXPECT_EQ(record[static_cast<std::size_t>(defs.GetDef(0)->FMemoryOffset)], 0xFB);
    // 3000000000 is above 2147483647, the signed 32-bit limit, so the dataset form has to be
    // wider.
    EXPECT_EQ(RoundTrip<std::int64_t>(1, 3000000000LL), 3000000000LL);
    EXPECT_EQ(RoundTrip<double>(2, 0.5), 0.5);
    EXPECT_EQ(RoundTrip<double>(3, 1.0 / 3), 1.0 / 3);
}

TEST_F(RecordFieldAccessTest, EmptyTextAndNullBuffersMakeNull)
{
    char text[6] = "abc";
    SetFieldDataToRecordBuffer(4, defs, text, record.data());
    char back[6] = {};
    EXPECT_TRUE(GetFieldDataFromRecordBuffer(4, defs, back, record.data()));
    EXPECT_STREQ(back, "abc");
    // Without a destination the read only reports whether the field has a value.
    EXPECT_TRUE(GetFieldDataFromRecordBuffer(4, defs, nullptr, record.data()));

    char empty[6] = {};
    SetFieldDataToRecordBuffer(4, defs, empty, record.data());
    EXPECT_FALSE(GetFieldDataFromRecordBuffer(4, defs, back, record.data()));
    SetFieldDataToRecordBuffer(0, defs, nullptr, record.data());
    EXPECT_FALSE(GetFieldDataFromRecordBuffer(0, defs, nullptr, record.data()));
}

TEST_F(RecordFieldAccessTest, BlobsAreNotReadHere)
{
    record[static_cast<std::size_t>(defs.GetDef(5)->FMemoryOffset)] = 9;
    unsigned char untouched = 0;
    // The result is true because the field is not null, yet the 9 in the record is not copied out.
    EXPECT_TRUE(GetFieldDataFromRecordBuffer(5, defs, &untouched, record.data()));
    EXPECT_EQ(untouched, 0);
}

TEST_F(RecordFieldAccessTest, BadArguments)
{
    // Valid numbers run from 0 to 5, so the count itself is the first one refused.
    const std::int32_t count = defs.GetCount();
    EXPECT_EQ(MessageOf([&] { GetFieldDataFromRecordBuffer(count, defs, nullptr, record.data()); }),
              "Invalid field number - FieldNo = 6, FieldCount = 6 - Native error: 10000");
    EXPECT_EQ(NativeErrorOf([&] { SetFieldDataToRecordBuffer(count, defs, nullptr, record.data()); }),
              10004);
    EXPECT_EQ(NativeErrorOf([&] { GetFieldDataFromRecordBuffer(0, defs, nullptr, nullptr); }), kErrNilPointerInGetFieldDataFromRecordBuffer.Code);
    const char a[2] = "a";
    EXPECT_TRUE(BuffersEqual(a, "a", 2));
    EXPECT_FALSE(BuffersEqual(a, "b", 2));
    EXPECT_EQ(NativeErrorOf([&] { BuffersEqual(nullptr, a, 1); }), kErrNilPointerInBuffersEqual.Code);
    EXPECT_EQ(NativeErrorOf([&] { BuffersEqual(a, nullptr, 1); }), kErrNilPointerInBuffersEqual2.Code);
}
