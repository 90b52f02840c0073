// The card's lookups, duplicate counts, input checks and tests.

#include <QApplication>
#include <QLineEdit>
#include <QUrl>

#include "app/core/openers/form_openers.h"
#include "app/core/values/number_keys.h"
#include "app/forms/picture_panel.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "parties/party_card.h"
#include "parties/party_form/frm_chx_lw.h"
#include "platform/shell/shell.h"
#include "platform/ui/alert_window.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The three marker texts serve both ways: InitCbx and MajCbx show them, and CbxChange compares
// against them to empty the bound edit. Keep the comparisons on these constants, or a marker could
// be stored as if it were a choice.
const QString kVide = u"Cliquez pour créer des valeurs -------------------->"_s;
const QString kNonDetermine = u"< non déterminé >"_s;
const QString kErreur = u"< erreur >"_s;

// Converts trimmed text to a whole number and reports whether it worked: " 12 " gives 12, while an
// empty text, "1,5" or a number too large for int gives false and leaves v at 0.
bool Entier(const QString &t, int &v)
{
    bool ok = false;
    v = t.trimmed().toInt(&ok);
    return ok;
}

} // namespace

// Must run once the card's controls exist, because handlers are set on them directly. The lookup
// combos hold no database value themselves: their handlers copy each choice into a bound edit.
void TFrmChxLwBase::BrancherFiche()
{
    BtnFicheAbandon->OnClick = [this] { NxToolButton4Click(); };
    BtnFicheValider->OnClick = [this] { NxToolButton5Click(); };
    BtnPubliValLibreA->OnClick = [this] { RenommerValeurLibre(XDivEdt1, VDivEdt1); };
    BtnPubliValLibreB->OnClick = [this] { RenommerValeurLibre(XDivEdt2, VDivEdt2); };
    BtnPubliValLibreC->OnClick = [this] { RenommerValeurLibre(XPubliEdt1, VPubliEdt1); };
    BtnPubliValLibreD->OnClick = [this] { RenommerValeurLibre(XPubliEdt2, VPubliEdt2); };
    // The same routine as the validate button, so saving from the unsaved-changes dialog takes the
    // same path as a click.
    SauvegardeFiche = [this] { NxToolButton5Click(); };
    NxTbtnCreer->OnClick = [this] { NxTbtnCreationTiersClick(); };
    NxTbtnModifier->OnClick = [this] { NxTbtnModifierTiersClick(); };
    PpMnModifierTiers->OnClick = [this] { NxTbtnModifierTiersClick(); };
    BtnPnlOuvrirFiche->OnClick = [this] { NxTbtnModifierTiersClick(); };

    CbxCiviliteTiers->OnChange = [this] { CbxChange(CbxCiviliteTiers, XQST_DCF_Civilite); };
    CbxModePmt->OnChange = [this] { CbxChange(CbxModePmt, XQST_DCF_Mode_Rglt); };
    CbxTiersNbJoursEch->OnChange = [this] { CbxChange(CbxTiersNbJoursEch, XQST_DCF_Ech_Rglt); };
    CbxCcialRpt->OnChange = [this] { CbxChange(CbxCcialRpt, XQST_DCF_Ccial); };
    // Replaces the typed character with a null one, so that the combos listed below are changed by
    // choosing an item and not by typing.
    const auto avaler = [](QChar &Key) { Key = QChar(); };
    for (ui::ComboBox *c : {CbxCiviliteTiers, CbxModePmt, CbxTiersNbJoursEch, CbxDCF_NbDupDoc1, CbxDCF_NbDupDoc3,
                            CbxDCF_NbDupDoc4})
        c->OnKeyPress = avaler;
    BtnAjoutCivilite->OnClick = [this] { BtnAjoutCiviliteClick(); };
    BtnAjoutModPmt->OnClick = [this] { BtnAjoutModPmtClick(); };
    BtnAjoutEch->OnClick = [this] { BtnAjoutEchClick(); };
    BtnAjoutCcialRpt->OnClick = [this] { BtnAjoutCcialRptClick(); };
    const std::pair<ui::ComboBox *, ui::Edit *> dups[] = {{CbxDCF_NbDupDoc1, XQST_DCF_NbDupDoc1},
                                                          {CbxDCF_NbDupDoc3, XQST_DCF_NbDupDoc3},
                                                          {CbxDCF_NbDupDoc4, XQST_DCF_NbDupDoc4},
                                                          {CbxDCF_NbDupDoc5, XQST_DCF_NbDupDoc5}};
    // The handlers capture the two pointers by value, since the array itself is gone once this
    // method returns.
    for (auto [cbx, porteur] : dups)
        cbx->OnChange = [cbx, porteur] {
            // Without a selected item the edit keeps its last count; the test also stops Object
            // from being called with index -1.
            if (cbx->Count() > 0 && cbx->ItemIndex() >= 0)
                porteur->SetText(QString::number(cbx->Object(cbx->ItemIndex())));
        };
    ChkBxAdrLivr->OnClick = [this] { ChkBxAdrLivrClick(); };
    // The active tab is itself a stored value: the first tab writes "1" to the edit, another one
    // "2".
    PgCtrlTiersEch->OnChange = [this] {
        XQST_DCF_Ech_Onglet1D2C->SetText(PgCtrlTiersEch->ActivePageIndex() == 0 ? u"1"_s : u"2"_s);
    };
    // Clears the red that CtrlEtFormatDec leaves on a refused value, so the user retypes on a
    // normal background.
    XQST_DCF_Remise->OnEnter = [this] { XQST_DCF_Remise->SetColor(Qt::white); };
    XQST_DCF_Remise->OnKeyPress = [this](QChar &Key) { VerNumAll(XQST_DCF_Remise, Key, true, true); };
    XQST_DCF_Remise->OnExit = [this] { CtrlEtFormatDec(XQST_DCF_Remise, {}, {}); };
    ui::Connect(BtnTstRIB, &QPushButton::clicked, this, [this] { BtnTstRIBClick(); });
    ui::Connect(BtnTesterMsg, &QPushButton::clicked, this, [this] { BtnTesterMsgClick(); });
    BtnLanctSiteTiers->OnClick = [this] { BtnLanctSiteTiersClick(); };

    CtcXTBtnAjout->OnClick = [this] { CtcTBtnAjoutClick(); };
    CtcXTBtnModif->OnClick = [this] { CtcTBtnModifClick(); };
    CtcXTBtnSuppr->OnClick = [this] { CtcTBtnSupprClick(); };
    CtcXTBtnValider->OnClick = [this] { CtcTBtnValiderClick(); };
    CtcXTBtnAnnuler->OnClick = [this] { CtcTBtnAnnulerClick(); };
    CtcNGContacts->OnClick = [this] { CtcNGContactsClick(); };
    // Moving through the rows with the arrows must have the same effect as a click. Key up is
    // used, not key down, so the handler runs after the press has been dealt with.
    CtcNGContacts->OnKeyUp = [this](int key) {
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            CtcNGContactsClick();
    };
    sPageControl2->OnChange = [this] { PageFicheChange(); };
    RetourCtcDebut();
    ActiverSelonFormes();
}

// Leaving or bypassing the contacts page checks for a contact still being entered; "Onglet" tells
// the check that a tab change asked for it.
void TFrmChxLwBase::PageFicheChange()
{
    if (sPageControl2->ActivePage() != sPgCtl2TabCtc)
        ControleSiContactEnCours(u"Onglet"_s);
}

// Lookup combos.

void TFrmChxLwBase::InitCbx(ui::ComboBox *Cbx, const QString &Table)
{
    try {
        // The rows arrive in a list held by the main window and shared by the lookups, so they are
        // copied into the combo before another table is loaded.
        Ppal.ChargtTslCbx(Table);
        Cbx->setEnabled(true);
        Cbx->Clear();
        // An empty table leaves one item, the marker. MajCbx relies on that count of 1 to keep the
        // combo disabled.
        if (Ppal.TslCbx.Count() == 0) {
            Cbx->AddItem(kVide, 0);
            Cbx->setEnabled(false);
            return;
        }
        // "Not determined" takes index 0, so table rows start at index 1: three rows give four
        // items. Each row's id travels as the item's object.
        Cbx->AddItem(kNonDetermine, 0);
        for (int i = 0; i < Ppal.TslCbx.Count(); ++i)
            Cbx->AddItem(Ppal.TslCbx.Strings(i), Ppal.TslCbx.Objects(i));
    } catch (const std::exception &) {
        Cbx->SetText(kErreur);
        Cbx->setEnabled(false);
    }
}

// Selects the item whose object equals Valeur. It expects InitCbx to have filled the combo, and
// depends on the card's mode, read from the caption of TypSai.
void TFrmChxLwBase::MajCbx(ui::ComboBox *Cbx, const QString &Valeur)
{
    Cbx->setEnabled(true);
    if (Cbx->Count() == 1) {
        Cbx->setEnabled(false);
        Cbx->SetItemIndex(0);
        if (Cbx->lineEdit())
            Cbx->lineEdit()->setCursorPosition(0); // the marker reads from its start
        return;
    }
    int position = 0;
    if (TypSai->Caption() == u"UPDATE"_s && !Valeur.isEmpty()) {
        int v = 0;
        // A stored value that is no number is shown as an error and the combo locked, rather than
        // being passed off as "not determined".
        if (!Entier(Valeur, v)) {
            Cbx->SetText(kErreur);
            Cbx->setEnabled(false);
            return;
        }
        // With objects 0, 4 and 7, the value "7" gives position 2. An id that is no longer in the
        // list leaves position 0, "not determined".
        for (int i = 0; i < Cbx->Count(); ++i)
            if (Cbx->Object(i) == v)
                position = i;
    }
    if (TypSai->Caption() == u"INSERT"_s)
        position = 0;
    Cbx->SetItemIndex(Cbx->Count() > 0 ? position : -1);
}

// Writes the chosen item's id to the bound edit, or empties it. Comparing the item's text with the
// displayed text rejects typed text that matches no selected item, and "not determined" is stored
// as empty, not as 0.
void TFrmChxLwBase::CbxChange(ui::ComboBox *Cbx, ui::Edit *Porteur)
{
    const QString t = Cbx->Text();
    const int i = Cbx->ItemIndex();
    if (t == kVide || t == kNonDetermine || t == kErreur || i < 0 || Cbx->Item(i) != t)
        Porteur->SetText({});
    else
        Porteur->SetText(QString::number(Cbx->Object(i)));
}

// Each lookup has a pair: Init loads the items, Maj then selects one. Init goes first, because Maj
// decides by the number of items.
void TFrmChxLwBase::InitCbxCivilite() { InitCbx(CbxCiviliteTiers, u"TbCivil"_s); }
void TFrmChxLwBase::InitCbxModPmt() { InitCbx(CbxModePmt, u"TbModPmt"_s); }
void TFrmChxLwBase::InitCbxEchPmt() { InitCbx(CbxTiersNbJoursEch, u"TbEch"_s); }
void TFrmChxLwBase::InitCbxCcialRpt() { InitCbx(CbxCcialRpt, u"TbCciauxRpt"_s); }
void TFrmChxLwBase::MajCbxCivilite() { MajCbx(CbxCiviliteTiers, CiviliteCreation()); }
void TFrmChxLwBase::MajCbxModPmt() { MajCbx(CbxModePmt, MoyDePmtCreation()); }
void TFrmChxLwBase::MajCbxEchPmt() { MajCbx(CbxTiersNbJoursEch, EcheanceMajCreation()); }
void TFrmChxLwBase::MajCbxCcialRpt() { MajCbx(CbxCcialRpt, CcialRptMajCreation()); }

QString TFrmChxLwBase::CiviliteCreation() { return XQST_DCF_Civilite->Text().trimmed(); }
QString TFrmChxLwBase::CcialRptMajCreation() { return XQST_DCF_Ccial->Text().trimmed(); }

// The registry value wins when it exists, even if empty; otherwise the company's row is read. A
// failure gives an empty text, which MajCbx takes as no choice. Colonne enters the SQL as it
// stands, so pass fixed column names.
QString TFrmChxLwBase::ValeurDefautDossier(const QString &Registre, const QString &Colonne)
{
    try {
        if (ExisteRegistreDoss(Registre))
            return LectRegistreDoss(Registre).trimmed();
        return Ppal.InterroX(u"SELECT "_s + Colonne + u" FROM TbDoss WHERE TbDoss_IdDoss = '1'"_s).trimmed();
    } catch (...) {
        return {};
    }
}

QString TFrmChxLwBase::MoyDePmtCreation()
{
    const QString defaut = ValeurDefautDossier(u"Doss_IdPmtDefaut"_s, u"TbDoss_IdPmtDefaut"_s);
    // The card's own value comes before the default: with a default of "3", an edit holding "5"
    // gives "5" and an empty one gives "3".
    const QString porteur = XQST_DCF_Mode_Rglt->Text().trimmed();
    return porteur.isEmpty() ? defaut : porteur;
}

QString TFrmChxLwBase::EcheanceMajCreation()
{
    const QString defaut = ValeurDefautDossier(u"Doss_IdEchDefaut"_s, u"TbDoss_IdEchDefaut"_s);
    const QString porteur = XQST_DCF_Ech_Rglt->Text().trimmed();
    return porteur.isEmpty() ? defaut : porteur;
}

// Binds the two member functions to this form, so that one routine serves the four lists and can
// reload and reselect the right combo.
void TFrmChxLwBase::AjoutListe(const QString &Table, ui::ComboBox *Cbx, void (TFrmChxLwBase::*Init)(),
                               void (TFrmChxLwBase::*Maj)())
{
    AjoutDansListe(Ppal, Table, Cbx, [this, Init] { (this->*Init)(); }, [this, Maj] { (this->*Maj)(); });
}

// In these four click handlers the table, the combo and the Init and Maj pair must belong
// together; the table name is the one its Init loads.
void TFrmChxLwBase::BtnAjoutCiviliteClick()
{
    AjoutListe(u"TbCivil"_s, CbxCiviliteTiers, &TFrmChxLwBase::InitCbxCivilite, &TFrmChxLwBase::MajCbxCivilite);
}

void TFrmChxLwBase::BtnAjoutModPmtClick()
{
    AjoutListe(u"TbModPmt"_s, CbxModePmt, &TFrmChxLwBase::InitCbxModPmt, &TFrmChxLwBase::MajCbxModPmt);
}

void TFrmChxLwBase::BtnAjoutEchClick()
{
    AjoutListe(u"TbEch"_s, CbxTiersNbJoursEch, &TFrmChxLwBase::InitCbxEchPmt, &TFrmChxLwBase::MajCbxEchPmt);
}

void TFrmChxLwBase::BtnAjoutCcialRptClick()
{
    AjoutListe(u"TbCciauxRpt"_s, CbxCcialRpt, &TFrmChxLwBase::InitCbxCcialRpt, &TFrmChxLwBase::MajCbxCcialRpt);
}

// Rebuilds the four duplicate combos from their bound edits. Index and object are equal here, so
// the stored count serves directly as the index.
void TFrmChxLwBase::ChargtValCbxDuplicTiers()
{
    const std::pair<ui::ComboBox *, ui::Edit *> dups[] = {{CbxDCF_NbDupDoc1, XQST_DCF_NbDupDoc1},
                                                          {CbxDCF_NbDupDoc3, XQST_DCF_NbDupDoc3},
                                                          {CbxDCF_NbDupDoc4, XQST_DCF_NbDupDoc4},
                                                          {CbxDCF_NbDupDoc5, XQST_DCF_NbDupDoc5}};
    bool echec = false;
    for (auto [cbx, porteur] : dups) {
        cbx->Clear();
        cbx->setEnabled(true);
        cbx->AddItem(u"<aucun>"_s, 0);
        cbx->AddItem(u"1 duplicata"_s, 1);
        cbx->AddItem(u"2 duplicatas"_s, 2);
        cbx->AddItem(u"3 duplicatas"_s, 3);
        int n = 0;
        const QString t = porteur->Text().trimmed();
        // Empty text counts as 0, so "2" selects "2 duplicatas", while "4", "-1" or "x" marks the
        // whole load as failed.
        if (!t.isEmpty() && (!Entier(t, n) || n < 0 || n > 3))
            echec = true;
        else
            cbx->SetItemIndex(n);
    }
    // One unreadable count locks all four combos. This waits until the loop is over, because each
    // pass enables its own combo.
    if (echec)
        for (auto [cbx, porteur] : dups)
            cbx->setEnabled(false);
}

void TFrmChxLwBase::ChkBxAdrLivrClick()
{
    XQST_DCF_AppTjrsAdrLivY_N->SetText(ChkBxAdrLivr->Checked() ? u"Y"_s : u"N"_s);
}

// Numeric edits.

void TFrmChxLwBase::VerNumAll(ui::Edit *Edit, QChar &Key, bool Moins, bool Virgul)
{
    // Enter moves to the next control; the key still goes through the filter below.
    if (Key == u'\r')
        focusNextChild();
    // The filter works on a copy of the text and selection, and may change Key itself through the
    // reference.
    TSaisieNombre e{Edit->Text(), Edit->SelStart(), Edit->SelLength()};
    const QString avant = e.Texte;
    FiltreTouchesNombre(e, Key, Moins, Virgul, true);
    // The edit is written back only when the filter changed the text. The text goes first, since
    // the selection refers to positions in it.
    if (e.Texte != avant) {
        Edit->SetText(e.Texte);
        Edit->SetSelStart(e.Debut);
        Edit->SetSelLength(e.Longueur);
    }
}

// Checks the number without rewriting it: the text stays as typed and the format argument is not
// used. An empty text that does not convert is accepted only for the output type "S".
void TFrmChxLwBase::CtrlEtFormatDec(ui::Edit *Edit, const QString &, const QString &TypeSortie)
{
    Edit->SetColor(Qt::white);
    if (tiers::ConvertitDecimal(Edit->Text()))
        return;
    const bool vide = Edit->Text().trimmed().isEmpty();
    if (vide && TypeSortie == u"S"_s)
        return;
    Ppal.TskMessageDlgEr(0, {}, {}, vide ? u"Cette valeur ne peut rester vide."_s : u"La valeur indiquée est incorrecte."_s,
                         ui::MsgDlgType::Error, ui::mbOK, 0);
    Edit->SetColor(Qt::red);
    // The edit may be unable to take the focus, for instance when it is hidden or disabled.
    if (Edit->CanFocus())
        Edit->setFocus();
    if (!vide)
        Edit->selectAll();
    // Stays last: the colour, focus and selection must be in place before the abort cuts the
    // caller short.
    ui::Abort();
}

QString TFrmChxLwBase::StringRe(const QString &Element) const
{
    return tiers::StringRe(Element, Ppal.OK_DECIMAL_THOUSND_YN);
}

// Tests and links.

void TFrmChxLwBase::BtnTstRIBClick()
{
    // The four parts are trimmed one by one before joining, so no stray space ends up inside the
    // number; their order is part of what is checked.
    Ppal.EstValideRIB(BtnTstRIB, XQST_DCF_Rib_Bque->Text().trimmed() + XQST_DCF_Rib_Guichet->Text().trimmed() +
                                     XQST_DCF_Rib_Compte->Text().trimmed() + XQST_DCF_Rib_Cle->Text().trimmed());
}

void TFrmChxLwBase::BtnTesterMsgClick()
{
    // The test uses the text now in the edit, whether or not the card has been saved.
    const QString message = XQST_DCF_Txt_Msg->Text().trimmed();
    if (message.isEmpty()) {
        Ppal.TskMessageBox(0, {}, {}, u"Aucun message saisi ...\rIl faut saisir un message test avant de faire ce choix."_s,
                           u"Remarque..."_s, 64);
        return;
    }
    NxAlertTiers->SetCaption(u"Message - "_s + NmSingulier);
    NxAlertTiers->SetText(message);
    NxAlertTiers->Popup();
}

void TFrmChxLwBase::BtnLanctSiteTiersClick()
{
    const QString adresse = tiers::AdresseSite(XQST_DCF_Site_web->Text());
    // An empty result means there is no address to open, and the click then does nothing.
    if (!adresse.isEmpty())
        platform::OpenUrl(QUrl(adresse));
}
