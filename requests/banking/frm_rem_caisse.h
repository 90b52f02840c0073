#pragma once
// The cash count sheet: the notes and coins of the till counted row by row,
// each line and the total computed in cents as they are typed, and a
// one-page sheet printed by the print engine. Its title and remarks are kept
// per company between two openings.

#include <QString>
#include <QStringList>
#include <array>

#include "app/core/values/money.h"
#include "platform/ui/form.h"

class TPrincipal;

namespace ui {
class Button;
class ComboBox;
class Edit;
class Label;
} // namespace ui

// The face value of a quantity edit's tag (1: 500 ... 15: 0,01), 0 outside.
TMontant ValeurFaciale(int Tag);

class TFrmRemCaisse : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmRemCaisse(TPrincipal &principal);

    static constexpr int kNbLignes = 15;
    std::array<ui::Edit *, kNbLignes> XEdt{};
    std::array<ui::Label *, kNbLignes> TLbl{};
    ui::Label *LabelTotalCaisse, *LblTitre;
    ui::Edit *LblNomDoc, *EdtRmqA, *EdtRmqB;
    ui::Edit *EdtJour;
    ui::ComboBox *CbxMois, *CbxAn;
    ui::Button *NxBtnAbandon, *NxBtnImprimer;

    // The formatted total, empty until the first calculation.
    QString ValeurCaisse;
    QStringList ListQte, ListTotaux;

    void OuvLectureRegistre();
    void FermEcritureRegistre();
    void TentativeCalculs(ui::Edit *Edit);
    void CalTotalCaisse();
    void ChargtTSL();
    void NxBtnImprimerClick();
    void EdtJourExit();

protected:
    void FormShow() override;
    void FormCloseQuery(bool &CanClose) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TPrincipal &Ppal;
    // What each line counts for: the total adds these, never the labels.
    std::array<TMontant, kNbLignes> FLignes{};
};
