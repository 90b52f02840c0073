/*
 * Builds the document search chooser, which combines two independent choices: a radio button for
 * the search page and a menu entry for the request and the document kind. The page travels as a
 * letter in the stored value named by kPosRech, while the menu choice is passed by Rechercher as a
 * request to the form openers. FormShow stores the letter of the preselected button, so there is a
 * page even if no radio button is clicked. Rechercher empties the value again after the opening,
 * which makes the order store, open, empty essential.
 */
#include "app/forms/frm_repart.h"

#include <QStyle>
#include <QVBoxLayout>

#include "app/core/openers/form_openers.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Name of the stored value holding the page letter. The letters A to F follow the radio buttons
// from top to bottom, and an empty text means that no page is asked for.
const QString kPosRech = u"Pos_Rech"_s;

// Request codes of the document request form.

} // namespace

// Does not own the form: the owner is whoever holds the pointer returned by InstanceFrmRepart.
TFrmRepart *FrmRepart = nullptr;

// Principal is dereferenced here, so it must be set before the call. The handler on destroyed runs
// when the TFrmRepart part of the object is already gone, which is why it only resets the global
// and never touches the form. One live form at a time is assumed, since the end of any form made
// here clears the pointer.
std::unique_ptr<ui::Form> InstanceFrmRepart()
{
    std::unique_ptr<TFrmRepart> form = ui::Form::Create<TFrmRepart>(*Principal);
    FrmRepart = form.get();
    QObject::connect(form.get(), &QObject::destroyed, [] { FrmRepart = nullptr; });
    return form;
}

TFrmRepart::TFrmRepart(TPrincipal &principal) : FPrincipal(principal)
{
    SetCaption(u"Recherches"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);

    GbxTypeRecherche = new ui::GroupBox(this, u"GbxTypeRecherche"_s, u"Type de recherche"_s);
    auto *type = new QVBoxLayout(GbxTypeRecherche);
    BtnOuvEcrRechercheDocsBTNS = new ui::SpeedButton(GbxTypeRecherche, u"BtnOuvEcrRechercheDocsBTNS"_s,
                                                     u"Recherche de documents"_s);
    BtnOuvEcrRechercheDocsBTNS->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BtnOuvEcrRechercheDocsBTNS->setIconSize(QSize(32, 32));
    BtnOuvEcrRechercheDocsBTNS->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    PopRechDocs = new ui::PopupMenu(this, u"PopRechDocs"_s);
    BtnOuvEcrRechercheDocsBTNS->SetDropDownMenu(PopRechDocs);
    // The button has no action of its own: its face drops the menu down too.
    BtnOuvEcrRechercheDocsBTNS->setPopupMode(QToolButton::InstantPopup);
    type->addWidget(BtnOuvEcrRechercheDocsBTNS);
    layout->addWidget(GbxTypeRecherche);

    // Addresses of the member pointers that sousMenu fills in. The initialisers below are
    // positional, so they must keep this order: invoices, quotes, delivery notes, purchase orders.
    struct Items {
        ui::MenuItem **Fre, **Devis, **BL, **BC;
    };
    // Builds one submenu with the same four document kinds. The object name of an entry is the
    // prefix plus a suffix: with the prefix Pmn_Edt, the invoice entry is named Pmn_Edt_Fre.
    const auto sousMenu = [this](const QString &name, const QString &caption, const QString &prefix,
                                 Items items) {
        ui::PopupMenu *menu = PopRechDocs->AddSubMenu(name, caption);
        *items.Fre = menu->AddItem(prefix + u"_Fre"_s, u"Factures"_s);
        *items.Devis = menu->AddItem(prefix + u"_Devis"_s, u"Devis"_s);
        *items.BL = menu->AddItem(prefix + u"_BL"_s, u"Bons de livraison"_s);
        *items.BC = menu->AddItem(prefix + u"_BC"_s, u"Bons de commande"_s);
    };
    sousMenu(u"Pmn_Edt"_s, u"Editer / Envoyer Mail"_s, u"Pmn_Edt"_s,
             {&Pmn_Edt_Fre, &Pmn_Edt_Devis, &Pmn_Edt_BL, &Pmn_Edt_BC});
    sousMenu(u"Pmn_Mdf"_s, u"Modifier document"_s, u"Pmn_Mdf"_s,
             {&Pmn_Mdf_Fre, &Pmn_Mdf_Devis, &Pmn_Mdf_BL, &Pmn_Mdf_BC});
    sousMenu(u"Pmn_Supp"_s, u"Supprimer document"_s, u"Pmn_Supp"_s,
             {&Pmn_Supp_Fre, &Pmn_Supp_Devis, &Pmn_Supp_BL, &Pmn_Supp_BC});
    // The handlers can be set only after the three sousMenu calls, which give these pointers their
    // values.
    Pmn_Edt_Fre->OnClick = [this] { Pmn_Edt_FreClick(); };
    Pmn_Edt_Devis->OnClick = [this] { Pmn_Edt_DevisClick(); };
    Pmn_Edt_BL->OnClick = [this] { Pmn_Edt_BLClick(); };
    Pmn_Edt_BC->OnClick = [this] { Pmn_Edt_BCClick(); };
    Pmn_Mdf_Fre->OnClick = [this] { Pmn_Mdf_FreClick(); };
    Pmn_Mdf_Devis->OnClick = [this] { Pmn_Mdf_DevisClick(); };
    Pmn_Mdf_BL->OnClick = [this] { Pmn_Mdf_BLClick(); };
    Pmn_Mdf_BC->OnClick = [this] { Pmn_Mdf_BCClick(); };
    Pmn_Supp_Fre->OnClick = [this] { Pmn_Supp_FreClick(); };
    Pmn_Supp_Devis->OnClick = [this] { Pmn_Supp_DevisClick(); };
    Pmn_Supp_BL->OnClick = [this] { Pmn_Supp_BLClick(); };
    Pmn_Supp_BC->OnClick = [this] { Pmn_Supp_BCClick(); };

    GbxRechercherPar = new ui::GroupBox(this, u"GbxRechercherPar"_s, u"Rechercher par:"_s);
    auto *by = new QVBoxLayout(GbxRechercherPar);
    Rbt_Derniers = new ui::RadioButton(GbxRechercherPar, u"Rbt_Derniers"_s, u"Derniers documents"_s);
    Rbt_Nom = new ui::RadioButton(GbxRechercherPar, u"Rbt_Nom"_s, u"Noms Clients / Fourns"_s);
    Rbt_Dates = new ui::RadioButton(GbxRechercherPar, u"Rbt_Dates"_s, u"Dates"_s);
    Rbt_Montants = new ui::RadioButton(GbxRechercherPar, u"Rbt_Montants"_s, u"Montants"_s);
    Rbt_Pieces = new ui::RadioButton(GbxRechercherPar, u"Rbt_Pieces"_s, u"N° de pièce"_s);
    Rbt_Nom_Date = new ui::RadioButton(GbxRechercherPar, u"Rbt_Nom_Date"_s, u"Noms / Dates"_s);
    for (ui::RadioButton *radio : {Rbt_Derniers, Rbt_Nom, Rbt_Dates, Rbt_Montants, Rbt_Pieces, Rbt_Nom_Date})
        by->addWidget(radio);
    layout->addWidget(GbxRechercherPar);
    Rbt_Derniers->OnClick = [this] { Rbt_DerniersClick(); };
    Rbt_Nom->OnClick = [this] { Rbt_NomClick(); };
    Rbt_Dates->OnClick = [this] { Rbt_DatesClick(); };
    Rbt_Montants->OnClick = [this] { Rbt_MontantsClick(); };
    Rbt_Pieces->OnClick = [this] { Rbt_PiecesClick(); };
    Rbt_Nom_Date->OnClick = [this] { Rbt_Nom_DateClick(); };

    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFrmRepart::FormShow()
{
    // Without the request form, no request can be run from here.
    const bool offered = TFormOpeners::Instance().Has(formes::Demande);
    // The entries are enabled or disabled together, because only the presence of the form is asked
    // for and not whether it can serve each request.
    for (ui::MenuItem *item : {Pmn_Edt_Fre, Pmn_Edt_Devis, Pmn_Edt_BL, Pmn_Edt_BC, Pmn_Mdf_Fre,
                               Pmn_Mdf_Devis, Pmn_Mdf_BL, Pmn_Mdf_BC, Pmn_Supp_Fre, Pmn_Supp_Devis,
                               Pmn_Supp_BL, Pmn_Supp_BC})
        item->setEnabled(offered);
    BtnOuvEcrRechercheDocsBTNS->setEnabled(offered);
    // Each showing starts again on the last documents, whatever page was picked before. The letter
    // is written explicitly, so the stored value matches the checked button whether or not
    // SetChecked runs the click handler.
    Rbt_Derniers->SetChecked(true);
    EcritRegistreDoss(kPosRech, u"A"_s);
}

void TFrmRepart::showEvent(QShowEvent *event)
{
    // Done at every showing, since the same form is closed and shown again during the run.
    FPrincipal.CentrerSurFenetre(*this);
    ui::Form::showEvent(event);
}

// These handlers only store a letter. Nothing is opened until a menu entry is picked, so the page
// can be changed freely before that and the last click counts.
void TFrmRepart::Rbt_DerniersClick() { EcritRegistreDoss(kPosRech, u"A"_s); }
void TFrmRepart::Rbt_NomClick() { EcritRegistreDoss(kPosRech, u"B"_s); }
void TFrmRepart::Rbt_DatesClick() { EcritRegistreDoss(kPosRech, u"C"_s); }
void TFrmRepart::Rbt_MontantsClick() { EcritRegistreDoss(kPosRech, u"D"_s); }
void TFrmRepart::Rbt_PiecesClick() { EcritRegistreDoss(kPosRech, u"E"_s); }
void TFrmRepart::Rbt_Nom_DateClick() { EcritRegistreDoss(kPosRech, u"F"_s); }

void TFrmRepart::Rechercher(TTypeDemande TypeDde, TSorteDoc TypeDoc, TTypeTiers IntgIdTbTiers)
{
    // The page chosen here is for this request only: the request form opened
    // from anywhere else starts on its own page.
    struct Apres {
        // The clean-up sits in a destructor so that it also happens when Open throws. The letter
        // must stay stored while Open runs and is emptied only afterwards: after a click on Dates,
        // Open runs with C stored, then the value becomes empty. The next FormShow writes A again.
        TFrmRepart &form;
        ~Apres()
        {
            form.Close();
            EcritRegistreDoss(kPosRech, QString());
        }
    } apres{*this};
    TFormOpeners::Instance().Open(FPrincipal, formes::Demande, DemandeDde(TypeDde, TypeDoc, IntgIdTbTiers));
}

// In all three groups of handlers, invoices, quotes and delivery notes are requested for
// customers, and purchase orders for suppliers. A new entry has to choose its third-party type
// accordingly.
void TFrmRepart::Pmn_Edt_FreClick() { Rechercher(demandes::Reedition, sortes::Facture, sortes_tiers::Clients); }
void TFrmRepart::Pmn_Edt_DevisClick() { Rechercher(demandes::Reedition, sortes::Devis, sortes_tiers::Clients); }
void TFrmRepart::Pmn_Edt_BLClick() { Rechercher(demandes::Reedition, sortes::BonLivraison, sortes_tiers::Clients); }
void TFrmRepart::Pmn_Edt_BCClick() { Rechercher(demandes::Reedition, sortes::BonCommande, sortes_tiers::Fournisseurs); }
void TFrmRepart::Pmn_Mdf_FreClick() { Rechercher(demandes::Modification, sortes::Facture, sortes_tiers::Clients); }
void TFrmRepart::Pmn_Mdf_DevisClick() { Rechercher(demandes::Modification, sortes::Devis, sortes_tiers::Clients); }
void TFrmRepart::Pmn_Mdf_BLClick() { Rechercher(demandes::Modification, sortes::BonLivraison, sortes_tiers::Clients); }
void TFrmRepart::Pmn_Mdf_BCClick()
{
    Rechercher(demandes::Modification, sortes::BonCommande, sortes_tiers::Fournisseurs);
}
void TFrmRepart::Pmn_Supp_FreClick() { Rechercher(demandes::Suppression, sortes::Facture, sortes_tiers::Clients); }
void TFrmRepart::Pmn_Supp_DevisClick() { Rechercher(demandes::Suppression, sortes::Devis, sortes_tiers::Clients); }
void TFrmRepart::Pmn_Supp_BLClick() { Rechercher(demandes::Suppression, sortes::BonLivraison, sortes_tiers::Clients); }
void TFrmRepart::Pmn_Supp_BCClick()
{
    Rechercher(demandes::Suppression, sortes::BonCommande, sortes_tiers::Fournisseurs);
}
