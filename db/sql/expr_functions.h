#pragma once
// Function nodes: string functions, date and time functions, system values
// (LAST_AUTOINC, ROWNUM), CAST, CASE and COALESCE, and MIMETOBIN.

#include "db/sql/data_operator.h"
#include "db/sql/date_formater.h"
#include "db/sql/expr_node.h"
#include "db/storage/common/date_time.h"

#include <memory>
#include <string>
#include <vector>

class TKLDExprAutoincTable;

// doCONCAT, doUPPER, doLOWER, doTRIM, doLTRIM, doRTRIM, doLENGTH, doPOS, doSUBSTRING.
class TKLDExprNodeStringFunction : public TKLDExprNode {
public:
    using TKLDExprNode::TKLDExprNode;

    TKLDVariant &GetDataValue() override;
    std::unique_ptr<TKLDExprNode> Clone() const override
    {
        return CopyInto(std::make_unique<TKLDExprNodeStringFunction>());
    }
    TKLDExprNodeKind Kind() const override { return TKLDExprNodeKind::StringFunction; }
    TKLDAdvancedFieldType GetDataType() override;
    std::int32_t GetDataSize() override;

private:
    void EvaluateText();
    void EvaluatePos();
};

// doSYSDATE, doCURRENT_DATE, doCURRENT_TIME, doTODATE, doTOSTRING, doEXTRACT.
class TKLDExprNodeDateFunction : public TKLDExprNode {
public:
    // The clock functions.
    explicit TKLDExprNodeDateFunction(TKLDDataOperator Op) : TKLDExprNode(Op) {}
    // TODATE and TOSTRING: the mask is compiled once.
    TKLDExprNodeDateFunction(TKLDDataOperator Op, std::unique_ptr<TKLDExprNode> Node,
                             const std::string &FormatStr);
    TKLDExprNodeDateFunction(TKLDDataOperator Op, TKLDDateTimeExtractField ExtractField,
                             std::unique_ptr<TKLDExprNode> ExtractSource);

    TKLDVariant &GetDataValue() override;
    TKLDAdvancedFieldType GetDataType() override;
    std::int32_t GetDataSize() override;

    std::unique_ptr<TDateFormater> DateFormater;
    TKLDDateTimeExtractField ExtractDateTimeField = dtefYear;
};

// doLASTAUTOINC, doROWNUM.
class TKLDExprNodeSystem : public TKLDExprNode {
public:
    // LAST_AUTOINC opens its table here and keeps it for the node's life.
    TKLDExprNodeSystem(TKLDDataOperator Op, const std::string &SessionName,
                       const std::string &DatabaseName, std::string TableName,
                       std::string ColumnName, bool InMemory);
    ~TKLDExprNodeSystem() override;

    TKLDVariant &GetDataValue() override;
    TKLDAdvancedFieldType GetDataType() override;
    std::int32_t GetDataSize() override { return 0; }

    std::string FTableName;
    std::string FColumnName;
    bool FInMemory;
    std::unique_ptr<TKLDExprAutoincTable> FTable;
    TKLDAdvancedFieldType FFieldType = aftInteger;
    std::int32_t FRowNumValue = 0;
};

class TKLDExprNodeCast : public TKLDExprNode {
public:
    // The operand is the first child, the size expression (or none) the second.
    TKLDExprNodeCast(std::unique_ptr<TKLDExprNode> Node, TKLDAdvancedFieldType CastType,
                     std::unique_ptr<TKLDExprNode> CastSizeNode);

    TKLDVariant &GetDataValue() override;
    TKLDAdvancedFieldType GetDataType() override { return FCastType; }
    // Raises 30466 for an operand type without a text width.
    std::int32_t GetDataSize() override;

    TKLDAdvancedFieldType FCastType;
    TKLDExprNode *LCastSizeNode = nullptr;
};

// CASE (simple or searched) and COALESCE. Every operand is also a child.
class TKLDExprNodeCase : public TKLDExprNode {
public:
    static std::unique_ptr<TKLDExprNodeCase>
    CreateSimpleCase(std::unique_ptr<TKLDExprNode> InputExpression);
    static std::unique_ptr<TKLDExprNodeCase> CreateSearchedCase();
    static std::unique_ptr<TKLDExprNodeCase>
    CreateCoalesce(std::vector<std::unique_ptr<TKLDExprNode>> Nodes);

    void AddWhenExpression(std::unique_ptr<TKLDExprNode> Node);
    void AddResultExpression(std::unique_ptr<TKLDExprNode> Node);
    void SetElseResultExpression(std::unique_ptr<TKLDExprNode> Node);

    TKLDVariant &GetDataValue() override;
    TKLDAdvancedFieldType GetDataType() override;
    // Wraps, once, every result whose type differs from the node's in a CAST.
    std::int32_t GetDataSize() override;

    std::vector<TKLDExprNode *> FWhenExpressions;
    std::vector<TKLDExprNode *> FResultExpressions;
    TKLDExprNode *FElseResultExpression = nullptr;
    TKLDExprNode *FInputExpression = nullptr;
    std::vector<TKLDExprNode *> FCoalesceNodes;
    bool FIsCoalesceExpression = false;

private:
    TKLDExprNodeCase() = default;
    void CastToNodeType(TKLDExprNode *&Node, TKLDAdvancedFieldType Type);
};

class TKLDExprNodeBlob : public TKLDExprNode {
public:
    using TKLDExprNode::TKLDExprNode;

    TKLDVariant &GetDataValue() override;
    TKLDAdvancedFieldType GetDataType() override { return aftString; }
    std::int32_t GetDataSize() override { return 0; }
};
