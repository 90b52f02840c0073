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
// A text as the forms show numbers (spaces allowed); false when it is
// not one.
bool LireNombre(const QString &Texte, double &Valeur);
