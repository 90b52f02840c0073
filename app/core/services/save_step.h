#pragma once
// A step of a save written with several statements (a document, a quick
// entry invoice, a conversion, the VAT statistics) whose failure has a
// message of its own ("Bloque SuppLngTES 5922", ...).
//
// The rule, for every step: whatever failed, the step's message is shown and
// the save ends with SilentAbort, so that its transaction rolls back. A
// one-value query that failed inside the step has shown its own message
// first; the step's message follows it, so that the person learns which part
// of the save stopped.

#include <QString>
#include <exception>

#include "platform/ui/handler.h"
#include "platform/ui/modal_host.h"

template <typename F>
void Bloque(const QString &Message, F &&Etape)
{
    try {
        Etape();
    } catch (const std::exception &) {
        ui::ShowMessage(Message);
        ui::Abort();
    }
}
