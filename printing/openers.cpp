#include "printing/openers.h"

#include "app/core/form_openers.h"

void RegisterPrintingForms() {}
