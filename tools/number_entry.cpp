#include "tools/number_entry.h"

#include <QLocale>

#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

void FiltreNombre(ui::Edit &Edit, QChar &Key, bool Virgule, bool Moins)
{
    const QString t = Edit.Text();
    if (Key == u'\r') {
        if (QWidget *suivant = Edit.nextInFocusChain())
            suivant->setFocus(Qt::TabFocusReason);
        Key = QChar();
    } else if (Key == u'.') {
        Key = u',';
    }
    if (Key == u'-') {
        if (Moins)
            Edit.SetText(t.startsWith(u'-') ? t.mid(1) : u'-' + t);
        Key = QChar();
    } else if (Key == u',') {
        if (!Virgule || t.contains(u',')) {
            Key = QChar();
        } else if (t.isEmpty() || t == u"-"_s) {
            Edit.SetText(t + u"0,"_s);
            Key = QChar();
        }
    } else if (!Key.isNull() && !Key.isDigit() && Key != u'\b') {
        Key = QChar();
    }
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
