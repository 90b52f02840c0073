/*
 * Asks for a printer and for all pages or a range, and leaves the answers in its public widgets
 * for the caller to read after ShowModal. Only the printer is prepared here: OK puts the chosen
 * name into the QPrinter the form owns, so the form must outlive the print job.
 */
#include "printing/frm_print_range.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

TFrmPrintRange::TFrmPrintRange(int PageCount)
    : CbxImprimante(new QComboBox), RbToutes(new QRadioButton(u"Toutes les pages"_s)),
      RbPages(new QRadioButton(u"Pages"_s)), SpinDe(new QSpinBox), SpinA(new QSpinBox),
      BtnOk(new QPushButton(u"Imprimer"_s)), BtnAnnuler(new QPushButton(u"Annuler"_s)),
      Imprimante(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    SetCaption(u"Imprimer"_s);
    CbxImprimante->addItems(QPrinterInfo::availablePrinterNames());
    const QString defaut = QPrinterInfo::defaultPrinterName();
    // Without a default printer the list stays on its first entry.
    if (!defaut.isEmpty())
        CbxImprimante->setCurrentText(defaut);
    RbToutes->setChecked(true);
    // The range must precede setValue: a spin box stops at 99 by default, which would cut 120
    // pages short. A count of 0 still gives the valid range 1 to 1.
    for (QSpinBox *s : {SpinDe, SpinA})
        s->setRange(1, qMax(1, PageCount));
    SpinA->setValue(qMax(1, PageCount));

    auto *imprimante = new QFormLayout;
    imprimante->addRow(u"Imprimante :"_s, CbxImprimante);
    auto *pages = new QGroupBox(u"Pages à imprimer"_s);
    auto *plage = new QHBoxLayout;
    plage->addWidget(RbPages);
    plage->addWidget(new QLabel(u"de"_s));
    plage->addWidget(SpinDe);
    plage->addWidget(new QLabel(u"à"_s));
    plage->addWidget(SpinA);
    plage->addStretch();
    auto *choix = new QVBoxLayout(pages);
    choix->addWidget(RbToutes);
    choix->addLayout(plage);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(BtnOk);
    boutons->addWidget(BtnAnnuler);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(imprimante);
    layout->addWidget(pages);
    layout->addLayout(boutons);

    connect(BtnOk, &QPushButton::clicked, this, [this] {
        // Setting a valid printer name switches a QPrinter back to native output, so one that
        // writes to PDF is left alone.
        if (CbxImprimante->count() > 0 && Imprimante->outputFormat() == QPrinter::NativeFormat)
            Imprimante->setPrinterName(CbxImprimante->currentText());
        SetModalResult(ui::mrOk);
    });
    connect(BtnAnnuler, &QPushButton::clicked, this, [this] { SetModalResult(ui::mrCancel); });
}

// Defined here because the header only declares QPrinter, and unique_ptr needs the full type to
// delete it.
TFrmPrintRange::~TFrmPrintRange() = default;
