// Task dialogs, payment questions and the archive notice of the main window.

#include "app/core/openers/form_openers.h"
#include "app/principal/principal.h"

namespace {

// Builds the main window's dialogs and hands them to the UI host through ShowTask, which turns a
// failure into a plain message box and mrNone. The payment questions first try a registered form:
// AskWithForm resets the answer member and opens the form, which writes its reply there, and a
// reply other than yes or no falls back to TskMessageDlgBs. The payment notice works the same way
// with TskMessageBox as its fallback.
const QString kConfirmation = QStringLiteral("Confirmation");

// Shows a task dialog; when it cannot be shown, the plain message box says
// so with failure and the answer is mrNone, which is neither yes nor no.
int ShowTask(const ui::DialogSpec &d, const QString &failure)
{
    try {
        return ui::Host().TaskDialog(d);
    } catch (const std::exception &) {
        // Only exceptions derived from std::exception end here; another type passes on to the
        // caller.
        ui::ShowMessage(failure);
        return ui::mrNone;
    }
}

} // namespace

// StrTitreFrm is not the window title here, unlike in the two methods below: it becomes the first
// line of the text. With "A" and the body "B" the text is "A\rB"; when it is empty, the body
// stands alone.
void TPrincipal::TskMessageBox(int, const QString &StrTitreFrm, const QString &,
                               const QString &CorpsMessage, const QString &TitreMessage, int)
{
    ui::DialogSpec d;
    d.Title = TitreMessage.isEmpty() ? windowTitle() : TitreMessage;
    d.Heading = QStringLiteral("Information");
    d.Text = StrTitreFrm.isEmpty() ? CorpsMessage : StrTitreFrm + QLatin1Char('\r') + CorpsMessage;
    d.Buttons = {ui::mrOk};
    d.Icon = ui::DialogIcon::Information;
    ShowTask(d, QStringLiteral("Erreur TaskMsgBx"));
}

// The dialog type and buttons passed in are ignored: the question is Yes or No, with Yes as the
// default. A failed display returns mrNone, so callers should test for mrYes rather than for "not
// mrNo".
int TPrincipal::TskMessageDlgBs(int, const QString &StrTitreFrm, const QString &,
                                const QString &CorpsMessage, ui::MsgDlgType, ui::MsgDlgButtons, int)
{
    ui::DialogSpec d;
    d.Title = StrTitreFrm.isEmpty() ? kConfirmation : StrTitreFrm;
    d.Heading = kConfirmation;
    d.Text = CorpsMessage;
    d.Buttons = {ui::mrYes, ui::mrNo};
    d.DefaultButton = ui::mrYes;
    d.Icon = ui::DialogIcon::Information;
    return ShowTask(d, QStringLiteral("Erreur TaskMsgBs"));
}

void TPrincipal::TskMessageDlgEr(int, const QString &StrTitreFrm, const QString &,
                                 const QString &CorpsMessage, ui::MsgDlgType, ui::MsgDlgButtons, int)
{
    ui::DialogSpec d;
    d.Title = StrTitreFrm.isEmpty() ? QStringLiteral("Erreur - Information absente ou non valide")
                                    : StrTitreFrm;
    d.Heading = QStringLiteral("Remarque");
    d.Text = CorpsMessage;
    d.Buttons = {ui::mrOk};
    d.Icon = ui::DialogIcon::Error;
    ShowTask(d, QStringLiteral("Erreur TaskMsgEr"));
}

namespace {

// Shows a payment question form, which writes its answer into answer.
// A form that is missing, fails or closes unanswered leaves the answer at -1.
void AskWithForm(TPrincipal &principal, const QString &question, int &answer)
{
    // Reset first because answer is a member that outlives the call: otherwise a missing form
    // would return the reply to the previous question. Open receives only the principal, so answer
    // must be the principal's own member that this form fills.
    answer = -1;
    const TFormOpeners &openers = TFormOpeners::Instance();
    if (!openers.Has(question))
        return;
    try {
        openers.Open(principal, question);
    } catch (const std::exception &) {
        // Drops a reply the form may have written before it failed, so that the caller asks again.
        answer = -1;
    }
}

} // namespace

int TPrincipal::TskMessageDlgBsQuestPmt(int IconeInt, const QString &StrTitreFrm,
                                        const QString &StrTitrePpal, const QString &CorpsMessage,
                                        ui::MsgDlgType DialogType, ui::MsgDlgButtons Buttons,
                                        int HelpContext)
{
    AskWithForm(*this, formes::AvertissementQuestPmt, BSQuestPmt);
    // Anything but yes or no, such as the -1 of an unanswered form, puts the question again as a
    // task dialog.
    if (BSQuestPmt == ui::mrYes || BSQuestPmt == ui::mrNo)
        return BSQuestPmt;
    return TskMessageDlgBs(IconeInt, StrTitreFrm, StrTitrePpal, CorpsMessage, DialogType, Buttons,
                           HelpContext);
}

int TPrincipal::TskMessageDlgBsQuestPmtBS(int IconeInt, const QString &StrTitreFrm,
                                          const QString &StrTitrePpal, const QString &CorpsMessage,
                                          ui::MsgDlgType DialogType, ui::MsgDlgButtons Buttons,
                                          int HelpContext)
{
    AskWithForm(*this, formes::AvertissementQuestPmtBS, BSQuestPmtBS);
    if (BSQuestPmtBS == ui::mrYes || BSQuestPmtBS == ui::mrNo)
        return BSQuestPmtBS;
    return TskMessageDlgBs(IconeInt, StrTitreFrm, StrTitrePpal, CorpsMessage, DialogType, Buttons,
                           HelpContext);
}

void TPrincipal::TskMessageBoxDlgPmt(int IconeInt, const QString &StrTitreFrm,
                                     const QString &StrTitrePpal, const QString &CorpsMessage,
                                     const QString &TitreMessage, int IntgFlag)
{
    const TFormOpeners &openers = TFormOpeners::Instance();
    try {
        // A missing form is turned into an exception so that it shares the fallback of a form that
        // fails.
        if (!openers.Has(formes::AvertissementDlgPmt))
            throw std::runtime_error(formes::AvertissementDlgPmt.toStdString());
        openers.Open(*this, formes::AvertissementDlgPmt);
    } catch (const std::exception &) {
        TskMessageBox(IconeInt, StrTitreFrm, StrTitrePpal, CorpsMessage, TitreMessage, IntgFlag);
    }
}

void TPrincipal::LctMessageArchiveActif(QObject *)
{
    TskMessageBox(0, QString(), QString(),
                  QStringLiteral("[Attention: La consultation d'archives est activée...]\r"
                                 "Cette opération ne peut avoir lieu lors de la consultation "
                                 "d'archives.\r"
                                 "Pour stopper la consultation des archives, choisir un autre "
                                 "dossier ou fermer l'application."),
                  QStringLiteral("Remarque..."), 64);
}
