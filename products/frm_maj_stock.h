#pragma once
// The inventory of one product: a counted quantity becomes its new stock.
// The product's movements are deleted and both of its quantities take the
// count, in one transaction; stock management is switched on for the
// product and the company when either had it off. The count is then written
// back into the product form that opened the dialog, and no other.

#include <QString>

#include "platform/ui/buttons.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

class TFrmChxLwPrdtBase;

class TFrmMajStock : public ui::Form {
    Q_OBJECT
public:
    TFrmMajStock();

    // Request fields.
    QString IdPrdtTransft;
    QString IdEcranDde; // "Fiche" or "Liste": where the opener shows the count
    QString IdCTablePrdt;
    // The product form that receives the count.
    TFrmChxLwPrdtBase *Demandeur = nullptr;

    ui::Label *LblNomProduit, *LblRefIntPrdt, *LblRefExtPrdt, *LblQteActuelle;
    ui::Edit *EdtLgnRetour;
    ui::Edit *EdtNvelleQte;
    ui::Button *BtnValider, *sSpeedButton1, *sSpeedButton2;
    ui::Label *NxInfoPanel1;

    void BtnValiderClick();
    void BtnNxValiderClick();
    void BtnNxAbandonClick() { Close(); }
    QString RecupInterroStkDossYN();
    QString RecupInterroStkProduitYN();
    void EdtNvelleQteExit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void EcrireInventaire(const QString &Quantite, bool ActiverStock);
    void RetourDemandeur(const QString &Compte);
};
