/*
 * Drives the exports and the first half of the imports. Both lists attach to each entry its
 * position in ElementsExport or ElementsImport, and the buttons use that number to find the
 * description of the chosen element. On the import side, ChoixImport must run first, because the
 * template, the reading and the preview depend on the values it sets. A file then goes through
 * LireFichier into multiArray, which the preview reads through its reference to this form.
 */
#include "tools/spreadsheet/frm_xls.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QVBoxLayout>

#include "app/core/openers/form_openers.h"
#include "app/core/services/now.h"
#include "app/core/values/number_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "db/query/query.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/modal_host.h"
#include "tools/spreadsheet/frm_import_liste.h"
#include "tools/spreadsheet/import_insertion.h"
#include "tools/spreadsheet/sheet_layouts.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Shared by the three file dialogs, so exports, templates and imports offer the same two formats.
const QStringList kFiltres{u"Excel (*.xlsx)"_s, u"Calc (*.ods)"_s};

ui::Label *Info(QWidget *Parent, const QString &Name)
{
    auto *l = new ui::Label(Parent, Name);
    l->setWordWrap(true);
    return l;
}

} // namespace

// Only stores the values; FormShow applies them, so the request has to be handed over before the
// form is shown.
void TFrmXLS::AppliquerRequete(const TFormRequest &Requete)
{
    ActivePageIndex = Requete.value(tableur::ActivePageIndex).toInt();
    PosOuvCbxE = Requete.value(tableur::PosOuvCbxE).toInt();
    PosOuvCbxI = Requete.value(tableur::PosOuvCbxI).toInt();
}

TFrmXLS::TFrmXLS(TPrincipal &Principal) : P(Principal)
{
    SetCaption(u"Import et Export de données - Format Excel / Calc"_s);
    resize(620, 400);
    setMinimumSize(560, 360);
    Construire();
}

// Builds the two pages without their data: the entries and the information texts are set by
// FormShow.
void TFrmXLS::Construire()
{
    auto *layout = new QVBoxLayout(this);
    PageControl1 = new ui::PageControl(this, u"PageControl1"_s);
    layout->addWidget(PageControl1);

    TabExporter = new ui::TabSheet(PageControl1, u"TabExporter"_s);
    TabExporter->SetCaption(u"Exporter"_s);
    auto *e = new QVBoxLayout(TabExporter);
    LblElementExport = new ui::Label(TabExporter, u"LblElementExport"_s, u"1 - Élément à exporter"_s);
    CbxExport = new ui::ComboBox(TabExporter, u"CbxExport"_s);
    BtnExporter = new ui::Button(TabExporter, u"BtnExporter"_s, u"2 - EXPORTER"_s);
    BtnExporter->OnClick = [this] { BtnExporterClick(); };
    GbxInfosExport = new ui::GroupBox(TabExporter, u"GbxInfosExport"_s, u"Informations"_s);
    auto *ge = new QVBoxLayout(GbxInfosExport);
    LblInfoE1 = Info(GbxInfosExport, u"LblInfoE1"_s);
    LblInfoE2 = Info(GbxInfosExport, u"LblInfoE2"_s);
    LblInfoE3 = Info(GbxInfosExport, u"LblInfoE3"_s);
    for (ui::Label *l : {LblInfoE1, LblInfoE2, LblInfoE3})
        ge->addWidget(l);
    ge->addStretch();
    e->addWidget(LblElementExport);
    e->addWidget(CbxExport);
    e->addWidget(BtnExporter);
    e->addWidget(GbxInfosExport, 1);

    TabImporter = new ui::TabSheet(PageControl1, u"TabImporter"_s);
    TabImporter->SetCaption(u"Importer"_s);
    auto *i = new QVBoxLayout(TabImporter);
    LblElementImport = new ui::Label(TabImporter, u"LblElementImport"_s, u"1 - Élément à importer"_s);
    CbxImport = new ui::ComboBox(TabImporter, u"CbxImport"_s);
    BtnCreerModele = new ui::Button(TabImporter, u"BtnCreerModele"_s,
                                    u"2 - Créer - Préparer le Fichier d'importation (*)"_s);
    BtnCreerModele->OnClick = [this] { BtnCreerModeleClick(); };
    BtnImporter = new ui::Button(TabImporter, u"BtnImporter"_s, u"3 - IMPORTER - Le fichier préparé"_s);
    BtnImporter->OnClick = [this] { BtnImporterClick(); };
    GbxInfosImport = new ui::GroupBox(TabImporter, u"GbxInfosImport"_s, u"Informations"_s);
    auto *gi = new QVBoxLayout(GbxInfosImport);
    LblInfoI1 = Info(GbxInfosImport, u"LblInfoI1"_s);
    LblInfoI2 = Info(GbxInfosImport, u"LblInfoI2"_s);
    LblInfoI3 = Info(GbxInfosImport, u"LblInfoI3"_s);
    for (ui::Label *l : {LblInfoI1, LblInfoI2, LblInfoI3})
        gi->addWidget(l);
    gi->addStretch();
    i->addWidget(LblElementImport);
    i->addWidget(CbxImport);
    i->addWidget(BtnCreerModele);
    i->addWidget(BtnImporter);
    i->addWidget(GbxInfosImport, 1);
}

// Refills everything on each showing. The lists are cleared first, otherwise a second showing
// would add their entries again.
void TFrmXLS::FormShow()
{
    LireArrondisPu();
    CbxExport->Clear();
    const auto &exports = ElementsExport();
    // The position is attached to the entry as its number, and BtnExporterClick uses it as an
    // index into the same list.
    for (std::size_t n = 0; n < exports.size(); ++n)
        CbxExport->AddItem(exports[n].Item, static_cast<int>(n));
    CbxImport->Clear();
    const auto &imports = ElementsImport();
    for (std::size_t n = 0; n < imports.size(); ++n)
        CbxImport->AddItem(imports[n].Item, static_cast<int>(n));
    // A requested position outside the list falls back to the first entry: with three entries, 5
    // or -1 selects entry 0. This must follow the filling, since it depends on the count.
    CbxExport->SetItemIndex(PosOuvCbxE >= 0 && PosOuvCbxE < CbxExport->Count() ? PosOuvCbxE : 0);
    CbxImport->SetItemIndex(PosOuvCbxI >= 0 && PosOuvCbxI < CbxImport->Count() ? PosOuvCbxI : 0);
    // Any page number other than 1 opens the export page.
    PageControl1->SetActivePageIndex(ActivePageIndex == 1 ? 1 : 0);
    LblInfoI1->SetCaption(
        u"Avant d'importer les données, il faut créer un fichier Excel ou Calc et le remplir selon les colonnes."_s);
    LblInfoI2->SetCaption(u"Les importations seront réalisées par série de 100 élements [100 lignes par fichiers]."_s);
    LblInfoI3->SetCaption(u"(*) Si le fichier n'existe pas alors il faut le créer. - A l'ouverture Inscrire un nom de "
                          "fichier PUIS suivre les instructions du modèle ..."_s);
    LblInfoE1->SetCaption(u"Choisir l'élement à exporter parmis les choix proposés."_s);
    LblInfoE2->SetCaption(u"Les tables entières seront exportées vers un fichier Excel [MS Office] ou Calc [Open Office]."_s);
    LblInfoE3->SetCaption(u"1- Choix de l'élement à exporter , 2- Choisir l'emplacement, le nom et le type [xls, "
                          "ods...] de fichier à créer."_s);
}

// Finds the number of decimals for unit prices, from the registry first and from the company's row
// in TbDoss when the registry has nothing. The result goes to LireTableImport, so it must be known
// before a file is read.
void TFrmXLS::LireArrondisPu()
{
    QString text = LectRegistreDoss(u"Doss_ArrondisVirgulePU"_s).trimmed();
    if (text.isEmpty()) {
        try {
            text = P.InterroX(u"SELECT TbDoss_ArrondisVirgulePU FROM TbDoss WHERE TbDoss_IdDoss = '1'"_s).trimmed();
        } catch (const std::exception &) {
            // A failed query counts as a missing setting; DecimalesPrixUnitaire then receives an
            // empty text and decides the value.
            text.clear();
        }
    }
    ArrondisPuGlob = DecimalesPrixUnitaire(text);
}

// Exports in two stages: the table is read into a workbook in memory, then the path is asked for
// and the file written. Cancelling the dialog therefore writes nothing.
void TFrmXLS::BtnExporterClick()
{
    // With no selection the index is -1, which max turns into the first entry.
    const int n = CbxExport->Object(std::max(0, CbxExport->ItemIndex()));
    const TElementExport &element = ElementsExport().at(static_cast<std::size_t>(n));
    NomElementExport = element.Nom;
    SQL_NmTbl_Export = element.Table;
    // The table name comes from the chosen element's description, not from typed text.
    SQL_Text_Export = u"SELECT * FROM "_s + element.Table;
    TKLDQuery &q = *P.qQuery;
    try {
        q.Close();
        q.SetSQLText(SQL_Text_Export.toStdString());
        q.Open();
        const sheet::Workbook book = ClasseurExport(q, NomElementExport, Maintenant().date());
        // The shared query is released before the dialog opens, so it is not held while the user
        // picks a file.
        q.Close();
        const QString path = ui::ChoisirFichierType(u"Exporter"_s, kFiltres, true);
        if (path.isEmpty())
            return;
        sheet::WriteWorkbook(book, path);
        // Leaves out the rows up to and including index kLigneChampsExport. If that index were 2,
        // a sheet of 12 rows would count 12 - 2 - 1 = 9 exported lines.
        const qsizetype lignes = book.Sheets.at(0).Rows.size() - kLigneChampsExport - 1;
        P.TskMessageBox(0, QString(), QString(),
                        u"Exportation terminée.\r"_s + QString::number(lignes) +
                            (lignes > 1 ? u" lignes exportées dans "_s : u" ligne exportée dans "_s) + path,
                        u"Remarque..."_s, 64);
    } catch (const std::exception &) {
        // The failure may come from the query as well as from the writing, so the query may still
        // be open here.
        q.Close();
        P.TskMessageBox(0, QString(), QString(), u"Anomalie lors de la création - Vérifier si le fichier est déjà ouvert ..."_s,
                        u"Remarque..."_s, 64);
    }
}

// Copies the selected element into the fields that the later steps read. The number is held
// between 0 and 2, the three kinds the import knows, and MaxColonne sets how many columns the
// preview shows.
void TFrmXLS::ChoixImport()
{
    Idx_Doc = std::clamp(CbxImport->Object(std::max(0, CbxImport->ItemIndex())), 0, 2);
    const TElementImport &element = ElementsImport().at(static_cast<std::size_t>(Idx_Doc));
    NomElementImport = element.Nom;
    MaxColonne = element.MaxColonne;
}

void TFrmXLS::BtnCreerModeleClick()
{
    P.TskMessageBox(0, QString(), QString(),
                    u"Préparation d'un fichier pour inscrire les données. \rCe fichier sera sous format Excel [MS "
                    "Office] ou Calc [Open Office].\rCe document sera ensuite repris avec les éléments à importer.\r"
                    "Merci de choisir l'emplacement, le nom et le type de fichier."_s,
                    u"Remarque..."_s, 64);
    // Read after the message and just before the template is built, so that the template matches
    // the current selection.
    ChoixImport();
    const sheet::Workbook book = ClasseurModele(Idx_Doc, Maintenant().date());
    const QString path = ui::ChoisirFichierType(u"Créer le fichier d'importation"_s, kFiltres, true);
    if (!path.isEmpty())
        sheet::WriteWorkbook(book, path);
}

void TFrmXLS::BtnImporterClick()
{
    // Comes before the branch, which tests the Idx_Doc set here.
    ChoixImport();
    if (Idx_Doc == 2)
        LectureProduits();
    else
        LectureTiers();
}

// Needs ChoixImport to have run, for the element's name and number, and FormShow, for the
// decimals.
bool TFrmXLS::LireFichier(int Prochain)
{
    // Emptied before the dialog, so a cancelled choice or a refused file cannot leave the rows of
    // an earlier import in the table.
    multiArray.Vider();
    const QString path = ui::ChoisirFichierType(u"Importer"_s, kFiltres, false);
    if (path.isEmpty())
        return true;
    sheet::ReadBook book;
    try {
        book = sheet::ReadWorkbook(path, LignesFeuilleImport());
    } catch (const sheet::SheetError &) {
        // Only errors of the sheet reader are turned into this message; other exceptions go up to
        // the caller.
        P.TskMessageBox(0, QString(), QString(), u"Document non valide. Vérifiez vos sélections (Feuilles et paramètres)."_s,
                        u"Remarque..."_s, 64);
        return false;
    }
    // The workbook is checked against the chosen element before any row is taken from it; a
    // non-empty text is the reason for refusal.
    if (const QString refus = ControleFeuilleImport(book, NomElementImport); !refus.isEmpty()) {
        P.TskMessageBox(0, QString(), QString(), refus, u"Remarque..."_s, 64);
        return false;
    }
    LireTableImport(book, Idx_Doc, Prochain, ArrondisPuGlob, multiArray);
    return true;
}

void TFrmXLS::LectureTiers()
{
    // Products have their own reading, so Idx_Doc is 0 or 1 here: 1 numbers from the suppliers'
    // table, 0 from the customers'.
    const QString table = Idx_Doc == 1 ? u"TbFR"_s : u"TbCLT"_s;
    if (!LireFichier(ProchainNumeroTiers(P, table)))
        return;
    Apercu();
}

void TFrmXLS::LectureProduits()
{
    if (!LireFichier(ProchainNumeroProduit(P)))
        return;
    Apercu();
}

void TFrmXLS::Apercu()
{
    // The preview works on this form's own multiArray, which stays alive because ShowModal returns
    // only when the preview is closed.
    ui::Form::Create<TFrmImportListe>(P, *this)->ShowModal();
    // Set whatever the preview's outcome, so leaving it without importing gives the same result as
    // finishing.
    SetModalResult(ui::mrOk);
}
