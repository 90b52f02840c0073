#include "program/forms.h"

#include "app/shell/openers.h"
#include "documents/openers.h"
#include "parties/openers.h"
#include "printing/openers.h"
#include "products/openers.h"
#include "quickentry/openers.h"
#include "requests/openers.h"
#include "tools/openers.h"

std::vector<TStartupForm> RegisterForms()
{
    std::vector<TStartupForm> forms;
    for (const auto Register : {RegisterShellForms, RegisterDocumentsForms, RegisterPartiesForms,
                                RegisterProductsForms, RegisterRequestsForms, RegisterPrintingForms,
                                RegisterQuickentryForms, RegisterToolsForms}) {
        std::vector<TStartupForm> folder = Register();
        std::move(folder.begin(), folder.end(), std::back_inserter(forms));
    }
    return forms;
}
