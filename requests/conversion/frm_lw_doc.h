#pragma once
// The conversion form: the date of the new document and its due date
// (typed, or from a payment term) for the conversion of a quote or a
// delivery note into an invoice, or of an invoice into a delivery note. Its
// checks pass once the dates exist and lie in the window around today; the
// pipeline (conversion_pipeline.h) then writes the new document, and the
// form closes whatever it did. The opener refreshes its own lists.

#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"
#include "requests/conversion/conversion_pipeline.h"

class TFormRequest;

class TFrmLwDoc : public ui::Form, public TConversionDoc {
    Q_OBJECT
public:
    explicit TFrmLwDoc(TPrincipal &Principal);

    // IdDoc, Origine and Destination from the request's TDocumentAConvertir;
    // false, with nothing shown, for a request that hands over none.
    bool AppliquerRequete(const TFormRequest &Requete);

    // ---- Controls
    ui::Label *LblEntete;
    ui::Button *sSpeedButton1, *sSpeedButton2;
    ui::GroupBox *GbxDateDocCnv;
    ui::Edit *EdtJourCnv;
    ui::ComboBox *CbxMoisCnv, *CbxAnCnv;
    ui::GroupBox *GbxDateEchDocCnv;
    ui::Panel *GbdateCnv, *GbjourCnv;
    ui::Edit *EdtJourEchCnv;
    ui::ComboBox *CbxMoisEchCnv, *CbxAnEchCnv;
    ui::ComboBox *CbxEchJoursCnv;
    ui::Label *LblEquivDateEchJoursCnv;
    ui::Button *BtnJourCnv, *BtnDateCnv;

    // ---- Values read from the source when the form is shown.
    QString IdOngletOrigine, IdCbxChoix, IdDateEchStr, IdDateDocStr;
    QString RetourChgtTiersEch;
    // The warnings shown once per showing, and the refusals of the date
    // window.
    QString DejaPasseA, DejaPasseB;
    int DejaPasseM = 0;

    // ---- Handlers
    void ToolBtnAbandonClick() { Close(); }
    void sSpeedButton1Click() { ToolBtnAbandonClick(); }
    void ToolBtnContinuerConvClick();
    void sSpeedButton2Click() { ToolBtnContinuerConvClick(); }
    void BtnDateCnvClick();
    void BtnJourCnvClick();
    void CbxEchJoursCnvChange();
    void EdtJourCnvExit();
    void EdtJourEchCnvExit();

    // ---- Methods
    void AffichageDateCnv();
    void AffichagePrDateEchCnv();
    void InitCbxSEchPmtCnv();
    void MajCbxSEchPmtCnv();
    void CbxEchJoursRepercutionCnv();
    void EssaiEncodeDateEchCnv();
    // Whole days between two "yyyymmdd" dates, never negative; 0 when one
    // does not exist.
    int DaysBetween(const QString &ANow, const QString &AThen);
    // "yyyymmdd" to a date; on failure the message and the handler ends.
    QDate AAAAAMMDDToDate(const QString &Value);
    QDate AAAAAMMDDToDateEch(const QString &Value);
    void DateCalcMoisEtAnnee(const QString &ValStrIsoDate);

protected:
    void FormShow() override;

private:
    void Construire();
    void BasculerPanneau(const QString &Panneau);
};
