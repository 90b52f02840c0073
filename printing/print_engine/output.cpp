// The engine's window: the preview with its toolbar and menus, printing,
// the PDF of "Créer PDF" and the one the viewer window shows.

#include "app/core/values/document_kind.h"
#include "printing/print_engine/main_form.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QPrinterInfo>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/core/openers/form_openers.h"
#include "app/core/openers/mail_request.h"
#include "app/core/services/now.h"
#include "app/core/openers/print_request.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "platform/canvas/page_canvas.h"
#include "platform/canvas/page_painter.h"
#include "platform/canvas/preview_view.h"
#include "platform/folders/folders.h"
#include "printing/frm_main_form_xx.h"
#include "printing/frm_print_range.h"
#include "printing/frm_save_pdf.h"
#include "printing/pdf_names.h"

using namespace Qt::Literals::StringLiterals;

// Runs the print window from a job to its output. AppliquerRequete takes the job: a cash count
// sheet is drawn directly, while any other job goes through FormCreation, which loads tables and
// layout, then Rendre, which draws the pages into FPages. Preview, printer and PDF all work from
// those same pages, so nothing is drawn again for a second output. A preview job waits for
// FormShow to hand the pages to the view; the others go straight to the PDF viewer. A successful
// print or PDF ends in MarquerEdites, which flags the documents in the database.
TMainForm::TMainForm(TPrincipal &principal)
    : FPrincipal(principal), FPages(std::make_unique<canvas::TCanvasDocument>())
{
    ConstruireFenetre();
}

TMainForm::~TMainForm() = default;

void TMainForm::ConstruireFenetre()
{
    SetCaption(u"QVN - Impression de documents."_s);
    PrintPreview = new canvas::TPreviewView(this);
    auto *barre = new QMenuBar(this);
    QMenu *fichier = barre->addMenu(u"Fichier"_s);
    QAction *ouvrir = fichier->addAction(u"Ouvrir..."_s);
    ouvrir->setEnabled(false);
    ActImprimer = fichier->addAction(u"Imprimer..."_s);
    ActImprimer->setShortcut(QKeySequence(u"Ctrl+P"_s));
    QAction *pdf = fichier->addAction(u"Créer PDF"_s);
    QAction *quitter = fichier->addAction(u"Quitter ..."_s);
    quitter->setShortcut(QKeySequence(u"Alt+F4"_s));
    MenuZoom = barre->addMenu(u"Zoom"_s);
    // The percentage is also kept as the action's data: the handler that sets the ticks compares
    // it with the view's zoom, and tells these entries from the fit modes, which carry no data.
    for (int z : {25, 50, 100, 150, 200}) {
        QAction *a = MenuZoom->addAction(QString::number(z) + u"%"_s);
        a->setCheckable(true);
        a->setData(z);
        connect(a, &QAction::triggered, this, [this, z] { ZoomMenu(z); });
    }
    const std::pair<const char *, canvas::TPreviewView::ZoomState> modes[] = {
        {"Largeur Page", canvas::TPreviewView::ZoomState::PageWidth},
        {"Hauteur Page", canvas::TPreviewView::ZoomState::PageHeight},
        {"Page Entière", canvas::TPreviewView::ZoomState::WholePage}};
    for (const auto &[texte, etat] : modes) {
        QAction *a = MenuZoom->addAction(QString::fromUtf8(texte));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, etat] { PrintPreview->SetZoomState(etat); });
    }
    connect(fichier, &QMenu::aboutToShow, this, [this] { MajMenuFichier(); });
    // Triggering a checkable action toggles its tick, so the ticks are set again from the view's
    // state each time the menu opens. A percentage is ticked only in the Value state; the fit
    // modes are cleared.
    connect(MenuZoom, &QMenu::aboutToShow, this, [this] {
        const auto etat = PrintPreview->State();
        for (QAction *a : MenuZoom->actions()) {
            const bool valeur = a->data().isValid();
            a->setChecked(valeur ? etat == canvas::TPreviewView::ZoomState::Value && a->data().toInt() == PrintPreview->Zoom()
                                 : false);
        }
    });

    auto *outils = new QToolBar(this);
    const auto bouton = [outils](const QString &texte, const QString &bulle) {
        auto *b = new QToolButton(outils);
        b->setText(texte);
        b->setToolTip(bulle);
        outils->addWidget(b);
        return b;
    };
    SBtnSortir = bouton(u"Sortir"_s, u"Fermer"_s);
    SBtnImprimer = bouton(u"Imprimer"_s, u"Imprimer..."_s);
    SBtnCreerPdf = bouton(u"PDF"_s, u"Créer un Pdf..."_s);
    BtnPdfView = bouton(u"Prévisualisation Outils"_s, u"Prévisualisation Outils"_s);
    BtnEnvoiMail = bouton(u"Envoi / Mail"_s, u"Envoyer le document par mail..."_s);
    // A widget in a toolbar is hidden through its action, not through the widget itself. This
    // takes the last action, so the mail button must remain the last one added.
    outils->actions().last()->setVisible(TFormOpeners::Instance().Has(envoimail::Forme));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(barre);
    layout->addWidget(outils);
    layout->addWidget(PrintPreview, 1);
    resize(1000, 760);
    setWindowState(Qt::WindowMaximized);

    ui::Connect(SBtnSortir, &QToolButton::clicked, this, [this] { SetModalResult(ui::mrOk); });
    ui::Connect(quitter, &QAction::triggered, this, [this] { SetModalResult(ui::mrOk); });
    ui::Connect(SBtnImprimer, &QToolButton::clicked, this, [this] { SBtnImprimerClick(); });
    ui::Connect(ActImprimer, &QAction::triggered, this, [this] { SBtnImprimerClick(); });
    ui::Connect(SBtnCreerPdf, &QToolButton::clicked, this, [this] { SBtnCreerPdfClick(); });
    ui::Connect(pdf, &QAction::triggered, this, [this] { SBtnCreerPdfClick(); });
    ui::Connect(BtnPdfView, &QToolButton::clicked, this, [this] { BtnPdfViewClick(); });
    ui::Connect(BtnEnvoiMail, &QToolButton::clicked, this, [this] { AppelMail(); });
}

void TMainForm::MajMenuFichier()
{
    // Evaluated when the menu opens, so a change of printers is seen without reopening the window.
    // The toolbar button does not pass here, hence the page count test of its own in
    // SBtnImprimerClick.
    ActImprimer->setEnabled(!QPrinterInfo::availablePrinterNames().isEmpty() && FPages->PageCount() > 0);
}

void TMainForm::ZoomMenu(int percent) { PrintPreview->SetZoom(percent == 100 ? 104 : percent); }

// Draws the job once per window, however often it is called: AppliquerRequete draws first and
// FormShow's later call then returns at once. FormCreation must have run before, as Id_Doc,
// Id_Decl and the layout come from it.
void TMainForm::Rendre()
{
    if (FRendu || RTD_IMPR_DON_YN == u"Y"_s)
        return;
    // Set before the work, so that a run stopped by an exception is not started again by the next
    // call.
    FRendu = true;
    securmail = 0;
    ArrondisSurPu = RecupNbArrondisPU();
    GlobAffNumTvaIntraTiers = RecupAffNumTvaIntraTiers();
    RecupIntitule();
    ImpressionTestB(Id_Doc, Id_Decl);
}

void TMainForm::FormShow()
{
    Rendre();
    // The preview draws every page's thumbnail and the current page as it
    // gets them: only a window that is seen pays for it, not the PDF of the
    // viewer nor the printer.
    if (FRendu && !FApercu) {
        // Set once, so showing the window again neither hands over the pages nor resets the zoom
        // the user chose. FormActivate also waits for this flag before it counts activations.
        FApercu = true;
        PrintPreview->SetDocument(FPages.get());
        PrintPreview->SetZoom(100);
    }
}

// Returns true only for a preview job whose pages were drawn. Every other path sets the modal
// result itself and returns false, the job being finished or given up.
bool TMainForm::AppliquerRequete(const TFormRequest &Requete)
{
    const TTravailImpression *travail = Requete.Remis<TTravailImpression>();
    if (!travail) {
        SetModalResult(ui::mrCancel);
        return false;
    }
    const TTravailImpression &t = *travail;
    // The cash count sheet of the cash count form, drawn over its background.
    if (const auto &fiche = t.FicheCaisse) {
        CAI_NOM_DOC = fiche->CAI_NOM_DOC;
        CAI_DATE_DOC = fiche->CAI_DATE_DOC;
        CAI_RMQA_DOC = fiche->CAI_RMQA_DOC;
        CAI_RMQB_DOC = fiche->CAI_RMQB_DOC;
        CAI_TOTG_DOC = fiche->CAI_TOTG_DOC;
        SetModalResult(ui::RunHandler([&] { ImpressionCAI(fiche->LstCaiQte, fiche->LstCaiTot); })
                           ? MontrerPagesDessinees()
                           : int(ui::mrCancel));
        return false;
    }
    // FormCreation must come first, as it fills the members the run reads. Both share one handler,
    // so a failure in either cancels the form.
    if (!ui::RunHandler([&] {
            FormCreation(t);
            Rendre();
        })) {
        SetModalResult(ui::mrCancel);
        return false;
    }
    if (t.Affichage == TAffichage::Apercu)
        return true;
    // Each step has its own handler, so a failure around the viewer does not keep the main
    // window's refresh from running.
    ui::RunHandler([&] { BtnPdfViewClick(); });
    ui::RunHandler([&] { FPrincipal.MajNgTabul(QString()); });
    SetModalResult(ui::mrOk);
    return false;
}

const TImpressionLot &TMainForm::Lot() const
{
    // Returned by reference, so the empty batch must outlive the call: hence the static. Callers
    // can read Lot() without testing whether the job has a batch.
    static const TImpressionLot aucun;
    return Travail.Lot ? *Travail.Lot : aucun;
}

const TImpressionBanque &TMainForm::Banque() const
{
    // Same device as in Lot(); ExtCorps reads InfoRibRemise through it without a test.
    static const TImpressionBanque aucune;
    return Travail.Banque ? *Travail.Banque : aucune;
}

// IdPosDocImpr counts from 1 and is set by ImpressionTestB's loop: position 3 reads lignes[2].
// Position 0, or one past the end, gives a default line instead of an access out of range.
TLigneLot TMainForm::LigneDuLot() const
{
    const std::vector<TLigneLot> &lignes = Lot().Lignes;
    const auto i = static_cast<std::size_t>(IdPosDocImpr - 1);
    return IdPosDocImpr >= 1 && i < lignes.size() ? lignes[i] : TLigneLot{};
}

void TMainForm::FormActivate()
{
    // The preview shown with its pages; back from the mail form it is not
    // handed over again.
    if (FApercu && ++securmail == 1)
        AppelMailAuto();
}

// The preview may have marked documents as printed.
void TMainForm::FormClose()
{
    ui::RunHandler([&] { FPrincipal.MajNgTabul(QString()); });
}

// Output without showing this window: FApercu stays false, so no thumbnails are drawn. The test
// comes first because Rendre would return without drawing, and the viewer must not open then.
void TMainForm::FormShowUnvisible()
{
    if (RTD_IMPR_DON_YN == u"Y"_s)
        return;
    Rendre();
    BtnPdfViewClick();
}

// Documents are marked only after the file is written; on failure the user is told and the caller
// gets false.
bool TMainForm::EcrirePdf(const QString &Path)
{
    if (!canvas::WritePdf(*FPages, Path, windowTitle())) {
        ui::ShowMessage(u"Le fichier PDF n'a pas pu être écrit :\r"_s + Path, ui::DialogIcon::Error);
        return false;
    }
    MarquerEdites();
    return true;
}

void TMainForm::MarquerEdites()
{
    // Recorded for every output, even one that marks nothing because of the kind or an earlier
    // marking.
    FSorties = true;
    if (FEdites || IdPTableDoc.isEmpty() || Id_Doc < sortes::Facture || Id_Doc > sortes::Reappro)
        return;
    // Printing and then saving the same pages updates the rows once only. The ids are those
    // ImpressionTestB collected, one per document entry.
    FEdites = true;
    TKLDQuery q;
    q.SetDatabaseName("db");
    for (const QString &id : FDocsImprimes) {
        q.Close();
        q.SetSQLText((u"UPDATE "_s + IdPTableDoc + u" SET TbDoc_Edite = 'Y' WHERE TbDoc_NmIdDoc = "_s + QuotedStr(id))
                         .toStdString());
        q.ExecSQL();
    }
    q.Close();
}

// Lists take the name held by the main window, other kinds their title and number, such as
// "Facture 1024". If cleaning leaves nothing, the proposal is empty rather than a bare ".pdf".
QString TMainForm::NomPdfPropose() const
{
    const QString nom = Id_Doc >= sortes::ListeProduits
                            ? FPrincipal.NomDocumentImpr
                            : TitreImprime + u" "_s + DataTsl.value(mise_en_page::donnee::Numero);
    const QString propre = NomFichierPropose(nom);
    return propre.isEmpty() ? QString() : propre + u".pdf"_s;
}

void TMainForm::SBtnCreerPdfClick()
{
    const QString path =
        DemanderFichierPdf(u"Save As PDF"_s, u"PDF Files (*.pdf);;All Files (*)"_s, NomPdfPropose());
    // An empty path means no file was chosen, so nothing is written or marked.
    if (!path.isEmpty())
        EcrirePdf(path);
}

void TMainForm::SBtnImprimerClick()
{
    if (FPages->PageCount() == 0)
        return;
    auto form = ui::Form::Create<TFrmPrintRange>(FPages->PageCount());
    if (form->ShowModal() != ui::mrOk)
        return;
    // A reference to the dialog's printer: the form must stay alive until PrintPages has returned.
    QPrinter &printer = *form->Imprimante;
    printer.setDocName(windowTitle() + u" - "_s);
    const bool toutes = form->RbToutes->isChecked();
    // Pages count from 1 and both ends are included: all of a 3-page job is 1 to 3.
    const int de = toutes ? 1 : form->SpinDe->value();
    const int a = toutes ? FPages->PageCount() : form->SpinA->value();
    if (!canvas::PrintPages(*FPages, printer, de, a)) {
        ui::ShowMessage(u"L'impression n'a pas pu être lancée."_s, ui::DialogIcon::Error);
        return;
    }
    MarquerEdites();
}

void TMainForm::BtnPdfViewClick()
{
    const QString dossier = FPrincipal.DossChemAppliLoc + FPrincipal.StrFinDossBaseArcImpPdf;
    if (!QDir(dossier).exists() && !platform::CreateFolder(dossier)) {
        ui::ShowMessage(u"Impossible de créer le repertoire de l'application"_s);
        return;
    }
    // Restricts the folder to its owner; on Unix the execute right is what allows entering it.
    QFile::setPermissions(dossier, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString path = CheminPdfVisionneuse(dossier, Maintenant());
    if (!EcrirePdf(path) || !QFileInfo::exists(path)) {
        ui::ShowMessage(u"Fichier introuvable - 4730"_s);
        return;
    }
    auto viewer = ui::Form::Create<TMainFormXX>(FPrincipal);
    viewer->LoadFile(path);
    viewer->NomPropose = NomPdfPropose();
    // Both callbacks capture this window, which is sound because ShowModal returns only once the
    // viewer is closed. For a job without preview, FormActivate never starts the automatic mail,
    // so the viewer's first activation does.
    viewer->OnAppelMail = [this] { AppelMail(); };
    viewer->OnPremiereActivation = [this] { AppelMailAuto(); };
    viewer->ShowModal();
}
