#pragma once
// The relational operators a SELECT runs as. Every operator offers a forward
// row cursor (First, Next, GetEof), named typed columns (its field links)
// and a result dataset. An operator with children is materialised when it
// executes: its own rows are copied into a temporary table of "TEMP" (or the
// named INTO table), its children are freed, and its links then read that
// table. Ordering, DISTINCT and grouping rely on indexes of those tables.
//
// Building order used by the statement compiler: construct bottom-up;
// SetResultFields; SetFilter (or expression ApplyFilterParts); SetIndex for
// ORDER BY; ApplyDistinct or the distinct flag of SetResultFields;
// SetTopRowCount; SetResultTable on the root for INTO; Execute(true, ...) on
// the root and read its result dataset (or its rows through First/Next and
// the output columns).

#include "db/sql/expression_services.h"
#include "db/sql/select_list_item.h"
#include "db/sql/variant.h"
#include "db/storage/common/field_types.h"
#include "db/storage/common/native_errors.h"
#include "db/storage/table/storage_cursor.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TKLDAO;
class TKLDCursor;
class TKLDDatabase;
class TKLDResultTablePool;
class TKLDStoredTablePool;
class TKLDExpression;
class TKLDStorageCursor;
class TKLDTable;

using TKLDStringList = std::vector<std::string>;

// A link's field name or the name of the table it comes from. A join's
// links keep their children's names, level after level in a long list of
// tables: a short name is held in place, a longer one once for every copy,
// so that copying a link allocates nothing.
class TKLDLinkName {
public:
    TKLDLinkName() noexcept { FInline[0] = 0; }
    TKLDLinkName(std::string_view Name) { Assign(Name); }
    TKLDLinkName(const std::string &Name) { Assign(Name); }
    TKLDLinkName(const char *Name) { Assign(Name); }
    TKLDLinkName(const TKLDLinkName &Other) noexcept : FSize(Other.FSize)
    {
        std::memcpy(FInline, Other.FInline, sizeof FInline);
        if (Shared())
            Block()->Refs.fetch_add(1, std::memory_order_relaxed);
    }
    TKLDLinkName(TKLDLinkName &&Other) noexcept : FSize(Other.FSize)
    {
        std::memcpy(FInline, Other.FInline, sizeof FInline);
        Other.FSize = 0;
    }
    TKLDLinkName &operator=(TKLDLinkName Other) noexcept
    {
        std::swap(FSize, Other.FSize);
        char bytes[sizeof FInline];
        std::memcpy(bytes, FInline, sizeof bytes);
        std::memcpy(FInline, Other.FInline, sizeof bytes);
        std::memcpy(Other.FInline, bytes, sizeof bytes);
        return *this;
    }
    ~TKLDLinkName() { Release(); }

    std::string_view View() const
    {
        return Shared() ? std::string_view(Block()->Text(), FSize) : std::string_view(FInline, FSize);
    }
    std::string Text() const { return std::string(View()); }
    operator std::string_view() const { return View(); }
    operator std::string() const { return Text(); }
    bool empty() const { return FSize == 0; }
    std::size_t size() const { return FSize; }
    void clear() noexcept
    {
        Release();
        FSize = 0;
    }
    friend bool operator==(const TKLDLinkName &A, const TKLDLinkName &B) { return A.View() == B.View(); }
    friend bool operator==(const TKLDLinkName &A, std::string_view B) { return A.View() == B; }

private:
    // A longer name: its count of holders, then its letters.
    struct TBlock {
        std::atomic<std::size_t> Refs;
        const char *Text() const { return reinterpret_cast<const char *>(this + 1); }
    };
    bool Shared() const { return FSize > sizeof FInline; }
    void Assign(std::string_view Name)
    {
        FSize = Name.size();
        if (!Shared()) {
            std::memcpy(FInline, Name.data(), Name.size());
            return;
        }
        void *room = ::operator new(sizeof(TBlock) + Name.size());
        TBlock *block = new (room) TBlock{1};
        std::memcpy(static_cast<char *>(room) + sizeof(TBlock), Name.data(), Name.size());
        std::memcpy(FInline, &block, sizeof block);
    }
    void Release() noexcept
    {
        if (TBlock *block = Shared() ? Block() : nullptr;
            block && block->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            block->~TBlock();
            ::operator delete(block);
        }
    }
    // A longer name's block, when shared, is held in the first bytes.
    TBlock *Block() const
    {
        TBlock *block;
        std::memcpy(&block, FInline, sizeof block);
        return block;
    }
    std::size_t FSize = 0;
    alignas(TBlock *) char FInline[16];
};

// One column an operator can yield. Exactly one source is used, in this
// order: Expr when IsExpression, else Dataset, else AO.
struct TKLDFieldLink {
    TKLDFieldLink() = default;
    // A link that reads link No of Child, which is Of: its names but the
    // display name, its type and size, its visibility.
    TKLDFieldLink(const TKLDFieldLink &Of, TKLDAO *Child, std::int32_t No)
        : FieldName(Of.FieldName), FieldType(Of.FieldType), FieldPrecision(Of.FieldPrecision),
          FieldSize(Of.FieldSize), AO(Child), IsHidden(Of.IsHidden), FieldNo(No), SourceTable(Of.SourceTable),
          SourceAlias(Of.SourceAlias)
    {
    }

    TKLDLinkName FieldName;
    // The name shown to the user (the select-list alias, else the written name).
    TKLDLinkName DisplayName;
    TKLDAdvancedFieldType FieldType = aftUnknown;
    std::int32_t FieldPrecision = 0;
    std::int32_t FieldSize = 0;
    TKLDAO *AO = nullptr;
    TKLDTable *Dataset = nullptr;
    // The dataset is read by its physical field numbers (else its visible ones).
    bool DirectAccess = true;
    bool IsHidden = true;
    std::int32_t FieldNo = 0;
    bool IsExpression = false;
    bool IsAggregate = false;
    // Shown under the alias its select-list item gave it: outside a derived
    // table it goes by that alias only.
    bool IsAliased = false;
    // Owned by the statement whose select list or condition it comes from.
    TKLDExpression *Expr = nullptr;
    // The table name and alias of the stored table the column comes from, so
    // that a qualified name still finds it once the operator is materialised.
    TKLDLinkName SourceTable;
    TKLDLinkName SourceAlias;
};

// A growable list of select-list items: GROUP BY, join and CORRESPONDING lists.
using TKLDFieldItems = std::vector<TKLDSelectListItem>;

// A column of a stored table, read from the bytes of the table's current
// record as its dataset reads it.
struct TKLDRecordColumn {
    std::int32_t Physical = -1;
    std::int32_t Offset = 0;
    std::int32_t Size = 0;
    TKLDBaseFieldType Type = bftUnknown;
};

class TKLDAO : public TKLDExprRowSource {
public:
    TKLDAO(std::unique_ptr<TKLDAO> LeftAO, std::unique_ptr<TKLDAO> RightAO,
           std::string TableName = {}, std::string TableAlias = {});
    TKLDAO(const TKLDAO &) = delete;
    TKLDAO &operator=(const TKLDAO &) = delete;
    ~TKLDAO() override;

    // -- Row cursor
    virtual void First();
    virtual void Next();
    virtual bool GetEof();
    virtual std::int64_t GetRecordCount();

    // A hash of Name that names alike but for case share; from the hash of
    // a prefix as Seed, the hash of the whole name.
    static std::uint64_t NameHash(std::string_view Name, std::uint64_t Seed = 1469598103934665603ULL);

    virtual void MakeUniqueFieldNames();
    virtual void Execute(bool IsRootAO, TKLDExprRowSource *ParentQueryAO,
                         TKLDStorageCursor *ParentCursor);
    virtual void SetTopRowCount(std::int64_t FirstRowNo, std::int64_t TopRowCount);
    // The select list; an expression item that becomes a link here has its
    // expression taken (ValueExpr cleared, or the item rewritten into a field
    // item naming the new link).
    virtual void SetResultFields(std::vector<TKLDSelectListItem> &FieldRefs, bool bDistinct);
    // How many links match FieldName ("*" for all) of TableName; their link
    // numbers are appended to FieldNumbers when given.
    virtual std::int32_t FieldExists(std::string_view FieldName, std::string_view TableName,
                                     bool Unhide, std::vector<std::int32_t> *FieldNumbers,
                                     bool UnhideChildrenOnly, bool ScanOnlyVisibleFields);
    // ";"-separated lists of the ORDER BY columns, the descending and the
    // case-insensitive ones.
    virtual void SetIndex(std::string_view IndexFieldNames, std::string_view DescFields,
                          std::string_view CaseInsensitiveFields);

    // -- What expressions see of the current row
    std::vector<std::int32_t> FieldExists(std::string_view TableName, std::string_view FieldName,
                                          bool OnlyVisible, bool Unhide,
                                          bool ChildrenOnly) override;
    std::size_t CountFields(std::string_view TableName, std::string_view FieldName, bool OnlyVisible, bool Unhide,
                            bool ChildrenOnly) override;
    std::size_t CountFields(std::string_view TableName, std::string_view FieldName, bool OnlyVisible, bool Unhide,
                            bool ChildrenOnly, std::int32_t &Only, const TKLDFoundBefore *Before) override;
    TKLDExprRowField FieldInfo(std::int32_t FieldNo) override;
    void GetFieldValue(TKLDVariant &Value, std::int32_t FieldNo, bool Copy,
                       bool AccessHidden) override;
    bool IsAOGroupBy() const override { return FIsAOGroupBy; }
    bool HidesTableName(std::string_view TableName) const override;
    // Where a join makes the rows, here or below, the column is unhidden.
    void KeepForNestedQuery(std::string_view TableName, std::string_view FieldName) override;
    // For every subquery Node holds, the columns of this operator's rows
    // that the subquery reads as its outer query's are kept, before any row
    // is made.
    void KeepColumnsReadBySubqueries(TKLDExprNode &Node);

    // A copy of one table's rows, all or those a condition picks, orders
    // itself when no index of the table gives the order: the index is then
    // built over the copy, whose rows the table hands over in storage order,
    // rather than over the table, whose rows would then be read one by one
    // in the index's order from all over its pages. Every ordering column
    // must be a column of the copy; otherwise the table keeps the order.
    void TakeOrderFromTable();

    bool LockTables();
    bool UnlockTables();
    bool OpenTables();
    // Keeps the condition, or ANDs it into the one already there.
    void SetFilter(std::unique_ptr<TKLDExpression> FilterExpr);
    void SetResultTable(bool InMemory, bool Immediate, std::string TableName,
                        std::string DatabaseName);
    void ApplyDistinct(std::string_view DistinctFields);
    bool FindFieldInFieldLinks(std::string_view FieldName, std::int32_t &FieldNo) const;
    std::string GetFieldName(std::int32_t FieldNo, bool ApplyOrderBy);
    // The link of output column VisibleFieldNo (from 0); 20243 beyond them.
    std::int32_t GetFieldNoByVisibleNumber(std::int32_t VisibleFieldNo) const;
    TKLDAdvancedFieldType GetFieldType(std::int32_t FieldNo) const;
    std::int32_t GetFieldSize(std::int32_t FieldNo) const;

    // The output columns: link numbers in output order.
    std::vector<std::int32_t> OutputFields() const;
    // How many output columns there are, and the first (-1 for none),
    // without making their list.
    std::int32_t OutputFieldCount(std::int32_t &First) const;
    std::int32_t FieldCount() const { return static_cast<std::int32_t>(FFieldLinks.size()); }
    const TKLDFieldLink &Link(std::int32_t FieldNo) const;
    TKLDTable *ResultDataset() const { return FResultDataset.get(); }
    // Link No as a column of the stored table this operator reads: that
    // table, or nullptr for an operator that is not a table, an expression,
    // a BLOB or a column read through another operator.
    TKLDTable *RecordColumnOf(std::int32_t No, TKLDRecordColumn &Column) const;
    // Column's value in Record, as the dataset gives it; without Copy it
    // points into the record.
    static void ReadRecordColumn(const TKLDRecordColumn &Column, const unsigned char *Record, TKLDVariant &Value,
                                 bool Copy = false);
    TKLDAO *LeftAO() const { return FLeftAO.get(); }
    TKLDAO *RightAO() const { return FRightAO.get(); }

    // -- Running the same tree again
    //
    // A table expression over one stored table read under its filter,
    // with no DISTINCT, TOP or computed column, the first rows of such a
    // table in an order (TOP), its groups or totals without HAVING, or a
    // join that reads only such tables, ordered or not
    // (TKLDAOJoin::RunsAgainOnItsTables): the trees a small SELECT runs
    // again and again.
    bool CanRunAgain();
    // Set before Execute on a tree that CanRunAgain: materialising keeps
    // the children, their tables closed and unlocked, and the links as built.
    void KeepChildForNextRun() { FKeepsChild = true; }
    // After a run that kept its children: the result table goes back to
    // its pool, as when the tree is freed. False, changing nothing, for a
    // tree that kept none.
    bool ParkForNextRun();
    // Readies a parked tree for Execute: each of its tables opens again in
    // SessionName and DatabaseName, and must have the columns the tree was
    // built on (names, types, sizes), the database the same temporary
    // files setting. False when one cannot: the tree is then only to be
    // freed.
    bool ResumeRun(const std::string &SessionName, const std::string &DatabaseName);
    // The stored tables a parked tree kept, left to right; none for a tree
    // not parked.
    std::vector<const TKLDAO *> KeptTables() const;
    TKLDExpression *Filter() const { return FFilterExpr.get(); }

    bool FIsRootAO = false;
    bool FIsAOTable = false;
    bool FIsAOGroupBy = false;
    // A join whose outer-join flag stops conditions being pushed below it.
    bool FIsOuterJoin = false;
    bool FHasSetResultFields = false;
    // The root of a derived table of the FROM list: * below it is its
    // select list, not every column of its tables.
    bool FIsDerivedTable = false;
    // Its links are its child's result columns, named as the child shows
    // them: a copy of a result whose select list is set below.
    bool FShowsChildResult = false;
    // Whether its select list shows a column under an alias other than the
    // column's name: outside a derived table that column goes by the alias.
    bool ShowsAliases() const;
    std::int64_t FTopRowCount = -1;
    std::int64_t FFirstRowNo = -1;
    std::string FResultTableName;
    bool FResultInMemory = false;
    bool FResultImmediate = false;
    std::string FResultDatabaseName;
    std::string FTableName;
    std::string FTableAlias;
    bool FIsMaterialized = true;
    bool FDisableTempFiles = false;
    bool FExpressionsExists = false;
    bool FIsLocked = false;
    // The outer query of a subquery: select-list expressions bind to it for
    // the columns this operator does not have.
    TKLDExprRowSource *FParentQueryAO = nullptr;
    TKLDStorageCursor *FParentCursor = nullptr;
    // Where a temporary result table is taken from and given back to, so
    // that a statement run again refills one; nullptr to create and delete.
    TKLDResultTablePool *FResultPool = nullptr;

protected:
    // An operator without children over a table of its own.
    TKLDAO(std::string TableName, std::string TableAlias, std::unique_ptr<TKLDTable> Table);

    // Clears what a run left in the operator and in the operators below
    // it that the run did not free, before its tree runs again.
    virtual void ResetForNextRun() {}

    virtual void InternalFirst() {}
    virtual void InternalNext() {}
    virtual bool InternalGetEof() { return false; }
    virtual std::int64_t InternalGetRecordCount();
    // The operator's rows are its only child's, one for one and in its
    // order: its moves only pass on the child's.
    virtual bool PassesChildRows() const { return false; }
    // The value of a link that reads a child or a dataset (not an expression).
    virtual void GetLinkValue(TKLDVariant &Value, const TKLDFieldLink &Link, bool Copy);

    void CheckFieldNo(std::int32_t FieldNo, const TKLDNativeError &Invalid) const;
    // For a TOP: takes the child's order into FTopOrder when no index of its
    // rows gives it, so that the first rows are kept while read instead of
    // the whole child sorted.
    void TakeChildOrderForTop();
    // Orders Table on the ORDER BY columns through an index found or made.
    void ApplyResultIndex(TKLDTable &Table, bool FreeLists);
    void ClearOrderBy();
    bool HasOrderBy() const { return !FResultIndexFieldsList.empty(); }
    void Materialize();
    // Where stored column DestFieldNo of Dest can be copied byte for byte
    // from: a column of the current record of Dataset, or the bytes the
    // operator keeps of such a column (Kept, read through KeptBytes), of the
    // same type and size. Neither for any other column.
    struct TByteCopy {
        TKLDTable *Dataset = nullptr;
        bool Kept = false;
        std::int32_t PhysicalFieldNo = 0;
        std::int32_t SourceOffset = 0;
        std::int32_t DestOffset = 0;
        std::int32_t Size = 0;
    };
    // The bytes from the record's start that hold all of Copies when they
    // copy a whole record of one table into Dest's same places, else 0.
    static std::size_t WholeRowSize(const std::vector<TByteCopy> &Copies, const TKLDCursor &Dest,
                                    std::size_t BlankSize);
    // Record made from Source, a record of Copies' one table, its first
    // WholeRow bytes copied whole (see WholeRowSize).
    static void CopyWholeRow(unsigned char *Record, const unsigned char *Source, std::size_t WholeRow,
                             const std::vector<TByteCopy> &Copies, const std::vector<unsigned char> &Blank,
                             std::int32_t FlagBytes);
    // By default a column of a stored table read through the only child.
    virtual TByteCopy ByteCopyOf(std::int32_t LinkNo, const TKLDCursor &Dest, std::int32_t DestFieldNo) const;
    // Column of Table (nullptr for bytes the operator keeps) when a value of
    // it is stored whole in field DestFieldNo of Dest.
    static TByteCopy ByteCopyInto(TKLDTable *Table, const TKLDRecordColumn &Column, const TKLDCursor &Dest,
                                  std::int32_t DestFieldNo);
    // The current row's bytes of a Kept link, nullptr for NULL.
    virtual const unsigned char *KeptBytes(std::int32_t LinkNo) const
    {
        static_cast<void>(LinkNo);
        return nullptr;
    }
    // The links whose values the result table holds: the visible ones, or
    // for the statement's result only those it shows, orders or compares.
    std::vector<std::int32_t> StoredLinks() const;
    // Appends a link that reads column FieldNo of Child.
    TKLDFieldLink &AddChildLink(TKLDAO &Child, std::int32_t FieldNo, std::string Name);
    // The same under the child's name: the link is copied whole, each of
    // its names once, then made to read the child.
    TKLDFieldLink &AddChildLink(TKLDAO &Child, std::int32_t FieldNo);
    // AddChildLink(Child, i) for every link i of Child, in their order.
    void AddChildLinks(TKLDAO &Child);

    std::unique_ptr<TKLDExpression> FFilterExpr;
    std::unique_ptr<TKLDTable> FResultDataset;
    // Where a stored table goes back to, closed, when the operator is freed
    // (see TKLDAOTable::KeepTableIn).
    TKLDStoredTablePool *FStoredPool = nullptr;
    // The result dataset is a temporary table to delete with the operator.
    bool FResultIsTemporary = false;
    // The shape the temporary result table was created with, while it can
    // go back to FResultPool; empty when it cannot.
    std::string FResultShape;
    std::vector<std::int32_t> FResultFieldsOrder;
    bool FLeftAONull = false;
    bool FRightAONull = false;
    bool FDistinctApplied = false;
    std::string FDistinctFields;
    std::vector<std::int32_t> FDistinctFieldsMap;
    TKLDStringList FResultIndexFieldsList;
    TKLDStringList FResultIndexAscDescFieldsList;
    TKLDStringList FResultIndexCaseInsFieldsList;
    std::vector<std::int32_t> FStoredLinks;
    // Set on a TOP over an order that no index gives: the child's ordering
    // links, whose first rows the result keeps while it reads them.
    struct TTopOrderColumn {
        std::int32_t ChildLink = -1;
        bool Descending = false;
        bool CaseInsensitive = false;
    };
    std::vector<TTopOrderColumn> FTopOrder;
    TKLDVariant FValue;
    std::vector<TKLDFieldLink> FFieldLinks;
    // Set by an operator whose links start with one per column of its left
    // child, then one per column of its right child, in their order: the
    // number of the left's. -1 for any other arrangement.
    std::int32_t FLeftLinkCount = -1;
    std::unique_ptr<TKLDAO> FLeftAO;
    std::unique_ptr<TKLDAO> FRightAO;
    // A table or field name a lookup asks for: its NameHash is made once,
    // when first needed, for every operator the lookup goes through.
    class TAskedName {
    public:
        explicit TAskedName(std::string_view Name) : FName(Name) {}
        std::string_view Name() const { return FName; }
        std::uint64_t Hash() const
        {
            if (!FHashed) {
                FHash = NameHash(FName);
                FHashed = true;
            }
            return FHash;
        }

    private:
        std::string_view FName;
        mutable std::uint64_t FHash = 0;
        mutable bool FHashed = false;
    };
    // False when no link can be found through the table name asked for:
    // FieldExists for it then finds nothing and changes nothing. Known for
    // a table and for a join over tables and joins; the other kinds may
    // always answer.
    bool MayAnswerFor(const TAskedName &Table) const;
    // FieldExists once MayAnswerFor(Table) holds: a join asks it of a
    // child first, so that a child of another branch is not entered.
    // Known, when given, is what the children answer this very look-up (the
    // one that found anything, Child, finding link No alone), as an earlier
    // look-up of theirs found it: they are not asked again. Only, when
    // given, gets the link counted when just one is (-1 otherwise).
    struct TChildAnswer {
        const TKLDAO *Child = nullptr;
        std::int32_t No = -1;
    };
    std::int32_t FieldsFound(const TAskedName &Field, const TAskedName &Table, bool Unhide,
                             std::vector<std::int32_t> *FieldNumbers, bool UnhideChildrenOnly,
                             bool ScanOnlyVisibleFields, const TChildAnswer *Known = nullptr,
                             std::int32_t *Only = nullptr);
    // FieldsFound as the links and the children answer it, whatever the
    // names a derived table's select list shows.
    std::int32_t LinksFound(const TAskedName &Field, const TAskedName &Table, bool Unhide,
                            std::vector<std::int32_t> *FieldNumbers, bool UnhideChildrenOnly,
                            bool ScanOnlyVisibleFields, const TChildAnswer *Known, std::int32_t *Only);
    // The NameHash of each link's name as MakeUniqueFieldNames left them,
    // which then differ from one another.
    std::vector<std::uint64_t> FLinkNameHashes;
    // Open addressing over FLinkNameHashes, a slot holding link + 1. While
    // FNamesIndexed the links are found by their field names through it:
    // no link has a display name and none was added or renamed since.
    std::vector<std::uint32_t> FNameSlots;
    // For each name MakeUniqueFieldNames had to extend, the link that holds
    // its last extension and that one's counter: every shorter extension is
    // a link's name too, so a later link of that name goes on from there.
    struct TNameRun {
        std::uint64_t BaseHash = 0;
        std::uint32_t Link = 0;
        int Counter = 0;
    };
    std::vector<TNameRun> FNameRuns;
    bool FNamesIndexed = false;
    // Set while the first links are the left child's, under its names,
    // which it indexes, and no link has a display name.
    bool FLeftNamesIndexed = false;
    static bool NamesIndexed(const TKLDAO &AO) { return AO.FNamesIndexed; }
    void ForgetNameIndex() { FNamesIndexed = false; }
    std::vector<std::int32_t> FChildAnswers;
    // Set by a join over tables and joins only: the hashes (NameHash) of
    // every table name and alias below it, those its links were copied with
    // included, sorted.
    bool FTableNamesKnown = false;
    std::vector<std::uint64_t> FTableNameHashes;
    // Adds the hashes of the names through which Child's columns can be
    // found; false when they are not known.
    static bool CollectTableNames(const TKLDAO &Child, std::vector<std::uint64_t> &Hashes);

private:
    void CreateResultTable();
    // Gives the later of two stored links of one name (a column listed
    // twice, an alias that is another column's name) a name of its own.
    void SeparateStoredNames();
    void FillResultTable();
    // FillResultTable of a TOP with FTopOrder: the rows of the child that
    // sort first, in their order, ties in the order read.
    void FillTopRows();
    void FinishMaterialization();
    void CopyLinkValue(std::int32_t SrcFieldNo, std::int32_t DestFieldNo);
    void DropResultTable();
    // A pooled result of the statement shows its columns under their
    // aliases: those named afresh at every run (expressions without an
    // alias) are stored under names of their place instead, so that the
    // next run finds a table of the same shape.
    static std::string PlaceName(std::size_t StoredNo);
    bool PlaceNamesFit(bool Named) const;
    // The name stored column StoredNo, which holds Link, has in the table.
    std::string StoredName(const TKLDFieldLink &Link, std::size_t StoredNo);

    bool FPlaceNamed = false;
    // What materialising changes of a tree that runs again, as built.
    struct TKeptChild {
        std::unique_ptr<TKLDAO> Left;
        std::unique_ptr<TKLDAO> Right;
        std::vector<TKLDFieldLink> Links;
        std::vector<std::uint64_t> LinkNameHashes;
        std::vector<std::uint32_t> NameSlots;
        std::vector<TNameRun> NameRuns;
        bool NamesIndexed = false;
        // The ORDER BY, which ordering the result uses up.
        TKLDStringList IndexFields;
        TKLDStringList IndexWays;
        TKLDStringList IndexCases;
        // TOP's counts, which filling the result uses up.
        std::int64_t TopRowCount = -1;
        std::int64_t FirstRowNo = -1;
    };
    bool FKeepsChild = false;
    std::unique_ptr<TKeptChild> FKept;
    // Appends the stored tables of the tree under AO, left to right.
    static void CollectTables(TKLDAO *AO, std::vector<TKLDAO *> &Tables);
};

// A stored table of the FROM clause; its table component is owned.
class TKLDAOTable : public TKLDAO {
public:
    TKLDAOTable(std::string TableName, std::string TableAlias, TKLDDatabase *DB,
                std::unique_ptr<TKLDTable> Table);
    // The table goes back to Pool once closed, on no index, when the operator
    // is freed with no filter or master set on it, for a next build to open
    // again instead of making a new one; Pool outlives the operator.
    void KeepTableIn(TKLDStoredTablePool &Pool);
    // Closes the table of a tree kept for its next run (on no index, as it
    // was made); the bounds its SQL filter made, and their plan, wait for
    // the next Execute's cursor.
    void CloseForNextRun();
    // Opens the closed table again in SessionName and DatabaseName: False,
    // leaving it closed, when it cannot or no longer has the columns the
    // operator was built on (names, types, sizes), or the database another
    // temporary files setting.
    bool ReopenForNextRun(const std::string &SessionName, const std::string &DatabaseName);
    // Set before Execute on the table of a tree kept for its next run:
    // the order it is read in, which Execute uses up, is set again when
    // it reopens.
    void KeepOrderForNextRun() { FKeepsOrder = true; }
    // Whether the operator, read live as a statement's whole tree, may be
    // closed for its next run and executed again there.
    bool MayRunAgainLive() const;

    void Execute(bool IsRootAO, TKLDExprRowSource *ParentQueryAO,
                 TKLDStorageCursor *ParentCursor) override;
    void SetResultFields(std::vector<TKLDSelectListItem> &FieldRefs, bool bDistinct) override;
    // The select list restricts the visible fields of a live result.
    void ApplyProjectionForLiveResult();
    // False for a table whose rows another operator reads (a copy, TOP):
    // its result is never live, and SetResultFields then keeps no
    // projection for it.
    bool FMayBeLiveResult = true;
    // Whether Execute may be called again on the executed operator: it then
    // only sets the filter again, with no order or DISTINCT to apply twice.
    bool CanExecuteAgain() const { return !HasOrderBy() && !FDistinctApplied && !FReadsBackward; }
    // Execute again under the outer query, cursor and outer record buffer
    // the last Execute bound the filter to, the filter unchanged since: its
    // fields read the outer row's new values where they read the old ones,
    // so only the plan and bitmap the old values chose are dropped. False,
    // doing nothing, when anything it was bound to changed.
    bool ExecuteForNewOuterRow(TKLDExprRowSource *ParentQueryAO, TKLDStorageCursor *ParentCursor);
    // Whether ExecuteForNewOuterRow would find the filter bound as it is.
    bool KeepsFilterBinding(TKLDExprRowSource *ParentQueryAO, TKLDStorageCursor *ParentCursor) const;

    void First() override;
    // First for a reader that asks only whether a row comes, and reads
    // nothing of it: any matching row may stand first.
    void FirstOfAny();
    void Next() override;
    bool GetEof() override;

    TKLDDatabase *FDatabase = nullptr;

protected:
    std::int64_t InternalGetRecordCount() override;

private:
    // Rows asked for in the reverse order of the table's primary key, by a
    // parent that reads them one by one, come from the key's end: no index
    // over the whole table is built for them.
    bool ReadPrimaryKeyBackward(TKLDTable &Table);

    bool FReadsBackward = false;
    // What the last Execute bound the filter to; Filter null when it bound
    // none. The table's own record buffer is bound again by every test.
    struct TFilterBinding {
        const TKLDExpression *Filter = nullptr;
        const TKLDExprRowSource *ParentQueryAO = nullptr;
        const TKLDStorageCursor *ParentCursor = nullptr;
        const unsigned char *ParentBuffer = nullptr;
    };
    TFilterBinding FBoundFilter;
    TKLDKeptScanRecipe FKeptScan;
    bool FKeepsOrder = false;
    TKLDStringList FKeptIndexFields, FKeptIndexWays, FKeptIndexCases;
    TFilterBinding FilterBinding(TKLDExprRowSource *ParentQueryAO, TKLDStorageCursor *ParentCursor) const;
    std::vector<std::string> FProjectionNames;
    std::vector<std::string> FProjectionAliases;
};
