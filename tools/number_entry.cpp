/*
 * Filters the keys typed in numeric edits and rewrites a typed number on two decimals.
 */
#include "tools/number_entry.h"

#include <QLocale>

#include "app/core/values/number_keys.h"
#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

void FiltreNombre(ui::Edit &Edit, QChar &Key, bool Virgule, bool Moins)
{
    if (Key == u'\r') {
        if (QWidget *suivant = Edit.nextInFocusChain())
            suivant->setFocus(Qt::TabFocusReason);
        Key = QChar();
        return;
    }
    FiltreTouchesNombre(Edit, Key, Moins, Virgule, false);
}

QString DeuxDecimales(const QString &Text)
{
    QString t = Text.trimmed().remove(u' ');
    t.replace(u',', u'.');
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (!ok)
        return {};
    return QString::number(value, 'f', 2).replace(u'.', u',');
}
