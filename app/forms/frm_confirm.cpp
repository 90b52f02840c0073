/*
 * Decides whether an editing form may close, asking the user when its record has changed.
 * FormCloseQueryEmetteur compares the opening and closing snapshots and, if they differ, shows the
 * dialog modally. The buttons answer through the pointers in TFConfirmEmetteur: DdeFerm receives
 * the approval, and DdeFermAbortValid tells that a save was refused. Once the dialog is gone, the
 * query reads these two fields of the asking form to give its result. The event filter only makes
 * the hovered button bold.
 */
#include "app/forms/frm_confirm.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "app/principal/principal.h"

using namespace Qt::Literals::StringLiterals;

namespace {

ui::Button *GrandBouton(QWidget *parent, const QString &name, const QString &caption,
                        QStyle::StandardPixmap icon)
{
    auto *button = new ui::Button(parent, name, caption);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setMinimumHeight(48);
    // Without tracking, Qt sends mouse moves only while a mouse button is held down, and the event
    // filter relies on them.
    button->setMouseTracking(true);
    return button;
}

void Gras(ui::Button *button, bool bold)
{
    QFont font = button->font();
    font.setBold(bold);
    button->setFont(font);
}

} // namespace

TFConfirm::TFConfirm()
{
    SetCaption(u"- Modifications - Choix Utilisateur -"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);

    const ui::CaptionStrip entete = ui::AddCaptionStrip(this, *layout, u"PnlEntete"_s, u"LblEntete"_s,
                                                        u"Que souhaitez-vous faire ?"_s);
    PnlEntete = entete.panel;
    LblEntete = entete.label;

    BtnChoixSauvegarde = GrandBouton(this, u"BtnChoixSauvegarde"_s,
                                     u"Sauvegarder les modifications"_s,
                                     QStyle::SP_DialogSaveButton);
    BtnChoixQuitter = GrandBouton(this, u"BtnChoixQuitter"_s, u"Quitter - Sans sauvegarder"_s,
                                  QStyle::SP_DialogDiscardButton);
    BtnChoixRetour = GrandBouton(this, u"BtnChoixRetour"_s, u"Retour - Écran précédent"_s,
                                 QStyle::SP_ArrowBack);
    for (ui::Button *button : {BtnChoixSauvegarde, BtnChoixQuitter, BtnChoixRetour}) {
        // The filter receives the buttons' hover events, so no button subclass is needed.
        button->installEventFilter(this);
        layout->addWidget(button);
    }
    BtnChoixSauvegarde->OnClick = [this] { BtnChoixSauvegardeClick(); };
    BtnChoixQuitter->OnClick = [this] { BtnChoixQuitterClick(); };
    BtnChoixRetour->OnClick = [this] { BtnChoixRetourClick(); };

    // A fixed border that follows its captions: the longer back caption and
    // a bold one still fit.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Clearing the refusal matters as much as the approval: an "ok" left by an earlier refused save
// would make FormCloseQueryEmetteur block this close too.
void TFConfirm::AutoriserFermeture()
{
    if (Emetteur.DdeFerm)
        *Emetteur.DdeFerm = u"Ok"_s;
    if (Emetteur.DdeFermAbortValid)
        Emetteur.DdeFermAbortValid->clear();
}

void TFConfirm::BtnChoixSauvegardeClick()
{
    SetModalResult(ui::mrOk);
    Close();
    // The approval comes before the save, so that a refusal written by the save handler is not
    // wiped out. FormCloseQueryEmetteur then finds both fields set and lets the refusal win.
    AutoriserFermeture();
    if (!Emetteur.Sauvegarder)
        return;
    // A save that fails without saying it refused would let the form close
    // and lose the changes: it counts as refused.
    if (!ui::RunHandler(Emetteur.Sauvegarder) && Emetteur.DdeFermAbortValid)
        *Emetteur.DdeFermAbortValid = u"ok"_s;
}

void TFConfirm::BtnChoixQuitterClick()
{
    // The same approval as for a save, but the save handler is never run, so the changes are
    // dropped.
    AutoriserFermeture();
    SetModalResult(ui::mrOk);
    Close();
}

void TFConfirm::BtnChoixRetourClick()
{
    // DdeFerm is left alone. It was empty when the question was asked, so it still is, and the
    // query answers false; closing the dialog from its title bar ends the same way.
    SetModalResult(ui::mrCancel);
    Close();
}

void TFConfirm::BtnChoixSauvegardeMouseMove() { Gras(BtnChoixSauvegarde, true); }
void TFConfirm::BtnChoixQuitterMouseMove() { Gras(BtnChoixQuitter, true); }
void TFConfirm::BtnChoixRetourMouseMove() { Gras(BtnChoixRetour, true); }
void TFConfirm::BtnChoixSauvegardeMouseLeave() { Gras(BtnChoixSauvegarde, false); }
void TFConfirm::BtnChoixQuitterMouseLeave() { Gras(BtnChoixQuitter, false); }
void TFConfirm::BtnChoixRetourMouseLeave() { Gras(BtnChoixRetour, false); }

bool TFConfirm::eventFilter(QObject *watched, QEvent *event)
{
    // A move counts as an entry, so a button under the pointer turns bold even if no Enter event
    // was seen.
    const bool enter = event->type() == QEvent::Enter || event->type() == QEvent::MouseMove;
    const bool leave = event->type() == QEvent::Leave;
    if (enter || leave) {
        ui::RunHandler([&] {
            if (watched == BtnChoixSauvegarde)
                enter ? BtnChoixSauvegardeMouseMove() : BtnChoixSauvegardeMouseLeave();
            else if (watched == BtnChoixQuitter)
                enter ? BtnChoixQuitterMouseMove() : BtnChoixQuitterMouseLeave();
            else if (watched == BtnChoixRetour)
                enter ? BtnChoixRetourMouseMove() : BtnChoixRetourMouseLeave();
        });
    }
    // Hover events are passed on as well, so the buttons keep their normal behaviour.
    return ui::Form::eventFilter(watched, event);
}

void TFConfirm::showEvent(QShowEvent *event)
{
    // Centred on the main window.
    if (Principal)
        Principal->CentrerSurFenetre(*this);
    ui::Form::showEvent(event);
}

// Emetteur.DdeFerm must point to a field, since it is read without a null test; DdeFermAbortValid
// and Sauvegarder may be left unset. There is no question for a list page, a close already
// approved, an empty snapshot or equal snapshots. With "A" at opening and "B" at closing, the
// dialog appears.
bool TFConfirm::FormCloseQueryEmetteur(const QString &FrmEmetteur, const TFConfirmEmetteur &Emetteur,
                                       QString &RecupMvtFicheOuverture,
                                       QString &RecupMvtFicheFermeture, bool ListPage,
                                       const QString *ModeOuverture)
{
    const bool same = RecupMvtFicheOuverture == RecupMvtFicheFermeture;
    if (ListPage || !Emetteur.DdeFerm->isEmpty() || RecupMvtFicheOuverture.isEmpty() ||
        RecupMvtFicheFermeture.isEmpty() || same) {
        if (same) {
            RecupMvtFicheOuverture.clear();
            RecupMvtFicheFermeture.clear();
        }
        return true;
    }

    auto dialog = ui::Form::Create<TFConfirm>();
    dialog->FrmEmetteur = FrmEmetteur;
    dialog->Emetteur = Emetteur;
    if (ModeOuverture) {
        // In any mode but "D" the save button is disabled, and the back caption tells the user to
        // validate in the form instead.
        const bool picking = *ModeOuverture == u"D"_s;
        dialog->BtnChoixSauvegarde->setEnabled(picking);
        dialog->BtnChoixRetour->SetCaption(picking ? u"Retour - Ecran précédent"_s
                                                   : u"Retour - Ecran précédent [puis valider...]"_s);
    }
    dialog->ShowModal();
    // The answer survives the dialog because it was written to the asking form's own fields.
    dialog.reset();

    if (Emetteur.DdeFerm->isEmpty())
        return false;
    if (Emetteur.DdeFermAbortValid && !Emetteur.DdeFermAbortValid->isEmpty()) {
        // A refused save withdraws the approval; otherwise the next close would pass without a
        // question.
        Emetteur.DdeFerm->clear();
        return false;
    }
    return true;
}
