// The card's actions: create, modify, delete and cancel, clearing the card,
// the report options per document kind and the card's stock controls.

#include "app/core/values/field_text.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "db/access/field.h"
#include "db/access/table.h"
#include "db/query/query.h"
#include "platform/ui/handler.h"
#include "platform/ui/modal_host.h"
#include "products/product_form/frm_chx_lw_prdt.h"
#include "products/frm_maj_stock.h"

#include <QFile>

#include "app/forms/picture_panel.h"
#include "platform/images/picture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarque = u"Remarque..."_s;
// The document kinds of the four report groups, and their registry values.
constexpr int kSortesReports[] = {1, 3, 4, 5};

// Groupe is the group's index from 0 to 3, not the document kind: group 1 is kind 3, so its name
// is "Prdt_Reports_Doc03".
QString RegistreReport(int Groupe) { return u"Prdt_Reports_Doc0"_s + QString::number(kSortesReports[Groupe]); }

void Remarque(const QString &Texte) { Principal->TskMessageBox(0, QString(), QString(), Texte, kRemarque, 64); }

} // namespace

// Dereferences the controls of the card page, so CreerPageFiche must have run before.
void TFrmChxLwPrdtBase::ConnecterFiche()
{
    sSpeedButton3->OnClick = [this] { NxToolButton1Click(); };
    sSpeedButton4->OnClick = [this] { NxToolButton2Click(); };
    sSpeedButton6->OnClick = [this] { NxBtnCreerClick(); };
    sSpeedButton7->OnClick = [this] { NxBtnModifierClick(); };
    sSpeedButton11->OnClick = [this] { NxBtnSupprimerClick(); };
    BtnPnlPrdtAjout->OnClick = [this] { NxBtnCreerClick(); };
    // The panel's and the menu's "Modifier" open the selected row.
    BtnPnlPrdtOuvrir->OnClick = [this] {
        // NxBtnModifierClick takes the key in MdfExterne before the grid's row, so a key left
        // there would open another product than the selected one.
        MdfExterne.clear();
        NxBtnModifierClick();
    };
    PpMnModifierPrdt->OnClick = [this] {
        MdfExterne.clear();
        NxBtnModifierClick();
    };
    BtnMajStk->OnClick = [this] { BtnMajStkClick(); };
    sSpeedButton1->OnClick = [this] { BtnLanctFtWebExplorerClick(); };
    sSpeedButton2->OnClick = [this] { BtnRecupFichierClick(); };
    BtnTesterMsg->OnClick = [this] { BtnTesterMsgClick(); };

    const std::pair<ui::ComboBox *, ui::Edit *> combos[] = {
        {CbxFournisseur, XQST_Prdt_NmIdFr}, {CbxUnite, XQST_Prdt_Unite},       {CbxTxTva, XQST_Prdt_Tva},
        {CbxSsFamPrdt, XQST_Prdt_SsFamPrdt}, {CbxCpteVte, XQST_Prdt_CpteVte}};
    // The handler copies both pointers, because the table they come from ends with this function.
    for (const auto &[combo, porteur] : combos)
        combo->OnChange = [this, combo, porteur] { ChoixCbx(combo, porteur); };
    // The family is not in the table above: it has a handler of its own instead of ChoixCbx.
    CbxFamPrdt->OnChange = [this] { CbxFamPrdtChange(); };
    // A null key is a dropped key, so nothing can be typed into these lists and a value can only
    // be picked from them.
    for (ui::ComboBox *c : {CbxFournisseur, CbxUnite, CbxTxTva, CbxFamPrdt, CbxSsFamPrdt, CbxCpteVte})
        c->OnKeyPress = [](QChar &Key) { Key = QChar(); };
    BtnPrdtGererFmFeur->OnClick = [this] { BtnPrdtGererFmFeurClick(); };
    BtnPrdtGererUnite->OnClick = [this] { BtnPrdtGererUniteClick(); };
    BtnPrdtGererTva->OnClick = [this] { BtnPrdtGererTvaClick(); };
    BtnPrdtGererFmPrdt->OnClick = [this] { BtnPrdtGererFmPrdtClick(); };
    BtnPrdtGererSousFmPrdt->OnClick = [this] { BtnPrdtGererSousFmPrdtClick(); };

    // Numeric edits: the keys are filtered while typing, and the text is checked and formatted on
    // leaving. Entering one turns its background white again.
    for (ui::Edit *e : {XQST_Prdt_Prix_VteHT, XQST_Prdt_Prix_VteTTC, XQST_Prdt_Remise, XQST_Prdt_Prix_Achat,
                        XQST_Prdt_RemiseAchat, XQST_Prdt_Prix_VteHTMax, XQST_Prdt_Prix_VteHTMin,
                        XQST_Prdt_Prix_AchatHTMax, XQST_Prdt_Prix_AchatHTMin, XQST_Prdt_Stock_alerte,
                        XQST_Prdt_NivStkMax, XQST_Prdt_NivStkMin, XQST_Prdt_Qte_StkActuel}) {
        e->OnEnter = [e] { e->SetColor(Qt::white); };
        e->OnExit = [this, e] { CtrlEtFormatDec(e, QString(), u"S"_s); };
        // The stock quantity gets its own key handler below. It applies the same filter, but also
        // refuses keys when read-only and notes that a quantity was typed.
        if (e != XQST_Prdt_Qte_StkActuel)
            e->OnKeyPress = [this, e](QChar &Key) { VerNumAll(e, Key, true, true); };
    }
    XQST_Prdt_Qte_StkActuel->OnKeyPress = [this](QChar &Key) { XQST_Prdt_Qte_StkActuelKeyPress(Key); };

    // Each click stores the choice as 1 to 4 under the group's registry value, where
    // MajRbtnReports finds it for the next new card. The second button of the third group (g = 2,
    // c = 1) writes "2" to Prdt_Reports_Doc04.
    for (int g = 0; g < 4; ++g)
        for (int c = 0; c < 4; ++c)
            RbtRepDoc[g][c]->OnClick = [g, c] { EcritRegistreDoss(RegistreReport(g), QString::number(c + 1)); };
    // The track bars have no column themselves: their position is copied as text into a bound
    // hidden edit. AutresMajStkEtc goes the other way when a card opens.
    TrackBarEval->OnChange = [this] { XQST_Prdt_EvalFlags->SetText(QString::number(TrackBarEval->Position())); };
    TrackBarIcones->OnChange = [this] { XQST_Prdt_EvalPicto->SetText(QString::number(TrackBarIcones->Position())); };
}

// Empties the bound fields first and puts the zeros back afterwards; in the other order the loop
// would wipe them. Called before a card is filled and when it is left, so no value passes from one
// product to the next.
void TFrmChxLwPrdtBase::Vidage()
{
    for (ui::Control *c : Controls()) {
        // The names of bound edits and memos begin with X. The search field EdtRechPrdt does not,
        // and so keeps its text, which RetourListe relies on.
        if (!c->Name().startsWith(u'X'))
            continue;
        if (auto *edit = dynamic_cast<ui::Edit *>(c))
            edit->SetText(QString());
        else if (auto *memo = dynamic_cast<ui::Memo *>(c))
            memo->SetText(QString());
    }
    RemiseValZero();
    PanneauImage->Vidage();
}

// Puts "0" in the numeric fields and in the two references, which Vidage has just emptied.
// XQST_Prdt_NivStkMin is not in the list and stays empty, as it is when the page is made.
void TFrmChxLwPrdtBase::RemiseValZero()
{
    for (ui::Edit *e : {XQST_Prdt_Prix_VteHT, XQST_Prdt_Prix_VteTTC, XQST_Prdt_Remise, XQST_Prdt_Qte_StkActuel,
                        XQST_Prdt_Prix_Achat, XQST_Prdt_RemiseAchat, XQST_Prdt_Stock_alerte, XQST_Prdt_Code_Ext,
                        XQST_Prdt_Code_Int, XQST_Prdt_Prix_VteHTMax, XQST_Prdt_Prix_AchatHTMax,
                        XQST_Prdt_Prix_VteHTMin, XQST_Prdt_Prix_AchatHTMin, XQST_Prdt_NivStkMax})
        e->SetText(u"0"_s);
    // The picture's path caption, display flag and insertion request go too, so that those of the
    // previous card do not apply to the next one.
    PanneauImage->LblChemSauvg->SetCaption(QString());
    XQST_Prdt_PictoAffichageYN->SetText(QString());
    PanneauImage->DdeInsertionImg.clear();
}

void TFrmChxLwPrdtBase::NxBtnCreerClick()
{
    // The quantity can be typed only while the product is being created. On an existing product it
    // is read-only and changes through the dialog of BtnMajStkClick.
    XQST_Prdt_Qte_StkActuel->SetReadOnly(false);
    BtnMajStk->hide();
    LblQteStkActuel->SetCaption(u"Quantité initiale"_s);
    NxGpHdProduitsCreaModif->SetCaption(u"  PRODUITS - SERVICES > CRÉATION"_s);
    EdtRechPrdt->SetText(QString());
    PanneauImage->ImgPhoto->hide();
    // This hidden caption is the card's mode. MajRbtnReports and AutresMajStkEtc read it to choose
    // between the row's values and the defaults.
    TypSai->SetCaption(u"INSERT"_s);
    Vidage();
    DepasseDeblStk = u"N"_s;
    // A quantity typed for the previous card does not count for this one.
    Stk_Key_PressYN = u"N"_s;
    RemiseValZero();
    // The card's state at opening. NxToolButton1Click compares it with the state at closing to
    // know whether to ask before leaving.
    RecupMvtFicheOuverture = RecupMvtFichePrdts(1);
    OuvertureNormale();
    sPageControl1->SetActivePage(sTabSheet1);
    // The name field is on this tab, so it takes the focus only when the tab is the one shown.
    if (sPageControl2->ActivePage() == sTabSheet3)
        XQST_Prdt_Designation->setFocus();
}

// Opens a product in UPDATE mode: finds its key, empties the card, copies the row into the bound
// controls, then sets the lists, buttons, track bars and picture from what was loaded.
void TFrmChxLwPrdtBase::NxBtnModifierClick()
{
    TypSai->SetCaption(u"UPDATE"_s);
    XQST_Prdt_Qte_StkActuel->SetReadOnly(true);
    BtnMajStk->show();
    LblQteStkActuel->SetCaption(u"Quantité actuelle"_s);
    NxGpHdProduitsCreaModif->SetCaption(u"  PRODUITS - SERVICES > MODIFICATION"_s);
    Stk_Key_PressYN = u"N"_s;
    const int row = NextGrid1->SelectedRow();
    // A row must be selected only when no key came through MdfExterne; with one, the grid is not
    // looked at.
    if (MdfExterne.isEmpty() && (row < 0 || NextGrid1->RowCount() == 0)) {
        Remarque(u"Procédez à une sélection de ligne ... Merci.\r"_s);
        return;
    }
    try {
        Vidage();
        // The key goes into the statement bare: a whole number only.
        IdSelPrdt = QString::number(EntierStrict((MdfExterne.isEmpty() ? NextGrid1->Cell(0, row) : MdfExterne).trimmed()));
        TKLDQuery &q = *Principal->qQueryX;
        q.Close();
        q.SetSQLText(("Select * From TbPrdt WHERE TbPrdt_NmIdPrdt = " + IdSelPrdt.toStdString()));
        q.Open();
        if (!q.Eof()) {
            // "Select *" returns the columns in table order, so index i is the position that the
            // page's construction stored in Tag. A column without a bound control is passed over.
            for (int i = 0; i < q.FieldCount(); ++i) {
                const TField &f = q.Fields(i);
                const QString texte = TexteChamp(f);
                for (ui::Control *c : Controls()) {
                    // The X test keeps out controls that are not bound to a column, whatever their
                    // Tag holds.
                    if (c->Tag != i || !c->Name().startsWith(u'X'))
                        continue;
                    if (auto *edit = dynamic_cast<ui::Edit *>(c))
                        edit->SetText(texte);
                    else if (auto *memo = dynamic_cast<ui::Memo *>(c))
                        memo->SetText(texte);
                }
            }
        }
        q.Close();
        sPageControl1->SetActivePage(sTabSheet1);
        InitialisationCbx();
        MiseAJourCbx();
        // This step and the next read the hidden edits, so they must follow the loop that fills
        // them.
        MajRbtnReports();
        AutresMajStkEtc();
        // Kept apart because the edit itself can be overwritten while the card is open.
        NomRetenuPrdtAvtModif = XQST_Prdt_Designation->Text().trimmed();
        TypSai->SetCaption(u"UPDATE"_s);
        PanneauImage->OuvertureFiche(IdSelPrdt);
        ChargtPhotoPrdt();
        sPageControl3->SetActivePageIndex(0);
        // Taken last, so that what the opening itself writes into the card does not count as a
        // change by the user.
        RecupMvtFicheOuverture = RecupMvtFichePrdts(1);
    } catch (const SilentAbort &) {
        // Handlers are tried in order: this one comes first so that a silent abort passes on
        // without the error message below.
        throw;
    } catch (const std::exception &) {
        Principal->qQueryX->Close();
        ui::ShowMessage(u"Erreur sur modif - Prdts/Serv"_s);
    }
}

void TFrmChxLwPrdtBase::NxBtnSupprimerClick()
{
    TPrincipal &p = *Principal;
    const int row = NextGrid1->SelectedRow();
    if (row < 0 || NextGrid1->RowCount() == 0) {
        Remarque(u"Procédez à une selection de ligne ...\r"_s);
        ui::Abort();
    }
    if (p.TskMessageDlgBs(0, QString(), QString(), u"Voulez-vous supprimer ce produit ?"_s,
                          ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;
    // The key goes into several statements as text, so it is first turned into a whole number.
    const int id = EntierStrict(NextGrid1->Cell(0, row).trimmed());
    // Only the answer "N" stops the deletion; the product is then still used in a document.
    if (p.ControleIntegriteProduitsSimple(QString::number(id)) == u"N"_s) {
        Remarque(u"Suppression impossible...\rCe produit ou service est utilisé dans un document."_s);
        return;
    }
    // The picture file goes with the row, once the row is gone; only a file
    // named by the rule for this product.
    const QString cle = QString::number(id);
    // Both parts of the file name are read before the DELETE, as they are stored in the row
    // itself.
    const QString nom = p.InterroX(u"SELECT TbPrdt_PictoNom FROM TbPrdt WHERE TbPrdt_NmIdPrdt = "_s + cle);
    const QString ext = p.InterroX(u"SELECT TbPrdt_PictoExtension FROM TbPrdt WHERE TbPrdt_NmIdPrdt = "_s + cle);
    p.tCurTable->Close();
    p.tCurTable->SetTableName(IdCTableTiers.toStdString());
    TKLDQuery &q = *p.qQuery;
    q.Close();
    q.SetSQLText(TrimSql(u"DELETE FROM TbPrdt WHERE TbPrdt_NmIdPrdt =  "_s + cle).toStdString());
    q.ExecSQL();
    q.Close();
    // The name must equal the one NomImage gives for this key, and the extension must start with
    // its dot and be a known picture type, so another value in the row removes no file.
    // QFile::remove reports a failure by its result, without an exception, so the list is reloaded
    // in any case.
    if (!nom.isEmpty() && nom == PanneauImage->NomImage(cle) && ext.startsWith(u'.') &&
        images::Picture::KnownExtension(ext))
        QFile::remove(PanneauImage->Dossier() + nom + ext);
    RetourListe(QString());
    Remarque(u"Elément supprimé ...\r"_s);
}

// Shows the list again, filtered by Recherche; an empty text is passed after a deletion.
void TFrmChxLwPrdtBase::RetourListe(const QString &Recherche)
{
    sPageControl1->SetActivePage(sTabSheet2);
    EdtRechPrdt->SetText(Recherche);
    Vidage();
    ChargtLwPrdts(EdtRechPrdt->Text().trimmed());
}

void TFrmChxLwPrdtBase::NxToolButton1Click()
{
    RecupMvtFicheFermeture = RecupMvtFichePrdts(2);
    // The question is asked only when the two states differ. An answer other than Yes aborts
    // before anything is emptied, so the card stays open as it was.
    if (RecupMvtFicheOuverture != RecupMvtFicheFermeture &&
        Principal->TskMessageDlgBs(0, QString(), QString(), u"Voulez-vous sortir sans enregistrer les modifications ?"_s,
                                   ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        ui::Abort();
    Vidage();
    sPageControl1->SetActivePage(sTabSheet2);
    if (LanctRegistrePnlFloat(u"S"_s) == u"Y"_s) {
        FlxPanel->show();
        ReperagePositionsPnl(u"RgPnlLeftP"_s, u"RgPnlTopP"_s);
        ReperagePositionsPnlIMG(u"RgPnlLeftIMG"_s, u"RgPnlTopIMG"_s);
    }
}

// Code counts from 1 and the buttons from 0, so code 3 checks button 2. A code outside 1 to 4
// changes nothing and returns false.
bool TFrmChxLwPrdtBase::SelectionnerReport(int Groupe, int Code)
{
    if (Code < 1 || Code > 4)
        return false;
    // Checking a button clears the others of its group and stores the choice.
    RbtRepDoc[Groupe][Code - 1]->SetChecked(true);
    return true;
}

// Sets the four groups from the product's row in UPDATE mode and from the last choices in the
// registry in INSERT mode. Without a usable value, a group falls back to code 1.
void TFrmChxLwPrdtBase::MajRbtnReports()
{
    const QString mode = TypSai->Caption();
    for (int g = 0; g < 4; ++g) {
        if (mode == u"UPDATE"_s) {
            // The array counts from 0 and the document kinds from 1: group 3 is kind 5, held at
            // index 4.
            const QString v = XQST_Prdt_Reports_Doc[kSortesReports[g] - 1]->Text().trimmed();
            bool nombre = false;
            const int code = v.toInt(&nombre);
            if (v.isEmpty() || !nombre)
                SelectionnerReport(g, 1);
            else
                SelectionnerReport(g, code);
        } else if (mode == u"INSERT"_s) {
            const QString nom = RegistreReport(g);
            if (ExisteRegistreDoss(nom) && !LectRegistreDoss(nom).isEmpty())
                SelectionnerReport(g, EntierStrict(LectRegistreDoss(nom).trimmed()));
            else
                SelectionnerReport(g, 1);
        }
    }
}

// The reverse of MajRbtnReports: carries the checked buttons back into the bound edits. The third
// button of group 1 puts "3" at index 2, for kind 3. A group with no button checked leaves its
// edit as it is.
void TFrmChxLwPrdtBase::ParamPourEcritureReports()
{
    for (int g = 0; g < 4; ++g)
        for (int c = 0; c < 4; ++c)
            if (RbtRepDoc[g][c]->Checked())
                XQST_Prdt_Reports_Doc[kSortesReports[g] - 1]->SetText(QString::number(c + 1));
}

QString TFrmChxLwPrdtBase::RecupInterroStkDoss() { return Principal->RecupInterroStkDossYN(); }

void TFrmChxLwPrdtBase::AutresMajStkEtc()
{
    // Only "Y" and "N" check a button; with another text, both stay as they are.
    if (XQST_Prdt_Stockable->Text() == u"Y"_s)
        RbtnPrdtStkOui->SetChecked(true);
    else if (XQST_Prdt_Stockable->Text() == u"N"_s)
        RbtnPrdtStkNon->SetChecked(true);
    if (TypSai->Caption() == u"UPDATE"_s) {
        // An empty column is skipped, since the conversion wants a whole number.
        if (!XQST_Prdt_EvalPicto->Text().isEmpty())
            TrackBarIcones->SetPosition(EntierStrict(XQST_Prdt_EvalPicto->Text().trimmed()));
        if (!XQST_Prdt_EvalFlags->Text().isEmpty())
            TrackBarEval->SetPosition(EntierStrict(XQST_Prdt_EvalFlags->Text().trimmed()));
    } else if (TypSai->Caption() == u"INSERT"_s) {
        TrackBarIcones->SetPosition(0);
        TrackBarEval->SetPosition(0);
    }
}

void TFrmChxLwPrdtBase::XQST_Prdt_Qte_StkActuelKeyPress(QChar &Key)
{
    if (XQST_Prdt_Qte_StkActuel->ReadOnly()) {
        Key = QChar();
        Remarque(u"Pour une mise à jour,\rCliquer sur le bouton Maj. STOCK"_s);
        return;
    }
    // VerNumAll receives both the edit and the key and may change either one, so the earlier text
    // is needed to see a change made directly in the edit.
    const QString avant = XQST_Prdt_Qte_StkActuel->Text();
    VerNumAll(XQST_Prdt_Qte_StkActuel, Key, true, true);
    // Only a key that enters a quantity makes the product stocked at its
    // save: Enter, which goes on to the next field, and a key the filter
    // drops type none.
    if (!Key.isNull() || XQST_Prdt_Qte_StkActuel->Text() != avant)
        Stk_Key_PressYN = u"Y"_s;
}

// Works on IdSelPrdt, which NxBtnModifierClick sets; the button is hidden while a product is being
// created, as there is no row to adjust yet. The labels show the card as it stands when the dialog
// opens.
void TFrmChxLwPrdtBase::BtnMajStkClick()
{
    auto dialogue = ui::Form::Create<TFrmMajStock>();
    dialogue->Demandeur = this;
    dialogue->IdEcranDde = u"Fiche"_s;
    dialogue->IdPrdtTransft = IdSelPrdt.trimmed();
    dialogue->LblNomProduit->SetCaption(XQST_Prdt_Designation->Text().trimmed());
    dialogue->LblRefIntPrdt->SetCaption(XQST_Prdt_Code_Int->Text().trimmed());
    dialogue->LblRefExtPrdt->SetCaption(XQST_Prdt_Code_Ext->Text().trimmed());
    dialogue->LblQteActuelle->SetCaption(XQST_Prdt_Qte_StkActuel->Text().trimmed());
    dialogue->ShowModal();
}
