#pragma once
// The lookup list editor: lists the visible rows of one of the nine small
// tables of the shared list layout, searches them, adds, renames and deletes
// them, a deletion only when nothing uses the row. It returns nothing: its
// opener reloads its own combo afterwards.

#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"

class TPrincipal;
class TFormRequest;
struct TListeDiverse;

class TFrmChxDiv : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmChxDiv(TPrincipal &Principal);

    // The request fields (outils:: in tools/openers.h); false, with the
    // modal result mrCancel, when ControleDemande abandons the opening.
    bool AppliquerRequete(const TFormRequest &Requete);

    // Request fields: "INSERT" (or "UPDATE") and the table edited.
    QString TypSaiDiv;
    QString IdTableModif;

    // The text of the family combo while no family exists.
    static const QString kCreerFamille;

    ui::PageControl *PageCtrl;
    // The list page and the edit page.
    ui::TabSheet *sTabSheet2, *sTabSheet1;
    ui::Label *LblTitreListe, *LblTitreSaisie;
    ui::Button *BtnAbandon, *BtnCreer, *BtnModifier, *BtnSupprimer;
    ui::Label *LblChercher;
    ui::Edit *EdtChercher;
    ui::Button *BtnRechercher;
    ui::Grid *GrdListe;
    ui::Button *BtnAbandonner, *BtnValider;
    ui::GroupBox *GbxElement;
    ui::Label *LblDesignation, *LblValeurC, *LblFamille;
    // The bound edits: their tag is the position of their column.
    ui::Edit *XDesignation, *XValeurC;
    ui::ComboBox *CbxFamille;

    // The request checked before the form is shown: false, after its
    // message, when the opening is abandoned.
    bool ControleDemande();

    void BtnAbandonClick();
    void BtnCreerClick();
    void BtnModifierClick();
    void BtnSupprimerClick();
    void BtnRechercherClick();
    void BtnAbandonnerClick();
    void BtnValiderClick();
    void XValeurCExit();

protected:
    void FormShow() override;

private:
    void Construire();
    QWidget *ConstruirePageListe();
    QWidget *ConstruirePageSaisie();
    void Intitules();
    void ChargementListe();
    void ChargementFamilles();
    void SelectionFamille(const QString &IdFam);
    void ViderSaisie();
    void Remarque(const QString &Text);
    // CtrlEtFormatDec on the days of a due term; false when refused.
    bool CtrlEtFormatDec();
    QString ListeSql() const;

    TPrincipal &P;
    const TListeDiverse *FListe = nullptr;
    QString IdStringInterro;
    int TypSaiDivInt = 1;
    int IdRefFamInt = 0;
    QString RefFamDansSsFam;
};
