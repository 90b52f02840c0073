// The quick entry's header: the document date, the payment method and the
// due date, the customer (search, picker, kept customer, alert) and the
// VAT options (regime, basis, mention, series).

#include <QFont>
#include <exception>

#include "app/core/openers/form_openers.h"
#include "app/core/services/party_lookup.h"
#include "app/core/services/now.h"
#include "app/core/services/vat_series.h"
#include "app/core/values/sql_text.h"
#include "app/core/services/vat_statistics.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "quickentry/entry_form/frm_sai_ks.h"
#include "quickentry/frm_xx_sai.h"

using namespace Qt::Literals::StringLiterals;
using namespace saisierapide;

namespace {

const QString kRemarque = u"Remarque..."_s;
const QString kSelecteurClients = formes::SelecteurTiersRapide;

// Fills both lists and selects today's month and year. Month items are in calendar order, so the
// rest of the form reads a month as ItemIndex() + 1; inserting or reordering items would shift
// every date built that way.
void RemplirMoisAns(ui::ComboBox *Mois, ui::ComboBox *Ans)
{
    Mois->Clear();
    Ans->Clear();
    for (const QString &m : {u"Janvier"_s, u"Février"_s, u"Mars"_s, u"Avril"_s, u"Mai"_s, u"Juin"_s, u"Juillet"_s,
                             u"Aout"_s, u"Septembre"_s, u"Octobre"_s, u"Novembre"_s, u"Décembre"_s})
        Mois->AddItem(m);
    const QDate aujourdhui = Maintenant().date();
    for (int a = aujourdhui.year() - 1; a <= aujourdhui.year() + 10; ++a)
        Ans->AddItem(QString::number(a));
    Mois->SetItemIndex(aujourdhui.month() - 1);
    // The years start one before the current one, so index 1 is the current year: in 2025 the list
    // runs from 2024 to 2035. Changing the loop's lower bound means changing this index too.
    Ans->SetItemIndex(1);
}

// Loads a reference table into a combo through Principal->TslCbx, a list shared with other
// callers, so it is copied out at once. A load that throws leaves a single error item, and an
// empty table leaves a single undetermined item; both disable the combo. A count of 1 therefore
// means there is nothing to choose, which is what MajCbxSModPmt and MajCbxSEchPmt test.
void RemplirCombo(ui::ComboBox *Combo, const QString &Table)
{
    Combo->setEnabled(true);
    Combo->Clear();
    try {
        Principal->ChargtTslCbx(Table);
    } catch (const std::exception &) {
        Combo->AddItem(kErreur);
        Combo->setEnabled(false);
        return;
    }
    // Comes before the table's rows so that index 0 stands for no choice, the position
    // SelectionnerDansCombo falls back on.
    Combo->AddItem(kNonDetermine, 0);
    if (Principal->TslCbx.Count() == 0) {
        Combo->setEnabled(false);
        return;
    }
    for (int i = 0; i < Principal->TslCbx.Count(); ++i)
        Combo->AddItem(Principal->TslCbx.Strings(i), Principal->TslCbx.Objects(i));
}

// The last item whose id is Id, the first when none is.
void SelectionnerDansCombo(ui::ComboBox *Combo, const QString &Id)
{
    int choix = 0;
    bool ok = false;
    const int id = Id.trimmed().toInt(&ok);
    // An id that is not a number, the empty string included, makes ok false and skips the scan, so
    // the first item is selected. Items recognised by Substitut are passed over even when their
    // object equals the id.
    for (int i = 0; ok && i < Combo->Count(); ++i)
        if (!Substitut(Combo->Item(i)) && Combo->Object(i) == id)
            choix = i;
    if (Combo->Count() > 0)
        Combo->SetItemIndex(choix);
}

// Gives the selected id as text, or an empty string when nothing or a substitute item is selected.
// Callers rely on that difference: the Repercution methods turn empty into "0", while the change
// handlers test for it before saving a default.
QString IdChoisi(const ui::ComboBox *Combo)
{
    const int i = Combo->ItemIndex();
    return i >= 0 && !Substitut(Combo->Item(i)) ? QString::number(Combo->Object(i)) : QString();
}

// Any answer other than Yes, closing the dialog included, counts as a refusal.
bool Oui(const QString &Question)
{
    return Principal->TskMessageDlgBs(0, QString(), QString(), Question, ui::MsgDlgType::Confirmation,
                                      ui::mbYes | ui::mbNo, 0) == ui::mrYes;
}

// The company's default, in its column and its registry value at once.
void EcrireDefaut(const QString &Registre, const QString &Colonne, const QString &Valeur)
{
    // The column is written first, so if that call throws, the registry value keeps its former
    // content. The row is fixed: TbDoss_IdDoss = 1.
    Principal->MajValeurX(u"Bdd"_s, u"TbDoss"_s, Colonne, Valeur, u"TbDoss_IdDoss"_s, u"1"_s);
    EcritRegistreDoss(Registre, Valeur);
}

} // namespace

// Takes both names because a company setting has a registry value and a TbDoss column, the same
// pair EcrireDefaut writes. Defaut is the value for a setting that has none.
QString TFrmSaiKs::Reglage(const QString &Registre, const QString &Colonne, const QString &Defaut)
{
    return LireReglage(*Principal, Registre, Colonne, Defaut);
}

void TFrmSaiKs::AffichagePrDateDoc()
{
    RemplirMoisAns(CbxMois, CbxAn);
    EdtJour->SetText(AddLeadingZerosDt(EdtJour->Text().trimmed()));
}

// Order matters: the lists are filled before a default is selected in them, and the due date is
// worked out last. That final step reads the document date's day, month and year, so
// AffichagePrDateDoc has to run before this method.
void TFrmSaiKs::AffichagePrDateEch()
{
    InitCbxSEchPmt();
    RemplirMoisAns(CbxMoisEch, CbxAnEch);
    EdtJourEch->SetText(AddLeadingZerosDt(EdtJourEch->Text().trimmed()));
    MajCbxSEchPmt();
    const QString mode = Reglage(u"Doss_IdEchOnglet1D2C"_s, u"TbDoss_IdEchOnglet1D2C"_s, u"1"_s);
    // Any stored mode other than "2" is shown as "1", so an empty or unknown setting still gives
    // one of the two pages.
    AfficherModeEch(mode == u"2"_s ? mode : u"1"_s);
    CbxEchJoursRepercution();
}

void TFrmSaiKs::AffichagePrMoyPmt()
{
    InitCbxSModPmt();
    MajCbxSModPmt();
    CbxPmtRepercution();
}

void TFrmSaiKs::InitCbxSModPmt() { RemplirCombo(CbxPmt, u"TbModPmt"_s); }
void TFrmSaiKs::InitCbxSEchPmt() { RemplirCombo(CbxEchJours, u"TbEch"_s); }

// Selects the company's default payment method, once InitCbxSModPmt has filled the list. A single
// item is only the undetermined or error entry, so it is selected and the combo locked without
// reading the setting.
void TFrmSaiKs::MajCbxSModPmt()
{
    if (CbxPmt->Count() == 1) {
        CbxPmt->setEnabled(false);
        CbxPmt->SetItemIndex(0);
        return;
    }
    SelectionnerDansCombo(CbxPmt, Reglage(u"Doss_IdPmtDefaut"_s, u"TbDoss_IdPmtDefaut"_s, u"0"_s));
}

void TFrmSaiKs::MajCbxSEchPmt()
{
    if (CbxEchJours->Count() == 1) {
        CbxEchJours->setEnabled(false);
        CbxEchJours->SetItemIndex(0);
        return;
    }
    // With no default term the setting reads as an empty string, which selects the first item.
    SelectionnerDansCombo(CbxEchJours, Reglage(u"Doss_IdEchDefaut"_s, u"TbDoss_IdEchDefaut"_s, QString()));
}

// Copies the selected method's id into EdtReportModePmt, with "0" for no choice. An empty combo
// leaves the field as it was.
void TFrmSaiKs::CbxPmtRepercution()
{
    if (CbxPmt->Count() == 0)
        return;
    const QString id = IdChoisi(CbxPmt);
    EdtReportModePmt->SetText(id.isEmpty() ? u"0"_s : id);
}

// Passes the selected term on to the due date: its id goes to IdCbxNbJoursEch and to
// RetourChgtTiersEch, which EssaiEncodeDateEch reads. The second must be set before the call, or
// the date would be worked out from the former term. With an empty combo the id already held is
// used again.
void TFrmSaiKs::CbxEchJoursRepercution()
{
    if (CbxEchJours->Count() > 0) {
        const QString id = IdChoisi(CbxEchJours);
        IdCbxNbJoursEch = id.isEmpty() ? u"0"_s : id;
    }
    RetourChgtTiersEch = IdCbxNbJoursEch;
    EssaiEncodeDateEch();
}

// Works out the due date from the document date and the term id in RetourChgtTiersEch. The id
// leads to a ValeurC in TbEch; with a value, DateEcheance gives the date, and without one the due
// date can only follow the document date. Nothing happens while the day or the term id is empty.
void TFrmSaiKs::EssaiEncodeDateEch()
{
    const QString jour = EdtJour->Text().trimmed();
    if (jour.isEmpty() || RetourChgtTiersEch.isEmpty())
        return;
    // Builds a yyyymmdd text from the controls: day "5", March (index 2) and 2025 give "20250305".
    const QString doc = CbxAn->Text() + AddLeadingZeros(QString::number(CbxMois->ItemIndex() + 1), 2) +
                        AddLeadingZeros(jour, 2);
    const QDate document = DateDeAAAAMMJJ(doc);
    // toInt() turns an id that is not a number into 0, so only an integer is ever joined to the
    // SQL text.
    const QString valeur =
        Principal->InterroX(u"SELECT ValeurC FROM TbEch WHERE IdRef = "_s + QString::number(RetourChgtTiersEch.toInt()));
    if (valeur.trimmed().isEmpty()) {
        // No term: a due date still on the previous document date moves
        // with it; one set apart by the user stays.
        if (!document.isValid())
            return;
        const QDate ech = DateDeAAAAMMJJ(CbxAnEch->Text() +
                                         AddLeadingZeros(QString::number(CbxMoisEch->ItemIndex() + 1), 2) +
                                         AddLeadingZeros(EdtJourEch->Text().trimmed(), 2));
        // FDateDocSuivie holds the document date last handled here. If it is 10 March and the due
        // date is also 10 March, moving the document to 12 March moves both; a due date of 20
        // March stays. Before a first date is recorded, nothing is moved.
        if (FDateDocSuivie.isValid() && ech == FDateDocSuivie)
            AfficherEcheance(document, false);
        // Recorded even when the due date was left alone, so that the next comparison is made with
        // the latest document date.
        FDateDocSuivie = document;
        return;
    }
    const auto ech = DateEcheance(document, valeur);
    if (!ech) {
        Principal->TskMessageBox(0, QString(), QString(), u"[Date du document]\rVérifiez la validité des dates."_s,
                                 kRemarque, 64);
        // Abort must leave the method here: the code below dereferences ech, which holds no date
        // in this branch.
        ui::Abort();
    }
    AfficherEcheance(*ech, true);
    FDateDocSuivie = document;
}

// Writes a due date into the day, month and year controls. Terme is true when the date comes from
// a payment term, and only then is the caption beside the term list updated too. Ech must be
// valid, as the month index is taken from it.
void TFrmSaiKs::AfficherEcheance(const QDate &Ech, bool Terme)
{
    const QString texte = Ech.toString(u"dd/MM/yyyy"_s);
    if (Terme)
        LblEquivDateEchJours->SetCaption(texte);
    // The first two characters of dd/MM/yyyy are the padded day, "05" for 05/03/2025.
    EdtJourEch->SetText(texte.left(2));
    CbxMoisEch->SetItemIndex(Ech.month() - 1);
    const int an = CbxAnEch->findText(QString::number(Ech.year()));
    if (an >= 0)
        CbxAnEch->SetItemIndex(an);
}

// Shows the page of terms in days for "2" and the date page for any other code, with the active
// page's button in the larger font. It changes the display only; saving the choice is left to
// BtnModeEchClick.
void TFrmSaiKs::AfficherModeEch(const QString &Mode)
{
    const bool jours = Mode == u"2"_s;
    Gbjour->setVisible(jours);
    Gbdate->setVisible(!jours);
    QFont petite = BtnJour->font(), grande = BtnJour->font();
    petite.setPointSize(7);
    grande.setPointSize(8);
    BtnJour->setFont(jours ? grande : petite);
    BtnDate->setFont(jours ? petite : grande);
}

// Handles a new payment method in two ways. With no customer selected, it can become the company's
// default; with one, the user may be asked whether to write it to the customer's card. In both
// cases the form's own field is updated, whatever the answer.
void TFrmSaiKs::CbxPmtChange()
{
    EdtReportModePmt->SetText(IdChoisi(CbxPmt));
    const bool tiers = ControleEtatCtrlTiers(LblIdClt->Caption()) == u"T"_s;
    // Run at each exit, after the tests on EdtReportModePmt: until then an empty text means no
    // choice, and CbxPmtRepercution replaces it with "0".
    const auto fin = [this] {
        if (CbxPmt->Count() > 0)
            CbxPmtRepercution();
    };
    // The default is saved only when Doss_InfosDerSaiOuDoss differs from "D"; with "D", which is
    // also the fallback, the company's stored choice is left alone.
    if (!tiers && Reglage(u"Doss_InfosDerSaiOuDoss"_s, u"TbDoss_InfosDerSaiOuDoss"_s, u"D"_s) != u"D"_s) {
        if (EdtReportModePmt->Text().isEmpty())
            return fin();
        EcrireDefaut(u"Doss_IdPmtDefaut"_s, u"TbDoss_IdPmtDefaut"_s, EdtReportModePmt->Text());
    }
    if (Reglage(u"Doss_MsgPmtValYN"_s, u"TbDoss_MsgPmtValYN"_s, u"Y"_s) != u"Y"_s)
        return fin();
    if (tiers && Oui(u"Voulez-vous appliquer ces changements dans la fiche "_s + StrChxTiersClientFrn + u" ?"_s))
        Principal->MajValeurX(u"Bdd"_s, IdTableTiers, u"TbDCF_Mode_Rglt"_s, EdtReportModePmt->Text(),
                              u"TbDCF_NmIdCltFr"_s, LblIdClt->Caption());
    fin();
}

// Recalculates the due date for the new term, then saves the term as the company's default or
// offers to write it to the customer's card, on the same conditions as CbxPmtChange.
void TFrmSaiKs::CbxEchJoursChange()
{
    IdCbxNbJoursEch = IdChoisi(CbxEchJours);
    // The calculation can abort on an invalid date. RunHandler turns that into a false result, so
    // the method goes on with an empty id, which the default-saving branch below refuses.
    if (!IdCbxNbJoursEch.isEmpty() && !ui::RunHandler([this] {
            RetourChgtTiersEch = IdCbxNbJoursEch;
            EssaiEncodeDateEch();
        }))
        IdCbxNbJoursEch.clear();
    const bool tiers = ControleEtatCtrlTiers(LblIdClt->Caption()) == u"T"_s;
    if (!tiers && Reglage(u"Doss_InfosDerSaiOuDoss"_s, u"TbDoss_InfosDerSaiOuDoss"_s, u"D"_s) != u"D"_s) {
        if (IdCbxNbJoursEch.isEmpty()) {
            ui::ShowMessage(u"Erreur Chgt Cbx Ech"_s);
            ui::Abort();
        }
        EcrireDefaut(u"Doss_IdEchDefaut"_s, u"TbDoss_IdEchDefaut"_s, IdCbxNbJoursEch);
    }
    if (tiers && Reglage(u"Doss_MsgEchValYN"_s, u"TbDoss_MsgEchValYN"_s, u"Y"_s) == u"Y"_s &&
        Oui(u"Voulez-vous appliquer ces changements dans la fiche "_s + StrChxTiersClientFrn + u" ?"_s))
        Principal->MajValeurX(u"Bdd"_s, IdTableTiers, u"TbDCF_Ech_Rglt"_s, IdCbxNbJoursEch, u"TbDCF_NmIdCltFr"_s,
                              LblIdClt->Caption());
}

// Switches between the date page ("1") and the days page ("2"), clears the colours left on the due
// date controls, and stores the choice. Without a customer the page becomes the company's default
// with no question asked; with one, the card is changed only after a Yes.
void TFrmSaiKs::BtnModeEchClick(const QString &Code)
{
    const bool fini = ui::RunHandler([&] {
        AfficherModeEch(Code);
        CbxEchJours->setStyleSheet(QString());
        EdtJourEch->SetColor(Qt::white);
        const bool tiers = ControleEtatCtrlTiers(LblIdClt->Caption()) == u"T"_s;
        if (!tiers)
            EcrireDefaut(u"Doss_IdEchOnglet1D2C"_s, u"TbDoss_IdEchOnglet1D2C"_s, Code);
        IdPageCtrlEchChx = Code;
        if (tiers && Reglage(u"Doss_MsgEchValYN"_s, u"TbDoss_MsgEchValYN"_s, u"Y"_s) == u"Y"_s &&
            Oui(u"Voulez-vous appliquer ces changements dans la fiche "_s + StrChxTiersClientFrn + u" ?"_s))
            Principal->MajValeurX(u"Bdd"_s, IdTableTiers, u"TbDCF_Ech_Onglet1D2C"_s, Code, u"TbDCF_NmIdCltFr"_s,
                                  LblIdClt->Caption());
        // Kept inside the handler so that an invalid date makes fini false and leads to the
        // message and abort below.
        EssaiEncodeDateEch();
    });
    if (!fini) {
        ui::ShowMessage(Code == u"2"_s ? u"Erreur Page Ctrl Date - Choix jours"_s
                                       : u"Erreur Page Ctrl Date - Choix date"_s);
        ui::Abort();
    }
}

// Checks and pads a day field. Empty text is accepted as it is. Text that is not a whole number
// turns the field red, gives it the focus and aborts; a number outside 1 to 31 brings up a notice
// without aborting.
void TFrmSaiKs::CtrlEtFormatDecTxRecup(ui::Edit *Edit)
{
    const QString texte = Edit->Text().trimmed();
    if (texte.isEmpty())
        return;
    bool ok = false;
    const int v = texte.toInt(&ok);
    if (!ok) {
        Principal->TskMessageDlgEr(0, QString(), QString(),
                                   u"Date incorrecte - La valeur indiquée est incorrecte. [Date]"_s,
                                   ui::MsgDlgType::Error, ui::mbOK, 0);
        Edit->SetColor(QColor(255, 0, 0));
        // The focus is moved only to a field that can take it; a hidden or disabled one is just
        // coloured.
        if (Edit->isEnabled() && Edit->isVisible())
            Edit->setFocus();
        ui::Abort();
    }
    if (v > 31)
        Principal->TskMessageBox(0, QString(), QString(), u"Date incorrecte - La valeur maximale autorisée est 31.\r"_s,
                                 kRemarque, 64);
    else if (v < 1)
        Principal->TskMessageBox(0, QString(), QString(),
                                 u"Date incorrecte - La valeur ne peut être inférieure à 1.\r"_s, kRemarque, 64);
    Edit->SetColor(Qt::white);
    Edit->SetText(AddLeadingZerosDt(texte));
}

QString TFrmSaiKs::ControleEtatCtrlTiers(const QString &EtatCtrlTiers) { return EtatTiers(EtatCtrlTiers); }

// ToucheChampTiers decides from the key which action to run: the search on the typed text, or the
// full picker opened without a search, after which the field is cleared. Key goes by reference, so
// the helper can change it.
void TFrmSaiKs::EdtChxClientKeyPress(QChar &Key)
{
    ToucheChampTiers(Key, EdtChxClient->Text(), [this] { ProcedureClient(u"enter"_s); },
                     [this] {
                         OuvrirSelecteurClient(false, QString(), QString());
                         EdtChxClient->SetText(QString());
                     });
}

// Counts the cards matching the typed name and lets SuiteTiersSaisi choose what follows: take the
// customer, offer to create one, or open the picker. The argument is not used and the result is
// always true.
bool TFrmSaiKs::ProcedureClient(const QString &)
{
    const QString texte = EdtChxClient->Text().trimmed();
    const auto prendre = [&] {
        // Has to come first: it puts the found customer's id into LblIdClt, which the next query
        // uses. It also copies its row out of Principal->TslIntLx before that query refills the
        // same list.
        ReportDonneeClient(texte, 1, u"LIKE"_s, u"%"_s);
        // Taken as a picked customer is, so that the invoice is linked to
        // its card: the name memorised, the card's civility and VAT number,
        // the address dialog showing its address.
        const QString id = LblIdClt->Caption().trimmed();
        Principal->InterroLigneX(u"SELECT TbDCF_Civilite, TbDCF_Tva_Int FROM "_s + IdTableTiers +
                                 u" WHERE TbDCF_NmIdCltFr = "_s + QuotedStr(id));
        // Gives an empty string when the row has no such column, so a card that is not found
        // yields blanks instead of an index out of range.
        const auto champ = [](int i) {
            return i < Principal->TslIntLx.Count() ? Principal->TslIntLx.Strings(i) : QString();
        };
        RetenirTiers({id, EdtListARapNom->Text(), champ(0), EdtRapAdrAText, EdtRapAdrBText, EdtRapCPText,
                      EdtRapVilleText, EdtPaysTiersText, champ(1)});
        // Reads the card again, this time by exact id, to apply its payment method, term, page and
        // alert.
        ChgtChoixTiersMajCtrls(LblIdClt->Caption());
    };
    SuiteTiersSaisi(
        texte, Principal->NbOccurStrgTableChamp(IdTableTiers, u"TbDCF_NmIdCltFr"_s, u"TbDCF_Nom"_s, texte), prendre,
        [this] { return Oui(PrefCeSeulmt + StrChxTiersClientFrn + u" n'existe pas - Souhaitez-vous le créer maintenant ?"_s); },
        [this](bool Fiche, const QString &Recherche, const QString &Nom) {
            OuvrirSelecteurClient(Fiche, Recherche, Nom);
        });
    return true;
}

// Loads one customer row into the form's fields. Qua is matched with OperA and OperB:
// ProcedureClient searches with LIKE and "%", ChgtChoixTiersMajCtrls with "=" on the id. When no
// row comes back the method returns before any assignment, so the fields keep their former values.
void TFrmSaiKs::ReportDonneeClient(const QString &Qua, int oussa, const QString &OperA, const QString &OperB)
{
    Principal->InterroLigneX(SqlTiersDocument(IdTableTiers, Qua, OperA, OperB));
    if (oussa != 1) {
        ui::ShowMessage(u"Erreur de destination 1314"_s);
        return;
    }
    if (Principal->TslIntLx.Count() == 0)
        return;
    QStringList l;
    // Pads the row to the length of ColonnesTiersDocument, so a short row gives empty strings. The
    // indexes below follow that list's order: inserting a column there means renumbering them
    // here.
    for (int i = 0; i < ColonnesTiersDocument().size(); ++i)
        l << (i < Principal->TslIntLx.Count() ? Principal->TslIntLx.Strings(i) : QString());
    LblIdClt->SetCaption(l[0]);
    // Empty columns get usable values: "0" for the payment method and the term, "1" for the page.
    RetourChgtTiersMode = l[4].isEmpty() ? u"0"_s : l[4];
    RetourChgtTiersEch = l[5].isEmpty() ? u"0"_s : l[5];
    RetourChgtTiersOnglet = l[6].isEmpty() ? u"1"_s : l[6];
    MsgAlerteActifYN = l[7];
    MsgAlerteTexte = l[8];
    IdCpTiers = EdtRapCPText = l[2];
    IdVilleTiers = EdtRapVilleText = l[3];
    EdtListARapNom->SetText(l[1]);
    EdtRapAdrAText = l[10];
    EdtRapAdrBText = l[11];
    EdtPaysTiersText = l[13];
    // The second address is taken only when column 21 is "Y"; it is then shown in the FrmXXSai
    // dialog as well.
    if (l[21] == u"Y"_s) {
        LFNom2 = l[14];
        LFAdrA2 = l[15];
        LFAdrB2 = l[16];
        LFCp2 = l[18];
        LFVille2 = l[19];
        LFPays2 = l[20];
        FrmXXSai->EdtICNom->SetText(LFNom2);
        FrmXXSai->EdtICAdrA->SetText(LFAdrA2);
        FrmXXSai->EdtICAdrB->SetText(LFAdrB2);
        FrmXXSai->EdtICCP->SetText(LFCp2);
        FrmXXSai->EdtICVille->SetText(LFVille2);
    }
}

void TFrmSaiKs::OuvrirSelecteurClient(bool PageFiche, const QString &Recherche, const QString &Nom)
{
    OuvrirListeTiersDocument(*Principal, kSelecteurClients, this, IdTypeTiers, PageFiche, Recherche, Nom);
}

// Takes the identity and address only. The payment method, term and alert are not touched here;
// ChgtChoixTiersMajCtrls applies those.
void TFrmSaiKs::RecevoirTiers(const TPickedParty &Tiers)
{
    EdtChxClient->SetText(u"..."_s);
    RetenirTiers(Tiers);
}

// Writes the customer to this form and to the FrmXXSai dialog together, so that both show the same
// address. Empty members are written too, which clears what a former customer left in these
// fields. FrmXXSai must already exist.
void TFrmSaiKs::RetenirTiers(const TPickedParty &Tiers)
{
    LblIdClt->SetCaption(Tiers.Id);
    EdtListARapNom->SetText(Tiers.Nom);
    EdtCiviliteTiers->SetText(Tiers.Civilite);
    EdtRapAdrAText = Tiers.AdrA;
    EdtRapAdrBText = Tiers.AdrB;
    EdtRapCPText = Tiers.CP;
    EdtRapVilleText = Tiers.Ville;
    EdtPaysTiersText = Tiers.Pays;
    EdtTvaTiers->SetText(Tiers.Tva);
    EdtMemoRechTiers->SetText(Tiers.Nom);
    FrmXXSai->EdtListARapNom->SetText(Tiers.Nom);
    FrmXXSai->EdtRapAdrA->SetText(Tiers.AdrA);
    FrmXXSai->EdtRapAdrB->SetText(Tiers.AdrB);
    FrmXXSai->EdtRapCP->SetText(Tiers.CP);
    FrmXXSai->EdtRapVille->SetText(Tiers.Ville);
    FrmXXSai->EdtPaysTiers->SetText(Tiers.Pays);
}

// Brings the payment controls into line with the customer in LblIdClt; the argument is not used.
// State "T" applies the card's values, any other state the company's defaults.
void TFrmSaiKs::ChgtChoixTiersMajCtrls(const QString &)
{
    const bool tiers = ControleEtatCtrlTiers(LblIdClt->Caption()) == u"T"_s;
    if (tiers) {
        ReportDonneeClient(LblIdClt->Caption().trimmed(), 1, u"="_s, QString());
        AfficherModeEch(RetourChgtTiersOnglet == u"2"_s ? u"2"_s : u"1"_s);
        SelectionnerDansCombo(CbxEchJours, RetourChgtTiersEch);
        SelectionnerDansCombo(CbxPmt, RetourChgtTiersMode);
    } else {
        const QString mode = Reglage(u"Doss_IdEchOnglet1D2C"_s, u"TbDoss_IdEchOnglet1D2C"_s, u"1"_s);
        AfficherModeEch(mode == u"2"_s ? mode : u"1"_s);
        bool ok = false;
        const QString pmt = Reglage(u"Doss_IdPmtDefaut"_s, u"TbDoss_IdPmtDefaut"_s, u"0"_s);
        pmt.toInt(&ok);
        if (!ok) {
            ui::ShowMessage(u"La date d'échéance ne peut être mise à jour [Vérifiez les dates]"_s);
            ui::Abort();
        }
        SelectionnerDansCombo(CbxPmt, pmt);
        const QString ech = Reglage(u"Doss_IdEchDefaut"_s, u"TbDoss_IdEchDefaut"_s, QString());
        ech.toInt(&ok);
        if (!ok) {
            ui::ShowMessage(u"La date de paiement ne peut être mise à jour [Vérifiez les dates]"_s);
            ui::Abort();
        }
        SelectionnerDansCombo(CbxEchJours, ech);
    }
    // Must follow the selections above: both calls read the combos, then refresh the stored ids
    // and the due date.
    CbxPmtRepercution();
    CbxEchJoursRepercution();
    // The alert comes last and its result is ignored, so a failure while showing it does not undo
    // the update. It needs two switches at "Y": the company's, "N" by default, and the card's.
    ui::RunHandler([this] {
        NxAlertWindow1->SetCaption(u"Message - "_s + StrChxTiersClientFrn);
        if (Reglage(u"Doss_MsgActivCltYN"_s, u"TbDoss_MsgActivCltYN"_s, u"N"_s) == u"Y"_s &&
            MsgAlerteActifYN == u"Y"_s) {
            NxAlertWindow1->SetText(MsgAlerteTexte);
            NxAlertWindow1->Popup();
        }
    });
}

// Ticking is accepted only if the registry already holds a name, a postcode and a town; the
// controls themselves are not consulted. Otherwise the box is unticked again and "N" stored.
// Unticking erases the kept customer.
void TFrmSaiKs::ChkBox_GarderAdresseClick()
{
    if (ChkBox_GarderAdresse->Checked()) {
        if (!LectRegistreDoss(u"Reg_EdtListARapNom"_s).isEmpty() && !LectRegistreDoss(u"Reg_EdtRapCPText"_s).isEmpty() &&
            !LectRegistreDoss(u"Reg_EdtRapVilleText"_s).isEmpty()) {
            EcritRegistreDoss(u"Reg_ChkBox_GarderAdresse"_s, u"Y"_s);
            return;
        }
        ui::ShowMessage(u"Selectionner ou renseigner une adresse préalablement."_s);
        ChkBox_GarderAdresse->SetChecked(false);
        EcritRegistreDoss(u"Reg_ChkBox_GarderAdresse"_s, u"N"_s);
        return;
    }
    // Covers both the customer's values and those of the second address. A value added to the kept
    // set has to be added here, or it would outlive the untick.
    for (const char16_t *v : {u"Reg_LblIdClt", u"Reg_EdtListARapNom", u"Reg_EdtCiviliteTiers", u"Reg_EdtRapAdrAText",
                              u"Reg_EdtRapAdrBText", u"Reg_EdtRapCPText", u"Reg_EdtRapVilleText",
                              u"Reg_EdtPaysTiersText", u"Reg_LFIdListA1", u"Reg_LFNom2", u"Reg_IdNonListBYN2",
                              u"Reg_LFCiv2", u"Reg_LFAdrA2", u"Reg_LFAdrB2", u"Reg_LFCp2", u"Reg_LFVille2"})
        EcritRegistreDoss(QString::fromUtf16(v), QString());
    EcritRegistreDoss(u"Reg_ChkBox_GarderAdresse"_s, u"N"_s);
}

void TFrmSaiKs::BtnAutreAdresseClick() { FrmXXSai->ShowModal(); }

bool TFrmSaiKs::BaseTtc() const { return RbtnChxTvaTTC->Checked(); }

// Shows either the two columns excluding VAT or the two including it, unit price and total
// together, following BaseTtc().
void TFrmSaiKs::AfficherColonnesBase()
{
    const bool ttc = BaseTtc();
    cxGrid1->setColumnHidden(ColPuHt, ttc);
    cxGrid1->setColumnHidden(ColTotalHt, ttc);
    cxGrid1->setColumnHidden(ColPuTtc, !ttc);
    cxGrid1->setColumnHidden(ColTotalTtc, !ttc);
}

// Sets the basis from the company's setting, any value but "TTC" counting as "HT". The guard is
// "Y" while the button is ticked, so that ChangementTva does not take this for a user's change and
// ask about it.
void TFrmSaiKs::AffichagePrMtHTouTTC()
{
    BloqRbtnChoixTvaPourMaj = u"Y"_s;
    const QString base = Reglage(u"Doss_BaseCalcTvaHtTtc"_s, u"TbDoss_BaseCalcTvaHtTtc"_s, u"HT"_s);
    (base == u"TTC"_s ? RbtnChxTvaTTC : RbtnChxTvaHT)->SetChecked(true);
    IdRbtnChoixTva = base == u"TTC"_s ? base : u"HT"_s;
    BloqRbtnChoixTvaPourMaj = u"N"_s;
}

// Same guard pattern for the VAT regime and its mention. "51" ticks the Yes button; "52" and "53"
// share the No button, so IdRbtnExoTva keeps the exact code that the buttons cannot show. Unknown
// regimes become "52", and any mention setting but "N" becomes "Y".
void TFrmSaiKs::AffichagePrExoTvaY_N()
{
    BloqRbtnExoTvaPourMaj = u"Y"_s;
    QString regime = Reglage(u"Doss_IdTvaDebExoEnc"_s, u"TbDoss_IdTvaDebExoEnc"_s, u"52"_s);
    if (regime != u"51"_s && regime != u"53"_s)
        regime = u"52"_s;
    (regime == u"51"_s ? RbtnChxExoTvaOUI : RbtnChxExoTvaNON)->SetChecked(true);
    IdRbtnExoTva = regime;
    QString mention = Reglage(u"Doss_AffMentExoDebEnctTvaYN"_s, u"TbDoss_AffMentExoDebEnctTvaYN"_s, u"Y"_s);
    if (mention != u"N"_s)
        mention = u"Y"_s;
    ChkAffTva->SetChecked(mention == u"Y"_s);
    IdAffYNRegimeTva = mention;
    BloqRbtnExoTvaPourMaj = u"N"_s;
}

void TFrmSaiKs::BtnDeroulTvaClick()
{
    // The VAT options stay closed once the entry has a line; before that, each click shows or
    // hides both groups together.
    if (DernLigne_UtilsId() > 0) {
        Principal->TskMessageBox(0, QString(), QString(),
                                 u"Pour modifier ce paramétrage,\rAucune Ligne ne doit être saisie"_s, kRemarque, 64);
        return;
    }
    const bool voir = !GbxTvaExoMention->isVisible();
    GbxTvaExoMention->setVisible(voir);
    GbxChxHtTtc->setVisible(voir);
}

// Common handler for the VAT controls. Controle is 0 for regime Yes, 1 for regime No, 2 for HT, 3
// for TTC, and anything else for the mention box. The value goes to the current entry and, if the
// user agrees, to the company's defaults.
void TFrmSaiKs::ChangementTva(int Controle)
{
    const bool base = Controle == 2 || Controle == 3;
    if (base) {
        // Switching radio buttons also concerns the one being unticked; only the ticked button
        // goes further, so one change is handled once.
        if (!(Controle == 2 ? RbtnChxTvaHT : RbtnChxTvaTTC)->Checked())
            return;
        // Done before the guard is tested, so the columns follow the basis even when
        // AffichagePrMtHTouTTC sets it.
        AfficherColonnesBase();
    } else if (Controle < 2 && !(Controle == 0 ? RbtnChxExoTvaOUI : RbtnChxExoTvaNON)->Checked()) {
        return;
    }
    // The mention box shares the regime's guard, since AffichagePrExoTvaY_N sets both.
    const QString &garde = base ? BloqRbtnChoixTvaPourMaj : BloqRbtnExoTvaPourMaj;
    QString valeur;
    QString registre, colonne;
    switch (Controle) {
    case 0: valeur = u"51"_s; break;
    case 1: {
        // The No button stands for two codes, so the company's setting settles which: "53" stays
        // "53", while "51" or anything else gives "52".
        const QString societe = Reglage(u"Doss_IdTvaDebExoEnc"_s, u"TbDoss_IdTvaDebExoEnc"_s, u"52"_s);
        valeur = societe == u"53"_s ? societe : u"52"_s;
        break;
    }
    case 2: valeur = u"HT"_s; break;
    case 3: valeur = u"TTC"_s; break;
    default: valeur = ChkAffTva->Checked() ? u"Y"_s : u"N"_s;
    }
    if (Controle < 2) {
        registre = u"Doss_IdTvaDebExoEnc"_s;
        colonne = u"TbDoss_IdTvaDebExoEnc"_s;
    } else if (base) {
        registre = u"Doss_BaseCalcTvaHtTtc"_s;
        colonne = u"TbDoss_BaseCalcTvaHtTtc"_s;
    } else {
        registre = u"Doss_AffMentExoDebEnctTvaYN"_s;
        colonne = u"TbDoss_AffMentExoDebEnctTvaYN"_s;
    }
    const auto appliquer = [&] {
        if (Controle < 2)
            IdRbtnExoTva = valeur;
        else if (base)
            IdRbtnChoixTva = valeur;
        else
            IdAffYNRegimeTva = valeur;
    };
    // With the question turned off, the value serves the current entry only and the company's
    // default is not rewritten.
    if (Reglage(u"Doss_MsgTvaValYN"_s, u"TbDoss_MsgTvaValYN"_s, u"Y"_s) != u"Y"_s) {
        appliquer();
        return;
    }
    // A guarded change comes from the display methods, which set the matching field themselves.
    if (garde == u"Y"_s)
        return;
    const bool garder = Oui(u"Voulez-vous appliquer ces changements lors de la prochaine saisie ?"_s);
    appliquer();
    if (garder)
        EcrireDefaut(registre, colonne, valeur);
}

// Chooses the VAT series from the rate-change settings, today's date and the document date. An
// invalid document date is replaced by today's. If ChoixSerieTva rejects its input with
// invalid_argument, the user is told and chgt.Actuelle is returned, so the caller still gets a
// value.
QString TFrmSaiKs::NomTbTvaEtChgtBasclt()
{
    const TChangementTva chgt{LectRegistreDoss(u"Doss_NmTableTxAncienChgtTva"_s),
                              LectRegistreDoss(u"Doss_NmTableTxAttenteChgtTva"_s),
                              LectRegistreDoss(u"Doss_GererChgtTxTvaYN"_s),
                              LectRegistreDoss(u"Reg_GererChgtTxTvaAn"_s),
                              LectRegistreDoss(u"Reg_GererChgtTxTvaMois"_s),
                              LectRegistreDoss(u"Reg_GererChgtTxTvaJour"_s)};
    // The date of the date controls as they stand: the series follows the
    // invoice's date from the first line on.
    const QDate doc = DateDeAAAAMMJJ(CbxAn->Text() + AddLeadingZeros(QString::number(CbxMois->ItemIndex() + 1), 2) +
                                     AddLeadingZeros(EdtJour->Text().trimmed(), 2));
    try {
        return ChoixSerieTva(chgt, Maintenant().date(), doc.isValid() ? doc : Maintenant().date());
    } catch (const std::invalid_argument &) {
        Principal->TskMessageBox(0, QString(), QString(),
                                 u"[Date du document]\rMerci de renseigner une date valide pour ce document."_s,
                                 kRemarque, 64);
        ui::ShowMessage(u"Plantage Sel. Tva"_s);
        return chgt.Actuelle;
    }
}

// Gives an empty id unless regime Yes is ticked, so a stored mention is not picked up for the
// other regimes.
QString TFrmSaiKs::RecupIdMentionTvaSiExo()
{
    if (!RbtnChxExoTvaOUI->Checked())
        return {};
    return Reglage(u"Doss_IdMentionTvaSiExo"_s, u"TbDoss_IdMentionTvaSiExo"_s, QString());
}
