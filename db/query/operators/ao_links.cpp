// An operator's field links: adding its children's, finding one by the
// table and field name a statement asks for, and the unique names of its
// columns.

#include "db/query/operators/ao.h"

#include "db/access/cursor.h"
#include "db/access/table.h"
#include "db/sql/expr_node.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/scope_exit.h"
#include "db/storage/common/unique_name.h"
#include "db/storage/common/same_text.h"
#include "platform/locale/cp1252.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace {

bool Contains(const std::vector<std::int32_t> &List, std::int32_t Value)
{
    return std::find(List.begin(), List.end(), Value) != List.end();
}

// The links one lookup counted: a few, kept on the stack.
class TCountedLinks {
public:
    void push_back(std::int32_t No)
    {
        if (FCount < FInline.size())
            FInline[FCount] = No;
        else
            FMore.push_back(No);
        ++FCount;
    }
    std::size_t size() const { return FCount; }
    std::int32_t front() const { return FInline[0]; }
    friend bool Contains(const TCountedLinks &List, std::int32_t Value)
    {
        const std::size_t inl = std::min(List.FCount, List.FInline.size());
        return std::find(List.FInline.begin(), List.FInline.begin() + static_cast<std::ptrdiff_t>(inl), Value) !=
                   List.FInline.begin() + static_cast<std::ptrdiff_t>(inl) ||
               Contains(List.FMore, Value);
    }

private:
    std::array<std::int32_t, 8> FInline{};
    std::size_t FCount = 0;
    std::vector<std::int32_t> FMore;
};

} // namespace

// -- Links

TKLDFieldLink &TKLDAO::AddChildLink(TKLDAO &Child, std::int32_t FieldNo, std::string Name)
{
    const TKLDFieldLink &src = Child.Link(FieldNo);
    FNamesIndexed = false;
    TKLDFieldLink &l = FFieldLinks.emplace_back();
    l.FieldName = std::move(Name);
    l.FieldType = src.FieldType;
    l.FieldSize = src.FieldSize;
    l.FieldPrecision = src.FieldPrecision;
    l.AO = &Child;
    l.FieldNo = FieldNo;
    l.IsHidden = src.IsHidden;
    l.SourceTable = src.SourceTable;
    l.SourceAlias = src.SourceAlias;
    return l;
}

TKLDFieldLink &TKLDAO::AddChildLink(TKLDAO &Child, std::int32_t FieldNo)
{
    FNamesIndexed = false;
    return FFieldLinks.emplace_back(Child.Link(FieldNo), &Child, FieldNo);
}

void TKLDAO::AddChildLinks(TKLDAO &Child)
{
    FNamesIndexed = false;
    FFieldLinks.reserve(FFieldLinks.size() + Child.FFieldLinks.size());
    for (std::size_t i = 0; i < Child.FFieldLinks.size(); ++i)
        FFieldLinks.emplace_back(Child.FFieldLinks[i], &Child, static_cast<std::int32_t>(i));
}

std::vector<std::int32_t> TKLDAO::OutputFields() const
{
    if (!FResultFieldsOrder.empty())
        return FResultFieldsOrder;
    std::vector<std::int32_t> visible;
    for (std::int32_t i = 0; i < FieldCount(); ++i)
        if (!FFieldLinks[static_cast<std::size_t>(i)].IsHidden)
            visible.push_back(i);
    return visible;
}

std::int32_t TKLDAO::OutputFieldCount(std::int32_t &First) const
{
    if (!FResultFieldsOrder.empty()) {
        First = FResultFieldsOrder.front();
        return static_cast<std::int32_t>(FResultFieldsOrder.size());
    }
    First = -1;
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < FieldCount(); ++i)
        if (!FFieldLinks[static_cast<std::size_t>(i)].IsHidden && count++ == 0)
            First = i;
    return count;
}

TKLDExprRowField TKLDAO::FieldInfo(std::int32_t FieldNo)
{
    CheckFieldNo(FieldNo, kErrInvalidFieldNumberInFieldInfo);
    const TKLDFieldLink &l = Link(FieldNo);
    return {l.FieldName, l.FieldType, l.FieldSize, l.FieldPrecision};
}

std::vector<std::int32_t> TKLDAO::FieldExists(std::string_view TableName, std::string_view FieldName,
                                              bool OnlyVisible, bool Unhide, bool ChildrenOnly)
{
    std::vector<std::int32_t> found;
    FieldExists(FieldName, TableName, Unhide, &found, ChildrenOnly, OnlyVisible);
    return found;
}

std::size_t TKLDAO::CountFields(std::string_view TableName, std::string_view FieldName, bool OnlyVisible,
                                bool Unhide, bool ChildrenOnly)
{
    // A named link is counted once, as it is listed once; "*" may count
    // one twice.
    if (FieldName == "*")
        return FieldExists(TableName, FieldName, OnlyVisible, Unhide, ChildrenOnly).size();
    return static_cast<std::size_t>(FieldExists(FieldName, TableName, Unhide, nullptr, ChildrenOnly, OnlyVisible));
}

std::size_t TKLDAO::CountFields(std::string_view TableName, std::string_view FieldName, bool OnlyVisible,
                                bool Unhide, bool ChildrenOnly, std::int32_t &Only, const TKLDFoundBefore *Before)
{
    Only = -1;
    if (FieldName == "*") {
        const std::vector<std::int32_t> found = FieldExists(TableName, FieldName, OnlyVisible, Unhide, ChildrenOnly);
        if (found.size() == 1)
            Only = found.front();
        return found.size();
    }
    const TAskedName table(TableName);
    if (!TableName.empty() && !MayAnswerFor(table))
        return 0;
    // Of an operator over the two sources Before was found in, by a
    // look-up like this one, the children's answers are those.
    TChildAnswer known;
    const bool knows = Before && FLeftAO && FRightAO && Unhide && !OnlyVisible && !ChildrenOnly &&
                       Before->Sources[0] == static_cast<const TKLDExprRowSource *>(FLeftAO.get()) &&
                       Before->Sources[1] == static_cast<const TKLDExprRowSource *>(FRightAO.get());
    if (knows) {
        for (const TKLDAO *child : {FLeftAO.get(), FRightAO.get()})
            if (Before->In == static_cast<const TKLDExprRowSource *>(child))
                known = {child, Before->No};
    }
    return static_cast<std::size_t>(FieldsFound(TAskedName(FieldName), table, Unhide, nullptr, ChildrenOnly,
                                                OnlyVisible, knows ? &known : nullptr, &Only));
}

std::int32_t TKLDAO::FieldExists(std::string_view FieldName, std::string_view TableName, bool Unhide,
                                 std::vector<std::int32_t> *FieldNumbers, bool UnhideChildrenOnly,
                                 bool ScanOnlyVisibleFields)
{
    // Of a wide join, most lookups by table name concern one branch only.
    const TAskedName table(TableName);
    if (!TableName.empty() && !MayAnswerFor(table))
        return 0;
    return FieldsFound(TAskedName(FieldName), table, Unhide, FieldNumbers, UnhideChildrenOnly, ScanOnlyVisibleFields);
}

namespace {

// How the tables below AO know Name: as the name one of them goes by (its
// alias, or its own name without one), only as the own name of one read
// under an alias, or not at all.
enum class TNameUse { None, Hidden, Shown };

TNameUse NameUse(const TKLDAO &AO, std::string_view Name)
{
    if (AO.FIsAOTable || AO.FIsDerivedTable) {
        if (SameText(AO.FTableAlias.empty() ? AO.FTableName : AO.FTableAlias, Name))
            return TNameUse::Shown;
        return SameText(AO.FTableName, Name) ? TNameUse::Hidden : TNameUse::None;
    }
    TNameUse use = TNameUse::None;
    for (const TKLDAO *child : {AO.LeftAO(), AO.RightAO()})
        if (child)
            use = std::max(use, NameUse(*child, Name));
    return use;
}

} // namespace

bool TKLDAO::HidesTableName(std::string_view TableName) const
{
    return !TableName.empty() && NameUse(*this, TableName) == TNameUse::Hidden;
}

namespace {

// Whether AO's rows are made by a join, at AO or below it, which keeps only
// the columns named. A stored table's rows and a grouping's keep what they
// need of their own.
bool KeepsOnlyNamedColumns(const TKLDAO &AO)
{
    if (AO.FIsAOTable || AO.FIsAOGroupBy)
        return false;
    for (const TKLDAO *ao = &AO; ao->LeftAO(); ao = ao->LeftAO())
        if (ao->RightAO())
            return true;
    return false;
}

} // namespace

void TKLDAO::KeepForNestedQuery(std::string_view TableName, std::string_view FieldName)
{
    if (KeepsOnlyNamedColumns(*this))
        FieldExists(FieldName, TableName, true, nullptr, false, false);
}

void TKLDAO::KeepColumnsReadBySubqueries(TKLDExprNode &Node)
{
    if (!KeepsOnlyNamedColumns(*this))
        return;
    // The nested SELECT built with this operator as its outer query finds
    // there the columns it reads, which keeps them.
    const auto keep = [&](const auto &Self, TKLDExprNode &Part) -> void {
        if (Part.SubqueryQuestions())
            Part.CanBeAssigned(this, FParentQueryAO, FParentCursor, false);
        for (const std::unique_ptr<TKLDExprNode> &child : Part.Children)
            Self(Self, *child);
    };
    keep(keep, Node);
}

bool TKLDAO::ShowsAliases() const
{
    return FHasSetResultFields &&
           std::any_of(FResultFieldsOrder.begin(), FResultFieldsOrder.end(),
                       [&](std::int32_t No) { return FFieldLinks[static_cast<std::size_t>(No)].IsAliased; });
}

std::int32_t TKLDAO::FieldsFound(const TAskedName &Field, const TAskedName &Table, bool Unhide,
                                 std::vector<std::int32_t> *FieldNumbers, bool UnhideChildrenOnly,
                                 bool ScanOnlyVisibleFields, const TChildAnswer *Known, std::int32_t *Only)
{
    const std::string_view FieldName = Field.Name();
    const std::string_view TableName = Table.Name();
    if (!FIsDerivedTable || FieldName == "*" || !(TableName.empty() || SameText(TableName, FTableAlias)) ||
        !(FShowsChildResult || ShowsAliases()))
        return LinksFound(Field, Table, Unhide, FieldNumbers, UnhideChildrenOnly, ScanOnlyVisibleFields, Known, Only);
    // Outside a derived table a listed column goes by the alias its select
    // list gave it, and by that alone: the alias may be another stored
    // column's name, which then names the aliased column, not that one; the
    // other listed columns go by the names the links answer for. A copy of
    // a result (a TOP over a select list, say) goes by the names its links
    // took from that result, whatever the names stored below.
    std::vector<std::int32_t> shown;
    if (FShowsChildResult && !FHasSetResultFields) {
        for (std::int32_t i = 0; i < FieldCount(); ++i) {
            const TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(i)];
            if (SameText(FieldName, l.FieldName) && !(ScanOnlyVisibleFields && l.IsHidden))
                shown.push_back(i);
        }
    } else {
        std::vector<std::int32_t> byName;
        LinksFound(Field, Table, false, &byName, false, ScanOnlyVisibleFields, nullptr, nullptr);
        for (std::int32_t i : FResultFieldsOrder) {
            const TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(i)];
            if ((l.IsAliased ? SameText(FieldName, l.DisplayName) : Contains(byName, i)) &&
                !(ScanOnlyVisibleFields && l.IsHidden) && !Contains(shown, i))
                shown.push_back(i);
        }
    }
    // A name no listed column goes by is looked up as the links answer it.
    if (shown.empty())
        return LinksFound(Field, Table, Unhide, FieldNumbers, UnhideChildrenOnly, ScanOnlyVisibleFields, Known, Only);
    for (std::int32_t i : shown) {
        if (FieldNumbers && !Contains(*FieldNumbers, i))
            FieldNumbers->push_back(i);
        if (Unhide && !UnhideChildrenOnly)
            FFieldLinks[static_cast<std::size_t>(i)].IsHidden = false;
    }
    if (Only)
        *Only = shown.size() == 1 ? shown.front() : -1;
    return static_cast<std::int32_t>(shown.size());
}

std::int32_t TKLDAO::LinksFound(const TAskedName &Field, const TAskedName &Table, bool Unhide,
                                std::vector<std::int32_t> *FieldNumbers, bool UnhideChildrenOnly,
                                bool ScanOnlyVisibleFields, const TChildAnswer *Known, std::int32_t *Only)
{
    const std::string_view FieldName = Field.Name();
    std::string_view TableName = Table.Name();
    // A derived table over a join answers for its own name: below it, its
    // columns are found by their names alone.
    if (!FIsAOTable && !TableName.empty() && !FTableAlias.empty() && SameText(TableName, FTableAlias)) {
        TableName = {};
        Known = nullptr;
    }
    const TAskedName unnamed({});
    const TAskedName &asked = TableName.empty() ? unnamed : Table;
    const bool unhideOwn = Unhide && !UnhideChildrenOnly;
    TCountedLinks counted;
    const TScopeExit reporting([&] {
        if (Only)
            *Only = counted.size() == 1 ? counted.front() : -1;
    });
    const auto count = [&](std::int32_t i) {
        counted.push_back(i);
        if (FieldNumbers && !Contains(*FieldNumbers, i))
            FieldNumbers->push_back(i);
        if (unhideOwn && !(FIsAOGroupBy && FieldName == "*"))
            FFieldLinks[static_cast<std::size_t>(i)].IsHidden = false;
    };
    const auto tableMatches = [&](const TKLDFieldLink &l) {
        return TableName.empty() || SameText(TableName, l.SourceTable) || SameText(TableName, l.SourceAlias);
    };
    const bool star = FieldName == "*";
    const bool hasChildren = FLeftAO || FRightAO;
    // "*" may count every link.
    if (star && FieldNumbers)
        FieldNumbers->reserve(FieldNumbers->size() + FFieldLinks.size());
    const auto fromChild = [&](TKLDAO *Child) {
        if (!Child || (Known && Known->Child != Child) ||
            (!Known && !TableName.empty() && !Child->MayAnswerFor(asked)))
            return;
        // The child's answers go to a list this operator keeps between
        // lookups (taken for the call: a lookup that comes back here finds
        // it empty).
        std::vector<std::int32_t> answers;
        answers.swap(FChildAnswers);
        answers.clear();
        const TScopeExit givingBack([&] { FChildAnswers.swap(answers); });
        if (Known)
            answers.push_back(Known->No);
        else if (Child->FieldsFound(Field, asked, Unhide, &answers, false, false) == 0)
            return;
        // A derived table's columns come in the order of its select list.
        if (Child->FIsDerivedTable) {
            for (std::int32_t no : answers)
                for (std::int32_t i = 0; i < FieldCount(); ++i)
                    if (const TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(i)];
                        l.AO == Child && l.FieldNo == no) {
                        if (!l.IsExpression && !(ScanOnlyVisibleFields && l.IsHidden))
                            count(i);
                        break;
                    }
            return;
        }
        // Links made one per column of both children, the left's first:
        // each answer has its link at a known place, checked there (in
        // the links' order, as the scan below counts them).
        if (FLeftLinkCount >= 0 && std::is_sorted(answers.begin(), answers.end())) {
            const std::int32_t offset = Child == FLeftAO.get() ? 0 : FLeftLinkCount;
            const bool placed = std::all_of(answers.begin(), answers.end(), [&](std::int32_t No) {
                const std::int32_t i = offset + No;
                return i < FieldCount() && FFieldLinks[static_cast<std::size_t>(i)].AO == Child &&
                       FFieldLinks[static_cast<std::size_t>(i)].FieldNo == No;
            });
            if (placed) {
                for (std::int32_t no : answers)
                    if (const TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(offset + no)];
                        !l.IsExpression && !(ScanOnlyVisibleFields && l.IsHidden))
                        count(offset + no);
                return;
            }
        }
        for (std::int32_t i = 0; i < FieldCount(); ++i) {
            const TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(i)];
            if (l.AO == Child && !l.IsExpression && Contains(answers, l.FieldNo) &&
                !(ScanOnlyVisibleFields && l.IsHidden))
                count(i);
        }
    };
    if (star && FIsDerivedTable && FHasSetResultFields) {
        for (std::int32_t i : FResultFieldsOrder)
            count(i);
        return static_cast<std::int32_t>(counted.size());
    }
    if (star) {
        if (FIsAOTable || !hasChildren) {
            for (std::int32_t i = 0; i < FieldCount(); ++i)
                if (tableMatches(FFieldLinks[static_cast<std::size_t>(i)]) &&
                    !(!FIsAOTable && ScanOnlyVisibleFields && FFieldLinks[static_cast<std::size_t>(i)].IsHidden))
                    count(i);
            return static_cast<std::int32_t>(counted.size());
        }
        fromChild(FLeftAO.get());
        if (TableName.empty() || SameText(TableName, FTableName))
            for (std::int32_t i = 0; i < FieldCount(); ++i)
                if (FFieldLinks[static_cast<std::size_t>(i)].IsExpression && !Contains(counted, i))
                    count(i);
        fromChild(FRightAO.get());
        return static_cast<std::int32_t>(counted.size());
    }
    fromChild(FLeftAO.get());
    fromChild(FRightAO.get());
    // Links named only by their field names, indexed by them (here, or
    // for the links copied from the left child, there): the first link of
    // that name that passes is among those of its hash.
    const TKLDAO *indexed = FNamesIndexed ? this : FLeftNamesIndexed ? FLeftAO.get() : nullptr;
    if (indexed && !FieldName.empty()) {
        const std::uint64_t hash = Field.Hash();
        const std::size_t mask = indexed->FNameSlots.size() - 1;
        std::size_t first = FFieldLinks.size();
        for (std::size_t k = hash & mask; indexed->FNameSlots[k]; k = (k + 1) & mask) {
            const std::size_t i = indexed->FNameSlots[k] - 1;
            const TKLDFieldLink &l = FFieldLinks[i];
            if (i < first && indexed->FLinkNameHashes[i] == hash && SameText(FieldName, l.FieldName) &&
                tableMatches(l) && !(ScanOnlyVisibleFields && l.IsHidden))
                first = i;
        }
        // The right child's links, after the left's, are looked through.
        for (std::size_t i = indexed == this ? first : indexed->FFieldLinks.size(); i < first; ++i) {
            const TKLDFieldLink &l = FFieldLinks[i];
            if ((SameText(FieldName, l.FieldName) || SameText(FieldName, l.DisplayName)) && tableMatches(l) &&
                !(ScanOnlyVisibleFields && l.IsHidden))
                first = i;
        }
        if (first < FFieldLinks.size() && !Contains(counted, static_cast<std::int32_t>(first)))
            count(static_cast<std::int32_t>(first));
        return static_cast<std::int32_t>(counted.size());
    }
    for (std::int32_t i = 0; i < FieldCount(); ++i) {
        const TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(i)];
        // Names of another length never match: most links of a wide join.
        if (l.FieldName.size() != FieldName.size() && l.DisplayName.size() != FieldName.size())
            continue;
        if ((SameText(FieldName, l.FieldName) || SameText(FieldName, l.DisplayName)) &&
            (tableMatches(l) || (FIsAOTable && !TableName.empty())) &&
            !(ScanOnlyVisibleFields && l.IsHidden)) {
            if (!Contains(counted, i))
                count(i);
            break;
        }
    }
    return static_cast<std::int32_t>(counted.size());
}

bool TKLDAO::MayAnswerFor(const TAskedName &Table) const
{
    const std::string_view TableName = Table.Name();
    if (TableName.empty())
        return true;
    // As FieldExists: a table answers for its own name and alias only,
    // which most names asked of a wide join's tables differ from in length.
    if (FIsAOTable)
        return (TableName.size() == FTableName.size() && SameText(TableName, FTableName)) ||
               (TableName.size() == FTableAlias.size() && SameText(TableName, FTableAlias));
    // A join finds a column through its children or through the names its
    // links were copied with, all of which are below it; a link computed
    // here may carry any name.
    if (!FTableNamesKnown || FExpressionsExists || (!FTableName.empty() && SameText(TableName, FTableName)) ||
        (!FTableAlias.empty() && SameText(TableName, FTableAlias)))
        return true;
    return std::binary_search(FTableNameHashes.begin(), FTableNameHashes.end(), Table.Hash());
}

bool TKLDAO::CollectTableNames(const TKLDAO &Child, std::vector<std::uint64_t> &Hashes)
{
    const auto add = [&](std::string_view Name) {
        if (!Name.empty())
            Hashes.push_back(NameHash(Name));
    };
    add(Child.FTableName);
    add(Child.FTableAlias);
    if (Child.FIsAOTable) {
        for (const TKLDFieldLink &l : Child.FFieldLinks) {
            if (std::string_view(l.SourceTable) != Child.FTableName)
                add(l.SourceTable);
            if (std::string_view(l.SourceAlias) != Child.FTableAlias)
                add(l.SourceAlias);
        }
        return true;
    }
    if (!Child.FTableNamesKnown || Child.FExpressionsExists)
        return false;
    // With room for the names of a table joined next to it.
    Hashes.reserve(Hashes.size() + Child.FTableNameHashes.size() + 4);
    Hashes.insert(Hashes.end(), Child.FTableNameHashes.begin(), Child.FTableNameHashes.end());
    return true;
}

std::uint64_t TKLDAO::NameHash(std::string_view Name, std::uint64_t Seed)
{
    static const std::array<unsigned char, 256> upper = [] {
        std::array<unsigned char, 256> table{};
        for (std::size_t c = 0; c < table.size(); ++c)
            table[c] = static_cast<unsigned char>(platform::UpperCaseCp1252(static_cast<char>(c)));
        return table;
    }();
    std::uint64_t h = Seed;
    for (char c : Name)
        h = (h ^ upper[static_cast<unsigned char>(c)]) * 1099511628211ULL;
    return h;
}

bool TKLDAO::FindFieldInFieldLinks(std::string_view FieldName, std::int32_t &FieldNo) const
{
    for (int pass = 0; pass < 2; ++pass)
        for (std::int32_t i = 0; i < FieldCount(); ++i) {
            const TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(i)];
            if (SameText(FieldName, pass == 0 ? l.FieldName.View() : l.DisplayName.View())) {
                FieldNo = i;
                return true;
            }
        }
    return false;
}

std::string TKLDAO::GetFieldName(std::int32_t FieldNo, bool ApplyOrderBy)
{
    CheckFieldNo(FieldNo, kErrInvalidFieldNumberInFieldInfo);
    const TKLDFieldLink &l = Link(FieldNo);
    if (l.Dataset) {
        // A set operation's link reads its left side's table, but orders
        // its own result, whose column bears the link's name.
        if (ApplyOrderBy || l.Dataset == FResultDataset.get() || l.IsExpression)
            return l.FieldName;
        const TKLDCursor *cursor = l.Dataset->Handle();
        if (cursor && l.FieldNo < cursor->FFieldDefs.GetCount())
            return cursor->FFieldDefs.GetDef(l.FieldNo)->FName;
        return l.FieldName;
    }
    if (ApplyOrderBy || !l.AO || l.AO == this || l.IsExpression)
        return l.FieldName;
    return l.AO->GetFieldName(l.FieldNo, false);
}

std::int32_t TKLDAO::GetFieldNoByVisibleNumber(std::int32_t VisibleFieldNo) const
{
    const std::vector<std::int32_t> out = OutputFields();
    if (VisibleFieldNo < 0 || VisibleFieldNo >= static_cast<std::int32_t>(out.size()))
        throw EKLDException(kErrInvalidFieldNumberOrder, {VisibleFieldNo + 1});
    return out[static_cast<std::size_t>(VisibleFieldNo)];
}

TKLDAdvancedFieldType TKLDAO::GetFieldType(std::int32_t FieldNo) const
{
    CheckFieldNo(FieldNo, kErrInvalidFieldNumberInGetFieldType);
    return Link(FieldNo).FieldType;
}

std::int32_t TKLDAO::GetFieldSize(std::int32_t FieldNo) const
{
    CheckFieldNo(FieldNo, kErrInvalidFieldNumberInGetFieldSize);
    return Link(FieldNo).FieldSize;
}

// -- Naming

void TKLDAO::MakeUniqueFieldNames()
{
    for (std::int32_t i = 0; i < FieldCount(); ++i) {
        TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(i)];
        if (l.FieldName.empty() && !l.IsExpression)
            l.FieldName = GetFieldName(i, false);
        if (l.FieldName.empty())
            l.FieldName = GenerateUniqueName("Expr");
    }
    // A join of many tables has many links: the names before i are
    // compared by a hash of their letters in one case first.
    // Open addressing over the links named so far: slot holds link + 1.
    std::size_t size = 16;
    while (size < 2 * FFieldLinks.size())
        size *= 2;
    FNamesIndexed = false;
    std::vector<std::uint32_t> &slots = FNameSlots;
    slots.assign(size, 0);
    const auto clashes = [&](std::string_view Name, std::uint64_t Hash) {
        for (std::size_t k = Hash & (size - 1); slots[k]; k = (k + 1) & (size - 1))
            if (FLinkNameHashes[slots[k] - 1] == Hash && SameText(FFieldLinks[slots[k] - 1].FieldName, Name))
                return true;
        return false;
    };
    const auto place = [&](std::size_t i, std::uint64_t Hash) {
        std::size_t k = Hash & (size - 1);
        while (slots[k])
            k = (k + 1) & (size - 1);
        slots[k] = static_cast<std::uint32_t>(i + 1);
    };
    // Links copied first from a left child whose names were made unique
    // here, unchanged since: they clash with none of their own, and their
    // hashes are known.
    std::size_t kept = 0;
    if (FLeftLinkCount > 0 && FLeftAO && FLeftAO->FLinkNameHashes.size() == FLeftAO->FFieldLinks.size() &&
        static_cast<std::size_t>(FLeftLinkCount) == FLeftAO->FFieldLinks.size() &&
        FFieldLinks.size() >= FLeftAO->FFieldLinks.size()) {
        kept = FLeftAO->FFieldLinks.size();
        // Copied just now from a child that indexes its names: the same.
        for (std::size_t i = 0; i < kept && !FLeftNamesIndexed; ++i)
            if (FFieldLinks[i].FieldName != FLeftAO->FFieldLinks[i].FieldName) {
                kept = 0;
                break;
            }
    }
    FLinkNameHashes.resize(FFieldLinks.size());
    FNameRuns.clear();
    if (kept) {
        std::copy_n(FLeftAO->FLinkNameHashes.begin(), kept, FLinkNameHashes.begin());
        FNameRuns = FLeftAO->FNameRuns;
    }
    // A table of the same size holds them where the child placed them.
    if (kept && FLeftAO->FNameSlots.size() == size) {
        slots = FLeftAO->FNameSlots;
    } else {
        for (std::size_t i = 0; i < kept; ++i)
            place(i, FLinkNameHashes[i]);
    }
    // X, then X_1, X_12, X_123: each clash appends the next counter value,
    // and the hash goes on from the name's. The extended names are made in
    // one string, whose room serves them all.
    std::string name;
    for (std::size_t i = kept; i < FFieldLinks.size(); ++i) {
        const std::string_view written = FFieldLinks[i].FieldName;
        const std::uint64_t base = NameHash(written);
        std::uint64_t hash = base;
        if (!clashes(written, hash)) {
            FLinkNameHashes[i] = hash;
            place(i, hash);
            continue;
        }
        name.assign(written);
        // The extensions up to the run's last all clash: they are links' names.
        const auto run = std::find_if(FNameRuns.begin(), FNameRuns.end(), [&](const TNameRun &r) {
            const std::string_view last = FFieldLinks[r.Link].FieldName;
            return r.BaseHash == base && last.size() > name.size() && SameText(last.substr(0, name.size()), name);
        });
        int counter = 1;
        if (run != FNameRuns.end()) {
            name += std::string_view(FFieldLinks[run->Link].FieldName).substr(name.size());
            hash = FLinkNameHashes[run->Link];
            counter = run->Counter + 1;
        }
        for (;; ++counter) {
            char digits[16];
            std::string_view suffix = "_1";
            if (counter > 1)
                suffix = std::string_view(digits, static_cast<std::size_t>(
                                                      std::to_chars(digits, digits + sizeof digits, counter).ptr - digits));
            name += suffix;
            hash = NameHash(suffix, hash);
            if (!clashes(name, hash))
                break;
        }
        FFieldLinks[i].FieldName = name;
        const TNameRun now{base, static_cast<std::uint32_t>(i), counter};
        if (run != FNameRuns.end())
            *run = now;
        else
            FNameRuns.push_back(now);
        FLinkNameHashes[i] = hash;
        place(i, hash);
    }
}
