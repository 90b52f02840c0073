// The main window's frame and the surfaces that give its commands: the
// toolbar, the navigation bar on the left, the three top presentations
// (buttons, images, tiles), the splitter that sizes them, the lower area
// with the document tabs and the links panel, and the status bar. Each
// control runs its command by name, so that a command behaves the same from
// every surface; a control whose command is not available is disabled.

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <initializer_list>

#include "app/core/services/developer_option.h"
#include "app/principal/commands.h"
#include "app/principal/links_panel.h"
#include "app/principal/principal.h"
#include "platform/skins/skin_manager.h"
#include "platform/ui/bars.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/ui/handler.h"
#include "platform/ui/header_panel.h"
#include "platform/ui/menus.h"
#include "platform/ui/nav_bar.h"
#include "platform/ui/splitter.h"
#include "platform/ui/tiles.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The four menu buttons take 8 less than this, 37, to stay inside the frame and the layout
// margins.
constexpr int kHauteurBarreOutils = 45;
// Only the starting width: CreationSurfaces hands it to LargeurPanneauGauche, which accepts other
// widths later.
constexpr int kLargeurPanneauGauche = 257;
// A header panel of the button presentation: its strip and a row of buttons.
constexpr int kHauteurBoutonTexte = 28;
// The 10 to spare is split by FormResize, which sets the buttons 5 below the strip and so leaves 5
// under them. AppliquerPlan and cxSplitter2Moved both count three of these heights, so the two
// must keep using this constant.
constexpr int kHauteurEntete = ui::HeaderPanel::kHeaderHeight + kHauteurBoutonTexte + 10;
// Side of the square buttons, also the width of the "Règlements" button and the step FormResize
// uses to find the row beneath them.
constexpr int kGrosBouton = 150;
constexpr int kHauteurBtnRglt = 30;
// Marks the buttons whose only action is their drop-down menu.
constexpr const char *kDeroulant = "quivaneDeroulant";

// Pictures of the buttons, drawn in the window's own colours.
enum class Picto { Theme, Courrier, Rappels, Contacts, Recherche, SaisieRapide, ParamMails, Stats,
                   Document };

// Every picture is drawn on a grid of 32 units and scaled to the wanted size, so one set of
// coordinates serves the 24, 32 and 72 pixel icons. A new Picto value needs its own case, or the
// icon comes out blank.
QIcon Pictogramme(Picto kind, const QColor &tint, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap holds undefined pixels, so it must be cleared before anything is painted on it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is scaled with the shapes: at size 72 the factor is 2.25 and the 1.6 outline becomes
    // 3.6 pixels wide.
    p.scale(size / 32.0, size / 32.0);
    const QColor dark = tint.darker(150);
    p.setPen(QPen(dark, 1.6));
    p.setBrush(tint);
    switch (kind) {
    case Picto::Theme:
        p.drawEllipse(QRectF(3, 5, 26, 22));
        p.setBrush(Qt::white);
        for (const QPointF &c : {QPointF(10, 12), QPointF(17, 9), QPointF(23, 14)})
            p.drawEllipse(c, 2.6, 2.6);
        break;
    case Picto::Courrier:
    // Both mail pictures share the envelope; the settings variant then adds a small white dial
    // over its lower right corner.
    case Picto::ParamMails:
        p.drawRect(QRectF(3, 8, 26, 17));
        p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(16, 18), QPointF(29, 8)}));
        if (kind == Picto::ParamMails) {
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(25, 24), 5, 5);
            p.drawEllipse(QPointF(25, 24), 1.5, 1.5);
        }
        break;
    case Picto::Rappels: {
        QPainterPath bell;
        bell.moveTo(6, 24);
        bell.cubicTo(9, 20, 8, 6, 16, 6);
        bell.cubicTo(24, 6, 23, 20, 26, 24);
        bell.closeSubpath();
        p.drawPath(bell);
        p.drawEllipse(QPointF(16, 26.5), 2.5, 2.5);
        break;
    }
    case Picto::Contacts:
        p.drawRoundedRect(QRectF(6, 3, 21, 26), 2, 2);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(16.5, 12), 4, 4);
        // Qt counts angles in sixteenths of a degree, so 180 * 16 is half a turn: the upper half
        // of the ellipse, closed by a straight line, makes the shoulders.
        p.drawChord(QRectF(10, 17, 13, 10), 0, 180 * 16);
        break;
    case Picto::Recherche:
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(13, 13), 8, 8);
        // The thicker pen is set after the lens is drawn, so that only the handle gets it.
        p.setPen(QPen(dark, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(19, 19), QPointF(28, 28));
        break;
    case Picto::SaisieRapide:
        // Without a pen the bars keep their exact widths; an outline would fill the narrow gaps
        // between them.
        p.setPen(Qt::NoPen);
        p.setBrush(dark);
        // The step is chosen with i before it is incremented, so every third gap is 3 wide and the
        // others 2. The bars start at 4, 7, 9, 11, 14, 16, 18, 21, 23 and 25, alternately 2 and
        // 1.2 wide, and x stops at 28.
        for (int x = 4, i = 0; x < 28; x += (i % 3 == 0 ? 3 : 2), ++i)
            p.drawRect(QRectF(x, 6, i % 2 ? 1.2 : 2, 20));
        break;
    case Picto::Stats:
        p.drawRect(QRectF(4, 16, 6, 12));
        p.drawRect(QRectF(13, 8, 6, 20));
        p.drawRect(QRectF(22, 12, 6, 16));
        break;
    case Picto::Document: {
        QPainterPath page;
        page.moveTo(7, 3);
        page.lineTo(20, 3);
        page.lineTo(26, 9);
        page.lineTo(26, 29);
        page.lineTo(7, 29);
        page.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(page);
        p.setPen(QPen(tint, 1.6));
        // Gives four text lines, at heights 13, 17, 21 and 25, inside the page whose lower edge is
        // at 29.
        for (int y = 13; y <= 25; y += 4)
            p.drawLine(QPointF(10, y), QPointF(23, y));
        break;
    }
    }
    return QIcon(pixmap);
}

// The text buttons of the button presentation: bold and underlined while
// the mouse moves over them, bold only once it has left.
class SurvolGras : public QObject {
public:
    using QObject::QObject;

protected:
    // The filter keeps no state of its own: what it needs is in the event type and the button's
    // font, so one object can serve many buttons.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        const QEvent::Type type = Event->type();
        if (type == QEvent::Enter || type == QEvent::MouseMove || type == QEvent::HoverMove ||
            type == QEvent::Leave)
            if (auto *w = qobject_cast<QWidget *>(Watched)) {
                // Starting from the present font keeps family and size; only the two attributes
                // are changed.
                QFont f = w->font();
                f.setBold(true);
                f.setUnderline(type != QEvent::Leave);
                // Mouse moves arrive in quick succession, and setting a font makes the button lay
                // itself out and repaint, so an unchanged font is not set again.
                if (f != w->font())
                    w->setFont(f);
            }
        // The event is only observed: the base class returns false, and the button still receives
        // it.
        return QObject::eventFilter(Watched, Event);
    }
};

// Runs an action when the watched object receives an event of one type:
// a panel resized, the application's palette changed.
class Surveillance : public QObject {
public:
    // The parent decides how long the watch lasts. It should not outlive what the action uses: the
    // palette watch, for one, observes the application but belongs to the navigation bar.
    Surveillance(QObject *watched, QObject *parent, QEvent::Type type, std::function<void()> action)
        : QObject(parent), FWatched(watched), FType(type), FAction(std::move(action))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // A filter runs before the watched object handles the event. For a resize this is early
        // enough, since Qt has already given the widget its new size when the event is delivered.
        if (Watched == FWatched && Event->type() == FType)
            ui::RunHandler(FAction);
        return QObject::eventFilter(Watched, Event);
    }

private:
    // Not owned, and used only for comparison.
    QObject *FWatched;
    QEvent::Type FType;
    std::function<void()> FAction;
};

// The texts in the tables are plain UTF-8 literals with accents, so they must be converted as
// UTF-8 and not as Latin-1.
QString U(const char *text) { return QString::fromUtf8(text); }

// The navigation bar: top-level groups, their child groups and items, each
// item with its command, or with a step of the window's own.
// A Name is given to the groups and items whose caption follows a wording.
struct ItemNav {
    // An entry must have either a Commande or a Propre: CreerBarreNavigation calls Propre without
    // testing it when Commande is null. When both are given, the command wins.
    const char *Caption;
    const char *Commande;
    // Called on the window itself. Such an item is not entered in CommandesSurfaces, so
    // MajDisponibiliteCommandes leaves its state alone.
    void (TPrincipal::*Propre)() = nullptr;
    const char *Name = nullptr;
};
struct GroupeNav {
    const char *Caption;
    std::vector<ItemNav> Items;
    // Null gives the group a numbered object name, made by CreerBarreNavigation.
    const char *Name = nullptr;
};
struct GroupeHautNav {
    const char *Name;
    const char *Caption;
    // May be empty, as for a group whose content is a control put in later instead of items.
    std::vector<GroupeNav> Groupes;
};

// The order of the top-level groups is part of the contract: CreerBarreNavigation takes the first
// as NavGrpFacturesDevis, the last as NavGrpAutresDocuments, and puts the presentation panel in
// the one at index 5.
const std::vector<GroupeHautNav> &BarreNavigation()
{
    // Built on the first call and shared afterwards. Entries without a Name are numbered by their
    // place in the table, so inserting one changes the object names of those that follow.
    static const std::vector<GroupeHautNav> groupes = {
        {"NavGrpFacturesDevis",
         "Factures - Devis",
         {{"FACTURES - AVOIRS",
           {{"Nouvelle", "QBtnAClick", nullptr, "LnkFreNouvelle"},
            {"Modifier", "LnkFreModifierClick"},
            {"Supprimer", "LnkFreSupprimerClick"},
            {"Éditer - Envoi mail", "QBtnBClick"},
            {"Copie sur", "LnkFreCopieSurClick"},
            {"Créer B.L. - Fre > BL ", "QBtnCClick"},
            {"Règlements factures", "LnkPmtFreCltClick"},
            {"Avoirs clients", "LnkFreEdtAVOIRClick"},
            {"Autres actions - relances", "LnkFreAutresActionsClick"},
            {"Logo - Présentation Entête", "LnkParamPresStyleClick"}},
           "NxFlipPanel1"},
          {"DEVIS",
           {{"Nouveau", "RBtnAClick"},
            {"Modifier", "LnkDevModifierClick"},
            {"Supprimer", "LnkDevSupprimerClick"},
            {"Éditer - Envoi mail", "RBtnBClick"},
            {"Copie sur", "LnkDevCopieSurClick"},
            {"Créer Facture - Devis > Fre", "RBtnCClick"},
            {"Autres actions", "LnkDevAutresActionsClick"}}},
          {"AUTRES DOCUMENTS",
           {{"Créer d'autres documents", nullptr, &TPrincipal::LnkCreerAutresDocsClick}}}}},
        {"NavGrpClients",
         "Clients",
         {{"CLIENTS",
           {{"Nouveau", "PpalToolBtnNvCltClick"},
            {"Modifier", "LnkClientModifierClick"},
            {"Supprimer", "LnkClientSupprimerClick"},
            {"Editions", "LnkClientEditionsClick"}},
           "NxFlipPanelClientHaut"},
          {"CLIENTS - SAISIES",
           {{"Saisir une facture", "QBtnAClick"},
            {"Editer une traite", "EditionTraitesClts"},
            {"Enregistrer Règlement", "LnkClientEnregisterPaiementClick"},
            {"Relancer les clients", "LancementRlc", nullptr, "LnkClientAutreRelancer"},
            {"Reçu au titre des dons", "LnkClientRecuTitreDonsClick"}},
           "NxFlipPanelClientSaisie"},
          {"PRÉSENTATION DOCUMENTS", {{"Présentation des documents", "LnkParamPresStyleClick"}}},
          {"CLIENTS - AUTRES ÉDITIONS",
           {{"Editer - Livre des recettes.", "EditionLivreRecettesClts"},
            {"Editer - Traites - Client", "EditionTraitesClts"},
            {"Editer - Relevé de factures", "EditionReleveFreClts"},
            {"Editer - Relances", "LancementRlc"}}}}},
        {"NavGrpFournisseurs",
         "Fournisseurs",
         {{"FOURNISSEURS",
           {{"Nouveau", "PpalToolBtnNvFeurClick"},
            {"Modifier", "LnkFournModifierClick"},
            {"Supprimer", "LnkFournSupprimerClick"},
            {"Editions", "LnkFournEditionsClick"}}},
          {"FOURNISSEURS SAISIES",
           {{"Nouvelle Facture d'achat", "LancementAchats"},
            {"Nouvelle Commande [Achat]", "LnkBdcNouveauClick"},
            {"Payer un fournisseur [hors traites]", "EditionRlvPmtTitresFrn"},
            {"Payer un fournisseur par traites.", "EditionTraitesFrn"}}},
          {"FOURNISSEURS - ÉDITIONS",
           {{"Editer - Livre des dépenses.", "EditionLivreDepensesFrn"},
            {"Editer - Traites - Fournisseur", "EditionTraitesFrn"},
            {"Editer - Titre paiement", "EditionRlvPmtTitresFrn"}}}}},
        {"NavGrpProduits",
         "Produits - Gestion Stocks",
         {{"PRODUITS",
           {{"Nouveau", "PalToolBtnNvPrdtClick"},
            {"Modifier", "LnkPrdtsModifierClick"},
            {"Supprimer", "LnkPrdtsSupprimerClick"},
            {"Mettre à jour le stock", "LnkPrdtsMajStkClick"},
            {"Réapprovisionner le stock [BL Frns]", "LancementReappro"},
            {"Modifier un réapprovisionnement", "LancementModifReappro"},
            {"Gestion des unités", "LnkPrdtsGestUnitesClick"}}},
          {"STOCKS", {{"Contrôler - Màj [inventaire]", "LnkPrdtsMajStkClick"}}},
          {"FAMILLES - SOUS FAMILLES",
           {{"Gestion Familles", "LnkPrdtsGestFamClick"},
            {"Gestion Sous-Familles", "LnkPrdtsGestionSousFamClick"}}}}},
        {"NavGrpParametrages",
         "Paramétrages",
         {{"DOSSIER - PARAMÉTRAGES",
           {{"Généralités dossier actif", "ParametrageDossier1Click"},
            {"Présentation Documents - Logos", "LnkParamPresStyleClick"},
            {"Régime Tva [Exo - Mentions...]", "ParametrageDossier1Click"},
            {"Paramétrage Stocks et Documents", "ParametrageDossier1Click"},
            {"Choix Devise", "ParametrageDossier1Click"}}},
          {"AUTRES PARAMÉTRAGES",
           {{"Taux de Tva", "LnkParamTvaClick"},
            {"Echéances paiements", "LnkParamEchPmtClick"},
            {"Modes de paiements", "LnkParamModePmtClick"}}},
          {"PRÉSENTATION DES DOCUMENTS",
           {{"Logos - Insertion logo et styles", "LnkParamPresStyleClick"},
            {"Présentation en-tête - Emetteur [Textes]", "LnkParamPresTextesClick"},
            {"Présentation en-tête - Styles", "LnkParamPresEnteteClick"},
            {"Mentions au bas des documents", "LnkParamPresMentionsDocsClick"}}}}},
        {"NavGrpDocumentsPresentation", "Documents - Présentation", {}},
        {"NavGrpAutresDocuments",
         "Autres Documents",
         {{"BONS DE COMMANDES",
           {{"Nouveau", "LnkBdcNouveauClick"},
            {"Modifier", "LnkBdcModifierClick"},
            {"Supprimer", "LnkBdcSupprimerClick"},
            {"Editions", "LnkBdcEditionsClick"}}},
          {"RETOUR FACTURES - DEVIS",
           {{"Retour - Docs. Factures Devis", nullptr, &TPrincipal::LnkRetourDocsFreDevClick}}}}},
    };
    return groupes;
}

// A tile: its name, caption, second text, size and command (none: a step
// of the window's own, wired by name).
struct Tuile {
    // Must be unique among the window's tiles, because tiles without a command are found again by
    // this name to be wired.
    const char *Name;
    const char *Caption;
    const char *Texte2;
    ui::TileItem::Size Taille;
    // With null here CreerPresentationC gives the tile no action in its loop, so a new tile of
    // this kind needs its own OnClick line after the tables are read.
    const char *Commande;
};
using GroupeTuiles = std::vector<Tuile>;
constexpr auto S = ui::TileItem::Size::Small;
constexpr auto R = ui::TileItem::Size::Regular;

// Each inner list becomes one tile group, and its position picks the colour: the six groups here
// use the six colours of CouleurGroupe once each.
const std::vector<GroupeTuiles> &TuilesAccueil()
{
    static const std::vector<GroupeTuiles> groupes = {
        {{"Tiles_Fixe_Facture", "Facture", "", R, "QBtnAClick"},
         {"Tiles_Fixe_Devis", "Devis", "", S, "RBtnAClick"},
         {"Tiles_Fixe_BonCde", "Bon de Cde", "", S, "LnkBdcNouveauClick"},
         {"Tiles_Fixe_BonLivraison", "Bon de Livraison", "", S, "SBtnAClick"},
         {"Tiles_Fixe_SaisieRapide", "Saisie Rapide Facture", "", S, "Tiles_Fixe_SaisieRapideClick"}},
        {{"Tiles_Fixe_RechercheDocs", "Documents", "", R, "Tiles_Fixe_RechercheDocsClick"},
         {"Tiles_Fixe_Clients", "Clients", "", S, "LnkClientModifierClick"},
         {"Tiles_Fixe_Fournisseurs", "Fournisseurs", "", S, "LnkFournEditionsClick"},
         {"Tiles_Fixe_Produits", "Produits", "", S, "LnkPrdtsModifierClick"},
         {"Tile_Acc_PPALItem1", "Règlements", "", S, "Tile_Acc_PPALItem1Click"}},
        {{"Tiles_Fixe_GESTION", "Gestion Dossier", "TVA - Devise - Stocks - Présentation - Logo", R,
          nullptr}},
        {{"Tiles_Fixe_EnvoiMail", "ENVOI MAIL", "& Réimpression", R, "Tiles_Fixe_EnvoiMailClick"}},
        {{"Tiles_Fixe_Stocks", "STOCKS", "Gérer", S, "LnkPrdtsMajStkClick"},
         {"Tiles_Fixe_Courriers", "COURRIERS", "Publipostage", S, "LancementCourrier"},
         {"Tiles_Fixe_Rappels", "RAPPELS", "", S, "LancementCreationRappels"},
         {"Tiles_Fixe_Contacts", "CONTACTS", "", S, "LancementAgenda"}},
        {{"Tiles_Fixe_Theme", "Thème Écran", "", S, "LancementEcranSkins"}},
    };
    return groupes;
}

// The return tile must stay alone in the first group, which CreerPresentationC paints grey on the
// secondary controls. The other tiles run the same commands as the consult and edit buttons
// elsewhere.
const std::vector<GroupeTuiles> &TuilesMail()
{
    static const std::vector<GroupeTuiles> groupes = {
        {{"Tiles_Choix_Retour", "<< Retour Acceuil", "", R, nullptr}},
        {{"Tiles_Choix_Factures", "FACTURES", "Envoyer par mail une facture", R, "QBtnBClick"}},
        {{"Tiles_Choix_Devis", "DEVIS", "Envoyer par mail un devis", R, "RBtnBClick"}},
        {{"Tiles_Choix_BonsLivraison", "BONS DE LIVRAISON", "Envoyer par mail un BL", R, "SBtnBClick"}},
        {{"Tiles_Choix_BonsCommande", "BONS DE COMMANDE", "Envoyer par mail un Bdc", R,
          "LnkBdcEditionsClick"}},
    };
    return groupes;
}

// As for the mail tiles, the first group is kept for the return tile; a colour goes to a whole
// group, so the two tiles on the file and its VAT share one.
const std::vector<GroupeTuiles> &TuilesOptions()
{
    static const std::vector<GroupeTuiles> groupes = {
        {{"Tiles_Option_Retour", "<< Retour Acceuil", "", R, nullptr}},
        {{"Tiles_Btn_Dossier", "DOSSIER", "TVA - Stock  >> Utilisez les onglets...", R,
          "ParametrageDossier1Click"},
         {"Tiles_Btn_Dossier_OptionsTVA", "TVA - Gestion du régime",
          "Éxonération - Franchise AUTOENTREPRISES ASSOCIATIONS", R,
          "Tiles_Btn_Dossier_OptionsTVAClick"}},
        {{"Tiles_Btn_Presentation", "PRÉSENTATION", "Logos - Styles documents", R,
          "LnkParamPresStyleClick"}},
        {{"Tiles_Btn_Ecrans", "ÉCRANS", "Choix Styles", R, "LancementEcranSkins"}},
        {{"Tiles_Btn_ParamMails", "PARAMÉTRAGE MAILS", "", R, "BtnTbParamMailClick"}},
    };
    return groupes;
}

// Colours of the tiles, group after group.
QColor CouleurGroupe(int group)
{
    static const QColor couleurs[] = {QColor(0x1f, 0x6f, 0xb8), QColor(0x2e, 0x8b, 0x57),
                                      QColor(0xc0, 0x5a, 0x1e), QColor(0x7b, 0x3f, 0x9e),
                                      QColor(0x00, 0x89, 0x8c), QColor(0x5a, 0x6a, 0x7d)};
    // The remainder makes the colours start again after the sixth group: group 6 looks like group
    // 0. The index must not be negative.
    return couleurs[group % 6];
}

// The text buttons of a header panel, left to right.
struct BoutonTexte {
    // FormResize rebuilds these names from a prefix and a letter, so the buttons of a panel must
    // be lettered from A without a gap.
    const char *Name;
    const char *Caption;
    const char *Commande;
};


// A drop-down button that only opens its menu; without the menu it is off.
void Deroulant(ui::SpeedButton *button, ui::PopupMenu *menu)
{
    // A null menu is accepted; the button is then disabled below instead of opening nothing.
    button->SetDropDownMenu(menu);
    // With InstantPopup a press opens the menu at once, so the button needs no OnClick.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setEnabled(menu != nullptr);
    // MajDisponibiliteCommandes recognises the button by this property and then lets the entries
    // of the menu decide whether it is enabled.
    button->setProperty(kDeroulant, true);
}

void Gras(QWidget *w)
{
    // Working on a copy of the widget's own font changes the weight and keeps family and size.
    QFont bold = w->font();
    bold.setBold(true);
    w->setFont(bold);
}

} // namespace

void TPrincipal::LierCommande(QWidget *Control, std::function<void()> &Event,
                              const QString &Commande, QWidget *Source)
{
    // ExecuterCommande is told which widget the command came from. That is the control itself
    // unless the caller names another.
    QWidget *from = Source ? Source : Control;
    // Event is a reference to the control's own handler, which is replaced here. The command name
    // is copied into the lambda, as the caller's string may be a temporary.
    Event = [this, from, Commande] { ExecuterCommande(*this, Commande, from); };
    // Registering the pair is what lets MajDisponibiliteCommandes enable or disable the control; a
    // handler set without it would stay outside that check.
    CommandesSurfaces.emplace_back(Control, Commande);
}

ui::SpeedButton *TPrincipal::BoutonIcone(QWidget *Parent, const QString &Name,
                                         const QString &Caption, const QString &Hint,
                                         const QIcon &Icone, const QString &Commande)
{
    auto *button = new ui::SpeedButton(Parent, Name, Caption);
    button->setIcon(Icone);
    button->setIconSize(QSize(32, 32));
    // Without a caption the button shows its icon only, and the hint is then the only text that
    // explains it.
    button->setToolButtonStyle(Caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                 : Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setToolTip(Hint);
    // An empty command leaves the button without a handler and outside CommandesSurfaces, so the
    // caller must then give it an action.
    if (!Commande.isEmpty())
        LierCommande(button, button->OnClick, Commande);
    return button;
}

void TPrincipal::CreationSurfaces()
{
    auto *windowLayout = new QVBoxLayout(this);
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->setSpacing(0);
    // The menu bar is optional; when there is one the layout reserves its place above the toolbar.
    if (MainMenu1)
        windowLayout->setMenuBar(MainMenu1);
    // Creates PanelHaut, so it has to run before the next line adds that panel. The same holds for
    // the other creation steps and the members they fill.
    CreerBarreOutils();
    windowLayout->addWidget(PanelHaut);

    auto *corps = new ui::Splitter(this, u"cxSplitter1"_s, Qt::Horizontal);
    windowLayout->addWidget(corps, 1);
    // Only builds the left panel; it is placed in the splitter further down, ahead of the right
    // area, so that it gets index 0.
    CreerBarreNavigation(corps);

    // Right area: the top presentation over the lower area.
    cxSplitter2 = new ui::Splitter(corps, u"cxSplitter2"_s, Qt::Vertical);
    cxSplitter2->SetHint(u"Redimensionner Fenêtres"_s);
    // Reports the user's dragging, so that the chosen height is recorded for the presentation in
    // use.
    cxSplitter2->OnMoved = [this] { cxSplitter2Moved(); };
    auto *haut = new QWidget(cxSplitter2);
    haut->setObjectName(u"PnlHautPresentation"_s);
    auto *hautLayout = new QVBoxLayout(haut);
    hautLayout->setContentsMargins(0, 0, 0, 0);
    hautLayout->setSpacing(0);
    // The three presentations are stacked in one layout and all exist from the start.
    // AppliquerPlan shows the widgets of one and hides the rest.
    CreerPresentationA(haut, hautLayout);
    CreerPresentationB(haut, hautLayout);
    CreerPresentationC(haut, hautLayout);
    // Must come before PnlPpalBas is added below and before the first FormResize, which reads the
    // height of PanneauLiens.
    CreerZoneBasse();

    cxSplitter2->addWidget(haut);
    cxSplitter2->addWidget(PnlPpalBas);
    // With stretch 0 above and 1 below, a taller window enlarges the lower area and leaves the
    // presentation at its set height.
    cxSplitter2->setStretchFactor(0, 0);
    cxSplitter2->setStretchFactor(1, 1);
    corps->addWidget(EcrPpalPanelGauche);
    corps->addWidget(cxSplitter2);
    // The same rule sideways: extra width goes to the right area and the navigation panel keeps
    // its own.
    corps->setStretchFactor(0, 0);
    corps->setStretchFactor(1, 1);
    // Called once both parts are in the splitter, because the sizes are given as a pair.
    LargeurPanneauGauche(kLargeurPanneauGauche);

    dxStatusBar1 = new ui::StatusBar(this, u"dxStatusBar1"_s);
    windowLayout->addWidget(dxStatusBar1);

    // The upper area follows the sizes of its panels as well as the window's.
    for (QWidget *w : {static_cast<QWidget *>(NxHeaderPanel3), static_cast<QWidget *>(GbxPresentation2)})
        new Surveillance(w, w, QEvent::Resize, [this] { FormResize(); });

    // Installed only now, since applying a plan touches the widgets of all three presentations and
    // of the lower area.
    AppliquerPlanPresentation = [this](const PresentationPlan &plan) { AppliquerPlan(plan); };
    // By now all the creation steps have registered their controls, so this one pass sets the
    // first state of every surface.
    MajDisponibiliteCommandes();
    // The text buttons and the big buttons are in no layout; without this first call they would
    // keep their default position until a resize.
    FormResize();
}

void TPrincipal::CreerBarreOutils()
{
    PanelHaut = new ui::Panel(this, u"PanelHaut"_s);
    PanelHaut->setFixedHeight(kHauteurBarreOutils);
    PanelHaut->setFrameShape(QFrame::StyledPanel);
    auto *toolbar = new QHBoxLayout(PanelHaut);
    toolbar->setContentsMargins(6, 2, 6, 2);
    toolbar->setSpacing(4);
    // The pointers are read here, so the menus must already exist: a null one leaves its button
    // disabled through Deroulant.
    const std::pair<const char *, ui::PopupMenu *> menus[] = {
        {"BtnLanctClientsBarreOuv", PpMenuBtnClients},
        {"BtnLanctFournisseursBarreOuv", PpMenuBtnFournisseurs},
        {"BtnLanctProduitsBarreOuv", PpMenuBtnProduits},
        {"BtnLanctDossiersBarreOuv", PpMenuDossier}};
    // Paired with the menus by index, so both arrays must keep the same order and the count of
    // four used by the loop.
    const char *libelles[] = {"CLIENTS", "FOURNISSEURS", "PRODUITS", "DOSSIERS"};
    for (std::size_t i = 0; i < 4; ++i) {
        auto *button = new ui::SpeedButton(PanelHaut, U(menus[i].first), U(libelles[i]));
        Gras(button);
        button->setMinimumWidth(120);
        button->setFixedHeight(kHauteurBarreOutils - 8);
        Deroulant(button, menus[i].second);
        toolbar->addWidget(button);
    }
    toolbar->addSpacing(12);
    // The colour is painted into the pixmaps, so the icons made here keep the highlight colour
    // read at this moment.
    const QColor tint = palette().color(QPalette::Highlight);
    toolbar->addWidget(BoutonIcone(PanelHaut, u"BtnTbParamMail"_s, {}, u"Paramétrage Mails"_s,
                                   Pictogramme(Picto::ParamMails, tint, 32),
                                   u"BtnTbParamMailClick"_s));
    toolbar->addWidget(BoutonIcone(PanelHaut, u"BtnTbStats"_s, {}, u"Statistiques"_s,
                                   Pictogramme(Picto::Stats, tint, 32), u"LancementStats"_s));
    toolbar->addWidget(BoutonIcone(PanelHaut, u"BtnLanctRapideBarrePpal"_s, {},
                                   u"Saisie Rapide / Code Barre ..."_s,
                                   Pictogramme(Picto::SaisieRapide, tint, 32),
                                   u"BtnLanctRapideBarrePpalClick"_s));
    // Takes up the free width, which pushes the button added after it to the right edge.
    toolbar->addStretch(1);
    Button1 = BoutonDeveloppeur(PanelHaut, u"Button1"_s, u"SQL"_s);
    // Set directly and not through LierCommande, so the availability pass over the commands does
    // not touch this button.
    Button1->OnClick = [this] { Button1Click(); };
    toolbar->addWidget(Button1);
}

void TPrincipal::Button1Click() { OuvrirGenerateurSql(*this, *this); }

void TPrincipal::CreerBarreNavigation(QWidget *Parent)
{
    // Parent is the horizontal splitter, and LargeurPanneauGauche relies on that: it finds the
    // splitter again as the parent of this panel.
    EcrPpalPanelGauche = new ui::Panel(Parent, u"EcrPpalPanelGauche"_s);
    auto *gauche = new QVBoxLayout(EcrPpalPanelGauche);
    gauche->setContentsMargins(0, 0, 0, 0);
    dxNavBar1 = new ui::NavBar(EcrPpalPanelGauche, u"dxNavBar1"_s);
    gauche->addWidget(dxNavBar1);
    // One counter runs through child groups and items alike, and it advances for named entries
    // too. The first child group takes 1 and its ten items 2 to 11, so the "DEVIS" group after it
    // is called dxNavBar1Group12.
    int numero = 0;
    for (const GroupeHautNav &haut : BarreNavigation()) {
        ui::NavBarGroup *group = dxNavBar1->AddGroup(U(haut.Name), U(haut.Caption));
        for (const GroupeNav &g : haut.Groupes) {
            ++numero;
            ui::NavBarGroup *child = group->AddChildGroup(
                g.Name ? U(g.Name) : u"dxNavBar1Group"_s + QString::number(numero), U(g.Caption));
            for (const ItemNav &it : g.Items) {
                ++numero;
                ui::NavBarItem *item = child->AddItem(
                    it.Name ? U(it.Name) : u"dxNavBar1Item"_s + QString::number(numero), U(it.Caption));
                // An item with a command is registered for the availability check; one with a step
                // of its own calls the member function directly and stays out of it.
                if (it.Commande)
                    LierCommande(item, item->OnClick, U(it.Commande));
                else
                    item->OnClick = [this, step = it.Propre] { (this->*step)(); };
            }
        }
    }
    // These two lines rely on the first and last places in BarreNavigation and on the bar keeping
    // the order in which groups were added.
    NavGrpFacturesDevis = dxNavBar1->Groups().front();
    NavGrpAutresDocuments = dxNavBar1->Groups().back();
    // Hidden at the start: LnkCreerAutresDocsClick brings the group up, and leaving it hides it
    // again.
    NavGrpAutresDocuments->SetGroupVisible(false);
    dxNavBar1->OnGroupClick = [this](ui::NavBarGroup *group) { dxNavBar1GroupClick(group); };
    // Index 5 is "NavGrpDocumentsPresentation", which has no child groups in the table because
    // this panel fills it. Adding a group before it means changing the number.
    dxNavBar1->Groups()[5]->SetControl(CreerPanneauNavPresentation());

    // An empty skin name means that none was chosen, and the bar then keeps its present painter.
    if (auto &skins = platform::SkinManager::Instance(); !skins.NavBarSkin().isEmpty())
        dxNavBar1->SetPainterSkin(skins.NavBarSkin());
    // The bar's painter follows the screen style, which changes the palette;
    // the style's own bar skin may be set just after the palette.
    new Surveillance(qApp, dxNavBar1, QEvent::ApplicationPaletteChange, [this] {
        // The zero delay puts the check after the current event, when the style change has
        // finished. Passing dxNavBar1 as context drops the call if the bar is destroyed in
        // between.
        QTimer::singleShot(0, dxNavBar1, [this] {
            const QString skin = platform::SkinManager::Instance().NavBarSkin();
            // Skipping an unchanged name avoids setting the painter again when the palette changes
            // for another reason.
            if (!skin.isEmpty() && skin != dxNavBar1->PainterSkin())
                dxNavBar1->SetPainterSkin(skin);
        });
    });
}

// The group "Documents - Présentation": the two wordings, the document
// presentation and the document search.
QWidget *TPrincipal::CreerPanneauNavPresentation()
{
    auto *panel = new QWidget(dxNavBar1);
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(2, 4, 2, 4);
    v->setSpacing(8);
    // Builds one titled box holding a single list and adds it to the panel; the list is returned
    // so that the caller can fill and wire it. The captures by reference are sound because the
    // lambda is used only during this call.
    auto liste = [&](const QString &gbx, const QString &caption, const QString &name) {
        auto *box = new ui::GroupBox(panel, gbx, caption);
        auto *l = new QVBoxLayout(box);
        auto *combo = new ui::ComboBox(box, name);
        l->addWidget(combo);
        v->addWidget(box);
        return combo;
    };
    ui::ComboBox *tiers =
        liste(u"GbxNommageTiers"_s, u"Nom des Tiers Facturés"_s, u"CbxNommageTiers"_s);
    ui::ComboBox *docs = liste(u"GbxNommageDocs"_s, u"Nom des documents - Facturation"_s,
                               u"CbxNommageDocs"_s);
    // The lists are filled before their OnChange is set, so filling them cannot be taken for a
    // choice by the user.
    RemplirCbxNommage(*tiers, *docs);
    tiers->OnChange = [this] { CbxNommageTiersChange(this); };
    docs->OnChange = [this] { CbxNommageDocsChange(this); };
    auto *logos = new ui::Button(panel, u"BtnPresDocsLogos"_s,
                                 u"Présentation Documents\n[ Insertion Logos ]"_s);
    logos->setMinimumHeight(48);
    LierCommande(logos, logos->OnClick, u"LnkParamPresStyleClick"_s);
    v->addWidget(logos);
    auto *recherche = new ui::GroupBox(panel, u"GbxRechDocsNav"_s, u"Recherche documents"_s);
    auto *r = new QVBoxLayout(recherche);
    auto *consulter =
        new ui::SpeedButton(recherche, u"BtnRechDocsNav"_s, u"Consulter - Éditer - Envoyer"_s);
    consulter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    consulter->setIcon(Pictogramme(Picto::Recherche, palette().color(QPalette::Highlight), 24));
    // The search button has no command of its own: its state depends on PopRechDocs, first on its
    // existence and later on its entries.
    Deroulant(consulter, PopRechDocs);
    r->addWidget(consulter);
    v->addWidget(recherche);
    return panel;
}

// Presentation "A": the header panels and the icon panel.
void TPrincipal::CreerPresentationA(QWidget *Haut, QVBoxLayout *Layout)
{
    // A single filter, owned by the window, serves the buttons of the three panels.
    auto *survol = new SurvolGras(this);
    // Makes one header panel and adds it to the layout, so the order of the calls is the order on
    // screen. The buttons are only parented to the panel, in no layout: FormResize gives them
    // their width and position.
    auto entete = [&](const QString &name, const QString &caption,
                      std::initializer_list<BoutonTexte> boutons) {
        auto *panel = new ui::HeaderPanel(Haut, name, caption);
        panel->setFixedHeight(kHauteurEntete);
        for (const BoutonTexte &b : boutons) {
            auto *button = new ui::SpeedButton(panel, U(b.Name), U(b.Caption));
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            button->setAutoRaise(true);
            button->setFixedHeight(kHauteurBoutonTexte);
            Gras(button);
            // Without tracking, Qt sends mouse moves only while a button is held down, and the
            // hover filter would miss them.
            button->setMouseTracking(true);
            button->installEventFilter(survol);
            LierCommande(button, button->OnClick, U(b.Commande));
        }
        Layout->addWidget(panel);
        return panel;
    };
    // FormResize looks for four buttons with the prefix QBtn and three each for RBtn and SBtn.
    // Adding or removing one here means changing the count there.
    NxHeaderPanel1 = entete(u"NxHeaderPanel1"_s, u"   Factures"_s,
                            {{"QBtnA", "Nouvelle Facture", "QBtnAClick"},
                             {"QBtnB", "Consulter - Rééditer", "QBtnBClick"},
                             {"QBtnC", "Facture > B.L.", "QBtnCClick"},
                             {"QBtnD", "Paiements", "QBtnDClick"}});
    NxHeaderPanel2 = entete(u"NxHeaderPanel2"_s, u"   Devis"_s,
                            {{"RBtnA", "Nouveau Devis", "RBtnAClick"},
                             {"RBtnB", "Consulter - Rééditer", "RBtnBClick"},
                             {"RBtnC", "Devis > Facture", "RBtnCClick"}});
    NxHeaderPanel3 = entete(u"NxHeaderPanel3"_s, u"   Bons de livraison "_s,
                            {{"SBtnA", "Nouveau Bon de Livraison", "SBtnAClick"},
                             {"SBtnB", "Consulter - Rééditer", "SBtnBClick"},
                             {"SBtnC", "B.L. > Facture", "SBtnCClick"}});
    PnlMilieuEcran = new ui::Panel(Haut, u"PnlMilieuEcran"_s);
    auto *row = new QHBoxLayout(PnlMilieuEcran);
    row->setContentsMargins(8, 4, 8, 4);
    // The suffix keeps the object names apart from those of presentation "B", for instance
    // BtnThemeEcranA and BtnThemeEcranB.
    BoutonsIcones(PnlMilieuEcran, row, u"A"_s, false);
    row->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The header panels have a fixed height, so this panel takes all the height that is left. That
    // remainder is what gets recorded for presentation "A".
    Layout->addWidget(PnlMilieuEcran, 1);
}

// The icon buttons of presentations "A" and "B", left to right.
void TPrincipal::BoutonsIcones(QWidget *Parent, QBoxLayout *Row, const QString &Suffixe, bool OrdreB)
{
    const QColor tint = palette().color(QPalette::Highlight);
    auto *theme = BoutonIcone(Parent, u"BtnThemeEcran"_s + Suffixe, u"Thème Écran"_s, {},
                              Pictogramme(Picto::Theme, tint, 32), u"LancementEcranSkins"_s);
    auto *courrier = BoutonIcone(Parent, u"BtnCourrier"_s + Suffixe, u"Courrier"_s, {},
                                 Pictogramme(Picto::Courrier, tint, 32), u"LancementCourrier"_s);
    auto *rappels = BoutonIcone(Parent, u"BtnRappels"_s + Suffixe, {}, u"Gestion de rappels ..."_s,
                                Pictogramme(Picto::Rappels, tint, 32),
                                u"LancementCreationRappels"_s);
    auto *contacts = BoutonIcone(Parent, u"BtnContacts"_s + Suffixe, {},
                                 u"Répertoire Téléphonique ..."_s,
                                 Pictogramme(Picto::Contacts, tint, 32), u"LancementAgenda"_s);
    // Built by hand because BoutonIcone is meant for buttons that run a command, while this one
    // opens the search menu.
    auto *recherche =
        new ui::SpeedButton(Parent, u"BtnRechDocs"_s + Suffixe, u"Recherche de documents"_s);
    recherche->setIcon(Pictogramme(Picto::Recherche, tint, 32));
    recherche->setIconSize(QSize(32, 32));
    recherche->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    recherche->setAutoRaise(true);
    Deroulant(recherche, PopRechDocs);
    auto *rapide = BoutonIcone(Parent, u"BtnSaisieRapide"_s + Suffixe, {},
                               u"Saisie Rapide / Code Barre ..."_s,
                               Pictogramme(Picto::SaisieRapide, tint, 32),
                               u"BtnLanctRepertoireTelClick"_s);
    // Both rows hold the same six buttons; only the place of the mail button differs, second in
    // "A" and fourth in "B".
    const std::vector<QWidget *> ordre =
        OrdreB ? std::vector<QWidget *>{theme, rappels, contacts, courrier, recherche, rapide}
               : std::vector<QWidget *>{theme, courrier, rappels, contacts, recherche, rapide};
    for (QWidget *w : ordre)
        Row->addWidget(w);
    // Keeps the buttons together on the left when the row is wider than they are.
    Row->addStretch(1);
}

// Presentation "B": the big buttons, placed by FormResize.
void TPrincipal::CreerPresentationB(QWidget *Haut, QVBoxLayout *Layout)
{
    // The box has no layout, so its children stay where FormResize puts them. A widget added here
    // needs a position there as well.
    GbxPresentation2 = new ui::GroupBox(Haut, u"GbxPresentation2"_s);
    struct Gros {
        const char *Name, *Caption, *Commande;
        ui::PopupMenu *Menu;
        QColor Teinte;
    };
    // The colours are those of the first four tile groups, taken by index. A null menu is allowed
    // and only removes the right-click menu.
    const Gros gros[] = {
        {"Pres2BtnPpalFacture", "FACTURE", "QBtnAClick", PpMnPres2BtnFacture, CouleurGroupe(0)},
        {"Pres2BtnPpalDevis", "DEVIS", "RBtnAClick", PpMnPres2BtnDevis, CouleurGroupe(1)},
        {"Pres2BtnPpalBonLivraison", "BON DE LIVRAISON", "SBtnAClick", PpMnPres2BtnBLivraison,
         CouleurGroupe(2)},
        {"Pres2BtnPpalBonCde", "BON DE COMMANDE", "LnkBdcNouveauClick", PpMnPres2BtnBCde,
         CouleurGroupe(3)}};
    for (const Gros &g : gros) {
        auto *button = new ui::SpeedButton(GbxPresentation2, U(g.Name), U(g.Caption));
        button->setIcon(Pictogramme(Picto::Document, g.Teinte, 72));
        button->setIconSize(QSize(72, 72));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        // FormResize passes the width of the first of these buttons to LayoutUpperArea as the
        // width of all four, so they must stay equal.
        button->setFixedSize(kGrosBouton, kGrosBouton);
        Gras(button);
        LierCommande(button, button->OnClick, U(g.Commande));
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        // The signal gives the point in the button's own coordinates, hence the conversion to
        // screen coordinates. With the button as context, the connection ends when the button
        // does.
        if (ui::PopupMenu *menu = g.Menu)
            QObject::connect(button, &QWidget::customContextMenuRequested, button,
                             [button, menu](const QPoint &at) { menu->Popup(button->mapToGlobal(at)); });
    }
    auto *reglements = new ui::Button(GbxPresentation2, u"BtnRgltPopUp"_s, u"Règlements"_s);
    reglements->setFixedSize(kGrosBouton, kHauteurBtnRglt);
    LierCommande(reglements, reglements->OnClick, u"BtnRgltPopUpClick"_s);
    auto *bas = new QWidget(GbxPresentation2);
    // FormResize finds the row by this name and uses the result without a test, so the name must
    // not change on one side only.
    bas->setObjectName(u"PnlPresentation2Bas"_s);
    auto *row = new QHBoxLayout(bas);
    row->setContentsMargins(0, 0, 0, 0);
    BoutonsIcones(bas, row, u"B"_s, true);
    Layout->addWidget(GbxPresentation2, 1);
}

// Presentation "C": three tile controls on top of each other.
void TPrincipal::CreerPresentationC(QWidget *Haut, QVBoxLayout *Layout)
{
    GbxPresentationTLS = new ui::GroupBox(Haut, u"GbxPresentationTLS"_s);
    auto *grid = new QGridLayout(GbxPresentationTLS);
    grid->setContentsMargins(0, 0, 0, 0);
    // Builds one tile control from its table. The flag marks the two secondary controls, whose
    // first group is grey and whose commands lead back to the main tiles.
    auto tuiles = [&](const QString &name, const QString &title,
                      const std::vector<GroupeTuiles> &groupes, bool secondaire) {
        auto *tiles = new ui::TileControl(GbxPresentationTLS, name);
        tiles->SetTitle(title);
        for (const GroupeTuiles &g : groupes) {
            // The number returned serves twice: it places the tiles in their group and chooses the
            // group's colour.
            const int group = tiles->AddGroup();
            for (const Tuile &t : g) {
                ui::TileItem *item =
                    tiles->AddItem(group, U(t.Name), U(t.Caption), t.Taille, U(t.Texte2));
                item->SetColor(secondaire && group == 0 ? QColor(0x60, 0x6c, 0x78)
                                                        : CouleurGroupe(group));
                // Tiles without a command are wired by name after the loops.
                if (!t.Commande)
                    continue;
                const QString commande = U(t.Commande);
                if (secondaire) {
                    // The command, then the main tiles again, whatever the
                    // command did.
                    item->OnClick = [this, item, commande] {
                        ui::RunHandler([&] { ExecuterCommande(*this, commande, item); });
                        Tiles_RetourAccueilClick();
                    };
                    // LierCommande would install a handler that only runs the command, so the pair
                    // is registered by hand to keep the tile in the availability check.
                    CommandesSurfaces.emplace_back(item, commande);
                } else {
                    LierCommande(item, item->OnClick, commande);
                }
            }
        }
        // The three controls share one cell, so each fills the whole box and the visible or
        // topmost one is what the user sees.
        grid->addWidget(tiles, 0, 0);
        return tiles;
    };
    Tile_Acc_CHOIX = tuiles(u"Tile_Acc_CHOIX"_s, u"Envoi Mail - Sélection type de documents"_s,
                            TuilesMail(), true);
    Tile_Acc_OPTION = tuiles(u"Tile_Acc_OPTION"_s, u"Paramètrages"_s, TuilesOptions(), true);
    Tile_Acc_PPAL = tuiles(u"Tile_Acc_PPAL"_s, {}, TuilesAccueil(), false);
    // Puts the main tiles in front for now; the other two are really hidden when
    // Tiles_RetourAccueilClick runs.
    Tile_Acc_PPAL->raise();
    // Needs the main tiles to exist already. The pointer is kept because AppliquerPlan changes the
    // size of this tile.
    Tiles_Fixe_GESTION = Find<ui::TileItem>(u"Tiles_Fixe_GESTION"_s);
    Tiles_Fixe_GESTION->OnClick = [this] { Tiles_Fixe_GESTIONClick(); };
    for (const QString &retour : {u"Tiles_Choix_Retour"_s, u"Tiles_Option_Retour"_s})
        Find<ui::TileItem>(retour)->OnClick = [this] { Tiles_RetourAccueilClick(); };
    Layout->addWidget(GbxPresentationTLS, 1);
}

// The lower area: the document tabs or the links panel.
void TPrincipal::CreerZoneBasse()
{
    PnlPpalBas = new ui::Panel(cxSplitter2, u"PnlPpalBas"_s);
    auto *bas = new QVBoxLayout(PnlPpalBas);
    bas->setContentsMargins(0, 0, 0, 0);
    bas->setSpacing(0);
    // The documents panel is not created here: it must exist before this call, and it moves under
    // the lower panel, which then owns it.
    PnlBasDocuments->setParent(PnlPpalBas);
    bas->addWidget(PnlBasDocuments);
    bas->addWidget(CreerPanneauLiens(PnlPpalBas));
    // The panel lives as long as the window and goes with it: nothing is to
    // be told of its end, when the window is already half destroyed.
    QObject::disconnect(PanneauLiens, &QObject::destroyed, this, nullptr);
    // The name is set after creation, replacing any given by CreerPanneauLiens.
    PanneauLiens->setObjectName(u"GbxPresentationC3"_s);
    // Stays hidden until a plan for the lower area asks for the links instead of the documents.
    PanneauLiens->hide();
}

void TPrincipal::AppliquerPlan(const PresentationPlan &Plan)
{
    // The two halves of a plan are independent: a missing one leaves its area exactly as it is.
    if (Plan.Upper) {
        const QString &code = Plan.Upper->Code;
        // At most one of the three is true; a code other than these hides all the presentations.
        const bool a = code == u"A", b = code == u"B", c = code == u"C";
        for (QWidget *w : {static_cast<QWidget *>(NxHeaderPanel1),
                           static_cast<QWidget *>(NxHeaderPanel2),
                           static_cast<QWidget *>(NxHeaderPanel3),
                           static_cast<QWidget *>(PnlMilieuEcran)})
            w->setVisible(a);
        GbxPresentation2->setVisible(b);
        GbxPresentationTLS->setVisible(c);
        if (c) {
            // Both sizes are set explicitly, so a tile enlarged by one plan returns to regular
            // with the next.
            Tiles_Fixe_GESTION->SetTileSize(Plan.Upper->LargeManagementTile
                                                ? ui::TileItem::Size::Large
                                                : ui::TileItem::Size::Regular);
            // Each time the tiles are applied they open on the main page, even if a secondary page
            // was showing before.
            Tiles_RetourAccueilClick();
        }
        // For "A" the plan's height covers the icon panel only, so the three header panels are
        // added. A height of 100 gives 100 + 3 * kHauteurEntete, and cxSplitter2Moved takes the
        // same amount off again before recording.
        const int top = Plan.Upper->Height + (a ? 3 * kHauteurEntete : 0);
        // Guarantees the lower area about 200 even when the splitter is still small. With top 300
        // and a splitter of 400, total is 500; Qt then fits the two sizes to the real height in
        // proportion.
        const int total = std::max(cxSplitter2->height(), top + 200);
        // The handle lies between the two parts and belongs to neither, so its width comes off the
        // lower one.
        cxSplitter2->setSizes({top, total - top - cxSplitter2->handleWidth()});
    }
    if (Plan.Lower) {
        // Exactly one of the two panels is shown: the documents, or the links when the plan has no
        // documents.
        PnlBasDocuments->setVisible(Plan.Lower->Documents);
        PanneauLiens->setVisible(!Plan.Lower->Documents);
        PanneauLiens->NextGrid1->setVisible(Plan.Lower->LinkGrids);
        PanneauLiens->NextGrid2->setVisible(Plan.Lower->LinkGrids);
    }
}

void TPrincipal::MajDisponibiliteCommandes()
{
    // An entry whose control is null is passed over. The others follow the availability of their
    // command, whatever surface they belong to.
    for (const auto &[control, commande] : CommandesSurfaces)
        if (control)
            control->setEnabled(CommandeDisponible(commande));
    // Drop-down buttons have no command in the list, so they are looked up by type and by the mark
    // set in Deroulant. One without a menu is left as Deroulant set it, disabled.
    for (QToolButton *button : findChildren<QToolButton *>())
        if (button->property(kDeroulant).toBool() && button->menu())
            button->setEnabled(MajDisponibiliteMenu(*button->menu()));
}

void TPrincipal::Tiles_Fixe_EnvoiMailClick()
{
    // The mail tiles are shown and raised before the main ones are hidden, so the shared cell
    // always has a visible control.
    Tile_Acc_CHOIX->show();
    Tile_Acc_CHOIX->raise();
    Tile_Acc_PPAL->hide();
}

void TPrincipal::Tiles_Fixe_GESTIONClick()
{
    // Same exchange for the settings tiles; the mail tiles are hidden too, as they occupy the same
    // cell.
    Tile_Acc_OPTION->show();
    Tile_Acc_OPTION->raise();
    Tile_Acc_PPAL->hide();
    Tile_Acc_CHOIX->hide();
}

void TPrincipal::Tiles_RetourAccueilClick()
{
    // Hides both secondary controls without asking which one was open, so it can be called from
    // any state: from a return tile, after a secondary tile's command, or when a plan shows the
    // tiles.
    Tile_Acc_CHOIX->hide();
    Tile_Acc_OPTION->hide();
    Tile_Acc_PPAL->show();
    Tile_Acc_PPAL->raise();
}

void TPrincipal::LnkCreerAutresDocsClick()
{
    // The group is hidden by default and has to be made visible before it becomes the active one.
    NavGrpAutresDocuments->SetGroupVisible(true);
    dxNavBar1->SetActiveGroup(NavGrpAutresDocuments);
}

void TPrincipal::LnkRetourDocsFreDevClick()
{
    // Undoes LnkCreerAutresDocsClick: the group disappears and the bar goes back to its first
    // group.
    NavGrpAutresDocuments->SetGroupVisible(false);
    dxNavBar1->SetActiveGroup(NavGrpFacturesDevis);
}

void TPrincipal::dxNavBar1GroupClick(ui::NavBarGroup *Group)
{
    // Opening any other group closes the temporary one, so it does not linger once the user has
    // moved on.
    if (Group != NavGrpAutresDocuments)
        NavGrpAutresDocuments->SetGroupVisible(false);
}

void TPrincipal::cxSplitter2Moved()
{
    // Index 0 is the upper area, which was added to the splitter first.
    const QList<int> sizes = cxSplitter2->sizes();
    if (sizes.isEmpty())
        return;
    // The upper part of presentation "A" is the icon panel under the three
    // header panels, which keep their height.
    const QString &code = CodeEcrPpalPresentation;
    // The inverse of the sum in AppliquerPlan. Both must count the header panels alike, or the
    // recorded height would shift each time it is applied again.
    const int height = code == u"A" ? sizes.front() - 3 * kHauteurEntete : sizes.front();
    // In "A" the handle can end up higher than the three header panels need, which makes the
    // difference negative; 0 is recorded then.
    EnregHauteurPresentationHaut(code, std::max(height, 0));
}

void TPrincipal::FormResize()
{
    // A resize can arrive before the surfaces are built, and this test covers that case. The other
    // widgets used below are not tested, so they must exist once this panel does.
    if (!NxHeaderPanel3)
        return;
    auto *facture = Find<ui::SpeedButton>(u"Pres2BtnPpalFacture"_s);
    // The third header panel stands for all three, since they share one layout and so one width.
    // The calculation returns positions and widths only; the moves are done here.
    const UpperLayout l = LayoutUpperArea(NxHeaderPanel3->width(), GbxPresentation2->width(),
                                          facture->width(), PanneauLiens->height());
    // 5 below the strip of the header panel, within the height reserved by kHauteurEntete.
    const int y = ui::HeaderPanel::kHeaderHeight + 5;
    // Places one row of lettered buttons with a gap of 6, starting at 8. With a width of 100 the
    // four QBtn buttons stand at 8, 114, 220 and 326.
    auto rangee = [&](const char *prefix, int count, int width) {
        for (int i = 0; i < count; ++i) {
            auto *button =
                Find<ui::SpeedButton>(U(prefix) + QChar(u'A' + i));
            // A very narrow window could give a tiny or negative width; 40 is the least, and the
            // position on the next line uses the same limit so that buttons never overlap.
            button->setFixedWidth(std::max(width, 40));
            button->move(8 + i * (std::max(width, 40) + 6), y);
        }
    };
    // The counts must match the buttons made in CreerPresentationA, because a name that is not
    // found would be used as a null pointer.
    rangee("QBtn", 4, l.QBtnWidth);
    rangee("RBtn", 3, l.RSBtnWidth);
    rangee("SBtn", 3, l.RSBtnWidth);
    // Listed from left to right, in the order of the positions in Pres2Lefts.
    const char *gros[] = {"Pres2BtnPpalFacture", "Pres2BtnPpalDevis", "Pres2BtnPpalBonLivraison",
                          "Pres2BtnPpalBonCde"};
    for (int i = 0; i < 4; ++i)
        Find<ui::SpeedButton>(U(gros[i]))->move(l.Pres2Lefts[i], l.Pres2Top);
    // Just under the big buttons: with Pres2Top at 20 this is 176, and the icon row below then
    // starts at 216.
    const int sousGros = l.Pres2Top + kGrosBouton + 6;
    Find<ui::Button>(u"BtnRgltPopUp"_s)->move(l.BtnRgltPopUpLeft, sousGros);
    auto *rangeeBas = GbxPresentation2->findChild<QWidget *>(u"PnlPresentation2Bas"_s);
    // The icon row lines up with the first big button but keeps at least 8 from the edge, even if
    // that button starts further left.
    const int left = std::max(l.Pres2Lefts[0], 8);
    // The same margin is left on both sides: a box 900 wide with left at 20 gives a row of 860.
    // The lower limit of 0 avoids a negative width in a very narrow box.
    rangeeBas->setGeometry(left, sousGros + kHauteurBtnRglt + 10,
                           std::max(GbxPresentation2->width() - 2 * left, 0),
                           rangeeBas->sizeHint().height());
}

void TPrincipal::LargeurPanneauGauche(int Largeur)
{
    // A width of zero or less is ignored, as is a call made before the panel exists, so the
    // present width stays.
    if (!EcrPpalPanelGauche || Largeur <= 0)
        return;
    // The left splitter gives the rest of the width to the right area.
    if (auto *corps = qobject_cast<QSplitter *>(EcrPpalPanelGauche->parentWidget())) {
        // The present total is kept when it leaves room for the right area: 1200 with a width of
        // 257 gives 257 and 943. Before the first layout the sizes may be 0, and 1000 is then
        // assumed for the right.
        const QList<int> tailles = corps->sizes();
        const int total = tailles.size() == 2 && tailles[0] + tailles[1] > Largeur ? tailles[0] + tailles[1]
                                                                                   : Largeur + 1000;
        corps->setSizes({Largeur, total - Largeur});
    }
    // Also sets the width directly, so that the panel has it even when its parent is not a
    // splitter.
    EcrPpalPanelGauche->resize(Largeur, EcrPpalPanelGauche->height());
}
