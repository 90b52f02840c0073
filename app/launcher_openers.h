#pragma once
// Puts the main window's launcher dialogs in the table of openers, under
// their class names, with their request fields: the print-or-modify choice
// (RcptTypeDocFrm, RcptTypeTiersFrm, RcptTypeIdDoc, RcptTypeIdTiers), the
// print output choice and the payments chooser (none).

void RegisterLauncherDialogs();

// Puts the company settings form in the table of openers under
// "TFrmLwChxDoss" (its request fields are told at the opener).
void RegisterCompanySettingsForm();
