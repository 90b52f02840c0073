#pragma once
// What the program knows of the forms of every folder: it registers the
// openers through which the main window shows the forms of the shell and of
// the feature folders, and gathers the forms created at start-up. Kept here,
// where every library is linked, so that the shell links none of the feature
// libraries.

#include <vector>

#include "app/shell/shell.h"

// Registers the openers of the shell and of every feature folder (one
// function per folder, each the only place naming that folder's forms) and
// returns every form the start-up creates after the main window, in creation
// order, with its subsystem; a form still to come has no Create yet.
std::vector<TStartupForm> RegisterForms();
