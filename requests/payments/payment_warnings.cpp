/*
 * Builds the warning dialogs shown before settled documents are deleted or changed. The base form
 * lays out the texts handed to it and leaves an empty button row, which the derived constructors
 * fill. A question stores mrYes or mrNo in a field of the main window chosen by a pointer to
 * member, and refuses to close until one of its buttons has set the flag. The notice stores no
 * answer and its button simply closes it.
 */
#include "requests/payments/payment_warnings.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {

// Without word wrap a label asks for the full width of its text, and these long sentences would
// stretch the form.
ui::Label *Wrapped(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new ui::Label(parent, name, text);
    label->setWordWrap(true);
    return label;
}

} // namespace

PaymentWarningForm::PaymentWarningForm(const Texts &texts, bool sizeable)
{
    SetCaption(texts.Caption);
    auto *layout = new QVBoxLayout(this);

    PnlInformation = new ui::Panel(this, u"PnlInformation"_s);
    PnlInformation->setFrameShape(QFrame::StyledPanel);
    // Passing the panel to the constructor installs the layout on it, so the two labels are
    // arranged inside the frame and not directly on the form.
    auto *info = new QVBoxLayout(PnlInformation);
    LblInfoTitre = Wrapped(PnlInformation, u"LblInfoTitre"_s, texts.InfoCaption);
    // The font is copied, made bold and set back, because a widget's font cannot be changed in
    // place.
    QFont bold = LblInfoTitre->font();
    bold.setBold(true);
    LblInfoTitre->setFont(bold);
    LblInfoTexte = Wrapped(PnlInformation, u"LblInfoTexte"_s, texts.InfoText);
    info->addWidget(LblInfoTitre);
    info->addWidget(LblInfoTexte);
    layout->addWidget(PnlInformation);

    // Created without a parent; addLayout below hands it to the form's layout, which then owns it.
    // The same holds for the column of lines and the button row.
    auto *body = new QHBoxLayout;
    auto *glyph = new QLabel(this);
    glyph->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    glyph->setAlignment(Qt::AlignTop);
    body->addWidget(glyph);
    auto *lines = new QVBoxLayout;
    LblCorps1 = Wrapped(this, u"LblCorps1"_s, texts.Lines[0]);
    LblCorps2 = Wrapped(this, u"LblCorps2"_s, texts.Lines[1]);
    LblCorps3 = Wrapped(this, u"LblCorps3"_s, texts.Lines[2]);
    lines->addWidget(LblCorps1);
    lines->addWidget(LblCorps2);
    lines->addWidget(LblCorps3);
    // The stretch gives the spare width to the lines, and the glyph keeps its own.
    body->addLayout(lines, 1);
    layout->addLayout(body);

    // Added at this point to hold its place between the lines and the reminder. Derived
    // constructors can fill it later because the base constructor has finished by the time their
    // bodies run.
    FButtons = new QHBoxLayout;
    layout->addLayout(FButtons);

    PnlRappel = new ui::Panel(this, u"PnlRappel"_s);
    PnlRappel->setFrameShape(QFrame::StyledPanel);
    auto *reminder = new QVBoxLayout(PnlRappel);
    LblRappel = Wrapped(PnlRappel, u"LblRappel"_s, texts.Reminder);
    reminder->addWidget(LblRappel);
    layout->addWidget(PnlRappel);

    // This size counts only for a sizeable form. Otherwise SetFixedSize ties the window to the
    // layout's size hint and the user cannot resize it.
    resize(560, 360);
    if (!sizeable)
        layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The form is moved before the base handler runs; with no visible main window its position is left
// alone. For a main window centred on (800, 500) and a form of 560 by 360, rect().center() is
// (279, 179), so the form goes to (521, 321).
void PaymentWarningForm::showEvent(QShowEvent *event)
{
    // Centred on the main window.
    if (Principal && Principal->isVisible())
        move(Principal->frameGeometry().center() - rect().center());
    ui::Form::showEvent(event);
}

// The pointer to member lets one class serve both questions, each writing to its own field of the
// main window.
PaymentQuestionForm::PaymentQuestionForm(const Texts &texts, bool sizeable, int TPrincipal::*answer)
    : PaymentWarningForm(texts, sizeable), FAnswer(answer)
{
    BtnGaucheOui = new ui::Button(this, u"BtnGaucheOui"_s, u"   OUI"_s);
    BtnDroitNon = new ui::Button(this, u"BtnDroitNon"_s, u"   NON"_s);
    ButtonRow()->addWidget(BtnGaucheOui);
    // The stretch between the buttons pushes them to opposite ends of the row.
    ButtonRow()->addStretch(1);
    ButtonRow()->addWidget(BtnDroitNon);
    BtnGaucheOui->OnClick = [this] { BtnGaucheOuiClick(); };
    BtnDroitNon->OnClick = [this] { BtnDroitNonClick(); };
}

// Set again on showing, so that an answer given earlier cannot let the form close unanswered.
void PaymentQuestionForm::FormShow() { AccepterFermetureYN = u"N"_s; }

void PaymentQuestionForm::Answer(int value)
{
    Principal->*FAnswer = value;
    // The flag has to be set before Close, because FormCloseQuery refuses while it is still "N".
    AccepterFermetureYN = u"Y"_s;
    Close();
}

void PaymentQuestionForm::BtnGaucheOuiClick() { Answer(ui::mrYes); }

void PaymentQuestionForm::BtnDroitNonClick() { Answer(ui::mrNo); }

void PaymentQuestionForm::FormCloseQuery(bool &CanClose)
{
    // Once answered, CanClose keeps the value it came with. Before that, closing by other means
    // than the two buttons is refused, the user is asked to choose, and the answer field is not
    // written.
    if (AccepterFermetureYN == u"Y"_s)
        return;
    CanClose = false;
    Principal->TskMessageBox(0, QString(), QString(), u"Merci de répondre par 'oui' ou 'non'.\r"_s,
                             u"Remarque..."_s, 64);
}

// The braces fill Texts in the order of its fields: caption, panel title, panel text, the three
// lines, reminder. Adjacent literals join into one string, so the space between two words must
// stand inside one of them.
TFrmAvertissementQuestPmt::TFrmAvertissementQuestPmt()
    : PaymentQuestionForm(
          {u"Suppression d'un réglement (ou d'une traite)"_s,
           u"Information - Annulation d'un réglement ou d'une traite."_s,
           u"Un réglement peut concerner plusieurs factures. Avant de supprimer un réglement (ou "
           u"plusieurs) , il faut vérifier si d'autres factures sont liées à celui-ci. "_s,
           {u"Les paiements de factures regroupés sur un même relevé (traite ou relevé de "
            u"paiement) seront supprimés. Une suppression de réglement ne pourra pas être annulée "
            u"par la suite."_s,
            u"Avant de supprimer un réglement il est recommandé de vérifier si celui-ci concerne "
            u"d'autres factures. Dans certains cas il sera peut-être nécessaire de saisir à "
            u"nouveau des réglements."_s,
            u"Voulez-vous continuer la suppression du réglement - ou de la traite - pour les "
            u"documents actuellement en sélection ?"_s},
           u"Rappel: L'opération de suppression ne pourra pas être annulée. Les documents "
           u"concernés par ce (ou ces) réglement(s) ne seront plus renseignés comme étant payés "
           u"(ou en attente de paiement si traite)."_s},
          false, &TPrincipal::BSQuestPmt)
{
}

// Unlike the other question, this form can be resized, and its answer goes to BSQuestPmtBS, so
// neither question overwrites the other's answer.
TFrmAvertissementQuestPmtBS::TFrmAvertissementQuestPmtBS()
    : PaymentQuestionForm(
          {u"Suppression d'un document payé ou en attente de paiement."_s,
           u"Une traite ou un réglement a été enregistré pour ce document..."_s,
           u"En cas de suppression de la facture, les réglements et traites liés seront aussi "
           u"supprimés. Attention une traite ou un réglement peut concerner plusieurs "
           u"factures..."_s,
           {u"La suppression de cette facture entraine l'annulation automatique de la traite ou "
            u"des autres réglements. Ces suppressions ne pourront pas être annulées par la "
            u"suite ..."_s,
            u"Avant continuer, il est recommandé de vérifier si le réglement ou la traite "
            u"concerne d'autres factures. Il sera peut-être nécessaire de créer un nouveau "
            u"réglement (ou traite)."_s,
            u"Voulez-vous continuer la suppression de cette facture et du (ou des) réglement(s) "
            u"lié(s) à cette facture ?"_s},
           u"Rappel: L'opération de suppression ne pourra pas être annulée. Les documents "
           u"concernés par ce (ou ces) réglement(s) ne seront plus renseignés comme étant "
           u"payés."_s},
          true, &TPrincipal::BSQuestPmtBS)
{
}

// Derives from the base form and not from the question class, so it has no close check: closing
// the window has the same effect as pressing the button.
TFrmAvertissementDlgPmt::TFrmAvertissementDlgPmt()
    : PaymentWarningForm(
          {u"Ce document est payé - ou en attente de paiement..."_s,
           u"Information - Modification d'un document payé (ou traite éditée) ..."_s,
           u"Si le montant HT ou TTC du document est modifié alors le réglement (ou la traite) de "
           u"celui-ci sera annulé. Les documents partiellement payés sont aussi concernés ..."_s,
           {u"Si le montant HT ou TTC de celui-ci change après la modification alors le réglement "
            u"(ou la traite) de celui-ci sera annulé automatiquement."_s,
            u"IMPORTANT >> en cas d'annulation de réglement >> Les autres paiements de factures "
            u"regroupés sur un même relevé (traite ou relevé de paiement) seront aussi "
            u"supprimés. "_s,
            u"Une modification de document et/ou une suppression de réglement sont des opérations "
            u"qui ne pourront pas être annulées par la suite."_s},
           u"Rappel: Une modification des montants d'une facture payée entraine l'annulation "
           u"automatique de son réglement (et des autres réglements de factures liées à "
           u"celui-ci)."_s},
          true)
{
    BtnContinuerParamMail =
        new ui::Button(this, u"BtnContinuerParamMail"_s, u">> Continuer la modification ..."_s);
    // Added before the button, the stretch pushes it to the right edge.
    ButtonRow()->addStretch(1);
    ButtonRow()->addWidget(BtnContinuerParamMail);
    BtnContinuerParamMail->OnClick = [this] { BtnContinuerParamMailClick(); };
}

// Nothing is stored for the caller, which cannot tell from this form how it was closed.
void TFrmAvertissementDlgPmt::BtnContinuerParamMailClick() { Close(); }
