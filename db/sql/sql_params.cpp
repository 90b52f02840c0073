#include "db/sql/sql_params.h"

#include "db/storage/common/exception.h"
#include "db/storage/common/same_text.h"

#include <atomic>

namespace {

void CheckIndex(std::int32_t Index, std::int32_t Count)
{
    if (Index < 0 || Index >= Count)
        throw EKLDException(kErrParameterIndexOutBounds, {Index});
}

} // namespace

TKLDSQLParam *TKLDSQLParams::GetValue(std::int32_t Index) const
{
    CheckIndex(Index, GetCount());
    return FParamList[static_cast<std::size_t>(Index)].get();
}

void TKLDSQLParams::SetValue(std::int32_t Index, std::unique_ptr<TKLDSQLParam> Value)
{
    CheckIndex(Index, GetCount());
    FParamList[static_cast<std::size_t>(Index)] = std::move(Value);
    FNamesStamp = 0;
}

TKLDSQLParam *TKLDSQLParams::AddCreated()
{
    FParamList.push_back(std::make_unique<TKLDSQLParam>(bftUnknown));
    FNamesStamp = 0;
    return FParamList.back().get();
}

void TKLDSQLParams::RenamingAll()
{
    static std::atomic<std::uint64_t> last{0};
    FNamesStamp = last.fetch_add(1, std::memory_order_relaxed) + 1;
}

TKLDSQLParam *TKLDSQLParams::GetParamByName(std::string_view Name) const
{
    const std::int32_t index = IndexOfName(Name);
    return index < 0 ? nullptr : FParamList[static_cast<std::size_t>(index)].get();
}

std::int32_t TKLDSQLParams::IndexOfName(std::string_view Name) const
{
    for (std::size_t i = 0; i < FParamList.size(); ++i)
        if (FParamList[i]->Name.size() == Name.size() && SameText(FParamList[i]->Name, Name))
            return static_cast<std::int32_t>(i);
    return -1;
}
