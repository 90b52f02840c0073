// Document numbering of the company settings form: the start numbers, the
// characters written before and after a number, and the entry date limit.

#include <algorithm>

#include "app/company/frm_lw_chx_doss.h"
#include "app/core/values/date_text.h"
#include "app/core/services/now.h"
#include "app/principal/principal.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QColor kRouge(Qt::red);
// The colour of a start number refused by the save.
const QColor kRefus(0xF9, 0x86, 0x86);

// Trims the text and reads it as a decimal integer. " 12 " gives 12, while an empty text, "12a" or
// a number too large for 64 bits gives no value, so callers treat these alike.
std::optional<qlonglong> Entier(const QString &Texte)
{
    bool ok = false;
    const qlonglong v = Texte.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace

// Locks the start number of a document that already has rows and marks its label. Otherwise the
// edit is opened, with 1 put in when it is blank.
void TFrmLwChxDoss::ControleSiSaisiPourNum()
{
    // Tables, labels and FDmrDocs are matched by index, so a change of order in one must be made
    // in the others.
    const QString tables[] = {u"TbFre"_s, u"TbDev"_s, u"TbBdl"_s, u"TbBdc"_s};
    ui::Label *labels[] = {LblDmrDoc1, LblDmrDoc3, LblDmrDoc4, LblDmrDoc5};
    for (std::size_t i = 0; i < FDmrDocs.size(); ++i) {
        ui::Edit *edit = FDmrDocs[i];
        const QString nombre = Principal->InterroX(u"Select Count(*) From "_s + tables[i]);
        // The count is compared as text: any answer other than "0" locks the edit. In INSERT mode
        // the counts are ignored and the four start numbers can be typed.
        if (nombre != u"0"_s && TypSai != u"INSERT"_s) {
            edit->setEnabled(false);
            labels[i]->SetCaption(labels[i]->Caption() + u"(*)"_s);
            continue;
        }
        if (edit->Text().trimmed().isEmpty())
            edit->SetText(u"1"_s);
        edit->setEnabled(true);
    }
}

// A text that is not an integer turns the edit red and ends the handler. An integer out of range,
// such as 12000, gets a message and stays in place: ControleSortieSiSaisiPourNum is what refuses
// it at the save.
void TFrmLwChxDoss::CtrlEtFormatDecTxRecupNumDocInit(ui::Edit *Edit)
{
    if (Edit->Text().trimmed().isEmpty())
        return;
    const auto valeur = Entier(Edit->Text());
    if (!valeur) {
        ErreurDlg(u"Numéro incorrect - La numéro porté est incorrect."_s);
        Edit->SetColor(kRouge);
        if (Edit->CanFocus())
            Edit->setFocus();
        ui::Abort();
    }
    Edit->SetColor(Qt::white);
    if (*valeur > 9999)
        Info(u"Numéro incorrect - La valeur maximale autorisée est 9999.\r"_s);
    else if (*valeur < 1)
        Info(u"Numéro incorrect - La valeur ne peut être inférieure à 1.\r"_s);
}

// Answers "Y" or "N" as text, which ControlesAvantEcriture compares. Blanks become 1 in a first
// pass over the edits, so a blank start number does not cause a refusal; the second pass stops at
// the first bad one.
QString TFrmLwChxDoss::ControleSortieSiSaisiPourNum()
{
    for (ui::Edit *edit : FDmrDocs)
        if (edit->Text().trimmed().isEmpty())
            edit->SetText(u"1"_s);
    for (ui::Edit *edit : FDmrDocs) {
        // A start number outside 1 to 9999 would number documents the
        // numbering cannot hold: it is refused with the integers that are not.
        const auto valeur = Entier(edit->Text());
        if (valeur && *valeur >= 1 && *valeur <= 9999)
            continue;
        // The page comes forward before the focus is asked for, since an edit on a hidden page
        // cannot take it.
        PageGaucheGenDtLim->SetActivePage(PgDossDtLimNum);
        edit->SetColor(kRefus);
        if (edit->CanFocus())
            edit->setFocus();
        Info(u"La valeur mentionnée est incorrecte, elle doit être située entre 1 et 9999.\r"_s);
        return u"N"_s;
    }
    return u"Y"_s;
}

void TFrmLwChxDoss::Rbtn8CaracteresClick()
{
    // RbtSilence is "Y" while the other handler puts this button back after a No; without this
    // test the question would be asked again.
    if (RbtSilence == u"Y"_s)
        return;
    if (Principal->TskMessageDlgBs(0, QString(), QString(),
                                   u"Les valeurs déjà mentionnées vont changer. Voulez-vous continuer ?"_s,
                                   ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrYes) {
        // Raises the limit without lowering it: 4 becomes 8, while 12 stays 12.
        for (ui::Edit *edit : FAvants)
            edit->SetMaxLength(std::max(8, edit->MaxLength()));
        for (ui::Edit *edit : FApres) {
            edit->SetText(QString());
            edit->setEnabled(false);
        }
        return;
    }
    // Checking the other button runs its click handler, so the flag must be raised before and
    // dropped after.
    RbtSilence = u"Y"_s;
    Rbtn4Caracteres->SetChecked(true);
    RbtSilence = u"N"_s;
}

void TFrmLwChxDoss::Rbtn4CaracteresClick()
{
    if (RbtSilence == u"Y"_s)
        return;
    if (Principal->TskMessageDlgBs(0, QString(), QString(),
                                   u"Les valeurs déjà mentionnées vont changer. Voulez-vous continuer ?"_s,
                                   ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrYes) {
        for (ui::Edit *edit : FAvants) {
            // "FACT2024" becomes "FACT". The characters cut are not kept, so going back to 8 does
            // not restore them.
            edit->SetText(edit->Text().left(4));
            edit->SetMaxLength(4);
        }
        for (ui::Edit *edit : FApres) {
            edit->SetMaxLength(4);
            edit->setEnabled(true);
        }
        return;
    }
    RbtSilence = u"Y"_s;
    Rbtn8Caracteres->SetChecked(true);
    RbtSilence = u"N"_s;
}

// Copies the first edit of each group over the others of that group, the characters before and
// those after being handled separately.
void TFrmLwChxDoss::BtnAppliquerMmChxClick()
{
    for (const auto *edits : {&FAvants, &FApres}) {
        const QString texte = edits->front()->Text();
        for (std::size_t i = 1; i < edits->size(); ++i) {
            ui::Edit *edit = (*edits)[i];
            // Raises a limit the copied text would exceed, before the text is set, so that it is
            // not cut: with a limit of 4, a text of 6 characters makes it 6.
            if (edit->MaxLength() > 0 && texte.size() > edit->MaxLength())
                edit->SetMaxLength(static_cast<int>(texte.size()));
            edit->SetText(texte);
        }
    }
}

// Fills the month and year lists and selects today, then replaces that with the stored limit when
// the limit is active and its date can be read.
void TFrmLwChxDoss::AffichageDateLimite()
{
    const QDate aujourdhui = Maintenant().date();
    CbxMoisLimite->Clear();
    for (const QString &mois : {u"Janvier"_s, u"Février"_s, u"Mars"_s, u"Avril"_s, u"Mai"_s, u"Juin"_s, u"Juillet"_s,
                                u"Aout"_s, u"Septembre"_s, u"Octobre"_s, u"Novembre"_s, u"Décembre"_s})
        CbxMoisLimite->AddItem(mois);
    CbxAnneeLimite->Clear();
    // Lists last year up to ten years ahead. In 2024 that is 2023 to 2034, which puts the current
    // year at index 1, the index selected below.
    for (int an = aujourdhui.year() - 1; an <= aujourdhui.year() + 10; ++an)
        CbxAnneeLimite->AddItem(QString::number(an));
    CbxMoisLimite->SetItemIndex(aujourdhui.month() - 1);
    CbxAnneeLimite->SetItemIndex(1);

    // This padding lasts only when the limit is active without a readable stored date; the other
    // paths clear or replace the day.
    if (EdtLimitSaisie->Text().size() == 1)
        EdtLimitSaisie->SetText(TPrincipal::AddLeadingZerosDt(EdtLimitSaisie->Text(), 2));
    if (X(u"XQST_Doss_Date_max_ActifYN"_s)->Text() != u"Y"_s) {
        RbtnLimiteNon->SetChecked(true);
        EdtLimitSaisie->SetText(QString());
        return;
    }
    RbtnLimiteOui->SetChecked(true);
    const QString texte = X(u"XQST_Doss_Date_max_saisie"_s)->Text();
    if (texte.isEmpty())
        return;
    const auto date = AAAAAMMDDToDate(texte);
    if (!date)
        return;
    EdtLimitSaisie->SetText(TPrincipal::AddLeadingZerosDt(QString::number(date->day()), 2));
    CbxMoisLimite->SetItemIndex(date->month() - 1);
    // A year outside the list gives -1 and leaves the current year selected.
    const int an = CbxAnneeLimite->findText(QString::number(date->year()));
    if (an >= 0)
        CbxAnneeLimite->SetItemIndex(an);
}

// Checks the day alone, pads "5" to "05", then has the whole date tried. Out-of-range days get a
// message and go on to that trial.
void TFrmLwChxDoss::CtrlEtFormatDecTxRecup(ui::Edit *Edit)
{
    if (Edit->Text().trimmed().isEmpty())
        return;
    const auto valeur = Entier(Edit->Text());
    if (!valeur) {
        ErreurDlg(u"Date incorrecte - La valeur indiquée est incorrecte. [Date]"_s);
        Edit->SetColor(kRouge);
        if (Edit->CanFocus())
            Edit->setFocus();
        ui::Abort();
    }
    Edit->SetColor(Qt::white);
    if (*valeur > 31)
        Info(u"Date incorrecte - La valeur maximale autorisée est 31.\r"_s);
    else if (*valeur < 1)
        Info(u"Date incorrecte - La valeur ne peut être inférieure à 1.\r"_s);
    if (Edit->Text().size() == 1)
        Edit->SetText(TPrincipal::AddLeadingZerosDt(Edit->Text(), 2));
    // The result is dropped because here the messages are enough; the save runs the same trial
    // again and obeys its answer.
    EssaiEncodeDateLimite();
}

// Joins year, month and day into eight digits: 2025, month index 2 and day "5" give "20250305". An
// empty day means no limit to check, and leaves the hidden edit as it was.
bool TFrmLwChxDoss::EssaiEncodeDateLimite()
{
    const QString jour = EdtLimitSaisie->Text().trimmed();
    if (jour.isEmpty())
        return true;
    const QString invalide = u"Vérifiez la validité de la date.\r[Date Limite de Saisie]"_s;
    const QString texte = CbxAnneeLimite->Text() +
                          TPrincipal::AddLeadingZerosDt(QString::number(CbxMoisLimite->ItemIndex() + 1), 2) +
                          TPrincipal::AddLeadingZerosDt(jour, 2);
    const auto date = AAAAAMMDDToDateEchSansRetourMsg(texte);
    if (!date) {
        Info(invalide);
        return false;
    }
    // The hidden edit is what the save reads. It is set before the comparison with today, so a
    // past date is held there too, but the false result stops the save.
    X(u"XQST_Doss_Date_max_saisie"_s)->SetText(texte);
    // Today itself is accepted, as the comparison is strict.
    if (*date < Maintenant().date()) {
        Info(u"Vérifiez la date limite avant de valider.\rLa date limite est inférieure à la date du jour. "
             u"Choisir une date supérieure ..."_s);
        Info(invalide);
        return false;
    }
    return true;
}

std::optional<QDate> TFrmLwChxDoss::AAAAAMMDDToDateEchSansRetourMsg(const QString &Texte)
{
    return DateAAAAMMJJ(Texte);
}

// Adds a message to the silent conversion. EssaiEncodeDateLimite uses the silent one because it
// shows its own.
std::optional<QDate> TFrmLwChxDoss::AAAAAMMDDToDate(const QString &Texte)
{
    const auto date = AAAAAMMDDToDateEchSansRetourMsg(Texte);
    if (!date)
        Info(u"Date invalide / Date Limite ...\r[Date]"_s);
    return date;
}
