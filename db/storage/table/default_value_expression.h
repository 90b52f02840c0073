#pragma once
// A DEFAULT that is computed when a record is inserted (NOW, 1+1) rather than
// copied. Telling one from a literal text, and evaluating it, needs the SQL
// expression engine, which sits above the storage layer: it installs a
// compiler here when it starts. Until one is installed, a text default is a
// literal on a text field and refused on any other field.

#include "db/storage/common/field_types.h"
#include "db/storage/schema/stored_value.h"

#include <memory>

class TKLDDefaultValueExpression {
public:
    virtual ~TKLDDefaultValueExpression() = default;
    // The value for a new record, already cast to FieldType.
    virtual TKLDStoredValue Evaluate(TKLDBaseFieldType FieldType) = 0;
};

class TKLDDefaultValueCompiler {
public:
    virtual ~TKLDDefaultValueCompiler() = default;
    // The compiled expression when the non-empty text Default is an
    // expression without field references; nullptr when it is a literal.
    virtual std::unique_ptr<TKLDDefaultValueExpression> Compile(const TKLDStoredValue &Default) = 0;
};

// The process-wide compiler, or nullptr; the installer keeps it alive.
void SetDefaultValueCompiler(TKLDDefaultValueCompiler *Compiler);
TKLDDefaultValueCompiler *DefaultValueCompiler();
