#pragma once
// Number fields of the document forms: the key filter (digits, one comma,
// a minus sign that toggles the sign, and "%" and "'" passed through) and
// the display patterns ("###,###,##0.00": decimal comma, a space between
// thousands).

#include <QString>

class QChar;

namespace ui {
class Edit;
}

void VerNumAll(ui::Edit *Edit, QChar &Key, bool Moins, bool Virgul);
// The typing limit of a number field, applied to a key the filter let
// through: Key is swallowed when the text it would make holds more than
// Longueur characters, the blanks the program puts between thousands not
// counted. It limits what the user types, never what the program writes.
void LimiteFrappe(const ui::Edit &Edit, QChar &Key, int Longueur);
// A text as the forms show numbers (spaces allowed); false when it is
// not one.
bool LireNombre(const QString &Texte, double &Valeur);
