#pragma once
// The window shown while the program starts: the product's name, its
// version, "Ouverture..." and a bar that only says the program is busy.
// Nothing updates it; it closes once a company file is open.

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
};
