#pragma once
// The warnings shown before a payment, a bill of exchange or a paid document
// is deleted or changed: two yes/no questions, whose answer goes to the main
// window's BSQuestPmt or BSQuestPmtBS, and one notice. They are shown only by
// the main window's message routines.

#include "app/principal/principal.h"
#include "platform/ui/buttons.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

class QHBoxLayout;

// The layout the three share: an information panel with a caption and a
// text, three lines beside a glyph, the buttons, and a reminder at the bottom.
class PaymentWarningForm : public ui::Form {
    Q_OBJECT
public:
    struct Texts {
        QString Caption;
        QString InfoCaption;
        QString InfoText;
        QString Lines[3];
        QString Reminder;
    };

    ui::Panel *PnlInformation;
    ui::Label *LblInfoTitre;
    ui::Label *LblInfoTexte;
    ui::Label *LblCorps1;
    ui::Label *LblCorps2;
    ui::Label *LblCorps3;
    ui::Panel *PnlRappel;
    ui::Label *LblRappel;

protected:
    PaymentWarningForm(const Texts &texts, bool sizeable);
    // The row the buttons go in, left to right.
    QHBoxLayout *ButtonRow() const { return FButtons; }
    void showEvent(QShowEvent *event) override;

private:
    QHBoxLayout *FButtons;
};

// A yes/no question that cannot be closed before it is answered.
class PaymentQuestionForm : public PaymentWarningForm {
    Q_OBJECT
public:
    ui::Button *BtnGaucheOui;
    ui::Button *BtnDroitNon;
    // "N" while unanswered, "Y" once a button was pressed.
    QString AccepterFermetureYN = QStringLiteral("N");

    void BtnGaucheOuiClick();
    void BtnDroitNonClick();

protected:
    // answer: the main window's field that receives 6 or 7.
    PaymentQuestionForm(const Texts &texts, bool sizeable, int TPrincipal::*answer);
    void FormShow() override;
    void FormCloseQuery(bool &CanClose) override;

private:
    void Answer(int value);
    int TPrincipal::*FAnswer;
};

// Before payments grouped on a statement or a bill of exchange are deleted.
class TFrmAvertissementQuestPmt : public PaymentQuestionForm {
    Q_OBJECT
public:
    TFrmAvertissementQuestPmt();
};

// Before a paid invoice, or one awaiting payment, is deleted with its payments.
class TFrmAvertissementQuestPmtBS : public PaymentQuestionForm {
    Q_OBJECT
public:
    TFrmAvertissementQuestPmtBS();
};

// Before a paid document, or one awaiting payment, is changed.
class TFrmAvertissementDlgPmt : public PaymentWarningForm {
    Q_OBJECT
public:
    TFrmAvertissementDlgPmt();

    ui::Button *BtnContinuerParamMail;

    void BtnContinuerParamMailClick();
};
