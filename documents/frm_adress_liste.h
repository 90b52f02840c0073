#pragma once
// "Informations complémentaires ...": the delivery address, the sales
// representative, the two texts printed at the top, the title and the bill
// of exchange reference of the document being entered. It starts from the
// header step's fields and writes them back on "Valider".

#include <QString>

#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

class TFrmListSaiFre;

class TFrmAdressListe : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmAdressListe(TFrmListSaiFre &Entete);

    ui::Label *NxGroupHeader1;
    ui::SpeedButton *sSpeedButton1, *sSpeedButton2;
    ui::PageControl *PageGauche, *PageDroite;
    ui::TabSheet *TabLivraison, *TabMentions, *TabTraite;
    ui::Edit *EdtICNom, *EdtICAdrA, *EdtICAdrB, *EdtICCP, *EdtICVille;
    ui::ComboBox *CbxCcialRpt;
    ui::Button *BtnAjoutCcial;
    ui::Edit *EdtReportCcialRpt;
    ui::Edit *EdtICTxtA, *EdtICTxtB;
    ui::ComboBox *CbxChxIntuleDoc;
    ui::Edit *EdtNmDocPers;
    ui::Edit *EdtRefExt2;

    QString EnvoiSelectionIdNomDoc;

    void InitCbxCcialRpt();
    void MajCbxCcialRpt();
    QString CcialRptCreation();
    void CbxCcialRptChange();
    void CbxChxIntuleDocChange();
    void NxToolButton1Click();
    void NxToolButton2Click();

protected:
    void FormShow() override;

private:
    TFrmListSaiFre &FEntete;
};
