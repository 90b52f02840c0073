#pragma once
// The base of every form. A form is created fresh for one use (Create runs
// its create event once its controls exist), its public request fields are
// set, it is shown modally through the modal host and released afterwards.
// Its events are virtual methods, each run through RunHandler. Its controls
// are found by name and walked in the order they were created.

#include <QWidget>
#include <memory>
#include <vector>

#include "platform/ui/handler.h"
#include "platform/ui/modal_host.h"

namespace ui {

class Control;

class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget *parent = nullptr);
    ~Form() override;

    // A new form of class T whose create event has run.
    template <typename T, typename... Args>
    static std::unique_ptr<T> Create(Args &&...args)
    {
        auto form = std::make_unique<T>(std::forward<Args>(args)...);
        form->DoCreate();
        return form;
    }

    // Shows the form modally through the modal host; its modal result.
    int ShowModal();
    // The modal loop of the program's host: shows the form and waits until it
    // has closed.
    int ExecModal();
    bool InModal() const { return FInModal; }
    // A form that comes up by itself (a due reminder) opens over every window
    // without taking the keyboard from the one the user types in, and blocks
    // none: its modal loop still waits for it to close. A click on it gives
    // it the focus.
    void SetOpensWithoutFocus(bool without);
    bool OpensWithoutFocus() const { return FWithoutFocus; }
    // A window of its own stays over the form that opens it (Opener): it is
    // made a dialog of that window, since X window managers are told which
    // window a dialog belongs to and keep it on top, never a plain window.
    // ShowModal does it, whichever host shows the form.
    void AttachToOpener();
    // The window a form or a message box opened now belongs to: the innermost
    // form still shown modally, else the innermost modal window, else the
    // active window, else the main window; never Self, never a hidden one;
    // nullptr when there is none.
    static QWidget *Opener(const QWidget *Self = nullptr);

    // Asks the form to close, as its close box does: the close-query event
    // may refuse.
    void Close() { close(); }

    int ModalResult() const { return FModalResult; }
    // A result other than mrNone closes a modal form.
    void SetModalResult(int result);

    // Where the form opens each time it is shown as a window: centred on the
    // main window (on the screen without one, or while it is minimized), on the
    // screen, or where its own code puts it; always inside the screen.
    enum class Position { MainFormCenter, ScreenCenter, Designed };
    void SetPosition(Position position) { FPosition = position; }
    // The program's main window: the window forms open centred on, and whose
    // width bounds a message box's.
    static void SetMainForm(QWidget *main);
    static QWidget *MainForm();

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &caption) { setWindowTitle(caption); }

    // The control of that name, or nullptr.
    Control *FindComponent(const QString &name) const;
    template <typename T>
    T *Find(const QString &name) const { return dynamic_cast<T *>(FindComponent(name)); }
    // Every control of the form, in creation order.
    const std::vector<Control *> &Controls() const { return FControls; }

signals:
    // Emitted once the form has accepted to close.
    void Closed();

protected:
    virtual void FormCreate() {}
    virtual void FormShow() {}
    virtual void FormCloseQuery(bool &CanClose) { (void)CanClose; }
    virtual void FormClose() {}
    virtual void FormResize() {}
    // The form became the active window: shown, or back from another one.
    virtual void FormActivate() {}

    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Escape closes a modal form, as its close box does.
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class Control;
    void DoCreate();
    void Register(Control *control) { FControls.push_back(control); }
    void Unregister(Control *control);
    void Place();

    std::vector<Control *> FControls;
    int FModalResult = mrNone;
    bool FInModal = false;
    bool FWithoutFocus = false;
    Position FPosition = Position::MainFormCenter;
};

} // namespace ui
