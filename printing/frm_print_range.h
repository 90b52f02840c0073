#pragma once
// The print dialog of the preview: the printer, all pages or a range.

#include <memory>

#include "platform/ui/form.h"

class QComboBox;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TFrmPrintRange : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmPrintRange(int PageCount);
    ~TFrmPrintRange() override;

    QComboBox *CbxImprimante;
    QRadioButton *RbToutes, *RbPages;
    QSpinBox *SpinDe, *SpinA;
    QPushButton *BtnOk, *BtnAnnuler;
    // The printer the job goes to, set from the chosen name on OK.
    std::unique_ptr<QPrinter> Imprimante;
};
