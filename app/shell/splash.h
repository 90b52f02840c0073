#pragma once
// The window shown while the program starts: the product's name, its
// version, "Ouverture..." and a bar that only says the program is busy.
// Nothing updates it; it closes once a company file is open, and hides as
// soon as a form waits on the user (the company chooser): the program is no
// longer busy, and a bar drawn under that form would only burn time.

#include "platform/ui/bars.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

class TSplashForm : public ui::Form {
    Q_OBJECT
public:
    TSplashForm();

    ui::Label *LblProduit;
    ui::Label *LblVersion;
    ui::Label *LblOuverture;
    ui::ProgressBar *ProgressBar1;

    // Shown centred on the screen and painted at once, without taking the
    // focus from a window the user is in.
    void Afficher();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
};
