#pragma once
// The style dialog: the screen style and the two presentations of the main
// window. Every choice is applied and stored at once; closing undoes nothing.

#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/list_box.h"

class TFrmSkins : public ui::Form {
    Q_OBJECT
public:
    TFrmSkins();

    ui::ListBox *SkinList;
    ui::GroupBox *GbxHaut;
    ui::RadioButton *RbtnHautA;
    ui::RadioButton *RbtnHautB;
    ui::RadioButton *RbtnHautC;
    ui::GroupBox *GbxBas;
    ui::RadioButton *RbtnBasA;
    ui::RadioButton *RbtnBasB;
    ui::RadioButton *RbtnBasC;
    ui::Button *BtnValider;

    void SkinListClick();
    void RbtnHautClick(const QString &Code);
    void RbtnBasClick(const QString &Code);
    void BtnValiderClick();

protected:
    void FormShow() override;

private:
    // Set while the dialog puts up the current choices, which apply nothing.
    bool FRemplissage = false;
};
