/*
 * Edits the state, the linked file or site and the comment of a document, in one of two modes
 * chosen by AppliquerRequete. Handed a TOuvertureCommentaire, the form reads and writes the
 * database itself; opened from the header form, it only exchanges values with that form's fields.
 * Remplir loads the controls and then takes a text snapshot, which the closing paths compare with
 * a second one to detect changes. BtnValiderClick saves in both modes, and FormCloseQuery can also
 * call it through TFConfirm. Links pass through CibleLienDocument before being opened.
 */
#include "documents/frm_comment.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/core/values/document_kind.h"
#include "app/core/openers/form_openers.h"
#include "app/core/services/now.h"
#include "app/core/values/sql_text.h"
#include "app/forms/frm_confirm.h"
#include "app/principal/principal.h"
#include "db/access/transaction_guard.h"
#include "documents/header/frm_list_sai_fre.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A file the desktop would run rather than show: any execute bit, a
// launcher, or a script that names its interpreter.
bool Executable(const QFileInfo &Info)
{
    constexpr QFile::Permissions execution = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    if (Info.permissions() & execution)
        return true;
    // A launcher is recognised by its suffix in either case, because it may carry no execute bit.
    if (Info.suffix().compare(u"desktop"_s, Qt::CaseInsensitive) == 0)
        return true;
    QFile file(Info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return true; // unreadable: nothing sound to show
    // Two bytes are enough to see an interpreter line. An empty or one-byte file gives a shorter
    // result, which does not match.
    return file.read(2) == "#!";
}

} // namespace

// Decides what a link typed in a document may open. CibleLien sorts the text first, and a target
// that is not a file is returned unchanged. A file must exist, be a regular file and not be
// executable; otherwise the result is a refusal with a message for the user.
TCibleLien CibleLienDocument(const QString &Lien)
{
    TCibleLien cible = CibleLien(Lien, u'M');
    if (cible.Quoi != TCibleLien::Genre::Fichier)
        return cible;
    // The path is kept as written for the messages, while the copy below is expanded for the
    // tests.
    const QString t = cible.Chemin;
    QString chemin = t;
    // Qt does not expand the tilde itself. With /home/u as home, "~/a.pdf" becomes
    // "/home/u/a.pdf": mid(1) drops the tilde and keeps the slash.
    if (chemin.startsWith(u"~/"_s))
        chemin = QDir::homePath() + chemin.mid(1);
    const QFileInfo info(chemin);
    // The refusal is set before the tests, so an early return cannot leave the target marked as a
    // file.
    cible.Quoi = TCibleLien::Genre::Refus;
    if (!info.exists() || !info.isFile()) {
        cible.Message = u"Ce fichier n'existe pas.\r"_s + t;
        return cible;
    }
    if (Executable(info)) {
        cible.Message = u"Ce fichier ne peut pas être ouvert : les programmes et les scripts ne sont jamais "
                        u"lancés depuis un document.\r"_s + t;
        return cible;
    }
    cible.Quoi = TCibleLien::Genre::Fichier;
    // The canonical path has its symbolic links resolved, so the target names the file itself.
    cible.Chemin = info.canonicalFilePath();
    return cible;
}

// Builds the controls and wires the buttons; no data is read until the form is shown.
TFrmComment::TFrmComment()
{
    SetCaption(u"Etat et Commentaires ..."_s);
    auto *layout = new QVBoxLayout(this);

    // The state, then the link, then the comment: the snapshots read the
    // tagged controls in this order.
    PnlEtat = new ui::Panel(this, u"PnlEtat"_s);
    PnlEtat->setFrameShape(QFrame::StyledPanel);
    auto *etat = new QVBoxLayout(PnlEtat);
    LblEtatTitre = new ui::Label(PnlEtat, u"LblEtatTitre"_s, u"ÉTAT"_s);
    QFont gras = LblEtatTitre->font();
    gras.setBold(true);
    LblEtatTitre->setFont(gras);
    etat->addWidget(LblEtatTitre);
    auto *ligneEtat = new QHBoxLayout;
    LblEtat = new ui::Label(PnlEtat, u"LblEtat"_s, u"Etat:"_s);
    CbxChoixEtat = new ui::ComboBox(PnlEtat, u"CbxChoixEtat"_s);
    // RecupMvtFicheComt finds the fields to watch by a tag beginning with 55. A new editable field
    // needs such a tag, or its changes go unnoticed on closing.
    CbxChoixEtat->Tag = 551;
    CbxChoixEtat->setMinimumWidth(220);
    ligneEtat->addWidget(LblEtat);
    ligneEtat->addWidget(CbxChoixEtat);
    ligneEtat->addStretch(1);
    etat->addLayout(ligneEtat);

    EdtChoixSiteFicherDocCom = new ui::Edit(PnlEtat, u"EdtChoixSiteFicherDocCom"_s);
    EdtChoixSiteFicherDocCom->Tag = 552;
    EdtChoixSiteFicherDocCom->setPlaceholderText(
        u"< Lire, modifier, supprimer un fichier (pdf, son, image...) ou site internet associé au document ..."_s);
    etat->addWidget(EdtChoixSiteFicherDocCom);
    auto *lien = new QHBoxLayout;
    BtnFichSiteSupprimer = new ui::Button(PnlEtat, u"BtnFichSiteSupprimer"_s, u"Ne pas lier de fichier ou site ..."_s);
    BtnFichSiteChanger = new ui::Button(PnlEtat, u"BtnFichSiteChanger"_s, u"Sélectionner un fichier ..."_s);
    BtnFichSiteOuvrir = new ui::Button(PnlEtat, u"BtnFichSiteOuvrir"_s, u"Lire - Ouvrir un fichier ou un site"_s);
    lien->addWidget(BtnFichSiteSupprimer);
    lien->addWidget(BtnFichSiteChanger);
    lien->addWidget(BtnFichSiteOuvrir);
    etat->addLayout(lien);
    layout->addWidget(PnlEtat);

    PnlCommentaire = new ui::Panel(this, u"PnlCommentaire"_s);
    PnlCommentaire->setFrameShape(QFrame::StyledPanel);
    auto *comt = new QVBoxLayout(PnlCommentaire);
    LblCommentaireTitre = new ui::Label(PnlCommentaire, u"LblCommentaireTitre"_s, u"COMMENTAIRES"_s);
    LblCommentaireTitre->setFont(gras);
    comt->addWidget(LblCommentaireTitre);
    MemoCommentaire = new ui::Memo(PnlCommentaire, u"MemoCommentaire"_s);
    MemoCommentaire->Tag = 553;
    comt->addWidget(MemoCommentaire, 1);
    layout->addWidget(PnlCommentaire, 1);

    auto *bas = new QHBoxLayout;
    BtnEffacerCrx = new ui::Button(this, u"BtnEffacerCrx"_s, u"Effacer ..."_s);
    BtnBasSortie = new ui::Button(this, u"BtnBasSortie"_s, u"Sortie"_s);
    BtnValider = new ui::Button(this, u"BtnValider"_s, u"Valider"_s);
    bas->addWidget(BtnEffacerCrx);
    bas->addStretch(1);
    bas->addWidget(BtnBasSortie);
    bas->addWidget(BtnValider);
    layout->addLayout(bas);

    PopMnEffacer = new ui::PopupMenu(this, u"PopMnEffacer"_s);
    PopMnEffComt = PopMnEffacer->AddItem(u"PopMnEffComt"_s, u"Effacer Commentaire"_s);
    PopMnEffEtat = PopMnEffacer->AddItem(u"PopMnEffEtat"_s, u"Effacer Etat"_s);

    BtnValider->OnClick = [this] { BtnValiderClick(); };
    BtnBasSortie->OnClick = [this] { BtnBasSortieClick(); };
    BtnEffacerCrx->OnClick = [this] { BtnEffacerCrxClick(); };
    PopMnEffComt->OnClick = [this] { PopMnEffComtClick(); };
    PopMnEffEtat->OnClick = [this] { PopMnEffEtatClick(); };
    BtnFichSiteSupprimer->OnClick = [this] { BtnFichSiteSupprimerClick(); };
    BtnFichSiteChanger->OnClick = [this] { BtnFichSiteChangerClick(); };
    BtnFichSiteOuvrir->OnClick = [this] { BtnFichSiteOuvrirClick(); };
    // The file dialog is called through a replaceable function, so another way of choosing a file
    // can be put in its place. An empty result means that nothing was chosen.
    ChoisirFichier = [this] { return QFileDialog::getOpenFileName(this); };

    resize(720, 480);
    setMinimumSize(620, 400);
}

// Sets the mode and must run before Remplir, which depends on it. Without a TOuvertureCommentaire
// the target is expected to be the header form; if it is not, the cast gives null, and the form
// then neither loads nor saves anything.
void TFrmComment::AppliquerRequete(const TFormRequest &Requete)
{
    Entete = dynamic_cast<TFrmListSaiFre *>(Requete.Cible);
    const TOuvertureCommentaire *o = Requete.Remis<TOuvertureCommentaire>();
    if (!o) {
        IdFrmAppelant = Entete ? u"Saisi"_s : QString();
        return;
    }
    IdFrmAppelant = u"Ppal"_s;
    IdTypeDoc = o->IdTypeDoc;
    // "M" rewrites the comment numbered IdComt; "C" inserts a new one, whose number is drawn when
    // saving.
    IdEdtTypeEntreeCM = o->Modification ? u"M"_s : u"C"_s;
    IdComt = o->IdComt;
    IdEtat = o->IdEtat;
    IdRefDoc = o->IdRefDoc;
    IdRefTiers = o->IdRefTiers;
}

// Loads the states, then the values from the header form or the database according to the mode. A
// new comment starts on the first state.
void TFrmComment::Remplir()
{
    TPrincipal &p = *Principal;
    p.RecupListeEtats(this);
    const QDate aujourdhui = Maintenant().date();
    // The month and year are fixed here and written by ValeursLigne, for an update as well as an
    // insertion.
    StrMonth = QString::number(aujourdhui.month());
    StrYear = QString::number(aujourdhui.year());
    CbxChoixEtat->Clear();
    for (int i = 0; i < p.ListEtats.Count(); ++i)
        CbxChoixEtat->AddItem(p.ListEtats.Strings(i), p.ListEtats.Objects(i));
    const auto selectionner = [this](int Etat) {
        // A state is identified by its position in the list. A position outside it falls back on
        // the first: 7 with five states selects item 0.
        CbxChoixEtat->SetItemIndex(Etat >= 0 && Etat < CbxChoixEtat->Count() ? Etat : 0);
    };
    if (!Ppal()) {
        if (Entete) {
            selectionner(Entete->IdRefEtat);
            MemoCommentaire->SetText(Entete->IdTxtMemoCmt);
            EdtChoixSiteFicherDocCom->SetText(Entete->IdTxtFichSiteCmt);
        }
    } else if (IdEdtTypeEntreeCM == u"M"_s) {
        selectionner(IdEtat);
        MemoCommentaire->SetText(
            p.InterroX(u"SELECT TbComt_MemoTxt FROM TbCommentDocs WHERE TbComt_Id = "_s + QString::number(IdComt)));
        EdtChoixSiteFicherDocCom->SetText(p.InterroX(
            u"SELECT TbComt_FichSiteDocs_Lien FROM TbCommentDocs WHERE TbComt_Id = "_s + QString::number(IdComt)));
    } else {
        selectionner(0);
    }
    // The snapshot comes last, once every field is set; taken earlier, the loading itself would
    // look like a change by the user.
    RecupMvtFicheOuverture = RecupMvtFicheComt(1);
}

// The archive restriction concerns the database mode alone, as the other mode only hands values to
// the header form.
void TFrmComment::FormShow()
{
    // Nothing is written while an archived year is consulted.
    if (Ppal() && Principal->ConsultArchiveYN == u"Y"_s) {
        Principal->LctMessageArchiveActif(this);
        BtnValider->setEnabled(false);
    }
    try {
        Remplir();
    } catch (const std::exception &) {
        ui::ShowMessage(u"Erreur Ouverture Cmt"_s);
    }
}

// Joins the texts of the watched controls into one string, so that two calls can be compared. The
// argument is 1 at opening and 2 at closing.
QString TFrmComment::RecupMvtFicheComt(int z1Ouv2Ferm)
{
    QString texte;
    for (ui::Control *c : Controls()) {
        // The tag is tested as decimal text: 551, 552 and 553 pass, while an untagged control with
        // 0 is skipped.
        if (!QString::number(c->Tag).startsWith(u"55"_s))
            continue;
        if (auto *e = dynamic_cast<ui::Edit *>(c))
            texte += e->Text();
        else if (auto *b = dynamic_cast<ui::ComboBox *>(c))
            texte += b->Text();
        else if (auto *m = dynamic_cast<ui::Memo *>(c))
            texte += m->Text();
    }
    // An opening snapshot is never empty: a blank form is recorded as "X".
    if (z1Ouv2Ferm == 1 && texte.isEmpty())
        return u"X"_s;
    return texte;
}

// Gives the table that holds the header row of a document. A kind not listed gives an empty name,
// so IdTypeDoc must be one of these five before BtnValiderClick builds its UPDATE statements.
QString TFrmComment::NmTbDoc(TSorteDoc ValueTypeIntDoc)
{
    switch (ValueTypeIntDoc) {
    case sortes::Facture:
        return u"TbFre"_s;
    case sortes::Devis:
        return u"TbDev"_s;
    case sortes::BonLivraison:
        return u"TbBdl"_s;
    case sortes::BonCommande:
        return u"TbBdc"_s;
    case sortes::FactureAchat:
        return u"TbAchat"_s;
    default:
        return {};
    }
}

// A missing path or a directory counts as 0, so the size limit can only stop an existing file.
std::int64_t TFrmComment::FileSize(const QString &FileName)
{
    const QFileInfo info(FileName);
    return info.exists() && info.isFile() ? static_cast<std::int64_t>(info.size()) : 0;
}

// Computes the next comment number as the highest plus one: 41 gives "42". An empty table is
// handled apart, since Max would return null there.
QString TFrmComment::SelectMaxTbCmtPal()
{
    TPrincipal &p = *Principal;
    if (p.InterroX(u"Select Count(*) From TbCommentDocs"_s) == u"0"_s)
        return u"1"_s;
    const QString max = p.InterroX(u"select Max(TbComt_Id) As \"NmIdCmt\" From TbCommentDocs"_s);
    return QString::number(EntierStrict(max) + 1);
}

// Supplies the twelve values of a comment row. Their order must match both ColonnesComt and the
// column list of InsertIdListeCmtEtat, so a column added to one has to be added to all three at
// the same position.
QStringList TFrmComment::ValeursLigne(const QString &Cle) const
{
    QStringList v;
    for (const QString &s : {Cle, QString::number(IdTypeDoc), QString::number(IdRefDoc), QString(),
                             MemoCommentaire->Text(), u"Y"_s, u"Y"_s, StrMonth, StrYear, QString(), QString(),
                             EdtChoixSiteFicherDocCom->Text()})
        v << QuotedStr(s.trimmed());
    return v;
}

namespace {

// The name at a given position belongs to the value at the same position in ValeursLigne. The list
// is built once and shared by reference.
const QStringList &ColonnesComt()
{
    static const QStringList colonnes = {
        u"TbComt_Id"_s,           u"TbComt_TypeDocId"_s,   u"TbComt_TypeRefIntId"_s,  u"TbComt_TypeTiers"_s,
        u"TbComt_MemoTxt"_s,      u"TbComt_AffichageYN"_s, u"TbComt_VisibleYN"_s,     u"TbComt_MoisCreation"_s,
        u"TbComt_AnneeCreation"_s, u"TbComt_EtatLie"_s,    u"TbComt_CodeColor"_s,     u"TbComt_FichSiteDocs_Lien"_s,
    };
    return colonnes;
}

} // namespace

// IdMaxListeCmtPal must have been drawn by SelectMaxTbCmtPal just before, as it becomes the key of
// the row.
QString TFrmComment::InsertIdListeCmtEtat() const
{
    return u"INSERT INTO TbCommentDocs ( TbComt_Id ,  TbComt_TypeDocId , TbComt_TypeRefIntId ,  TbComt_TypeTiers , "
           u"TbComt_MemoTxt ,  TbComt_AffichageYN , TbComt_VisibleYN ,  TbComt_MoisCreation , "
           u"TbComt_AnneeCreation ,  TbComt_EtatLie , TbComt_CodeColor ,  TbComt_FichSiteDocs_Lien ) VALUES ( "_s +
           ValeursLigne(IdMaxListeCmtPal).join(u" , "_s) + u" )"_s;
}

// Rewrites the whole row by pairing names and values by position: index 4 gives TbComt_MemoTxt and
// the text of the memo. The key is assigned too, but to the number it already has.
QString TFrmComment::UpdateIdListeCmtEtat() const
{
    const QStringList valeurs = ValeursLigne(QString::number(IdComt));
    QStringList affectations;
    for (int i = 0; i < valeurs.size(); ++i)
        affectations << ColonnesComt()[i] + u" = "_s + valeurs[i];
    return u"UPDATE TbCommentDocs SET "_s + affectations.join(u" , "_s) + u" WHERE TbComt_Id = "_s +
           QString::number(IdComt);
}

// Saves and closes. In header mode the values are only copied to the header form; in database mode
// the comment and the document's row are written together.
void TFrmComment::BtnValiderClick()
{
    // Set before the closing calls, because Close leads to FormCloseQuery, which passes this field
    // on. A failed save clears it again.
    DdeFermFrmComt = u"ok"_s;
    if (!Ppal()) {
        if (Entete) {
            Entete->IdRefEtat = CbxChoixEtat->ItemIndex();
            Entete->IdTxtMemoCmt = MemoCommentaire->Text().trimmed();
            Entete->IdTxtFichSiteCmt = EdtChoixSiteFicherDocCom->Text().trimmed();
        }
        Close();
        return;
    }
    TPrincipal &p = *Principal;
    // A refused or failed save keeps the form open, and its next closing
    // asks again.
    const auto refuser = [this] {
        DdeFermFrmComt.clear();
        DdeFermFrmAbortValidComt = u"ok"_s;
    };
    // The button is disabled for an archived year, but FormCloseQuery can also reach this method
    // through its save callback, so the check is repeated.
    if (p.ConsultArchiveYN == u"Y"_s) {
        refuser();
        p.LctMessageArchiveActif(this);
        ui::Abort();
    }
    const QString table = NmTbDoc(IdTypeDoc);
    // The position in the list is what gets stored, which is also how Remplir selects the state.
    const QString etat = QString::number(CbxChoixEtat->ItemIndex());
    const QString doc = QuotedStr(QString::number(IdRefDoc));
    try {
        // The comment row and the header's pointers to it: all or nothing.
        TKLDTransactionGuard transaction(*p.KLDDatabase1);
        if (IdEdtTypeEntreeCM == u"C"_s) {
            // The number is drawn inside the transaction and kept in the field, since the
            // insertion and the document's TbDoc_Ref_Comt must both use it.
            IdMaxListeCmtPal = SelectMaxTbCmtPal();
            p.ExeSqlX(u"TbCommentDocs"_s, InsertIdListeCmtEtat());
            p.ExeSqlX(table, u"UPDATE "_s + table + u" SET TbDoc_CodeEtat = "_s + QuotedStr(etat) +
                                 u" WHERE TbDoc_NmIdDoc = "_s + doc);
            p.ExeSqlX(table, u"UPDATE "_s + table + u" SET TbDoc_Ref_Comt = "_s + QuotedStr(IdMaxListeCmtPal) +
                                 u" WHERE TbDoc_NmIdDoc = "_s + doc);
        } else {
            // The comment keeps its number here, so only the state has to be updated in the
            // document's row.
            p.ExeSqlX(u"TbCommentDocs"_s, UpdateIdListeCmtEtat());
            p.ExeSqlX(table, u"UPDATE "_s + table + u" SET TbDoc_CodeEtat = "_s + QuotedStr(etat) +
                                 u" WHERE TbDoc_NmIdDoc = "_s + doc);
        }
        transaction.Commit();
    } catch (...) {
        // The closing flags are reset before the exception goes on to the caller, so the form
        // remains open with its entries.
        refuser();
        throw;
    }
    // Removes the mark that an earlier refused save may have left, now that the commit has
    // succeeded.
    DdeFermFrmAbortValidComt.clear();
    SetModalResult(ui::mrOk);
    Close();
}

// Asks for confirmation only if the texts differ from the opening snapshot. Declining aborts
// before Close, so the form stays as it was.
void TFrmComment::BtnBasSortieClick()
{
    RecupMvtFicheFermeture = RecupMvtFicheComt(2);
    if (RecupMvtFicheFermeture != RecupMvtFicheOuverture &&
        Principal->TskMessageDlgBs(0, QString(), QString(), u"Voulez-vous sortir sans enregistrer les modifications ?"_s,
                                   ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        ui::Abort();
    DdeFermFrmComt = u"Ok"_s;
    Close();
}

// The closing snapshot is taken again because the window can be closed without the "Sortie"
// button. The two flags are passed by address, which lets TFConfirm work on the form's own fields,
// and the callback lets it save.
void TFrmComment::FormCloseQuery(bool &CanClose)
{
    RecupMvtFicheFermeture = RecupMvtFicheComt(2);
    TFConfirmEmetteur emetteur;
    emetteur.DdeFerm = &DdeFermFrmComt;
    emetteur.DdeFermAbortValid = &DdeFermFrmAbortValidComt;
    emetteur.Sauvegarder = [this] { BtnValiderClick(); };
    CanClose = TFConfirm::FormCloseQueryEmetteur(u"Comts"_s, emetteur, RecupMvtFicheOuverture,
                                                 RecupMvtFicheFermeture, false, nullptr);
}

// A popup menu is placed in screen coordinates, so the button's top left corner is converted
// first.
void TFrmComment::BtnEffacerCrxClick() { PopMnEffacer->Popup(BtnEffacerCrx->mapToGlobal(QPoint(0, 0))); }

// Empties the field only; the stored comment changes when the form is validated.
void TFrmComment::PopMnEffComtClick()
{
    if (Principal->TskMessageDlgBs(0, QString(), QString(), u"Voulez-vous effacer le commentaire ?"_s,
                                   ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrYes)
        MemoCommentaire->SetText(QString());
}

// Returns to the first state in the list, in the form only until validation.
void TFrmComment::PopMnEffEtatClick()
{
    if (Principal->TskMessageDlgBs(0, QString(), QString(), u"Voulez-vous réinitialiser l'état du document ?"_s,
                                   ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrYes)
        CbxChoixEtat->SetItemIndex(0);
}

// Removes the link from the field and leaves the file on disk untouched.
void TFrmComment::BtnFichSiteSupprimerClick() { EdtChoixSiteFicherDocCom->SetText(QString()); }

// Cancelling the choice or picking a file that is too large keeps the current link.
void TFrmComment::BtnFichSiteChangerClick()
{
    const QString fichier = ChoisirFichier ? ChoisirFichier() : QString();
    if (fichier.isEmpty())
        return;
    // A file exactly at the limit is accepted. The message states the size in its own text, so it
    // has to be changed together with kTailleMaxFichierLie.
    if (FileSize(fichier) > kTailleMaxFichierLie) {
        Principal->TskMessageDlgEr(0, QString(), QString(), u"Le fichier doit avoir une taille inférieure à 120 Mo."_s,
                                   ui::MsgDlgType::Error, ui::mbOK, 0);
        return;
    }
    EdtChoixSiteFicherDocCom->SetText(fichier);
}

void TFrmComment::BtnFichSiteOuvrirClick()
{
    // The link is examined at the moment of opening, from the field's present text, because it may
    // have been typed by hand or the file may have changed since it was chosen.
    Principal->OuvrirCibleLien(CibleLienDocument(EdtChoixSiteFicherDocCom->Text()));
}
