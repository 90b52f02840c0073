#pragma once
// One entry of a SELECT list, as the statement parser fills it and the
// expression and operator layers read it.

#include <cstdint>
#include <string>

class TKLDExpression;
class TKLDExprRowSource;

struct TKLDSelectListItem {
    std::string TableName;
    bool AllFields = false;
    std::string FieldName;
    bool IsExpression = false;
    bool IsDuplicatedField = false;
    TKLDExpression *ValueExpr = nullptr;
    // The AS alias.
    std::string Pseudonym;
    // A column of a join condition, as its extraction found it: the only
    // match among the two sources asked, in FoundIn at column FoundNo, by a
    // look-up that unhid it. Null when not found so.
    const TKLDExprRowSource *FoundIn = nullptr;
    std::int32_t FoundNo = -1;
};
