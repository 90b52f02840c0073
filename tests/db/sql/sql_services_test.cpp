#include "db/sql/sql_services.h"
#include "db/storage/common/value_compare.h"

#include <gtest/gtest.h>

#include <cstdint>

// A CHECK bound kept as a double against an INTEGER field: the storage layer
// needs the SQL layer's conversions for it.
TEST(SqlServices, MixedTypesCompareOnceInstalled)
{
    InstallSqlServices();
    const std::int32_t field = 101;
    const double bound = 100.5;
    EXPECT_EQ(CompareValuesOfTypes(&field, &bound, bftSignedInt32, bftDouble, false, false, -1, false),
              cmprGreater);
    EXPECT_EQ(CompareValuesOfTypes(&field, &bound, bftSignedInt32, bftDouble, true, false, -1, false),
              cmprLeftNull);
}
