// Showing the company settings form: the open company's settings row into
// the bound edits, the hidden edits into the controls, the lookup combos and
// the small handlers of the controls.

#include <QDate>
#include <stdexcept>

#include "app/core/openers/form_openers.h"
#include "app/company/frm_lw_chx_doss.h"
#include "app/company/global_register.h"
#include "app/core/services/now.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "app/core/values/sql_text.h"
#include "db/access/database.h"
#include "db/query/query.h"
#include "platform/folders/folders.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Entries that stand in a combo without being a value of its table: an empty table, no choice
// made, a failed read. EstRepere knows them by their text, so the same constants must serve for
// adding and for testing.
const QString kCliquezPourCreer = u"Cliquez pour créer des valeurs -------------------->"_s;
const QString kNonDetermine = u"< non déterminé >"_s;
const QString kErreur = u"< erreur >"_s;

// Comparison is on the whole text. ChoixCombo relies on it to store nothing for such an entry, and
// SelectionnerCombo to keep one from passing for a stored id.
bool EstRepere(const QString &Texte) { return Texte == kCliquezPourCreer || Texte == kNonDetermine || Texte == kErreur; }

// A program-wide floating-panel setting: "Y" unless it says otherwise; a
// missing or empty value is written as "Y".
bool PanneauFlottant(const QString &Nom)
{
    try {
        if (ExisteRegistreGlob(Nom)) {
            const QString valeur = LectRegistreGlob(Nom);
            // Any other non-empty value than "Y" reads as off. An empty one falls through and is
            // replaced by "Y", as if it were missing.
            if (!valeur.isEmpty())
                return valeur == u"Y"_s;
        }
        EcritRegistreGlob(Nom, u"Y"_s);
    } catch (const std::exception &) {
    }
    // Also reached when the registry cannot be read or written: the panel counts as floating and
    // the form still opens.
    return true;
}

} // namespace

void TFrmLwChxDoss::Info(const QString &Text)
{
    Principal->TskMessageBox(0, QString(), QString(), Text, u"Remarque..."_s, 64);
}

void TFrmLwChxDoss::ErreurDlg(const QString &Text)
{
    Principal->TskMessageDlgEr(0, QString(), QString(), Text, ui::MsgDlgType::Error, ui::mbOK, 0);
}

void TFrmLwChxDoss::RetablirBlanc(ui::Edit *Edit) { Edit->SetColor(Qt::white); }

// Only the bound edits are emptied. Check boxes, radio buttons and combos keep their state until
// ParamPourOuvModif or the combo methods set them again.
void TFrmLwChxDoss::Vidage()
{
    for (ui::Edit *edit : FEditsLies)
        edit->SetText(QString());
}

// Joins the texts of the bound edits in list order. A check box or combo counts only through the
// text its handler has put into one of these edits.
QString TFrmLwChxDoss::InstantaneFiche() const
{
    QString s;
    for (const ui::Edit *edit : FEditsLies)
        s += edit->Text();
    return s;
}

// The order matters: the mode is settled first, since captions and combos depend on it; combos are
// filled before anything is selected in them; a company opened from elsewhere is then loaded over
// the defaults; the starting state is recorded last.
void TFrmLwChxDoss::FormShow()
{
    DejaPasseProtectYN = u"N"_s;
    // Comes before the combos are selected, because their selection is read from edits and would
    // otherwise follow the company shown before.
    Vidage();
    LWUtils->ClearRows();
    // Must precede the computation of modif below: a non-empty OuvDistante means an existing
    // company is being shown, whatever mode was set.
    if (!OuvDistante.isEmpty())
        TypSai = u"UPDATE"_s;
    // Starting choices for the pairs that ParamPourOuvModif handles through choix, which leaves a
    // pair alone when its edit holds neither expected value.
    RbtnStkNon->SetChecked(true);
    RbtnMvtFre->SetChecked(true);
    RbtnZoneNon->SetChecked(true);

    // The default VAT rate is offered only for an existing company: the name of its rate table
    // comes from the per-company registry values, which a company still to be created does not
    // have.
    const bool modif = TypSai == u"UPDATE"_s;
    CbxTvaDefaut->setEnabled(modif);
    CbxTvaDefaut->setVisible(modif);
    BtnPlusSerieTva->setVisible(modif);
    LblTvaDefaut->SetCaption(modif ? u"Taux utilisé par défaut dans le dossier >>"_s
                                   : u"Paramètrable après la création du dossier ... "_s);
    if (modif) {
        InitCbxTvaD();
        MajCbxTxTvaD();
    }
    InitCbxCiviliteD();
    MajCbxCiviliteD();
    InitCbxSModPmtDoss();
    MajCbxSModPmtDoss();
    InitCbxSEchPmtDoss();
    MajCbxSEchPmtDoss();
    InitCbxMentionsTvaExoDoss();
    MajCbxMentionsTvaExoDoss();
    ChargtValCbxDuplic();
    // This first pass works on the edits before any row is loaded, so it mostly puts in defaults.
    // When OuvDistante is set, ChargementDossierOuvert runs it again on the stored values.
    ParamPourOuvModif();

    ChkPnlFloatClient->SetChecked(PanneauFlottant(u"Doss_PnlFloatClient"_s));
    ChkPnlFloatFrn->SetChecked(PanneauFlottant(u"Doss_PnlFloatFrn"_s));
    ChkPnlFloatPrdts->SetChecked(PanneauFlottant(u"Doss_PnlFloatPrdts"_s));

    if (!OuvDistante.isEmpty()) {
        TypSai = u"UPDATE"_s;
        ChargementDossierOuvert();
        if (OuvDistante == u"P"_s)
            PageDroiteDossDetail->SetActivePage(Pg1DossCompltTva);
    }
    ControleSiSaisiPourNum();
    DejaPasseProtectYN = u"N"_s;
    // The id is only a proposal for the reference here. CreationDossier asks for the id again when
    // it runs, and stores the reference as the edit then shows it.
    if (TypSai != u"UPDATE"_s) {
        IdMaxListeDossier = QString::number(IdNouveauDossier());
        X(u"XQST_Doss_RefExtDoss"_s)->SetText(IdMaxListeDossier);
    }

    // The printed-invoice lock, once active, cannot be taken back.
    if (!X(u"XQST_Doss_EdtNowActiv"_s)->Text().isEmpty()) {
        ChkVerrouFre->setEnabled(false);
        BtnValiderVerrouFre->setEnabled(false);
        LblVerrouFre->setEnabled(false);
    }
    AppliquerPageDemandee();
    // Taken once the form has put in its own defaults (start numbers, the
    // proposed reference): closing at once asks nothing.
    RecupMvtFicheDoss(1);
}

// The floating-panel settings belong to the program, not to the company, so they are written at
// each close, whether or not the company settings were saved.
void TFrmLwChxDoss::FormClose()
{
    try {
        // "N" is written out in full because PanneauFlottant turns an empty value back into "Y".
        EcritRegistreGlob(u"Doss_PnlFloatClient"_s, ChkPnlFloatClient->Checked() ? u"Y"_s : u"N"_s);
        EcritRegistreGlob(u"Doss_PnlFloatFrn"_s, ChkPnlFloatFrn->Checked() ? u"Y"_s : u"N"_s);
        EcritRegistreGlob(u"Doss_PnlFloatPrdts"_s, ChkPnlFloatPrdts->Checked() ? u"Y"_s : u"N"_s);
    } catch (const std::exception &) {
        // A failed write is reported but does not stop the closing; the settings not yet written
        // keep their former values.
        ui::ShowMessage(u"Erreur d'écriture des paramètres des panneaux flottants."_s);
    }
    // CreationDossier tests this mark at its end: with "S" it shows no final message and does not
    // call Close.
    SortieSilencieuse = u"S"_s;
}

// Reads the one settings row of the open company into the bound edits, then lets ParamPourOuvModif
// carry them over to the controls. On a missing file or an error the user is told and the form
// stays open.
void TFrmLwChxDoss::ChargementDossierOuvert()
{
    TPrincipal &p = *Principal;
    const QString chemin = p.DossChemAppliLoc + p.StrMilieuDossBaseDt + p.NomBaseDt;
    // The name is tested as well as the file, since an empty name would leave a path made of the
    // folder alone.
    if (p.NomBaseDt.isEmpty() || !platform::FileExists(chemin)) {
        Info(u"Fichier absent : ouverture impossible  ...\r"_s);
        return;
    }
    try {
        // The database is closed before its file name changes, the same order as in
        // CreationDossier, so the query below reads the file just checked.
        p.KLDDatabase1->Close();
        p.KLDDatabase1->SetDatabaseFileName(chemin.toStdString());
        TKLDQuery &q = *p.qQueryX;
        q.Close();
        q.SetSQLText((u"Select * From TbDoss WHERE TbDoss_IdDoss = "_s + QuotedStr(u"1"_s)).toStdString());
        q.Open();
        TypSai = u"UPDATE"_s;
        // Without a row the edits stay as they were, yet the form is already in "UPDATE" mode.
        if (!q.Eof()) {
            // Edits are matched to columns by position: column 3 of the "Select *" goes to the
            // edits whose Tag is 3. Inserting or moving a column in TbDoss therefore shifts the
            // values unless the Tags follow.
            for (int i = 0; i < q.FieldCount(); ++i) {
                const TField &f = q.Fields(i);
                // A null column empties its edit, so no text from an earlier company is left in
                // it.
                const QString texte = f.IsNull() ? QString() : QString::fromStdString(f.AsString());
                for (ui::Edit *edit : FEditsLies) {
                    if (edit->Tag != i)
                        continue;
                    // A stored text is shown whole, even where typing is
                    // limited to fewer characters.
                    if (edit->MaxLength() > 0 && texte.size() > edit->MaxLength())
                        edit->SetMaxLength(static_cast<int>(texte.size()));
                    edit->SetText(texte);
                }
            }
        }
        q.Close();
        // The company's name is kept in the global database, not in this row, so it is taken from
        // the main window. It is set after the loop, which could otherwise overwrite it.
        X(u"XQST_Glob_NomDoss"_s)->SetText(p.NomDuDossierOuvert);
        // Has to follow the filling of the edits, its only source for the controls.
        ParamPourOuvModif();
        RecupMvtFicheDoss(1);
    } catch (const std::exception &) {
        // qQueryX is shared through the main window, so it is closed on failure too. Edits filled
        // before the error keep their new text.
        p.qQueryX->Close();
        Info(u"Erreur Fichier : ouverture impossible  ...\r"_s);
    }
}

// Goes one way, from the edits to the controls, and expects the combos to be filled already. Most
// unknown values leave a control as it was; the exceptions fall back to a fixed choice.
void TFrmLwChxDoss::ParamPourOuvModif()
{
    MajCbxTxTvaD();
    MajCbxCiviliteD();
    MajCbxSModPmtDoss();
    MajCbxSEchPmtDoss();
    MajCbxMentionsTvaExoDoss();
    ChargtValCbxDuplic();

    const auto valeur = [this](const QString &n) { return X(u"XQST_Doss_"_s + n)->Text(); };
    // 51 is exempt, 52 is VAT on debits, 53 is VAT on receipts. With another value, or none, the
    // three buttons keep their state.
    const QString regime = valeur(u"IdTvaDebExoEnc"_s);
    if (regime == u"51"_s)
        RbtnTvaExo->SetChecked(true);
    else if (regime == u"52"_s)
        RbtnTvaDebits->SetChecked(true);
    else if (regime == u"53"_s)
        RbtnTvaEncaiss->SetChecked(true);
    // Only an explicit "Y" or "N" moves the box; an empty edit leaves it alone.
    const auto oui = [&](const QString &n, ui::CheckBox *c) {
        const QString v = valeur(n);
        if (v == u"Y"_s || v == u"N"_s)
            c->SetChecked(v == u"Y"_s);
    };
    oui(u"AffMentExoDebEnctTvaYN"_s, ChkAffMentions);
    // Sets one of two buttons when the edit holds exactly a or b. With "HT" and "TTC", for
    // instance, an empty edit changes neither button.
    const auto choix = [&](const QString &n, const QString &a, ui::RadioButton *ra, const QString &b,
                           ui::RadioButton *rb) {
        const QString v = valeur(n);
        if (v == a)
            ra->SetChecked(true);
        else if (v == b)
            rb->SetChecked(true);
    };
    choix(u"AffTiersIdentifTvaYN"_s, u"N"_s, RbtnIntracomNon, u"Y"_s, RbtnIntracomOui);
    choix(u"BaseCalcTvaHtTtc"_s, u"HT"_s, RbtnBaseHT, u"TTC"_s, RbtnBaseTTC);
    choix(u"IntegrerStkYN"_s, u"Y"_s, RbtnStkOui, u"N"_s, RbtnStkNon);
    choix(u"StockConstSurDoc"_s, u"1"_s, RbtnMvtFre, u"4"_s, RbtnMvtBL);
    // The warnings are on unless switched off, as the settings mirror reads
    // them: a new company starts with them on.
    ChkMsgTva->SetChecked(valeur(u"MsgTvaValYN"_s) != u"N"_s);
    ChkMsgPmt->SetChecked(valeur(u"MsgPmtValYN"_s) != u"N"_s);
    ChkMsgEch->SetChecked(valeur(u"MsgEchValYN"_s) != u"N"_s);
    // From here the test is reversed: these boxes need an explicit "Y", so an empty value leaves
    // them off.
    ChkMsgActivDoss->SetChecked(valeur(u"MsgActivDossYN"_s) == u"Y"_s);
    // Customers and suppliers share one box: the suppliers' value decides.
    ChkMsgActivCltFeur->SetChecked(valeur(u"MsgActivCltYN"_s) == u"Y"_s);
    ChkMsgActivCltFeur->SetChecked(valeur(u"MsgActivFeurYN"_s) == u"Y"_s);
    ChkMsgActivPrdts->SetChecked(valeur(u"MsgActivPrdtsYN"_s) == u"Y"_s);
    ChkDateJour->SetChecked(valeur(u"UtilsDateJour"_s) == u"Y"_s);
    AffichageDateLimite();
    choix(u"InfosDerSaiOuDoss"_s, u"D"_s, RbtnInfosDoss, u"S"_s, RbtnInfosDerSai);
    PgCtrlEch->SetActivePage(valeur(u"IdEchOnglet1D2C"_s) == u"2"_s ? TabNbJours : TabDatePrecise);
    // Only 3 and 4 are recognised; an empty text or "5" gives two decimals.
    const QString decimales = valeur(u"ArrondisVirgulePU"_s).trimmed();
    (decimales == u"3"_s ? RbtnDec3 : decimales == u"4"_s ? RbtnDec4 : RbtnDec2)->SetChecked(true);
    // This default and the currency below go into the edits themselves, not just the display, so
    // they become part of the form's content.
    if (X(u"XQST_Doss_SigleTva"_s)->Text().isEmpty())
        X(u"XQST_Doss_SigleTva"_s)->SetText(u"Tva"_s);
    if (X(u"XQST_Doss_DeviseShort"_s)->Text().isEmpty())
        X(u"XQST_Doss_DeviseShort"_s)->SetText(u"Euro"_s);
    choix(u"StockMouvtGpBoxYN"_s, u"Y"_s, RbtnZoneOui, u"N"_s, RbtnZoneNon);
    // The mentions of an exemption are offered only to an exempt company.
    if (!RbtnTvaExo->Checked()) {
        // Only switches off. The combo is enabled again by RemplirCombo when it has entries, or by
        // RbtnTvaRegimeClick when the exemption is chosen.
        CbxMentionsTva->setEnabled(false);
        BtnPlusMentionsTva->setEnabled(false);
    }
}

// ---- lookup combos

void TFrmLwChxDoss::RemplirCombo(ui::ComboBox *Combo, const QString &Table)
{
    // Enabled again first, because an earlier filling from an empty table may have switched it
    // off.
    Combo->Clear();
    Combo->setEnabled(true);
    try {
        TPrincipal &p = *Principal;
        // Both loaders leave their result in p.TslCbx, a list shared by all the combos, so it is
        // copied at once, before the next filling replaces it.
        if (Combo == CbxTvaDefaut)
            p.ChargtTslCbxTx(Table);
        else
            p.ChargtTslCbx(Table);
        // An empty table leaves a single entry, which is how SelectionnerCombo recognises that
        // there is nothing to choose.
        if (p.TslCbx.Count() == 0) {
            Combo->AddItem(kCliquezPourCreer);
            Combo->setEnabled(false);
        } else {
            // Placed first, at index 0 with id 0, because SelectionnerCombo falls back on index 0.
            Combo->AddItem(kNonDetermine, 0);
            for (int i = 0; i < p.TslCbx.Count(); ++i)
                Combo->AddItem(p.TslCbx.Strings(i), p.TslCbx.Objects(i));
        }
    } catch (const std::exception &) {
        // Entries added before the failure are dropped, leaving the error text alone;
        // SelectionnerCombo then disables the combo.
        Combo->Clear();
        Combo->AddItem(kErreur);
    }
}

void TFrmLwChxDoss::SelectionnerCombo(ui::ComboBox *Combo, const QString &Cache, bool StoredId)
{
    // A single entry is a marker, since a table with one value gives two entries: "< non déterminé
    // >" and the value.
    if (Combo->Count() == 1) {
        Combo->setEnabled(false);
        Combo->SetItemIndex(0);
        return;
    }
    // Index 0 stands when StoredId is false, when the edit holds no number, or when its id is no
    // longer in the table. With ids 0, 4, 7 in the combo, " 7 " selects index 2.
    int index = 0;
    bool ok = false;
    const int id = X(Cache)->Text().trimmed().toInt(&ok);
    if (StoredId && ok)
        for (int i = 0; i < Combo->Count(); ++i)
            if (Combo->Object(i) == id && !EstRepere(Combo->Item(i)))
                index = i;
    Combo->SetItemIndex(index);
}

void TFrmLwChxDoss::ChoixCombo(ui::ComboBox *Combo, const QString &Cache)
{
    // No selection or a marker empties the edit, so an undetermined choice is stored as an empty
    // text, not as 0.
    const int i = Combo->ItemIndex();
    X(Cache)->SetText(i < 0 || EstRepere(Combo->Text()) ? QString() : QString::number(Combo->Object(i)));
}

// The combos filled and selected, on opening and after their "+".
void TFrmLwChxDoss::InitCbxCiviliteD() { RemplirCombo(CbxCivilite, u"TbCivil"_s); }
// The stored title is selected only for an existing company; during a creation the combo starts
// undetermined. The payment combos below pass true and follow their edit in both modes.
void TFrmLwChxDoss::MajCbxCiviliteD() { SelectionnerCombo(CbxCivilite, u"XQST_Doss_Civ"_s, TypSai == u"UPDATE"_s); }
void TFrmLwChxDoss::InitCbxSModPmtDoss() { RemplirCombo(CbxModPmt, u"TbModPmt"_s); }
void TFrmLwChxDoss::MajCbxSModPmtDoss() { SelectionnerCombo(CbxModPmt, u"XQST_Doss_IdPmtDefaut"_s, true); }
void TFrmLwChxDoss::InitCbxSEchPmtDoss() { RemplirCombo(CbxEch, u"TbEch"_s); }
void TFrmLwChxDoss::MajCbxSEchPmtDoss() { SelectionnerCombo(CbxEch, u"XQST_Doss_IdEchDefaut"_s, true); }
void TFrmLwChxDoss::InitCbxMentionsTvaExoDoss() { RemplirCombo(CbxMentionsTva, u"TbMentionTva"_s); }
void TFrmLwChxDoss::MajCbxMentionsTvaExoDoss()
{
    SelectionnerCombo(CbxMentionsTva, u"XQST_Doss_IdMentionTvaSiExo"_s, true);
}
void TFrmLwChxDoss::InitCbxTvaD() { RemplirCombo(CbxTvaDefaut, DetermineNmTbTva()); }
void TFrmLwChxDoss::MajCbxTxTvaD()
{
    // During a creation this combo is never filled by FormShow, yet ParamPourOuvModif still calls
    // this method: the count keeps an empty combo out of SelectionnerCombo.
    if (CbxTvaDefaut->Count() > 0)
        SelectionnerCombo(CbxTvaDefaut, u"XQST_Doss_IdTvaParDefaut"_s, TypSai == u"UPDATE"_s);
}

// Chooses between the current rate table and the one waiting for a rate change, from the
// per-company registry values. The waiting table is used only if the change is managed and its
// date has passed.
QString TFrmLwChxDoss::DetermineNmTbTva()
{
    // Declared outside the try so that the handler can still return the current table; it is empty
    // if even that first read failed.
    QString ancien;
    try {
        ancien = LectRegistreDoss(u"Doss_NmTableTxAncienChgtTva"_s);
        const QString attente = LectRegistreDoss(u"Doss_NmTableTxAttenteChgtTva"_s);
        if (LectRegistreDoss(u"Doss_GererChgtTxTvaYN"_s) != u"Y"_s)
            return ancien;
        const QDate change(LectRegistreDoss(u"Reg_GererChgtTxTvaAn"_s).toInt(),
                           TPrincipal::AddLeadingZerosDt(LectRegistreDoss(u"Reg_GererChgtTxTvaMois"_s), 2).toInt(),
                           TPrincipal::AddLeadingZerosDt(LectRegistreDoss(u"Reg_GererChgtTxTvaJour"_s), 2).toInt());
        // Missing or unreadable parts convert to 0, which makes no valid date. The throw leads to
        // the message below and to the current table.
        if (!change.isValid())
            throw std::runtime_error("date de changement");
        return change < Maintenant().date() ? attente : ancien;
    } catch (const std::exception &) {
        ui::ShowMessage(u"Plantage Sel. Tva"_s);
        return ancien;
    }
}

void TFrmLwChxDoss::ChargtValCbxDuplic()
{
    const std::pair<ui::ComboBox *, QString> combos[] = {{CbxDuplFre, u"XQST_Doss_DuplDoc1T"_s},
                                                         {CbxDuplDevis, u"XQST_Doss_DuplDoc3T"_s},
                                                         {CbxDuplBL, u"XQST_Doss_DuplDoc4T"_s},
                                                         {CbxDuplBdC, u"XQST_Doss_DuplDoc5T"_s}};
    for (const auto &[combo, cache] : combos) {
        combo->Clear();
        // The entries are added in order from 0, so index, attached number and number of
        // duplicates are the same.
        int i = 0;
        for (const QString &texte : {u"<aucun>"_s, u"1 duplicata"_s, u"2 duplicatas"_s, u"3 duplicatas"_s})
            combo->AddItem(texte, i++);
        bool ok = false;
        const int valeur = X(cache)->Text().trimmed().toInt(&ok);
        // "2" selects "2 duplicatas"; an empty text, "abc" or "7" selects "<aucun>".
        combo->SetItemIndex(ok && valeur >= 0 && valeur <= 3 ? valeur : 0);
    }
}

// ---- the small handlers

void TFrmLwChxDoss::RbtnTvaRegimeClick()
{
    const bool exo = RbtnTvaExo->Checked();
    // A count of 1 means the combo holds only a marker, so it stays disabled even for an exempt
    // company.
    CbxMentionsTva->setEnabled(exo && CbxMentionsTva->Count() > 1);
    BtnPlusMentionsTva->setEnabled(exo && TFormOpeners::Instance().Has(formes::ListesDiverses));
    // The mention on display is put back into its edit when the exemption is chosen; the other
    // regimes leave that edit as it is.
    if (exo)
        ChoixCombo(CbxMentionsTva, u"XQST_Doss_IdMentionTvaSiExo"_s);
}

void TFrmLwChxDoss::BtnSiteWebClick() { Principal->OuvertureSiteWeb(X(u"XQST_Doss_Site_web"_s)->Text()); }

void TFrmLwChxDoss::BtnTesterMsgClick()
{
    // Shows the message as typed now, so it can be tried before being saved.
    const QString message = X(u"XQST_Doss_MsgDossA1YN"_s)->Text().trimmed();
    if (message.isEmpty()) {
        Info(u"Aucun message saisi ...\rIl faut saisir un message avant de faire ce choix."_s);
        return;
    }
    Principal->AfficherAlerte(message);
}

void TFrmLwChxDoss::BtnTesterRibClick()
{
    QString rib;
    // The order is that of a French RIB: bank, branch, account, key. Each part is trimmed so that
    // stray spaces at its ends do not lengthen the number.
    for (const QString &n : {u"Rib_Bque"_s, u"Rib_Guichet"_s, u"Rib_Compte"_s, u"Rib_Cle"_s})
        rib += X(u"XQST_Doss_"_s + n)->Text().trimmed();
    Principal->EstValideRIB(BtnTesterRib, rib);
}

void TFrmLwChxDoss::BtnInfoEdtDocsClick()
{
    Principal->TskMessageBox(
        0, u"Remarque - Entêtes documents..."_s, u" - Information - Entêtes des documents - "_s,
        u"Ape - Siret (Capital, Tva intra) peuvent être repris sur les entêtes de documents, pour cela :\r"
        u"Dans le Menu \"Fichier\" choisir \"Documents - Présentation [Logo]...\"\r"
        u"Puis sélectionner l'onglet \"En-tête - Emetteur (...)\".\r"
        u"Remarque: Les éléments indiqués sur l'écran \"Documents - Présentation\" pourront être modifiés par la "
        u"suite selon vos besoins ..."_s,
        u"Remarque - Entêtes documents..."_s, 64);
}

// Nothing is changed until the box is ticked and the question answered with yes. From then on the
// date in the edit is itself the sign that the lock is on.
void TFrmLwChxDoss::BtnValiderVerrouFreClick()
{
    if (!ChkVerrouFre->Checked()) {
        ui::ShowMessage(u"Cocher avant de valider"_s);
        return;
    }
    if (Principal->TskMessageDlgBs(0, QString(), QString(),
                                   u"Voulez-vous activer cette fonction ?\rActivation définitive et Irréversible \r"
                                   u"Une facture éditée ne pourra plus être modifiée ou supprimée."_s,
                                   ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;
    const QString date = Maintenant().date().toString(u"dd/MM/yyyy"_s);
    // FormShow and CreationDossier test only whether this text is empty, so any text here counts
    // as an active lock.
    X(u"XQST_Doss_EdtNowActiv"_s)->SetText(date);
    ChkVerrouFre->setEnabled(false);
    BtnValiderVerrouFre->setEnabled(false);
    LblVerrouFre->setEnabled(false);
    // An existing company gets the date in its database at once, without waiting for the form to
    // be saved. During a creation there is no row yet, and CreationDossier reads the lock from the
    // edit.
    if (TypSai == u"UPDATE"_s)
        Principal->ExeSqlX(QString(), u"UPDATE TbDoss SET TbDoss_DiversDoss = "_s + QuotedStr(date) +
                                          u" WHERE TbDoss_IdDoss = "_s + u"1"_s);
}

// Ties each combo to the edit that carries its value and each "+" button to the form that extends
// its table.
void TFrmLwChxDoss::ConnecterCombos()
{
    const std::pair<ui::ComboBox *, QString> lookups[] = {{CbxCivilite, u"XQST_Doss_Civ"_s},
                                                          {CbxModPmt, u"XQST_Doss_IdPmtDefaut"_s},
                                                          {CbxEch, u"XQST_Doss_IdEchDefaut"_s},
                                                          {CbxMentionsTva, u"XQST_Doss_IdMentionTvaSiExo"_s}};
    // The combo pointer and the edit's name are captured by value, because the array is gone when
    // the handler runs.
    for (const auto &[combo, cache] : lookups)
        combo->OnChange = [this, combo, cache] { ChoixCombo(combo, cache); };
    // The chosen default rate is flagged at once in the series in force, by
    // the VAT series form without showing it.
    CbxTvaDefaut->OnChange = [this] {
        // The edit is updated first, since the request opened below takes the rate's id from it.
        ChoixCombo(CbxTvaDefaut, u"XQST_Doss_IdTvaParDefaut"_s);
        if (TFormOpeners::Instance().Has(formes::GestionTva))
            TFormOpeners::Instance().Open(*Principal, formes::GestionTva,
                                          DemandeTauxTvaDefaut(X(u"XQST_Doss_IdTvaParDefaut"_s)->Text()));
    };
    const std::pair<ui::ComboBox *, QString> duplicatas[] = {{CbxDuplFre, u"XQST_Doss_DuplDoc1T"_s},
                                                             {CbxDuplDevis, u"XQST_Doss_DuplDoc3T"_s},
                                                             {CbxDuplBL, u"XQST_Doss_DuplDoc4T"_s},
                                                             {CbxDuplBdC, u"XQST_Doss_DuplDoc5T"_s}};
    // Here the index itself is the value, with no attached id to look up; an absent selection,
    // index -1, is stored as "0".
    for (const auto &[combo, cache] : duplicatas)
        combo->OnChange = [this, combo, cache] { X(cache)->SetText(QString::number(std::max(0, combo->ItemIndex()))); };

    // Read once, at this point: the form must be registered before this method runs for the "+"
    // buttons to be enabled.
    const bool listes = TFormOpeners::Instance().Has(formes::ListesDiverses);
    using Etape = void (TFrmLwChxDoss::*)();
    // Each "+" needs the same steps with its own table and methods; the member pointers let one
    // loop wire all of them.
    const struct {
        ui::Button *Bouton;
        ui::ComboBox *Combo;
        QString Table;
        Etape Remplir, Selectionner;
    } plus[] = {
        {BtnPlusCivilite, CbxCivilite, u"TbCivil"_s, &TFrmLwChxDoss::InitCbxCiviliteD, &TFrmLwChxDoss::MajCbxCiviliteD},
        {BtnPlusModPmt, CbxModPmt, u"TbModPmt"_s, &TFrmLwChxDoss::InitCbxSModPmtDoss,
         &TFrmLwChxDoss::MajCbxSModPmtDoss},
        {BtnPlusEch, CbxEch, u"TbEch"_s, &TFrmLwChxDoss::InitCbxSEchPmtDoss, &TFrmLwChxDoss::MajCbxSEchPmtDoss},
        {BtnPlusMentionsTva, CbxMentionsTva, u"TbMentionTva"_s, &TFrmLwChxDoss::InitCbxMentionsTvaExoDoss,
         &TFrmLwChxDoss::MajCbxMentionsTvaExoDoss}};
    for (const auto &p : plus) {
        p.Bouton->setEnabled(listes);
        // p is copied into the handler, as the table is local to this method. Filling comes before
        // selecting, so that a newly added value can be found by its id.
        p.Bouton->OnClick = [this, p] {
            AjoutDansListe(*Principal, p.Table, p.Combo, [this, p] { (this->*p.Remplir)(); },
                           [this, p] { (this->*p.Selectionner)(); });
        };
    }
    BtnPlusSerieTva->setEnabled(TFormOpeners::Instance().Has(formes::GestionTva));
    BtnPlusSerieTva->OnClick = [this] {
        TFormOpeners::Instance().Open(*Principal, formes::GestionTva);
        // Filled again after the VAT form, because DetermineNmTbTva may now name another table;
        // the selection is then looked up afresh in the new entries.
        InitCbxTvaD();
        MajCbxTxTvaD();
    };
}
