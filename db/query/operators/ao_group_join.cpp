// Grouping over the matches a join keeps for it.

#include "db/query/operators/ao_set.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>
#include <unordered_map>

namespace {

// Value's bytes as a part of a key that equals another exactly when the
// values are the same bytes: NULL apart, a text by its characters.
void AppendKeyBytes(const TKLDVariant &Value, std::string &Key)
{
    if (Value.IsNull()) {
        Key += '\0';
        return;
    }
    Key += '\1';
    const auto *bytes = static_cast<const char *>(Value.pData());
    std::size_t size = static_cast<std::size_t>(Value.DataSize());
    if (Value.IsStringDataType()) {
        size = strnlen(bytes, size);
        const auto length = static_cast<std::uint32_t>(size);
        Key.append(reinterpret_cast<const char *>(&length), sizeof length);
    }
    Key.append(bytes, size);
}

} // namespace

bool TKLDAOGroupBy::CanGroupJoinRows() const
{
    const TKLDAO *child = FLeftAO.get();
    const auto ordered = [](TKLDAdvancedFieldType Type) {
        return (Type >= aftShortint && Type <= aftAutoIncCardinal) || Type == aftChar || Type == aftString ||
               Type == aftDate || Type == aftTime;
    };
    for (std::int32_t no : FFields)
        if (Link(no).AO != child || Link(no).IsExpression || !ordered(Link(no).FieldType))
            return false;
    return true;
}

void TKLDAOGroupBy::OrderJoinRows()
{
    auto &join = static_cast<TKLDAOJoin &>(*FLeftAO);
    const std::size_t rows = join.ChainRowCount();
    // Each key met, byte for byte, numbered in the order first met.
    std::unordered_map<std::string, std::uint32_t> keyNo;
    std::vector<std::uint32_t> firstRow, keyOfRow(rows);
    std::string key;
    // Grouping columns all of one table of the chain have the key of that
    // table's row: each row is read once.
    std::int32_t keyTable = -1;
    for (std::int32_t no : FFields) {
        const std::int32_t t = join.ChainTableOf(Link(no).FieldNo);
        keyTable = t < 0 || (keyTable >= 0 && t != keyTable) ? -2 : t;
        if (keyTable == -2)
            break;
    }
    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> keyOfTableRow;
    for (std::size_t r = 0; r < rows; ++r) {
        std::uint32_t *known = nullptr;
        if (keyTable >= 0) {
            const std::uint32_t tableRow = join.ChainRowOf(r, keyTable);
            if (tableRow >= keyOfTableRow.size())
                keyOfTableRow.resize(tableRow + 1, kNone);
            known = &keyOfTableRow[tableRow];
            if (*known != kNone) {
                keyOfRow[r] = *known;
                continue;
            }
        }
        join.SeekChainRow(r);
        key.clear();
        for (std::int32_t no : FFields) {
            GetFieldValue(FValue, no, false, true);
            AppendKeyBytes(FValue, key);
        }
        const auto [at, added] = keyNo.try_emplace(key, static_cast<std::uint32_t>(firstRow.size()));
        if (added)
            firstRow.push_back(static_cast<std::uint32_t>(r));
        keyOfRow[r] = at->second;
        if (known)
            *known = at->second;
    }
    FValue.Clear();
    const std::size_t width = FFields.size();
    std::vector<TKLDVariant> values(firstRow.size() * width);
    for (std::size_t k = 0; k < firstRow.size(); ++k) {
        join.SeekChainRow(firstRow[k]);
        for (std::size_t i = 0; i < width; ++i)
            GetFieldValue(values[k * width + i], FFields[i], true, true);
    }
    // As the grouping compares keys: NULL first, NULL equal to NULL.
    const auto compare = [&](std::uint32_t a, std::uint32_t b) {
        for (std::size_t i = 0; i < width; ++i)
            if (const TKLDCompareResult c = values[a * width + i].Compare(values[b * width + i], false, false, false);
                c != cmprEqual)
                return c;
        return cmprEqual;
    };
    std::vector<std::uint32_t> sorted(firstRow.size());
    std::iota(sorted.begin(), sorted.end(), 0U);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return compare(a, b) == cmprLower; });
    // Keys of other bytes that compare equal make one group, as they would
    // stand together in the index, their matches in the join's order.
    std::vector<std::uint32_t> groupOfKey(sorted.size()), counts;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i == 0 || compare(sorted[i - 1], sorted[i]) != cmprEqual)
            counts.push_back(0);
        groupOfKey[sorted[i]] = static_cast<std::uint32_t>(counts.size() - 1);
    }
    for (std::uint32_t k : keyOfRow)
        ++counts[groupOfKey[k]];
    FGroupStart.assign(counts.size() + 1, 0);
    std::partial_sum(counts.begin(), counts.end(), FGroupStart.begin() + 1);
    std::vector<std::uint32_t> fill(FGroupStart.begin(), FGroupStart.end() - 1);
    FOrder.resize(rows);
    for (std::size_t r = 0; r < rows; ++r)
        FOrder[fill[groupOfKey[keyOfRow[r]]]++] = static_cast<std::uint32_t>(r);
    // Matches left as found are put in the chain's order group by group.
    const std::size_t sortWidth = join.ChainSortWidth();
    const auto before = [&](std::uint32_t a, std::uint32_t b) {
        const std::int64_t *x = join.ChainSortKey(a), *y = join.ChainSortKey(b);
        return std::lexicographical_compare(x, x + sortWidth, y, y + sortWidth);
    };
    // A group's matches found in that order already are left as they are:
    // no two matches have the same key, so the sort could not move them.
    if (!join.ChainRowsInOrder())
        for (std::size_t g = 0; g + 1 < FGroupStart.size(); ++g) {
            const auto first = FOrder.begin() + static_cast<std::ptrdiff_t>(FGroupStart[g]);
            const auto last = FOrder.begin() + static_cast<std::ptrdiff_t>(FGroupStart[g + 1]);
            if (std::adjacent_find(first, last, [&](std::uint32_t a, std::uint32_t b) { return !before(a, b); }) != last)
                std::sort(first, last, before);
        }
    FJoinRows = &join;
}
