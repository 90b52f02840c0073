/*
 * Checks how a field's default text is told apart as a literal or an expression, and what a
 * compiled expression evaluates to. A field definition takes its type and default text first, then
 * UpdateDefaultValueExpr builds the expression or leaves it null. Evaluate returns a stored value
 * whose raw bytes are copied out for comparison. The compiler is installed at the start of the
 * second test and removed at its end.
 */
#include "db/sql/default_value_compiler.h"
#include "db/storage/common/date_time.h"

#include "db/storage/schema/field_defs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

namespace {

TKLDVariant Text(const char *s)
{
    TKLDVariant v;
    v.SetAsAnsiString(s);
    return v;
}

TEST(DefaultValueCompiler, ExpressionsAreToldFromLiterals)
{
    EXPECT_TRUE(IsDefaultValueExpression(Text("NOW")));
    EXPECT_TRUE(IsDefaultValueExpression(Text("1+1")));
    EXPECT_TRUE(IsDefaultValueExpression(Text("CURRENT_DATE")));
    EXPECT_FALSE(IsDefaultValueExpression(Text("abc")));
    EXPECT_FALSE(IsDefaultValueExpression(Text("12")));
    // Text that does not form one whole expression stays a literal, as do an unknown word and an
    // unclosed quote.
    EXPECT_FALSE(IsDefaultValueExpression(Text("1 2")));
    EXPECT_FALSE(IsDefaultValueExpression(Text("N")));
    EXPECT_FALSE(IsDefaultValueExpression(Text("'open")));
    // A variant that has a type but no value.
    EXPECT_FALSE(IsDefaultValueExpression(TKLDVariant(bftVarchar)));
    // A value that is not text is never an expression.
    TKLDVariant number;
    number.SetAsInteger(3);
    EXPECT_FALSE(IsDefaultValueExpression(number));
}

TEST(DefaultValueCompiler, FieldDefinitionsEvaluateTheirDefaults)
{
    InstallDefaultValueCompiler();
    TKLDFieldDef sum;
    sum.SetName("Total");
    sum.SetFieldDefDataType(aftInteger, 0);
    sum.FDefaultValue.AssignText("1+1");
    sum.UpdateDefaultValueExpr();
    ASSERT_NE(sum.FDefaultValueExpr, nullptr);
    const TKLDStoredValue two = sum.FDefaultValueExpr->Evaluate(bftSignedInt32);
    ASSERT_FALSE(two.IsNull());
    std::int32_t value = 0;
    std::memcpy(&value, two.Data(), sizeof value);
    EXPECT_EQ(value, 2);

    TKLDFieldDef created;
    created.SetName("Created");
    created.SetFieldDefDataType(aftDateTime, 0);
    created.FDefaultValue.AssignText("NOW");
    created.UpdateDefaultValueExpr();
    ASSERT_NE(created.FDefaultValueExpr, nullptr);
    const TKLDStoredValue now = created.FDefaultValueExpr->Evaluate(bftDateTime);
    // The size is checked first because the copy below reads a whole stamp.
    ASSERT_EQ(now.DataSize(), 8);
    TKLDDateTime stamp;
    std::memcpy(&stamp, now.Data(), sizeof stamp);
    int y, m, d;
    DecodeDate(KLDDateTimeToDateTime(stamp), y, m, d);
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    // Only the year is compared, since the clock moves on between the two readings.
    EXPECT_EQ(y, local.tm_year + 1900);

    TKLDFieldDef literal;
    literal.SetName("Flag");
    literal.SetFieldDefDataType(aftString, 1);
    literal.FDefaultValue.AssignText("N");
    literal.UpdateDefaultValueExpr();
    // A null expression marks the default as plain text.
    EXPECT_EQ(literal.FDefaultValueExpr, nullptr);
    // Clears the shared hook so that later tests in this process start without a compiler.
    SetDefaultValueCompiler(nullptr);
}

} // namespace
