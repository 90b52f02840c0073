#include "documents/openers.h"

#include "app/core/form_openers.h"

void RegisterDocumentsForms() {}
