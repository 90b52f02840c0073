#pragma once
// The program speaks French whatever the machine's locale: Qt's own texts
// (standard buttons, context menus of the edits, the file dialogs) come from
// Qt's French translations, and numbers and dates read the French way
// (decimal comma, "dd/MM/yyyy").

class QCoreApplication;

// Installs the translations into app and makes French the default locale.
// False when Qt's French translations could not be loaded (the program then
// runs with Qt's English texts for its standard buttons).
bool InstallerFrancais(QCoreApplication &app);
