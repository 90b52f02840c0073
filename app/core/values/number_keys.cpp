/*
 * Decides what a key does in a number field: it passes through, or is set to a null QChar when
 * refused or already carried out on the text. The first overload works on a copy of text and
 * selection; the second fills that copy from the control and writes it back if the text changed.
 */
#include "app/core/values/number_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <algorithm>

#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

void FiltreTouchesNombre(TSaisieNombre &Saisie, QChar &Key, bool Moins, bool Virgule, bool Pourcentage)
{
    if (Key == u'.')
        Key = u',';
    const bool passe = Key == u'\b' || (Key >= u'0' && Key <= u'9') || (Key == u',' && Virgule) ||
                       (Key == u'-' && Moins) || (Pourcentage && (Key == u'%' || Key == u'\''));
    if (!passe) {
        Key = QChar();
        return;
    }
    QString &t = Saisie.Texte;
    if (Key == u',') {
        if (t.contains(u',')) {
            Key = QChar();
        } else if (t.isEmpty() || t == u"-"_s) {
            // A comma typed into "" or "-" gives "0," or "-0,", already written here, so the key
            // itself is dropped.
            t += u"0,"_s;
            Saisie.Debut = static_cast<int>(t.size());
            Saisie.Longueur = 0;
            Key = QChar();
        }
        return;
    }
    if (Key != u'-')
        return;
    // The minus toggles the sign wherever the caret stands, so it is never inserted as a
    // character.
    Key = QChar();
    if (t.size() >= 2) {
        if (t.startsWith(u'-')) {
            t.remove(0, 1);
            // The selection included the minus: all of "-12" selected goes from length 3 to 2.
            if (Saisie.Debut == 0 && Saisie.Longueur > 0)
                --Saisie.Longueur;
        } else {
            t.prepend(u'-');
        }
    } else {
        t = t == u"-"_s ? QString() : u'-' + t;
    }
    // The caret stays by the same digit: 1 in "12" becomes 2 in "-12".
    if (!t.isEmpty())
        Saisie.Debut = t.startsWith(u'-') ? Saisie.Debut + 1 : Saisie.Debut - 1;
    Saisie.Debut = std::clamp(Saisie.Debut, 0, static_cast<int>(t.size()));
    Saisie.Longueur = std::clamp(Saisie.Longueur, 0, static_cast<int>(t.size()) - Saisie.Debut);
}

void FiltreTouchesNombre(ui::Edit &Edit, QChar &Key, bool Moins, bool Virgule, bool Pourcentage)
{
    if (Key == u'\r')
        // Enter goes on to the next control, once this key has been dropped.
        QCoreApplication::postEvent(&Edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
    TSaisieNombre s{Edit.Text(), Edit.SelStart(), Edit.SelLength()};
    const QString avant = s.Texte;
    FiltreTouchesNombre(s, Key, Moins, Virgule, Pourcentage);
    if (s.Texte == avant)
        return;
    // The text goes first, since the positions count in the new text.
    Edit.SetText(s.Texte);
    Edit.SetSelStart(s.Debut);
    Edit.SetSelLength(s.Longueur);
}
