/*
 * Decides whether a DEFAULT text is a computed expression and keeps the parsed tree for later
 * evaluation. CompileDefault makes that decision for both IsDefaultValueExpression and Compile;
 * its nullptr means that the text is a literal, not that an error occurred.
 * TKLDSQLDefaultValueExpression owns the tree and converts its result to the type of the field
 * asked for.
 */
#include "db/sql/default_value_compiler.h"

#include "db/sql/expr_operands.h"
#include "db/sql/expression.h"
#include "platform/locale/cp1252.h"

#include <vector>

namespace {

// The DEFAULT text as SQL text (UTF-8).
std::string SqlText(const TKLDVariant &Value)
{
    if (Value.IsWideStringDataType())
        return platform::Utf16ToUtf8(Value.AsWideString());
    return platform::Cp1252ToUtf8(Value.AsAnsiString());
}

bool RefersToField(const TKLDExprNode *Root)
{
    // The parser bounds the height, but a walk of our own costs no stack.
    std::vector<const TKLDExprNode *> pending{Root};
    while (!pending.empty()) {
        const TKLDExprNode *n = pending.back();
        pending.pop_back();
        // One field node anywhere in the tree is enough, since Evaluate is given no row to read a
        // field from.
        if (AsField(n))
            return true;
        for (const auto &c : n->Children)
            pending.push_back(c.get());
    }
    return false;
}

// The parsed expression when Value is a computed default, else nullptr.
std::unique_ptr<TKLDExpression> CompileDefault(const TKLDVariant &Value)
{
    if (Value.IsNull() || !Value.IsStringDataType())
        return nullptr;
    try {
        auto e = std::make_unique<TKLDExpression>();
        if (!e->ParseForDefaultValueExpression(SqlText(Value)) || RefersToField(e->Root()))
            return nullptr;
        // A trial evaluation, needed for the comparison below; a result of NULL makes the text a
        // literal.
        const TKLDVariant *v = e->GetValue(true);
        if (!v || v->IsNull())
            return nullptr;
        // 1+1 yields 2, which differs from its text; 12 yields 12 and stays a literal. The
        // comparison uses the character width of Value.
        if (Value.IsWideStringDataType() ? v->AsWideString() == Value.AsWideString()
                                         : v->AsAnsiString() == Value.AsAnsiString())
            return nullptr;
        return e;
    } catch (const std::exception &) {
        // An ordinary word may fail to parse or evaluate, so the exception ends here and the text
        // counts as a literal.
        return nullptr;
    }
}

class TKLDSQLDefaultValueExpression : public TKLDDefaultValueExpression {
public:
    explicit TKLDSQLDefaultValueExpression(std::unique_ptr<TKLDExpression> Expression)
        : FExpression(std::move(Expression))
    {
    }

    TKLDStoredValue Evaluate(TKLDBaseFieldType FieldType) override
    {
        TKLDVariant value;
        value.Assign(*FExpression->GetValue(true), true);
        value.Cast(FieldType);
        TKLDStoredValue stored(FieldType);
        // A NULL result leaves stored as it was constructed.
        if (!value.IsNull())
            stored.Assign(FieldType, value.pData(), value.DataSize());
        return stored;
    }

private:
    std::unique_ptr<TKLDExpression> FExpression;
};

} // namespace

bool IsDefaultValueExpression(const TKLDVariant &Value) { return CompileDefault(Value) != nullptr; }

std::unique_ptr<TKLDDefaultValueExpression>
TKLDSQLDefaultValueCompiler::Compile(const TKLDStoredValue &Default)
{
    if (Default.IsNull())
        return nullptr;
    TKLDVariant value;
    value.SetData(Default.Data(), Default.DataSize(), Default.DataType(), true);
    std::unique_ptr<TKLDExpression> e = CompileDefault(value);
    if (!e)
        return nullptr;
    return std::make_unique<TKLDSQLDefaultValueExpression>(std::move(e));
}

void InstallDefaultValueCompiler()
{
    // Static, because its address is handed over and has to outlast this call.
    static TKLDSQLDefaultValueCompiler compiler;
    SetDefaultValueCompiler(&compiler);
}
