// The header step's list of documents entered, a new entry, leaving, the
// company settings it reads at opening, and the wiring of its controls.

#include <QApplication>
#include <exception>

#include "app/core/services/app_settings.h"
#include "app/core/openers/form_openers.h"
#include "app/core/openers/print_request.h"
#include "app/core/values/document_kind.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "documents/company_settings.h"
#include "documents/header/frm_list_sai_fre.h"
#include "documents/number_entry.h"
#include "documents/numbering.h"

using namespace Qt::Literals::StringLiterals;

// Keeps the documents saved during this opening, shows and prints them, prepares the next entry
// and connects the controls to their handlers. AjouterDocumentSaisi() appends to four parallel
// lists, RafraichListDoc() rebuilds the grid from them, and printing reads the numbers back from
// the grid. Leaving goes through FormCloseQuery(), which records the entry sequence, then
// FormClose(), which stores the settings. The small readers at the start turn stored values into
// the flags the form works with, such as "Y" or an empty text here.
QString TFrmListSaiFre::DetermineDocValideYN()
{
    return LigneDoc.size() > 11 && LigneDoc[11] == u"Y"_s ? u"Y"_s : QString();
}

QString TFrmListSaiFre::DetermineDateJourYN()
{
    return ParamDossier(*Principal, u"Doss_UtilsDateJour"_s, u"TbDoss_UtilsDateJour"_s, u"N"_s);
}

// A failed query and an empty setting both end as "1", so IdOuvDocXMvtStk is never empty
// afterwards.
void TFrmListSaiFre::ParamComportementStk()
{
    try {
        IdOuvDocXMvtStk = Principal->InterroX(u"Select TbDoss_StockConstSurDoc From TbDoss Where TbDoss_IdDoss = "_s +
                                              QuotedStr(u"1"_s));
    } catch (const std::exception &) {
        IdOuvDocXMvtStk.clear();
    }
    if (IdOuvDocXMvtStk.isEmpty())
        IdOuvDocXMvtStk = u"1"_s;
}

// Rebuilds all rows, so repeated calls do not duplicate any. Nothing is drawn unless ExistTsl is
// 1. value(i) gives an empty cell where a companion list is shorter than LstFrs.
void TFrmListSaiFre::RafraichListDoc()
{
    if (ExistTsl != 1 || LstFrs.isEmpty())
        return;
    NextGrid1->ClearRows();
    for (int i = 0; i < LstFrs.size(); ++i) {
        const int r = NextGrid1->AddRow();
        NextGrid1->SetCell(0, r, LstFrs.at(i));
        NextGrid1->SetCell(1, r, LstFrsIdent.value(i));
        NextGrid1->SetCell(2, r, LstFrsMontant.value(i));
    }
}

// The four lists are appended together because one index must designate the same document in each.
// The print button is updated last, as its test needs LstFrs to be filled.
void TFrmListSaiFre::AjouterDocumentSaisi(const QString &Numero, const QString &Nom, const QString &Date,
                                           const QString &Total)
{
    LstFrs << Numero;
    LstFrsIdent << Nom;
    LstFrsDate << Date;
    LstFrsMontant << Total;
    sPageControl1->SetActivePage(sTabSheet1);
    RafraichListDoc();
    ToolBtnEditerListeDoc->setEnabled(ImpressionListePossible());
}

// The list prints once the engine is there and prints this kind.
bool TFrmListSaiFre::ImpressionListePossible() const
{
    return !LstFrs.isEmpty() && IdTypeDocTrait != sortes::FactureAchat &&
           TFormOpeners::Instance().Has(formes::MoteurImpression) &&
           ImpressionDisponible(IdTypeDocTrait);
}

// Takes the numbers from column 0 again so that the print follows the grid's rows and order. An
// empty grid empties LstFrs, and the test that follows then stops the print.
void TFrmListSaiFre::ToolBtnEditerListeDocClick()
{
    LstFrs.clear();
    for (int r = 0; r < NextGrid1->RowCount(); ++r)
        LstFrs << NextGrid1->Cell(0, r);
    if (!ImpressionListePossible())
        return;
    TFormOpeners::Instance().Open(*Principal, formes::MoteurImpression,
                                  RequeteImpression(EntreesDeTextes(LstFrs), 1, IdTypeDocTrait,
                                                    Principal->DOSS_SCDECR_IMPR));
}

void TFrmListSaiFre::ToolBtnNvelleSaisieClick()
{
    if (EdtTypeAction->Caption() == u"M"_s) {
        ui::ShowMessage(u"Terminer la modification (Valider)."_s);
        return;
    }
    // Emptying comes first: done after sTabSheet2Show(), it would wipe whatever that call puts in
    // these fields.
    NettoyageVidageNvelleSaisie();
    sTabSheet2Show();
    sPageControl1->SetActivePage(sTabSheet2);
}

// Clears the party, addresses, day fields and supplier amount and reference. The month, year, term
// and payment combos are not touched here.
void TFrmListSaiFre::NettoyageVidageNvelleSaisie()
{
    for (ui::Edit *e : {EdtChxClient, EdtListARapNom, EdtRapAdrA, EdtRapAdrB, EdtRapCP, EdtRapVille,
                        EdtInfAdrLivLB, EdtJour, EdtJourEch, EdtMontantFreFr, EdtRefFreFr})
        e->SetText(QString());
    for (QString *s : {&LFNom2, &LFAdrA2, &LFAdrB2, &LFCp2, &LFVille2, &LFPays2})
        s->clear();
    LblIdClt->SetCaption(QString());
}

// A refusal leaves the form open and records nothing. The sequence concerns creation only, and the
// flag is raised before the insertion so that a further close request does not record it twice.
void TFrmListSaiFre::FormCloseQuery(bool &CanClose)
{
    CanClose = Principal->TskMessageDlgBs(0, QString(), QString(), u"Voulez-vous quitter la saisie en cours ?"_s,
                                          ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrYes;
    // A consulted archive is read-only: its entry sequence is not recorded.
    if (CanClose && Creation() && !FEnregistreSequence && Principal->ConsultArchiveYN != u"Y"_s) {
        FEnregistreSequence = true;
        SortiSequenceInsert(*Principal, EdtRefSeq->Caption());
    }
}

// Releasing SettingsE after storing makes a second call do nothing.
void TFrmListSaiFre::FormClose()
{
    if (SettingsE) {
        SettingsE->StoreFrom(*this);
        SettingsE.reset();
    }
}

// Dereferences the controls directly, so they must all have been created before this runs.
void TFrmListSaiFre::Relier()
{
    // Abandoning and finishing take the same path; the confirmation question is asked in
    // FormCloseQuery().
    const auto fermer = [this] { Close(); };
    NxToolButton5->OnClick = fermer;
    ToolBtnAbandonner->OnClick = fermer;
    ToolBtnValiderTerminer->OnClick = fermer;
    NxToolButton6->OnClick = [this] { NxToolButton6Click(); };
    ToolBtnNvelleSaisie->OnClick = [this] { ToolBtnNvelleSaisieClick(); };
    ToolBtnEditerListeDoc->OnClick = [this] { ToolBtnEditerListeDocClick(); };
    sButton2->OnClick = [this] { sButton2Click(); };
    BtnEtatComt->OnClick = [this] { BtnEtatComtClick(); };

    EdtChxClient->OnKeyPress = [this](QChar &Key) { EdtChxClientKeyPress(Key); };
    EdtChxClient->OnExit = [this] { EdtChxClient->SetColor(Qt::white); };
    sBtnChoixListCltFr->OnClick = [this] { sBtnChoixListCltFrClick(); };
    SBtnCreaNvFRCLOuvFrm->OnClick = [this] { SBtnCreaNvFRCLOuvFrmClick(); };
    SBtnAjoutTiersAutom->OnClick = [this] { SBtnAjoutTiersAutomClick(); };
    SBtnSupprAdresseInfosTiers->OnClick = [this] { SBtnSupprAdresseInfosTiersClick(); };
    EdtListARapNom->OnKeyPress = [this](QChar &) { EdtListARapNomKeyPress(); };

    // Replacing the typed character with a null one keeps these combos to the entries of their
    // lists, on which the index and id lookups depend.
    const auto sansFrappe = [](QChar &Key) { Key = QChar(); };
    for (ui::ComboBox *c : {CbxMois, CbxAn, CbxMoisEch, CbxAnEch, CbxEchJours, CbxPmt, CbxChoixModele})
        c->OnKeyPress = sansFrappe;
    // The inner handler holds its own copy of the pointer, since it outlives this call and the
    // parameter.
    const auto chiffres = [this](ui::Edit *e) {
        return [this, e](QChar &Key) { VerNumAll(e, Key, false, false); };
    };
    EdtJour->OnKeyPress = chiffres(EdtJour);
    EdtJourEch->OnKeyPress = chiffres(EdtJourEch);
    EdtJour->OnChange = [this] { EdtJour->SetColor(Qt::white); };
    EdtJour->OnEnter = [this] { EdtJour->SetColor(Qt::white); };
    // The day is checked and padded first; if it is refused, the abort prevents a due date from
    // being computed on it. The term is then read from the combo again before the date is worked
    // out.
    EdtJour->OnExit = [this] {
        EdtJour->SetColor(Qt::white);
        CtrlEtFormatDecTxRecup(EdtJour);
        CbxEchJoursRepercution();
        EssaiEncodeDateEch();
    };
    EdtJourEch->OnEnter = [this] { EdtJourEch->SetColor(Qt::white); };
    // No recomputation here: it would replace the due day just typed with the one derived from the
    // term.
    EdtJourEch->OnExit = [this] { CtrlEtFormatDecTxRecup(EdtJourEch); };
    CbxMois->OnChange = [this] { EssaiEncodeDateEch(); };
    CbxAn->OnChange = [this] { EssaiEncodeDateEch(); };
    EdtMontantFreFr->OnKeyPress = [this](QChar &Key) { VerNumAll(EdtMontantFreFr, Key, true, true); };
    EdtMontantFreFr->OnEnter = [this] { EdtMontantFreFr->SetColor(Qt::white); };
    EdtMontantFreFr->OnExit = [this] { CtrlEtFormatDec(EdtMontantFreFr); };
    BtnJour->OnClick = [this] { ChoixModeEch(u"2"_s); };
    BtnDate->OnClick = [this] { ChoixModeEch(u"1"_s); };
    SBtnParam->OnClick = [this] { SBtnParamClick(); };
    CbxEchJours->OnChange = [this] { CbxEchJoursChange(); };
    CbxPmt->OnChange = [this] { CbxPmtChange(); };
    // Refilling and reselecting are handed over as two steps. The refill clears the combo, so the
    // selection has to come after it.
    BtnAjoutEch->OnClick = [this] {
        AjoutDansListe(*Principal, u"TbEch"_s, CbxEchJours, [this] { InitCbxSEchPmt(); }, [this] { MajCbxSEchPmt(); });
    };
    BtnAjoutModPmt->OnClick = [this] {
        AjoutDansListe(*Principal, u"TbModPmt"_s, CbxPmt, [this] { InitCbxSModPmt(); }, [this] { MajCbxSModPmt(); });
    };

    RbtnChxTvaHT->OnClick = [this] { RbtnChxTvaClick(u"HT"_s); };
    RbtnChxTvaTTC->OnClick = [this] { RbtnChxTvaClick(u"TTC"_s); };
    RbtnChxExoTvaOUI->OnClick = [this] { RbtnChxExoTvaOUIClick(); };
    RbtnChxExoTvaNON->OnClick = [this] { RbtnChxExoTvaNONClick(); };
    ChkAffTva->OnClick = [this] { ChkAffTvaClick(); };
    ChkChiffrageDoc->OnClick = [this] { ChkChiffrageDocClick(); };
    CbxChoixModele->OnChange = [this] { CbxChoixModeleChange(); };
}
