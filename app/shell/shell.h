#pragma once
// The program from its entry to its end: one instance per user session, the
// splash window, the main window (whose creation prepares everything and
// runs the company file chooser), the forms kept for the whole run, the
// message loop, and the shutdown in a fixed order.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "app/core/openers/form_openers.h"
#include "platform/ui/form.h"

class QObject;
class TEngineDialogsHost;
class TPrincipal;
class TSplashForm;

namespace platform {
class SingleInstance;
}

// The text that names the program's single instance.
inline const QString kInstanceQuivane = QStringLiteral("{0AEEDBAF-2643-4576-83B1-8C9422726E96}");

class TProgramme {
public:
    // instanceFolder: where the instance's mutex and message live; empty for
    // the user's runtime folder. The engine's dialogs are installed from here
    // to the end of the run.
    explicit TProgramme(std::vector<TStartupForm> forms, QString instanceFolder = {});
    // The shutdown: the start-up forms, the most recent first, then the main
    // window, which keeps its placement for the next run.
    ~TProgramme();
    TProgramme(const TProgramme &) = delete;
    TProgramme &operator=(const TProgramme &) = delete;

    // Everything up to the message loop. False when the program must end
    // now: another instance runs (it has been asked to come to the front and
    // no window was made), the preparation failed or the chooser was cancelled.
    bool Demarrer();
    // The message loop, until the main window has closed.
    int Executer();

    TPrincipal *Fenetre() const { return FPrincipal.get(); }
    // The start-up instances made, in creation order.
    const std::vector<std::unique_ptr<ui::Form>> &Formes() const { return FFormes; }

private:
    // The engine's wait window, password dialog and questions, on the screen
    // from the first database opened to the last one closed.
    std::unique_ptr<TEngineDialogsHost> FDialoguesMoteur;
    std::vector<TStartupForm> FTable;
    QString FInstanceFolder;
    std::unique_ptr<platform::SingleInstance> FInstance;
    std::unique_ptr<TPrincipal> FPrincipal;
    std::vector<std::unique_ptr<ui::Form>> FFormes;
};

// The program's entry: French texts and formats, the command-line options,
// the start-up with the table of start-up forms (asked for once the options
// are read, since some forms exist only with them), the message loop, the
// exit code.
int LancerQuivane(int argc, char **argv, const std::function<std::vector<TStartupForm>()> &forms);
