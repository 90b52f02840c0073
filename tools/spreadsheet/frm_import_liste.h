#pragma once
// The import preview: the rows read from the file, and for products the
// equivalence of the file's VAT texts with the rates of the series in force
// and the stock choice. Its button inserts every row in one transaction and
// closes the form.

#include <array>

#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"

class TPrincipal;
class TFrmXLS;

class TFrmImportListe : public ui::Form {
    Q_OBJECT
public:
    TFrmImportListe(TPrincipal &Principal, TFrmXLS &Xls);

    ui::Label *LblTitre;
    ui::Grid *GrdDonnees;
    ui::Label *LblAnomalie;
    ui::GroupBox *GbxTva;
    std::array<ui::Edit *, 3> EdtTxImp;
    std::array<ui::ComboBox *, 3> CbxTxRappr;
    // The rate codes chosen in the three lists; empty for none.
    std::array<QString, 3> CodeTx;
    ui::GroupBox *GbxStock;
    ui::RadioButton *RbtnStkOui, *RbtnStkNon;
    ui::Button *BtnTerminer;

    void BtnTerminerClick();

protected:
    void FormShow() override;

private:
    void Construire();
    void RemplirGrille();
    void RemplirTva();
    QString SerieTvaImport();
    int LargeurEntete(int Colonne) const;
    void AjusterColonne(int Colonne, int Min, int Max);

    TPrincipal &P;
    TFrmXLS &X;
};
