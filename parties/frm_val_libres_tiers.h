#pragma once
// The four free values of a party card and their captions, chosen once per
// company file and party kind: two "divers" values and two mail-merge
// values. A caption lives under one of eight fixed registry values of the
// company; "Personnaliser le nom du champ." renames one.

#include <QString>

#include "app/core/values/request_kind.h"
#include "platform/ui/form.h"

namespace ui {
class Button;
class Edit;
} // namespace ui

namespace tiers {

enum class ValeurLibre { DiversA, DiversB, PubliA, PubliB };

// The registry value holding the caption for a party kind (1 customers,
// 2 suppliers); empty for another kind.
QString NomValeurLibre(TTypeTiers IdTypeTiers, ValeurLibre Valeur);
QString LibelleDefautValeurLibre(ValeurLibre Valeur);
// True for the eight caption values, the only ones the dialog writes.
bool EstNomValeurLibre(const QString &Nom);

// The caption stored under IdtNmCtrlEdt; when it is absent or empty, the
// default is written there and returned. A name that is not one of the
// eight gives the default and writes nothing.
QString AffichageLblEdtPubliTxt(const QString &IdtNmCtrlEdt, const QString &RetourDefaut);

// Opens the rename dialog for the caption under NomValeur, showing its
// current text; the caller refreshes its captions afterwards, also when the
// dialog failed.
void RenommerValeurLibre(const QString &NomValeur, const QString &LibelleActuel);

} // namespace tiers

class TFrmValLibresTiers : public ui::Form {
    Q_OBJECT
public:
    TFrmValLibresTiers();

    // Request field: the registry value to write, one of the eight names.
    QString NomCtrleEnCoursModifPrReg;

    ui::Edit *EdtAncienNom, *EdtNouveauNom;
    ui::Button *BtnValider, *sSpeedButton1, *sSpeedButton2;

    void BtnValiderClick();
};
