#pragma once
// Puts the shell's own forms that other places of the shell open in the
// table of openers, under their class names, with their request fields:
// the launcher dialogs of the main window (the print-or-modify choice, the
// print output choice, the payments chooser), the company file chooser, the
// company settings form, the style dialog, the backup and restore dialog
// and the link form; and lists the shell's start-up entries. The program
// calls it once, with the registration of every feature folder.

#include <vector>

#include "app/core/openers/form_openers.h"

std::vector<TStartupForm> RegisterShellForms();
