#pragma once
// The developer option: the command-line switch "--developpeur", read once at
// the program's start. Without it the developer aids (the SQL text generator
// and the hidden buttons that open it) are out of sight and nothing else
// changes.

#include <QStringList>

namespace ui {
class Button;
class Form;
}
class QWidget;
class TPrincipal;

bool OptionDeveloppeur();
void FixerOptionDeveloppeur(bool Active);
// Sets the option from the program's arguments.
void LireOptionDeveloppeur(const QStringList &Arguments);

namespace formes {
// The SQL text generator, registered only with the developer option.
inline const QString GenerateurSql = QStringLiteral("TFrmEcrSql");
} // namespace formes
// Its request field: the names to propose, one a line.
inline const QString kNomsProposes = QStringLiteral("NomsProposes");

// The names of Form's components that begin with "X", in creation order.
QStringList NomsComposantsX(const ui::Form &Form);
// A developer handler: the generator with Form's "X" names proposed.
void OuvrirGenerateurSql(TPrincipal &Principal, const ui::Form &Form);
// A developer button: shown only with the developer option.
ui::Button *BoutonDeveloppeur(QWidget *Parent, const QString &Name, const QString &Caption);
