#include "db/sql/sql_services.h"

#include "db/sql/default_value_compiler.h"
#include "db/sql/value_conversion.h"
#include "db/storage/common/value_compare.h"

namespace {

TKLDCompareResult CompareMixed(const void *Left, const void *Right, TKLDBaseFieldType LeftType,
                               TKLDBaseFieldType RightType, bool LeftIsNull, bool RightIsNull,
                               std::int32_t CompareLength, bool CaseInsensitive)
{
    return CompareValueBuffers(Left, Right, LeftType, RightType, LeftIsNull, RightIsNull,
                               CompareLength, CaseInsensitive, 0);
}

} // namespace

void InstallSqlServices()
{
    InstallDefaultValueCompiler();
    SetMixedValueComparer(&CompareMixed);
}
