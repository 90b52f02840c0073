#pragma once
// The backup and restore dialog: where backups go, whether one is made at
// every close, and which backup to restore.

#include <functional>

#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

class TfrmExp : public ui::Form {
    Q_OBJECT
public:
    TfrmExp();

    ui::Label *LblTitre;
    ui::GroupBox *GbxSauvegarde, *GbxRestauration;
    ui::Button *BtnCreerSvg, *BtnParcourirSvg, *BtnParcourirRestaur, *BtnRestaurer, *BtnAbandonner;
    ui::CheckBox *CheckFermeture;
    ui::Label *LblCheminSauvgFrm, *LblLocaRestaur;

    // The folder browser and the file-open dialog; an empty text when
    // cancelled. Tests replace them.
    std::function<QString(const QString &Titre)> ChoisirDossier;
    std::function<QString()> ChoisirFichier;

    void BtnCreerSvgClick();
    void BtnParcourirSvgClick();
    void BtnParcourirRestaurClick();
    void BtnRestaurerClick();
    void BtnAbandonnerClick();

protected:
    void FormShow() override;
    void FormClose() override;
};
