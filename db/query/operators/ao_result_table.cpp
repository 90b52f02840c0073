// The result table of a materialised operator: the links it stores, its
// columns and indexes, and what is left once it is filled.

#include "db/query/operators/ao.h"

#include "db/query/operators/result_table_pool.h"
#include "db/query/operators/ao_surface_name.h"

#include "db/access/cursor.h"
#include "db/access/table.h"
#include "db/sql/expression.h"
#include "db/storage/common/exception.h"
#include "db/storage/common/unique_name.h"
#include "db/storage/common/same_text.h"

#include <algorithm>
#include <utility>

namespace {

std::string JoinNames(const TKLDStringList &Names)
{
    std::string joined;
    for (const std::string &name : Names)
        joined += (joined.empty() ? "" : ";") + name;
    return joined;
}

TKLDAdvancedFieldType StoredType(TKLDAdvancedFieldType Type)
{
    if (Type == aftAutoInc)
        return aftInteger;
    if (IsAutoincAdvancedFieldType(Type))
        return BaseToAdvancedFieldType(AdvancedToBaseFieldType(Type));
    return Type;
}

} // namespace

std::vector<std::int32_t> TKLDAO::StoredLinks() const
{
    std::vector<std::int32_t> visible;
    visible.reserve(static_cast<std::size_t>(FieldCount()));
    for (std::int32_t i = 0; i < FieldCount(); ++i)
        if (!Link(i).IsHidden)
            visible.push_back(i);
    // The statement's result shows only its select list: the other visible
    // links (join columns, columns read by conditions below) are not copied
    // into it, unless the rows go to a named table, which keeps them all.
    const bool named = !FResultTableName.empty() && FIsRootAO && FResultImmediate;
    if (!FIsRootAO || named || FResultFieldsOrder.empty())
        return visible;
    std::vector<bool> needed(static_cast<std::size_t>(FieldCount()), false);
    for (std::int32_t no : FResultFieldsOrder)
        needed[static_cast<std::size_t>(no)] = true;
    for (std::int32_t no : FDistinctFieldsMap)
        needed[static_cast<std::size_t>(no)] = true;
    for (const std::string &name : FResultIndexFieldsList) {
        std::int32_t no = -1;
        if (!FindFieldInFieldLinks(name, no))
            return visible;
        needed[static_cast<std::size_t>(no)] = true;
    }
    std::vector<std::int32_t> stored;
    stored.reserve(visible.size());
    for (std::int32_t no : visible)
        if (needed[static_cast<std::size_t>(no)])
            stored.push_back(no);
    return stored;
}

void TKLDAO::SeparateStoredNames()
{
    const std::size_t count = FStoredLinks.size();
    const auto nameOf = [&](std::size_t k) { return Link(FStoredLinks[k]).FieldName.View(); };
    // A result of a few columns is looked through pair by pair, names of
    // another length passed over at once; a wide one by hashes, in order.
    constexpr std::size_t FewColumns = 24;
    std::vector<std::uint64_t> hashes;
    if (count > FewColumns) {
        hashes.resize(count);
        for (std::size_t k = 0; k < count; ++k)
            hashes[k] = NameHash(nameOf(k));
        std::vector<std::uint64_t> sorted = hashes;
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
            return;
    }
    const auto clashes = [&](std::size_t k) {
        const std::string_view name = nameOf(k);
        for (std::size_t j = 0; j < k; ++j) {
            const std::string_view other = nameOf(j);
            if ((hashes.empty() ? other.size() == name.size() : hashes[j] == hashes[k]) && SameText(other, name))
                return true;
        }
        return false;
    };
    const auto taken = [&](std::string_view Name) {
        return std::any_of(FFieldLinks.begin(), FFieldLinks.end(),
                           [&](const TKLDFieldLink &l) { return SameText(l.FieldName.View(), Name); });
    };
    for (std::size_t k = 1; k < count; ++k) {
        if (!clashes(k))
            continue;
        // As the result names a column shown twice: name_1, name_2, ...
        TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(FStoredLinks[k])];
        const std::string written = l.FieldName.Text();
        std::string name;
        for (int n = 1; name.empty() || taken(name); ++n)
            name = written + "_" + std::to_string(n);
        l.FieldName = name;
        if (!hashes.empty())
            hashes[k] = NameHash(name);
        if (FLinkNameHashes.size() == FFieldLinks.size())
            FLinkNameHashes[static_cast<std::size_t>(FStoredLinks[k])] = NameHash(name);
        FNamesIndexed = false;
    }
}

void TKLDAO::CreateResultTable()
{
    TKLDTable &t = *FResultDataset;
    t.FieldDefs().Clear();
    t.IndexDefs().Clear();
    const bool named = !FResultTableName.empty() && FIsRootAO && FResultImmediate;
    for (std::int32_t no : FResultFieldsOrder) {
        const TKLDFieldLink &l = Link(no);
        if (l.IsHidden)
            throw EKLDException(kErrCannotAccessHiddenFieldInCreateResultTable,
                                {FTableName, l.FieldName.Text(), l.DisplayName.Text(), no});
    }
    SeparateStoredNames();
    FPlaceNamed = PlaceNamesFit(named);
    t.FieldDefs().Reserve(FStoredLinks.size());
    for (std::size_t k = 0; k < FStoredLinks.size(); ++k) {
        const TKLDFieldLink &l = Link(FStoredLinks[k]);
        // A computed text whose length no operand tells still needs one.
        const std::int32_t size = IsSizedAdvancedFieldType(l.FieldType) && l.FieldSize <= 0 ? 255 : l.FieldSize;
        t.FieldDefs().Add(SurfaceName(StoredName(l, k)), AdvancedFieldTypeToFieldType(StoredType(l.FieldType)), size);
    }
    // A part whose parent reads no column of it still counts its rows, and a
    // table needs one field: a spare one that no link reads.
    if (t.FieldDefs().Count() == 0)
        t.FieldDefs().Add(GenerateUniqueName("ROW_"), ftBoolean, 0);
    if (FTopRowCount > 0 && HasOrderBy()) {
        TKLDStringList names, desc, noCase;
        for (std::size_t i = 0; i < FResultIndexFieldsList.size(); ++i) {
            std::int32_t no = -1;
            const std::string name = FindFieldInFieldLinks(FResultIndexFieldsList[i], no)
                                         ? Link(no).FieldName.Text()
                                         : FResultIndexFieldsList[i];
            names.push_back(SurfaceName(name));
            if (FResultIndexAscDescFieldsList[i] == "DESC")
                desc.push_back(SurfaceName(name));
            if (FResultIndexCaseInsFieldsList[i] == "NO_CASE")
                noCase.push_back(SurfaceName(name));
        }
        TIndexDef &def = t.IndexDefs().Add(GenerateUniqueName("TEMPORARY_INDEX_"), JoinNames(names));
        def.DescFields = JoinNames(desc);
        def.CaseInsFields = JoinNames(noCase);
        t.SetIndexName(def.Name);
    }
    if (FDistinctApplied) {
        TKLDStringList names;
        for (std::int32_t no : FDistinctFieldsMap)
            if (IsComparableAdvancedFieldType(Link(no).FieldType) && !IsBLOBAdvancedFieldType(Link(no).FieldType))
                names.push_back(SurfaceName(Link(no).FieldName));
        if (!names.empty())
            t.IndexDefs().Add(GenerateUniqueName("TEMPORARY_INDEX_"), JoinNames(names), ixUnique);
    }
    std::string shape;
    if (named) {
        t.SetTableName(SurfaceName(FResultTableName));
        t.SetInMemory(FResultInMemory);
        if (!FResultInMemory && !FResultDatabaseName.empty())
            t.SetDatabaseName(FResultDatabaseName);
        FResultIsTemporary = false;
    } else {
        t.SetTemporary(true);
        t.SetDisableTempFiles(FDisableTempFiles);
        FResultIsTemporary = true;
        FResultShape.clear();
        // A column named afresh at every run (an expression without an
        // alias) never finds a table of its shape.
        bool stableNames = true;
        for (std::int32_t i = 0; FResultPool && stableNames && i < t.FieldDefs().Count(); ++i)
            stableNames = !IsGeneratedUniqueName(t.FieldDefs()[i].Name);
        if (FResultPool && stableNames) {
            shape = TKLDResultTablePool::ShapeOf(t);
            bool holdsRows = false;
            if (std::unique_ptr<TKLDTable> kept = FResultPool->Take(shape, holdsRows)) {
                // A kept table that does not open any more (its session's
                // work tables went with the session) gives way to a new one.
                // One holding rows of its last run opens on no record and
                // is emptied through the cursor it opened.
                try {
                    kept->SetOpenUnpositioned(holdsRows);
                    kept->Open();
                    kept->SetOpenUnpositioned(false);
                    if (!holdsRows || kept->Handle()->EmptyOpenWorkTable()) {
                        FResultDataset = std::move(kept);
                        FResultShape = std::move(shape);
                        return;
                    }
                } catch (const std::exception &) {
                }
                TKLDResultTablePool::Discard(std::move(kept));
            }
        }
        do
            t.SetTableName(GenerateUniqueName("TEMPORARY_TABLE_"));
        while (t.Exists());
    }
    // Only a table made whole goes back to the pool: one whose creation
    // failed is deleted with the operator.
    t.CreateTable();
    t.Open();
    FResultShape = std::move(shape);
}

std::string TKLDAO::PlaceName(std::size_t StoredNo) { return "Expr#" + std::to_string(StoredNo + 1); }

bool TKLDAO::PlaceNamesFit(bool Named) const
{
    // Only the statement's own result is shown through its projection, and
    // only there no index or DISTINCT names its columns.
    if (!FResultPool || !FIsRootAO || Named || FResultFieldsOrder.empty() || HasOrderBy() || FDistinctApplied)
        return false;
    bool generated = false;
    for (std::int32_t no : FStoredLinks) {
        const std::string &name = Link(no).FieldName;
        // A column that bears a name of that form keeps them all as they are.
        if (name.size() > 5 && SameText(std::string_view(name).substr(0, 5), "Expr#"))
            return false;
        generated = generated || IsGeneratedUniqueName(name);
    }
    return generated;
}

std::string TKLDAO::StoredName(const TKLDFieldLink &Link, std::size_t StoredNo)
{
    if (FPlaceNamed && IsGeneratedUniqueName(Link.FieldName))
        return PlaceName(StoredNo);
    return Link.FieldName;
}

namespace {

// Whether Table already shows the columns Names under the names Aliases, in
// that order, as the projection would: a result of every stored column under
// its own name is shown as it is.
bool ShowsProjection(const TKLDTable &Table, const TKLDStringList &Names, const TKLDStringList &Aliases)
{
    const TKLDCursor *cursor = Table.Handle();
    if (!cursor || cursor->FVisibleFieldDefs.GetCount() != static_cast<std::int32_t>(Names.size()))
        return false;
    for (std::size_t i = 0; i < Names.size(); ++i) {
        const std::int32_t physical = cursor->FFieldDefs.GetDefNumberByName(Names[i]);
        const TKLDFieldDef &shown = *cursor->FVisibleFieldDefs.GetDef(static_cast<std::int32_t>(i));
        if (physical < 0 || shown.FFieldNoReference != physical ||
            shown.FName != (Aliases[i].empty() ? cursor->FFieldDefs.GetDef(physical)->FName : Aliases[i]))
            return false;
    }
    return true;
}

} // namespace

void TKLDAO::FinishMaterialization()
{
    TKLDTable &t = *FResultDataset;
    const std::vector<std::int32_t> visible = std::move(FStoredLinks);
    FStoredLinks.clear();
    if (HasOrderBy() && !FDistinctApplied && t.IndexName().empty()) {
        for (std::string &name : FResultIndexFieldsList) {
            std::int32_t no = -1;
            if (FindFieldInFieldLinks(name, no))
                name = Link(no).FieldName;
        }
        ApplyResultIndex(t, true);
    }
    const bool project = FIsRootAO && !FResultFieldsOrder.empty();
    if (project) {
        TKLDStringList names, aliases;
        names.reserve(FResultFieldsOrder.size());
        aliases.reserve(FResultFieldsOrder.size());
        for (std::int32_t no : FResultFieldsOrder) {
            const TKLDFieldLink &l = Link(no);
            if (l.IsHidden)
                throw EKLDException(kErrCannotAccessHiddenFieldInFinishMaterialization,
                                    {FTableName, l.FieldName.Text(), l.DisplayName.Text(), no});
            const auto stored = std::find(visible.begin(), visible.end(), no);
            names.push_back(FPlaceNamed && stored != visible.end()
                                ? StoredName(l, static_cast<std::size_t>(stored - visible.begin()))
                                : l.FieldName.Text());
            aliases.push_back(l.DisplayName);
        }
        if (!ShowsProjection(t, names, aliases)) {
            // The query reads a result of its own pool through the table's
            // cursor, which it opens anew: the table itself need not reopen.
            if (FResultPool && FResultIsTemporary && t.Handle())
                t.Handle()->ApplyProjection(names, aliases);
            else
                t.ApplyProjection(names, aliases);
        }
    }
    for (std::size_t k = 0; k < visible.size(); ++k) {
        TKLDFieldLink &l = FFieldLinks[static_cast<std::size_t>(visible[k])];
        l.AO = nullptr;
        l.IsExpression = false;
        l.Expr = nullptr;
        l.Dataset = &t;
        l.FieldNo = static_cast<std::int32_t>(k);
        l.DirectAccess = true;
    }
    std::vector<bool> stored(FFieldLinks.size(), false);
    for (std::int32_t no : visible)
        stored[static_cast<std::size_t>(no)] = true;
    // A link with no column in the table reads nothing any more.
    for (std::size_t i = 0; i < FFieldLinks.size(); ++i)
        if (TKLDFieldLink &l = FFieldLinks[i]; !stored[i]) {
            l.AO = nullptr;
            l.Dataset = nullptr;
            l.Expr = nullptr;
            l.IsExpression = false;
        }
    FIsMaterialized = true;
    FLeftAONull = FRightAONull = false;
    if (FKept) {
        // Closed as when they are freed: the tables hold no lock and no
        // definition between runs, and go back to no index as they were
        // made.
        std::vector<TKLDAO *> tables;
        CollectTables(FLeftAO.get(), tables);
        CollectTables(FRightAO.get(), tables);
        for (TKLDAO *table : tables) {
            if (table->FIsLocked)
                table->UnlockTables();
            static_cast<TKLDAOTable *>(table)->CloseForNextRun();
        }
        FKept->Left = std::move(FLeftAO);
        FKept->Right = std::move(FRightAO);
    }
    FLeftAO.reset();
    FRightAO.reset();
}
