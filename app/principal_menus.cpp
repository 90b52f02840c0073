#include "app/principal.h"

void TPrincipal::CreationMenus() {}
