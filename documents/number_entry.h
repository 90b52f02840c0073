#pragma once
// Number fields of the document forms: the key filter (digits, one comma,
// a minus sign that toggles the sign, and "%" and "'" passed through) and
// the display patterns ("###,###,##0.00": decimal comma, a space between
// thousands).

#include <QString>
#include <optional>

class QChar;

namespace ui {
class Edit;
}

void VerNumAll(ui::Edit *Edit, QChar &Key, bool Moins, bool Virgul);
// A text as the forms show numbers (spaces allowed); false when it is
// not one.
bool LireNombre(const QString &Texte, double &Valeur);
// A typed or stored number shown again with that many decimals, rounded on
// its own decimal digits as every amount is ("2,675" is "2,68"), thousands
// separated by a space; nothing when it is not one.
std::optional<QString> ReformateNombre(const QString &Texte, int Decimales = 2);
