#include "db/storage/common/field_types.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/memory_manager.h"
#include "platform/locale/cp1252.h"
#include "support/engine_error.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <stdexcept>

TEST(FieldTypes, StoredOrdinalsAreFixed)
{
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
    EXPECT_EQ(BaseToAdvancedFieldType(bftBFile), aftUnknown);
    EXPECT_EQ(AdvancedToBaseFieldType(aftAutoIncLargeint), bftSignedInt64);
    EXPECT_EQ(AdvancedToBaseFieldType(aftGuid), bftChar);
    EXPECT_EQ(AdvancedToBaseFieldType(aftUnknown), bftUnknown);
    EXPECT_EQ(FieldTypeToAdvancedFieldType(ftBCD), aftDouble);
    EXPECT_EQ(FieldTypeToAdvancedFieldType(ftFixedChar), aftChar);
    EXPECT_EQ(AdvancedFieldTypeToFieldType(aftDouble), ftFloat);
    EXPECT_EQ(AdvancedFieldTypeToFieldType(aftUnknown), ftUnknown);
    EXPECT_EQ(AdvancedFieldTypeToSqlName(aftDouble), "FLOAT");
    EXPECT_EQ(BaseFieldTypeToSqlName(bftSignedInt32), "INTEGER");
    EXPECT_EQ(BaseFieldTypeToSqlName(bftVarchar), "STRING");
    EXPECT_EQ(BaseFieldTypeToSqlName(bftBFile), "Unknown");
    EXPECT_EQ(NativeErrorOf([] { FieldTypeToAdvancedFieldType(ftUnknown); }), 30289);
    ASSERT_NE(FindSQLFieldType("MONEY"), nullptr);
    EXPECT_EQ(FindSQLFieldType("MONEY")->BaseFieldType, bftCurrency);
    EXPECT_EQ(FindSQLFieldType("money"), nullptr);
}

TEST(FieldTypes, Predicates)
{
    EXPECT_TRUE(IsNumericFieldType(bftCurrency));
    EXPECT_FALSE(IsNumericFieldType(bftDate));
    EXPECT_TRUE(IsNumericAdvancedFieldType(aftAutoIncWord));
    EXPECT_TRUE(IsDateTimeAdvancedFieldType(aftTimeStamp));
    EXPECT_TRUE(IsStringAdvancedFieldType(aftGuid));
    EXPECT_FALSE(IsSizedAdvancedFieldType(aftGuid));
    EXPECT_TRUE(IsSizedAdvancedFieldType(aftVarBytes));
    EXPECT_TRUE(IsAutoincAdvancedFieldType(aftAutoIncCardinal));
    EXPECT_FALSE(IsAutoincAdvancedFieldType(aftSingle));
    EXPECT_TRUE(IsComparableAdvancedFieldType(aftWideMemo));
    EXPECT_TRUE(IsComparableAdvancedFieldType(aftTimeStamp));
    for (auto t : {aftUnknown, aftBytes, aftVarBytes, aftBlob, aftGraphic, aftGuid})
        EXPECT_FALSE(IsComparableAdvancedFieldType(t)) << int(t);
    EXPECT_TRUE(IsBLOBAdvancedFieldType(aftFormattedMemo));
    EXPECT_TRUE(IsBLOBFieldType(bftWideClob));
    EXPECT_TRUE(IsWideStringFieldType(bftWideVarchar));
    EXPECT_FALSE(IsWideStringAdvancedFieldType(aftString));
}

TEST(FieldTypes, DataSizes)
{
    EXPECT_EQ(GetBaseFieldTypeDataSize(bftWideVarchar, 5), 12);
    EXPECT_EQ(GetBaseFieldTypeDataSize(bftVarchar, 0), 1);
    EXPECT_EQ(GetBaseFieldTypeDataSize(bftExtended, 99), 10);
    EXPECT_EQ(GetBaseFieldTypeDataSize(bftLogical, 0), 2);
    EXPECT_EQ(GetBaseFieldTypeDataSize(bftDateTime, 0), 8);
    EXPECT_EQ(GetBaseFieldTypeDataSize(bftClob, 0), 10);
    EXPECT_EQ(NativeErrorOf([] { GetBaseFieldTypeDataSize(bftUnknown, 1); }), 30050);
    EXPECT_EQ(NativeErrorOf([] { GetBaseFieldTypeDataSize(bftBFile, 1); }), 30050);
}

TEST(FieldTypes, AllocAndCopyDataTakesTextsWithTheirTerminator)
{
    void *buf = nullptr;
    std::int32_t size = -1;
    AllocAndCopyData(bftVarchar, "", buf, size);
    ASSERT_NE(buf, nullptr);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(MemoryManager().GetMemoryBufferSize(buf), 1);
    EXPECT_EQ(*static_cast<char *>(buf), 0);
    MemoryManager().FreeAndNillMem(buf);

    AllocAndCopyData(bftWideChar, u"été", buf, size);
    EXPECT_EQ(size, 8);
    EXPECT_EQ(std::u16string(static_cast<const char16_t *>(buf)), u"été");
    MemoryManager().FreeAndNillMem(buf);

    const double d = 3.25;
    AllocAndCopyData(bftDouble, &d, buf, size);
    EXPECT_EQ(size, 8);
    EXPECT_EQ(*static_cast<double *>(buf), 3.25);
    MemoryManager().FreeAndNillMem(buf);

    AllocAndCopyData(bftBFile, &d, buf, size);
    EXPECT_EQ(buf, nullptr);
}

TEST(FieldTypes, WideCaseKeepsLength)
{
    EXPECT_EQ(KLDWideUpperCase(u""), u"");
    EXPECT_EQ(KLDWideUpperCase(u"élève œuf ÿ straße"), u"ÉLÈVE ŒUF Ÿ STRAßE");
    EXPECT_EQ(KLDWideLowerCase(u"ÇA VA À L'ÉTÉ"), u"ça va à l'été");
}

TEST(DateTime, EngineEncodings)
{
    EXPECT_EQ(DateTimeToKLDDate(EncodeDate(2000, 1, 1)), 730120);
    EXPECT_EQ(DateTimeToKLDDate(0), 693594);
    int y, m, d;
    DecodeDate(KLDDateToDateTime(1), y, m, d);
    EXPECT_EQ((std::array{y, m, d}), (std::array{1, 1, 1}));

    // Half a millisecond before midnight rounds to midnight, read back as 0.
    const double lateNight = 1.0 - 0.4 / 86400000.0;
    EXPECT_EQ(DateTimeToKLDTime(lateNight), 86400000);
    EXPECT_EQ(KLDTimeToDateTime(86400000), 0.0);
    // Halves round to even.
    EXPECT_EQ(DateTimeToKLDTime(2.5 / 86400000.0), 2);

    // Before 1899-12-30 the time keeps the sign of the day and survives the round trip.
    const double before = EncodeDateTime(1850, 6, 1, 6, 0, 0, 0);
    EXPECT_LT(before, 0);
    const TKLDDateTime k = DateTimeToKLDDateTime(before);
    EXPECT_LT(k.Time, 0);
    EXPECT_DOUBLE_EQ(KLDDateTimeToDateTime(k), before);

    EXPECT_THROW(DateTimeToKLDDate(1e12), std::overflow_error);
    EXPECT_THROW(EncodeDate(2023, 2, 29), std::invalid_argument);
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 15)), 2); // a Monday
}

TEST(DateTime, SqlTextReaders)
{
    double v = 0;
    const double jan15 = EncodeDate(2024, 1, 15);
    for (const char *ok : {"2024-01-15", "2024/01/15", "2024-01-15 ", "2024-01-15X"}) {
        EXPECT_TRUE(TryParseSQLDate(ok, v)) << ok;
        EXPECT_EQ(v, jan15) << ok;
    }
    for (const char *bad : {"2024-01-15  ", "2024-1-15", "20240115", "24-01-15", ""})
        EXPECT_FALSE(TryParseSQLDate(bad, v)) << bad;

    const double at = EncodeDateTime(2024, 1, 15, 10, 30, 0, 0);
    for (const char *ok : {"2024-01-15T10:30:00", "2024-01-15 10:30:00"}) {
        EXPECT_TRUE(TryParseSQLDateTime(ok, v)) << ok;
        EXPECT_EQ(v, at) << ok;
    }
    EXPECT_TRUE(TryParseSQLTime("10:30:05", v));
    EXPECT_EQ(v, EncodeTime(10, 30, 5, 0));
    EXPECT_THROW(TryParseSQLDate("2024-13-01", v), std::invalid_argument);
    EXPECT_THROW(TryParseSQLTime("25:00:00", v), std::invalid_argument);

    std::uint16_t group = 0;
    std::size_t pos = 5;
    EXPECT_TRUE(ReadSQLDigitGroup("2024-01-15", 2, group, pos));
    EXPECT_EQ(group, 1);
    EXPECT_EQ(pos, 8u);
}

// "%" matches any run, the empty one too, however many "%" stand together.
TEST(Like, Patterns)
{
    struct Case {
        const char *text;
        const char *pattern;
        bool matches;
    };
    const Case cases[] = {
        {"abc", "a%", true},    {"abc", "%c", true},   {"abc", "%b%", true},
        {"abc", "a_c", true},   {"abc", "%", true},    {"abc", "abc%", true},
        {"abc", "abc", true},   {"abc", "ab", false},  {"abc", "_", false},
        {"", "%", true},        {"", "_", false},      {"", "", true},
        {"a", "a%%", true},     {"", "%%", true},      {"abcbd", "%b_", true},
        {"abcbd", "%b", false}, {"aaaa", "%a%a%a%a%", true},
        {"ABC", "abc", false},  {"élan", "_lan", true}, {"élan", "elan", false},
        {"Valérie", "Val%rie%", true},
    };
    for (const Case &c : cases) {
        const std::string text = platform::Utf8ToCp1252(c.text);
        const std::string pattern = platform::Utf8ToCp1252(c.pattern);
        EXPECT_EQ(MatchLikePatternA(text.c_str(), pattern.c_str(), false, 0, false), c.matches)
            << c.text << " LIKE " << c.pattern;
        const std::u16string wtext = platform::Utf8ToUtf16(c.text);
        const std::u16string wpattern = platform::Utf8ToUtf16(c.pattern);
        EXPECT_EQ(MatchLikePatternW(wtext.c_str(), wpattern.c_str(), false, 0, false), c.matches)
            << c.text << " LIKE " << c.pattern << " (UTF-16)";
    }
}

TEST(Like, EscapeAndCase)
{
    EXPECT_TRUE(MatchLikePatternA("10%", "10\\%", true, '\\', false));
    EXPECT_FALSE(MatchLikePatternA("100", "10\\%", true, '\\', false));
    EXPECT_TRUE(MatchLikePatternA("a_b", "a\\_b", true, '\\', false));
    EXPECT_FALSE(MatchLikePatternA("axb", "a\\_b", true, '\\', false));
    EXPECT_FALSE(MatchLikePatternA("a\\", "a\\", true, '\\', false)); // escapes nothing
    EXPECT_TRUE(MatchLikePatternW(u"10%", u"10!%", true, u'!', false));
    EXPECT_FALSE(MatchLikePatternW(u"100", u"10!%", true, u'!', false));

    EXPECT_TRUE(MatchLikePatternA("ABC", "abc", false, 0, true));
    const std::string eteUpper = platform::Utf8ToCp1252("ÉTÉ");
    const std::string ete = platform::Utf8ToCp1252("été");
    const std::string eteBare = platform::Utf8ToCp1252("ete");
    EXPECT_TRUE(MatchLikePatternA(eteUpper.c_str(), ete.c_str(), false, 0, true));
    EXPECT_FALSE(MatchLikePatternA(eteUpper.c_str(), eteBare.c_str(), false, 0, true));
    EXPECT_TRUE(MatchLikePatternW(u"ŒUVRE", u"œuv%", false, 0, true));
    EXPECT_FALSE(MatchLikePatternW(u"ŒUVRE", u"œuv%", false, 0, false));
}

TEST(UniqueName, PrefixAndBracedUpperCaseGuid)
{
    const std::string a = GenerateUniqueName("TEMPORARY_INDEX_");
    ASSERT_EQ(a.size(), 54u);
    EXPECT_EQ(a.substr(0, 17), "TEMPORARY_INDEX_{");
    EXPECT_EQ(a.back(), '}');
    for (std::size_t i : {25u, 30u, 35u, 40u})
        EXPECT_EQ(a[i], '-') << i;
    for (char c : a.substr(17, 36))
        EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) << c;
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i)
        seen.insert(GenerateUniqueName(""));
    EXPECT_EQ(seen.size(), 1000u);
}

TEST(BitHelpers, LeastSignificantBitFirst)
{
    unsigned char buf[2] = {0, 0};
    SetBitInBuffer(true, 0, buf);
    SetBitInBuffer(true, 9, buf);
    EXPECT_EQ(buf[0], 0x01);
    EXPECT_EQ(buf[1], 0x02);
    EXPECT_TRUE(IsBitSet(9, buf));
    EXPECT_FALSE(IsBitSet(8, buf));
    SetBitInBuffer(false, 0, buf);
    EXPECT_EQ(buf[0], 0);
}
