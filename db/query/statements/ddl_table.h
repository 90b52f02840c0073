#pragma once
// The table definition statements: CREATE, DROP, TRUNCATE, ALTER and RENAME
// TABLE. Each turns its SQL into the definitions of a table component and
// calls the component's create, delete, empty, rename or restructure
// operation; none touches storage directly.

#include "db/access/adv_defs.h"
#include "db/query/statements/sql_command.h"
#include "db/sql/variant.h"
#include "db/storage/common/native_errors.h"

#include <optional>

struct TKLDAdvFieldDef;
class TKLDDatabase;
class TKLDTable;

// One column definition; only the options the statement gave are set.
struct TSQLFieldDef {
    std::string FieldName;
    bool CreateIfNotExists = false;
    std::optional<TKLDAdvancedFieldType> FieldType;
    std::optional<std::int32_t> Length;
    std::optional<bool> Required;
    std::optional<std::int64_t> AutoincIncrement;
    std::optional<std::int64_t> AutoincLastValue;
    std::optional<std::int64_t> AutoincMinValue;
    std::optional<std::int64_t> AutoincMaxValue;
    std::optional<bool> AutoincCycled;
    std::optional<std::int32_t> BlobBlockSize;
    std::optional<TCompressionAlgorithm> BlobCompressionAlgorithm;
    std::optional<std::uint8_t> BlobCompressionMode;
    std::optional<TKLDVariant> DefaultValue;
    std::optional<TKLDVariant> MinValue;
    std::optional<TKLDVariant> MaxValue;
};
using TSQLFieldDefs = std::vector<TSQLFieldDef>;

struct TKLDIndexField {
    std::string FieldName;
    bool desc = false;
    bool nocase = false;
};

struct TKLDDDLIndexEntry {
    std::string IndexName;
    bool Unique = false;
    bool Primary = false;
    std::vector<TKLDIndexField> IndexFields;
};

class TKLDDDLTableManipulation : public TKLDSQLCommand {
public:
    std::string Password;
    std::string DatabaseName;
    std::string TableName;
    std::string TableAlias;
    TSQLFieldDefs SQLFieldDefs;
    std::vector<TKLDDDLIndexEntry> Indexes;

protected:
    using TKLDSQLCommand::TKLDSQLCommand;

    // The table name at the current token.
    void ParseTable();
    // "(" element {"," element} ")" from the current token: column
    // definitions and index elements; reading moves past the ")".
    void ParseElements();
    void ParseColumnDef(TSQLFieldDef &Def);
    void ParseAutoincOptions(TSQLFieldDef &Def);
    void ParseDefault(TSQLFieldDef &Def, bool &ExpressionDefault);
    void ParseIndexElement();
    void ParseIndexColumns(std::vector<TKLDIndexField> &Columns);
    std::int64_t ParseInteger(const TKLDNativeError &NotInteger, const TKLDNativeError &TooBig);
    // Nothing may follow the statement (30246).
    void CheckEnd();

    // The statement's table component, with a database component of its
    // own when a database file was named.
    std::unique_ptr<TKLDTargetTable> MakeTableComponent(TKLDQuery &Query, bool WithColumns);
    // The column definitions and index entries into the table's definitions.
    void SetFieldDefs(TKLDTable &Table) const;
    void SetIndexDefs(TKLDTable &Table) const;
    static void CopyGivenOptions(const TSQLFieldDef &Sql, TKLDAdvFieldDef &Def);
};

class TKLDDDLCreateTable : public TKLDDDLTableManipulation {
public:
    void Parse() override;
    void ExecSQL(TKLDQuery &Query, bool IsRoot, bool RequestLive, bool &ReadOnly, TKLDAO *ParentQueryAO,
                 TKLDCursor *ParentCursor) override;

    bool FCreateIfNotExists = false;

private:
    friend class TKLDSQLCommand;
    using TKLDDDLTableManipulation::TKLDDDLTableManipulation;
};

class TKLDDDLDropTable : public TKLDDDLTableManipulation {
public:
    void Parse() override;
    void ExecSQL(TKLDQuery &Query, bool IsRoot, bool RequestLive, bool &ReadOnly, TKLDAO *ParentQueryAO,
                 TKLDCursor *ParentCursor) override;

private:
    friend class TKLDSQLCommand;
    using TKLDDDLTableManipulation::TKLDDDLTableManipulation;
};

class TKLDDDLTruncateTable : public TKLDDDLTableManipulation {
public:
    void Parse() override;
    void ExecSQL(TKLDQuery &Query, bool IsRoot, bool RequestLive, bool &ReadOnly, TKLDAO *ParentQueryAO,
                 TKLDCursor *ParentCursor) override;

private:
    friend class TKLDSQLCommand;
    using TKLDDDLTableManipulation::TKLDDDLTableManipulation;
};

enum TAlterType : std::uint8_t { atAdd, atDrop, atModify, atRenameColumn, atRenameTable };

class TKLDDDLAlterTable : public TKLDDDLTableManipulation {
public:
    void Parse() override;
    void ExecSQL(TKLDQuery &Query, bool IsRoot, bool RequestLive, bool &ReadOnly, TKLDAO *ParentQueryAO,
                 TKLDCursor *ParentCursor) override;

    TAlterType AlterType = atAdd;
    std::unique_ptr<std::vector<std::string>> DropColumnNamesList;
    std::vector<std::string> RenameColumnOldNamesList;
    std::vector<std::string> RenameColumnNewNamesList;
    std::string NewTableName;

protected:
    friend class TKLDSQLCommand;
    using TKLDDDLTableManipulation::TKLDDDLTableManipulation;

private:
    void Execute(TKLDQuery &Query);
};

class TKLDDDLRenameTable : public TKLDDDLAlterTable {
public:
    void Parse() override;

private:
    friend class TKLDSQLCommand;
    using TKLDDDLAlterTable::TKLDDDLAlterTable;
};
