#include "platform/ui/engine_forms.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ui {

TfrmWait::TfrmWait()
{
    SetCaption(QStringLiteral("Please Wait..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setCursor(Qt::WaitCursor);
    SetPosition(Position::ScreenCenter);
    resize(312, 118);
    auto *layout = new QVBoxLayout(this);
    lMessage = new Label(this, QStringLiteral("lMessage"), QStringLiteral("Wait..."));
    lMessage->setAlignment(Qt::AlignCenter);
    lMessage->setWordWrap(true);
    lMessage->setMinimumHeight(49);
    layout->addWidget(lMessage);
    pb = new ProgressBar(this, QStringLiteral("pb"));
    pb->SetMin(0);
    pb->SetMax(100);
    pb->SetPosition(0);
    pb->setTextVisible(false);
    layout->addWidget(pb);
    auto *buttons = new QHBoxLayout;
    btnCancel = new Button(this, QStringLiteral("btnCancel"), QStringLiteral("Abort"));
    btnCancel->setDefault(true);
    btnBgMode = new Button(this, QStringLiteral("btnBgMode"), QStringLiteral("Background Mode"));
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnBgMode);
    layout->addLayout(buttons);
    ShowTimer = new Timer(this, QStringLiteral("ShowTimer"));
    ShowTimer->SetInterval(500);
    ShowTimer->setSingleShot(true);
    ShowTimer->OnTimer = [this] { ShowTimerTimer(); };
    btnCancel->OnClick = [this] { Terminated = true; };
    btnBgMode->OnClick = [this] { btnBgModeClick(); };
    // Restoring the program after "Background Mode" brings the window back.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (FInBackground && state == Qt::ApplicationActive) {
            FInBackground = false;
            Show(lMessage->Caption());
        }
    });
}

void TfrmWait::Show(const QString &Text)
{
    lMessage->SetCaption(Text);
    Terminated = false;
    btnCancel->setFocus();
    IsShown = false;
    IsClosed = false;
    ShowTimer->SetEnabled(true);
}

void TfrmWait::ShowTimerTimer()
{
    ShowTimer->SetEnabled(false);
    if (!IsClosed && pb->value() <= 50)
        show();
    QCoreApplication::processEvents();
}

void TfrmWait::showEvent(QShowEvent *event)
{
    ShowTimer->SetEnabled(false);
    FActiveWindow = QApplication::activeWindow();
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible() && window->isEnabled()) {
            window->setEnabled(false);
            FDisabled.push_back(window);
        }
    IsShown = true;
    Form::showEvent(event);
}

void TfrmWait::hideEvent(QHideEvent *event)
{
    ShowTimer->SetEnabled(false);
    if (IsShown) {
        for (QWidget *window : FDisabled)
            window->setEnabled(true);
        FDisabled.clear();
        if (FActiveWindow)
            FActiveWindow->activateWindow();
        IsShown = false;
    }
    QWidget::hideEvent(event);
}

void TfrmWait::btnBgModeClick()
{
    FInBackground = true;
    hide();
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible())
            window->showMinimized();
    QCoreApplication::processEvents();
}

void TfrmWait::CloseWindow()
{
    FInBackground = false;
    hide();
    IsClosed = true;
    ShowTimer->SetEnabled(false);
}

TKLDPassDialog::TKLDPassDialog()
{
    SetCaption(QStringLiteral("Database authentication"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(216, 118);
    auto *layout = new QGridLayout(this);
    lbName = new Label(this, QStringLiteral("lbName"));
    lbName->setAlignment(Qt::AlignCenter);
    layout->addWidget(lbName, 0, 0, 1, 2);
    Label1 = new Label(this, QStringLiteral("Label1"), QStringLiteral("Password:"));
    layout->addWidget(Label1, 1, 0);
    Pass = new Edit(this, QStringLiteral("Pass"));
    Pass->setEchoMode(QLineEdit::Password);
    layout->addWidget(Pass, 1, 1);
    cbOk = new Button(this, QStringLiteral("cbOk"), QStringLiteral("OK"));
    cbOk->setDefault(true);
    cbCancel = new Button(this, QStringLiteral("cbCancel"), QStringLiteral("Cancel"));
    layout->addWidget(cbOk, 2, 0);
    layout->addWidget(cbCancel, 2, 1);
    cbOk->OnClick = [this] { SetModalResult(mrOk); };
    cbCancel->OnClick = [this] { SetModalResult(mrCancel); };
}

bool ShowPasswordDialog(const QString &NameText, QString &Password)
{
    auto dialog = Form::Create<TKLDPassDialog>();
    dialog->Pass->SetText({});
    dialog->lbName->SetCaption(NameText);
    if (dialog->ShowModal() != mrOk)
        return false;
    Password = dialog->Pass->Text();
    return true;
}

} // namespace ui
