// The card's six lookups with their management buttons, the VAT series the
// card offers, the number checks of its edits and the alert-message test.

#include "app/core/openers/form_openers.h"
#include "app/core/services/now.h"
#include "app/core/values/number_keys.h"
#include "app/core/values/number_text.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "platform/ui/alert_window.h"
#include "platform/ui/handler.h"
#include "platform/ui/modal_host.h"
#include "products/product_card_rules.h"
#include "products/product_form/frm_chx_lw_prdt.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarque = u"Remarque..."_s;
// RemplirCbx shows this text and the next two as entries or states, and ChoixCbx recognises them
// by comparing the combo's text. Display and test must therefore go on sharing the same constants.
const QString kCreer = u"Cliquez pour créer des valeurs -------------------->"_s;
const QString kNonDetermine = u"< non déterminé >"_s;
const QString kErreur = u"< erreur >"_s;
const QString kFournisseurs = formes::SelecteurTiers;
// What the loader is given when no series may be read: it says so itself.
const QString kSerieInconnue = u"TbTvaXXX"_s;

// The error state is a text and a disabled combo. ChoixCbx treats that text as no choice and
// empties the edit behind the combo.
void Erreur(ui::ComboBox *Combo)
{
    Combo->SetText(kErreur);
    Combo->setEnabled(false);
}

} // namespace

// CbxFournisseur is not in this list; RemplirCbx clears it when InitCbxFournisseur runs.
void TFrmChxLwPrdtBase::NettoyageCbx()
{
    for (ui::ComboBox *c : {CbxTxTva, CbxUnite, CbxFamPrdt, CbxSsFamPrdt, CbxCpteVte}) {
        c->setEnabled(true);
        c->Clear();
    }
}

// Copies Principal->TslCbx into the combo. That list is shared by the six lookups, so a loader
// call must come right before this one, with no other load in between.
void TFrmChxLwPrdtBase::RemplirCbx(ui::ComboBox *Combo)
{
    try {
        const ui::StringList &liste = Principal->TslCbx;
        Combo->setEnabled(true);
        Combo->Clear();
        if (liste.Count() == 0) {
            // An empty table leaves this single entry in a disabled combo. SelectionnerCbx
            // recognises the case by a count of 1.
            Combo->AddItem(kCreer, 0);
            Combo->setEnabled(false);
            return;
        }
        // The neutral entry with id 0 always precedes the loaded ones, so a filled combo holds at
        // least two entries. With 3 loaded values there are 4 entries, and value i sits at
        // position i + 1.
        Combo->AddItem(kNonDetermine, 0);
        for (int i = 0; i < liste.Count(); ++i)
            Combo->AddItem(liste.Strings(i), liste.Objects(i));
    } catch (const std::exception &) {
        Erreur(Combo);
    }
}

void TFrmChxLwPrdtBase::InitCbxTva()
{
    // The rates table is not fixed like the other lookups: its name is worked out again at each
    // load.
    Principal->ChargtTslCbxTx(NomTbTvaEtChgtBasclt());
    RemplirCbx(CbxTxTva);
}

void TFrmChxLwPrdtBase::InitCbxUnite()
{
    Principal->ChargtTslCbx(u"TbUnite"_s);
    RemplirCbx(CbxUnite);
}

void TFrmChxLwPrdtBase::InitCbxFamPrdt()
{
    Principal->ChargtTslCbx(u"TbFamPrdt"_s);
    RemplirCbx(CbxFamPrdt);
}

void TFrmChxLwPrdtBase::InitCbxCpteCptaVte()
{
    Principal->ChargtTslCbx(u"TbCpteCpta"_s);
    RemplirCbx(CbxCpteVte);
}

void TFrmChxLwPrdtBase::InitCbxFournisseur()
{
    Principal->ChargtTslCbx(u"TbFR"_s);
    RemplirCbx(CbxFournisseur);
}

void TFrmChxLwPrdtBase::InitSousFamPrdt(const QString &IdSelectFam)
{
    Principal->ChargtTslCbxSFamPrdt(IdSelectFam);
    RemplirCbx(CbxSsFamPrdt);
}

void TFrmChxLwPrdtBase::InitialisationCbx()
{
    NettoyageCbx();
    InitCbxTva();
    InitCbxUnite();
    InitCbxFamPrdt();
    // No family is given at this stage. MajCbxSsFamPrdt loads the sub-families again once the
    // family is selected.
    InitSousFamPrdt(QString());
    InitCbxCpteCptaVte();
    InitCbxFournisseur();
}

// Selects the entry whose attached id equals the number held in Porteur. Outside UPDATE, with an
// empty edit or with an id that is not in the list, position 0 is kept, the neutral entry.
void TFrmChxLwPrdtBase::SelectionnerCbx(ui::ComboBox *Combo, ui::Edit *Porteur)
{
    try {
        Combo->setEnabled(true);
        // One entry means the placeholder of an empty table, so the combo, enabled just above, is
        // disabled again.
        if (Combo->Count() == 1) {
            Combo->setEnabled(false);
            Combo->SetItemIndex(0);
            return;
        }
        int position = 0;
        const QString porte = Porteur->Text().trimmed();
        if (TypSai->Caption() == u"UPDATE"_s && !porte.isEmpty()) {
            const int id = EntierStrict(porte);
            // With ids 0, 3 and 7 in the combo and "7" in the edit, position becomes 2. The loop
            // runs to the end, so the last of two equal ids would win.
            for (int i = 0; i < Combo->Count(); ++i)
                if (Combo->Object(i) == id)
                    position = i;
        }
        if (TypSai->Caption() == u"INSERT"_s)
            position = 0;
        Combo->SetItemIndex(position);
    } catch (const std::exception &) {
        Erreur(Combo);
    }
}

void TFrmChxLwPrdtBase::MajCbxTxTva() { SelectionnerCbx(CbxTxTva, XQST_Prdt_Tva); }
void TFrmChxLwPrdtBase::MajCbxUnite() { SelectionnerCbx(CbxUnite, XQST_Prdt_Unite); }
void TFrmChxLwPrdtBase::MajCbxFamPrdt() { SelectionnerCbx(CbxFamPrdt, XQST_Prdt_Famille_Prdt); }
void TFrmChxLwPrdtBase::MajCbxCpteVte() { SelectionnerCbx(CbxCpteVte, XQST_Prdt_CpteVte); }
void TFrmChxLwPrdtBase::MajCbxFournisseur() { SelectionnerCbx(CbxFournisseur, XQST_Prdt_NmIdFr); }

void TFrmChxLwPrdtBase::MajCbxSsFamPrdt()
{
    // Reloads the sub-families for the family now selected, which is why MiseAJourCbx selects the
    // family first. It also rewrites the family's edit from its combo.
    CbxFamPrdtChange();
    SelectionnerCbx(CbxSsFamPrdt, XQST_Prdt_SsFamPrdt);
}

void TFrmChxLwPrdtBase::MiseAJourCbx()
{
    MajCbxTxTva();
    MajCbxUnite();
    MajCbxFamPrdt();
    MajCbxSsFamPrdt();
    MajCbxCpteVte();
    MajCbxFournisseur();
}

// The reverse of SelectionnerCbx: the id attached to the chosen entry goes into the edit that
// stands for the field. The index test also keeps Object() from being called with -1.
void TFrmChxLwPrdtBase::ChoixCbx(ui::ComboBox *Combo, ui::Edit *Porteur)
{
    const QString texte = Combo->Text();
    if (texte == kCreer || texte == kNonDetermine || texte == kErreur || Combo->ItemIndex() < 0)
        Porteur->SetText(QString());
    else
        Porteur->SetText(QString::number(Combo->Object(Combo->ItemIndex())));
}

void TFrmChxLwPrdtBase::CbxFamPrdtChange()
{
    InitSousFamPrdtDeLaFamille();
    // After the reload the sub-family shows no entry until one is picked.
    CbxSsFamPrdt->SetItemIndex(-1);
    ChoixCbx(CbxFamPrdt, XQST_Prdt_Famille_Prdt);
}

void TFrmChxLwPrdtBase::InitSousFamPrdtDeLaFamille()
{
    // No selection counts as family 0, the same id as the neutral entry, so both load the same
    // list.
    const int i = CbxFamPrdt->ItemIndex();
    InitSousFamPrdt(QString::number(i < 0 ? 0 : CbxFamPrdt->Object(i)));
}

void TFrmChxLwPrdtBase::BtnPrdtGererUniteClick()
{
    // Two callbacks go with the combo: one reloads its entries, the other selects again from the
    // card's edit. The other list buttons follow the same pattern.
    AjoutDansListe(*Principal, u"TbUnite"_s, CbxUnite, [this] { InitCbxUnite(); }, [this] { MajCbxUnite(); });
}

void TFrmChxLwPrdtBase::BtnPrdtGererFmPrdtClick()
{
    AjoutDansListe(*Principal, u"TbFamPrdt"_s, CbxFamPrdt, [this] { InitCbxFamPrdt(); }, [this] { MajCbxFamPrdt(); });
}

void TFrmChxLwPrdtBase::BtnPrdtGererSousFmPrdtClick()
{
    // The reload goes through the selected family, so the list stays limited to it after the
    // editing.
    AjoutDansListe(*Principal, u"TbSFamPrdt"_s, CbxSsFamPrdt, [this] { InitSousFamPrdtDeLaFamille(); },
                   [this] { MajCbxSsFamPrdt(); });
}

void TFrmChxLwPrdtBase::BtnPrdtGererTvaClick()
{
    // In this mode the button only tells where the rates are managed; FormShow leaves it enabled
    // for that message.
    if (TypeOuverture == u"D"_s) {
        Principal->TskMessageBox(0, QString(), QString(),
                                 u"Pour modifier les taux de Tva:\rMenu: \"Fichier\" puis \"Gestion Tva ...\""_s,
                                 kRemarque, 64);
        return;
    }
    ui::RunHandler([] { TFormOpeners::Instance().Open(*Principal, formes::GestionTva); });
    // Reloading clears the combo, so the selection must then be restored from XQST_Prdt_Tva.
    InitCbxTva();
    MajCbxTxTva();
}

void TFrmChxLwPrdtBase::BtnPrdtGererFmFeurClick()
{
    if (Variante.CopieRapide)
        return;
    // The third-party list is opened on suppliers and in creation mode.
    TOuvertureListeTiers fournisseurs;
    fournisseurs.IdTypeTiers = sortes_tiers::Fournisseurs;
    fournisseurs.Saisie = TSaisieListe::Creation;
    TFormRequest r;
    r.Remettre(fournisseurs);
    ui::RunHandler([&r] { TFormOpeners::Instance().Open(*Principal, kFournisseurs, r); });
    InitCbxFournisseur();
    MajCbxFournisseur();
}

QString TFrmChxLwPrdtBase::NomTbTvaEtChgtBasclt()
{
    const TSeriesTvaProduit series{LectRegistreDoss(u"Doss_NmTableTxAncienChgtTva"_s),
                                   LectRegistreDoss(u"Doss_NmTableTxAttenteChgtTva"_s),
                                   LectRegistreDoss(u"Doss_GererChgtTxTvaYN"_s),
                                   LectRegistreDoss(u"Reg_GererChgtTxTvaJour"_s),
                                   LectRegistreDoss(u"Reg_GererChgtTxTvaMois"_s),
                                   LectRegistreDoss(u"Reg_GererChgtTxTvaAn"_s)};
    // Set before the choice is tried, because the catch below falls back on it.
    TableTvaConcerne = series.Actuelle;
    QString nom;
    try {
        nom = ChoixSerieTvaProduit(series, Maintenant().date());
    } catch (const std::exception &) {
        ui::ShowMessage(u"Plantage Sel. Tva"_s);
        nom = TableTvaConcerne;
    }
    // The name comes from the settings file: it goes into the loader's
    // statement only as a series of the register.
    const QString serie = nom.trimmed();
    // The shape is tested first, so a name that fails it never reaches the query. A well-formed
    // name with a count of 0 in TbGestTva gives kSerieInconnue as well.
    if (!FormeNomSerieTva(serie) ||
        Principal->InterroX(u"SELECT Count(*) FROM TbGestTva WHERE TbTva_NomTable = "_s + QuotedStr(serie)).trimmed() ==
            u"0"_s)
        return kSerieInconnue;
    return serie;
}

void TFrmChxLwPrdtBase::VerNumAll(ui::Edit *Edit, QChar &Key, bool Moins, bool Virgul)
{
    // The card lets the percent sign and the apostrophe through; its exit
    // check then refuses them.
    FiltreTouchesNombre(*Edit, Key, Moins, Virgul, true);
}

void TFrmChxLwPrdtBase::CtrlEtFormatDec(ui::Edit *Edit, const QString &, const QString &)
{
    // Removes the red left by an earlier refusal before the text is checked again.
    Edit->SetColor(Qt::white);
    const QString texte = Edit->Text().trimmed();
    // An empty edit is accepted; the test is about text that does not convert.
    if (texte.isEmpty() || TextToFloat(texte))
        return;
    Principal->TskMessageDlgEr(0, QString(), QString(), u"La valeur indiquée est incorrecte.\rMettre 0 si nécessaire."_s,
                               ui::MsgDlgType::Error, ui::mbOK, 0);
    Edit->SetColor(QColor(255, 0, 0));
    // Focus and selection are for an enabled edit only; a disabled one is just coloured.
    if (Edit->isEnabled()) {
        Edit->setFocus();
        Edit->selectAll();
    }
    // The abort comes last, so the message, the colour and the focus are in place before the
    // caller's work is cut short.
    ui::Abort();
}

void TFrmChxLwPrdtBase::BtnTesterMsgClick()
{
    // Trimmed first, so a message made of spaces counts as missing.
    const QString message = XQST_Prdt_Txt_Msg->Text().trimmed();
    if (message.isEmpty()) {
        Principal->TskMessageBox(0, QString(), QString(),
                                 u"Aucun message saisi ...\rIl faut saisir un message test avant de faire ce choix."_s,
                                 kRemarque, 64);
        return;
    }
    NxAlertProduits->SetText(message);
    NxAlertProduits->Popup();
}
