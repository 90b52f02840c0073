#pragma once
// The one object through which forms, task dialogs and plain message boxes
// are shown. The program uses the host that runs Qt's modal loop; a test
// installs a ScriptedHost that works each form and answers each dialog.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QAbstractButton;
class QMessageBox;

namespace ui {

class Form;

// A file dialog to open or save a file, with its type filters
// ("Excel (*.xlsx)"); the first filter is chosen first.
struct FileDialogSpec {
    QString Title;
    QString Folder;
    QStringList Filters;
    bool Save = false;
};

// The file chosen in a file dialog (empty when cancelled) and the index of
// the type filter chosen with it.
struct ChosenFile {
    QString Path;
    int Filter = 0;
};

// Modal results and dialog button ids, with the values callers compare with
// (6 yes, 7 no).
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

enum class DialogIcon { None, Information, Warning, Error, Question };

// What a dialog shows. Lines of Text are separated by "\r", as the
// program's messages write them.
struct DialogSpec {
    QString Title;   // window title
    QString Heading; // main instruction (task dialogs)
    QString Text;    // content
    std::vector<int> Buttons{mrOk};
    int DefaultButton = mrNone; // mrNone: the first button
    DialogIcon Icon = DialogIcon::None;
};

class ModalHost {
public:
    virtual ~ModalHost() = default;
    // Shows form modally until it closes; its modal result.
    virtual int ShowModal(Form &form) = 0;
    // The id of the button chosen.
    virtual int TaskDialog(const DialogSpec &dialog) = 0;
    virtual int MessageBox(const DialogSpec &dialog) = 0;
    // The chosen file, as typed, and type. The name of a file to save is
    // settled, and a replacement asked about, by ChoisirFichierEnregistrer.
    virtual ChosenFile FileDialog(const FileDialogSpec &dialog);
};

// The dialog type and the button set that the message routines of the
// program take (they choose their own icon and buttons in the end).
enum class MsgDlgType { Warning, Error, Information, Confirmation, Custom };
enum MsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
};
using MsgDlgButtons = unsigned;

// The host in use: the installed one, else the one over Qt's modal loop.
ModalHost &Host();
// Installs host (nullptr: back to Qt's); the previous one is returned.
ModalHost *InstallHost(ModalHost *host);

// Fills box as the program's host shows dialog (a task dialog shows its
// heading above its text); the buttons added, each with its id. Qt's own
// texts of the buttons follow the translations installed.
std::vector<std::pair<QAbstractButton *, int>> PrepareBox(QMessageBox &box, const DialogSpec &dialog,
                                                          bool task);

// The plain message box with one OK button.
void ShowMessage(const QString &text, DialogIcon icon = DialogIcon::None);

} // namespace ui
