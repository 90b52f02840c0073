// The operations on the document selected in the main grid (print or mail,
// convert, copy onto a new document, modify, state and comment, presentation
// settings of its kind), and the buttons and menus of the document tabs that
// run them. Each operation opens a form of another subsystem through the
// table of openers; a control whose form is not registered is disabled.

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>
#include <vector>

#include "app/core/values/document_kind.h"
#include "app/principal/commands.h"
#include "app/core/openers/form_openers.h"
#include "app/core/openers/mail_request.h"
#include "app/windows/frm_gauge.h"
#include "app/principal/principal.h"
#include "app/core/openers/print_request.h"
#include "platform/ui/buttons.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/ui/handler.h"
#include "platform/ui/menus.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kCommandeNouveauBdc = u"LnkBdcNouveauClick"_s;

const QString kRemarque = u"Remarque..."_s;

// Columns of the grid that the operations read.
constexpr int ColIdDoc = 0;
constexpr int ColIdTiers = 6;
constexpr int ColIdEtat = 8;
constexpr int ColIdComt = 9;

void PasDeSelection(TPrincipal &p, const QString &Suite)
{
    p.TskMessageBox(0, QString(), QString(), u"Sélectionnez une ligne sur la liste.\r"_s + Suite,
                    u"Remarque - Pas de sélection de ligne..."_s, 64);
}

// The selection check of every operation on the selected row: a document
// recorded by a click and a row selected in the grid. Suite is the second
// line of the message.
void ControleSelection(TPrincipal &p,
                       const QString &Suite = u"Ou Utilisez le menu clic-droit sur la grille."_s)
{
    if (p.FrmPIdDoc == 0 || p.NextGridPal->SelectedRow() < 0) {
        PasDeSelection(p, Suite);
        ui::Abort();
    }
    if (p.NextGridPal->RowCount() == 0)
        ui::Abort();
}

QString Cellule(TPrincipal &p, int Colonne)
{
    return p.NextGridPal->Cell(Colonne, p.NextGridPal->SelectedRow()).trimmed();
}

void DocumentNonIdentifie(TPrincipal &p)
{
    p.TskMessageBox(0, QString(), QString(),
                    u"[Document non identifié]\rLe document ne peut pas être identifié. Relancez l'application."_s,
                    kRemarque, 64);
    ui::Abort();
}

void TiersNonIdentifie(TPrincipal &p)
{
    p.TskMessageBox(0, QString(), QString(),
                    u"[Tiers non identifié]\rLe tiers modifié ne peut pas être identifié. Relancez l'application."_s,
                    kRemarque, 64);
    ui::Abort();
}

// An id of the selected row as an integer, the only form in which it goes
// further; empty gives Vide. A cell that holds no integer cannot name a
// document: it is reported as one that cannot be identified.
int IdCellule(TPrincipal &p, int Colonne, int Vide)
{
    const QString text = Cellule(p, Colonne);
    if (text.isEmpty())
        return Vide;
    bool ok = false;
    const int id = text.toInt(&ok);
    if (!ok || id < 0)
        DocumentNonIdentifie(p);
    return id;
}

// The document id of the selected row: the message and the end when the
// cell is empty or names no document.
int IdDocSelection(TPrincipal &p)
{
    const int id = IdCellule(p, ColIdDoc, 0);
    if (id <= 0)
        DocumentNonIdentifie(p);
    return id;
}

// The party id of the selected row (0: a party that is not registered).
int IdTiersSelection(TPrincipal &p)
{
    const int id = IdCellule(p, ColIdTiers, -1);
    if (id < 0)
        TiersNonIdentifie(p);
    return id;
}

// The grid is refreshed on every way out, messages and failures included.
struct RafraichirEnSortant {
    TPrincipal &p;
    ~RafraichirEnSortant() { p.MajNgTabul(QString()); }
};

bool Disponible(const QString &Forme) { return TFormOpeners::Instance().Disponible(Forme); }

// What a button or menu item of a tab runs.
enum class Action {
    Imprimer,
    Mail,
    Convertir,
    Modifier,
    Supprimer,
    CopieSur,
    Etat,
    Valider,
    // The presentation sub-menu of the tab's menu.
    Presentation,
    // Shows the tab's menu under the button.
    AutresActions,
    NouveauBdc,
};

struct Element {
    Action Quoi;
    QString Nom;
    QString Caption;
};

// The presentation sub-menu: its caption and whether the issuer address
// comes before the style.
struct SousMenuPresentation {
    QString Caption;
    bool AdresseAvantStyle;
};

struct ActionsOnglet {
    TSorteDoc TypeDoc;
    std::vector<Element> Boutons;
    // Items of the tab's menu; the presentation sub-menu stands where its
    // Action is.
    std::vector<Element> Menu;
    SousMenuPresentation Presentation;
};

const std::array<ActionsOnglet, 6> &TableOnglets()
{
    using A = Action;
    static const std::array<ActionsOnglet, 6> onglets{{
        {sortes::Facture,
         {{A::Imprimer, u"Reedition"_s, u"Réedition"_s},
          {A::Mail, u"Mail"_s, u"Envoi / Mail"_s},
          {A::AutresActions, u"AutresActions"_s, u"Autres actions"_s}},
         {{A::Convertir, u"Convertir"_s, u"Convertir en B.L."_s},
          {A::Modifier, u"Modifier"_s, u"Modifier ..."_s},
          {A::Supprimer, u"Supprimer"_s, u"Supprimer ..."_s},
          {A::Imprimer, u"Imprimer"_s, u"Imprimer - Visualiser ..."_s},
          {A::Mail, u"Mail"_s, u"Envoi / Mail ..."_s},
          {A::CopieSur, u"CopieSur"_s, u"Copie Sur ..."_s},
          {A::Presentation, u"Presentation"_s, {}},
          {A::Etat, u"Etat"_s, u"Modifier Etat, Commentaire ..."_s}},
         {u"Présentation [Factures] ..."_s, false}},
        {sortes::Facture,
         {{A::Imprimer, u"Reedition"_s, u"Réedition"_s},
          {A::Imprimer, u"Editer"_s, u"Editer la facture"_s},
          {A::Mail, u"Mail"_s, u"Envoi / Mail"_s},
          {A::AutresActions, u"AutresActions"_s, u"Autres actions ..."_s}},
         {{A::Imprimer, u"Editer"_s, u"Editer - Visualiser ..."_s},
          {A::Mail, u"Mail"_s, u"Envoi / Mail ..."_s},
          {A::Convertir, u"Convertir"_s, u"Convertir en B.L."_s},
          {A::Modifier, u"Modifier"_s, u"Modifier ..."_s},
          {A::Supprimer, u"Supprimer"_s, u"Supprimer ..."_s},
          {A::CopieSur, u"CopieSur"_s, u"Copie Sur ..."_s},
          {A::Presentation, u"Presentation"_s, {}},
          {A::Etat, u"Etat"_s, u"Modifier Etat, Commentaire ..."_s}},
         {u"Présentation [Factures] ..."_s, true}},
        {sortes::Facture,
         {{A::Valider, u"Validation"_s, u"Validation"_s},
          {A::Mail, u"Mail"_s, u"Envoi / Mail"_s},
          {A::AutresActions, u"AutresActions"_s, u"Autres actions ..."_s}},
         {{A::Valider, u"Valider"_s, u"Valider la facture ..."_s},
          {A::Convertir, u"Convertir"_s, u"Convertir en B.L."_s},
          {A::Imprimer, u"Imprimer"_s, u"Imprimer ..."_s},
          {A::Mail, u"Mail"_s, u"Envoi / Mail ..."_s},
          {A::Modifier, u"Modifier"_s, u"Modifier ..."_s},
          {A::Supprimer, u"Supprimer"_s, u"Supprimer ..."_s},
          {A::CopieSur, u"CopieSur"_s, u"Copie Sur ..."_s},
          {A::Presentation, u"Presentation"_s, {}},
          {A::Etat, u"Etat"_s, u"Modifier Etat, Commentaire ..."_s}},
         {u"Présentation [Factures]..."_s, false}},
        {sortes::Devis,
         {{A::Imprimer, u"Reedition"_s, u"Réedition"_s},
          {A::Mail, u"Mail"_s, u"Envoi / Mail"_s},
          {A::AutresActions, u"AutresActions"_s, u"Autres actions ..."_s}},
         {{A::Convertir, u"Convertir"_s, u"Convertir en Facture ..."_s},
          {A::Modifier, u"Modifier"_s, u"Modifier ..."_s},
          {A::Supprimer, u"Supprimer"_s, u"Supprimer ..."_s},
          {A::Imprimer, u"Imprimer"_s, u"Imprimer - Visualiser ..."_s},
          {A::Mail, u"Mail"_s, u"Envoi / Mail ..."_s},
          {A::CopieSur, u"CopieSur"_s, u"Copie Sur ..."_s},
          {A::Presentation, u"Presentation"_s, {}},
          {A::Etat, u"Etat"_s, u"Modifier Etat, Commentaire ..."_s}},
         {u"Présentation [Devis] ..."_s, false}},
        {sortes::BonLivraison,
         {{A::Imprimer, u"Reedition"_s, u"Réedition"_s},
          {A::Mail, u"Mail"_s, u"Envoi / Mail"_s},
          {A::AutresActions, u"AutresActions"_s, u"Autres actions ..."_s}},
         {{A::Convertir, u"Convertir"_s, u"Convertir en facture ..."_s},
          {A::Modifier, u"Modifier"_s, u"Modifier ..."_s},
          {A::Supprimer, u"Supprimer"_s, u"Supprimer ..."_s},
          {A::Imprimer, u"Imprimer"_s, u"Imprimer - Visualiser  ..."_s},
          {A::Mail, u"Mail"_s, u"Envoi / Mail ..."_s},
          {A::CopieSur, u"CopieSur"_s, u"Copie Sur ..."_s},
          {A::Presentation, u"Presentation"_s, {}},
          {A::Etat, u"Etat"_s, u"Modifier Etat, Commentaire ..."_s}},
         {u"Présentation [B.L.] ..."_s, false}},
        {sortes::BonCommande,
         {{A::NouveauBdc, u"Creer"_s, u"Créer"_s},
          {A::Mail, u"Mail"_s, u"Envoi / Mail"_s},
          {A::AutresActions, u"AutresActions"_s, u"Autres actions ..."_s}},
         {{A::Imprimer, u"Imprimer"_s, u"Imprimer - visualiser ..."_s},
          {A::Mail, u"Mail"_s, u"Envoi / Mail ..."_s},
          {A::Modifier, u"Modifier"_s, u"Modifier ..."_s},
          {A::Supprimer, u"Supprimer"_s, u"Supprimer ..."_s},
          {A::CopieSur, u"CopieSur"_s, u"Copie Sur ... "_s},
          {A::Presentation, u"Presentation"_s, {}},
          {A::Etat, u"Etat"_s, u"Modifier Etat, Commentaire ..."_s}},
         {u"Présentation [B. Cdes] ..."_s, false}},
    }};
    return onglets;
}

// The pages of the presentation sub-menu, in the order of the menu.
struct PagePresentation {
    QString Nom;
    QString Caption;
    int SousMenu;
};

std::vector<PagePresentation> PagesPresentation(bool AdresseAvantStyle)
{
    const PagePresentation logo{u"Logo"_s, u"Logo ..."_s, 1};
    const PagePresentation style{u"Style"_s, u"En-Tête [Présentation - Style] ..."_s, 2};
    const PagePresentation adresse{u"Adresse"_s, u"En-Tête [Adresse Emetteur] ..."_s, 3};
    const PagePresentation pied{u"Pied"_s, u"Pied - Mentions bas de page ..."_s, 4};
    if (AdresseAvantStyle)
        return {logo, adresse, style, pied};
    return {logo, style, adresse, pied};
}

// Whether what a control runs can run: its form is registered; printing
// also needs the layout of the tab's kind, mailing the mail sender.
bool ActionDisponible(Action Quoi, TSorteDoc TypeDoc = sortes::Aucune)
{
    switch (Quoi) {
    case Action::Imprimer:
        return Disponible(formes::MoteurImpression) && ImpressionDisponible(TypeDoc);
    case Action::Mail:
        return Disponible(formes::MoteurImpression) && ImpressionDisponible(TypeDoc) && Disponible(envoimail::Forme);
    case Action::Convertir:
        return Disponible(formes::Conversion);
    case Action::Modifier:
    case Action::CopieSur:
        return Disponible(formes::SaisieEntete);
    case Action::Etat:
        return Disponible(formes::EtatCommentaire);
    case Action::Presentation:
        return Disponible(formes::PresentationDoc);
    case Action::NouveauBdc:
        return CommandeDisponible(kCommandeNouveauBdc);
    case Action::Supprimer:
    case Action::Valider:
    case Action::AutresActions:
        return true;
    }
    return false;
}

void Executer(TPrincipal &p, Action Quoi, TSorteDoc TypeDoc, QWidget *Source, ui::PopupMenu *Menu)
{
    switch (Quoi) {
    case Action::Imprimer:
        p.FrmPpalEditionDocX(TypeDoc, 1, false);
        break;
    case Action::Mail:
        p.FrmPpalEditionDocX(TypeDoc, 1, true);
        break;
    case Action::Convertir:
        p.ConversionDocGrille(TypeDoc);
        break;
    case Action::Modifier:
        p.ModifDocGrille(TypeDoc);
        break;
    case Action::Supprimer:
        p.SupprDocGrille(TypeDoc);
        break;
    case Action::CopieSur:
        p.CopieSurDocGrille(TypeDoc);
        break;
    case Action::Etat:
        p.ModifDocCommentEtat(TypeDoc);
        break;
    case Action::Valider:
        p.BtnTab2ValidationClick(Source);
        break;
    case Action::AutresActions:
        // The menu opens with its top-left corner on the button's own.
        Menu->Popup(Source->mapToGlobal(QPoint(0, 0)));
        break;
    case Action::NouveauBdc:
        ExecuterCommande(p, kCommandeNouveauBdc, Source);
        break;
    case Action::Presentation:
        break;
    }
}

} // namespace

void TPrincipal::CreationActionsOnglets()
{
    ui::PopupMenu *menus[] = {PopMenuTab0, PopMenuTab1, PopMenuTab2, PopMenuTab3, PopMenuTab4, PopMenuTab5};
    for (std::size_t i = 0; i < TableOnglets().size(); ++i) {
        const ActionsOnglet &onglet = TableOnglets()[i];
        const QString n = QString::number(i);
        const TSorteDoc kind = onglet.TypeDoc;
        ui::PopupMenu *menu = menus[i];
        ui::TabSheet *page = MultiPagePpal->Page(static_cast<int>(i));

        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 2, 0, 0);
        for (const Element &element : onglet.Boutons) {
            auto *button = new ui::Button(page, u"BtnTab"_s + n + element.Nom, element.Caption);
            button->OnClick = [this, quoi = element.Quoi, kind, button, menu] {
                Executer(*this, quoi, kind, button, menu);
            };
            DisponibiliteActionsOnglets.push_back(
                [button, quoi = element.Quoi, kind] { button->setEnabled(ActionDisponible(quoi, kind)); });
            if (element.Quoi == Action::Valider)
                BtnTab2Validation = button;
            row->addWidget(button);
        }
        row->addStretch(1);
        auto *pageLayout = qobject_cast<QBoxLayout *>(page->layout());
        if (!pageLayout)
            pageLayout = new QVBoxLayout(page);
        pageLayout->addLayout(row);

        for (const Element &element : onglet.Menu) {
            const QString name = u"MnTab"_s + n + element.Nom;
            if (element.Quoi == Action::Presentation) {
                ui::PopupMenu *sub = menu->AddSubMenu(name, onglet.Presentation.Caption);
                for (const PagePresentation &pres : PagesPresentation(onglet.Presentation.AdresseAvantStyle)) {
                    ui::MenuItem *item = sub->AddItem(name + pres.Nom, pres.Caption);
                    item->OnClick = [this, kind, page = pres.SousMenu] { PresentationDocGrille(kind, page); };
                }
                DisponibiliteActionsOnglets.push_back([sub] {
                    const bool enabled = ActionDisponible(Action::Presentation);
                    sub->menuAction()->setEnabled(enabled);
                    for (QAction *item : sub->actions())
                        item->setEnabled(enabled);
                });
                continue;
            }
            ui::MenuItem *item = menu->AddItem(name, element.Caption);
            item->OnClick = [this, quoi = element.Quoi, kind, menu] {
                Executer(*this, quoi, kind, NextGridPal, menu);
            };
            DisponibiliteActionsOnglets.push_back(
                [item, quoi = element.Quoi, kind] { item->setEnabled(ActionDisponible(quoi, kind)); });
        }
        // Forms registered after the window was made show as the menu opens.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [this] { MajActionsOnglets(); });
    }
    MajActionsOnglets();
}

void TPrincipal::MajActionsOnglets()
{
    for (const auto &maj : DisponibiliteActionsOnglets)
        maj();
}

void TPrincipal::FrmPpalEditionDocX(TSorteDoc TypeIdDoc, int TypeIdDecl, bool EnvoiMail)
{
    ControleSelection(*this);
    // The document printed is the one the last click recorded.
    TTravailImpression travail = TravailImpression({FrmPIdDoc}, TypeIdDecl, TypeIdDoc, DOSS_SCDECR_IMPR);
    if (EnvoiMail) {
        TImpressionMail &mail = travail.Mail.emplace();
        mail.DateDoc = FrmPStrDateDoc;
        mail.RefNumDoc = FrmPStrNumDoc;
    }
    TFormOpeners::Instance().Open(*this, formes::MoteurImpression, RequeteImpression(std::move(travail)));
}

void TPrincipal::ConversionDocGrille(TSorteDoc TypeDoc)
{
    RafraichirEnSortant rafraichir{*this};
    ControleSelection(*this);
    const int id = IdDocSelection(*this);
    using enum TSorteConversion;
    TSorteConversion origine, destination;
    switch (TypeDoc) {
    case sortes::Facture:
        origine = Facture, destination = BonLivraison;
        break;
    case sortes::Devis:
        origine = Devis, destination = Facture;
        break;
    case sortes::BonLivraison:
        origine = BonLivraison, destination = Facture;
        break;
    default:
        return;
    }
    TFormOpeners::Instance().Open(*this, formes::Conversion,
                                  TFormRequest::Remise(TDocumentAConvertir{id, origine, destination}));
}

void TPrincipal::CopieSurDocGrille(TSorteDoc TypeDoc)
{
    ControleSelection(*this);
    GaugeProgress progression(10);
    const int id = IdDocSelection(*this);
    const int party = IdTiersSelection(*this);
    progression.Position(50);
    // With CopieDocX "Y" the header entry loads the source document's header
    // and addresses (its PresentationFrm and sTabSheet2Show) before it shows.
    // No lock on printed invoices: the copy is a new document, and the editor
    // refreshes the grid when it is saved.
    const TFormRequest request{{entete::IdDocEnModif, QString::number(id)},
                               {entete::IdCltFeurEnModif, QString::number(party)},
                               {entete::IdTypeTiers, u"1"_s},
                               {entete::IdTypeDocTrait, QString::number(TypeDoc)},
                               {entete::EdtTypeAction, u"M"_s},
                               {entete::CopieDocX, u"Y"_s}};
    progression.Position(70);
    progression.Position(85);
    progression.Masquer();
    TFormOpeners::Instance().Open(*this, formes::SaisieEntete, request);
}

void TPrincipal::ModifDocGrille(TSorteDoc TypeDoc)
{
    ControleSelection(*this);
    RafraichirEnSortant rafraichir{*this};
    const int id = IdDocSelection(*this);
    const int party = IdTiersSelection(*this);
    if (TypeDoc == sortes::Facture && FactureEditeeBloquee(id)) {
        ui::ShowMessage(u"La facture [Editée] ne peut pas être modifiée."_s);
        ui::Abort();
    }
    TFormOpeners::Instance().Open(*this, formes::SaisieEntete,
                                  {{entete::IdTypeDocTrait, QString::number(TypeDoc)},
                                   {entete::EdtTypeAction, u"M"_s},
                                   {entete::IdTypeTiers, u"1"_s},
                                   {entete::IdDocEnModif, QString::number(id)},
                                   {entete::IdCltFeurEnModif, QString::number(party)}});
}

void TPrincipal::ModifDocCommentEtat(TSorteDoc TypeDoc)
{
    ControleSelection(*this, u"Ou utilisez le menu clic-droit sur la grille."_s);
    RafraichirEnSortant rafraichir{*this};
    const int id = IdDocSelection(*this);
    const int party = IdTiersSelection(*this);
    const bool sansComt = Cellule(*this, ColIdComt).isEmpty();
    const int comt = IdCellule(*this, ColIdComt, 0);
    const int etat = IdCellule(*this, ColIdEtat, 0);
    TOuvertureCommentaire o{.IdTypeDoc = static_cast<TSorteDoc>(TypeDoc), .IdRefDoc = id, .IdRefTiers = party};
    if (!sansComt || etat != 0) {
        o.Modification = true;
        o.IdComt = comt;
        o.IdEtat = etat;
    }
    TFormOpeners::Instance().Open(*this, formes::EtatCommentaire, TFormRequest::Remise(o));
}

void TPrincipal::PresentationDocGrille(TSorteDoc TypeDoc, int SousMenu)
{
    if (TypeDoc != sortes::Facture && TypeDoc != sortes::Devis && TypeDoc != sortes::BonLivraison &&
        TypeDoc != sortes::BonCommande)
        return;
    if (SousMenu < 1 || SousMenu > 4)
        return;
    GaugeProgress progression(0);
    const TFormRequest request = TFormRequest::Remise(
        TOuverturePresentation{static_cast<TSorteDoc>(TypeDoc), static_cast<TZonePresentation>(SousMenu - 1)});
    progression.Position(70);
    progression.Masquer();
    TFormOpeners::Instance().Open(*this, formes::PresentationDoc, request);
}

void TPrincipal::BtnTab2ValidationClick(QObject *)
{
    if (FrmPIdDoc == 0 || NextGridPal->SelectedRow() < 0) {
        PasDeSelection(*this, u"Ou Utilisez le menu clic-droit sur la grille."_s);
        ui::Abort();
    }
    const QString id = QString::number(FrmPIdDoc);
    MajValeurX(u"Bdd"_s, u"TbFre"_s, u"TbDoc_Validee"_s, u"Y"_s, u"TbDoc_NmIdDoc"_s, id);
    // The update reports its own failure and goes on; only an invoice that
    // is now validated is announced as such (a failed update, or an invoice
    // deleted since it was clicked, is not).
    if (InterroX(u"SELECT TbDoc_Validee FROM TbFre WHERE TbDoc_NmIdDoc = '"_s + id + u"'"_s) == u"Y"_s)
        TskMessageBox(0, QString(), QString(), u"Document Validé.\r"_s, u"Remarque"_s, 64);
    MultiPagePpalChange(MultiPagePpal);
}
