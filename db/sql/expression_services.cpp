/*
 * Keeps the installed provider in one plain pointer, read afresh by both getters at each call.
 */
#include "db/sql/expression_services.h"

#include "db/storage/common/exception.h"

namespace {
TKLDExprNodeProvider *GProvider = nullptr;
}

void SetExprNodeProvider(TKLDExprNodeProvider *Provider) { GProvider = Provider; }
TKLDExprNodeProvider *ExprNodeProvider() { return GProvider; }

TKLDExprNodeProvider &RequireExprNodeProvider(std::string_view What)
{
    // Installing nullptr later brings this refusal back.
    if (!GProvider)
        throw EKLDException(kErrNotAvailableExpression, {What});
    return *GProvider;
}
