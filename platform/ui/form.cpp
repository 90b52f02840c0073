#include "platform/ui/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "platform/ui/control.h"

namespace ui {

namespace {

QPointer<QWidget> mainForm;
// The forms inside ShowModal, innermost last. The host's own modality says
// nothing while a form is being shown (its show event runs before Qt counts
// it modal) nor under the tests' host, so the forms layer keeps its own.
std::vector<QPointer<Form>> modalForms;

} // namespace

Form::Form(QWidget *parent) : QWidget(parent, Qt::Window) {}

void Form::SetMainForm(QWidget *main) { mainForm = main; }

QWidget *Form::MainForm() { return mainForm; }

Form::~Form()
{
    // The controls are destroyed with the widget tree after this body; they
    // must not reach back into a form that is going away.
    for (Control *c : FControls)
        c->FForm = nullptr;
}

void Form::DoCreate()
{
    RunHandler([this] { FormCreate(); });
}

int Form::ShowModal()
{
    FModalResult = mrNone;
    FInModal = true;
    AttachToOpener();
    modalForms.emplace_back(this);
    struct Reset {
        bool &flag;
        ~Reset()
        {
            flag = false;
            modalForms.pop_back();
        }
    } reset{FInModal};
    return Host().ShowModal(*this);
}

QWidget *Form::Opener(const QWidget *Self)
{
    const auto usable = [Self](QWidget *w) -> QWidget * {
        if (!w)
            return nullptr;
        w = w->window();
        return w != Self && w->isVisible() ? w : nullptr;
    };
    for (auto it = modalForms.rbegin(); it != modalForms.rend(); ++it)
        if (QWidget *w = usable(*it))
            return w;
    for (QWidget *w : {QApplication::activeModalWidget(), QApplication::activeWindow(), mainForm.data()})
        if (QWidget *found = usable(w))
            return found;
    return nullptr;
}

void Form::AttachToOpener()
{
    if (parentWidget())
        return;
    // A form that comes up by itself belongs to no window: it stays over all.
    QWidget *opener = FWithoutFocus ? nullptr : Opener(this);
    if (opener && windowType() == Qt::Window && !isVisible())
        setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    create();
    if (QWindow *own = windowHandle())
        own->setTransientParent(opener ? opener->windowHandle() : nullptr);
}

void Form::SetOpensWithoutFocus(bool without)
{
    FWithoutFocus = without;
    setAttribute(Qt::WA_ShowWithoutActivating, without);
    setWindowFlag(Qt::WindowStaysOnTopHint, without);
}

int Form::ExecModal()
{
    QEventLoop loop;
    auto connection = connect(this, &Form::Closed, &loop, &QEventLoop::quit);
    setWindowModality(FWithoutFocus ? Qt::NonModal : Qt::ApplicationModal);
    show();
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    disconnect(connection);
    setWindowModality(Qt::NonModal);
    return FModalResult;
}

void Form::SetModalResult(int result)
{
    FModalResult = result;
    if (result != mrNone && FInModal && isVisible())
        close();
}

Control *Form::FindComponent(const QString &name) const
{
    for (Control *c : FControls)
        if (c->Name().compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return nullptr;
}

void Form::Unregister(Control *control)
{
    FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
}

void Form::Place()
{
    if (!isWindow() || FPosition == Position::Designed)
        return;
    QWidget *main = mainForm;
    const bool onMain = FPosition == Position::MainFormCenter && main && main != this && !main->isMinimized();
    QScreen *screen = main ? main->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(onMain ? main->frameGeometry().center() : area.center());
    // Never past the screen's right or bottom edge, and never over its top
    // or left edge, where the title bar would be out of reach.
    frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
    frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    move(frame.topLeft());
}

void Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    RunHandler([this] { FormShow(); });
    // Placed once the show event has filled it, at the size that gave it.
    if (layout())
        layout()->activate();
    Place();
}

void Form::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        RunHandler([this] { FormActivate(); });
}

void Form::keyPressEvent(QKeyEvent *event)
{
    if (FInModal && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Close();
        return;
    }
    // Return presses the button that has the focus, else the default button,
    // as in a dialog (a form is a plain widget, so Qt does neither by itself).
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        QWidget *focus = focusWidget();
        if ((qobject_cast<QPushButton *>(focus) || qobject_cast<QToolButton *>(focus)) && focus->isEnabled() &&
            focus->window() == this) {
            static_cast<QAbstractButton *>(focus)->click();
            return;
        }
        for (QPushButton *button : findChildren<QPushButton *>())
            if (button->isDefault() && button->isVisibleTo(this) && button->isEnabled() && button->window() == this) {
                button->click();
                return;
            }
    }
    QWidget::keyPressEvent(event);
}

void Form::closeEvent(QCloseEvent *event)
{
    bool canClose = true;
    if (!RunHandler([&] { FormCloseQuery(canClose); }))
        canClose = false;
    if (!canClose) {
        FModalResult = mrNone;
        event->ignore();
        return;
    }
    RunHandler([this] { FormClose(); });
    if (FModalResult == mrNone)
        FModalResult = mrCancel;
    event->accept();
    emit Closed();
}

void Form::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    RunHandler([this] { FormResize(); });
}

} // namespace ui
