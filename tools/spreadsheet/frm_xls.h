#pragma once
// The spreadsheet form: its export page writes a whole table of the company
// into a new XLSX or ODS file; its import page writes an empty import
// template and starts the import of a filled one, which the preview
// (TFrmImportListe) finishes. Opened modally; its openers set the page and
// the preselected entries and read nothing back.

class TFormRequest;

#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"
#include "tools/spreadsheet/import_reading.h"

class TPrincipal;

class TFrmXLS : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmXLS(TPrincipal &Principal);

    // Request fields: the page shown (0 export, 1 import) and the entries
    // preselected (0 customers, 1 suppliers, 2 products).
    int ActivePageIndex = 0;
    int PosOuvCbxE = 0, PosOuvCbxI = 0;
    void AppliquerRequete(const TFormRequest &Requete);

    QString NomElementExport, SQL_Text_Export, SQL_NmTbl_Export;
    QString NomElementImport;
    int Idx_Doc = 0;
    int MaxColonne = 13;
    int ArrondisPuGlob = 2;
    TTableImport multiArray;

    ui::PageControl *PageControl1;
    ui::TabSheet *TabExporter, *TabImporter;
    ui::Label *LblElementExport, *LblElementImport;
    ui::ComboBox *CbxExport, *CbxImport;
    ui::Button *BtnExporter, *BtnCreerModele, *BtnImporter;
    ui::GroupBox *GbxInfosExport, *GbxInfosImport;
    ui::Label *LblInfoE1, *LblInfoE2, *LblInfoE3, *LblInfoI1, *LblInfoI2, *LblInfoI3;

    void BtnExporterClick();
    void BtnCreerModeleClick();
    void BtnImporterClick();
    // The readings of a file into multiArray, then the preview.
    void LectureTiers();
    void LectureProduits();

protected:
    void FormShow() override;

private:
    void Construire();
    void LireArrondisPu();
    void ChoixImport();
    // Reads the file chosen into multiArray, Prochain being the table's next
    // free number; false after its message when the file is refused.
    bool LireFichier(int Prochain);
    void Apercu();

    TPrincipal &P;
};
