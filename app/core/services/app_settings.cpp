/*
 * Keeps window bounds, position rule and state between runs. A derived constructor calls Define,
 * which ties setting names to integer fields and defaults, then LoadSettings, which fills the
 * fields through those ties; its destructor writes them back. In between, ApplyTo puts the values
 * on a widget and StoreFrom takes them from one. Loading and saving reach only what Define listed,
 * so Define has to come first.
 */
#include "app/core/services/app_settings.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/settings/settings_file.h"
#include "platform/ui/containers.h"

namespace {

const QString kMainKey = QStringLiteral("\\Software\\vx3\\vezarorurevezadezude\\ProgEcran");
const QString kFormsKey = QStringLiteral("\\Software\\vx\\vezarorurevezadezude\\ProgEcran");

QSize ScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the size is -1 by -1; as a default it makes ApplyTo skip the resize.
    return screen ? screen->size() : QSize();
}

} // namespace

void TPlacementSettings::Define(const Layout &layout, std::vector<Value> before,
                                std::vector<Value> after)
{
    FKey = layout.Key;
    // The names in before are kept as given, while those in after get the prefix below. Only
    // TAppSettings passes any here, and its prefix is empty.
    FValues = std::move(before);
    // The list holds pointers into this very object, so a copied list would still write to the
    // first object's fields.
    const auto add = [&](const char *name, int *field, int fallback) {
        FValues.push_back({layout.Prefix + QLatin1String(name), field, fallback});
    };
    add("LastPosition", &FLastPosition, layout.Position);
    add("LastWindowState", &FLastWindowState, 0);
    add("LastLeft", &FLastLeft, 0);
    add("LastTop", &FLastTop, 0);
    add("LastWidth", &FLastWidth, layout.Width);
    add("LastHeight", &FLastHeight, layout.Height);
    for (Value &v : after) {
        v.Name = layout.Prefix + v.Name;
        FValues.push_back(std::move(v));
    }
}

void TPlacementSettings::LoadSettings()
{
    try {
        const platform::SettingsKey key = platform::SettingsKey::Open(FKey, true);
        for (const Value &v : FValues) {
            // Caught per value, so one unreadable entry costs only itself and the loop goes on.
            try {
                *v.Field = key.ValueExists(v.Name) ? key.ReadInteger(v.Name) : v.Default;
            } catch (const platform::SettingsError &) {
                *v.Field = v.Default;
            }
        }
    } catch (const platform::SettingsError &) {
        // With zeros, ApplyTo moves the form to 0,0 and neither resizes nor centres it.
        for (const Value &v : FValues)
            *v.Field = 0;
    }
}

void TPlacementSettings::SaveSettings() const
{
    // The derived destructors call this, and an exception leaving a destructor would end the
    // program.
    try {
        platform::SettingsKey key = platform::SettingsKey::Open(FKey, true);
        for (const Value &v : FValues)
            key.WriteInteger(v.Name, *v.Field);
    } catch (const platform::SettingsError &) {
        // A placement that cannot be kept is lost quietly; the window opens
        // at its defaults next time.
    }
}

void TPlacementSettings::ApplyTo(QWidget &form, const QWidget *mainForm) const
{
    form.move(FLastLeft, FLastTop);
    // The size must be set before the centring below, which works from the frame's size.
    if (FLastWidth > 0 && FLastHeight > 0)
        form.resize(FLastWidth, FLastHeight);
    // Stays invalid under any other rule, which skips the centring and keeps the stored corner.
    QRect around;
    if (FLastPosition == poScreenCenter || (FLastPosition == poMainFormCenter && !mainForm)) {
        if (const QScreen *screen = form.screen())
            around = screen->geometry();
    } else if (FLastPosition == poMainFormCenter) {
        around = mainForm->frameGeometry();
    }
    // A 400 by 300 frame centred on a 1000 by 800 area at 0,0 gets its corner at 300,250.
    if (around.isValid()) {
        QRect frame = form.frameGeometry();
        frame.moveCenter(around.center());
        form.move(frame.topLeft());
    }
    // Comes last, so the bounds above are set before the form is minimized or maximized. An
    // unknown stored number leaves the state alone.
    switch (FLastWindowState) {
    case 0: form.setWindowState(Qt::WindowNoState); break;
    case 1: form.setWindowState(Qt::WindowMinimized); break;
    case 2: form.setWindowState(Qt::WindowMaximized); break;
    default: break;
    }
}

void TPlacementSettings::StoreFrom(const QWidget &form)
{
    FLastPosition = poDesigned;
    const Qt::WindowStates state = form.windowState();
    // Both bits can be set at once; minimized then wins.
    FLastWindowState = state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0;
    // The position counts the window frame and the size does not, matching move() and resize() in
    // ApplyTo.
    FLastLeft = form.x();
    FLastTop = form.y();
    FLastWidth = form.width();
    FLastHeight = form.height();
}

TAppSettings::TAppSettings()
{
    const QSize screen = ScreenSize();
    // Runs in the constructor body, after the fields' own initialisers, which would otherwise
    // reset the loaded values to 0.
    Define({kMainKey, QString(), poScreenCenter, screen.width(), screen.height()},
           {{QStringLiteral("LastPageIndex"), &FLastPageIndex, 0}},
           {{QStringLiteral("LastTreeWidth"), &FLastTreeWidth, 285}});
    LoadSettings();
}

// Saving belongs here and not in the base destructor: by then FLastPageIndex and FLastTreeWidth,
// which the list points to, would be gone.
TAppSettings::~TAppSettings() { SaveSettings(); }

void TAppSettings::ApplyToMain(QWidget &window, ui::PageControl &pages) const
{
    try {
        // The index comes from an earlier run, so its range is tested before Page() is asked for
        // it.
        if (FLastPageIndex >= 0 && FLastPageIndex < pages.PageCount() &&
            pages.Page(FLastPageIndex)->TabVisible())
            pages.SetActivePageIndex(FLastPageIndex);
        ApplyTo(window);
    } catch (const std::exception &) {
        // The window keeps what was applied; it opens all the same.
    }
}

void TAppSettings::StoreFromMain(const QWidget &window, const ui::PageControl &pages, int treeWidth)
{
    FLastPageIndex = pages.ActivePageIndex();
    StoreFrom(window);
    FLastTreeWidth = treeWidth;
    // Written at once, so the placement does not wait for the destructor, which saves again.
    SaveSettings();
}

TAppSettingsB::TAppSettingsB(int defaultHeight)
{
    // defaultHeight counts only while no "PrLastHeight" is stored.
    Define({kFormsKey, QStringLiteral("Pr"), poMainFormCenter, 1200, defaultHeight}, {},
           {{QStringLiteral("LastZoneImgTxt"), &FLastZoneImgTxt, 320}});
    LoadSettings();
}

TAppSettingsB::~TAppSettingsB() { SaveSettings(); }

TAppSettingsC::TAppSettingsC(int defaultHeight)
{
    // The "Tr" prefix keeps this picture height apart from the "Pr" one under the same key.
    Define({kFormsKey, QStringLiteral("Tr"), poMainFormCenter, 1200, defaultHeight}, {},
           {{QStringLiteral("LastZoneImgTxt"), &FLastZoneImgTxt, 320}});
    LoadSettings();
}

TAppSettingsC::~TAppSettingsC() { SaveSettings(); }

TAppSettingsD::TAppSettingsD()
{
    // Both lists are empty, so just the six common values are kept.
    Define({kFormsKey, QStringLiteral("Lf"), poMainFormCenter, 1300, 800}, {}, {});
    LoadSettings();
}

TAppSettingsD::~TAppSettingsD() { SaveSettings(); }

TAppSettingsE::TAppSettingsE()
{
    Define({kFormsKey, QStringLiteral("Lg"), poMainFormCenter, 1200, 820}, {}, {});
    LoadSettings();
}

TAppSettingsE::~TAppSettingsE() { SaveSettings(); }

TAppSettingsF::TAppSettingsF()
{
    Define({kFormsKey, QStringLiteral("Ld"), poMainFormCenter, 1250, 800}, {}, {});
    LoadSettings();
}

TAppSettingsF::~TAppSettingsF() { SaveSettings(); }

TAppSettingsG::TAppSettingsG()
{
    // The main window's key already has a "LastTreeWidth"; the prefix makes this one
    // "AgdLastTreeWidth", so neither overwrites the other.
    Define({kMainKey, QStringLiteral("Agd"), poScreenCenter, 835, 525}, {},
           {{QStringLiteral("LastTreeWidth"), &FLastTreeWidth, 480}});
    LoadSettings();
}

TAppSettingsG::~TAppSettingsG() { SaveSettings(); }

TAppSettingsRTD::TAppSettingsRTD()
{
    Define({kFormsKey, QStringLiteral("Rtd"), poMainFormCenter, 1052, 720}, {}, {});
    LoadSettings();
}

TAppSettingsRTD::~TAppSettingsRTD() { SaveSettings(); }
