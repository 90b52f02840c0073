#pragma once
// Puts the forms of the customers and suppliers in the table of openers,
// under their class names, and lists their start-up entries; they are
// opened with a TOuvertureListeTiers (app/core/openers/hand_overs.h). The only
// file that names them for the rest of the program.

#include <QString>
#include <vector>

#include "app/core/openers/form_openers.h"

std::vector<TStartupForm> RegisterPartiesForms();
