/*
 * Hands out one shared set of routines, created empty on first call.
 */
#include "requests/request_form/menu_hooks.h"

TMenusDemande &MenusDemande()
{
    static TMenusDemande menus;
    return menus;
}
