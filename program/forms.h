#pragma once
// What the program knows of the forms of every folder: the forms created at
// start-up, and the openers through which the main window shows the forms
// of the feature folders. Kept here, where every library is linked, so that
// the shell links none of the feature libraries.

#include <vector>

#include "app/shell/shell.h"

// Every form the start-up creates after the main window, in creation order,
// with its subsystem; a form still to come has no Create yet.
std::vector<TStartupForm> StartupForms();

// Registers the openers of the shell and of every feature folder: one
// function per folder, each the only place naming that folder's forms.
void RegisterForms();
