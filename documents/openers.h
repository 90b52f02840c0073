#pragma once
// Puts the forms of the document entry and editing in the table of openers,
// under their class names, and lists their start-up entries. The only file
// that names them for the rest of the program; their request fields that the
// main window sets are in app/core/openers/form_openers.h (entete::).

#include <vector>

#include "app/core/openers/form_openers.h"

std::vector<TStartupForm> RegisterDocumentsForms();
