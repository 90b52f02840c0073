#include "products/openers.h"

#include "app/core/form_openers.h"

void RegisterProductsForms() {}
