#pragma once
// The program speaks French whatever the machine's locale: Qt's own texts
// (standard buttons, context menus of the edits, the file dialogs) come from
// Qt's French translations, and numbers and dates read the French way
// (decimal comma, "dd/MM/yyyy").

class QCoreApplication;

// Makes Qt's system locale French: the file dialogs date their files and
// size them with it, not with the default locale. It is read from the
// environment, so this runs before the application object exists. The C
// library's own number format stays "C" (see InstallerFrancais).
void ImposerLocaleSystemeFrancaise();

// Installs the translations into app and makes French the default locale.
// False when Qt's French translations could not be loaded (the program then
// runs with Qt's English texts for its standard buttons).
bool InstallerFrancais(QCoreApplication &app);
