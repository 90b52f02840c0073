/*
 * Holds the fixed table of screen styles and the pure calculations behind the upper area:
 * stored-height names, default heights and control positions. Nothing here touches a control or
 * keeps changing state, so results depend on the arguments alone.
 */
#include "app/principal/presentation.h"

#include <vector>

namespace {

// Wider than this, the tiles presentation shows the management tile large.
constexpr int kLargeTileMonitorWidth = 2000;

} // namespace

const std::vector<ScreenStyle> &ScreenStyles()
{
    // Built on the first call and kept for the whole run, so references to it stay valid.
    static const std::vector<ScreenStyle> styles{
        {QStringLiteral("A"), QStringLiteral("Présentation - Style A [/défaut]"),
         QStringLiteral("Office2013 Blue (internal)"), 0, QStringLiteral("Basic")},
        {QStringLiteral("B"), QStringLiteral("Présentation - Style B"),
         QStringLiteral("Blue Shadows (internal)"), 15, QStringLiteral("Basic")},
        {QStringLiteral("C"), QStringLiteral("Présentation - Style C"),
         QStringLiteral("Material Light (internal)"), -15, QStringLiteral("Basic")},
        {QStringLiteral("D"), QStringLiteral("Présentation - Style D"),
         QStringLiteral("Windows 10 (internal)"), -5, QStringLiteral("Basic")},
        {QStringLiteral("E"), QStringLiteral("Présentation - Style E"),
         QStringLiteral("Air (internal)"), -5, QStringLiteral("SevenClassic")},
        {QStringLiteral("F"), QStringLiteral("Présentation - Style F [/Ancien]"),
         QStringLiteral("Office2007 Blue (internal)"), -5, QStringLiteral("Office2007Blue")},
        {QStringLiteral("G"), QStringLiteral("Présentation - Style G [/Ancien +]"),
         QStringLiteral("AlterMetro 2017 (internal)"), -5, QStringLiteral("SevenClassic")},
    };
    return styles;
}

// Returns a copy of the style. The comparison is exact: "a" finds nothing.
std::optional<ScreenStyle> ScreenStyleOf(const QString &code)
{
    for (const ScreenStyle &s : ScreenStyles())
        if (s.Code == code)
            return s;
    return std::nullopt;
}

QString UpperHeightValueName(const QString &topCode)
{
    // The code becomes part of a stored name, so only the three known ones are accepted.
    if (topCode == u"A" || topCode == u"B" || topCode == u"C")
        return QStringLiteral("Doss_HautPnlMilieu") + topCode;
    return {};
}

int DefaultUpperHeight(const QString &topCode)
{
    if (topCode == u"A")
        return 80;
    if (topCode == u"B")
        return 372;
    if (topCode == u"C")
        return 450;
    return 0;
}

// Worked example with panel widths of 1000 and an invoice button of 200: QBtnWidth is 870 / 4 =
// 217 and RSBtnWidth 830 / 3 = 276. The step is 976 / 4 = 244, the first left (244 - 200) / 2 =
// 22, and the lefts are 22, 266, 510 and 754. The invoice button is thus centred in its quarter,
// and the others keep the same offset in theirs.
UpperLayout LayoutUpperArea(int headerPanel3Width, int presentation2Width, int invoiceButtonWidth,
                            int linksGroupHeight)
{
    UpperLayout l{};
    l.QBtnWidth = (headerPanel3Width - 130) / 4;
    l.RSBtnWidth = (headerPanel3Width - 170) / 3;
    const int step = (presentation2Width - 24) / 4;
    const int first = (step - invoiceButtonWidth) / 2;
    for (int i = 0; i < 4; ++i)
        l.Pres2Lefts[i] = first + i * step;
    l.Pres2Top = 75;
    l.BtnRgltPopUpLeft = l.Pres2Lefts[0];
    l.LinkGridHeight = linksGroupHeight - 55;
    return l;
}

// Strictly wider: 2000 gives false, 2001 gives true.
bool IsLargeTileMonitor(int monitorWidth) { return monitorWidth > kLargeTileMonitorWidth; }
