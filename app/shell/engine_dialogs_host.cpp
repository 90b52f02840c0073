#include "app/shell/engine_dialogs_host.h"

#include "platform/ui/engine_forms.h"

#include <QCoreApplication>

namespace {

QString Text(std::string_view Utf8) { return QString::fromUtf8(Utf8.data(), static_cast<qsizetype>(Utf8.size())); }

class TWaitWindow : public TKLDWaitWindow {
public:
    explicit TWaitWindow(std::string_view Message) : FForm(ui::Form::Create<ui::TfrmWait>())
    {
        FForm->Show(Text(Message));
    }
    ~TWaitWindow() override { FForm->CloseWindow(); }
    TWaitWindow(const TWaitWindow &) = delete;
    TWaitWindow &operator=(const TWaitWindow &) = delete;

    void SetProgress(std::int32_t PercentDone) override { FForm->pb->SetPosition(PercentDone); }
    void ProcessMessages() override { QCoreApplication::processEvents(); }
    void ShowNow() override { FForm->show(); }
    bool Terminated() const override { return FForm->Terminated; }

private:
    std::unique_ptr<ui::TfrmWait> FForm;
};

int Ask(std::string_view Message, ui::DialogIcon Icon, std::vector<int> Buttons)
{
    ui::DialogSpec dialog;
    dialog.Title = QCoreApplication::applicationName();
    dialog.Text = Text(Message);
    dialog.Icon = Icon;
    dialog.Buttons = std::move(Buttons);
    return ui::Host().MessageBox(dialog);
}

} // namespace

TEngineDialogsHost::TEngineDialogsHost() { SetEngineDialogs(this); }

TEngineDialogsHost::~TEngineDialogsHost()
{
    if (EngineDialogs() == this)
        SetEngineDialogs(nullptr);
}

std::unique_ptr<TKLDWaitWindow> TEngineDialogsHost::ShowWaitWindow(std::string_view Message)
{
    return std::make_unique<TWaitWindow>(Message);
}

bool TEngineDialogsHost::ShowPasswordDialog(std::string_view NameText, std::string &Password)
{
    QString typed;
    if (!ui::ShowPasswordDialog(Text(NameText), typed))
        return false;
    Password = typed.toStdString();
    return true;
}

bool TEngineDialogsHost::Confirm(std::string_view Message)
{
    return Ask(Message, ui::DialogIcon::Question, {ui::mrYes, ui::mrNo}) == ui::mrYes;
}

void TEngineDialogsHost::Information(std::string_view Message)
{
    Ask(Message, ui::DialogIcon::Information, {ui::mrOk});
}

void TEngineDialogsHost::Warning(std::string_view Message) { Ask(Message, ui::DialogIcon::Warning, {ui::mrOk}); }
