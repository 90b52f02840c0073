// The menu bar of the main window and its popup menus, each described once
// as a table and built by one routine. Every item runs one command of
// commands.h, named by its handler; it is enabled while its command is
// available, checked again each time its menu opens, so that a form
// registered later enables its items. An item with sub-items runs nothing:
// it opens its sub-menu.

#include <span>
#include <vector>

#include "app/principal/commands.h"
#include "app/principal/principal.h"
#include "platform/ui/menus.h"

namespace {

// One line of a menu's table. Niveau is its depth: an element one level
// deeper than the sub-menu before it is an item of that sub-menu. In the menu
// bar's table, level 0 are the menus of the bar, named by Nom.
struct Element {
    // Depth counts from the first element of the span given to PeuplerMenu, so a table may start
    // at 0 or at 1. After a sub-menu the next element may go one level deeper; after a plain item
    // it may not.
    int Niveau;
    // UTF-8 text, decoded with fromUtf8 because of the accents.
    const char *Legende; // nullptr: a separator
    // Left out, it turns the line into a sub-menu, so a plain item must name its command. A
    // sub-menu that needs a Nom has to write the nullptr explicitly, as "Traite Client" does.
    const char *Commande = nullptr; // nullptr: the sub-menu of the elements that follow
    // The control's own name where a wording rewrites its caption; others are
    // named by their place.
    const char *Nom = nullptr;
};

// The level decides which menu gets the line and closes the deeper ones. Between the two payment
// items of "Saisir Règlement" it must be 2: with 1 the line would land in Clients1, and the level
// 2 item after it would have no sub-menu to go to.
constexpr Element Separateur(int Niveau) { return {Niveau, nullptr}; }

// The menu bar, its menus from left to right.
constexpr Element ElementsMainMenu1[] = {
    {0, "Fichier", nullptr, "Fichier1"},
        {1, "Nouveau Dossier", "NouveauDossier1Click"},
        {1, "Gestion Dossier Actif", "ParametrageDossier1Click"},
        {1, "Changer Dossier Actif", "Basculerversunautredossier1Click"},
        Separateur(1),
        {1, "Gestion Tva", "LnkParamTvaClick"},
        {1, "Gestion Modèles", "Mn1_2bGestionModelesClick"},
        {1, "Documents - Présentation [Logo]", "LnkParamPresStyleClick"},
        Separateur(1),
        {1, "Sauvegardes / Restauration", "Mn1_4SauvgdRestaurClick"},
        {1, "Exporter / Importer données"},
            {2, "Exporter des données ...", "SousMenExporterClick"},
            {2, "Importer des données ...", "SousMenImporterClick"},
        {1, "Archive / Consultation", "Mn1_5ArchivConsultClick"},
        Separateur(1),
        {1, "Fermer - Quitter", "Mn1_6FermerAppliClick"},
    {0, "Clients", nullptr, "Clients1"},
        {1, "Nouveau", "PpalToolBtnNvCltClick"},
        {1, "Modifier", "LnkClientModifierClick"},
        {1, "Supprimer", "LnkClientSupprimerClick"},
        {1, "Consulter Liste", "LnkClientModifierClick"},
        {1, "Relancer", "LancementRlc"},
        {1, "Traite Client", nullptr, "Mn2_6ClientEditerTraite"},
            {2, "Editer Traite", "EditionTraitesClts"},
            {2, "Supprimer Traite", "SuppressionEditionTraitesClts"},
        {1, "Saisir Règlement"},
            {2, "Règlements - [Hors Chèques]", "SmnBtnPmtHorsChqClick"},
            Separateur(2),
            {2, "Règlements - [Chèques]", "SmnBtnPmtChqClick"},
            {2, "Remise de Chèques  ...", "SmnBtnPmtRemChqClick"},
        {1, "Annuler Règlement", "Mn2_8ClientAnnulPmtClick"},
        {1, "Factures / Avoir "},
            {2, "Créer ", "QBtnAClick"},
            {2, "Modifier", "LnkFreModifierClick"},
            {2, "Supprimer", "LnkFreSupprimerClick"},
            {2, "Réediter - Envoi Mail", "QBtnBClick"},
            {2, "Valider", "Mn2_9_5ClientFactValiderClick"},
            {2, "Annuler Validation", "Mn2_9_6ClientFactAnnulerValidationClick"},
            {2, "Créer un avoir", "LnkFreEdtAVOIRClick"},
            {2, "Copie Sur ...", "LnkFreCopieSurClick"},
        {1, "Devis"},
            {2, "Créer", "RBtnAClick"},
            {2, "Modifier", "LnkDevModifierClick"},
            {2, "Supprimer", "LnkDevSupprimerClick"},
            {2, "Réediter - Envoi Mail", "RBtnBClick"},
            {2, "Copie Sur ...", "LnkDevCopieSurClick"},
        {1, "Bons de livraison"},
            {2, "Créer", "SBtnAClick"},
            {2, "Modifier", "LnkBdlModifierClick"},
            {2, "Supprimer", "LnkBdlSupprimerClick"},
            {2, "Réediter - Envoi Mail", "SBtnBClick"},
        Separateur(1),
        {1, "Reçu au Titre des Dons (cerfa)", "ReuauTitredesDoncerfa1Click"},
        {1, "Courrier - Publipostage", "LancementCourrier"},
        Separateur(1),
        {1, "Imports - Exports / Clients"},
            {2, "Importer des Clients", "MnCli_ImportClick"},
            {2, "Exporter des Clients", "MnCli_ExportClick"},
    {0, "Fournisseurs", nullptr, "Fournisseurs1"},
        {1, "Nouveau", "PpalToolBtnNvFeurClick"},
        {1, "Modifier", "LnkFournModifierClick"},
        {1, "Supprimer", "LnkFournSupprimerClick"},
        {1, "Consulter Liste", "LnkFournEditionsClick"},
        {1, "Traite Fournisseur"},
            {2, "Editer Traite", "EditionTraitesFrn"},
            {2, "Supprimer Traite [ou règlement]", "SuppressionEditionTraitesFrn"},
        {1, "Achats Fournisseurs"},
            {2, "Saisir Facture / Avoir"},
                {3, "Nouvelle Facture", "LancementAchats"},
                {3, "Modifier Facture", "ModificationsAchats"},
                {3, "Supprimer Facture", "Mn3_5_1_2FrnAchatSupprimerFactureClick"},
            {2, "Saisir nouvelle commande", "LnkBdcNouveauClick"},
            {2, "Réediter commande - Envoi Mail", "LnkBdcEditionsClick"},
            {2, "Modifier commande", "LnkBdcModifierClick"},
            {2, "Payer (Edition titre paiement)", "EditionRlvPmtTitresFrn"},
            {2, "Annuler Paiement", "AnnulationPaiementFournisseurAchats"},
        Separateur(1),
        {1, "Courrier - Publipostage", "LancementCourrier"},
        Separateur(1),
        {1, "Imports - Exports / Fournisseurs"},
            {2, "Importer", "MnFrn_ImportClick"},
            {2, "Exporter", "MnFrn_ExportClick"},
    {0, "Produits - Stocks", nullptr, "ProduitsStocks1"},
        {1, "Nouveau", "PalToolBtnNvPrdtClick"},
        {1, "Modifier", "LnkPrdtsModifierClick"},
        {1, "Supprimer", "LnkPrdtsSupprimerClick"},
        {1, "Consulter Liste", "LnkPrdtsModifierClick"},
        {1, "Stocks - Etat / Consulter", "LnkPrdtsMajStkClick"},
        {1, "Stocks - Réapprovisionner"},
            {2, "Ajout Stock [BL Fournisseur]", "LancementReappro"},
            {2, "Modification [BL Fournisseur]", "LancementModifReappro"},
            {2, "Suppression [BL Fournisseur]", "Mn4_6_3PrdtStkReapproStocksSupprClick"},
        {1, "Stocks - Mise à jour", "LnkPrdtsMajStkClick"},
        Separateur(1),
        {1, "Imports - Exports / Produits"},
            {2, "Importer des produits", "MnProd_ImportClick"},
            {2, "Exporter des produits", "MnProd_ExportClick"},
    {0, "Achats", nullptr, "Achats1"},
        {1, "Commande fournisseur"},
            {2, "Créer", "LnkBdcNouveauClick"},
            {2, "Modifier", "LnkBdcModifierClick"},
            {2, "Annuler", "LnkBdcSupprimerClick"},
            {2, "Réediter - Envoi Mail", "LnkBdcEditionsClick"},
        {1, "Facture / Avoir (saisie)"},
            {2, "Saisir ...", "LancementAchats"},
            {2, "Modifier - Supprimer", "ModificationsAchats"},
        {1, "Editer paiement (titre)"},
            {2, "Editer Titre (hors traite)", "PaiementFournisseurAchats"},
            {2, "Editer Traite Fournisseur", "EditionTraitesFrn"},
            {2, "Supprimer Traite  [ou réglement] Fournisseur", "SuppressionEditionTraitesFrn"},
    {0, "Ventes", nullptr, "Ventes1"},
        {1, "Nouvelle Facture", "QBtnAClick"},
        {1, "Nouveau Devis", "RBtnAClick"},
        {1, "Nouveau BL", "SBtnAClick"},
        {1, "Saisir règlement client", nullptr, "Mn6_4VtesSaisieRegltClient"},
            {2, "Règlements - [Hors Chèques]", "SmnBtnPmtHorsChqClick"},
            Separateur(2),
            {2, "Règlements - [Chèques]", "SmnBtnPmtChqClick"},
            {2, "Remise de Chèques ...", "SmnBtnPmtRemChqClick"},
        {1, "Annuler règlement client", "Mn2_8ClientAnnulPmtClick", "Mn6_5VtesAnnulerRegltClient"},
        {1, "Relancer un client", "LancementRlc", "Mn6_6CltsRelancerClient"},
        {1, "Traite Client", nullptr, "Mn6_7XX"},
            {2, "Editer Traite", "EditionTraitesClts"},
            {2, "Supprimer Traite", "SuppressionEditionTraitesClts"},
        {1, "Transferts documents"},
            {2, "Devis vers Facture", "RBtnCClick"},
            {2, "BL vers Facture", "SBtnCClick"},
            {2, "Facture vers BL", "QBtnCClick"},
        {1, "Modification documents"},
            {2, "Factures", "LnkFreModifierClick"},
            {2, "Devis", "LnkDevModifierClick"},
            {2, "Bons de livraison", "LnkBdlModifierClick"},
        {1, "Suppression documents"},
            {2, "Factures", "LnkFreSupprimerClick"},
            {2, "Devis", "LnkDevSupprimerClick"},
            {2, "Bons de livraison", "LnkBdlSupprimerClick"},
        {1, "Réedition - Envoi Mail"},
            {2, "Factures", "QBtnBClick"},
            {2, "Devis", "RBtnBClick"},
            {2, "Bons de livraison", "SBtnBClick"},
        {1, "Nouveau / Copie Sur..."},
            {2, "Facture", "LnkFreCopieSurClick"},
            {2, "Devis", "LnkDevCopieSurClick"},
            {2, "Bon de livraison", "LnkBdlCopieSurClick"},
    {0, "Editions", nullptr, "Editions1"},
        {1, "Livre des recettes", "EditionLivreRecettesClts"},
        {1, "Livre des dépenses", "EditionLivreDepensesFrn"},
        {1, "Documents clients", nullptr, "Documentsclients1"},
            {2, "Relances", "LancementRlc"},
            {2, "Traites", "EditionTraitesClts"},
            {2, "Relevés factures", "EditionReleveFreClts"},
            {2, "Etat des recettes", "EditionLivreRecettesClts"},
        {1, "Documents fournisseurs"},
            {2, "Titres paiement", "EditionRlvPmtTitresFrn"},
            {2, "Traites", "EditionTraitesFrn"},
            {2, "Etat des dépenses", "EditionLivreDepensesFrn"},
        {1, "Liste des clients", "LnkClientModifierClick", "Mn7_5EditionListeClients"},
        {1, "Liste des fournisseurs", "LnkFournModifierClick"},
        {1, "Liste des produits - services", "LnkPrdtsModifierClick"},
        Separateur(1),
        {1, "Feuille de caisse - comptage", "Mn7_4_XXEditionsCaisseClick"},
        Separateur(1),
        {1, "Reçu au Titre des Dons (cerfa)", "Mn7_7Bis_EditionsRecuTitresDonsClick"},
        Separateur(1),
        {1, "Courrier - Publipostage", "LancementCourrier"},
    {0, "Aide", nullptr, "Aide1"},
        {1, "Aide - Documentation", "Mn8_1AideConsulterClick"},
        {1, "Module Impression / Aperçu", "Mn8_1ModuleImpressionClick"},
};

// Drop-down menu of the toolbar button "CLIENTS".
constexpr Element ElementsPpMenuBtnClients[] = {
    {0, "Nouveau Client", "PpalToolBtnNvCltClick", "NouveauClient1"},
    {0, "Consulter - Modifier la liste", "LnkClientModifierClick"},
    {0, "Imports / Exports données"},
        {1, "Importer des clients ...", "SousMenClientImportsClick"},
        {1, "Exporter les clients ...", "SousMenuExporterDonneesClick"},
    Separateur(0),
    {0, "Facturer", "QBtnAClick"},
    Separateur(0),
    {0, "Relancer", "LancementRlc"},
    {0, "Traite Clients", nullptr, "traiteClients11"},
        {1, "Editer Traite", "EditionTraitesClts"},
        {1, "Supprimer Traite", "SuppressionEditionTraitesClts"},
    Separateur(0),
    {0, "Reçu Titre Dons [Associations]", "ReuTitreDonsAssociations1Click"},
};

// Drop-down menu of the toolbar button "FOURNISSEURS".
constexpr Element ElementsPpMenuBtnFournisseurs[] = {
    {0, "Nouveau Fournisseur", "PpalToolBtnNvFeurClick"},
    {0, "Consulter - Modifier la liste", "LnkFournModifierClick"},
    Separateur(0),
    {0, "Achats Fournisseurs"},
        {1, "Saisie Facture - Avoir", "LancementAchats"},
        {1, "Saisir Nouvelle Commande", "LnkBdcNouveauClick"},
        {1, "Réediter Commande - Envoi Mail", "LnkBdcEditionsClick"},
        {1, "Modifier Commande", "LnkBdcModifierClick"},
        {1, "Payer (Editer Titre de Paiement)", "EditionRlvPmtTitresFrn"},
        {1, "Annuler Paiement", "AnnulationPaiementFournisseurAchats"},
    {0, "Traite Fournisseurs"},
        {1, "Editer Traite", "EditionTraitesFrn"},
        {1, "Supprimer Traite (ou Réglement)", "SuppressionEditionTraitesFrn"},
};

// Drop-down menu of the toolbar button "PRODUITS".
constexpr Element ElementsPpMenuBtnProduits[] = {
    {0, "Nouveau Produit / Service", "PalToolBtnNvPrdtClick"},
    {0, "Consulter - Modifier la liste", "LnkPrdtsModifierClick"},
    {0, "Produits - Stocks", "LnkPrdtsMajStkClick"},
    {0, "Produits - Vue Arborescente", "Arborescence1Click"},
    Separateur(0),
    {0, "Import / Export données ..."},
        {1, "Importer des données ...", "PrdtImportSousMenBClick"},
        {1, "Exporter des données ...", "PrdExportSousMenBClick"},
};

// Drop-down menu of the toolbar button "DOSSIERS".
constexpr Element ElementsPpMenuDossier[] = {
    {0, "Paramétrage Dossier Actif", "ParametrageDossier1Click"},
    Separateur(0),
    {0, "Créer un Nouveau Dossier", "NouveauDossier1Click"},
    {0, "Basculer vers un autre dossier ...", "Basculerversunautredossier1Click"},
};

// Right-click menus of the big buttons "FACTURE", "DEVIS", "BON DE LIVRAISON"
// and "BON DE COMMANDE".
constexpr Element ElementsPpMnPres2BtnFacture[] = {
    {0, "Nouvelle Facture", "QBtnAClick"},
    Separateur(0),
    {0, "Modifier", "LnkFreModifierClick"},
    {0, "Imprimer", "QBtnBClick"},
    {0, "Présentation ..."},
        {1, "Logo ...", "SousMenuDoc1LogoClick"},
        {1, "En-Tête [Présentation - Style] ...", "SousMenuDoc1EnteteStyleClick"},
        {1, "En-Tête [Adresse Emetteur] ...", "SousMenuDoc1EnteteEmetClick"},
        {1, "Pied - Mentions bas de page ...", "SousMenuDoc1PiedClick"},
};

// These items carry no Nom, so they are named by place, separator included: "Présentation" is the
// fifth element, and its "Logo ..." is called PpMnPres2BtnDevis_5_1. Inserting a line above shifts
// those names.
constexpr Element ElementsPpMnPres2BtnDevis[] = {
    {0, "Nouveau Devis", "RBtnAClick"},
    Separateur(0),
    {0, "Modifier", "LnkDevModifierClick"},
    {0, "Imprimer", "RBtnBClick"},
    {0, "Présentation"},
        {1, "Logo ...", "SousMenuDoc3LogoClick"},
        {1, "En-Tête [Présentation - Style] ...", "SousMenuDoc3EnteteStyleClick"},
        {1, "En-Tête [Adresse Emetteur] ...", "SousMenuDoc3EnteteEmetClick"},
        {1, "Pied - Mentions bas de page ...", "SousMenuDoc3PiedClick"},
};

// The style entry runs EnTtePrsentationStyle3Click, outside the SousMenuDoc4 pattern of its
// neighbours. The text is the key the command is run by, so it must stay exactly as written.
constexpr Element ElementsPpMnPres2BtnBLivraison[] = {
    {0, "Nouveau Bon de Livraison", "SBtnAClick"},
    Separateur(0),
    {0, "Modifier", "LnkBdlModifierClick"},
    {0, "Imprimer", "SBtnBClick"},
    {0, "Présentation"},
        {1, "Logo ...", "SousMenuDoc4LogoClick"},
        {1, "En-Tête [Présentation - Style] ...", "EnTtePrsentationStyle3Click"},
        {1, "En-Tête [Adresse Emetteur] ...", "SousMenuDoc4EnteteEmetClick"},
        {1, "Pied - Mentions bas de page ...", "SousMenuDoc4PiedClick"},
};

// The first three commands are the ones the menu bar uses under "Commande fournisseur", so an item
// here is enabled or greyed together with its counterpart there.
constexpr Element ElementsPpMnPres2BtnBCde[] = {
    {0, "Nouveau Bon de Commande", "LnkBdcNouveauClick"},
    Separateur(0),
    {0, "Modifier", "LnkBdcModifierClick"},
    {0, "Imprimer", "LnkBdcEditionsClick"},
    {0, "Presentation"},
        {1, "Logo ...", "SousMenuDoc5LogoClick"},
        {1, "En-Tête [Présentation - Style] ...", "SousMenuDoc5EnteteStyleClick"},
        {1, "En-Tête [Adresse Emetteur] ...", "SousMenuDoc5EnteteEmetClick"},
        {1, "Pied - Mentions bas de page ...", "SousMenuDoc5PiedClick"},
};

// Search menu of the buttons "Recherche de documents" and "Recherche documents".
constexpr Element ElementsPopRechDocs[] = {
    {0, "Editer / Envoyer Mail"},
        {1, "Factures", "QBtnBClick"},
        {1, "Devis", "RBtnBClick"},
        {1, "Bons de livraison", "SBtnBClick"},
        {1, "Bons de commande", "LnkBdcEditionsClick"},
    {0, "Modifier document"},
        {1, "Factures", "LnkFreModifierClick"},
        {1, "Devis", "LnkDevModifierClick"},
        {1, "Bons de livraison", "LnkBdlModifierClick"},
        {1, "Bons de commande", "LnkBdcModifierClick"},
    {0, "Supprimer document"},
        {1, "Factures", "LnkFreSupprimerClick"},
        {1, "Devis", "LnkDevSupprimerClick"},
        {1, "Bons de livraison", "LnkBdlSupprimerClick"},
        {1, "Bons de commande", "LnkBdcSupprimerClick"},
};


// Payment menu of the buttons "Paiements" and "Règlements" and of the
// navigation items that record a payment.
constexpr Element ElementsSousMenuPmtPpal[] = {
    {0, "Règlements - [Hors Chèques]", "SmnBtnPmtHorsChqClick"},
    Separateur(0),
    {0, "Règlements - [Chèques]", "SmnBtnPmtChqClick"},
    {0, "Remise de Chèques ...", "SmnBtnPmtRemChqClick"},
};

// Refreshes the enabled state of Menu each time it is about to open. It can be called on a menu
// that is still empty, since its actions are read at opening and not at connection.
void ArmerMenu(ui::PopupMenu *Menu)
{
    // Menu is also the context object of the connection, so the lambda is disconnected when the
    // menu is destroyed and never runs on a dangling pointer.
    QObject::connect(Menu, &QMenu::aboutToShow, Menu, [Menu] { TPrincipal::MajDisponibiliteMenu(*Menu); });
}

// Adds Elements to Racine. A control's name is the name of its menu and its
// position there, from 1 (separators count), as "Clients1_7_2".
void PeuplerMenu(TPrincipal &Principal, ui::PopupMenu *Racine, std::span<const Element> Elements)
{
    // A menu heading with nothing under it gives an empty span, and front() below needs at least
    // one element.
    if (Elements.empty())
        return;
    // The slices of the menu bar start at level 1 and the popup tables at level 0; taking the base
    // off lets the same loop serve both.
    const int base = Elements.front().Niveau;
    // menus[n]: the menu that receives the elements of depth base + n.
    std::vector<ui::PopupMenu *> menus{Racine};
    // The vector works as a stack of the sub-menus open at this point. In the Clients menu,
    // "Traite Client" (1) pushes its sub-menu, "Editer Traite" (2) goes into it, and "Saisir
    // Règlement" (1) drops it and returns to Clients1 before pushing its own.
    for (const Element &element : Elements) {
        const int niveau = element.Niveau - base;
        // A table must not skip a level, go deeper after a plain item, or rise above its first
        // element. The resize below would otherwise fill the gap with null menus, and Q_ASSERT is
        // compiled out when QT_NO_DEBUG is defined.
        Q_ASSERT(niveau >= 0 && niveau < int(menus.size()));
        // Cuts the stack back to the menu of this depth: with niveau 0 only Racine is left, with
        // niveau 1 the last sub-menu opened directly under it stays. The menus dropped here are
        // only forgotten by the stack, not destroyed.
        menus.resize(niveau + 1);
        ui::PopupMenu *menu = menus.back();
        // The position is taken before the element is added, hence the + 1. In "Saisir Règlement",
        // seventh element of Clients1, the cheque payment item comes after an item and a separator
        // and is named Clients1_7_3. A line inserted in a table renames those that follow it in
        // the same menu, except the ones with a Nom of their own.
        const QString nom = element.Nom ? QString::fromLatin1(element.Nom)
                                        : menu->objectName() + u'_' + QString::number(menu->actions().size() + 1);
        // Tested before Commande, because a separator has neither: in the other order it would be
        // taken for a sub-menu.
        if (!element.Legende) {
            menu->AddSeparator();
        } else if (!element.Commande) {
            ui::PopupMenu *sousMenu = menu->AddSubMenu(nom, QString::fromUtf8(element.Legende));
            // Each sub-menu needs its own connection, as aboutToShow is emitted by the menu that
            // opens and not by its parent.
            ArmerMenu(sousMenu);
            // Pushed so that an element one level deeper finds it at the back on the next turn; an
            // element of the same level or above drops it again.
            menus.push_back(sousMenu);
        } else {
            const QString commande = QString::fromUtf8(element.Commande);
            ui::MenuItem *item = menu->AddItem(nom, QString::fromUtf8(element.Legende));
            // MajDisponibiliteMenu reads the command name back from here. It must be the name that
            // OnClick runs, or the item would be enabled for one command and launch another.
            item->setData(commande);
            // The command name is copied into the closure because the local is gone when the item
            // is clicked. Principal is held by reference, so the window must outlive its menus.
            item->OnClick = [&Principal, commande] { ExecuterCommande(Principal, commande); };
        }
    }
    // Gives the items their state before the first opening. One call on the root is enough, since
    // it goes down into the sub-menus; the result is not needed, as a root has no parent item to
    // grey here.
    TPrincipal::MajDisponibiliteMenu(*Racine);
}

} // namespace

// Updates Menu and its sub-menus depth first, and answers whether at least one entry is enabled;
// the caller one level up uses that answer to enable or grey the entry that opens Menu. An empty
// menu, or one with separators only, answers false.
bool TPrincipal::MajDisponibiliteMenu(QMenu &Menu)
{
    bool disponible = false;
    for (QAction *action : Menu.actions()) {
        // A separator is an action too and can count as enabled; without this skip it would keep a
        // sub-menu open to the user when none of its commands is available.
        if (action->isSeparator())
            continue;
        if (QMenu *sousMenu = action->menu()) {
            // The state of a sub-menu has to be set from its parent: a greyed entry cannot be
            // opened, so its own aboutToShow would not come to enable it again. If neither the
            // export nor the import command is available, "Exporter / Importer données" is greyed;
            // once one of them is, the next opening of "Fichier" brings it back.
            action->setEnabled(MajDisponibiliteMenu(*sousMenu));
        } else {
            const QString commande = action->data().toString();
            // An action without a command name keeps the state it has, and that state still counts
            // in the result.
            if (!commande.isEmpty())
                action->setEnabled(CommandeDisponible(commande));
        }
        // The recursion has already run above, outside the ||, so a first enabled entry doesn't
        // stop the later sub-menus from being updated.
        disponible = disponible || action->isEnabled();
    }
    return disponible;
}

// Builds the bar and then the ten popup menus, setting the member that holds each. Code that
// attaches one of these menus to a button has to run after this.
void TPrincipal::CreationMenus()
{
    MainMenu1 = new ui::MainMenu(this, QStringLiteral("MainMenu1"));
    const std::span<const Element> barre(ElementsMainMenu1);
    // Each turn takes one level 0 line and the lines below it. The table must therefore begin with
    // a level 0 line, as the element at debut is made a menu of the bar without looking at its
    // level.
    for (auto debut = barre.begin(); debut != barre.end();) {
        auto fin = debut + 1;
        // Stops at the next level 0 line or at the end of the table. For "Aide", the last menu,
        // fin moves past its two items and reaches the end, which also ends the outer loop.
        while (fin != barre.end() && fin->Niveau > 0)
            ++fin;
        // Nom is required on a level 0 line: there is no fallback here as there is in PeuplerMenu,
        // and the names of the unnamed items below start with it.
        ui::PopupMenu *menu = MainMenu1->AddMenu(QString::fromUtf8(debut->Nom),
                                                  QString::fromUtf8(debut->Legende));
        ArmerMenu(menu);
        // The heading itself is left out of the span; otherwise it would set the base to 0 and
        // appear as a sub-menu inside its own menu.
        PeuplerMenu(*this, menu, std::span<const Element>(debut + 1, fin));
        debut = fin;
    }
    // The window's frame (CreationSurfaces) puts the bar above everything.

    const struct {
        // A pointer to member lets one loop fill ten different fields of the window. A new popup
        // needs its table, its field and a line in this list.
        ui::PopupMenu *TPrincipal::*Membre;
        const char *Nom;
        // Built from the array itself, so the span carries the table's length and no count has to
        // be kept up to date.
        std::span<const Element> Elements;
    } popups[] = {
        {&TPrincipal::PpMenuBtnClients, "PpMenuBtnClients", ElementsPpMenuBtnClients},
        {&TPrincipal::PpMenuBtnFournisseurs, "PpMenuBtnFournisseurs", ElementsPpMenuBtnFournisseurs},
        {&TPrincipal::PpMenuBtnProduits, "PpMenuBtnProduits", ElementsPpMenuBtnProduits},
        {&TPrincipal::PpMenuDossier, "PpMenuDossier", ElementsPpMenuDossier},
        {&TPrincipal::PpMnPres2BtnFacture, "PpMnPres2BtnFacture", ElementsPpMnPres2BtnFacture},
        {&TPrincipal::PpMnPres2BtnDevis, "PpMnPres2BtnDevis", ElementsPpMnPres2BtnDevis},
        {&TPrincipal::PpMnPres2BtnBLivraison, "PpMnPres2BtnBLivraison", ElementsPpMnPres2BtnBLivraison},
        {&TPrincipal::PpMnPres2BtnBCde, "PpMnPres2BtnBCde", ElementsPpMnPres2BtnBCde},
        {&TPrincipal::PopRechDocs, "PopRechDocs", ElementsPopRechDocs},
        {&TPrincipal::SousMenuPmtPpal, "SousMenuPmtPpal", ElementsSousMenuPmtPpal},
    };
    for (const auto &popup : popups) {
        // The name given here prefixes those of the unnamed items, so changing it renames them as
        // well.
        auto *menu = new ui::PopupMenu(this, QString::fromLatin1(popup.Nom));
        ArmerMenu(menu);
        PeuplerMenu(*this, menu, popup.Elements);
        // The field is set once the menu is armed and filled, so it doesn't expose a half-built
        // menu.
        this->*popup.Membre = menu;
    }
}
