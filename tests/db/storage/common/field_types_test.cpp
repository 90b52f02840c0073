/*
 * Checks the table that ties a SQL type name to its base, advanced and dataset field types, and
 * the functions built around those types. Lookups scan for the first row that matches, so row
 * order decides the answer when several rows share a value. The later tests cover the type
 * predicates, the byte size of a value and the copying of a value into a block taken from the
 * shared memory manager, which the caller then frees.
 */
#include "db/storage/common/field_types.h"
#include "db/sql/data_operator.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "support/engine_error.h"

#include <gtest/gtest.h>


TEST(FieldTypes, StoredOrdinalsAreFixed)
{
    // The two enums are numbered independently, so 25 means a different type in each. A member
    // inserted before one of these would shift the numbers and fail here.
    EXPECT_EQ(bftBFile, 25);
    EXPECT_EQ(aftDate, 25);
    EXPECT_EQ(aftGuid, 36);
    EXPECT_EQ(doSQRT, 65);
    EXPECT_EQ(SQLFieldTypes().size(), 62u);
}

TEST(FieldTypes, TableLookupsTakeTheFirstMatchingRow)
{
    EXPECT_EQ(BaseToAdvancedFieldType(bftSignedInt32), aftInteger);
    EXPECT_EQ(BaseToAdvancedFieldType(bftClob), aftMemo);
    // A type without a row of its own gives the Unknown value instead of an error.
    EXPECT_EQ(BaseToAdvancedFieldType(bftBFile), aftUnknown);
    EXPECT_EQ(AdvancedToBaseFieldType(aftAutoIncLargeint), bftSignedInt64);
    EXPECT_EQ(AdvancedToBaseFieldType(aftGuid), bftChar);
    EXPECT_EQ(AdvancedToBaseFieldType(aftUnknown), bftUnknown);
    // Mapping there and back is not an identity: ftBCD becomes aftDouble, and aftDouble becomes
    // ftFloat.
    EXPECT_EQ(FieldTypeToAdvancedFieldType(ftBCD), aftDouble);
    EXPECT_EQ(FieldTypeToAdvancedFieldType(ftFixedChar), aftChar);
    EXPECT_EQ(AdvancedFieldTypeToFieldType(aftDouble), ftFloat);
    EXPECT_EQ(AdvancedFieldTypeToFieldType(aftUnknown), ftUnknown);
    EXPECT_EQ(AdvancedFieldTypeToSqlName(aftDouble), "FLOAT");
    EXPECT_EQ(BaseFieldTypeToSqlName(bftSignedInt32), "INTEGER");
    EXPECT_EQ(BaseFieldTypeToSqlName(bftVarchar), "STRING");
    EXPECT_EQ(BaseFieldTypeToSqlName(bftBFile), "Unknown");
    // This lookup is the exception: a field type without a row raises an engine error, where the
    // others return Unknown.
    EXPECT_EQ(NativeErrorOf([] { FieldTypeToAdvancedFieldType(ftUnknown); }), kErrUnknownDataTypeInFieldTypeToAdvancedFieldType.Code);
    ASSERT_NE(FindSQLFieldType("MONEY"), nullptr);
    EXPECT_EQ(FindSQLFieldType("MONEY")->BaseFieldType, bftCurrency);
    // Names are matched with their case, so a caller has to pass the upper-case form.
    EXPECT_EQ(FindSQLFieldType("money"), nullptr);
}

// The lookups by value answer as a search of the table from its first row,
// for every value an enum's byte can hold.
TEST(FieldTypes, LookupsByValueMatchTheTableSearch)
{
    // Returns the first row that satisfies the predicate, or null. It is the plain search that the
    // real lookups are measured against.
    const auto first = [](auto Matches) -> const TSQLFieldType * {
        for (const TSQLFieldType &row : SQLFieldTypes())
            if (Matches(row))
                return &row;
        return nullptr;
    };
    // Running through all 256 values also covers those that name no enumerator, so a lookup that
    // indexes an array by the value must cover the whole byte.
    for (int v = 0; v < 256; ++v) {
        const auto adv = static_cast<TKLDAdvancedFieldType>(v);
        const auto base = static_cast<TKLDBaseFieldType>(v);
        const auto field = static_cast<TFieldType>(v);
        const TSQLFieldType *byAdv = first([&](const TSQLFieldType &r) { return r.AdvancedFieldType == adv; });
        const TSQLFieldType *byBase = first([&](const TSQLFieldType &r) { return r.BaseFieldType == base; });
        const TSQLFieldType *byField = first([&](const TSQLFieldType &r) { return r.FieldType == field; });
        EXPECT_EQ(AdvancedToBaseFieldType(adv), byAdv ? byAdv->BaseFieldType : bftUnknown) << v;
        EXPECT_EQ(AdvancedFieldTypeToFieldType(adv), byAdv ? byAdv->FieldType : ftUnknown) << v;
        EXPECT_EQ(AdvancedFieldTypeToSqlName(adv), byAdv ? std::string(byAdv->SqlName) : "Unknown") << v;
        EXPECT_EQ(BaseToAdvancedFieldType(base), byBase ? byBase->AdvancedFieldType : aftUnknown) << v;
        EXPECT_EQ(BaseFieldTypeToSqlName(base), byBase ? std::string(byBase->SqlName) : "Unknown") << v;
        if (byField)
            EXPECT_EQ(FieldTypeToAdvancedFieldType(field), byField->AdvancedFieldType) << v;
        else
            EXPECT_EQ(NativeErrorOf([&] { FieldTypeToAdvancedFieldType(field); }), kErrUnknownDataTypeInFieldTypeToAdvancedFieldType.Code) << v;
    }
}

TEST(FieldTypes, Predicates)
{
    EXPECT_TRUE(IsNumericFieldType(bftCurrency));
    EXPECT_FALSE(IsNumericFieldType(bftDate));
    EXPECT_TRUE(IsNumericAdvancedFieldType(aftAutoIncWord));
    EXPECT_TRUE(IsDateTimeAdvancedFieldType(aftTimeStamp));
    EXPECT_TRUE(IsStringAdvancedFieldType(aftGuid));
    // A Guid counts as a string type yet takes no declared size, so being a string does not imply
    // being sized.
    EXPECT_FALSE(IsSizedAdvancedFieldType(aftGuid));
    EXPECT_TRUE(IsSizedAdvancedFieldType(aftVarBytes));
    EXPECT_TRUE(IsAutoincAdvancedFieldType(aftAutoIncCardinal));
    EXPECT_FALSE(IsAutoincAdvancedFieldType(aftSingle));
    EXPECT_TRUE(IsComparableAdvancedFieldType(aftWideMemo));
    EXPECT_TRUE(IsComparableAdvancedFieldType(aftTimeStamp));
    // Raw bytes, binary objects and Guids cannot be compared, although memo types can.
    for (auto t : {aftUnknown, aftBytes, aftVarBytes, aftBlob, aftGraphic, aftGuid})
        EXPECT_FALSE(IsComparableAdvancedFieldType(t)) << int(t);
    EXPECT_TRUE(IsBLOBAdvancedFieldType(aftFormattedMemo));
    EXPECT_TRUE(IsBLOBFieldType(bftWideClob));
    EXPECT_TRUE(IsWideStringFieldType(bftWideVarchar));
    EXPECT_FALSE(IsWideStringAdvancedFieldType(aftString));
}

TEST(FieldTypes, DataSizes)
{
    // Text sizes include a terminator: (5 + 1) characters of 2 bytes make 12, and an empty narrow
    // text still takes 1.
    EXPECT_EQ(GetBaseFieldTypeDataSize(bftWideVarchar, 5), 12);
    EXPECT_EQ(GetBaseFieldTypeDataSize(bftVarchar, 0), 1);
    // For a fixed-size type the length argument is ignored: 99 is passed and the answer stays 10.
    EXPECT_EQ(GetBaseFieldTypeDataSize(bftExtended, 99), 10);
    EXPECT_EQ(GetBaseFieldTypeDataSize(bftLogical, 0), 2);
    EXPECT_EQ(GetBaseFieldTypeDataSize(bftDateTime, 0), 8);
    EXPECT_EQ(GetBaseFieldTypeDataSize(bftClob, 0), 10);
    EXPECT_EQ(NativeErrorOf([] { GetBaseFieldTypeDataSize(bftUnknown, 1); }), kErrUnknownDataTypeInGetBaseFieldTypeDataSize.Code);
    EXPECT_EQ(NativeErrorOf([] { GetBaseFieldTypeDataSize(bftBFile, 1); }), kErrUnknownDataTypeInGetBaseFieldTypeDataSize.Code);
}

TEST(FieldTypes, AllocAndCopyDataTakesTextsWithTheirTerminator)
{
    void *buf = nullptr;
    std::int32_t size = -1;
    // The size is taken from the text itself, so an empty text yields a one-byte block holding
    // just the terminator, not a null pointer.
    AllocAndCopyData(bftVarchar, "", buf, size);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(MemoryManager().GetMemoryBufferSize(buf), 1);
    EXPECT_EQ(*static_cast<char *>(buf), 0);
    MemoryManager().FreeAndNillMem(buf);

    // Three characters and the terminator, at two bytes each, give 8.
    AllocAndCopyData(bftWideChar, u"été", buf, size);
    EXPECT_EQ(size, 8);
    EXPECT_EQ(std::u16string(static_cast<const char16_t *>(buf)), u"été");
    MemoryManager().FreeAndNillMem(buf);

    const double d = 3.25;
    AllocAndCopyData(bftDouble, &d, buf, size);
    EXPECT_EQ(size, 8);
    EXPECT_EQ(*static_cast<double *>(buf), 3.25);
    MemoryManager().FreeAndNillMem(buf);

    // A type without a data size leaves the pointer null and raises nothing here, unlike
    // GetBaseFieldTypeDataSize above.
    AllocAndCopyData(bftBFile, &d, buf, size);
    EXPECT_EQ(buf, nullptr);
}

TEST(FieldTypes, WideCaseKeepsLength)
{
    EXPECT_EQ(KLDWideUpperCase(u""), u"");
    // ß stays as it is because its full upper case, SS, would lengthen the text. ÿ does change,
    // although its capital lies outside Latin-1.
    EXPECT_EQ(KLDWideUpperCase(u"élève œuf ÿ straße"), u"ÉLÈVE ŒUF Ÿ STRAßE");
    EXPECT_EQ(KLDWideLowerCase(u"ÇA VA À L'ÉTÉ"), u"ça va à l'été");
}
