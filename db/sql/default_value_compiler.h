#pragma once
// DEFAULT texts that are expressions (NOW, 1+1) rather than literals: told
// apart and evaluated with the SQL expression parser, for the storage layer's
// field definitions.

#include "db/sql/variant.h"
#include "db/storage/table/default_value_expression.h"

// True when Value is a non-null text that parses whole as a value expression
// without field references, yields a value, and that value's text differs
// from the text itself: NOW and 1+1 are expressions, 'abc' and 12 literals.
bool IsDefaultValueExpression(const TKLDVariant &Value);

class TKLDSQLDefaultValueCompiler : public TKLDDefaultValueCompiler {
public:
    std::unique_ptr<TKLDDefaultValueExpression> Compile(const TKLDStoredValue &Default) override;
};

// Installs the process-wide compiler (idempotent); part of InstallSqlServices.
void InstallDefaultValueCompiler();
