#pragma once
// The question asked when an editing form is closed with unsaved changes:
// save them, quit without saving, or go back to the form. The dialog only sets
// the asking form's two close fields and, to save, runs that form's save
// handler; the form then decides from its fields whether it closes.

#include <QString>
#include <functional>

#include "platform/ui/buttons.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

// What the asking form lends the dialog: its close request field ("Ok" when
// the form may close without asking again), its refusal field (set to "ok"
// by its save handler whenever the save refuses the entry) and its save
// handler.
struct TFConfirmEmetteur {
    QString *DdeFerm = nullptr;
    QString *DdeFermAbortValid = nullptr;
    std::function<void()> Sauvegarder;
};

class TFConfirm : public ui::Form {
    Q_OBJECT
public:
    TFConfirm();

    ui::Panel *PnlEntete;
    ui::Label *LblEntete;
    ui::Button *BtnChoixSauvegarde;
    ui::Button *BtnChoixQuitter;
    ui::Button *BtnChoixRetour;

    // Request fields: the code of the asking form ("Tiers", "TiersBis",
    // "Prdts", "Comts", "Doss") and the form's fields and save handler.
    QString FrmEmetteur;
    TFConfirmEmetteur Emetteur;

    void BtnChoixSauvegardeClick();
    void BtnChoixQuitterClick();
    void BtnChoixRetourClick();
    void BtnChoixSauvegardeMouseMove();
    void BtnChoixQuitterMouseMove();
    void BtnChoixRetourMouseMove();
    void BtnChoixSauvegardeMouseLeave();
    void BtnChoixQuitterMouseLeave();
    void BtnChoixRetourMouseLeave();

    // The close query every asking form runs, once it has built its closing
    // snapshot. ListPage: the form shows its list rather than the record.
    // ModeOuverture: the opening mode of the customer, supplier and product
    // forms ("D" offers the save); nullptr for the forms that leave the
    // dialog as designed. True when the form may close.
    static bool FormCloseQueryEmetteur(const QString &FrmEmetteur, const TFConfirmEmetteur &Emetteur,
                                       QString &RecupMvtFicheOuverture,
                                       QString &RecupMvtFicheFermeture, bool ListPage,
                                       const QString *ModeOuverture);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Sets the close request to "Ok" and empties the refusal field.
    void AutoriserFermeture();
};
