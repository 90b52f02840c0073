#include "requests/request_routines.h"

#include "requests/payment_requests.h"

// The routine of each request code, one line per code, in code order.
void InscrireTableDemandes()
{
    InscrireDemande(0, {Proc0Pmt, {}, {}, {}});
    InscrireDemande(11, {Proc11AnnulPmt, {}, {}, {}});
}
