#include "program/forms.h"

#include "app/shell/openers.h"
#include "documents/openers.h"
#include "parties/openers.h"
#include "printing/openers.h"
#include "products/openers.h"
#include "requests/openers.h"
#include "tools/openers.h"

using namespace Qt::Literals::StringLiterals;

std::vector<TStartupForm> RegisterForms()
{
    std::vector<TStartupForm> forms;
    for (const auto Register : {RegisterShellForms, RegisterDocumentsForms, RegisterPartiesForms,
                                RegisterProductsForms, RegisterRequestsForms, RegisterPrintingForms,
                                RegisterToolsForms}) {
        std::vector<TStartupForm> folder = Register();
        std::move(folder.begin(), folder.end(), std::back_inserter(forms));
    }
    // The quick entry, whose folder is still to come.
    forms.push_back({u"TFrmSaiKs"_s, 10, {}});
    forms.push_back({u"TFrmXXSai"_s, 10, {}});
    return forms;
}
