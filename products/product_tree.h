#pragma once
// The products grouped by family and sub-family, as the product tree shows
// them: under the root one node per family, under a family its products
// without sub-family and one node per sub-family, under a sub-family its
// products. Groups are keyed by the family and sub-family numbers, so two
// families sharing a designation stay apart and a group's rows need not
// come together. A leaf keeps its product's number as node data.

#include <QString>
#include <vector>

// One row of the tree's query, every field read as text.
struct TLignePrdtArbre {
    QString IdPrdt, Designation;
    QString IdFam, IdSFam;   // TbPrdt_Famille_Prdt, TbPrdt_SsFamPrdt
    QString TxtFam, TxtSFam; // their designations
};

struct TNoeudArbre {
    QString Texte;
    int IdProduit = 0; // a leaf's product number, 0 for the other nodes
    std::vector<TNoeudArbre> Enfants;
};

// The statement that reads every product with its family and sub-family.
QString RequeteArborescenceProduits();

// The hint a tree without any grouped product shows in place of a family
// and a sub-family.
QString FinArborescenceProduits();

// Source with "0" put in front until it is Len characters long.
QString AddLeadingZeros(const QString &Source, int Len);

// The root "Liste des produits" and its families. A row without family
// (empty, or 0, which a card stores for "none") is left out: a sub-family
// alone places a product nowhere. With no row left, the root holds one
// family node and one sub-family node, both carrying the hint.
TNoeudArbre ArborescenceProduits(const std::vector<TLignePrdtArbre> &Lignes);
