#pragma once
// Puts the forms of the document requests, payments and banking in the table
// of openers, under their class names, and lists their start-up entries. The
// only file that names them for the rest of the program.

#include <vector>

#include "app/core/openers/form_openers.h"

std::vector<TStartupForm> RegisterRequestsForms();
