#pragma once
// "Gestion - Modèles de documents ... ": the line models of the company. The
// list page searches, deletes, hides and shows them; the model page names a
// new model or an existing one, its price basis, its message and the kinds
// of document it is offered for, then hands over to the document editor in
// model mode, where its lines are entered.

#include <QString>

#include "app/core/openers/form_openers.h"
#include "platform/ui/form.h"

namespace ui {
class AlertWindow;
class Button;
class CheckBox;
class Edit;
class Grid;
class GroupBox;
class Label;
class MenuItem;
class PageControl;
class PopupMenu;
class RadioButton;
class TabSheet;
} // namespace ui

namespace modeles {

// The list statement for a search text: a search on the beginning of the
// name, whatever its case, in which é, è, à and ê match anything.
QString RequeteListeModeles(const QString &Filtre);

// What the model page hands to the editor in model mode
// (TListFact::OuvrirModele).
struct TDemandeModele {
    bool Nouveau = true;    // "C" a new model, "M" an existing one
    QString IdRef;          // the existing model's key
    QString Nom;            // trimmed
    bool Ttc = false;       // price basis
    QString Message;        // trimmed, may be empty
    bool Factures = false, Devis = false, Livraisons = false, Commandes = false;
    QString NomTableTva;    // the current VAT series table, or "TbTvaXXX"
};

// The series table in force: the company's setting, else its row of TbDoss,
// else "TbTvaXXX".
QString DetermineNmTbTva();

} // namespace modeles

class TFmGestMod : public ui::Form {
    Q_OBJECT
public:
    TFmGestMod();

    QString TypSaiDiv; // "INSERT" or "UPDATE" while the model page is shown
    QString DdeSelChk = QStringLiteral("N");
    QString InfVsblDoc1, InfVsblDoc3, InfVsblDoc4, InfVsblDoc5;

    ui::PageControl *PageControl1;
    ui::TabSheet *TabListe, *TabModele;
    // The list page.
    ui::Button *NxBtnListeAbandon, *NxBtnListeCreer, *NxBtnListeModifier, *NxBtnListeSupprimer,
        *NxBtnListeVisible, *BtnRechercheModele;
    ui::Edit *EdtRechercheModele;
    ui::Grid *NGListeMods;
    ui::PopupMenu *PopMenuListe;
    ui::MenuItem *MnVisible, *MnModifier;
    // The model page.
    ui::Button *NxBtnCreationAbandon, *NxBtnCreationContinuer, *BtnTestModPopUp;
    ui::Edit *EdtNomModele, *EdtMessageModele, *EdtIdRefModele;
    ui::GroupBox *GbxPrix;
    ui::RadioButton *RbtnHT, *RbtnTTC;
    ui::CheckBox *ChkTous, *ChkFactures, *ChkDevis, *ChkLivraisons, *ChkCommandes;
    ui::AlertWindow *NxAlertWindowModele;

    void ChargtLwMods(const QString &Filtre);
    void BtnRechercheModeleClick();
    void NxBtnListeCreerClick();
    void NGListeModsDblClick();
    void NxBtnCreationContinuerClick();
    void NxBtnCreationAbandonClick();
    void NxBtnListeSupprimerClick();
    void MdlVisibleNonVisible();
    void BtnTestModPopUpClick();
    void LectureDesDocCochesRensVar();
    QString RenvoiNSiPasCaseDocCochee() const;
    void RemiseAZeroControles();

protected:
    void FormShow() override;

private:
    QWidget *PageListe();
    QWidget *PageModele();
    void Remarque(const QString &Texte);
    bool Archive();
    // The selected row, or -1 after saying so; -2 when the list is empty.
    int LigneChoisie(const QString &Message);
};
