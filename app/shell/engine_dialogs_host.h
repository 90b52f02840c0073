#pragma once
// The screen side of the database engine's dialogs: its wait window and
// password dialog (platform/ui) and its questions as message boxes of the
// modal host. The program installs one for its whole run (SetEngineDialogs).

#include "db/access/engine_dialogs.h"

class TEngineDialogsHost : public TKLDEngineDialogs {
public:
    // Installs itself; the engine shows nothing once it is gone.
    TEngineDialogsHost();
    ~TEngineDialogsHost() override;
    TEngineDialogsHost(const TEngineDialogsHost &) = delete;
    TEngineDialogsHost &operator=(const TEngineDialogsHost &) = delete;

    std::unique_ptr<TKLDWaitWindow> ShowWaitWindow(std::string_view Text) override;
    bool ShowPasswordDialog(std::string_view NameText, std::string &Password) override;
    bool Confirm(std::string_view Text) override;
    void Information(std::string_view Text) override;
    void Warning(std::string_view Text) override;
};
