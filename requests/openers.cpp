#include "requests/openers.h"

#include "app/core/form_openers.h"
#include "requests/payment_warnings.h"

namespace {

// The payment warnings take no request field: their texts are their own and
// their answer goes to the main window's fields.
template <typename T>
TFormOpener Modal()
{
    return [](TPrincipal &, const TFormRequest &) { return ui::Form::Create<T>()->ShowModal(); };
}

} // namespace

void RegisterRequestsForms()
{
    TFormOpeners &openers = TFormOpeners::Instance();
    openers.Register(formes::AvertissementQuestPmt, Modal<TFrmAvertissementQuestPmt>());
    openers.Register(formes::AvertissementQuestPmtBS, Modal<TFrmAvertissementQuestPmtBS>());
    openers.Register(formes::AvertissementDlgPmt, Modal<TFrmAvertissementDlgPmt>());
}
