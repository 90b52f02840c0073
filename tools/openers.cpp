#include "tools/openers.h"

#include "app/core/form_openers.h"

void RegisterToolsForms() {}
