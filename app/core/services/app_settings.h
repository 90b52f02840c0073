#pragma once
// Window placements kept between runs: the main window's (TAppSettings) and
// those of the large forms of the other folders (the siblings). Each object
// loads its integers from the settings when created and writes them back when
// destroyed. Values are 32-bit integers under the placement key; the siblings'
// names carry a prefix of their own ("TrLastHeight"), and copies of a class
// share their stored values while each copy keeps its own defaults.
//
// A key that cannot be opened leaves every field 0 and saves nothing, without
// a message. A value that cannot be read as an integer takes its default, so
// a form always gets a usable placement.

#include <QString>
#include <vector>

class QWidget;

namespace ui {
class PageControl;
}

// Ordinals of the form position rule.
enum PositionRule : int {
    poDesigned = 0,
    poScreenCenter = 4,
    poMainFormCenter = 6,
};

// What every placement holds, and how a form applies and stores it.
class TPlacementSettings {
public:
    TPlacementSettings(const TPlacementSettings &) = delete;
    TPlacementSettings &operator=(const TPlacementSettings &) = delete;
    virtual ~TPlacementSettings() = default;

    int FLastPosition = 0;
    int FLastWindowState = 0; // 0 normal, 1 minimized, 2 maximized
    int FLastLeft = 0;
    int FLastTop = 0;
    int FLastWidth = 0;
    int FLastHeight = 0;

    // Writes every value.
    void SaveSettings() const;

    // Bounds, the position rule when it is not 0 (centred on mainForm for
    // poMainFormCenter; on the screen when there is none), then the window
    // state. A size of 0 keeps the form's own.
    void ApplyTo(QWidget &form, const QWidget *mainForm = nullptr) const;
    // Position rule 0, the window state and the current bounds. Once stored,
    // a form reopens where it was left instead of being centred again.
    void StoreFrom(const QWidget &form);

protected:
    struct Value {
        QString Name;
        int *Field;
        int Default;
    };
    struct Layout {
        QString Key;
        QString Prefix;
        int Position;
        int Width;
        int Height;
    };

    TPlacementSettings() = default;
    // The six common values under layout's names and defaults, between the
    // values of the class before and after them (in the order they are kept).
    void Define(const Layout &layout, std::vector<Value> before, std::vector<Value> after);
    void LoadSettings();

private:
    QString FKey;
    std::vector<Value> FValues;
};

// The main window: the common values plus the active document tab and the
// width of the navigation panel.
class TAppSettings final : public TPlacementSettings {
public:
    TAppSettings();
    ~TAppSettings() override;

    int FLastPageIndex = 0;
    int FLastTreeWidth = 0;

    // The stored tab when it is visible, then the placement; an error leaves
    // what was already applied. The window sizes its navigation panel from
    // FLastTreeWidth itself, in whatever holds that panel.
    void ApplyToMain(QWidget &window, ui::PageControl &pages) const;
    // The active tab, the placement and the navigation panel's width, then saves.
    void StoreFromMain(const QWidget &window, const ui::PageControl &pages, int treeWidth);
};

// Product list and card, and the product picker of the quick entry (height 750):
// FLastZoneImgTxt is the height of the picture box.
class TAppSettingsB final : public TPlacementSettings {
public:
    explicit TAppSettingsB(int defaultHeight = 800);
    ~TAppSettingsB() override;
    int FLastZoneImgTxt = 0;
};

// Customer and supplier forms, and the customer picker of the quick entry
// (height 750): FLastZoneImgTxt is the height of the picture box.
class TAppSettingsC final : public TPlacementSettings {
public:
    explicit TAppSettingsC(int defaultHeight = 800);
    ~TAppSettingsC() override;
    int FLastZoneImgTxt = 0;
};

// Document editor.
class TAppSettingsD final : public TPlacementSettings {
public:
    TAppSettingsD();
    ~TAppSettingsD() override;
};

// Document header step.
class TAppSettingsE final : public TPlacementSettings {
public:
    TAppSettingsE();
    ~TAppSettingsE() override;
};

// Document request form.
class TAppSettingsF final : public TPlacementSettings {
public:
    TAppSettingsF();
    ~TAppSettingsF() override;
};

// Contact directory, under the main window's key: FLastTreeWidth is the width
// of its left group.
class TAppSettingsG final : public TPlacementSettings {
public:
    TAppSettingsG();
    ~TAppSettingsG() override;
    int FLastTreeWidth = 0;
};

// Donation receipt.
class TAppSettingsRTD final : public TPlacementSettings {
public:
    TAppSettingsRTD();
    ~TAppSettingsRTD() override;
};
