#pragma once
// The presentations of the main window's upper area (command buttons: "A"
// small buttons, "B" large picture buttons, "C" tiles) and lower area ("A"
// latest documents, "B" links and shortcuts, "C" nothing), and the seven
// screen styles "A" to "G". What each code shows, and the arithmetic that
// lays the upper area out, are worked out here; the main window applies them
// to its controls.

#include <QString>
#include <optional>
#include <vector>

// One screen style: the text of its entry in the style dialog, the skin and
// saturation handed to the skin manager (hue offset 0), and the skin of the
// navigation bar's painter.
struct ScreenStyle {
    QString Code;
    QString ListText;
    QString Skin;
    int Saturation;
    QString NavBarSkin;
};

// The seven styles, in code order; the index of a style is its code's.
const std::vector<ScreenStyle> &ScreenStyles();
std::optional<ScreenStyle> ScreenStyleOf(const QString &code);

// What the two areas show for a top and a bottom code. An unknown code
// leaves its area as it was (nullopt).
struct PresentationPlan {
    struct Top {
        QString Code; // "A" header panels, "B" large buttons, "C" tiles
        int Height;   // of PnlMilieuEcran, GbxPresentation2 or GbxPresentationTLS
        bool LargeManagementTile; // tiles on a monitor wider than 2000 pixels
    };
    struct Bottom {
        bool Documents; // MultiPagePpal and NextGridPal, else GbxPresentationC3
        bool LinkGrids; // NextGrid1 and NextGrid2 inside GbxPresentationC3
    };
    std::optional<Top> Upper;
    std::optional<Bottom> Lower;
};

// Whether the tiles presentation shows its management tile large on a
// monitor of that width.
bool IsLargeTileMonitor(int monitorWidth);

// The registry value that keeps the height of a top presentation's upper
// part ("Doss_HautPnlMilieuA" ...), and its default; empty for an unknown code.
QString UpperHeightValueName(const QString &topCode);
int DefaultUpperHeight(const QString &topCode);

// The upper area laid out for the widths the main window has (all divisions
// round towards zero).
struct UpperLayout {
    int QBtnWidth;        // QBtnA ... QBtnD
    int RSBtnWidth;       // RBtnA ... RBtnC and SBtnA ... SBtnC
    int Pres2Lefts[4];    // the four large buttons, from the invoice's
    int Pres2Top;         // 75
    int BtnRgltPopUpLeft; // under the invoice button
    int LinkGridHeight;   // NextGrid1 and NextGrid2
};
UpperLayout LayoutUpperArea(int headerPanel3Width, int presentation2Width, int invoiceButtonWidth,
                            int linksGroupHeight);
