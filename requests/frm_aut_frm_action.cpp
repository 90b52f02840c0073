/*
 * Lets the user pick one action for a kind of document and opens the request form on it.
 * AppliquerRequete must store the kind before the form is shown, since FormShow sets up the radio
 * buttons from it and the click builds the request from it. An index from 0 to 3 links the codes,
 * the rule in Offert and the lists of radio buttons, so their orders must stay the same.
 */
#include "requests/frm_aut_frm_action.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/core/values/document_kind.h"
#include "app/principal/principal.h"
#include "platform/ui/form_builders.h"
#include "requests/request_form/frm_dmde.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// "Relances", "Validations", "Annulation paiements", "Annulation validation".
constexpr int kCodes[4] = {1, 4, 11, 12};

// Reminders and payment cancellations concern invoices only.
bool Offert(int Item, int DocOrigine) { return DocOrigine == sortes::Facture || Item == 1 || Item == 3; }

} // namespace

TAutFrmAction::TAutFrmAction(TPrincipal &principal) : Principal(principal)
{
    SetCaption(u"Actions sur documents"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *v = new QVBoxLayout(this);
    v->addLayout(ui::CancelApplyBar(this, {&sSpeedButton1, {u"sSpeedButton1"_s, u"Abandon"_s}},
                                    {&sSpeedButton2, {u"sSpeedButton2"_s, u"Choisir"_s}}));

    sPageControl1 = new ui::PageControl(this, u"sPageControl1"_s);
    Fre = new ui::TabSheet(sPageControl1, u"Fre"_s);
    Dev = new ui::TabSheet(sPageControl1, u"Dev"_s);
    Bdl = new ui::TabSheet(sPageControl1, u"Bdl"_s);
    Bdc = new ui::TabSheet(sPageControl1, u"Bdc"_s);
    // With the tabs hidden the user cannot change page; AppliquerRequete activates Fre whatever
    // the kind.
    sPageControl1->SetTabsVisible(false);
    auto *f = new QVBoxLayout(Fre);
    NxHeaderPanel1 = new ui::HeaderPanel(Fre, u"NxHeaderPanel1"_s, u"Factures - Autres Actions"_s);
    auto *h = new QVBoxLayout(NxHeaderPanel1);
    auto *g = new ui::GroupBox(NxHeaderPanel1, u"GbxChoixAction"_s, u"Choisir une action"_s);
    auto *gl = new QVBoxLayout(g);
    sRadioButton1 = new ui::RadioButton(g, u"sRadioButton1"_s, u"Relances"_s);
    sRadioButton2 = new ui::RadioButton(g, u"sRadioButton2"_s, u"Validations (contrôles de documents)"_s);
    sRadioButton3 = new ui::RadioButton(g, u"sRadioButton3"_s, u"Annulation paiements"_s);
    sRadioButton4 = new ui::RadioButton(g, u"sRadioButton4"_s, u"Annulation validation"_s);
    for (ui::RadioButton *r : {sRadioButton1, sRadioButton2, sRadioButton3, sRadioButton4})
        gl->addWidget(r);
    h->addWidget(g);
    sButton1 = new ui::Button(NxHeaderPanel1, u"sButton1"_s, u"Choisir"_s);
    h->addWidget(sButton1, 0, Qt::AlignRight);
    f->addWidget(NxHeaderPanel1);
    v->addWidget(sPageControl1);
    setMinimumWidth(420);

    sSpeedButton1->OnClick = [this] { Close(); };
    // The button of the bar and the one in the panel run the same handler.
    sSpeedButton2->OnClick = [this] { sButton1Click(); };
    sButton1->OnClick = [this] { sButton1Click(); };
}

void TAutFrmAction::AppliquerRequete(const TFormRequest &R)
{
    // A missing or non-numeric value gives kind 0.
    DocOrigine = R.value(autresactions::DocOrigine).toInt();
    sPageControl1->SetActivePage(Fre);
}

TFormRequest TAutFrmAction::RequeteAction(int Item, int DocOrigine)
{
    // Item indexes kCodes without a check, so it must be 0 to 3. Item 2, for example, asks for
    // request type 11.
    return {{demande::TypeDde, QString::number(kCodes[Item])},
            {demande::TypeDoc, QString::number(DocOrigine)},
            {demande::IntgIdTbTiers, u"1"_s}};
}

bool TAutFrmAction::Disponible(const TFormRequest &R)
{
    const int origine = R.value(autresactions::DocOrigine).toInt();
    // Applies the two tests that FormShow uses for visible and enabled, but without an instance,
    // so it can be asked before a chooser exists. One item that passes both is enough.
    for (int i = 0; i < 4; ++i)
        if (Offert(i, origine) && TFormOpeners::Instance().Disponible(formes::Demande, RequeteAction(i, origine)))
            return true;
    return false;
}

void TAutFrmAction::FormShow()
{
    ui::RadioButton *const radios[] = {sRadioButton1, sRadioButton2, sRadioButton3, sRadioButton4};
    for (int i = 0; i < 4; ++i) {
        // An action that does not exist for the kind is hidden; one that exists but whose request
        // cannot be opened is greyed.
        radios[i]->setVisible(Offert(i, DocOrigine));
        radios[i]->setEnabled(TFormOpeners::Instance().Disponible(formes::Demande, RequeteAction(i, DocOrigine)));
    }
    // Null and empty differ here: a kind not listed leaves the caption as it was, while an empty
    // text replaces it.
    const char *titre = nullptr;
    switch (DocOrigine) {
    case sortes::Facture: titre = "Factures - Autres actions"; break;
    case sortes::Avoir: titre = ""; break;
    case sortes::Devis: titre = "Devis - Autres actions"; break;
    case sortes::BonLivraison: titre = "Bons de livraison - Autres actions"; break;
    case sortes::BonCommande: titre = "Bons de commande - Autres actions"; break;
    case sortes::Reappro: titre = "BL Fournisseurs - Autres actions"; break;
    case sortes::FactureAchat: titre = "Factures Achats - Autres actions"; break;
    default: break;
    }
    if (titre)
        NxHeaderPanel1->SetCaption(QString::fromUtf8(titre));
    adjustSize();
}

void TAutFrmAction::sButton1Click()
{
    ui::RadioButton *const radios[] = {sRadioButton1, sRadioButton2, sRadioButton3, sRadioButton4};
    int choix = -1;
    // A button may be checked and yet be hidden or disabled for the present kind, so Checked()
    // alone is not enough to accept it.
    for (int i = 0; i < 4; ++i)
        if (radios[i]->Checked() && !radios[i]->isHidden() && radios[i]->isEnabled())
            choix = i;
    if (choix < 0) {
        Principal.TskMessageBox(0, QString(), QString(), u"Faire une sélection\r"_s, u"Remarque..."_s, 0);
        ui::Abort();
    }
    // The chooser closes once the request form is done, whatever its outcome.
    struct Fermer {
        // A destructor does the closing because Open may leave by an exception, which would skip a
        // plain Close() placed after it.
        TAutFrmAction &f;
        ~Fermer() { f.Close(); }
    } fermer{*this};
    TFormOpeners::Instance().Open(Principal, formes::Demande, RequeteAction(choix, DocOrigine));
}
