/*
 * Checks the part of a table that prepares records: autoincrement counters, default values, the
 * disk and memory forms of a record, and the saving of counters and field definitions. Fields are
 * added first, then laid out, and only then can records be built, because offsets, record size and
 * counters follow from the definitions. A set null bit means that a field has no value, and
 * filling in a default or a counter clears it. Counters belong to the table, though a multi-user
 * session also remembers the last value it drew.
 */
#include "db/storage/table/field_manager.h"
#include "db/storage/common/bits_array.h"

#include "db/storage/table/storage_session.h"
#include "db/storage/schema/schema_test_util.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class FieldManagerTest : public ::testing::Test {
protected:
    // Adds a field and numbers its object id from 1, since the new field is already counted. The
    // layout is stale until Ready runs again.
    TKLDFieldDef *Add(const char *name, TKLDAdvancedFieldType type, std::int32_t size = 0)
    {
        TKLDFieldDef *def = fm.FieldDefs().AddCreated();
        def->SetName(name);
        def->SetFieldDefDataType(type, size);
        def->FObjectID = fm.FieldDefs().GetCount();
        return def;
    }

    // Must run after the last Add and before a record is built. It also restarts the counters, so
    // a test that calls it again loses the values drawn so far.
    void Ready()
    {
        fm.RecalcFieldOffsets();
        fm.InitLastAutoIncValues();
    }

    // A buffer as a cursor prepares it for insertion: all null, data zero.
    std::vector<unsigned char> NewRecord()
    {
        std::vector<unsigned char> r(static_cast<std::size_t>(fm.FieldDefs().GetMemoryRecordBufferSize()));
        std::memset(r.data(), 0xFF, static_cast<std::size_t>(fm.FieldDefs().NullFlagsSize()));
        return r;
    }

    // Builds a fresh record and returns the value the field ends up with. A given value is copied
    // in and its null bit cleared, which tells the autoincrement step to keep it; otherwise the
    // counter supplies one.
    std::int64_t Insert(std::int32_t field = 0, const std::int32_t *given = nullptr)
    {
        auto r = NewRecord();
        const TKLDFieldDef *f = fm.FieldDefs().GetDef(field);
        if (given) {
            std::memcpy(r.data() + f->FMemoryOffset, given, 4);
            SetBitInBuffer(false, field, r.data());
        }
        fm.ApplyAutoincsToRecordBuffer(&session, r.data());
        EXPECT_FALSE(IsBitSet(field, r.data()));
        std::int64_t v = 0;
        // Only the field's own width is copied into a zeroed 64-bit value, so a negative 32-bit
        // number is not sign-extended here.
        std::memcpy(&v, r.data() + f->FMemoryOffset, static_cast<std::size_t>(f->FMemoryDataSize));
        return v;
    }

    TKLDBaseFieldManager fm{nullptr};
    TKLDStorageSession session;
};

} // namespace

TEST_F(FieldManagerTest, AutoincCountsRestartsAndFollowsGivenValues)
{
    Add("Id", aftAutoIncInteger);
    Ready();
    EXPECT_EQ(Insert(), 1);
    EXPECT_EQ(Insert(), 2);
    EXPECT_EQ(Insert(), 3);
    fm.InitLastAutoIncValues(); // the table was emptied
    EXPECT_EQ(Insert(), 1);

    const std::int32_t ten = 10;
    const std::int32_t five = 5;
    // An explicit 10 lifts the counter from 1 to 10, so the next value is 11. The explicit 5 is
    // stored but leaves the counter at 11, and the next insert gets 12.
    EXPECT_EQ(Insert(0, &ten), 10);
    EXPECT_EQ(Insert(), 11);
    EXPECT_EQ(Insert(0, &five), 5); // an explicit value never moves the counter back
    EXPECT_EQ(Insert(), 12);
    EXPECT_EQ(fm.GetLastAutoinc(&session, 0), 12);

    const std::int32_t minusOne = -1;
    Insert(0, &minusOne);
    // The 32 bits of -1 are read as unsigned, which gives 2^32 - 1 and so counts as a move
    // forward.
    EXPECT_EQ(fm.FLastAutoIncValues[0], 4294967295LL);
}

TEST_F(FieldManagerTest, IncrementCyclingAndMaximum)
{
    // Counting starts from 0, so a step of 5 gives 5, 10, 15. A step of 0 behaves as 1, otherwise
    // B would repeat the same value.
    Add("A", aftAutoIncInteger)->FAutoincIncrement = 5;
    Add("B", aftAutoIncInteger)->FAutoincIncrement = 0;
    TKLDFieldDef *c = Add("C", aftAutoIncSmallint);
    c->FAutoincMinValue = 1;
    c->FAutoincMaxValue = 3;
    // After the maximum of 3 a cycled field restarts at its minimum of 1; D below has the same
    // maximum without cycling and must fail instead.
    c->FAutoincCycled = true;
    Add("D", aftAutoIncInteger)->FAutoincMaxValue = 3;
    Ready();
    for (std::int64_t expected : {5, 10, 15})
        EXPECT_EQ(fm.IncLastAutoinc(0), expected);
    EXPECT_EQ(fm.IncLastAutoinc(1), 1);
    for (std::int64_t expected : {1, 2, 3, 1})
        EXPECT_EQ(fm.IncLastAutoinc(2), expected);
    for (int i = 0; i < 3; ++i)
        fm.IncLastAutoinc(3);
    EXPECT_EQ(MessageOf([&] { fm.IncLastAutoinc(3); }),
              "Autoinc max value exceeded for field 'D' - Native error: 20160");
    // The failed call has not moved the counter past the limit, so trying again fails in the same
    // way.
    EXPECT_EQ(NativeErrorOf([&] { fm.IncLastAutoinc(3); }), kErrAutoincMaxValueExceeded.Code);
    EXPECT_EQ(NativeErrorOf([&] { fm.IncLastAutoinc(4); }), kErrFieldNotFoundInBaseFieldManagerIncLastAutoinc.Code);
}

TEST_F(FieldManagerTest, LastValuePerSession)
{
    Add("Id", aftAutoIncInteger);
    Add("N", aftInteger);
    Ready();
    EXPECT_EQ(fm.GetLastAutoinc(&session, 0), 0); // single user: the table's counter
    EXPECT_EQ(fm.GetLastAutoinc(&session, 1), 0);
    TKLDStorageSession shared;
    shared.FMultiUser = true;
    // A multi-user session may ask only for a value it drew itself, so the call fails before its
    // first draw.
    EXPECT_EQ(NativeErrorOf([&] { fm.GetLastAutoinc(&shared, 0); }), kErrNoSequenceLastValue.Code);
    // The shared session draws 1 and the other one 2. The shared session still reports its own 1,
    // while the single-user session reports the table's counter.
    fm.GetNextAutoinc(&shared, 0);
    fm.GetNextAutoinc(&session, 0);
    EXPECT_EQ(fm.GetLastAutoinc(&shared, 0), 1);
    EXPECT_EQ(fm.GetLastAutoinc(&session, 0), 2);
}

TEST_F(FieldManagerTest, DefaultsAreCopiedAndChecked)
{
    const std::int32_t seven = 7;
    Add("I", aftInteger)->FDefaultValue.Assign(bftSignedInt32, &seven, 4);
    Add("S", aftString, 3)->FDefaultValue.AssignText("");
    Add("B", aftBlob)->FDefaultValue.AssignText("x");
    Add("N", aftInteger);
    Ready();
    auto r = NewRecord();
    fm.ApplyDefaultValuesToRecordBuffer(&session, r.data());
    std::int32_t i = 0;
    std::memcpy(&i, r.data() + fm.FieldDefs().GetDef(0)->FMemoryOffset, 4);
    EXPECT_EQ(i, 7);
    EXPECT_FALSE(IsBitSet(0, r.data()));
    EXPECT_FALSE(IsBitSet(1, r.data())); // an empty text default is non-null and empty
    EXPECT_TRUE(IsBitSet(2, r.data()));  // BLOBs never get a default
    EXPECT_TRUE(IsBitSet(3, r.data()));

    // The text has 4 characters and the field holds 3. The definition accepts it, and the error
    // comes when the default is applied to a record.
    fm.FieldDefs().GetDef(1)->FDefaultValue.AssignText("long");
    EXPECT_EQ(NativeErrorOf([&] { fm.ApplyDefaultValuesToRecordBuffer(&session, r.data()); }), kErrBufferSizeExceeded.Code);
}

// The layout notes which per-record steps apply: a field given a default or
// an autoincrement after a first layout without any is served once laid out
// again, and the record size follows.
TEST_F(FieldManagerTest, RelayoutFollowsAddedDefaultsAndAutoincs)
{
    Add("I", aftInteger);
    Ready();
    EXPECT_FALSE(fm.HasBlobFields());
    EXPECT_EQ(fm.MemoryRecordBufferSize(), fm.FieldDefs().GetMemoryRecordBufferSize());
    // Neither step has anything to do for this layout, so the field stays null.
    auto r = NewRecord();
    fm.ApplyDefaultValuesToRecordBuffer(&session, r.data());
    fm.ApplyAutoincsToRecordBuffer(&session, r.data());
    EXPECT_TRUE(IsBitSet(0, r.data()));

    Add("A", aftAutoInc);
    const std::int32_t nine = 9;
    Add("D", aftInteger)->FDefaultValue.Assign(bftSignedInt32, &nine, 4);
    Add("B", aftBlob);
    Ready();
    EXPECT_TRUE(fm.HasBlobFields());
    EXPECT_EQ(fm.MemoryRecordBufferSize(), fm.FieldDefs().GetMemoryRecordBufferSize());
    // The record has to be built anew, since the added fields make it larger than the first one.
    r = NewRecord();
    fm.ApplyDefaultValuesToRecordBuffer(&session, r.data());
    fm.ApplyAutoincsToRecordBuffer(&session, r.data());
    std::int32_t a = 0, d = 0;
    std::memcpy(&a, r.data() + fm.FieldDefs().GetDef(1)->FMemoryOffset, 4);
    std::memcpy(&d, r.data() + fm.FieldDefs().GetDef(2)->FMemoryOffset, 4);
    EXPECT_TRUE(IsBitSet(0, r.data()));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(d, 9);
}

TEST_F(FieldManagerTest, DiskImageAndComparisonIgnoreBlobPrivateBytes)
{
    Add("I", aftInteger);
    Add("B", aftBlob);
    Add("S", aftString, 4);
    Ready();
    auto a = NewRecord();
    // Byte 0 holds the null flags of the three fields and stays 0xFF. The other bytes are nonzero
    // and all different, so a byte lost or moved on the way to disk and back would show.
    for (std::size_t k = 1; k < a.size(); ++k)
        a[k] = static_cast<unsigned char>(k);
    std::vector<unsigned char> disk(static_cast<std::size_t>(fm.FieldDefs().GetDiskRecordBufferSize()));
    fm.MemRecordBufferToDiskRecordBuffer(a.data(), disk.data());
    auto b = NewRecord();
    fm.DiskRecordBufferToMemRecordBuffer(disk.data(), b.data());
    const std::int32_t blob = fm.FieldDefs().GetDef(1)->FMemoryOffset;
    EXPECT_EQ(b[static_cast<std::size_t>(blob + 6)], 0); // the private bytes come back zero
    // The BLOB's private bytes are nonzero in a and zero in b, so equality holds only because the
    // comparison skips them.
    EXPECT_TRUE(fm.CompareRecordBuffers(a.data(), b.data()));
    b.back() ^= 1; // a byte after the string's terminator still counts
    EXPECT_FALSE(fm.CompareRecordBuffers(a.data(), b.data()));
}

TEST_F(FieldManagerTest, BlobBlockSizeOfTheFirstBlobOnly)
{
    Add("I", aftInteger);
    EXPECT_FALSE(fm.BlobFieldsPresent());
    Add("B", aftBlob);
    Add("C", aftMemo)->FBLOBBlockSize = 0;
    EXPECT_TRUE(fm.BlobFieldsPresent());
    // C already had a block size of 0 and passed above; the same value in B, the first BLOB, is an
    // error.
    fm.FieldDefs().GetDef(1)->FBLOBBlockSize = 0;
    EXPECT_EQ(NativeErrorOf([&] { fm.BlobFieldsPresent(); }), kErrBlobBlockSizeZero.Code);
}

TEST_F(FieldManagerTest, MostUpdatedRoundTripAndBounds)
{
    Add("Id", aftAutoIncInteger)->FAutoincInitialValue = 41;
    Add("N", aftInteger);
    Ready();
    // Room for 4 * 24 = 96 bytes, more than the image needs.
    std::vector<unsigned char> buf(4 * (8 * 2 + 8));
    std::int32_t offset = 0;
    fm.SaveMostUpdated(buf.data(), static_cast<std::int32_t>(buf.size()), offset);
    // The image is a 4-byte count and 8 bytes per field, 4 + 2 * 8 = 20. N takes a slot too,
    // although it has no autoincrement.
    EXPECT_EQ(offset, 4 + 16);
    // Emptying the list proves that the values compared below come from the buffer. The offset is
    // advanced by each call and has to be reset before reading.
    fm.FLastAutoIncValues.clear();
    offset = 0;
    fm.LoadMostUpdated(buf.data(), static_cast<std::int32_t>(buf.size()), offset);
    EXPECT_EQ(fm.FLastAutoIncValues, (std::vector<std::int64_t>{41, 0}));

    const std::int32_t huge = 1000;
    // Overwrites the count with 1000, which would need 8000 bytes of values. The load must refuse
    // it instead of reading beyond the 96 available.
    std::memcpy(buf.data(), &huge, 4);
    offset = 0;
    EXPECT_EQ(NativeErrorOf([&] { fm.LoadMostUpdated(buf.data(), 96, offset); }), kErrInvalidTableHeaderData.Code);
}

TEST_F(FieldManagerTest, MetadataReloadRestartsCounters)
{
    Add("Id", aftAutoIncInteger)->FAutoincInitialValue = 100;
    Add("S", aftString, 8);
    Ready();
    // The counter goes to 101, but the metadata carries the definitions and not the counters, so
    // the reloaded manager starts again from the initial value of 100.
    fm.IncLastAutoinc(0);
    TKLDMemoryStream s;
    fm.SaveMetadata(s);
    TKLDBaseFieldManager back(nullptr);
    s.SetPosition(0);
    back.LoadMetadata(s);
    // One byte of null flags and the 4 bytes of Id come before S, with no padding between them.
    EXPECT_EQ(back.FieldDefs().GetDef(1)->FMemoryOffset, 5);
    EXPECT_EQ(back.FLastAutoIncValues, (std::vector<std::int64_t>{100, 0}));
}
