#pragma once
// What expressions need of the layers above them, as narrow interfaces those
// layers implement: the rows of a relational operator, the BLOB text of a
// cursor's record, the names of the query dataset, and the node kinds that
// run whole statements or open tables (aggregates, subqueries, the last
// autoincrement value of a table).

#include "db/sql/data_operator.h"
#include "db/storage/common/field_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TKLDExprNode;
class TKLDLexer;
class TKLDStream;
class TKLDVariant;

// A column of a relational operator as a field reference binds to it.
struct TKLDExprRowField {
    std::string FieldName;
    TKLDAdvancedFieldType FieldType = aftUnknown;
    std::int32_t FieldSize = 0;
    std::int32_t FieldPrecision = 0;
};

class TKLDExprRowSource;

// What one look-up found in two sources asked alike: the one of them that
// has the column alone (nullptr for neither) and its number there.
struct TKLDFoundBefore {
    const TKLDExprRowSource *Sources[2] = {nullptr, nullptr};
    const TKLDExprRowSource *In = nullptr;
    std::int32_t No = -1;
};

// The current row of a relational operator of the query tree.
class TKLDExprRowSource {
public:
    virtual ~TKLDExprRowSource() = default;
    // The numbers of the columns named FieldName (and of table TableName when
    // it is not empty), names compared without regard to case. OnlyVisible
    // looks among the output columns only; Unhide also finds hidden columns of
    // the children; ChildrenOnly does not look at columns computed here.
    virtual std::vector<std::int32_t> FieldExists(std::string_view TableName,
                                                  std::string_view FieldName, bool OnlyVisible,
                                                  bool Unhide, bool ChildrenOnly) = 0;
    // How many columns FieldExists finds, with the same effect on them,
    // without listing them.
    virtual std::size_t CountFields(std::string_view TableName, std::string_view FieldName, bool OnlyVisible,
                                    bool Unhide, bool ChildrenOnly)
    {
        return FieldExists(TableName, FieldName, OnlyVisible, Unhide, ChildrenOnly).size();
    }
    // CountFields, and in Only the column's number when it finds just one
    // (-1 otherwise). Before, when given, is what the same look-up found in
    // two sources, which a source made of those two may answer from.
    virtual std::size_t CountFields(std::string_view TableName, std::string_view FieldName, bool OnlyVisible,
                                    bool Unhide, bool ChildrenOnly, std::int32_t &Only,
                                    const TKLDFoundBefore *Before)
    {
        static_cast<void>(Before);
        const std::vector<std::int32_t> found = FieldExists(TableName, FieldName, OnlyVisible, Unhide, ChildrenOnly);
        Only = found.size() == 1 ? found.front() : -1;
        return found.size();
    }
    virtual TKLDExprRowField FieldInfo(std::int32_t FieldNo) = 0;
    virtual void GetFieldValue(TKLDVariant &Value, std::int32_t FieldNo, bool Copy,
                               bool AccessHidden) = 0;
    // A grouping operator: aggregates can be evaluated on its rows.
    virtual bool IsAOGroupBy() const = 0;
    // Whether TableName is, of the tables the row is made of, only the own
    // name of one read under an alias: to a nested SELECT, and to the query
    // it is nested in, such a table goes by its alias alone.
    virtual bool HidesTableName(std::string_view TableName) const
    {
        static_cast<void>(TableName);
        return false;
    }
    // A nested SELECT reads the column FieldName of TableName from this row:
    // wherever the row is made of other rows, the column is kept as one the
    // statement names.
    virtual void KeepForNestedQuery(std::string_view TableName, std::string_view FieldName)
    {
        static_cast<void>(TableName);
        static_cast<void>(FieldName);
    }
};

// The BLOB text of a record, which a record buffer only refers to. The access
// layer's cursor implements it next to its storage view.
class TKLDExprBlobReader {
public:
    virtual ~TKLDExprBlobReader() = default;
    // The whole content of field FieldNo of the record in RecordBuffer.
    virtual std::string ReadBlobField(std::int32_t FieldNo, unsigned char *RecordBuffer) = 0;
};

// The query dataset whose SQL text is being parsed.
class TKLDExprDataset {
public:
    virtual ~TKLDExprDataset() = default;
    virtual std::string DatabaseName() const = 0;
    virtual std::string SessionName() const = 0;
};

// A table opened for LAST_AUTOINC for the life of its node.
class TKLDExprAutoincTable {
public:
    virtual ~TKLDExprAutoincTable() = default;
    // The column's type; raises 30337 when the table has no such column.
    virtual TKLDAdvancedFieldType ColumnType(std::string_view ColumnName) = 0;
    virtual std::int64_t LastAutoincValue(std::string_view ColumnName) = 0;
};

// The node kinds built by the statement layer. Without an installed
// provider, expressions that need one are refused with a clear error.
class TKLDExprNodeProvider {
public:
    virtual ~TKLDExprNodeProvider() = default;
    // Operand is nullptr for COUNT(*).
    virtual std::unique_ptr<TKLDExprNode> CreateAggregate(TKLDDataOperator Op, bool Distinct,
                                                          std::unique_ptr<TKLDExprNode> Operand) = 0;
    // Parses the SELECT at the lexer's current token and leaves the lexer after it.
    virtual std::unique_ptr<TKLDExprNode> CreateSubquery(bool MustHaveOneField,
                                                         bool MustHaveOneRow,
                                                         TKLDExprDataset *Dataset,
                                                         TKLDLexer &Lexer) = 0;
    virtual std::unique_ptr<TKLDExprAutoincTable>
    OpenAutoincTable(const std::string &SessionName, const std::string &DatabaseName,
                     const std::string &TableName, bool InMemory) = 0;
};

// The process-wide provider, or nullptr; the installer keeps it alive.
void SetExprNodeProvider(TKLDExprNodeProvider *Provider);
TKLDExprNodeProvider *ExprNodeProvider();
// The provider, or 30365 naming what needed it.
TKLDExprNodeProvider &RequireExprNodeProvider(std::string_view What);
