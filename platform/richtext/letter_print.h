#pragma once
// Pagination and printing of letters: an A4 page (210 × 297 mm) with the
// letter's margins, mirrored (the left margin of an even page is the right
// one), each letter on pages of its own when merged with AppendLetter.

#include <QPageLayout>
#include <QString>
#include <climits>
#include <memory>

#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPagedPaintDevice;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace richtext {

class TLetterDocument;

// The letter page, no printer margins: the letter's own are laid out here.
QPageLayout LetterPageLayout();

// Lays Doc out in pages for Device; the page count.
int Paginate(TLetterDocument &Doc, QPagedPaintDevice &Device);

// Paints pages From..To (1-based, inclusive) of Doc on Device, each Copies
// times: a whole run of the range per copy when Collate, else each page
// Copies times in a row. False when nothing could be painted.
bool PaintLetters(TLetterDocument &Doc, QPagedPaintDevice &Device, int From, int To, int Copies = 1,
                  bool Collate = true);

// Writes pages From..To of Doc, as PaintLetters paints them, to a PDF file
// at Path under Title, whole or not at all: false when it could not be
// written, the file that was there left as it was.
bool WriteLettersPdf(TLetterDocument &Doc, const QString &Path, const QString &Title, int From = 1,
                     int To = INT_MAX, int Copies = 1, bool Collate = true);

// The print dialog of the letters: the printer (or a PDF file), all pages or
// a range, the copies and their collation. On OK, Imprimante is the printer
// set up accordingly, or, for a PDF file, FichierPdf the file to write.
class TRVPrintDialog : public ui::Form {
    Q_OBJECT
public:
    explicit TRVPrintDialog(int PageCount);
    ~TRVPrintDialog() override;

    QComboBox *CbxImprimante;
    QLineEdit *EdtFichier;
    QRadioButton *RbToutes, *RbPages;
    QSpinBox *SpinDe, *SpinA, *SpinCopies;
    QCheckBox *ChkAssembler;
    QPushButton *BtnOk, *BtnAnnuler;
    std::unique_ptr<QPrinter> Imprimante;
    QString FichierPdf;

    int From() const;
    int To() const;

private:
    void Valider();
    int FPageCount;
};

} // namespace richtext
