#include "db/storage/common/unique_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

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

TEST(UniqueName, GeneratedNamesAreRecognised)
{
    EXPECT_TRUE(IsGeneratedUniqueName(GenerateUniqueName("Expr")));
    EXPECT_TRUE(IsGeneratedUniqueName(GenerateUniqueName("")));
    const char *const others[] = {
        "Expr", "TotalHT", "{}", "Expr{0123456789AB-CDEF-0123-4567-89ABCDEF012}",
        "Expr{01234567-89AB-CDEF-0123-456789ABCDEF", "Expr{01234567-89AB-CDEF-0123-456789ABCDEG}",
        "Expr{01234567+89AB-CDEF-0123-456789ABCDEF}", "Expr[01234567-89AB-CDEF-0123-456789ABCDEF}",
    };
    for (const char *name : others)
        EXPECT_FALSE(IsGeneratedUniqueName(name)) << name;
    EXPECT_TRUE(IsGeneratedUniqueName("Expr{01234567-89AB-CDEF-0123-456789ABCDEF}"));
    EXPECT_TRUE(IsGeneratedUniqueName("{abcdef01-89ab-cdef-0123-456789abcdef}"));
}
