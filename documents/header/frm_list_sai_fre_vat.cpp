// The VAT options of the header (regime, basis, mention), the amounts on
// print of delivery notes and orders, and the line model the editor starts
// from, which may force the basis.

#include <exception>

#include "app/core/openers/form_openers.h"
#include "app/core/values/document_kind.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "documents/company_settings.h"
#include "documents/header/frm_list_sai_fre.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The answer only decides whether the choice is also stored as a company setting; the current
// document takes it either way.
const QString kQuestion = u"Voulez-vous appliquer ces changements lors de la prochaine saisie ?"_s;

// The comparison is exact, so a stored "ht" falls back to Defaut just as an empty text does.
QString Parmi(const QString &Valeur, const QStringList &Permises, const QString &Defaut)
{
    return Permises.contains(Valeur) ? Valeur : Defaut;
}

// Only mrYes counts as consent; another result leaves the stored setting untouched.
bool Demander()
{
    return Principal->TskMessageDlgBs(0, QString(), QString(), kQuestion, ui::MsgDlgType::Confirmation,
                                      ui::mbYes | ui::mbNo, 0) == ui::mrYes;
}

} // namespace

// TypeInterro gives both keys, the second with "Tb" in front: Doss_MsgTvaValYN also yields
// TbDoss_MsgTvaValYN. A value other than Y or N counts as Y, which keeps the questions on.
QString TFrmListSaiFre::InterroMsgTbDoss_Msg(const QString &TypeInterro)
{
    return Parmi(ParamDossier(*Principal, TypeInterro, u"Tb"_s + TypeInterro, u"Y"_s), {u"Y"_s, u"N"_s}, u"Y"_s);
}

// An unset or unknown regime becomes 52, which AffichagePrExoTvaY_N shows on the NON button.
QString TFrmListSaiFre::TvaRegimeInterDoss()
{
    return Parmi(ParamDossier(*Principal, u"Doss_IdTvaDebExoEnc"_s, u"TbDoss_IdTvaDebExoEnc"_s, u"52"_s),
                 {u"51"_s, u"52"_s, u"53"_s}, u"52"_s);
}

QString TFrmListSaiFre::TvaBaseHtTtcDoss()
{
    return Parmi(ParamDossier(*Principal, u"Doss_BaseCalcTvaHtTtc"_s, u"TbDoss_BaseCalcTvaHtTtc"_s, u"HT"_s),
                 {u"HT"_s, u"TTC"_s}, u"HT"_s);
}

QString TFrmListSaiFre::TvaAfficheRegimeDoss()
{
    return Parmi(
        ParamDossier(*Principal, u"Doss_AffMentExoDebEnctTvaYN"_s, u"TbDoss_AffMentExoDebEnctTvaYN"_s, u"Y"_s),
        {u"Y"_s, u"N"_s}, u"Y"_s);
}

// A new document takes its basis from the company setting, a stored one from field 7 of its line
// with the group locked. A stored basis other than HT or TTC leaves both buttons as they are.
void TFrmListSaiFre::AffichagePrMtHTouTTC()
{
    if (IdTypeDocTrait >= sortes::FactureAchat)
        return;
    QString base;
    if (Creation()) {
        base = TvaBaseHtTtcDoss();
    } else {
        GbxChxHtTtc->setEnabled(false);
        base = LigneDoc.size() > 7 ? LigneDoc[7] : QString();
    }
    // While this is Y, RbtnChxTvaClick returns before its question, so checking a button from code
    // cannot prompt the user.
    BloqRbtnChoixTvaPourMaj = u"Y"_s;
    if (base == u"HT"_s)
        RbtnChxTvaHT->SetChecked(true);
    else if (base == u"TTC"_s)
        RbtnChxTvaTTC->SetChecked(true);
    BloqRbtnChoixTvaPourMaj = u"N"_s;
}

void TFrmListSaiFre::AffichagePrExoTvaY_N()
{
    if (IdTypeDocTrait == sortes::FactureAchat) {
        IdRbtnExoTva = u"54"_s;
        return;
    }
    BloqRbtnExoTvaPourMaj = u"Y"_s;
    QString regime, mention;
    if (Creation()) {
        regime = TvaRegimeInterDoss();
        mention = TvaAfficheRegimeDoss();
    } else {
        // value() gives an empty text past the end, so a line too short for fields 8 and 9 gets 52
        // and Y.
        regime = Parmi(LigneDoc.value(8), {u"51"_s, u"52"_s, u"53"_s}, u"52"_s);
        mention = Parmi(LigneDoc.value(9), {u"Y"_s, u"N"_s}, u"Y"_s);
    }
    // 52 and 53 share the NON button, so the button alone does not tell the regime; IdRbtnExoTva
    // keeps the exact one.
    if (regime == u"51"_s)
        RbtnChxExoTvaOUI->SetChecked(true);
    else
        RbtnChxExoTvaNON->SetChecked(true);
    // Set after the buttons: with the questions off, RbtnChxExoTvaNONClick writes the company's
    // regime even while blocked, and a stored 53 could turn into 52.
    IdRbtnExoTva = regime;
    ChkAffTva->SetChecked(mention == u"Y"_s);
    IdAffYNRegimeTva = mention;
    BloqRbtnExoTvaPourMaj = u"N"_s;
    // These kinds keep the regime and mention set above; only the controls disappear.
    if (IdTypeDocTrait >= sortes::BonCommande) {
        RbtnChxExoTvaNON->hide();
        RbtnChxExoTvaOUI->hide();
        ChkAffTva->hide();
        GbxTvaCadreTva->SetCaption(QString());
        GbxChxHtTtc->hide();
    }
}

// With the questions off the basis is taken at once, before the block is looked at. With them on,
// a click from the user is asked about and then taken.
void TFrmListSaiFre::RbtnChxTvaClick(const QString &Base)
{
    if (InterroMsgTbDoss_Msg(u"Doss_MsgTvaValYN"_s) != u"Y"_s) {
        IdRbtnChoixTva = Base;
        return;
    }
    if (BloqRbtnChoixTvaPourMaj != u"N"_s)
        return;
    if (Demander())
        EcrireParamDossier(*Principal, u"Doss_BaseCalcTvaHtTtc"_s, u"TbDoss_BaseCalcTvaHtTtc"_s, Base);
    IdRbtnChoixTva = Base;
}

void TFrmListSaiFre::RbtnChxExoTvaOUIClick()
{
    if (InterroMsgTbDoss_Msg(u"Doss_MsgTvaValYN"_s) != u"Y"_s) {
        IdRbtnExoTva = u"51"_s;
        return;
    }
    if (BloqRbtnExoTvaPourMaj != u"N"_s)
        return;
    if (Demander())
        EcrireParamDossier(*Principal, u"Doss_IdTvaDebExoEnc"_s, u"TbDoss_IdTvaDebExoEnc"_s, u"51"_s);
    IdRbtnExoTva = u"51"_s;
}

void TFrmListSaiFre::RbtnChxExoTvaNONClick()
{
    // NON covers both 52 and 53, and the company regime decides which: 53 stays 53, while a
    // company set to 51 gives 52, since 51 belongs to the OUI button.
    const QString dossier = TvaRegimeInterDoss();
    const QString valeur = dossier == u"51"_s ? u"52"_s : dossier;
    if (InterroMsgTbDoss_Msg(u"Doss_MsgTvaValYN"_s) != u"Y"_s) {
        IdRbtnExoTva = valeur;
        return;
    }
    if (BloqRbtnExoTvaPourMaj != u"N"_s)
        return;
    if (Demander())
        EcrireParamDossier(*Principal, u"Doss_IdTvaDebExoEnc"_s, u"TbDoss_IdTvaDebExoEnc"_s, valeur);
    IdRbtnExoTva = valeur;
}

// Shares its block with the regime buttons, because AffichagePrExoTvaY_N sets the box in the same
// stretch.
void TFrmListSaiFre::ChkAffTvaClick()
{
    const QString valeur = ChkAffTva->Checked() ? u"Y"_s : u"N"_s;
    if (InterroMsgTbDoss_Msg(u"Doss_MsgTvaValYN"_s) != u"Y"_s) {
        IdAffYNRegimeTva = valeur;
        return;
    }
    if (BloqRbtnExoTvaPourMaj != u"N"_s)
        return;
    if (Demander())
        EcrireParamDossier(*Principal, u"Doss_AffMentExoDebEnctTvaYN"_s, u"TbDoss_AffMentExoDebEnctTvaYN"_s, valeur);
    IdAffYNRegimeTva = valeur;
}

void TFrmListSaiFre::ChkChiffrageDocClick()
{
    // The key ends in the kind's number, so delivery notes and orders each remember their own
    // choice.
    if (IdTypeDocTrait == sortes::BonLivraison || IdTypeDocTrait == sortes::BonCommande)
        EcritRegistreDoss(u"ChiffrageBlBdcYNDoc"_s + QString::number(IdTypeDocTrait),
                          ChkChiffrageDoc->Checked() ? u"Y"_s : u"N"_s);
}

void TFrmListSaiFre::DeterminerChpModeleSelect()
{
    if ((IdTypeDocTrait >= sortes::Facture && IdTypeDocTrait <= sortes::BonCommande) ||
        IdTypeDocTrait == sortes::Reappro)
        ChampModeleCbxTypeDoc = u"VsblDoc"_s + QString::number(IdTypeDocTrait);
}

void TFrmListSaiFre::AffichageModeleDoc()
{
    if (IdTypeDocTrait >= sortes::FactureAchat)
        return;
    try {
        // Must come first: the WHERE clause below is built on the column chosen here.
        DeterminerChpModeleSelect();
        Principal->InterroTableauDblEntreeX(u"SELECT IdRef, Designation FROM TbListModDoc WHERE (Visible = 'Y' OR "
                                            u"Visible IS NULL) AND "_s +
                                            ChampModeleCbxTypeDoc + u" = 'Y' ORDER BY Designation"_s);
        // Cleared only after the query, so a query that throws leaves the previous entries in
        // place.
        CbxChoixModele->Clear();
        CbxChoixModele->AddItem(u"<aucun>"_s, 0);
        for (int i = 0; i < Principal->TslDblSortie1.Count(); ++i)
            CbxChoixModele->AddItem(Principal->TslDblSortie2.Strings(i), Principal->TslDblSortie1.Strings(i).toInt());
        CbxChoixModele->SetItemIndex(0);
        CbxChoixModele->setEnabled(Creation());
        DdeModele = u"N"_s;
        IdRefModele = 0;
        SuiteChangtCbxModeleCtrleTvaGbx();
    } catch (const std::exception &) {
        ui::ShowMessage(u"Revoir chargement modeles doc. [4610]."_s);
    }
}

// A model may impose its price basis: HT or TTC checks the matching button and locks the group,
// while an empty basis or no model leaves the choice open. With "M" in EdtTypeAction nothing is
// touched, so the lock set for a stored document holds.
void TFrmListSaiFre::SuiteChangtCbxModeleCtrleTvaGbx()
{
    if (EdtTypeAction->Caption() == u"M"_s)
        return;
    if (IdRefModele == 0) {
        GbxChxHtTtc->setEnabled(true);
        return;
    }
    const QString base =
        Principal->InterroX(u"SELECT InfosPrixLgnHtTtc FROM TbListModDoc WHERE IdRef = "_s + QString::number(IdRefModele));
    if (base.isEmpty()) {
        GbxChxHtTtc->setEnabled(true);
    } else if (base == u"TTC"_s || base == u"HT"_s) {
        BloqRbtnChoixTvaPourMaj = u"Y"_s;
        (base == u"TTC"_s ? RbtnChxTvaTTC : RbtnChxTvaHT)->SetChecked(true);
        // Written directly, because the blocked click handler can return without recording the
        // basis.
        IdRbtnChoixTva = base;
        GbxChxHtTtc->setEnabled(false);
    }
}

void TFrmListSaiFre::CbxChoixModeleChange()
{
    const bool fini = ui::RunHandler([this] {
        const int i = CbxChoixModele->ItemIndex();
        // Index 0 is "<aucun>" and a negative index means no selection; both drop the model and
        // reopen the basis choice.
        if (i <= 0) {
            DdeModele = u"N"_s;
            IdRefModele = 0;
            SuiteChangtCbxModeleCtrleTvaGbx();
            return;
        }
        // Must be set before SuiteChangtCbxModeleCtrleTvaGbx, which looks up the basis by this id.
        IdRefModele = CbxChoixModele->Object(i);
        DdeModele = u"Y"_s;
        SuiteChangtCbxModeleCtrleTvaGbx();
        const QString description = Principal->InterroX(u"SELECT MdlDescription FROM TbListModDoc WHERE IdRef = "_s +
                                                        QString::number(IdRefModele));
        if (!description.trimmed().isEmpty())
            Principal->TskMessageBox(0, QString(), QString(), description.trimmed(), u"Gestion - modèles"_s, 0);
    });
    if (!fini) {
        ui::ShowMessage(u"La variable Choix modèle ne peut être mise à jour [Chgt Cbx Mdl]"_s);
        ui::Abort();
    }
}

void TFrmListSaiFre::BtnEtatComtClick()
{
    // The state and comment form hands its values back to this step's
    // fields; the editor's save writes them.
    TFormRequest requete;
    requete.Cible = this;
    TFormOpeners::Instance().Open(*Principal, formes::EtatCommentaire, requete);
}
