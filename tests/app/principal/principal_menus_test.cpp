/*
 * Compares the main window's menus with a fixed text listing, then checks how their items are
 * bound to commands and when they are enabled. Lister and Listing turn the live menus into text
 * for the comparison, while AjouterMenus and Menus gather the same menus as objects for the tests
 * that walk their items. Both paths rely on the command name that an item keeps in its action's
 * data. The enabling test also registers a form in the shared TFormOpeners instance, so it has to
 * take that form out again before it ends.
 */
#include <algorithm>
#include <QLayout>
#include <QStringList>

#include "app/principal/commands.h"
#include "app/core/openers/form_openers.h"
#include "platform/ui/menus.h"
#include "app/principal/principal_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Every menu of the main window as the user sees it, top to bottom. A line is
// an item "caption" = command, a sub-menu "caption" > (a menu of the bar adds
// its name), or a separator -; two blanks per level of depth. Captions are
// quoted so that their trailing blanks show.
const char *const Attendu = R"txt(
[MainMenu1]
"Fichier" > Fichier1
  "Nouveau Dossier" = NouveauDossier1Click
  "Gestion Dossier Actif" = ParametrageDossier1Click
  "Changer Dossier Actif" = Basculerversunautredossier1Click
  -
  "Gestion Tva" = LnkParamTvaClick
  "Gestion Modèles" = Mn1_2bGestionModelesClick
  "Documents - Présentation [Logo]" = LnkParamPresStyleClick
  -
  "Sauvegardes / Restauration" = Mn1_4SauvgdRestaurClick
  "Exporter / Importer données" >
    "Exporter des données ..." = SousMenExporterClick
    "Importer des données ..." = SousMenImporterClick
  "Archive / Consultation" = Mn1_5ArchivConsultClick
  -
  "Fermer - Quitter" = Mn1_6FermerAppliClick
"Clients" > Clients1
  "Nouveau" = PpalToolBtnNvCltClick
  "Modifier" = LnkClientModifierClick
  "Supprimer" = LnkClientSupprimerClick
  "Consulter Liste" = LnkClientModifierClick
  "Relancer" = LancementRlc
  "Traite Client" >
    "Editer Traite" = EditionTraitesClts
    "Supprimer Traite" = SuppressionEditionTraitesClts
  "Saisir Règlement" >
    "Règlements - [Hors Chèques]" = SmnBtnPmtHorsChqClick
    -
    "Règlements - [Chèques]" = SmnBtnPmtChqClick
    "Remise de Chèques  ..." = SmnBtnPmtRemChqClick
  "Annuler Règlement" = Mn2_8ClientAnnulPmtClick
  "Factures / Avoir " >
    "Créer " = QBtnAClick
    "Modifier" = LnkFreModifierClick
    "Supprimer" = LnkFreSupprimerClick
    "Réediter - Envoi Mail" = QBtnBClick
    "Valider" = Mn2_9_5ClientFactValiderClick
    "Annuler Validation" = Mn2_9_6ClientFactAnnulerValidationClick
    "Créer un avoir" = LnkFreEdtAVOIRClick
    "Copie Sur ..." = LnkFreCopieSurClick
  "Devis" >
    "Créer" = RBtnAClick
    "Modifier" = LnkDevModifierClick
    "Supprimer" = LnkDevSupprimerClick
    "Réediter - Envoi Mail" = RBtnBClick
    "Copie Sur ..." = LnkDevCopieSurClick
  "Bons de livraison" >
    "Créer" = SBtnAClick
    "Modifier" = LnkBdlModifierClick
    "Supprimer" = LnkBdlSupprimerClick
    "Réediter - Envoi Mail" = SBtnBClick
  -
  "Reçu au Titre des Dons (cerfa)" = ReuauTitredesDoncerfa1Click
  "Courrier - Publipostage" = LancementCourrier
  -
  "Imports - Exports / Clients" >
    "Importer des Clients" = MnCli_ImportClick
    "Exporter des Clients" = MnCli_ExportClick
"Fournisseurs" > Fournisseurs1
  "Nouveau" = PpalToolBtnNvFeurClick
  "Modifier" = LnkFournModifierClick
  "Supprimer" = LnkFournSupprimerClick
  "Consulter Liste" = LnkFournEditionsClick
  "Traite Fournisseur" >
    "Editer Traite" = EditionTraitesFrn
    "Supprimer Traite [ou règlement]" = SuppressionEditionTraitesFrn
  "Achats Fournisseurs" >
    "Saisir Facture / Avoir" >
      "Nouvelle Facture" = LancementAchats
      "Modifier Facture" = ModificationsAchats
      "Supprimer Facture" = Mn3_5_1_2FrnAchatSupprimerFactureClick
    "Saisir nouvelle commande" = LnkBdcNouveauClick
    "Réediter commande - Envoi Mail" = LnkBdcEditionsClick
    "Modifier commande" = LnkBdcModifierClick
    "Payer (Edition titre paiement)" = EditionRlvPmtTitresFrn
    "Annuler Paiement" = AnnulationPaiementFournisseurAchats
  -
  "Courrier - Publipostage" = LancementCourrier
  -
  "Imports - Exports / Fournisseurs" >
    "Importer" = MnFrn_ImportClick
    "Exporter" = MnFrn_ExportClick
"Produits - Stocks" > ProduitsStocks1
  "Nouveau" = PalToolBtnNvPrdtClick
  "Modifier" = LnkPrdtsModifierClick
  "Supprimer" = LnkPrdtsSupprimerClick
  "Consulter Liste" = LnkPrdtsModifierClick
  "Stocks - Etat / Consulter" = LnkPrdtsMajStkClick
  "Stocks - Réapprovisionner" >
    "Ajout Stock [BL Fournisseur]" = LancementReappro
    "Modification [BL Fournisseur]" = LancementModifReappro
    "Suppression [BL Fournisseur]" = Mn4_6_3PrdtStkReapproStocksSupprClick
  "Stocks - Mise à jour" = LnkPrdtsMajStkClick
  -
  "Imports - Exports / Produits" >
    "Importer des produits" = MnProd_ImportClick
    "Exporter des produits" = MnProd_ExportClick
"Achats" > Achats1
  "Commande fournisseur" >
    "Créer" = LnkBdcNouveauClick
    "Modifier" = LnkBdcModifierClick
    "Annuler" = LnkBdcSupprimerClick
    "Réediter - Envoi Mail" = LnkBdcEditionsClick
  "Facture / Avoir (saisie)" >
    "Saisir ..." = LancementAchats
    "Modifier - Supprimer" = ModificationsAchats
  "Editer paiement (titre)" >
    "Editer Titre (hors traite)" = PaiementFournisseurAchats
    "Editer Traite Fournisseur" = EditionTraitesFrn
    "Supprimer Traite  [ou réglement] Fournisseur" = SuppressionEditionTraitesFrn
"Ventes" > Ventes1
  "Nouvelle Facture" = QBtnAClick
  "Nouveau Devis" = RBtnAClick
  "Nouveau BL" = SBtnAClick
  "Saisir règlement client" >
    "Règlements - [Hors Chèques]" = SmnBtnPmtHorsChqClick
    -
    "Règlements - [Chèques]" = SmnBtnPmtChqClick
    "Remise de Chèques ..." = SmnBtnPmtRemChqClick
  "Annuler règlement client" = Mn2_8ClientAnnulPmtClick
  "Relancer un client" = LancementRlc
  "Traite Client" >
    "Editer Traite" = EditionTraitesClts
    "Supprimer Traite" = SuppressionEditionTraitesClts
  "Transferts documents" >
    "Devis vers Facture" = RBtnCClick
    "BL vers Facture" = SBtnCClick
    "Facture vers BL" = QBtnCClick
  "Modification documents" >
    "Factures" = LnkFreModifierClick
    "Devis" = LnkDevModifierClick
    "Bons de livraison" = LnkBdlModifierClick
  "Suppression documents" >
    "Factures" = LnkFreSupprimerClick
    "Devis" = LnkDevSupprimerClick
    "Bons de livraison" = LnkBdlSupprimerClick
  "Réedition - Envoi Mail" >
    "Factures" = QBtnBClick
    "Devis" = RBtnBClick
    "Bons de livraison" = SBtnBClick
  "Nouveau / Copie Sur..." >
    "Facture" = LnkFreCopieSurClick
    "Devis" = LnkDevCopieSurClick
    "Bon de livraison" = LnkBdlCopieSurClick
"Editions" > Editions1
  "Livre des recettes" = EditionLivreRecettesClts
  "Livre des dépenses" = EditionLivreDepensesFrn
  "Documents clients" >
    "Relances" = LancementRlc
    "Traites" = EditionTraitesClts
    "Relevés factures" = EditionReleveFreClts
    "Etat des recettes" = EditionLivreRecettesClts
  "Documents fournisseurs" >
    "Titres paiement" = EditionRlvPmtTitresFrn
    "Traites" = EditionTraitesFrn
    "Etat des dépenses" = EditionLivreDepensesFrn
  "Liste des clients" = LnkClientModifierClick
  "Liste des fournisseurs" = LnkFournModifierClick
  "Liste des produits - services" = LnkPrdtsModifierClick
  -
  "Feuille de caisse - comptage" = Mn7_4_XXEditionsCaisseClick
  -
  "Reçu au Titre des Dons (cerfa)" = Mn7_7Bis_EditionsRecuTitresDonsClick
  -
  "Courrier - Publipostage" = LancementCourrier
"Aide" > Aide1
  "Aide - Documentation" = Mn8_1AideConsulterClick
  "Module Impression / Aperçu" = Mn8_1ModuleImpressionClick
[PpMenuBtnClients]
"Nouveau Client" = PpalToolBtnNvCltClick
"Consulter - Modifier la liste" = LnkClientModifierClick
"Imports / Exports données" >
  "Importer des clients ..." = SousMenClientImportsClick
  "Exporter les clients ..." = SousMenuExporterDonneesClick
-
"Facturer" = QBtnAClick
-
"Relancer" = LancementRlc
"Traite Clients" >
  "Editer Traite" = EditionTraitesClts
  "Supprimer Traite" = SuppressionEditionTraitesClts
-
"Reçu Titre Dons [Associations]" = ReuTitreDonsAssociations1Click
[PpMenuBtnFournisseurs]
"Nouveau Fournisseur" = PpalToolBtnNvFeurClick
"Consulter - Modifier la liste" = LnkFournModifierClick
-
"Achats Fournisseurs" >
  "Saisie Facture - Avoir" = LancementAchats
  "Saisir Nouvelle Commande" = LnkBdcNouveauClick
  "Réediter Commande - Envoi Mail" = LnkBdcEditionsClick
  "Modifier Commande" = LnkBdcModifierClick
  "Payer (Editer Titre de Paiement)" = EditionRlvPmtTitresFrn
  "Annuler Paiement" = AnnulationPaiementFournisseurAchats
"Traite Fournisseurs" >
  "Editer Traite" = EditionTraitesFrn
  "Supprimer Traite (ou Réglement)" = SuppressionEditionTraitesFrn
[PpMenuBtnProduits]
"Nouveau Produit / Service" = PalToolBtnNvPrdtClick
"Consulter - Modifier la liste" = LnkPrdtsModifierClick
"Produits - Stocks" = LnkPrdtsMajStkClick
"Produits - Vue Arborescente" = Arborescence1Click
-
"Import / Export données ..." >
  "Importer des données ..." = PrdtImportSousMenBClick
  "Exporter des données ..." = PrdExportSousMenBClick
[PpMenuDossier]
"Paramétrage Dossier Actif" = ParametrageDossier1Click
-
"Créer un Nouveau Dossier" = NouveauDossier1Click
"Basculer vers un autre dossier ..." = Basculerversunautredossier1Click
[PpMnPres2BtnFacture]
"Nouvelle Facture" = QBtnAClick
-
"Modifier" = LnkFreModifierClick
"Imprimer" = QBtnBClick
"Présentation ..." >
  "Logo ..." = SousMenuDoc1LogoClick
  "En-Tête [Présentation - Style] ..." = SousMenuDoc1EnteteStyleClick
  "En-Tête [Adresse Emetteur] ..." = SousMenuDoc1EnteteEmetClick
  "Pied - Mentions bas de page ..." = SousMenuDoc1PiedClick
[PpMnPres2BtnDevis]
"Nouveau Devis" = RBtnAClick
-
"Modifier" = LnkDevModifierClick
"Imprimer" = RBtnBClick
"Présentation" >
  "Logo ..." = SousMenuDoc3LogoClick
  "En-Tête [Présentation - Style] ..." = SousMenuDoc3EnteteStyleClick
  "En-Tête [Adresse Emetteur] ..." = SousMenuDoc3EnteteEmetClick
  "Pied - Mentions bas de page ..." = SousMenuDoc3PiedClick
[PpMnPres2BtnBLivraison]
"Nouveau Bon de Livraison" = SBtnAClick
-
"Modifier" = LnkBdlModifierClick
"Imprimer" = SBtnBClick
"Présentation" >
  "Logo ..." = SousMenuDoc4LogoClick
  "En-Tête [Présentation - Style] ..." = EnTtePrsentationStyle3Click
  "En-Tête [Adresse Emetteur] ..." = SousMenuDoc4EnteteEmetClick
  "Pied - Mentions bas de page ..." = SousMenuDoc4PiedClick
[PpMnPres2BtnBCde]
"Nouveau Bon de Commande" = LnkBdcNouveauClick
-
"Modifier" = LnkBdcModifierClick
"Imprimer" = LnkBdcEditionsClick
"Presentation" >
  "Logo ..." = SousMenuDoc5LogoClick
  "En-Tête [Présentation - Style] ..." = SousMenuDoc5EnteteStyleClick
  "En-Tête [Adresse Emetteur] ..." = SousMenuDoc5EnteteEmetClick
  "Pied - Mentions bas de page ..." = SousMenuDoc5PiedClick
[PopRechDocs]
"Editer / Envoyer Mail" >
  "Factures" = QBtnBClick
  "Devis" = RBtnBClick
  "Bons de livraison" = SBtnBClick
  "Bons de commande" = LnkBdcEditionsClick
"Modifier document" >
  "Factures" = LnkFreModifierClick
  "Devis" = LnkDevModifierClick
  "Bons de livraison" = LnkBdlModifierClick
  "Bons de commande" = LnkBdcModifierClick
"Supprimer document" >
  "Factures" = LnkFreSupprimerClick
  "Devis" = LnkDevSupprimerClick
  "Bons de livraison" = LnkBdlSupprimerClick
  "Bons de commande" = LnkBdcSupprimerClick
[SousMenuPmtPpal]
"Règlements - [Hors Chèques]" = SmnBtnPmtHorsChqClick
-
"Règlements - [Chèques]" = SmnBtnPmtChqClick
"Remise de Chèques ..." = SmnBtnPmtRemChqClick
)txt";

// Appends one line per action and goes down into a sub-menu right after its caption line, so the
// listing follows the order seen on screen. Lines are added to the caller's list, which lets the
// recursion and successive menus share one result.
void Lister(const QMenu &Menu, int Profondeur, QStringList &Lignes)
{
    // Two blanks per level: an item at depth 2, such as "Exporter des données ..." under "Exporter
    // / Importer données", starts with four blanks, as in Attendu.
    const QString retrait(Profondeur * 2, u' ');
    for (const QAction *action : Menu.actions()) {
        // Separators are sorted out first, because they have neither sub-menu nor command and
        // would otherwise fall into the last branch and be listed as an item with an empty
        // command.
        if (action->isSeparator())
            Lignes << retrait + u'-';
        else if (action->menu()) {
            // A sub-menu's own command is not printed, so one set by mistake would not show in the
            // listing; EveryItemNamesAnExistingCommandAndSubMenusRunNone checks that it is empty.
            Lignes << retrait + u'"' + action->text() + u"\" >"_s;
            // The sub-menu's items follow at once, one level deeper, before the next action of
            // this menu is read.
            Lister(*action->menu(), Profondeur + 1, Lignes);
        } else
            Lignes << retrait + u'"' + action->text() + u"\" = "_s + action->data().toString();
    }
}

// Builds the whole text that is compared with Attendu: the bar first, then each popup under its
// name in brackets. Any change of caption, command, order or depth in the window has to be
// repeated in Attendu.
QString Listing(const TPrincipal &Principal)
{
    // Starts with an empty line because the raw string of Attendu has a line break right after its
    // opening parenthesis. Without it the two texts would differ from the first character.
    QStringList lignes{QString()};
    lignes << u"[MainMenu1]"_s;
    // Each action placed directly on the bar must have a menu, since the loop uses it without a
    // test; a plain command belongs inside a menu, not on the bar.
    for (const QAction *action : Principal.MainMenu1->actions()) {
        // The object name is listed next to the caption because other code finds these menus by
        // that name, so renaming one shows up as a difference here.
        lignes << u'"' + action->text() + u"\" > "_s + action->menu()->objectName();
        // The bar's captions stand at depth 0, so the items below them begin at depth 1.
        Lister(*action->menu(), 1, lignes);
    }
    // The order of this table must be that of the bracketed sections in Attendu. A popup added to
    // the window needs an entry here, a section in Attendu and a place in the list of Menus, or
    // the tests leave it out.
    const std::pair<const char *, ui::PopupMenu *> popups[] = {
        {"PpMenuBtnClients", Principal.PpMenuBtnClients},
        {"PpMenuBtnFournisseurs", Principal.PpMenuBtnFournisseurs},
        {"PpMenuBtnProduits", Principal.PpMenuBtnProduits},
        {"PpMenuDossier", Principal.PpMenuDossier},
        {"PpMnPres2BtnFacture", Principal.PpMnPres2BtnFacture},
        {"PpMnPres2BtnDevis", Principal.PpMnPres2BtnDevis},
        {"PpMnPres2BtnBLivraison", Principal.PpMnPres2BtnBLivraison},
        {"PpMnPres2BtnBCde", Principal.PpMnPres2BtnBCde},
        {"PopRechDocs", Principal.PopRechDocs},
        {"SousMenuPmtPpal", Principal.SousMenuPmtPpal},
    };
    // A popup has no caption above it, so the table's name heads its section in brackets.
    for (const auto &[nom, menu] : popups) {
        lignes << u'[' + QString::fromLatin1(nom) + u']';
        // The heading comes from the table and not from the menu, so a wrong object name would not
        // appear in the listing and is checked separately. The check is not fatal, and the
        // remaining popups are still listed.
        EXPECT_EQ(menu->objectName(), QString::fromLatin1(nom));
        // Unlike the menus of the bar, a popup's items start at depth 0, without blanks.
        Lister(*menu, 0, lignes);
    }
    // join only puts line breaks between the lines. The last one is added by hand to match the
    // break before the closing parenthesis of Attendu.
    return lignes.join(u'\n') + u'\n';
}

// Adds the menu itself, then its sub-menus at every depth, so a parent always comes before its
// children in the list. The pointers are only borrowed from the window and must not be deleted or
// kept beyond it.
void AjouterMenus(ui::PopupMenu *Menu, QList<ui::PopupMenu *> &Menus)
{
    Menus << Menu;
    // The cast gives null both for an action without a menu, such as an item or a separator, and
    // for a menu of another class; these are passed over without a special case.
    for (const QAction *action : Menu->actions())
        if (auto *sousMenu = dynamic_cast<ui::PopupMenu *>(action->menu()))
            AjouterMenus(sousMenu, Menus);
}

// The menus the bar and the surfaces show, sub-menus included (the document
// tabs' own menus run grid operations, not commands).
QList<ui::PopupMenu *> Menus(const TPrincipal &Principal)
{
    // The menus of the bar come first and the popups after them, and the tests rely on no order
    // beyond parents before children.
    QList<ui::PopupMenu *> menus;
    for (const QAction *action : Principal.MainMenu1->actions())
        if (auto *menu = dynamic_cast<ui::PopupMenu *>(action->menu()))
            AjouterMenus(menu, menus);
    // The same ten popups as in the table of Listing, here without their names because only the
    // objects are needed.
    for (ui::PopupMenu *menu : {Principal.PpMenuBtnClients, Principal.PpMenuBtnFournisseurs,
                                Principal.PpMenuBtnProduits, Principal.PpMenuDossier,
                                Principal.PpMnPres2BtnFacture, Principal.PpMnPres2BtnDevis,
                                Principal.PpMnPres2BtnBLivraison, Principal.PpMnPres2BtnBCde,
                                Principal.PopRechDocs, Principal.SousMenuPmtPpal})
        AjouterMenus(menu, menus);
    return menus;
}

// Adds nothing to the fixture; it gives these tests a suite name of their own while they keep
// using its principal.
class MainMenusTest : public PrincipalTest {};

// Unregisters a form the test registered, whatever the test's outcome.
struct Desinscription {
    // Held as a copy, so the name stays valid until the destructor whatever happens to the command
    // it was read from.
    QString Forme;
    // Also runs when an ASSERT leaves the test early. On the normal path the test has already
    // unregistered the form, so this second call has to be harmless for a name that is no longer
    // registered.
    ~Desinscription() { TFormOpeners::Instance().Unregister(Forme); }
};

// One comparison covers the whole window, so a single moved item fails the test.
TEST_F(MainMenusTest, EveryMenuHoldsItsCaptionsCommandsAndSeparatorsInOrder)
{
    // Both sides are UTF-8 std::string, for which GoogleTest prints a line by line difference when
    // texts of several lines do not match; that points straight to the changed item.
    EXPECT_EQ(Listing(principal).toStdString(), std::string(Attendu));
}

// Ties the bar to the window's layout and proves that menus and items can be reached through Find,
// which depends on their object names.
TEST_F(MainMenusTest, TheBarIsTheWindowsAndItsMenusAreFoundByName)
{
    // Fatal, because the next line goes through the layout to reach its menu bar.
    ASSERT_NE(principal.layout(), nullptr);
    EXPECT_EQ(principal.layout()->menuBar(), principal.MainMenu1);
    for (const QString &nom : {u"Fichier1"_s, u"Clients1"_s, u"Fournisseurs1"_s, u"ProduitsStocks1"_s,
                               u"Achats1"_s, u"Ventes1"_s, u"Editions1"_s, u"Aide1"_s})
        EXPECT_NE(principal.Find<ui::PopupMenu>(nom), nullptr) << nom.toStdString();
    // Items are named by their menu and position, so that each can be found.
    auto *item = principal.Find<ui::MenuItem>(u"Clients1_7_3"_s);
    // Positions count from 1 and include separators. In Clients1 the seventh entry is "Saisir
    // Règlement"; inside it come "Règlements - [Hors Chèques]", a separator, then "Règlements -
    // [Chèques]" as number 3, hence Clients1_7_3. Inserting an entry or a separator above shifts
    // the names of those below.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Caption(), u"Règlements - [Chèques]"_s);
}

// The listing only shows that the command names are the expected ones; this test shows that each
// of them can be found by TrouverCommande, so a name misspelt in both the menu and Attendu still
// fails.
TEST_F(MainMenusTest, EveryItemNamesAnExistingCommandAndSubMenusRunNone)
{
    for (ui::PopupMenu *menu : Menus(principal))
        for (const QAction *action : menu->actions()) {
            // Separators carry no command, and looking one up for them would fail the test.
            if (action->isSeparator())
                continue;
            // An action without data gives an empty string here, which is what a sub-menu must
            // have.
            const QString commande = action->data().toString();
            if (action->menu())
                EXPECT_TRUE(commande.isEmpty()) << action->text().toStdString();
            else
                EXPECT_NE(TrouverCommande(commande), nullptr)
                    << action->text().toStdString() << " = " << commande.toStdString();
        }
}

// Works in two steps. First every menu is compared with the commands as they are now, then one
// unregistered form is registered and removed again to see its item follow, but only when its menu
// opens.
TEST_F(MainMenusTest, AnItemIsEnabledExactlyWhileItsCommandsFormIsRegistered)
{
    // Opening each menu sets its items by their commands as they are now.
    for (ui::PopupMenu *menu : Menus(principal)) {
        // Emitting the signal by hand runs what is connected to the opening of the menu without
        // showing a popup, which would need a user to close it.
        emit menu->aboutToShow();
        for (const QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            // A sub-menu has no command of its own, so its state is judged by its items instead of
            // by CommandeDisponible.
            if (action->menu()) {
                // A sub-menu is enabled while one of its items is.
                const QList<QAction *> items = action->menu()->actions();
                // Separators do not count, so a sub-menu whose items are all disabled must be
                // disabled too. Parents come first in the list, so the sub-menu's own aboutToShow
                // has not been emitted by this loop yet: the parent's signal alone must leave both
                // levels in agreement.
                EXPECT_EQ(action->isEnabled(), std::any_of(items.begin(), items.end(), [](const QAction *a) {
                              return !a->isSeparator() && a->isEnabled();
                          })) << action->text().toStdString();
                continue;
            }
            const QString commande = action->data().toString();
            // Compares the item with the same rule the code applies to commands elsewhere, which
            // alone would not tell whether that rule is right; the next check does part of that.
            EXPECT_EQ(action->isEnabled(), CommandeDisponible(commande)) << commande.toStdString();
            // A disabled item must have a reason: its command names a form, and that form is not
            // registered. A command with an empty Forme must therefore never be disabled.
            if (const TCommande *c = TrouverCommande(commande); c && !action->isEnabled()) {
                EXPECT_FALSE(c->Forme.isEmpty() || TFormOpeners::Instance().Has(c->Forme))
                    << commande.toStdString();
            }
        }
    }

    // An item whose command opens a form that is not registered yet.
    QAction *item = nullptr;
    // Kept with the item because the state is refreshed by the signal of the menu that directly
    // holds it.
    ui::PopupMenu *menuItem = nullptr;
    const TCommande *commande = nullptr;
    for (ui::PopupMenu *menu : Menus(principal))
        for (QAction *action : menu->actions()) {
            // The loops run to the end without a break, so the test on item keeps the first match.
            // Item, menu and command are set together and always belong to each other.
            const TCommande *c = TrouverCommande(action->data().toString());
            if (!item && c && !c->Etapes && !c->Forme.isEmpty()
                && !TFormOpeners::Instance().Has(c->Forme))
                item = action, menuItem = menu, commande = c;
        }
    // Needs at least one command without Etapes whose form is not registered here. If all forms
    // were registered, the test stops with a failure instead of passing without having checked
    // anything. It also guards menuItem and commande, which are set along with item.
    ASSERT_NE(item, nullptr);
    // Its menu was opened in the first loop, so the disabled state is a computed one and not the
    // initial one.
    EXPECT_FALSE(item->isEnabled());

    // Counts the calls of the opener, so that a click that runs nothing can be told from one that
    // runs twice.
    int ouvertures = 0;
    TFormRequest recue;
    // The opener writes into ouvertures and recue by reference, so it must not stay registered
    // once this test has returned.
    TFormOpeners::Instance().Register(commande->Forme, [&](TPrincipal &, const TFormRequest &r) {
        ++ouvertures;
        recue = r;
        return 0;
    });
    // Declared after the two variables the opener refers to, and so destroyed before them: the
    // form is gone from the registry while they still exist.
    const Desinscription desinscription{commande->Forme};
    // Set again only when its menu opens; until then it stays disabled and runs nothing.
    item->trigger();
    // Registering alone changes nothing in the item, and Qt does not emit triggered for a disabled
    // action, so the count stays at 0.
    EXPECT_FALSE(item->isEnabled());
    EXPECT_EQ(ouvertures, 0);
    // The opening of the menu is what makes the new registration visible in the item.
    emit menuItem->aboutToShow();
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    // One click gives exactly one call.
    EXPECT_EQ(ouvertures, 1);
    // The request set for the command must reach the opener unchanged, since it is what tells the
    // form what to do.
    EXPECT_EQ(recue, commande->Requete);

    // Done here and not left to the guard, so that the way back can be checked too: once the form
    // is gone, the next opening disables the item again.
    TFormOpeners::Instance().Unregister(commande->Forme);
    emit menuItem->aboutToShow();
    EXPECT_FALSE(item->isEnabled());
}

} // namespace
