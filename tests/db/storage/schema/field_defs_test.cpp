/*
 * Checks field definitions: their offsets in the memory and disk records, their data sizes, their
 * stream form, name lookup, copying and default values. Most tests build a list through AddField
 * and then ask for offsets, sizes or a round trip. Offsets are valid only after
 * RecalcFieldOffsets, so the tests call it before reading them. Default values depend on a
 * compiler installed for the whole program, so the test that installs one takes it out again.
 */
#include "db/storage/schema/field_defs.h"

#include "db/storage/schema/schema_test_util.h"

#include <gtest/gtest.h>

namespace {

// Adds a field to the list and gives it a name and a type. The size matters for types with a
// length, such as strings; the others leave it at 0.
TKLDFieldDef *AddField(TKLDFieldDefs &defs, const char *name, TKLDAdvancedFieldType type,
                       std::int32_t size = 0)
{
    TKLDFieldDef *def = defs.AddCreated();
    def->SetName(name);
    def->SetFieldDefDataType(type, size);
    return def;
}

} // namespace

TEST(FieldDefs, LaysOutIntegerVarcharBlob)
{
    TKLDFieldDefs defs;
    AddField(defs, "A", aftInteger);
    AddField(defs, "B", aftString, 10);
    AddField(defs, "C", aftBlob);
    defs.RecalcFieldOffsets();
    // One flag byte comes first, then 4 bytes for A and 11 for B, its 10 characters and a
    // terminator, so C starts at 16. A blob takes 10 bytes in memory and 6 on disk, which gives 26
    // and 22.
    EXPECT_EQ(defs.GetDef(0)->FMemoryOffset, 1);
    EXPECT_EQ(defs.GetDef(1)->FMemoryOffset, 5);
    EXPECT_EQ(defs.GetDef(2)->FMemoryOffset, 16);
    EXPECT_EQ(defs.GetDef(2)->FDiskOffset, 16);
    EXPECT_EQ(defs.GetMemoryRecordBufferSize(), 26);
    EXPECT_EQ(defs.GetDiskRecordBufferSize(), 22);
}

TEST(FieldDefs, NineFieldsTakeTwoFlagBytes)
{
    TKLDFieldDefs defs;
    for (int i = 0; i < 9; ++i)
        AddField(defs, std::string(1, static_cast<char>('A' + i)).c_str(), aftShortint);
    defs.RecalcFieldOffsets();
    // Eight fields fit into one flag byte, and the ninth needs a second. Nine fields of one byte
    // each then end at 11.
    EXPECT_EQ(defs.GetDef(0)->FMemoryOffset, 2);
    EXPECT_EQ(defs.GetMemoryRecordBufferSize(), 11);
}

// Fields each of a valid size can add up past 32 bits: refused, never wrapped.
TEST(FieldDefs, RecordPast32BitsRaises)
{
    TKLDFieldDefs defs;
    // Each size fits into 32 bits by itself, but the two together pass 2200000000, above the limit
    // of 2147483647.
    AddField(defs, "A", aftString, 1100000000);
    AddField(defs, "B", aftString, 1100000000);
    EXPECT_THROW(defs.RecalcFieldOffsets(), std::overflow_error);
    EXPECT_THROW(defs.GetMemoryRecordBufferSize(), std::overflow_error);
    EXPECT_THROW(defs.GetDiskRecordBufferSize(), std::overflow_error);
}

TEST(FieldDefs, TypesAndDataSizes)
{
    TKLDFieldDef def;
    def.SetFieldDefDataType(aftAutoIncLargeint, 0);
    EXPECT_EQ(def.FBaseFieldType, bftSignedInt64);
    EXPECT_EQ(def.FMemoryDataSize, 8);
    // A base type is accepted too, and the matching advanced type is filled in.
    def.SetFieldDefDataType(bftSignedInt32, 0);
    EXPECT_EQ(def.FAdvancedFieldType, aftInteger);
    def.SetFieldDefDataType(aftWideString, 4);
    // Four characters and a terminator, of two bytes each.
    EXPECT_EQ(def.FMemoryDataSize, 10);
    def.SetFieldDefDataType(aftMemo, 0);
    EXPECT_EQ(def.FMemoryDataSize, 10);
    EXPECT_EQ(def.FDiskDataSize, 6);

    EXPECT_EQ(NativeErrorOf([&] { def.SetFieldDefDataType(aftUnknown, 0); }), kErrUnsupportedDataTypeInFieldDefSetFieldDefDataType.Code);
    EXPECT_EQ(NativeErrorOf([&] { def.SetFieldDefDataType(bftBFile, 0); }), kErrUnsupportedDataTypeInFieldDefSetFieldDefDataType2.Code);
    // The terminator would push the largest 32-bit size over the limit.
    EXPECT_THROW(def.SetFieldDefDataType(aftString, 2147483647), std::overflow_error);
}

TEST(FieldDefs, EmptyListStreamsAsFourZeroBytes)
{
    TKLDFieldDefs defs;
    TKLDMemoryStream s;
    defs.SaveToStream(s);
    EXPECT_EQ(StreamBytes(s), (std::vector<unsigned char>{0, 0, 0, 0}));
    // Added after saving, so that loading the empty list has something to replace.
    AddField(defs, "X", aftInteger);
    s.SetPosition(0);
    defs.LoadFromStream(s);
    EXPECT_EQ(defs.GetCount(), 0);
}

TEST(FieldDefs, StreamSizesAndRoundTrip)
{
    // Header "N" (1 + 1 + 4), types and size (6), autoinc (33), null default (2).
    constexpr int plain = 6 + 6 + 33 + 2;
    TKLDFieldDefs defs;
    TKLDFieldDef *n = AddField(defs, "N", aftAutoIncInteger);
    n->FObjectID = 7;
    n->FAutoincIncrement = 5;
    n->FAutoincCycled = true;
    TKLDFieldDef *b = AddField(defs, "B", aftBlob);
    b->FBLOBCompressionAlgorithm = 2;
    b->FBLOBBlockSize = 4096;
    TKLDFieldDef *v = AddField(defs, "V", aftString, 5);
    v->FDefaultValue.AssignText("ab");
    v->UpdateDefaultValueExpr();

    TKLDMemoryStream s;
    defs.SaveToStream(s);
    // After 4 bytes of count, N takes 47, B 53 with its blob settings, and V 54, as its default
    // "ab" needs 9 bytes in place of the 2 for null: 158 in all.
    EXPECT_EQ(s.Size(), 4 + plain + (plain + 6) + (plain - 2 + 1 + 1 + 4 + 3));

    TKLDFieldDefs back;
    s.SetPosition(0);
    back.LoadFromStream(s);
    back.RecalcFieldOffsets();
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.FLoadedItemCount, 3);
    EXPECT_EQ(back.GetDef(0)->FObjectID, 7);
    EXPECT_EQ(back.GetDef(0)->FAutoincIncrement, 5);
    EXPECT_TRUE(back.GetDef(0)->FAutoincCycled);
    EXPECT_EQ(back.GetDef(1)->FBLOBCompressionAlgorithm, 2);
    EXPECT_EQ(back.GetDef(1)->FBLOBBlockSize, 4096);
    EXPECT_EQ(back.GetDef(1)->FDiskDataSize, 6);
    EXPECT_EQ(back.GetDef(2)->FDefaultValue.Text(), "ab");
    // One flag byte, 4 for the integer and 10 for the blob in memory.
    EXPECT_EQ(back.GetDef(2)->FMemoryOffset, 1 + 4 + 10);
}

TEST(FieldDefs, ShortReadNamesTheField)
{
    TKLDFieldDefs defs;
    AddField(defs, "N", aftInteger);
    TKLDMemoryStream s;
    defs.SaveToStream(s);
    // Cut inside the declared size (count 4, header 6, two type bytes, 2 of 4).
    s.SetSize(4 + 6 + 2 + 2);
    s.SetPosition(0);
    EXPECT_EQ(NativeErrorOf([&] { defs.LoadFromStream(s); }), 10189);
}

TEST(FieldDefs, AssignRefusesDuplicateNamesWhateverTheCase)
{
    TKLDFieldDefs source;
    AddField(source, "Name", aftInteger);
    // The list itself takes both names; only Assign compares them, and its message gives the
    // second one.
    AddField(source, "NAME", aftInteger);
    TKLDFieldDefs copy;
    const std::string message = MessageOf([&] { copy.Assign(source); });
    EXPECT_EQ(message, "Duplicate field name NAME - Native error: 10424");
}

TEST(FieldDefs, LookupByNameUsesTheEngineCaseTable)
{
    TKLDFieldDefs defs;
    AddField(defs, "\xE9t\xE9", aftInteger); // "été" in Windows-1252
    // The accented letters differ in case as well, so a comparison that folds only ASCII letters
    // would miss the field.
    EXPECT_EQ(defs.GetDefNumberByName("\xC9T\xC9"), 0);
    EXPECT_EQ(defs.GetFieldDefByName("other"), nullptr);
}

TEST(FieldDefs, AssignCopiesEverythingButTheFieldReference)
{
    TKLDFieldDef a;
    a.SetName("A");
    a.SetFieldDefDataType(aftAutoIncInteger, 0);
    a.FObjectID = 3;
    a.FMemoryOffset = 9;
    // The one value set here that Assign leaves out; the copy keeps its 0.
    a.FFieldNoReference = 4;
    a.FAutoincMaxValue = 100;
    TKLDFieldDef b;
    b.Assign(a);
    EXPECT_EQ(b.FName, "A");
    EXPECT_EQ(b.FObjectID, 3);
    EXPECT_EQ(b.FMemoryOffset, 9);
    EXPECT_EQ(b.FFieldNoReference, 0);
    EXPECT_EQ(b.FAutoincMaxValue, 100);
}

TEST(FieldDefs, ListsWithoutCreatorRefuseAddCreated)
{
    // Implements only the stream methods and the name, and the error text takes its class name
    // from ClassName.
    class TBareDefs : public TKLDMetaObjectDefs {
        void LoadFromStream(TKLDStream &) override {}
        void SaveToStream(TKLDStream &) const override {}
        std::string_view ClassName() const override { return "TBareDefs"; }
    } defs;
    EXPECT_EQ(MessageOf([&] { defs.InternalAddCreated(); }),
              "The method 'InternalAddCreated' is not overrided in class 'TBareDefs' - Native "
              "error: 30339");
}

// Defaults: literals of the field's own type are kept; without the expression
// engine a text on a non-text field is an expression and refused.
TEST(FieldDefs, DefaultsNeedTheFieldsOwnTypeOrTheExpressionEngine)
{
    TKLDFieldDef f;
    f.SetName("D");
    f.SetFieldDefDataType(aftDateTime, 0);
    // No compiler is installed here, so a text on a date field cannot be turned into a value and
    // is refused.
    f.FDefaultValue.AssignText("NOW");
    EXPECT_EQ(NativeErrorOf([&] { f.UpdateDefaultValueExpr(); }), kErrDefaultIsExpression.Code);

    f.SetFieldDefDataType(aftInteger, 0);
    // The value 3 would fit, but a 16-bit value is not of the field's own type, so it is refused;
    // the same number in 32 bits is accepted below.
    const std::int16_t small = 3;
    f.FDefaultValue.Assign(bftSignedInt16, &small, 2);
    EXPECT_EQ(NativeErrorOf([&] { f.UpdateDefaultValueExpr(); }), kErrDefaultWrongKind.Code);

    const std::int32_t value = 3;
    f.FDefaultValue.Assign(bftSignedInt32, &value, 4);
    EXPECT_NO_THROW(f.UpdateDefaultValueExpr());

    f.SetFieldDefDataType(aftString, 5);
    f.FDefaultValue.AssignText("NOW");
    EXPECT_NO_THROW(f.UpdateDefaultValueExpr());
    // On a text field "NOW" is an ordinary literal, so no expression is made.
    EXPECT_EQ(f.FDefaultValueExpr, nullptr);
}

TEST(FieldDefs, InstalledCompilerDecidesWhatIsAnExpression)
{
    struct TConst : TKLDDefaultValueExpression {
        TKLDStoredValue Evaluate(TKLDBaseFieldType) override { return TKLDStoredValue(); }
    };
    struct TCompiler : TKLDDefaultValueCompiler {
        std::unique_ptr<TKLDDefaultValueExpression> Compile(const TKLDStoredValue &v) override
        {
            // Null means that the text is a plain literal; only "NOW" counts as an expression.
            return v.Text() == "NOW" ? std::make_unique<TConst>() : nullptr;
        }
    } compiler;
    SetDefaultValueCompiler(&compiler);
    TKLDFieldDef f;
    f.SetFieldDefDataType(aftString, 5);
    f.FDefaultValue.AssignText("NOW");
    f.UpdateDefaultValueExpr();
    EXPECT_NE(f.FDefaultValueExpr, nullptr);
    // The expression made for "NOW" must not outlive the new default.
    f.FDefaultValue.AssignText("abc");
    f.UpdateDefaultValueExpr();
    EXPECT_EQ(f.FDefaultValueExpr, nullptr);
    // The compiler is a local of this test, so it must not stay installed after the test ends;
    // other tests also expect that there is none.
    SetDefaultValueCompiler(nullptr);
}
