#include "platform/ui/scripted_host.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <algorithm>

namespace ui {

ScriptedHost::ScriptedHost() : FPrevious(InstallHost(this)) {}

ScriptedHost::~ScriptedHost() { InstallHost(FPrevious); }

int ScriptedHost::ShowModal(Form &form)
{
    FForms.push_back(form.windowTitle());
    form.show();
    struct Hide {
        Form &form;
        // A form the script left open is hidden without its close events.
        ~Hide() { form.hide(); }
    } hide{form};
    if (FScripts.empty()) {
        FProblems.push_back(QStringLiteral("no script for the form \"%1\"").arg(form.windowTitle()));
        return form.ModalResult();
    }
    auto script = std::move(FScripts.front());
    FScripts.pop_front();
    if (!script(form))
        FProblems.push_back(QStringLiteral("the script is for another form than \"%1\"").arg(form.windowTitle()));
    else if (form.isVisible())
        FProblems.push_back(QStringLiteral("the form \"%1\" was left open").arg(form.windowTitle()));
    return form.ModalResult();
}

int ScriptedHost::TaskDialog(const DialogSpec &dialog) { return Record(dialog, DialogKind::Task); }

int ScriptedHost::MessageBox(const DialogSpec &dialog) { return Record(dialog, DialogKind::Message); }

ChosenFile ScriptedHost::FileDialog(const FileDialogSpec &dialog)
{
    FFileDialogs.push_back(dialog);
    if (FFiles.empty()) {
        FProblems.push_back(QStringLiteral("no file for \"%1\"").arg(dialog.Title));
        return {};
    }
    const ChosenFile chosen = FFiles.front();
    FFiles.pop_front();
    return chosen;
}

int ScriptedHost::Record(const DialogSpec &dialog, DialogKind kind)
{
    int answer = dialog.DefaultButton != mrNone ? dialog.DefaultButton
                 : dialog.Buttons.empty()       ? mrNone
                                                : dialog.Buttons.front();
    if (dialog.Buttons.size() > 1) {
        if (FAnswers.empty()) {
            FProblems.push_back(QStringLiteral("no answer for \"%1\"").arg(dialog.Text));
        } else {
            answer = FAnswers.front();
            FAnswers.pop_front();
            if (std::find(dialog.Buttons.begin(), dialog.Buttons.end(), answer) == dialog.Buttons.end())
                FProblems.push_back(QStringLiteral("answer %1 is not a button of \"%2\"")
                                        .arg(answer)
                                        .arg(dialog.Text));
        }
    }
    FDialogs.push_back(ShownDialog{dialog, kind, answer});
    return answer;
}

void TypeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        // Qt's key codes of Latin-1 letters are their upper-case code points.
        const QChar upper = c.toUpper();
        const auto key = upper.unicode() <= 0xFF ? Qt::Key(upper.unicode()) : Qt::Key_unknown;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

} // namespace ui
