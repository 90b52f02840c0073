/*
 * Keeps one process-wide flag and builds the developer aids around it. BoutonDeveloppeur reads the
 * flag at the moment it makes a button, so the option has to be set before the forms create
 * theirs.
 */
#include "app/core/services/developer_option.h"

#include "app/core/openers/form_openers.h"
#include "platform/ui/buttons.h"
#include "platform/ui/control.h"
#include "platform/ui/form.h"

namespace {
bool gDeveloppeur = false;
}

bool OptionDeveloppeur() { return gDeveloppeur; }

void FixerOptionDeveloppeur(bool Active) { gDeveloppeur = Active; }

void LireOptionDeveloppeur(const QStringList &Arguments)
{
    gDeveloppeur = Arguments.contains(QStringLiteral("--developpeur"));
}

QStringList NomsComposantsX(const ui::Form &Form)
{
    // The test is case-sensitive: "XTotal" is kept, "xTotal" is not.
    QStringList noms;
    for (const ui::Control *control : Form.Controls())
        if (control->Name().startsWith(u'X'))
            noms << control->Name();
    return noms;
}

void OuvrirGenerateurSql(TPrincipal &Principal, const ui::Form &Form)
{
    TFormOpeners::Instance().Open(Principal, formes::GenerateurSql,
                                  {{kNomsProposes, NomsComposantsX(Form).join(u'\n')}});
}

ui::Button *BoutonDeveloppeur(QWidget *Parent, const QString &Name, const QString &Caption)
{
    auto *button = new ui::Button(Parent, Name, Caption);
    // Set once here: changing the option later leaves existing buttons as they are.
    button->setVisible(gDeveloppeur);
    return button;
}
