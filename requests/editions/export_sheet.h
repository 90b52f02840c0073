#pragma once
// The contents of the request form's spreadsheet panel ("Export Éditions"):
// after each reprint run of invoices, one row per printed invoice (amounts
// and VAT by rate) and the run's VAT summary, from the recap lists the print
// engine fills on the main window; the user copies the selected cells or
// saves the sheet as an .xlsx or an .xls file.

#include <QString>
#include <QWidget>

#include "platform/sheet/sheet.h"

class TPrincipal;
class TAideFrm;
namespace ui {
class Button;
class Grid;
class Label;
class SpeedButton;
} // namespace ui

class TExportEditions : public QWidget {
public:
    TExportEditions(QWidget *parent, TPrincipal &Principal);
    ~TExportEditions() override;

    // Rebuilds the sheet from the main window's recap lists.
    void MiseAJour_Excel();
    // The selected cells, tab between columns and a line a row, to the
    // clipboard.
    void BtnCopierSelectionClick();
    // Asks for a file and its type and saves the sheet to it.
    void BtnExportExcelClick();
    // Saves the sheet; false, with the message and its reason shown, when
    // it cannot be written (an earlier file of that name stays whole).
    bool Enregistrer(const QString &Chemin, sheet::Format Format = sheet::Format::Xlsx);
    void BtnAideExportsClick();

    // The cell's text ("" when empty), rows and columns from 0.
    QString Texte(int Ligne, int Colonne) const;

    std::function<void()> OnFermer;

    ui::Label *LblTitre;
    ui::Grid *SpreadSheet;
    ui::Button *BtnCopierSelection, *BtnExportExcel, *BtnAideExports;
    ui::SpeedButton *BtnPanelExcelClose;

private:
    void Ecrire(int Ligne, int Colonne, const QString &Texte);

    TPrincipal &FPrincipal;
    TAideFrm *FAide = nullptr;
};
