#include "app/principal.h"

void TPrincipal::CreationSurfaces() {}
