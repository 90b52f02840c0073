#pragma once
// "Adresses": the billing address of the quick invoice corrected, and a
// delivery address given. Validating copies them into the quick entry and
// into the per-company registry values that a later entry restores.

#include "platform/ui/buttons.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

class TFrmSaiKs;

class TFrmXXSai : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmXXSai(TFrmSaiKs &Saisie);

    ui::SpeedButton *BtnValider, *BtnSortirAdr;
    ui::PageControl *PageAdresses;
    ui::TabSheet *TabFacturation, *TabLivraison;
    ui::Edit *EdtListARapNom, *EdtRapAdrA, *EdtRapAdrB, *EdtRapCP, *EdtRapVille, *EdtPaysTiers;
    ui::Edit *EdtICNom, *EdtICAdrA, *EdtICAdrB, *EdtICCP, *EdtICVille;

    // The writer's delivery marker, set when a delivery address is validated.
    QString IdNonListBYN2;

    void BtnValiderClick();
    void BtnSortirAdrClick();

private:
    TFrmSaiKs &FSaisie;
};
