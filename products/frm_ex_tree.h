#pragma once
// "Arborescence produits": the products by family and sub-family. Opened
// from the main window (RetourClic "M"), a double-clicked product opens on
// its card; opened from the line dialog (RetourClic "L"), it goes into the
// line being entered, through the product pick target of the request.

#include <QString>

#include "platform/ui/form.h"

class QTreeWidgetItem;
class TFormRequest;
class TProductPickTarget;
struct TNoeudArbre;

namespace ui {
class Button;
class Tree;
} // namespace ui

class TFrmExTree : public ui::Form {
    Q_OBJECT
public:
    TFrmExTree();

    // The caller (arborescence::RetourClic) and the line dialog to hand the
    // product to.
    void AppliquerRequete(const TFormRequest &Requete);

    // Request fields.
    QString RetourClic; // "L" or "M"
    TProductPickTarget *Cible = nullptr;

    ui::Tree *VirtualStringTree1;
    ui::Button *sSpeedButton1, *sSpeedButton2; // "Abandon", "Valider"

    void RecupInfoBddPrTsl();
    void VirtualStringTree1DblClick();

protected:
    void FormShow() override;

private:
    void Ajouter(QTreeWidgetItem *Parent, const TNoeudArbre &Noeud);
};
