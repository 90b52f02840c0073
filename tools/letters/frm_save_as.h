#pragma once
// The save dialog of the letter models: the current name, the new one; it
// writes the letter itself through the letters form.

#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

class TForm1;

class TFormSaveAs : public ui::Form {
    Q_OBJECT
public:
    explicit TFormSaveAs(TForm1 &Lettres);

    // Set by the opener.
    QString TypeDdeOuvertureFrm;
    QString NomFichierSansExtFrm;
    QString FichEstUnModeleYN;

    ui::GroupBox *GbxNomActuel, *GbxNouveauNom;
    ui::Edit *EdtNomActuel, *EdtNouveauNom;
    ui::CheckBox *ChkSauvegarderModele;
    ui::Button *BtnAbandon, *BtnEnregistrer;
    QToolButton *BtnImgEnregistrer;

    void BtnEnregistrerClick();

protected:
    void FormShow() override;

private:
    TForm1 &FLettres;
};
