#include "requests/request_routines.h"

#include "platform/ui/modal_host.h"
#include "requests/payment_requests.h"

// The routine of each request code, one line per code, in code order.
void InscrireTableDemandes()
{
    InscrireDemande(0, {Proc0Pmt, {}, {}, {}});
    InscrireDemande(11, {Proc11AnnulPmt, {}, {}, {}});
    // Request 20 is kept dressed as the supplier payments, and does nothing.
    InscrireDemande(20, {[](TDemandeEnCours &) { ui::ShowMessage(QStringLiteral("INACTIF")); }, {}, {}, {}});
}
