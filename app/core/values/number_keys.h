#pragma once
// The keyboard filter of the numeric edits, one rule for every form: digits
// and Backspace pass, "." is typed as the decimal comma, one comma only
// ("0," or "-0," when it comes first), "-" toggles the sign of the whole
// text instead of being typed, and the edits of a discount or a rate also
// let "%" and "'" through (their exit check refuses them).

#include <QString>

class QChar;

namespace ui {
class Edit;
}

// An edit's text and caret, as the filter sees and changes them.
struct TSaisieNombre {
    QString Texte;
    int Debut = 0;    // caret, in characters
    int Longueur = 0; // selected characters from the caret
};

// Key becomes the null character when it is swallowed, Enter included.
void FiltreTouchesNombre(TSaisieNombre &Saisie, QChar &Key, bool Moins, bool Virgule, bool Pourcentage);
// The same on an edit; Enter then goes on to the next control.
void FiltreTouchesNombre(ui::Edit &Edit, QChar &Key, bool Moins, bool Virgule, bool Pourcentage);
