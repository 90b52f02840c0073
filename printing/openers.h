#pragma once
// Puts the forms of the document printing and presentation in the table of
// openers, under their class names, and lists their start-up entries; their
// request fields are in app/core/openers/print_request.h. The only file that names
// them for the rest of the program.

#include <vector>

#include "app/core/openers/form_openers.h"

std::vector<TStartupForm> RegisterPrintingForms();
