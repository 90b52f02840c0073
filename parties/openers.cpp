#include "parties/openers.h"

#include "app/core/form_openers.h"

void RegisterPartiesForms() {}
