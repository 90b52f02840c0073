#pragma once
// The customer and supplier search of the request form's name tabs: lists
// the registered parties, or the names recorded on the documents, whose id
// or name begins with the text, and gives back the one the user picks.

#include "app/core/openers/form_openers.h"
#include "app/core/values/request_kind.h"
#include "platform/ui/buttons.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/header_panel.h"
#include "platform/ui/text_controls.h"

class TPrincipal;

class TFrmARechTiers : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmARechTiers(TPrincipal &principal);

    // Fields set by the opener; the request fields of the same names.
    TTypeTiers IdTypeTiersTrait{}; // none until the request names the side
    int IdTypeRc = 1;         // 1 registered parties, 2 names on documents
    QString IdTypeDoc;        // document table searched for IdTypeRc 2
    QString RetourIntgBis;    // "" the name tab, "Bis" the name and dates tab
    QString IdCTableTiers;
    void AppliquerRequete(const TFormRequest &R);

    // The pick: the id ("[non enregistré]" for a name of no registered
    // party) and the name; Choisi stays false when the user gave up.
    bool Choisi = false;
    QString ChoixId, ChoixNom;

    ui::HeaderPanel *NxGroupHeader1;
    ui::Label *LblRechTrs;
    ui::Edit *EdtRechTrs;
    ui::Button *BtnFrmRechTiers;
    ui::SpeedButton *sSpeedButton1, *sSpeedButton2;
    ui::Grid *NGListTiers;

    void ChargtLwClts(const QString &qoa);
    void NGListTiersDblClick();

protected:
    void FormShow() override;

private:
    void PresentationCreaTiersFrm();
    TPrincipal &Principal;
};
