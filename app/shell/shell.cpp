#include "app/shell/shell.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>

#include "app/core/services/developer_option.h"
#include "app/shell/engine_dialogs_host.h"
#include "app/shell/french.h"
#include "app/principal/principal.h"
#include "app/shell/splash.h"
#include "platform/instance/single_instance.h"
#include "platform/memory/heap_policy.h"
#include "platform/ui/handler.h"

TProgramme::TProgramme(std::vector<TStartupForm> forms, QString instanceFolder)
    : FDialoguesMoteur(std::make_unique<TEngineDialogsHost>()), FTable(std::move(forms)),
      FInstanceFolder(std::move(instanceFolder))
{
}

TProgramme::~TProgramme()
{
    while (!FFormes.empty())
        FFormes.pop_back();
    if (FPrincipal) {
        ui::RunHandler([this] { FPrincipal->FormDestroy(); });
        FPrincipal.reset();
    }
}

bool TProgramme::Demarrer()
{
    FInstance = std::make_unique<platform::SingleInstance>(kInstanceQuivane, FInstanceFolder);
    if (!FInstance->Start()) {
        // The running window may be on another display, or hidden: the one
        // who started the program is told why nothing opens.
        std::fputs("Quivane est déjà ouvert dans cette session : sa fenêtre a été ramenée au premier plan.\n",
                   stderr);
        return false;
    }
    // The chooser's modal loop runs during the start-up: a second start can
    // already bring the window back then.
    QObject::connect(FInstance.get(), &platform::SingleInstance::RestoreRequested, FInstance.get(), [] {
        if (Principal)
            ui::RunHandler([] { Principal->RestaurationInstance(); });
    });

    auto splash = ui::Form::Create<TSplashForm>();
    splash->Afficher();
    FPrincipal = ui::Form::Create<TPrincipal>();
    if (FPrincipal->FinApplicationDemandee)
        return false;
    for (const TStartupForm &form : FTable)
        if (form.Create)
            FFormes.push_back(form.Create());
    splash->repaint();
    splash->close();
    QObject::connect(FPrincipal.get(), &ui::Form::Closed, qApp, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    return true;
}

int TProgramme::Executer() { return QApplication::exec(); }

int LancerQuivane(int argc, char **argv, const std::function<std::vector<TStartupForm>()> &forms)
{
    platform::KeepFreedHeapMemory();
    ImposerLocaleSystemeFrancaise();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quivane"));
    // No display name: Qt would add it to the title of every window.
    QApplication::setApplicationVersion(QStringLiteral(QUIVANE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("quivane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/quivane/quivane.png")));
    // The hidden start-up forms are not windows the user sees: the program
    // ends when its main window closes, not when the last visible one does.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallerFrancais(app);
    LireOptionDeveloppeur(QApplication::arguments());
    TProgramme programme(forms());
    if (!programme.Demarrer())
        return 0;
    return programme.Executer();
}
