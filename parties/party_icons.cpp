/*
 * Turns a party's icon code into a QIcon loaded from the resource named in a table indexed by that
 * code.
 */
#include "parties/party_icons.h"

#include <QIcon>

namespace tiers {

QIcon IconeTiers(int Code)
{
    // The code is the index here, so entries must keep their order.
    static const char *const kNoms[kNbIcones] = {
        "00_Neutre", "01_Green", "02_RedFlag", "03_YellowSmiley", "04_BlueSmiley",
        "05_Magic",  "06_Heart", "07_Caddy",   "08_Change",       "09_RedDot",
        "10_Infos",  "11_RedCoss", "12_Down",  "13_Up",           "14_List",
    };
    if (Code < 0 || Code >= kNbIcones)
        return {};
    return QIcon(QStringLiteral(":/parties/%1.png").arg(QLatin1StringView(kNoms[Code])));
}

} // namespace tiers
