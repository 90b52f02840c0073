#pragma once
// Numbers typed in the tools' edits: the key filter of the numeric edits and
// the rewriting on two decimals with the decimal comma.

#include <QChar>
#include <QString>

namespace ui {
class Edit;
}

// Keeps digits and Backspace, turns "." into ","; with Virgule one comma
// ("0," when typed first), with Moins "-" toggles a leading minus sign; Enter
// moves the focus on. Key becomes the null character when dropped.
void FiltreNombre(ui::Edit &Edit, QChar &Key, bool Virgule, bool Moins);
// "20" or "5,5" as "20,00" or "5,50"; the empty text when it is no number.
QString DeuxDecimales(const QString &Text);
