// The document date, the due date (as a date, or by a payment term counted
// from the document date) and the payment mode of the header, with the
// company defaults and the party's record they may update.

#include <QFont>
#include <exception>

#include "app/core/services/now.h"
#include "app/core/values/money.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "documents/combo_texts.h"
#include "documents/company_settings.h"
#include "documents/header/frm_list_sai_fre.h"
#include "documents/header_dates.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Fills the date, due date and payment controls of the header and keeps them consistent with each
// other. Each group is loaded in the same order: the combo is filled, the stored or default entry
// is selected, then its id is copied to the field the other methods read. For the due date that
// field is RetourChgtTiersEch, from which EssaiEncodeDateEch() recomputes the date whenever the
// document date or the term changes. The change handlers can also save a choice as the company
// default or in the party's record. A refused value shows a message and ends in ui::Abort().
const QString kRemarque = u"Remarque..."_s;
const QColor kRougeClair(249, 134, 134);
const QString kAucuneDate = u"00/00/0000"_s;

} // namespace

// Month entries sit at month minus 1, which the other methods rely on when they convert
// ItemIndex() to and from a month number. The years run from last year to ten years ahead, so
// index 1 is the current year: in 2024 the list goes from 2023 to 2034.
void TFrmListSaiFre::RemplirMoisAns(ui::ComboBox *Mois, ui::ComboBox *Ans)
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
    Ans->SetItemIndex(1);
}

// Splits a yyyymmdd text over the three controls: "20240305" gives day "05", month index 2 and
// year "2024". A text under eight characters leaves the controls as they are.
void TFrmListSaiFre::AfficherDateDans(const QString &AAAAMMJJ, ui::Edit *Jour, ui::ComboBox *Mois, ui::ComboBox *Ans)
{
    if (AAAAMMJJ.size() < 8)
        return;
    Jour->SetText(TPrincipal::AddLeadingZeros(AAAAMMJJ.mid(6, 2), 2));
    Mois->SetItemIndex(AAAAMMJJ.mid(4, 2).toInt() - 1);
    // The list runs from last year on: a document of an earlier (or a
    // much later) year gets its own year in it, in order, so that it keeps
    // its date when it is modified.
    const QString annee = AAAAMMJJ.left(4);
    bool ok = false;
    const int valeur = annee.toInt(&ok);
    // With a list starting at 2023, the year 2019 goes in at place 0. A year that is not a number
    // is not inserted.
    if (ok && Ans->findText(annee) < 0) {
        int place = 0;
        while (place < Ans->Count() && Ans->Item(place).toInt() < valeur)
            ++place;
        Ans->insertItem(place, annee);
    }
    Ans->SetItemIndex(Ans->findText(annee));
}

// RemplirMoisAns() puts month and year on today, so the stored date has to be applied after it. A
// copy does not count as a modification and therefore keeps the current month and year.
void TFrmListSaiFre::AffichagePrDateDoc()
{
    RemplirMoisAns(CbxMois, CbxAn);
    if (EdtJour->Text().trimmed().size() == 1)
        EdtJour->SetText(u"0"_s + EdtJour->Text().trimmed());
    if (Modification() && LigneDoc.size() > 2)
        AfficherDateDans(LigneDoc[2], EdtJour, CbxMois, CbxAn);
}

// Run this once the document date is in its controls, since the closing calls compute the due date
// from them. In creation the date or term panel comes from the company setting, otherwise from
// position 4 of the stored row.
void TFrmListSaiFre::AffichagePrDateEch()
{
    InitCbxSEchPmt();
    RemplirMoisAns(CbxMoisEch, CbxAnEch);
    if (EdtJourEch->Text().trimmed().size() == 1)
        EdtJourEch->SetText(u"0"_s + EdtJourEch->Text().trimmed());
    if (Creation()) {
        MajCbxSEchPmt();
        MontrerModeEch(IdEchOnglet1D2C(), true);
    } else {
        if (Modification() && LigneDoc.size() > 4)
            AfficherDateDans(LigneDoc[3], EdtJourEch, CbxMoisEch, CbxAnEch);
        // Another stored value leaves the visible panel unchanged, and false keeps the button
        // fonts as they are.
        if (LigneDoc.size() > 4 && (LigneDoc[4] == u"1"_s || LigneDoc[4] == u"2"_s))
            MontrerModeEch(LigneDoc[4], false);
        MajCbxSEchPmt();
    }
    CbxEchJoursRepercution();
    EssaiEncodeDateEch();
}

void TFrmListSaiFre::AffichagePrMoyPmt()
{
    InitCbxSModPmt();
    MajCbxSModPmt();
    CbxPmtRepercution();
}

// Loads a reference table into Principal->TslCbx and copies its texts and ids into the combo. A
// failed load or an empty table leaves one disabled substitute entry, while a normal list has at
// least two: the undetermined entry with id 0, then the rows. The Maj methods rely on this when
// they take a count of 1 to mean that there is nothing to choose.
void TFrmListSaiFre::RemplirCombo(ui::ComboBox *Combo, const QString &Table)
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
    if (Principal->TslCbx.Count() == 0) {
        Combo->AddItem(kVide);
        Combo->setEnabled(false);
        return;
    }
    Combo->AddItem(kNonDetermine, 0);
    for (int i = 0; i < Principal->TslCbx.Count(); ++i)
        Combo->AddItem(Principal->TslCbx.Strings(i), Principal->TslCbx.Objects(i));
}

// Selects the entry carrying this id and falls back to the first one when the id is not a number
// or is not found. Substitute texts are skipped, and if several entries carry the id the last one
// wins.
void TFrmListSaiFre::SelectionnerDansCombo(ui::ComboBox *Combo, const QString &Id)
{
    int choix = 0;
    bool ok = false;
    const int id = Id.trimmed().toInt(&ok);
    for (int i = 0; ok && i < Combo->Count(); ++i)
        if (!Substitut(Combo->Item(i)) && Combo->Object(i) == id)
            choix = i;
    if (Combo->Count() > 0)
        Combo->SetItemIndex(choix);
}

void TFrmListSaiFre::InitCbxSModPmt() { RemplirCombo(CbxPmt, u"TbModPmt"_s); }

void TFrmListSaiFre::InitCbxSEchPmt() { RemplirCombo(CbxEchJours, u"TbEch"_s); }

// A new document takes the company default; a modified or copied one takes position 6 of its row,
// if the row is long enough. The combo must have been filled before this call.
void TFrmListSaiFre::MajCbxSModPmt()
{
    CbxPmt->setEnabled(true);
    if (CbxPmt->Count() == 1) {
        CbxPmt->setEnabled(false);
        CbxPmt->SetItemIndex(0);
        return;
    }
    QString voulu = MoyDePmtCreation();
    if (!Creation() && LigneDoc.size() > 6) {
        voulu = LigneDoc[6];
        EdtReportModePmt->SetText(voulu);
    }
    SelectionnerDansCombo(CbxPmt, voulu);
}

// Same choice as for the payment mode, with the term at position 5 of the row. IdCbxNbJoursEch
// receives the stored id even if the list no longer contains it.
void TFrmListSaiFre::MajCbxSEchPmt()
{
    CbxEchJours->setEnabled(true);
    if (CbxEchJours->Count() == 1) {
        CbxEchJours->setEnabled(false);
        CbxEchJours->SetItemIndex(0);
        return;
    }
    QString voulu = EcheanceMajCreation();
    if (!Creation() && LigneDoc.size() > 5) {
        voulu = LigneDoc[5];
        IdCbxNbJoursEch = voulu;
    }
    SelectionnerDansCombo(CbxEchJours, voulu);
}

QString TFrmListSaiFre::MoyDePmtCreation()
{
    return ParamDossier(*Principal, u"Doss_IdPmtDefaut"_s, u"TbDoss_IdPmtDefaut"_s, u"0"_s);
}

QString TFrmListSaiFre::EcheanceMajCreation()
{
    return ParamDossier(*Principal, u"Doss_IdEchDefaut"_s, u"TbDoss_IdEchDefaut"_s);
}

// Reduces the setting to two values: "2" for a term in days, and "1", a date, for anything else.
QString TFrmListSaiFre::IdEchOnglet1D2C()
{
    const QString v = ParamDossier(*Principal, u"Doss_IdEchOnglet1D2C"_s, u"TbDoss_IdEchOnglet1D2C"_s, u"1"_s);
    return v == u"2"_s ? v : u"1"_s;
}

// Exactly one of the two panels is visible, and any mode other than "2" shows the date. With
// Tailles the button of the active mode goes to 8 points and the other to 7.
void TFrmListSaiFre::MontrerModeEch(const QString &Mode, bool Tailles)
{
    const bool jours = Mode == u"2"_s;
    Gbjour->setVisible(jours);
    Gbdate->setVisible(!jours);
    if (!Tailles)
        return;
    QFont petite = BtnJour->font(), grande = BtnJour->font();
    petite.setPointSize(7);
    grande.setPointSize(8);
    BtnJour->setFont(jours ? grande : petite);
    BtnDate->setFont(jours ? petite : grande);
}

// Copies the selected payment id to EdtReportModePmt, with "0" standing for no selection or a
// substitute entry.
void TFrmListSaiFre::CbxPmtRepercution()
{
    if (CbxPmt->Count() == 0)
        return;
    const int i = CbxPmt->ItemIndex();
    EdtReportModePmt->SetText(i < 0 || Substitut(CbxPmt->Item(i)) ? u"0"_s : QString::number(CbxPmt->Object(i)));
}

// Publishes the selected term in RetourChgtTiersEch before recomputing, because
// EssaiEncodeDateEch() reads that field and not the combo. An empty combo keeps the id already
// held.
void TFrmListSaiFre::CbxEchJoursRepercution()
{
    if (CbxEchJours->Count() > 0) {
        const int i = CbxEchJours->ItemIndex();
        IdCbxNbJoursEch =
            i < 0 || Substitut(CbxEchJours->Item(i)) ? u"0"_s : QString::number(CbxEchJours->Object(i));
    }
    RetourChgtTiersEch = IdCbxNbJoursEch;
    if (!ui::RunHandler([this] { EssaiEncodeDateEch(); })) {
        ui::ShowMessage(u"La variable Ech ne peut être mise à jour [Chgt Cbx Ech]"_s);
        ui::Abort();
    }
}

// Adds the term's number of days to the document date and writes the result to the label and the
// due date controls. Day "5", month index 2 and year 2024 give "20240305"; with 45 days the due
// date is 19/04/2024, so the day becomes "19" and the month index 3.
void TFrmListSaiFre::EssaiEncodeDateEch()
{
    // The due date shown follows the document's date and the term: none
    // while either is missing, or the date is refused.
    LblEquivDateEchJours->SetCaption(kAucuneDate);
    const QString jour = EdtJour->Text().trimmed();
    if (jour.isEmpty() || RetourChgtTiersEch.isEmpty())
        return;
    DateStringDocBis = CbxAn->Text() + TPrincipal::AddLeadingZeros(QString::number(CbxMois->ItemIndex() + 1), 2) +
                       TPrincipal::AddLeadingZeros(jour, 2);
    // RetourChgtTiersEch holds the id of a TbEch row, not a number of days; the days are in
    // ValeurC.
    const QString valeur =
        Principal->InterroX(u"SELECT ValeurC FROM TbEch WHERE IdRef = "_s + QuotedStr(RetourChgtTiersEch));
    if (valeur.trimmed().isEmpty())
        return;
    bool ok = false;
    const double jours = valeur.trimmed().toDouble(&ok);
    const auto doc = DateAAAAMMJJ(DateStringDocBis);
    // Only whole days can be added, so 30 passes and 30.5 is refused. The due date controls are
    // not touched in that case.
    if (!ok || !doc || jours != static_cast<int>(jours)) {
        Principal->TskMessageBox(0, QString(), QString(), u"[Date du document]\rVérifiez la validité des dates."_s,
                                 kRemarque, 0);
        ui::Abort();
    }
    const QString ech = doc->addDays(static_cast<int>(jours)).toString(u"dd/MM/yyyy"_s);
    LblEquivDateEchJours->SetCaption(ech);
    EdtJourEch->SetText(ech.left(2));
    CbxMoisEch->SetItemIndex(ech.mid(3, 2).toInt() - 1);
    CbxAnEch->SetItemIndex(CbxAnEch->findText(ech.right(4)));
}

// Switches between date and term, then records the choice: directly in the company setting when
// the party state is "D", otherwise in the party's record if the company setting enables the
// question and the user agrees. The two highlights cleared here are those AAAAAMMDDToDateEch()
// sets on a refused due date.
void TFrmListSaiFre::ChoixModeEch(const QString &Mode)
{
    const QString erreur = Mode == u"2"_s ? u"Erreur Page Ctrl Date - Choix jours"_s
                                          : u"Erreur Page Ctrl Date - Choix date"_s;
    const bool fini = ui::RunHandler([&] {
        MontrerModeEch(Mode, true);
        CbxEchJours->setStyleSheet(QString());
        EdtJourEch->SetColor(Qt::white);
        if (ControleEtatCtrlTiers(LblIdClt->Caption()) == u"D"_s) {
            EcrireParamDossier(*Principal, u"Doss_IdEchOnglet1D2C"_s, u"TbDoss_IdEchOnglet1D2C"_s, Mode);
            IdPageCtrlEchChx = Mode;
        } else if (InterroMsgTbDoss_Msg(u"Doss_MsgEchValYN"_s) == u"Y"_s) {
            if (Principal->TskMessageDlgBs(0, QString(), QString(),
                                           u"Voulez-vous appliquer ces changements dans la fiche "_s +
                                               StrChxTiersClientFrn + u" ?"_s,
                                           ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrYes)
                Principal->MajValeurX(u"Bdd"_s, IdTableTiers, u"TbDCF_Ech_Onglet1D2C"_s, Mode, u"TbDCF_NmIdCltFr"_s,
                                      LblIdClt->Caption());
        }
        IdPageCtrlEchChx = Mode;
        EssaiEncodeDateEch();
    });
    if (!fini) {
        ui::ShowMessage(erreur);
        ui::Abort();
    }
}

// A substitute entry empties IdCbxNbJoursEch but leaves RetourChgtTiersEch and the due date shown
// on the previous term.
void TFrmListSaiFre::CbxEchJoursChange()
{
    const int i = CbxEchJours->ItemIndex();
    const bool choisi = i >= 0 && !Substitut(CbxEchJours->Item(i));
    IdCbxNbJoursEch = choisi ? QString::number(CbxEchJours->Object(i)) : QString();
    if (choisi) {
        CbxEchJours->setStyleSheet(QString());
        RetourChgtTiersEch = IdCbxNbJoursEch;
        EssaiEncodeDateEch();
    }
    const bool tiers = ControleEtatCtrlTiers(LblIdClt->Caption()) == u"T"_s;
    const QString derniere =
        ParamDossier(*Principal, u"Doss_InfosDerSaiOuDoss"_s, u"TbDoss_InfosDerSaiOuDoss"_s, u"D"_s);
    // Outside state "T", a setting other than "D" makes the last term chosen the company default
    // for the next documents. The empty id is stopped first so that it cannot replace that
    // default.
    if (!tiers && derniere != u"D"_s) {
        if (IdCbxNbJoursEch.isEmpty()) {
            ui::ShowMessage(u"Erreur Chgt Cbx Ech"_s);
            return;
        }
        EcrireParamDossier(*Principal, u"Doss_IdEchDefaut"_s, u"TbDoss_IdEchDefaut"_s, IdCbxNbJoursEch);
    }
    if (tiers && InterroMsgTbDoss_Msg(u"Doss_MsgEchValYN"_s) == u"Y"_s &&
        Principal->TskMessageDlgBs(0, QString(), QString(),
                                   u"Voulez-vous appliquer ces changements dans la fiche "_s + StrChxTiersClientFrn +
                                       u" ?"_s,
                                   ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrYes)
        Principal->MajValeurX(u"Bdd"_s, IdTableTiers, u"TbDCF_Ech_Rglt"_s, IdCbxNbJoursEch, u"TbDCF_NmIdCltFr"_s,
                              LblIdClt->Caption());
}

// The report field is left empty for a substitute entry, unlike in CbxPmtRepercution(), so that
// the test before the company default is written can recognise it.
void TFrmListSaiFre::CbxPmtChange()
{
    const int i = CbxPmt->ItemIndex();
    EdtReportModePmt->SetText(i >= 0 && !Substitut(CbxPmt->Item(i)) ? QString::number(CbxPmt->Object(i))
                                                                     : QString());
    const bool tiers = ControleEtatCtrlTiers(LblIdClt->Caption()) == u"T"_s;
    const QString derniere =
        ParamDossier(*Principal, u"Doss_InfosDerSaiOuDoss"_s, u"TbDoss_InfosDerSaiOuDoss"_s, u"D"_s);
    if (!tiers && derniere != u"D"_s && !EdtReportModePmt->Text().isEmpty())
        EcrireParamDossier(*Principal, u"Doss_IdPmtDefaut"_s, u"TbDoss_IdPmtDefaut"_s, EdtReportModePmt->Text());
    if (tiers && InterroMsgTbDoss_Msg(u"Doss_MsgPmtValYN"_s) == u"Y"_s &&
        Principal->TskMessageDlgBs(0, QString(), QString(),
                                   u"Voulez-vous appliquer ces changements dans la fiche "_s + StrChxTiersClientFrn +
                                       u" ?"_s,
                                   ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrYes) {
        Principal->MajValeurX(u"Bdd"_s, IdTableTiers, u"TbDCF_Mode_Rglt"_s, EdtReportModePmt->Text(),
                              u"TbDCF_NmIdCltFr"_s, LblIdClt->Caption());
        return;
    }
    // Turns the empty text of a substitute entry into "0"; for a real choice it writes the same id
    // again.
    CbxPmtRepercution();
}

// Checks a day field on leaving it. An empty field is accepted, and text that is not an integer
// turns red and aborts.
void TFrmListSaiFre::CtrlEtFormatDecTxRecup(ui::Edit *Edit)
{
    const QString texte = Edit->Text().trimmed();
    if (texte.isEmpty())
        return;
    bool ok = false;
    const int v = texte.toInt(&ok);
    if (!ok) {
        Principal->TskMessageDlgEr(0, QString(), QString(), u"Date incorrecte - La valeur indiquée est incorrecte. [Date]"_s,
                                   ui::MsgDlgType::Error, ui::mbOK, 0);
        Edit->SetColor(Qt::red);
        if (Edit->CanFocus())
            Edit->setFocus();
        ui::Abort();
    }
    Edit->SetColor(Qt::white);
    // Outside 1 to 31 there is only a message and the text stays; whether the day exists in its
    // month is decided by DateAAAAMMJJ() on the full date.
    if (v > 31)
        Principal->TskMessageBox(0, QString(), QString(), u"Date incorrecte - La valeur maximale autorisée est 31.\r"_s,
                                 kRemarque, 0);
    else if (v < 1)
        Principal->TskMessageBox(0, QString(), QString(),
                                 u"Date incorrecte - La valeur ne peut être inférieure à 1.\r"_s, kRemarque, 0);
    if (texte.size() == 1)
        Edit->SetText(u"0"_s + texte);
}

// Unlike the day fields, an amount may not stay empty. A refused text is selected, coloured red
// and given the focus before the abort.
void TFrmListSaiFre::CtrlEtFormatDec(ui::Edit *Edit)
{
    Edit->SetColor(Qt::white);
    const QString texte = Edit->Text().trimmed();
    // To the cent on the digits typed, as every amount is shown.
    if (const auto nombre = ArrondiTexte(texte, 2, false)) {
        Edit->SetText(*nombre);
        return;
    }
    Principal->TskMessageDlgEr(0, QString(), QString(),
                               texte.isEmpty() ? u"Cette valeur ne peut rester vide."_s
                                               : u"La valeur indiquée est incorrecte."_s,
                               ui::MsgDlgType::Error, ui::mbOK, 0);
    if (!texte.isEmpty())
        Edit->selectAll();
    Edit->SetColor(Qt::red);
    if (Edit->CanFocus())
        Edit->setFocus();
    ui::Abort();
}

void TFrmListSaiFre::SBtnParamClick()
{
    Principal->TskMessageBox(0, QString(), QString(),
                             u"Pour modifier les paramètres de saisie:\rMenu: \"Fichier\" puis \"Gestion - Paramètres "
                             u"Dossier Actif ...\"\rUtilisez les onglets: \"Echéances - Pmts\" et \"Saisie - "
                             u"Options\"."_s,
                             kRemarque, 0);
}

// Gives back a valid date or does not return at all: the abort takes the place of a return value,
// so callers need no validity test.
QDate TFrmListSaiFre::AAAAAMMDDToDate(const QString &Value)
{
    if (const auto d = DateAAAAMMJJ(Value))
        return *d;
    Principal->TskMessageBox(0, QString(), QString(),
                             u"[Date du document]\rMerci de renseigner une date valide pour ce document."_s, kRemarque,
                             0);
    if (EdtJour->CanFocus())
        EdtJour->setFocus();
    EdtJour->selectAll();
    EdtJour->SetColor(kRougeClair);
    ui::Abort();
}

// Same contract as AAAAAMMDDToDate(), but the highlight goes to the control the user can see: the
// term combo when its panel is visible, otherwise the day field.
QDate TFrmListSaiFre::AAAAAMMDDToDateEch(const QString &Value)
{
    if (const auto d = DateAAAAMMJJ(Value))
        return *d;
    Principal->TskMessageBox(0, QString(), QString(),
                             u"[Date d'échéance]\rMerci de renseigner une date valide pour ce document."_s, kRemarque,
                             0);
    if (Gbjour->isVisible()) {
        CbxEchJours->setFocus();
        CbxEchJours->setStyleSheet(u"background: rgb(249, 134, 134);"_s);
    } else {
        if (EdtJourEch->CanFocus())
            EdtJourEch->setFocus();
        EdtJourEch->selectAll();
        EdtJourEch->SetColor(kRougeClair);
    }
    ui::Abort();
}

// Expects dashes, unlike the yyyymmdd texts used elsewhere here. "2024-03-05" gives "3" and
// "2024", without a leading zero.
void TFrmListSaiFre::DateCalcMoisEtAnnee(const QString &ValStrIsoDate)
{
    const QDate d = QDate::fromString(ValStrIsoDate, u"yyyy-MM-dd"_s);
    if (!d.isValid()) {
        ui::ShowMessage(u"Date iso invalide"_s);
        ui::Abort();
    }
    DateMoisDoc = QString::number(d.month());
    DateAnneeDoc = QString::number(d.year());
}
