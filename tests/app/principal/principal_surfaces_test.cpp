/*
 * Checks the visible surfaces of the main window: navigation bar, tiles, toolbar, menus, splitter
 * and screen styles. Most tests follow one path: forms are registered with TFormOpeners,
 * MajDisponibiliteCommandes recomputes what is enabled, a control is clicked, and the recorded
 * openings or the panels shown are compared. Presentations are chosen by letter for the upper and
 * the lower part, and their heights are kept in the settings. A separate fixture saves pictures of
 * the window when a folder is given.
 */
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTest>

#include "app/principal/commands.h"
#include "app/core/openers/form_openers.h"
#include "app/principal/links_panel.h"
#include "app/principal/registry_store.h"
#include "platform/settings/settings_file.h"
#include "platform/skins/skin_manager.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/header_panel.h"
#include "platform/ui/menus.h"
#include "platform/ui/nav_bar.h"
#include "platform/ui/splitter.h"
#include "platform/ui/tiles.h"
#include "app/principal/company_opening_fixture.h"
#include "app/principal/principal_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps the openings made during a test and the names of the forms it registered, so that TearDown
// can remove them from the shared registry.
class SurfacesTest : public PrincipalTest {
protected:
    // Kept heights and styles would otherwise pass from one test to the next and change the
    // defaults some of them rely on.
    void SetUp() override { QFile::remove(platform::SettingsFilePath()); }
    void TearDown() override
    {
        // The registered openers can capture this fixture, so none of them may outlive it. Tests
        // that remove forms themselves clear the list afterwards.
        for (const QString &form : registered)
            TFormOpeners::Instance().Unregister(form);
    }
    // Registers every form the commands open, recording each opening.
    void RegisterEveryForm()
    {
        // Several commands can open the same form; Has makes sure it is registered and noted once.
        // Commands without a form are passed over.
        for (const TCommande &c : Commandes())
            if (!c.Forme.isEmpty() && !TFormOpeners::Instance().Has(c.Forme)) {
                registered << c.Forme;
                // The form name is copied into the opener because the loop variable is gone when
                // it is called. Returning 0 stands for a form closed with nothing done.
                TFormOpeners::Instance().Register(c.Forme, [this, f = c.Forme](TPrincipal &, const TFormRequest &r) {
                    opened.push_back({f, r});
                    return 0;
                });
            }
        // Registering a form does not enable its controls by itself, so the availability is worked
        // out again here.
        principal.MajDisponibiliteCommandes();
    }
    void Show()
    {
        principal.resize(1300, 860);
        // A child's isVisible is false until its window is shown, and sizes settle once the
        // pending events have run, so tests that read either call this first.
        principal.show();
        QCoreApplication::processEvents();
    }
    ui::TileItem *Tile(const QString &name) { return principal.Find<ui::TileItem>(name); }

    // Tests that register a form by hand add it here too, so it is removed even if they stop
    // early.
    QStringList registered;
    // Form name and request of each opening, in order.
    std::vector<std::pair<QString, TFormRequest>> opened;
};

// The groups, child groups and items of the navigation bar, one line each:
// "# " a top-level group, "- " a child group, the items indented.
QStringList Arbre(const ui::NavBar &bar)
{
    // Only items in child groups are listed. A top group without child groups gives its heading
    // alone, as "# Documents - Présentation" does in the expected list.
    QStringList lines;
    for (const ui::NavBarGroup *top : bar.Groups()) {
        lines << u"# "_s + top->Caption();
        for (const ui::NavBarGroup *child : top->ChildGroups()) {
            lines << u"- "_s + child->Caption();
            for (const ui::NavBarItem *item : child->Items())
                lines << u"    "_s + item->Caption();
        }
    }
    return lines;
}

TEST_F(SurfacesTest, TheNavigationBarHasItsGroupsAndItemsInOrder)
{
    // Captions are compared exactly, including final full stops and the space that ends "Fre > BL
    // ". The order counts as well.
    const QStringList expected = {
        u"# Factures - Devis"_s, u"- FACTURES - AVOIRS"_s, u"    Nouvelle"_s, u"    Modifier"_s,
        u"    Supprimer"_s, u"    Éditer - Envoi mail"_s, u"    Copie sur"_s,
        u"    Créer B.L. - Fre > BL "_s, u"    Règlements factures"_s, u"    Avoirs clients"_s,
        u"    Autres actions - relances"_s, u"    Logo - Présentation Entête"_s, u"- DEVIS"_s,
        u"    Nouveau"_s, u"    Modifier"_s, u"    Supprimer"_s, u"    Éditer - Envoi mail"_s,
        u"    Copie sur"_s, u"    Créer Facture - Devis > Fre"_s, u"    Autres actions"_s,
        u"- AUTRES DOCUMENTS"_s, u"    Créer d'autres documents"_s,
        u"# Clients"_s, u"- CLIENTS"_s, u"    Nouveau"_s, u"    Modifier"_s, u"    Supprimer"_s,
        u"    Editions"_s, u"- CLIENTS - SAISIES"_s, u"    Saisir une facture"_s,
        u"    Editer une traite"_s, u"    Enregistrer Règlement"_s, u"    Relancer les clients"_s,
        u"    Reçu au titre des dons"_s, u"- PRÉSENTATION DOCUMENTS"_s,
        u"    Présentation des documents"_s, u"- CLIENTS - AUTRES ÉDITIONS"_s,
        u"    Editer - Livre des recettes."_s, u"    Editer - Traites - Client"_s,
        u"    Editer - Relevé de factures"_s, u"    Editer - Relances"_s,
        u"# Fournisseurs"_s, u"- FOURNISSEURS"_s, u"    Nouveau"_s, u"    Modifier"_s,
        u"    Supprimer"_s, u"    Editions"_s, u"- FOURNISSEURS SAISIES"_s,
        u"    Nouvelle Facture d'achat"_s, u"    Nouvelle Commande [Achat]"_s,
        u"    Payer un fournisseur [hors traites]"_s, u"    Payer un fournisseur par traites."_s,
        u"- FOURNISSEURS - ÉDITIONS"_s, u"    Editer - Livre des dépenses."_s,
        u"    Editer - Traites - Fournisseur"_s, u"    Editer - Titre paiement"_s,
        u"# Produits - Gestion Stocks"_s, u"- PRODUITS"_s, u"    Nouveau"_s, u"    Modifier"_s,
        u"    Supprimer"_s, u"    Mettre à jour le stock"_s,
        u"    Réapprovisionner le stock [BL Frns]"_s, u"    Modifier un réapprovisionnement"_s,
        u"    Gestion des unités"_s, u"- STOCKS"_s, u"    Contrôler - Màj [inventaire]"_s,
        u"- FAMILLES - SOUS FAMILLES"_s, u"    Gestion Familles"_s, u"    Gestion Sous-Familles"_s,
        u"# Paramétrages"_s, u"- DOSSIER - PARAMÉTRAGES"_s, u"    Généralités dossier actif"_s,
        u"    Présentation Documents - Logos"_s, u"    Régime Tva [Exo - Mentions...]"_s,
        u"    Paramétrage Stocks et Documents"_s, u"    Choix Devise"_s,
        u"- AUTRES PARAMÉTRAGES"_s, u"    Taux de Tva"_s, u"    Echéances paiements"_s,
        u"    Modes de paiements"_s, u"- PRÉSENTATION DES DOCUMENTS"_s,
        u"    Logos - Insertion logo et styles"_s, u"    Présentation en-tête - Emetteur [Textes]"_s,
        u"    Présentation en-tête - Styles"_s, u"    Mentions au bas des documents"_s,
        u"# Documents - Présentation"_s,
        u"# Autres Documents"_s, u"- BONS DE COMMANDES"_s, u"    Nouveau"_s, u"    Modifier"_s,
        u"    Supprimer"_s, u"    Editions"_s, u"- RETOUR FACTURES - DEVIS"_s,
        u"    Retour - Docs. Factures Devis"_s,
    };
    EXPECT_EQ(Arbre(*principal.dxNavBar1), expected);
    // Hidden at the start, yet present in the list above: Groups returns hidden groups too.
    EXPECT_FALSE(principal.NavGrpAutresDocuments->GroupVisible());
    EXPECT_EQ(principal.dxNavBar1->ActiveGroup(), principal.NavGrpFacturesDevis);
    // The wording lists of "Documents - Présentation" are filled.
    EXPECT_EQ(principal.Find<ui::ComboBox>(u"CbxNommageTiers"_s)->Count(), 5);
    // Counts the document names offered; the line above does the same for the names of third
    // parties.
    EXPECT_EQ(principal.Find<ui::ComboBox>(u"CbxNommageDocs"_s)->Count(), 16);
}

TEST_F(SurfacesTest, OtherDocumentsShowUntilAnotherGroupIsClicked)
{
    ui::NavBar &bar = *principal.dxNavBar1;
    // The search stays within one top group because captions such as "Nouveau" occur in several.
    // It gives null when nothing matches, and the calls below use the result directly, so the
    // caption must exist.
    auto item = [&](ui::NavBarGroup *top, const QString &caption) {
        for (ui::NavBarGroup *child : top->ChildGroups())
            for (ui::NavBarItem *i : child->Items())
                if (i->Caption() == caption)
                    return i;
        return static_cast<ui::NavBarItem *>(nullptr);
    };
    item(principal.NavGrpFacturesDevis, u"Créer d'autres documents"_s)->Click();
    EXPECT_TRUE(principal.NavGrpAutresDocuments->GroupVisible());
    EXPECT_EQ(bar.ActiveGroup(), principal.NavGrpAutresDocuments);

    // Index 1 is "Clients" because "Factures - Devis" comes first.
    bar.ClickGroup(bar.Groups()[1]); // "Clients"
    EXPECT_FALSE(principal.NavGrpAutresDocuments->GroupVisible());
    EXPECT_EQ(bar.ActiveGroup(), bar.Groups()[1]);

    // Clicked while "Clients" is the active group. The return item must then lead to the invoices
    // group, and not back to the group that was active before.
    item(principal.NavGrpFacturesDevis, u"Créer d'autres documents"_s)->Click();
    item(principal.NavGrpAutresDocuments, u"Retour - Docs. Factures Devis"_s)->Click();
    EXPECT_FALSE(principal.NavGrpAutresDocuments->GroupVisible());
    EXPECT_EQ(bar.ActiveGroup(), principal.NavGrpFacturesDevis);
}

TEST_F(SurfacesTest, EveryControlRunsACommandThatExistsAndIsEnabledIffAvailable)
{
    // An empty list would let both loops below pass without checking anything.
    ASSERT_FALSE(principal.CommandesSurfaces.empty());
    for (const auto &[control, commande] : principal.CommandesSurfaces) {
        ASSERT_TRUE(control);
        EXPECT_NE(TrouverCommande(commande), nullptr) << commande.toStdString();
        // With no form registered here, a control must agree with CommandeDisponible, so a command
        // that depends on a form leaves its control disabled.
        EXPECT_EQ(control->isEnabled(), CommandeDisponible(commande))
            << control->objectName().toStdString();
    }
    RegisterEveryForm();
    // With the forms in place, each command that exists should be available, and its control
    // enabled with it.
    for (const auto &[control, commande] : principal.CommandesSurfaces)
        EXPECT_EQ(control->isEnabled(), TrouverCommande(commande) != nullptr)
            << control->objectName().toStdString();

    // The header entry opens from the invoice button with kind 1 in creation.
    opened.clear();
    principal.Find<ui::SpeedButton>(u"QBtnA"_s)->Click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, u"TFrmListSaiFre"_s);

    // A drop-down button opens its menu and has no command: without the menu
    // it is disabled.
    const std::pair<const char *, ui::PopupMenu *> deroulants[] = {
        {"BtnLanctClientsBarreOuv", principal.PpMenuBtnClients},
        {"BtnLanctFournisseursBarreOuv", principal.PpMenuBtnFournisseurs},
        {"BtnLanctProduitsBarreOuv", principal.PpMenuBtnProduits},
        {"BtnLanctDossiersBarreOuv", principal.PpMenuDossier},
        {"BtnRechDocsA", principal.PopRechDocs},
        {"BtnRechDocsB", principal.PopRechDocs},
        {"BtnRechDocsNav", principal.PopRechDocs}};
    // The three search buttons share one menu. Where a menu is null, the same two checks require a
    // button without a menu and disabled.
    for (const auto &[name, menu] : deroulants) {
        auto *button = principal.Find<ui::SpeedButton>(QString::fromUtf8(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->menu(), menu) << name;
        EXPECT_EQ(button->isEnabled(), menu != nullptr) << name;
    }
}

// Whether an item of the menu, or of one of its sub-menus, is enabled, once
// the menus are set as they are when they open.
bool UnItemActif(QMenu &Menu)
{
    // The items get their state when the menu is about to open, so the signal is sent by hand to
    // refresh them without putting the menu on screen.
    emit Menu.aboutToShow();
    // A sub-menu counts through the state of its own entry; its items are not visited here.
    for (QAction *action : Menu.actions())
        if (!action->isSeparator() && action->isEnabled())
            return true;
    return false;
}

// Every tile, toolbar button and menu item of the main window that is enabled
// leads to something available: its command, an enabled item of its menu, or
// a page of tiles of which one is enabled.
void AucunControleActifQuiNeFaitRien(TPrincipal &P)
{
    // Brings the state up to date first, as the forms may have changed since the last call.
    P.MajDisponibiliteCommandes();
    // Indexes the list by control so that a tile or button found by type can be matched with its
    // command.
    QHash<const QObject *, QString> commandes;
    for (const auto &[control, commande] : P.CommandesSurfaces)
        commandes.insert(control, commande);
    // For a control that is enabled: its command must be available, and having no command at all
    // is a failure.
    const auto mene = [&](const QObject *o, const QString &nom) {
        if (commandes.contains(o)) {
            EXPECT_TRUE(CommandeDisponible(commandes.value(o))) << nom.toStdString();
            return;
        }
        ADD_FAILURE() << nom.toStdString() << " is enabled and runs nothing";
    };
    // The back tile is left out because it only returns to the main tiles. A page where it alone
    // is enabled counts as leading nowhere.
    const auto pageActive = [](ui::TileControl &page) {
        for (QWidget *w : page.findChildren<QWidget *>())
            if (dynamic_cast<ui::TileItem *>(w) && w->isEnabled() && !w->objectName().endsWith(u"_Retour"_s))
                return true;
        return false;
    };
    // The controls have no meta-object of their own: they are told apart by
    // their C++ type.
    for (QWidget *w : P.findChildren<QWidget *>()) {
        // The search covers tiles in hidden panels too, as being hidden does not make a tile
        // disabled.
        auto *t = dynamic_cast<ui::TileItem *>(w);
        if (!t || !t->isEnabled() || t->objectName().endsWith(u"_Retour"_s))
            continue;
        // This tile opens a page of tiles and runs no command, so it is judged by what that page
        // offers.
        if (t == P.Tiles_Fixe_GESTION)
            EXPECT_TRUE(pageActive(*P.Tile_Acc_OPTION));
        else
            mene(t, t->objectName());
    }
    // Limited to direct children, so buttons nested deeper in the panel are not examined.
    for (QWidget *w : P.PanelHaut->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        auto *b = dynamic_cast<ui::SpeedButton *>(w);
        if (!b || !b->isEnabled())
            continue;
        // A button with a menu is judged by the menu's items, the others by their command.
        if (b->menu())
            EXPECT_TRUE(UnItemActif(*b->menu())) << b->objectName().toStdString();
        else
            mene(b, b->objectName());
    }
    QList<QMenu *> menus;
    // Each entry of the main menu must have a menu of its own, since the loop below uses these
    // pointers without testing them.
    for (QAction *a : P.MainMenu1->actions())
        menus << a->menu();
    // These menus are not reached through the main menu's entries, so they are added by name. None
    // may be null here.
    menus << P.PpMenuBtnClients << P.PpMenuBtnFournisseurs << P.PpMenuBtnProduits << P.PpMenuDossier
          << P.PpMnPres2BtnFacture << P.PpMnPres2BtnDevis << P.PpMnPres2BtnBLivraison << P.PpMnPres2BtnBCde
          << P.PopRechDocs << P.SousMenuPmtPpal;
    // Works as a queue: enabled sub-menus join the end, so nested menus are reached at any depth
    // and the loop ends once no new one turns up.
    while (!menus.isEmpty()) {
        QMenu *menu = menus.takeFirst();
        emit menu->aboutToShow();
        for (QAction *a : menu->actions()) {
            if (a->isSeparator() || !a->isEnabled())
                continue;
            if (a->menu()) {
                // Checks that the sub-menu has something enabled before it is queued, where its
                // items are then checked one by one.
                EXPECT_TRUE(UnItemActif(*a->menu())) << a->text().toStdString();
                menus << a->menu();
            } else if (!a->data().toString().isEmpty()) {
                // A final item carries its command's name in its data, and an empty name on an
                // enabled item ends in the failure below.
                EXPECT_TRUE(CommandeDisponible(a->data().toString())) << a->text().toStdString();
            } else {
                ADD_FAILURE() << a->text().toStdString() << " is enabled and runs nothing";
            }
        }
    }
}

TEST_F(SurfacesTest, NoControlIsEnabledWhileAllItLeadsToIsUnavailable)
{
    // Without the forms of the other parts, then with every one of them.
    AucunControleActifQuiNeFaitRien(principal);
    // The first pass finds few enabled controls; this second one, with the forms registered,
    // reaches the menus and tiles that were skipped as disabled.
    RegisterEveryForm();
    AucunControleActifQuiNeFaitRien(principal);
    // The cases below each need to start without forms. The list is cleared as well, so it names
    // only what is still registered.
    for (const QString &form : registered)
        TFormOpeners::Instance().Unregister(form);
    registered.clear();

    // The controls that only lead to other commands follow the forms these
    // open: the mail tile its tiles, the payments tile its chooser's buttons,
    // a toolbar button or sub-menu the items of its menu.
    const auto sousMenu = [&](ui::PopupMenu *Menu, const QString &Texte) {
        // Sent before the search so that the item found already has its present state.
        emit Menu->aboutToShow();
        for (QAction *a : Menu->actions())
            if (a->text() == Texte)
                return a;
        return static_cast<QAction *>(nullptr);
    };
    // Each case gives a control, the forms registered for it and the state expected. The payments
    // tile shows the rule: formes::Reglements alone leaves it disabled, and adding
    // formes::RemiseCheques enables it.
    const struct {
        const char *Controle;
        QStringList Formes;
        bool Actif;
    } cas[] = {
        {"Tiles_Fixe_EnvoiMail", {}, false},
        {"Tiles_Fixe_EnvoiMail", {formes::Demande}, true},
        {"Tile_Acc_PPALItem1", {formes::Reglements}, false},
        {"Tile_Acc_PPALItem1", {formes::Reglements, formes::RemiseCheques}, true},
        {"Tile_Acc_PPALItem1", {formes::Demande}, false},
        {"BtnLanctClientsBarreOuv", {}, false},
        {"BtnLanctClientsBarreOuv", {u"TFrmChxLw"_s}, true},
        {"Import / Export données ...", {}, false},
        {"Import / Export données ...", {formes::Tableur}, true},
    };
    for (const auto &c : cas) {
        const QString nom = QString::fromUtf8(c.Controle);
        SCOPED_TRACE(nom.toStdString() + " with " + c.Formes.join(u", "_s).toStdString());
        for (const QString &f : c.Formes) {
            TFormOpeners::Instance().Register(f, [](TPrincipal &, const TFormRequest &) { return 0; });
            // Noted at once because the fatal check further down can leave the loop, and TearDown
            // then removes the form.
            registered << f;
        }
        principal.MajDisponibiliteCommandes();
        // The name is tried first as the text of an item in the products menu, then as the object
        // name of a widget, so one table serves both kinds of control.
        if (QAction *item = sousMenu(principal.PpMenuBtnProduits, nom)) {
            EXPECT_EQ(item->isEnabled(), c.Actif);
        } else {
            auto *w = principal.findChild<QWidget *>(nom);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->isEnabled(), c.Actif);
        }
        // Removed after each case, otherwise a form of this one could enable the control of the
        // next.
        for (const QString &f : c.Formes)
            TFormOpeners::Instance().Unregister(f);
        registered.clear();
    }
}

TEST_F(SurfacesTest, SecondaryTilesSwitchBackToTheMainTiles)
{
    // The tiles clicked below lead to forms, and without an opener they would be disabled.
    RegisterEveryForm();
    principal.AppliquerPresentationHaut(u"C"_s);
    ui::TileControl &main = *principal.Tile_Acc_PPAL, &mail = *principal.Tile_Acc_CHOIX,
                    &options = *principal.Tile_Acc_OPTION;
    // Gives the three panels as three characters, for example "P--" when the main tiles are shown
    // alone. It reads isHidden because the window itself is never shown in this test, and
    // isVisible would be false for each panel.
    auto shown = [&] {
        return QString(main.isHidden() ? u'-' : u'P') + (mail.isHidden() ? u'-' : u'M') +
               (options.isHidden() ? u'-' : u'O');
    };
    EXPECT_EQ(shown(), u"P--"_s);

    Tile(u"Tiles_Fixe_GESTION"_s)->Click();
    EXPECT_EQ(shown(), u"--O"_s);
    Tile(u"Tiles_Option_Retour"_s)->Click();
    EXPECT_EQ(shown(), u"P--"_s);
    // Moving between the panels must not open a form.
    EXPECT_TRUE(opened.empty());

    // A mail tile's form closed without anything done: the main tiles again.
    Tile(u"Tiles_Fixe_EnvoiMail"_s)->Click();
    EXPECT_EQ(shown(), u"-M-"_s);
    Tile(u"Tiles_Choix_Factures"_s)->Click();
    EXPECT_EQ(shown(), u"P--"_s);
    ASSERT_EQ(opened.size(), 1u);
    // The mail tile must open the same form as the command QBtnBClick. The form is looked up
    // there, so the test does not fix its name.
    EXPECT_EQ(opened[0].first, TrouverCommande(u"QBtnBClick"_s)->Forme);

    // A main tile runs its command and leaves the panels as they are.
    Tile(u"Tiles_Fixe_Clients"_s)->Click();
    // The earlier opening is still counted, so two means exactly one more.
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(shown(), u"P--"_s);
}

TEST_F(SurfacesTest, EachPresentationShowsItsOwnParts)
{
    // Letters for the upper and lower part, then what each is expected to show. The first three
    // flags belong to the upper part and the last three to the lower one.
    struct Cas {
        const char *Haut, *Bas;
        bool Entetes, Images, Tuiles, Documents, Liens, Grilles;
    };
    const Cas cas[] = {
        {"A", "A", true, false, false, true, false, false},
        {"B", "B", false, true, false, false, true, true},
        {"C", "C", false, false, true, false, true, false},
    };
    // The checks use isVisible, which needs the window to be shown.
    Show();
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Haut);
        principal.AppliquerPresentationHaut(QString::fromUtf8(c.Haut));
        principal.AppliquerPresentationBas(QString::fromUtf8(c.Bas));
        // The two header panels and the icon panel appear and disappear together.
        for (QWidget *w : {static_cast<QWidget *>(principal.NxHeaderPanel1),
                           static_cast<QWidget *>(principal.NxHeaderPanel3),
                           static_cast<QWidget *>(principal.PnlMilieuEcran)})
            EXPECT_EQ(w->isVisible(), c.Entetes);
        EXPECT_EQ(principal.GbxPresentation2->isVisible(), c.Images);
        EXPECT_EQ(principal.GbxPresentationTLS->isVisible(), c.Tuiles);
        EXPECT_EQ(principal.MultiPagePpal->isVisible(), c.Documents);
        EXPECT_EQ(principal.PanneauLiens->isVisible(), c.Liens);
        // The link panel can be visible without its grids: lower part "C" shows the panel alone,
        // "B" shows both.
        EXPECT_EQ(principal.PanneauLiens->NextGrid1->isVisible(), c.Grilles);
        EXPECT_EQ(principal.PanneauLiens->NextGrid2->isVisible(), c.Grilles);
    }
    // The upper part takes the height kept for the presentation.
    EcritRegistreGlob(u"Doss_HautPnlMilieuA"_s, u"120"_s);
    // Written before the presentation is applied again, because the kept height is read at that
    // moment.
    principal.AppliquerPresentationHaut(u"A"_s);
    EXPECT_EQ(principal.PnlMilieuEcran->height(), 120);
    EXPECT_EQ(principal.cxSplitter2->handle(1)->toolTip(), u"Redimensionner Fenêtres"_s);

    // The invoice buttons share the header panel's width.
    const int width = principal.NxHeaderPanel3->width();
    // The width left after a fixed part is shared in whole pixels. For a panel 1000 wide, four
    // buttons get (1000 - 130) / 4 = 217 and three get (1000 - 170) / 3 = 276.
    EXPECT_EQ(principal.Find<ui::SpeedButton>(u"QBtnD"_s)->width(), (width - 130) / 4);
    EXPECT_EQ(principal.Find<ui::SpeedButton>(u"SBtnC"_s)->width(), (width - 170) / 3);
}

TEST_F(SurfacesTest, MovingTheSplitterKeepsOnlyTheHeightOfThePresentationInUse)
{
    Show();
    principal.AppliquerPresentationHaut(u"B"_s);
    // No height was kept before, so applying "B" has itself stored its default of 372.
    ASSERT_EQ(LectRegistreGlob(u"Doss_HautPnlMilieuB"_s), u"372"_s);
    principal.cxSplitter2->Drag(300);
    // The new height is applied and stored as the events run, so they must be processed before it
    // is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(principal.GbxPresentation2->height(), 300);
    EXPECT_EQ(LectRegistreGlob(u"Doss_HautPnlMilieuB"_s), u"300"_s);
    // A move under "B" must not create entries for the presentations that are not in use.
    EXPECT_FALSE(ExisteRegistreGlob(u"Doss_HautPnlMilieuA"_s));
    EXPECT_FALSE(ExisteRegistreGlob(u"Doss_HautPnlMilieuC"_s));

    // Under "A" the icon panel's own height is kept, below the header panels.
    principal.AppliquerPresentationHaut(u"A"_s);
    // The splitter's position counts from the top of the upper part, so the space above the icon
    // panel is added: a drag to headers + 100 leaves that panel 100 high.
    const int headers = principal.PnlMilieuEcran->y();
    principal.cxSplitter2->Drag(headers + 100);
    QCoreApplication::processEvents();
    EXPECT_EQ(principal.PnlMilieuEcran->height(), 100);
    EXPECT_EQ(LectRegistreGlob(u"Doss_HautPnlMilieuA"_s), u"100"_s);
    // The height kept for "B" earlier is untouched by the move under "A".
    EXPECT_EQ(LectRegistreGlob(u"Doss_HautPnlMilieuB"_s), u"300"_s);
}

TEST_F(SurfacesTest, ScreenStyleFPaintsTheNavigationBarAsTheOldOffice)
{
    // Starts from another style, so the painter seen after "F" is known to come from the change.
    principal.AppliquerPresentationSkin(u"A"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(principal.dxNavBar1->PainterSkin(), u"Basic"_s);
    principal.AppliquerPresentationSkin(u"F"_s);
    QCoreApplication::processEvents();
    auto &skins = platform::SkinManager::Instance();
    EXPECT_EQ(skins.SkinName(), u"Office2007 Blue (internal)"_s);
    EXPECT_EQ(skins.Saturation(), -5);
    EXPECT_EQ(skins.NavBarSkin(), u"Office2007Blue"_s);
    EXPECT_EQ(principal.dxNavBar1->PainterSkin(), u"Office2007Blue"_s);
    // The chosen style is also stored, not just applied.
    EXPECT_EQ(LectRegistreGlob(u"Doss_PresentationActiveSkin"_s), u"F"_s);
}

TEST_F(SurfacesTest, TextButtonsAreUnderlinedUnderTheMouse)
{
    Show();
    principal.AppliquerPresentationHaut(u"A"_s);
    // One button from each of three series, to show that the behaviour is shared.
    for (const QString &name : {u"QBtnA"_s, u"RBtnC"_s, u"SBtnB"_s}) {
        auto *button = principal.Find<ui::SpeedButton>(name);
        EXPECT_TRUE(button->font().bold());
        QTest::mouseMove(button, button->rect().center());
        // The events are sent straight to the button, so the result does not depend on the window
        // system reporting the mouse move.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(button, &enter);
        // The underline must be added to the bold font, not replace it, and leaving takes away the
        // underline alone.
        EXPECT_TRUE(button->font().bold() && button->font().underline()) << name.toStdString();
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(button, &leave);
        EXPECT_TRUE(button->font().bold());
        EXPECT_FALSE(button->font().underline());
    }
}

TEST_F(SurfacesTest, AWideMonitorShowsTheManagementTileLarge)
{
    principal.CodeEcrPpalPresentation = u"C"_s;
    // The width is passed in, so no wide monitor is needed. The limit is strict: 2001 gives the
    // large tile, and exactly 2000 gives the regular one.
    principal.AppliquerPlanPresentation(principal.PlanPresentation(2001));
    EXPECT_EQ(principal.Tiles_Fixe_GESTION->TileSize(), ui::TileItem::Size::Large);
    principal.AppliquerPlanPresentation(principal.PlanPresentation(2000));
    EXPECT_EQ(principal.Tiles_Fixe_GESTION->TileSize(), ui::TileItem::Size::Regular);
}

// Not a check: with QUIVANE_SHOTS set to a folder, grabs the main window over
// the seeded company in each presentation and screen style.
class SurfacesShots : public SeededCompanyTest {};

TEST_F(SurfacesShots, GrabsEachPresentationAndStyle)
{
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    // Without the variable the test is reported as skipped, so ordinary runs write no pictures.
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIVANE_SHOTS not set";
    QDir().mkpath(folder);
    principal.resize(1400, 900);
    principal.show();
    principal.MultiPagePpalChange(principal.MultiPagePpal);
    principal.MajListeLnkPpal(&principal);
    struct Vue {
        const char *Style, *Haut, *Bas;
    };
    // Seven pairings that take each style, upper part and lower part at least once, far from all
    // the combinations.
    const Vue vues[] = {{"A", "A", "A"}, {"B", "B", "A"}, {"C", "C", "A"}, {"D", "A", "B"},
                        {"E", "B", "C"}, {"F", "C", "A"}, {"G", "C", "B"}};
    for (const Vue &v : vues) {
        principal.AppliquerPresentationSkin(QString::fromUtf8(v.Style));
        principal.AppliquerPresentationHaut(QString::fromUtf8(v.Haut));
        principal.AppliquerPresentationBas(QString::fromUtf8(v.Bas));
        // The wait keeps the event loop running, so that layout and painting are finished before
        // the window is grabbed.
        QTest::qWait(200);
        // The letters go into the name, as in styleD_hautA_basB.png, so that no two pictures
        // overwrite each other.
        const QString file = folder + u"/style%1_haut%2_bas%3.png"_s.arg(QString::fromUtf8(v.Style),
                                                                          QString::fromUtf8(v.Haut),
                                                                          QString::fromUtf8(v.Bas));
        EXPECT_TRUE(principal.grab().save(file));
    }
    // The tiles belong to upper part "C", while the last view above left "C" with the lower part
    // "B"; applying it again makes the clicks below independent of that table.
    principal.AppliquerPresentationHaut(u"C"_s);
    // The order matters: the mail tile opens its page, the back tile returns to the main tiles,
    // and the management tile, which sits there, opens the last page.
    for (const char *tile : {"Tiles_Fixe_EnvoiMail", "Tiles_Choix_Retour", "Tiles_Fixe_GESTION"}) {
        principal.Find<ui::TileItem>(QString::fromUtf8(tile))->Click();
        QTest::qWait(100);
        EXPECT_TRUE(principal.grab().save(folder + u"/tuiles_"_s + QString::fromUtf8(tile) + u".png"_s));
    }
    // Group 0 is active from the start and appears in the pictures above. The loop stops before
    // index 6, the group of other documents, which is hidden until asked for.
    for (std::size_t i = 1; i < 6; ++i) {
        principal.dxNavBar1->SetActiveGroup(principal.dxNavBar1->Groups()[i]);
        QTest::qWait(100);
        // Only the left panel is saved, as the rest of the window has no part in the change of
        // group.
        EXPECT_TRUE(principal.EcrPpalPanelGauche->grab().save(folder + u"/nav_%1.png"_s.arg(i)));
    }
}

} // namespace
