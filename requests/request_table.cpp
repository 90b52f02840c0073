#include "requests/request_routines.h"

// The routine of each request code, one line per code, in code order.
void InscrireTableDemandes()
{
}
