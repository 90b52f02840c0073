#pragma once
// The link form: creates, changes or deletes one shortcut of the links panel.

#include <functional>

#include "platform/ui/buttons.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

class TLinkPpalFrm : public ui::Form {
    Q_OBJECT
public:
    TLinkPpalFrm();

    // Request fields: "INSERT" or "UPDATE", and the id of the link changed.
    QString TypSaiDiv;
    QString IdElementModif;

    // Files of this size or more are refused as link targets.
    static constexpr qint64 kTailleMaxFichier = qint64(1) << 30;

    ui::Panel *PnlHaut;
    ui::Button *NxBtnAbandon, *NxBtnValider;
    ui::Label *LblNomRaccourci, *LblCheminRaccourci;
    ui::Edit *EdtNomRaccourci, *EdtCheminRaccourci;
    ui::Button *BtnValider, *BtnSupprimer, *BtnParcourir, *BtnRecupNom;

    // The open-file dialog; an empty text when cancelled. Tests replace it.
    std::function<QString()> ChoisirFichier;

    void BtnValiderClick();
    void BtnSupprimerClick();
    void BtnParcourirClick();
    void BtnRecupNomClick();
    void NxBtnAbandonClick();
    void NxBtnValiderClick();
};
