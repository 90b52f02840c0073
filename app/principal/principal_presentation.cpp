// The presentations of the main window's two areas and the screen style:
// kept program-wide in the registry, applied at start-up and whenever the
// style dialog changes them.

#include <QCoreApplication>
#include <QScreen>

#include "app/core/openers/form_openers.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "platform/skins/skin_manager.h"

namespace {

// Keeps three codes, for the upper area, the lower area and the screen style, in members of the
// main window and in the registry under these names. The Definir methods load the members without
// changing the display; the Appliquer methods store a new code and then refresh the window from
// the members. PlanPresentation translates the two area codes into a plan, which the
// AppliquerPlanPresentation callback carries out, while the style code goes to the skin manager.
const QString kTop = QStringLiteral("Doss_PresentationActive");
const QString kBottom = QStringLiteral("Doss_PresentationActiveBas");
const QString kSkin = QStringLiteral("Doss_PresentationActiveSkin");

// A program-wide code, or the default (written) when it is absent.
QString ReadCode(const QString &name, const QString &fallback)
{
    try {
        if (ExisteRegistreGlob(name))
            return LectRegistreGlob(name);
        // If this write throws, the catch below still lets the default be returned, so a registry
        // failure does not reach the caller.
        EcritRegistreGlob(name, fallback);
    } catch (const std::exception &) {
    }
    return fallback;
}

} // namespace

void TPrincipal::DefinirPresentationHaut(const QString &Defaut)
{
    CodeEcrPpalPresentation = ReadCode(kTop, Defaut);
}

void TPrincipal::DefinirPresentationBas(const QString &Defaut)
{
    CodeEcrPpalPresentationBas = ReadCode(kBottom, Defaut);
}

void TPrincipal::DefinirPresentationSkin(const QString &Defaut)
{
    CodeEcrPpalSkin = ReadCode(kSkin, Defaut);
}

void TPrincipal::AppliquerPresentationHaut(const QString &Code)
{
    // An empty code stores nothing and applies the current presentation again.
    if (!Code.isEmpty()) {
        CodeEcrPpalPresentation = Code;
        EcritRegistreGlob(kTop, Code);
    }
    AppliquerChangtPresentation();
    // Pending events are handled here, so other handlers of the window can run between the new
    // layout and the skin.
    QCoreApplication::processEvents();
    AppliquerChangtPresentationSkin();
    FormResize();
    QCoreApplication::processEvents();
}

void TPrincipal::AppliquerPresentationBas(const QString &Code)
{
    if (!Code.isEmpty()) {
        CodeEcrPpalPresentationBas = Code;
        EcritRegistreGlob(kBottom, Code);
    }
    AppliquerChangtPresentation();
    QCoreApplication::processEvents();
    AppliquerChangtPresentationSkin();
    FormResize();
    QCoreApplication::processEvents();
}

void TPrincipal::AppliquerPresentationSkin(const QString &Code)
{
    if (!Code.isEmpty()) {
        CodeEcrPpalSkin = Code;
        EcritRegistreGlob(kSkin, Code);
    }
    AppliquerChangtPresentationSkin();
}

int TPrincipal::HauteurPresentationHaut(const QString &Code)
{
    const QString name = UpperHeightValueName(Code);
    const int fallback = DefaultUpperHeight(Code);
    // A code without a value name has no stored height, so the registry is neither read nor
    // written.
    if (name.isEmpty())
        return fallback;
    if (!ExisteRegistreGlob(name)) {
        EcritRegistreGlob(name, QString::number(fallback));
        return fallback;
    }
    // A height that is not a number is not corrected, only ignored.
    bool ok = false;
    // " 120 " gives 120, while "12,5" fails to parse and gives the default. Zero and negative
    // numbers are returned as stored.
    const int height = LectRegistreGlob(name).trimmed().toInt(&ok);
    return ok ? height : fallback;
}

void TPrincipal::EnregHauteurPresentationHaut(const QString &Code, int Height)
{
    const QString name = UpperHeightValueName(Code);
    if (!name.isEmpty())
        EcritRegistreGlob(name, QString::number(Height));
}

PresentationPlan TPrincipal::PlanPresentation(int MonitorWidth)
{
    PresentationPlan plan;
    const QString &top = CodeEcrPpalPresentation;
    // A code without a value name leaves Upper unset. The last field is true only for code C on a
    // monitor that IsLargeTileMonitor accepts.
    if (!UpperHeightValueName(top).isEmpty())
        plan.Upper = PresentationPlan::Top{top, HauteurPresentationHaut(top),
                                           top == u"C" && IsLargeTileMonitor(MonitorWidth)};
    const QString &bottom = CodeEcrPpalPresentationBas;
    // C sets Lower with both flags false, which differs from an unknown code, where Lower is not
    // set at all.
    if (bottom == u"A")
        plan.Lower = PresentationPlan::Bottom{true, false};
    else if (bottom == u"B")
        plan.Lower = PresentationPlan::Bottom{false, true};
    else if (bottom == u"C")
        plan.Lower = PresentationPlan::Bottom{false, false};
    return plan;
}

void TPrincipal::AppliquerChangtPresentation()
{
    const QScreen *monitor = screen();
    // Without a screen the width counts as 0. Building the plan can also write a missing default
    // height to the registry, even when no callback is set.
    const PresentationPlan plan = PlanPresentation(monitor ? monitor->geometry().width() : 0);
    if (AppliquerPlanPresentation)
        AppliquerPlanPresentation(plan);
    QCoreApplication::processEvents();
}

void TPrincipal::AppliquerChangtPresentationSkin()
{
    // An unknown style code leaves the current skin in place.
    const std::optional<ScreenStyle> style = ScreenStyleOf(CodeEcrPpalSkin);
    if (!style)
        return;
    platform::SkinManager &skins = platform::SkinManager::Instance();
    // Style F's navigation bar painter takes its skin after the skin manager.
    const bool navBarAfter = style->Code == u"F";
    if (!navBarAfter)
        skins.SetNavBarSkin(style->NavBarSkin);
    skins.SetSkin(style->Skin, 0, style->Saturation);
    if (navBarAfter)
        skins.SetNavBarSkin(style->NavBarSkin);
    QCoreApplication::processEvents();
}

void TPrincipal::LancementEcranSkins(QObject *)
{
    // Nothing is caught here: an exception from Open goes to the caller.
    TFormOpeners::Instance().Open(*this, formes::Styles);
}
