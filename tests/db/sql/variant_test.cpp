/*
 * Pins down how TKLDVariant stores, copies, converts and streams a value. A value carries a type,
 * a null state and bytes that are either its own or linked to memory held elsewhere; the setters
 * convert to the type already in place, while loading, assignment and SetData replace it. The
 * tests follow the bytes through the stream form shared with TKLDStoredValue, through copies,
 * moves and self-assignment, out to caller buffers, and to and from the platform Variant. Streams
 * have to be rewound with SetPosition(0) between writing and reading, and errors are compared by
 * native code through NativeErrorOf.
 */
#include "db/sql/variant.h"

#include "db/sql/value_buffer.h"
#include "db/sql/value_conversion.h"

#include "db/storage/common/exception.h"
#include "db/storage/schema/stored_value.h"
#include "db/storage/common/stream.h"
#include "support/engine_error.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Returns a copy of the stream's bytes, since the stream and its memory go away on return.
std::vector<unsigned char> Streamed(const TKLDVariant &v)
{
    TKLDMemoryStream s;
    v.SaveToStream(s);
    return {s.Memory(), s.Memory() + s.Size()};
}

TEST(Variant, StreamFormOfNullAndOfAnInteger)
{
    TKLDVariant null(bftSignedInt32);
    // A null is two bytes, the type and the 0xFF marker, with no size or data after them.
    EXPECT_EQ(Streamed(null), (std::vector<unsigned char>{0x07, 0xFF}));

    TKLDVariant one;
    one.SetAsInteger(1);
    // A present value has 0x00 after the type, then a four-byte size and the data, both low byte
    // first: size 4, value 1.
    EXPECT_EQ(Streamed(one),
              (std::vector<unsigned char>{0x07, 0x00, 0x04, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00}));
}

TEST(Variant, StreamRoundTripKeepsTypeDataAndNull)
{
    TKLDVariant text;
    text.SetAsAnsiString("Cr\xE9merie");
    TKLDVariant wide;
    wide.SetAsWideString(u"Œuvre");
    TKLDVariant null(bftDate);
    TKLDMemoryStream s;
    text.SaveToStream(s);
    wide.SaveToStream(s);
    null.SaveToStream(s);
    // The three values lie back to back, so each load must consume exactly its own bytes or the
    // next one starts in the wrong place.
    s.SetPosition(0);

    TKLDVariant a, b, c;
    // Giving a an integer first shows that loading replaces the old type and does not convert the
    // text to it.
    a.SetAsInteger(99);
    a.LoadFromStream(s);
    b.LoadFromStream(s);
    c.LoadFromStream(s);
    EXPECT_EQ(a.DataType(), bftVarchar);
    EXPECT_EQ(a.AsAnsiString(), "Cr\xE9merie");
    EXPECT_EQ(b.AsWideString(), u"Œuvre");
    EXPECT_EQ(c.DataType(), bftDate);
    EXPECT_TRUE(c.IsNull());
}

TEST(Variant, TruncatedStreamRaisesTheFieldsReadCode)
{
    TKLDVariant one;
    one.SetAsInteger(1);
    TKLDMemoryStream s;
    one.SaveToStream(s);
    // The full form is 2 + 4 + 4 = 10 bytes, so a cut at 8 leaves the size intact and half of the
    // integer.
    s.SetSize(8);  // two data bytes missing
    s.SetPosition(0);
    TKLDVariant back;
    EXPECT_EQ(NativeErrorOf([&] { back.LoadFromStream(s); }), kErrStoredValuePastEnd.Code);
    EXPECT_TRUE(back.IsNull());
}

// Damaged sizes are refused before anything is allocated or read: a size
// past the stream's end, and a fixed-size type whose size is not its width
// (its value would be read beyond the data).
TEST(Variant, DamagedSizeIsRefused)
{
    // The first size, 0x20000000, announces 536870912 bytes where two follow, and gives the
    // past-end code. The others give the width code: 5 for type 0x0D, and 8 and 0xFFFFFFFF for the
    // four-byte integer 0x07.
    const std::vector<std::pair<std::vector<unsigned char>, int>> cases = {
        {{0x03, 0x00, 0x00, 0x00, 0x00, 0x20, 'a', 0}, 10186},
        {{0x0D, 0x00, 0x05, 0x00, 0x00, 0x00, 1, 2, 3, 4, 5}, 10185},
        {{0x07, 0x00, 0x08, 0x00, 0x00, 0x00, 1, 2, 3, 4, 5, 6, 7, 8}, 10185},
        {{0x07, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, 10185},
    };
    for (const auto &[bytes, code] : cases) {
        TKLDMemoryStream s;
        s.Write(bytes.data(), std::int64_t(bytes.size()));
        s.SetPosition(0);
        TKLDVariant v;
        std::string message;
        EXPECT_EQ(NativeErrorOf([&] { v.LoadFromStream(s); }, &message), code) << int(bytes[0]);
        EXPECT_TRUE(v.IsNull());
        // Refused on the size alone, not after reading up to the end.
        EXPECT_NE(message.find("value size"), std::string::npos) << message;
        TKLDStoredValue stored;
        // The refused load has already moved the position, so the stream is rewound before the
        // schema's class reads the same bytes and must give the same code.
        s.SetPosition(0);
        EXPECT_EQ(NativeErrorOf([&] { stored.LoadFromStream(s); }), code) << int(bytes[0]);
    }
}

// The schema keeps defaults in the same form: both sides read what the other wrote.
TEST(Variant, StreamFormIsTheSchemasStoredForm)
{
    TKLDVariant null;
    null.Clear(bftSignedInt32);
    TKLDMemoryStream s;
    null.SaveToStream(s);
    s.SetPosition(0);
    TKLDStoredValue stored;
    stored.LoadFromStream(s);
    EXPECT_TRUE(stored.IsNull());
    EXPECT_EQ(stored.DataType(), bftSignedInt32);

    TKLDMemoryStream t;
    stored.SaveToStream(t);
    EXPECT_EQ(std::vector<unsigned char>(t.Memory(), t.Memory() + t.Size()),
              (std::vector<unsigned char>{0x07, 0xFF}));

    // A present value of no bytes is read without asking for an empty block.
    const unsigned char empty[] = {0x17, 0x00, 0, 0, 0, 0};
    // The marker 0x00 says the value is present, so a size of zero must not turn it into a null,
    // unlike an empty text passed to a setter.
    TKLDMemoryStream u;
    u.Write(empty, sizeof empty);
    u.SetPosition(0);
    TKLDVariant back;
    EXPECT_EQ(NativeErrorOf([&] { back.LoadFromStream(u); }), 0);
    EXPECT_FALSE(back.IsNull());
    EXPECT_EQ(back.DataSize(), 0);
}

TEST(Variant, EmptyTextIsNullAndReadsBackEmpty)
{
    TKLDVariant v;
    v.SetAsAnsiString("");
    EXPECT_TRUE(v.IsNull());
    EXPECT_EQ(v.AsAnsiString(), "");
    v.SetAsWideString(u"");
    EXPECT_TRUE(v.IsNull());
    EXPECT_EQ(NativeErrorOf([&] { v.AsInteger(); }), kErrValueNull.Code);
}

TEST(Variant, SetterKeepsTheValuesType)
{
    TKLDVariant text(bftVarchar);
    // A value that already has a type keeps it and converts the input; a fresh one, as below,
    // takes the type of the setter.
    text.SetAsInteger(5);
    EXPECT_EQ(text.DataType(), bftVarchar);
    EXPECT_EQ(text.AsAnsiString(), "5");

    TKLDVariant fresh;
    fresh.SetAsInteger(5);
    EXPECT_EQ(fresh.DataType(), bftSignedInt32);
    EXPECT_EQ(fresh.AsDouble(), 5.0);
}

TEST(Variant, FailedConversionInASetterLeavesNullOfTheType)
{
    TKLDVariant v;
    v.SetAsInteger(7);
    // The value is already an integer, so the text goes through a conversion that fails. The
    // earlier 7 must not survive, or a caller that caught the error would read a stale value.
    EXPECT_EQ(NativeErrorOf([&] { v.SetAsAnsiString("abc"); }), kErrCastFailed.Code);
    EXPECT_TRUE(v.IsNull());
    EXPECT_EQ(v.DataType(), bftSignedInt32);
}

TEST(Variant, SetNullKeepsTypeAndSize)
{
    TKLDVariant v;
    v.SetAsInt64(42);
    v.SetNull();
    EXPECT_TRUE(v.IsNull());
    EXPECT_EQ(v.DataType(), bftSignedInt64);
    // The size stays at 8 although the value is null, so DataSize cannot serve as a test for null.
    EXPECT_EQ(v.DataSize(), 8);
}

TEST(Variant, StrLenCountsCharacters)
{
    TKLDVariant a, w, i;
    a.SetAsAnsiString("abc");
    w.SetAsWideString(u"abc");
    i.SetAsInteger(3);
    EXPECT_EQ(a.StrLen(), 3);
    // The size includes the terminator: 3 + 1 bytes here and (3 + 1) * 2 = 8 for the wide text,
    // while StrLen leaves it out and answers -1 for a type that is not text.
    EXPECT_EQ(a.DataSize(), 4);
    EXPECT_EQ(w.StrLen(), 3);
    EXPECT_EQ(w.DataSize(), 8);
    EXPECT_EQ(i.StrLen(), -1);
}

TEST(Variant, LinkedDataIsReadButNeverWrittenOrFreed)
{
    std::int32_t field = 12;
    TKLDVariant v;
    v.SetData(&field, 4, bftSignedInt32, false);
    EXPECT_TRUE(v.IsDataLinked());
    EXPECT_EQ(v.AsInteger(), 12);
    v.SetAsInteger(13);  // takes its own copy
    EXPECT_FALSE(v.IsDataLinked());
    EXPECT_EQ(field, 12);
    EXPECT_EQ(v.AsInteger(), 13);

    TKLDVariant copy;
    // With false, Assign shares the address of v's data, so v has to outlive the link. The copy
    // constructor below makes its own data even from a linked source.
    copy.Assign(v, false);
    EXPECT_EQ(copy.pData(), v.pData());
    TKLDVariant owned(copy);
    EXPECT_NE(owned.pData(), v.pData());
    EXPECT_EQ(owned.AsInteger(), 13);
}

// Short data lives in the value, longer data in the engine allocator; a
// copy, a move or a reassignment from the value's own data must keep every
// byte whichever side of that line the value stands.
TEST(Variant, CopiesAndMovesKeepShortAndLongData)
{
    // With their terminators the 15 and 16 character texts take 16 and 17 bytes, next to each
    // other around the 16-byte mark, and 40 characters are well beyond it.
    const std::string texts[] = {"", "a", std::string(15, 'b'), std::string(16, 'c'), std::string(40, 'd')};
    for (const std::string &text : texts) {
        TKLDVariant v(bftVarchar);
        v.SetAsAnsiString(text);
        TKLDVariant copy(v);
        EXPECT_EQ(copy.AsAnsiString(), text);
        if (!text.empty()) {
            EXPECT_NE(copy.pData(), v.pData());
        }
        TKLDVariant moved(std::move(copy));
        EXPECT_EQ(moved.AsAnsiString(), text);
        // The moved-from value is specified to be null, not merely left in some valid state.
        EXPECT_TRUE(copy.IsNull());
        TKLDVariant assigned(bftSignedInt64);
        assigned.SetAsInt64(7);
        // Assignment brings the source's type with it; had the 64-bit integer type been kept, a
        // text such as "a" could not be read back.
        assigned = moved;
        EXPECT_EQ(assigned.AsAnsiString(), text);
        assigned = std::move(moved);
        EXPECT_EQ(assigned.AsAnsiString(), text);
        // From its own data, shorter and at the same size.
        if (!text.empty()) {
            // The source is the value's own data, so that data must not be freed or cleared before
            // it has been copied.
            assigned.SetData(assigned.pData(), assigned.DataSize(), bftVarchar, true);
            EXPECT_EQ(assigned.AsAnsiString(), text);
            TKLDVariant linked;
            linked.Assign(assigned, false);
            // Here the overlap is indirect: linked points into assigned, which is then asked to
            // copy from it.
            assigned.Assign(linked, true);
            EXPECT_EQ(assigned.AsAnsiString(), text);
            // Source and destination overlap one byte apart. Dropping the first byte and one from
            // the size keeps the terminator, so "a" becomes an empty text.
            assigned.SetData(static_cast<const char *>(assigned.pData()) + 1, assigned.DataSize() - 1, bftVarchar,
                             true);
            EXPECT_EQ(assigned.AsAnsiString(), text.substr(1));
        }
    }
    // Values in a growing vector move with their data.
    std::vector<TKLDVariant> values;
    // Lengths run from 1 to 31 characters, covering both short and long data, and the number at
    // the end makes each text different. Checking waits for a second loop, after the vector has
    // done all its relocations.
    for (std::int32_t i = 0; i < 100; ++i) {
        values.emplace_back(bftVarchar);
        values.back().SetAsAnsiString(std::string(static_cast<std::size_t>(i % 30), 'x') + std::to_string(i));
    }
    for (std::int32_t i = 0; i < 100; ++i)
        EXPECT_EQ(values[static_cast<std::size_t>(i)].AsAnsiString(),
                  std::string(static_cast<std::size_t>(i % 30), 'x') + std::to_string(i));
    // Conversions and arithmetic on short data.
    TKLDVariant n(bftSignedInt32);
    n.SetAsInteger(41);
    // The operand is a separate copy, so the addition does not read the object it is writing: 41 +
    // 41 is 82.
    n.Add(TKLDVariant(n));
    EXPECT_EQ(n.AsInteger(), 82);
    // Cast changes the type of the value itself, whereas a setter would have kept the integer
    // type.
    n.Cast(bftVarchar);
    EXPECT_EQ(n.AsAnsiString(), "82");
    n.Cast(bftDouble);
    EXPECT_EQ(n.AsDouble(), 82.0);
    EXPECT_EQ(n.AsInt64(), 82);
}

// A long text set again at the same size is copied into the block it has;
// every other step still leaves exactly the bytes and nullness it set.
TEST(Variant, ALongTextSetAgainAtItsSizeKeepsItsBlock)
{
    // The first three texts take 21 bytes with the terminator and so can share a block; d needs 26
    // and cannot use it.
    const std::string a(20, 'a'), b(20, 'b'), c(20, 'c'), d(25, 'd');
    TKLDVariant v;
    v.SetAsAnsiString(a);
    const void *block = v.pData();
    v.SetAsAnsiString(b);
    EXPECT_EQ(v.pData(), block);
    EXPECT_EQ(v.AsAnsiString(), b);
    // Going null must not give up the block, since the next text of the same size is expected at
    // the same address.
    v.SetNull();
    v.SetAsAnsiString(c);
    EXPECT_FALSE(v.IsNull());
    EXPECT_EQ(v.pData(), block);
    EXPECT_EQ(v.AsAnsiString(), c);
    v.SetAsAnsiString(d);
    EXPECT_EQ(v.AsAnsiString(), d);
    v.SetAsAnsiString("");
    EXPECT_TRUE(v.IsNull());
    v.SetAsAnsiString(a);
    EXPECT_EQ(v.AsAnsiString(), a);

    // A value reading another's block gets a copy of its own.
    TKLDVariant linked;
    linked.Assign(v, false);
    // The sizes match, so this is where reuse would go wrong: copying into the linked block would
    // overwrite v's text.
    linked.SetAsAnsiString(b);
    EXPECT_NE(linked.pData(), v.pData());
    EXPECT_EQ(v.AsAnsiString(), a);
    EXPECT_EQ(linked.AsAnsiString(), b);

    // Another type still converts; a wide text at its size keeps its block too.
    TKLDVariant number(bftSignedInt32);
    number.SetAsInteger(1);
    // Reusing or replacing the block is right only when the type matches; an integer has to
    // convert, and this text cannot.
    EXPECT_EQ(NativeErrorOf([&] { number.SetAsAnsiString(std::string(17, 'x')); }), kErrCastFailed.Code);
    EXPECT_TRUE(number.IsNull());
    TKLDVariant wide;
    wide.SetAsWideString(u"wide text of twenty!");
    block = wide.pData();
    wide.SetAsWideString(u"WIDE TEXT OF TWENTY!");
    EXPECT_EQ(wide.pData(), block);
    EXPECT_EQ(wide.AsWideString(), u"WIDE TEXT OF TWENTY!");
}

TEST(Variant, CopyDataToAddress)
{
    char buffer[8] = {};
    TKLDVariant v(bftVarchar);
    // A null answers false, and a room of -1 raises no error on that path.
    EXPECT_FALSE(v.CopyDataToAddress(buffer, -1));
    v.SetAsAnsiString("abcdefghij");
    // Ten characters and the terminator need 11 bytes, three more than the buffer has.
    EXPECT_EQ(NativeErrorOf([&] { v.CopyDataToAddress(buffer, sizeof buffer); }), kErrBufferSizeExceeded.Code);
    v.SetAsAnsiString("abc");
    EXPECT_TRUE(v.CopyDataToAddress(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "abc");
}

// A text read with the padding of a wider column fits where its characters
// and terminator fit; the rest of the place is cleared.
TEST(Variant, APaddedTextFitsWhereItsCharactersFit)
{
    struct Case {
        TKLDBaseFieldType Type;
        std::string Bytes; // the value's bytes, padding included
        std::int32_t Room;
        bool Fits;
    };
    // Four two-byte characters, low byte first. The length is passed because the constructor would
    // otherwise stop at the first zero byte.
    const std::string wide7("s\0e\0p\0t\0", 8);
    // What has to fit is the characters plus one terminator: "abc" needs 4 bytes, "abcd" 5, and
    // the wide text 8 + 2 = 10, so 9 is refused. Only text is trimmed this way; the 64-bit integer
    // always needs its 8 bytes.
    const Case cases[] = {
        {bftVarchar, std::string("abc\0\0\0\0\0\0\0\0\0", 12), 4, true},
        {bftVarchar, std::string("abcd\0\0\0\0\0\0\0\0", 12), 4, false},
        {bftVarchar, std::string("abcdefghijkl", 12), 8, false},
        {bftVarchar, std::string(12, '\0'), 4, true},
        {bftWideVarchar, wide7 + std::string(10, '\0'), 10, true},
        {bftWideVarchar, wide7 + std::string(10, '\0'), 9, false},
        {bftSignedInt64, std::string(8, '\1'), 4, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Bytes.size());
        TKLDVariant v;
        v.SetData(c.Bytes.data(), static_cast<std::int32_t>(c.Bytes.size()), c.Type, true);
        // The 'x' filling exposes both faults: a tail left uncleared after a successful copy, and
        // bytes written before a refusal.
        std::string place(static_cast<std::size_t>(c.Room), 'x');
        const int error = NativeErrorOf([&] { v.CopyDataToAddress(place.data(), c.Room); });
        EXPECT_EQ(error, c.Fits ? 0 : 20056);
        if (c.Fits)
            EXPECT_EQ(place, c.Bytes.substr(0, static_cast<std::size_t>(c.Room)));
        else
            EXPECT_EQ(place, std::string(static_cast<std::size_t>(c.Room), 'x')) << "nothing written";
    }
}

TEST(Variant, DataTypeSetterConvertsOrNulls)
{
    TKLDVariant v;
    v.SetAsAnsiString("12");
    // Unlike a setter, which raises on a failed conversion, changing the type falls back to a null
    // of the new type, as the date case below shows.
    v.SetDataType(bftSignedInt16);
    EXPECT_EQ(v.DataType(), bftSignedInt16);
    EXPECT_EQ(v.AsSmallint(), 12);
    // Without Clear the value would still be a 16-bit integer, and the setter would try to convert
    // the text to a number.
    v.Clear(bftVarchar);
    v.SetAsAnsiString("not a date");
    v.SetDataType(bftDate);
    EXPECT_TRUE(v.IsNull());
    EXPECT_EQ(v.DataType(), bftDate);
}

TEST(Variant, LogicalIsStoredWithAllBitsSet)
{
    TKLDVariant v;
    v.SetAsBoolean(true);
    std::uint16_t stored;
    // Copying the two bytes out avoids any assumption about the alignment of the data. True is
    // 0xFFFF here, so code reading the raw bytes must not compare with 1.
    std::memcpy(&stored, v.pData(), 2);
    EXPECT_EQ(stored, 0xFFFF);
    EXPECT_TRUE(v.AsLogical());
}

TEST(Variant, DatesConvertThroughThePlatformDateTime)
{
    TKLDVariant v;
    // The two day counts differ by 730120 - 36526 = 693594, and the half day becomes 43200000 ms.
    v.SetAsTDateTime(36526.5);  // 2000-01-01 12:00
    EXPECT_EQ(v.AsKLDDateTime().Date, 730120);
    EXPECT_EQ(v.AsKLDDateTime().Time, 43200000);
    EXPECT_DOUBLE_EQ(v.AsTDateTime(), 36526.5);
}

TEST(Variant, ExtendedKeepsItsPrecision)
{
    TKLDVariant v;
    // One third has no finite binary form, so a detour through double would drop bits and the
    // exact comparison would fail.
    const long double third = 1.0L / 3.0L;
    v.SetAsExtended(third);
    EXPECT_EQ(v.DataSize(), 10);
    EXPECT_EQ(v.AsExtended(), third);
}

TEST(Variant, ToThePlatformVariant)
{
    TKLDVariant cur;
    cur.SetAsCurrency(12.5);
    // Currency goes out as a double, so its type is lost on the way; coming in from the platform
    // Variant it is kept, as the next test checks.
    EXPECT_EQ(cur.AsVariant().VarType(), varDouble);
    EXPECT_EQ(cur.AsVariant().AsDouble(), 12.5);

    TKLDVariant date;
    date.SetAsKLDDate(730120);
    EXPECT_EQ(date.AsVariant(), Variant::Date(36526));

    TKLDVariant wide;
    wide.SetAsWideString(u"é");
    EXPECT_EQ(wide.AsVariant().VarType(), varOleStr);
    EXPECT_EQ(TKLDVariant(bftSignedInt32).AsVariant().VarType(), varNull);

    TKLDVariant bytes;
    const char raw[] = "ab";
    // A raw byte value has no platform counterpart and is refused instead of being passed off as
    // text.
    bytes.SetData(raw, 3, bftBytes, true);
    EXPECT_EQ(NativeErrorOf([&] { bytes.AsVariant(); }), kErrUnsupportedVariantTypeInAsVariant.Code);
}

TEST(Variant, FromThePlatformVariant)
{
    struct Case {
        Variant From;
        TKLDBaseFieldType Type;
    };
    // The explicit integer types choose the Variant constructor and with it the source type under
    // test.
    const Case cases[] = {
        {Variant(std::int16_t{-3}), bftSignedInt16}, {Variant(7), bftSignedInt32},
        {Variant(2.5f), bftSingle},                  {Variant(2.5), bftDouble},
        {Variant::Currency(1.25), bftCurrency},      {Variant::Date(1.5), bftDateTime},
        {Variant(u"x"), bftWideVarchar},             {Variant::UString(u"x"), bftWideVarchar},
        {Variant("x"), bftVarchar},                  {Variant(true), bftLogical},
        {Variant(std::int8_t{-1}), bftSignedInt8},   {Variant(std::uint8_t{1}), bftUnsignedInt8},
        {Variant(std::uint16_t{1}), bftUnsignedInt16}, {Variant(std::uint32_t{1}), bftUnsignedInt32},
        {Variant(std::int64_t{1}), bftSignedInt64}};
    for (const Case &c : cases) {
        // A new value is needed each round, because one that already had a type would convert the
        // input to it.
        TKLDVariant v;
        v.SetAsVariant(c.From);
        EXPECT_EQ(int(v.DataType()), int(c.Type)) << c.From.VarType();
        EXPECT_EQ(v.AsVariant().IsNull(), false);
    }
    TKLDVariant amount;
    amount.SetAsVariant(Variant::Currency(1.25));
    EXPECT_EQ(amount.AsCurrency(), 1.25);

    TKLDVariant kept;
    kept.SetAsInteger(4);
    // A platform null carries no type to take over, so the integer type stays.
    kept.SetAsVariant(Variant::Null());
    EXPECT_TRUE(kept.IsNull());
    EXPECT_EQ(kept.DataType(), bftSignedInt32);

    EXPECT_EQ(NativeErrorOf([&] { kept.SetAsVariant(Variant::Array({Variant(1)})); }), kErrUnsupportedVariantTypeInSetAsVariant.Code);
    EXPECT_EQ(NativeErrorOf([&] { kept.SetAsVariant(Variant::Opaque(varDispatch)); }), kErrUnsupportedVariantTypeInSetAsVariant.Code);
}

TEST(Variant, BlobReadsAsItsBytesLessTheTextTerminator)
{
    TKLDVariant v;
    v.SetAsAnsiString("abc");
    v.Cast(bftBlob);
    // The cast keeps the text's terminator among the blob's 4 bytes, and the readers leave it out.
    EXPECT_EQ(v.DataSize(), 4);
    EXPECT_EQ(v.AsAnsiString(), "abc");
    EXPECT_EQ(v.AsVariant().AsString(), "abc");
}

// The date read straight from a text must be the general cast's, value or error.
TEST(Variant, DateOfTextAsTheGeneralCastReadsIt)
{
    // Folds a result into one string, the day on success or the code and message on failure, so a
    // single comparison also covers the wording of errors.
    const auto outcome = [](auto Read) {
        std::int32_t day = 0;
        std::string message;
        const int code = NativeErrorOf([&] { day = Read(); }, &message);
        return code ? std::to_string(code) + " " + message : std::to_string(day);
    };
    // Valid dates stand beside impossible ones such as 29/02/2023, wrong widths, stray blanks and
    // other separators. No result is listed for them: what counts is that both routes agree.
    const char *texts[] = {"05/03/2024", "31/12/1999",  "29/02/2024",  "29/02/2023", "00/01/2024",
                           "05/13/2024", "01/01/0001",  "31/12/9999",  "05/03/24",   "5/3/2024",
                           "05/3/2024",  " 05/03/2024", "05/03/2024 ", "05-03-2024", "05/03/20245",
                           "05/03/202",  "05/03/2024x", "ab/cd/efgh",  "2024-03-05", "05/03/2024 10:00",
                           "12",         "1/1",         ""};
    for (const TKLDBaseFieldType type : {bftVarchar, bftChar})
        for (const char *text : texts) {
            TKLDVariant v;
            // The size includes the terminator, so even the empty text is passed as one byte.
            v.SetData(text, static_cast<std::int32_t>(std::strlen(text) + 1), type, true);
            // The reference result comes from calling ConvertValueBuffer directly, so it does not
            // depend on how AsKLDDate reads a text.
            const std::string plain = outcome([&] {
                TKLDValueBuffer converted;
                ConvertValueBuffer(v.pData(), v.DataSize(), v.DataType(), bftDate, converted);
                std::int32_t day;
                std::memcpy(&day, converted.Data, sizeof day);
                return day;
            });
            EXPECT_EQ(outcome([&] { return v.AsKLDDate(); }), plain) << text << " as type " << type;
        }
}

} // namespace
