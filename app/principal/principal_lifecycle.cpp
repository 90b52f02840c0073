// The main window from its creation to its destruction: the preparation that
// makes the program usable, the choice of a company file over the shown
// window, the first activation, the close and the placement kept for the next
// run; and minimizing, which takes every window of the program along.

#include <QApplication>
#include <QWindowStateChangeEvent>

#include "app/core/services/app_settings.h"
#include "app/core/openers/form_openers.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "platform/ui/containers.h"
#include "platform/ui/handler.h"

void TPrincipal::FormCreate()
{
    LectureSeparateurs();
    AutoriserLctAlrm = false;
    DossRegistreLocRacine = QStringLiteral("\\Software\\vx3\\vezarorurevezadezude");
    DefinirPresentationHaut(QStringLiteral("C"));
    DefinirPresentationBas(QStringLiteral("A"));
    DefinirPresentationSkin(QStringLiteral("G"));
    Settings = std::make_unique<TAppSettings>();
    Settings->ApplyToMain(*this, *MultiPagePpal);
    LargeurPanneauGauche(Settings->FLastTreeWidth);
    AppliquerChangtPresentation();
    AppliquerChangtPresentationSkin();
    NbLgnsGrille = 25;
    StrNbLgnsGrille = QStringLiteral("25");
    DefinirNomsDossiers();
    OuverturePreparation(this);
    try {
        PreparationDonnees();
    } catch (...) {
        // Nothing can be used without the data folder and its databases: the
        // error is shown and the program ends.
        DemanderFinApplication();
        throw;
    }
    show();
    // The user opens or creates a company file, or cancels, which ends the
    // program; a chooser that failed to show leaves the default company open.
    int choice = ui::mrNone;
    ui::RunHandler([&] { choice = TFormOpeners::Instance().Open(*this, formes::ChoixDossier); });
    if (choice == ui::mrAbort) {
        DemanderFinApplication();
        return;
    }
    MultiPagePpalChange(MultiPagePpal);
}

void TPrincipal::FormShow()
{
    // Only the window the start-up prepared (it holds the placement) has
    // databases to read.
    if (!Settings)
        return;
    Rappels.clear();
    BusyAlarm = false;
    if (PanneauLiens)
        ui::RunHandler([this] { MajListeLnkPpal(this); });
    ui::RunHandler([this] { RegulListeTauxTva(); });
    // A failed query has been reported by the query service; the flag keeps
    // its value.
    ui::RunHandler([this] {
        OK_BLOQ_SAIMODFRES_YN =
            InterroX(QStringLiteral("SELECT TbDoss_DiversDoss FROM TbDoss WHERE TbDoss_IdDoss = '1'"))
                    .isEmpty()
                ? QStringLiteral("N")
                : QStringLiteral("Y");
    });
    try {
        const QString name = QStringLiteral("DOSS_SCDECR_IMPR");
        DOSS_SCDECR_IMPR = ExisteRegistreGlob(name) ? LectRegistreGlob(name) : QStringLiteral("Y");
    } catch (const std::exception &) {
        DOSS_SCDECR_IMPR = QStringLiteral("Y");
    }
}

void TPrincipal::AfficherOngletQuitte()
{
    const int index = Settings ? Settings->FLastPageIndex : -1;
    if (index >= 0 && index < MultiPagePpal->PageCount() && MultiPagePpal->Page(index)->TabVisible())
        MultiPagePpal->SetActivePageIndex(index);
}

void TPrincipal::FormClose()
{
    try {
        const QString automatic = QStringLiteral("Doss_ActiveReportSvgAutom");
        if (ExisteRegistreGlob(automatic) && LectRegistreGlob(automatic) == u"Y") {
            const QString folder = QStringLiteral("Loca_DossSauvegarde");
            const QString location = ExisteRegistreGlob(folder) ? LectRegistreGlob(folder) : QString();
            if (!location.trimmed().isEmpty()) {
                // Silent: the backup reports its own failures.
                SvgAutom = QStringLiteral("Y");
                PrepaLanctSauvegardePpal(location);
            } else {
                TskMessageBox(0, QString(), QString(),
                              QStringLiteral("Sauvegarde impossible. Le dossier de sauvegarde n'est "
                                             "pas disponible.\rIl faut revoir les paramêtres et créer "
                                             "un dossier de sauvegarde. Voir menu 'Fichier > "
                                             "Sauvegarde et restauration'"),
                              QStringLiteral("Remarque..."), 64);
            }
        }
    } catch (const std::exception &) {
        // Closing is never refused; the lists are freed all the same.
    }
    ClearSharedLists();
}

void TPrincipal::FormDestroy()
{
    if (!Settings)
        return;
    Settings->StoreFromMain(*this, *MultiPagePpal,
                            EcrPpalPanelGauche ? EcrPpalPanelGauche->width() : Settings->FLastTreeWidth);
    Settings.reset();
}

bool TPrincipal::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && !FActivee) {
        FActivee = true;
        ui::RunHandler([this] { AfficherOngletQuitte(); });
    }
    return ui::Form::event(e);
}

void TPrincipal::changeEvent(QEvent *e)
{
    ui::Form::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange)
        return;
    const bool was = static_cast<QWindowStateChangeEvent *>(e)->oldState() & Qt::WindowMinimized;
    if (isMinimized() && !was) {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window == this || !window->isVisible() || window->isMinimized())
                continue;
            FMinimisees.append(window);
            window->setWindowState(window->windowState() | Qt::WindowMinimized);
        }
    } else if (!isMinimized() && was) {
        for (const QPointer<QWidget> &window : std::as_const(FMinimisees))
            if (window)
                window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        FMinimisees.clear();
        raise();
        activateWindow();
    }
}
