/*
 * Shows one PDF in a viewer pane under a ribbon of buttons and passes each command to that pane:
 * find, zoom, print, save a copy. A request names the file, which is loaded while its bare name is
 * kept as the proposal for saving. Printing first runs the range dialog and then reads the printer
 * and the pages from it. Mailing and the first-activation work are callbacks, set from outside
 * before the window is shown. The "always use this preview" choice is shared with the rest of the
 * program through TPrincipal and the registry.
 */
#include "printing/frm_main_form_xx.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "app/core/openers/form_openers.h"
#include "app/core/openers/mail_request.h"
#include "app/core/openers/print_request.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "platform/canvas/pdf_view_pane.h"
#include "printing/frm_print_range.h"
#include "printing/frm_save_pdf.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QToolButton *Bouton(const QString &text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// The box and its label have no parent here; the layout that receives the box adopts them. Adding
// the row to the box's own layout also moves the buttons out of the form and into the box.
QWidget *Groupe(const QString &title, std::initializer_list<QWidget *> items)
{
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(4, 2, 4, 2);
    auto *row = new QHBoxLayout;
    for (QWidget *w : items)
        row->addWidget(w);
    v->addLayout(row);
    auto *label = new QLabel(title);
    label->setAlignment(Qt::AlignCenter);
    v->addWidget(label);
    return box;
}

} // namespace

TMainFormXX::TMainFormXX(TPrincipal &principal)
    : PdfViewer(new canvas::TPdfViewPane(this)), BtnQuitter(Bouton(u"Quitter"_s, this)),
      BtnEnregistrerPdf(Bouton(u"Enregistrer PDF"_s, this)), BtnImprimer(Bouton(u"Imprimer"_s, this)),
      BtnChercher(Bouton(u"Chercher"_s, this)), BtnZoomPlus(Bouton(u"Zoom +"_s, this)),
      BtnZoomMoins(Bouton(u"Zoom -"_s, this)), BtnZoom(Bouton(u"Zoom"_s, this)),
      BtnEnvoiMail(Bouton(u"Envoi / Mail"_s, this)), EdtChercher(new QLineEdit(this)),
      MenuZoom(new QMenu(this)), ChkToujours(new QCheckBox(u"Tjrs utiliser cet aperçu"_s, this)),
      FPrincipal(principal)
{
    SetCaption(u"Impression "_s);
    ChkToujours->setToolTip(u"Changer pour cet écran"_s);
    // The percentage is captured by value, because the loop variable no longer exists when the
    // menu entry is chosen.
    for (int z : {10, 25, 50, 75, 100, 125, 150, 200, 400, 500})
        MenuZoom->addAction(QString::number(z) + u" %"_s, this, [this, z] { PdfViewer->SetZoomPercent(z); });
    MenuZoom->addAction(u"Taille réelle"_s, this, [this] { PdfViewer->SetZoomPercent(100); });
    MenuZoom->addAction(u"Page entière"_s, this, [this] { PdfViewer->FitPage(); });
    MenuZoom->addAction(u"Largeur de page"_s, this, [this] { PdfViewer->FitWidth(); });
    BtnZoom->setMenu(MenuZoom);
    // With InstantPopup a click opens the menu at once, so this button needs no clicked handler
    // among the connections below.
    BtnZoom->setPopupMode(QToolButton::InstantPopup);

    auto *ruban = new QWidget;
    auto *groupes = new QHBoxLayout(ruban);
    groupes->setContentsMargins(0, 0, 0, 0);
    groupes->addWidget(Groupe(u"Fichier"_s, {BtnQuitter, BtnEnregistrerPdf, BtnImprimer, BtnEnvoiMail}));
    groupes->addWidget(Groupe(u"Recherche"_s, {EdtChercher, BtnChercher}));
    groupes->addWidget(Groupe(u"Zoom"_s, {BtnZoomPlus, BtnZoomMoins, BtnZoom}));
    groupes->addWidget(ChkToujours);
    groupes->addStretch();
    auto *onglets = new QTabWidget;
    onglets->addTab(ruban, u"Prévisualisation"_s);
    // The height hint counts the ribbon only once its tab has been added, so this follows addTab.
    // Capping the tabs at it leaves the remaining height to the viewer, the one item with a
    // stretch.
    onglets->setMaximumHeight(onglets->sizeHint().height());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(onglets);
    layout->addWidget(PdfViewer, 1);
    resize(1000, 760);
    setWindowState(Qt::WindowMaximized);

    ui::Connect(BtnQuitter, &QToolButton::clicked, this, [this] { SetModalResult(ui::mrOk); });
    ui::Connect(BtnEnregistrerPdf, &QToolButton::clicked, this, [this] { EnregistrerPdfClick(); });
    ui::Connect(BtnImprimer, &QToolButton::clicked, this, [this] { ImprimerClick(); });
    ui::Connect(BtnChercher, &QToolButton::clicked, this, [this] { PdfViewer->Find(EdtChercher->text()); });
    ui::Connect(EdtChercher, &QLineEdit::returnPressed, this, [this] { PdfViewer->Find(EdtChercher->text()); });
    // As the viewer's own actions are named: "Zoom +" zooms out.
    ui::Connect(BtnZoomPlus, &QToolButton::clicked, this, [this] { PdfViewer->ZoomOut(); });
    ui::Connect(BtnZoomMoins, &QToolButton::clicked, this, [this] { PdfViewer->ZoomIn(); });
    ui::Connect(ChkToujours, &QCheckBox::clicked, this, [this] { ChkToujoursClick(); });
    ui::Connect(BtnEnvoiMail, &QToolButton::clicked, this, [this] { AppelMail(); });
}

// NomPropose is not touched here, so a caller that loads a file directly sets the proposed name
// itself.
bool TMainFormXX::LoadFile(const QString &Path) { return PdfViewer->Load(Path); }

void TMainFormXX::FormShow()
{
    // Any value other than "N" counts as yes, an empty one included.
    ChkToujours->setChecked(FPrincipal.DOSS_SCDECR_IMPR != u"N"_s);
    // The button needs both a callback and a registered mail form. The test is made on showing, so
    // OnAppelMail has to be set before that.
    BtnEnvoiMail->setVisible(OnAppelMail && TFormOpeners::Instance().Has(envoimail::Forme));
}

// The member is emptied before the callback runs, so an activation caused by the callback itself
// finds nothing left to run.
void TMainFormXX::FormActivate()
{
    // Back from the mail form, say, it is not run again.
    if (const auto premiere = std::exchange(OnPremiereActivation, nullptr))
        premiere();
}

void TMainFormXX::AppelMail()
{
    // Calling an empty std::function throws, and this method is public, so the hidden button alone
    // is not enough of a guard.
    if (OnAppelMail)
        OnAppelMail();
}

void TMainFormXX::ChkToujoursClick()
{
    const QString valeur = ChkToujours->isChecked() ? u"Y"_s : u"N"_s;
    // The registry keeps the choice for later sessions; the copy in TPrincipal is what FormShow
    // reads, so the next preview of this session follows it too.
    EcritRegistreGlob(u"DOSS_SCDECR_IMPR"_s, valeur);
    FPrincipal.DOSS_SCDECR_IMPR = valeur;
}

void TMainFormXX::EnregistrerPdfClick()
{
    const QString path = DemanderFichierPdf(u"Enregistrer PDF"_s, u"PDF Document (*.pdf)"_s, NomPropose);
    if (path.isEmpty())
        return;
    // Stops the form's buttons from starting a second save while events are processed below.
    // Nothing between here and setEnabled(true) may return early, or the window would stay
    // disabled.
    setEnabled(false);
    bool ok = false;
    {
        // A large document takes a moment to write: the user sees why the
        // viewer does not answer.
        QWidget attente(this, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
        attente.setObjectName(u"FenetreEnregistrement"_s);
        attente.setWindowTitle(u"Saving..."_s);
        attente.setWindowModality(Qt::WindowModal);
        auto *texte = new QLabel(u"Please wait while the document is saved."_s, &attente);
        auto *l = new QVBoxLayout(&attente);
        l->setContentsMargins(24, 18, 24, 18);
        l->addWidget(texte);
        attente.show();
        // SaveCopy keeps this thread busy until it returns, so the notice has to be painted first.
        // Leaving out user input means no click or key is handled at this point.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        ok = PdfViewer->SaveCopy(path);
    }
    // The notice went away with its block, so the error message comes up over a form that is
    // enabled again.
    setEnabled(true);
    if (!ok)
        ui::ShowMessage(u"Le fichier PDF n'a pas pu être enregistré :\r"_s + path, ui::DialogIcon::Error);
}

void TMainFormXX::ImprimerClick()
{
    auto form = ui::Form::Create<TFrmPrintRange>(PdfViewer->PageCount());
    if (form->ShowModal() != ui::mrOk)
        return;
    // The dialog object still exists after ShowModal, so its widgets and its printer can be read
    // here. For a document of 12 pages, "all" gives 1 to 12, whatever the spin boxes hold; "Pages"
    // with 3 and 5 gives 3 to 5.
    const int de = form->RbToutes->isChecked() ? 1 : form->SpinDe->value();
    const int a = form->RbToutes->isChecked() ? PdfViewer->PageCount() : form->SpinA->value();
    if (!PdfViewer->Print(*form->Imprimante, de, a))
        ui::ShowMessage(u"L'impression n'a pas pu être lancée."_s, ui::DialogIcon::Error);
}

void TMainFormXX::AppliquerRequete(const TFormRequest &Requete)
{
    const QString fichier = Requete.value(impression::Fichier);
    // Only the last part of the path is kept: "/tmp/recu.pdf" proposes "recu.pdf".
    NomPropose = QFileInfo(fichier).fileName();
    LoadFile(fichier);
}
