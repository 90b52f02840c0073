#include "platform/richtext/letter_print.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include "platform/folders/replacing_device.h"
#include "platform/richtext/letter_document.h"
#include "platform/ui/file_dialogs.h"

using namespace Qt::Literals::StringLiterals;

namespace richtext {

namespace {

// A4: the paper letters are printed on.
constexpr double kPageWidthMM = 210, kPageHeightMM = 297;

double Pixels(double Millimetres, int Dpi) { return Millimetres / 25.4 * Dpi; }

const QString kFichierPdf = u"Fichier PDF"_s;

} // namespace

QPageLayout LetterPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

int Paginate(TLetterDocument &Doc, QPagedPaintDevice &Device)
{
    const Margins &m = Doc.PrintMargins;
    const int dpiX = Device.logicalDpiX(), dpiY = Device.logicalDpiY();
    // The margin before the layout is asked for: a merge's document has no
    // layout yet, and changing the margin under one marks every block of
    // it to be laid out again.
    Doc.setDocumentMargin(0);
    // No page size while the layout is made and given its device: a new
    // layout starts laying the document out at once, for the screen, and
    // the page size set below lays it all out again for Device.
    Doc.setPageSize(QSizeF(0, 0));
    Doc.documentLayout()->setPaintDevice(&Device);
    // Each block keeps the glyphs its layout shaped: else painting shapes
    // every line again, a sixth of a merge's printing. An edit or another
    // page size lays the block out, and shapes it, anew.
    for (QTextBlock block = Doc.begin(); block.isValid(); block = block.next())
        block.layout()->setCacheEnabled(true);
    Doc.setPageSize(QSizeF(Pixels(std::max(1.0, kPageWidthMM - m.Left - m.Right), dpiX),
                           Pixels(std::max(1.0, kPageHeightMM - m.Top - m.Bottom), dpiY)));
    return Doc.pageCount();
}

bool PaintLetters(TLetterDocument &Doc, QPagedPaintDevice &Device, int From, int To, int Copies, bool Collate)
{
    const int pages = Paginate(Doc, Device);
    From = std::max(From, 1);
    To = std::min(To, pages);
    if (From > To || Copies < 1)
        return false;
    std::vector<int> order;
    for (int c = 0; c < (Collate ? Copies : 1); ++c)
        for (int p = From; p <= To; ++p)
            for (int k = 0; k < (Collate ? 1 : Copies); ++k)
                order.push_back(p - 1);

    QPainter painter;
    if (!painter.begin(&Device))
        return false;
    const Margins &m = Doc.PrintMargins;
    const int dpiX = Device.logicalDpiX(), dpiY = Device.logicalDpiY();
    const QSizeF body = Doc.pageSize();
    bool first = true;
    for (const int page : order) {
        if (!first && !Device.newPage())
            return false;
        first = false;
        const double left = Pixels(page % 2 == 0 ? m.Left : m.Right, dpiX);
        painter.save();
        painter.translate(left, Pixels(m.Top, dpiY) - page * body.height());
        const QRectF clip(0, page * body.height(), body.width(), body.height());
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext context;
        // The layout draws every line that touches its clip, and the line
        // that opens the next page starts right on this page's foot: one
        // device pixel in from each edge keeps the neighbours' lines out.
        context.clip = clip.adjusted(0, 1, 0, -1);
        context.palette.setColor(QPalette::Text, Qt::black);
        Doc.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    return painter.end();
}

bool WriteLettersPdf(TLetterDocument &Doc, const QString &Path, const QString &Title, int From, int To, int Copies,
                     bool Collate)
{
    platform::ReplacingDevice file(Path, platform::SavedFor::Others);
    if (!file.isOpen())
        return false;
    bool painted = false;
    {
        QPdfWriter writer(&file);
        writer.setTitle(Title);
        writer.setResolution(300);
        writer.setPageLayout(LetterPageLayout());
        painted = PaintLetters(Doc, writer, From, To, Copies, Collate);
    }
    return painted && file.Commit();
}

TRVPrintDialog::TRVPrintDialog(int PageCount) : FPageCount(std::max(PageCount, 1))
{
    setObjectName(u"TRVPrintDialog"_s);
    SetCaption(u"Imprimer"_s);
    auto *layout = new QVBoxLayout(this);

    auto *imprimante = new QGroupBox(u"Imprimante"_s, this);
    auto *formImprimante = new QFormLayout(imprimante);
    CbxImprimante = new QComboBox(imprimante);
    CbxImprimante->addItems(QPrinterInfo::availablePrinterNames());
    CbxImprimante->addItem(kFichierPdf);
    const QString defaut = QPrinterInfo::defaultPrinterName();
    CbxImprimante->setCurrentIndex(defaut.isEmpty() ? 0 : std::max(0, CbxImprimante->findText(defaut)));
    formImprimante->addRow(u"Nom :"_s, CbxImprimante);
    EdtFichier = new QLineEdit(QDir(ui::DossierDeDepart({})).filePath(u"Courrier.pdf"_s), imprimante);
    formImprimante->addRow(u"Fichier :"_s, EdtFichier);
    layout->addWidget(imprimante);

    auto *etendue = new QGroupBox(u"Pages"_s, this);
    auto *grille = new QVBoxLayout(etendue);
    RbToutes = new QRadioButton(u"Toutes les pages"_s, etendue);
    RbToutes->setChecked(true);
    grille->addWidget(RbToutes);
    auto *ligne = new QHBoxLayout;
    RbPages = new QRadioButton(u"Pages de"_s, etendue);
    SpinDe = new QSpinBox(etendue);
    SpinA = new QSpinBox(etendue);
    for (QSpinBox *s : {SpinDe, SpinA})
        s->setRange(1, FPageCount);
    SpinA->setValue(FPageCount);
    ligne->addWidget(RbPages);
    ligne->addWidget(SpinDe);
    ligne->addWidget(new QLabel(u"à"_s, etendue));
    ligne->addWidget(SpinA);
    ligne->addStretch();
    grille->addLayout(ligne);
    layout->addWidget(etendue);

    auto *copies = new QGroupBox(u"Copies"_s, this);
    auto *formCopies = new QFormLayout(copies);
    SpinCopies = new QSpinBox(copies);
    SpinCopies->setRange(1, 999);
    formCopies->addRow(u"Nombre de copies :"_s, SpinCopies);
    ChkAssembler = new QCheckBox(u"Copies assemblées"_s, copies);
    ChkAssembler->setChecked(true);
    formCopies->addRow(ChkAssembler);
    layout->addWidget(copies);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    BtnOk = new QPushButton(u"Imprimer"_s, this);
    BtnAnnuler = new QPushButton(u"Annuler"_s, this);
    boutons->addWidget(BtnOk);
    boutons->addWidget(BtnAnnuler);
    layout->addLayout(boutons);

    const auto suivre = [this] {
        const bool pdf = CbxImprimante->currentText() == kFichierPdf;
        EdtFichier->setEnabled(pdf);
        SpinDe->setEnabled(RbPages->isChecked());
        SpinA->setEnabled(RbPages->isChecked());
    };
    suivre();
    connect(CbxImprimante, &QComboBox::currentIndexChanged, this, suivre);
    connect(RbPages, &QRadioButton::toggled, this, suivre);
    ui::Connect(BtnOk, &QPushButton::clicked, this, [this] { Valider(); });
    ui::Connect(BtnAnnuler, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrCancel); });
    resize(420, 330);
}

TRVPrintDialog::~TRVPrintDialog() = default;

int TRVPrintDialog::From() const { return RbToutes->isChecked() ? 1 : SpinDe->value(); }
int TRVPrintDialog::To() const { return RbToutes->isChecked() ? FPageCount : SpinA->value(); }

void TRVPrintDialog::Valider()
{
    if (From() > To()) {
        ui::ShowMessage(u"La première page doit précéder la dernière."_s, ui::DialogIcon::Error);
        return;
    }
    if (CbxImprimante->currentText() == kFichierPdf) {
        // Written by WriteLettersPdf, whole or not at all, not by a printer
        // that writes the file in place.
        FichierPdf = EdtFichier->text().trimmed();
        if (FichierPdf.isEmpty()) {
            ui::ShowMessage(u"Indiquez le fichier PDF à écrire."_s, ui::DialogIcon::Error);
            return;
        }
    } else {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setPrinterName(CbxImprimante->currentText());
        printer->setFullPage(true);
        printer->setPageLayout(LetterPageLayout());
        Imprimante = std::move(printer);
    }
    SetModalResult(ui::mrOk);
}

} // namespace richtext
