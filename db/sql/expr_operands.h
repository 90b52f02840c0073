#pragma once
// The leaves of expressions: constants, and references to a field of a
// cursor's record buffer or of a relational operator's current row.

#include "db/sql/expr_node.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

class TKLDExprNodeConst : public TKLDExprNode {
public:
    TKLDExprNodeConst() = default;
    explicit TKLDExprNodeConst(const TKLDVariant &Literal) { Value.Assign(Literal, true); }
    // A literal of a statement's values, one each: kept blocks (block_pool.h).
    static void *operator new(std::size_t Bytes);
    static void operator delete(void *Block, std::size_t Bytes) noexcept;

    TKLDVariant &GetDataValue() override { return Value; }
    std::unique_ptr<TKLDExprNode> Clone() const override;
    TKLDExprNodeKind Kind() const override { return TKLDExprNodeKind::Const; }
    TKLDAdvancedFieldType GetDataType() override;
    // Characters of 8-bit text, bytes of UTF-16 text, 0 otherwise.
    std::int32_t GetDataSize() override;
    bool CanBeAssigned(TKLDExprRowSource *, TKLDExprRowSource *, TKLDStorageCursor *,
                       bool) override
    {
        return true;
    }

    // A LIKE pattern of the form prefix% (at least one character before it, no "_").
    bool IsLikePatternEqualToPartialComparePattern() const;
    bool IsLowerCase() const;
    bool IsUpperCase() const;
    // Drops the pattern's trailing "%".
    void TruncateForPartialCompare();

    // The lexer's value of the parameter this constant was copied from, so
    // that a run with a new value can copy it again; nullptr for a literal.
    const TKLDVariant *ParamSource = nullptr;
    // The literal of the command it was read from (TToken::LiteralNo), so
    // that the same command with another literal there can take its value;
    // -1 for none.
    std::int32_t LiteralNo = -1;
};

class TKLDExprNodeField : public TKLDExprNode {
public:
    // Field names compare case-insensitively; binds at once when Cursor is given.
    TKLDExprNodeField(TKLDStorageCursor *Cursor, std::string FieldName, std::string TableName);
    // A column of a condition, made again for each build: kept blocks.
    static void *operator new(std::size_t Bytes);
    static void operator delete(void *Block, std::size_t Bytes) noexcept;

    TKLDVariant &GetDataValue() override;
    std::unique_ptr<TKLDExprNode> Clone() const override;
    TKLDExprNodeKind Kind() const override { return TKLDExprNodeKind::Field; }
    void AssignAO(TKLDExprRowSource *AO, TKLDExprRowSource *ParentQueryAO,
                  TKLDStorageCursor *ParentCursor) override;
    void AssignCursor(TKLDStorageCursor *Cursor, TKLDExprRowSource *ParentQueryAO,
                      TKLDStorageCursor *ParentCursor) override;
    void AssignCursorBuffer(unsigned char *Buffer, bool ApplyToParentQueryFields) override;
    bool CollectBufferFields(std::vector<std::int32_t> &FieldNos) const override;
    // Raises 30284 while unbound.
    TKLDAdvancedFieldType GetDataType() override;
    std::int32_t GetDataSize() override { return FFieldSize; }
    std::int32_t GetPrecision() override { return FFieldPrecision; }
    bool CanBeAssigned(TKLDExprRowSource *AO, TKLDExprRowSource *ParentQueryAO,
                       TKLDStorageCursor *ParentCursor, bool ForHavingClause) override;
    void ReplacePseudonyms(std::span<const TKLDSelectListItem> SelectList) override;
    bool CanBeUsedInGroupBy(std::string_view GroupByFields) override;

    bool TryAssignAO(TKLDExprRowSource *AOToAssign);
    bool FindFieldInCursor(const TKLDStorageCursor *Cursor, std::int32_t &FieldNo) const;
    void FillItem(TKLDSelectListItem &Item) const;

    TKLDStorageCursor *LCursor = nullptr;
    TKLDExprRowSource *LAO = nullptr;
    unsigned char *LRecordBuffer = nullptr;
    std::string FTableName;
    std::string FFieldName;
    std::string FFieldNameInAO;
    std::int32_t FFieldNo = -1;
    std::int32_t FFieldOffsetInBuffer = 0;
    TKLDAdvancedFieldType FFieldType = aftUnknown;
    TKLDBaseFieldType FBaseFieldType = bftUnknown;
    std::int32_t FFieldSize = 0;
    std::int32_t FFieldPrecision = 0;
    // The field belongs to the outer query (a correlated reference).
    bool FGetFromParent = false;
    // Look the field up among the operator's output columns only (HAVING).
    bool FScanOnlyVisibleFieldsInAO = false;

private:
    void BindToCursor(TKLDStorageCursor *Cursor, std::int32_t FieldNo);
    // Whether the table the field is qualified by, if any, is the one
    // Cursor's statement reads it as.
    bool NamesTableOf(const TKLDStorageCursor &Cursor) const;
    std::string QualifiedName() const;

    // Where the name FFoundName was found in the field list of this stamp:
    // bound again to the same cursor, row after row, it is not looked up again.
    mutable std::uint64_t FFoundStamp = 0;
    mutable std::int32_t FFoundNo = -1;
    mutable std::string FFoundName;
};

// Node as a constant or a field reference, nullptr when it is neither.
template <typename Node> auto *AsConst(Node *N)
{
    using Const = std::conditional_t<std::is_const_v<Node>, const TKLDExprNodeConst, TKLDExprNodeConst>;
    return N && N->Kind() == TKLDExprNodeKind::Const ? static_cast<Const *>(N) : nullptr;
}
// Adds the constants under Node that stand for a statement's parameters;
// False when a subquery is among its nodes.
bool CollectParameterConstants(TKLDExprNode &Node, std::vector<TKLDExprNodeConst *> &Constants);
// The same for the constants read from the command's literals.
bool CollectLiteralConstants(TKLDExprNode &Node, std::vector<TKLDExprNodeConst *> &Constants);
template <typename Node> auto *AsField(Node *N)
{
    using Field = std::conditional_t<std::is_const_v<Node>, const TKLDExprNodeField, TKLDExprNodeField>;
    return N && N->Kind() == TKLDExprNodeKind::Field ? static_cast<Field *>(N) : nullptr;
}
