#pragma once
// "Création de modèle de document": names the model that the lines of the
// document being entered become when the document is saved. It writes the
// name into the editor that opened it (the request's target).

#include "platform/ui/form.h"

class TFormRequest;
class TListFact;

namespace ui {
class Button;
class Edit;
class Label;
} // namespace ui

class TFmModDoc : public ui::Form {
    Q_OBJECT
public:
    TFmModDoc();

    void AppliquerRequete(const TFormRequest &Requete);

    ui::Label *LblEntete;
    ui::Edit *EdtNomModele;
    ui::Button *BtnOkModele, *BtnFermer, *BtnValider;

    // "Ok" and "Valider".
    void BtnOkModeleClick();

private:
    TListFact *FEditeur = nullptr;
};
