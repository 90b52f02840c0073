#pragma once
// The modal host of the tests. Each form shown is handed, synchronously, to
// the next script queued for it; the script works the form's controls through
// Qt and closes it. Each dialog is recorded and answered from a queue: a
// dialog with a single button needs no answer. The host is installed for its
// lifetime.
//
//   ui::ScriptedHost host;
//   host.OnForm<TFrmX>([](TFrmX &f) { ui::TypeText(f.Edt, u"Crémerie"_s);
//                                     QTest::mouseClick(f.Btn, Qt::LeftButton); });
//   host.Answer(ui::mrYes);
//   ... run the code under test ...
//   EXPECT_EQ(host.Dialogs().at(0).Text, ...);
//   EXPECT_TRUE(host.Problems().empty());

#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "platform/ui/form.h"
#include "platform/ui/modal_host.h"

namespace ui {

class ScriptedHost final : public ModalHost {
public:
    enum class DialogKind { Task, Message };
    struct ShownDialog : DialogSpec {
        DialogKind Kind;
        int Answer;
    };

    ScriptedHost();
    ~ScriptedHost() override;
    ScriptedHost(const ScriptedHost &) = delete;
    ScriptedHost &operator=(const ScriptedHost &) = delete;

    // Queues a script for the next form shown, which must be a T. An exception
    // thrown by the script leaves ShowModal, as a form that fails to show.
    template <typename T>
    void OnForm(std::function<void(T &)> script)
    {
        FScripts.push_back([script = std::move(script)](Form &f) {
            auto *form = dynamic_cast<T *>(&f);
            if (!form)
                return false;
            script(*form);
            return true;
        });
    }
    // Queues the answer (button id) of the next dialog that has several buttons.
    void Answer(int button) { FAnswers.push_back(button); }
    // Queues the file chosen in the next file dialog (empty: cancelled) and
    // the index of the type chosen with it.
    void AnswerFile(const QString &path, int filter = 0) { FFiles.push_back({path, filter}); }
    const std::vector<FileDialogSpec> &FileDialogs() const { return FFileDialogs; }

    const std::vector<ShownDialog> &Dialogs() const { return FDialogs; }
    // Window titles of the forms shown, in order.
    const QStringList &Forms() const { return FForms; }
    // What went against the script: a form without a script or left open, a
    // question without an answer, an answer that is not one of the buttons.
    const QStringList &Problems() const { return FProblems; }

    int ShowModal(Form &form) override;
    int TaskDialog(const DialogSpec &dialog) override;
    int MessageBox(const DialogSpec &dialog) override;
    ChosenFile FileDialog(const FileDialogSpec &dialog) override;

private:
    int Record(const DialogSpec &dialog, DialogKind kind);

    ModalHost *FPrevious;
    std::deque<std::function<bool(Form &)>> FScripts;
    std::deque<int> FAnswers;
    std::deque<ChosenFile> FFiles;
    std::vector<FileDialogSpec> FFileDialogs;
    std::vector<ShownDialog> FDialogs;
    QStringList FForms;
    QStringList FProblems;
};

// Types text into widget key by key, as the keyboard does, accented letters
// included (QTest's own key clicks know ASCII only).
void TypeText(QWidget *widget, const QString &text);

} // namespace ui
