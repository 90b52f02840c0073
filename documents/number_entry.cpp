/*
 * Checks a number field key by key while it is typed, then reads the finished text back as a
 * double.
 */
#include "documents/number_entry.h"

#include "app/core/values/number_keys.h"
#include "app/core/values/number_text.h"
#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

void VerNumAll(ui::Edit *Edit, QChar &Key, bool Moins, bool Virgul)
{
    FiltreTouchesNombre(*Edit, Key, Moins, Virgul, true);
}

void LimiteFrappe(const ui::Edit &Edit, QChar &Key, int Longueur)
{
    if (Key.isNull() || Key == u'\b' || Key == u'\r')
        return;
    QString apres = Edit.Text();
    // The key replaces the selection: with a limit of 4, typing 5 after "1 234" is refused, but
    // typing it over the selected 4 is accepted.
    apres.replace(Edit.SelStart(), Edit.SelLength(), Key);
    apres.remove(u' ');
    apres.remove(QChar(0x00A0));
    if (apres.size() > Longueur)
        Key = QChar();
}

bool LireNombre(const QString &Texte, double &Valeur)
{
    QString t = Texte;
    t.remove(u' ');
    t.remove(QChar(0x00A0));
    const auto v = TextToFloat(t.replace(u'.', u','));
    // On failure Valeur keeps what it held before.
    if (!v)
        return false;
    Valeur = *v;
    return true;
}
