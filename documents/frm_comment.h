#pragma once
// The state and comment form of a document: one of the 24 follow-up states,
// a free comment and a linked file or web site. Opened from a document grid
// ("Ppal") it writes the comment row and the header's state and comment key
// in one transaction; opened from the header step it hands the three values
// back to the header step, whose save writes them.

#include <QString>
#include <cstdint>
#include <functional>

#include "app/core/values/document_kind.h"
#include "app/core/values/web_address.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/text_controls.h"

class TFormRequest;
class TFrmListSaiFre;

// What "Lire - Ouvrir un fichier ou un site" does with a link: the link read
// with the other system's drives A to M; a local path opens only when it
// names an existing regular file that no one may execute and that is not a
// launcher or a script. Nothing is ever run.
TCibleLien CibleLienDocument(const QString &Lien);

// The largest file that may be linked, in bytes.
inline constexpr std::int64_t kTailleMaxFichierLie = 119'999'999;

class TFrmComment : public ui::Form {
    Q_OBJECT
public:
    TFrmComment();

    // A grid's opening (TOuvertureCommentaire), or the header step as the
    // request's Cible ("Saisi" mode).
    void AppliquerRequete(const TFormRequest &Requete);

    // ---- Controls
    ui::Panel *PnlEtat;
    ui::Label *LblEtatTitre, *LblEtat;
    ui::ComboBox *CbxChoixEtat; // tag 551
    ui::Edit *EdtChoixSiteFicherDocCom; // tag 552
    ui::Button *BtnFichSiteSupprimer, *BtnFichSiteChanger, *BtnFichSiteOuvrir;
    ui::Panel *PnlCommentaire;
    ui::Label *LblCommentaireTitre;
    ui::Memo *MemoCommentaire; // tag 553
    ui::Button *BtnValider, *BtnBasSortie, *BtnEffacerCrx;
    ui::PopupMenu *PopMnEffacer;
    ui::MenuItem *PopMnEffComt, *PopMnEffEtat;

    // ---- Request fields
    TSorteDoc IdTypeDoc = sortes::Aucune;
    QString IdEdtTypeEntreeCM;
    int IdComt = 0;
    int IdEtat = 0;
    int IdRefDoc = 0;
    int IdRefTiers = 0;
    QString IdFrmAppelant;
    // The header step that opened the form in "Saisi" mode; only while shown.
    TFrmListSaiFre *Entete = nullptr;

    // ---- Fields
    QString StrMonth, StrYear;
    QString IdMaxListeCmtPal;
    QString RecupMvtFicheOuverture, RecupMvtFicheFermeture;
    QString DdeFermFrmComt;
    QString DdeFermFrmAbortValidComt;
    // The file-open dialog; tests replace it.
    std::function<QString()> ChoisirFichier;

    void BtnValiderClick();
    void BtnBasSortieClick();
    void BtnEffacerCrxClick();
    void PopMnEffComtClick();
    void PopMnEffEtatClick();
    void BtnFichSiteChangerClick();
    void BtnFichSiteOuvrirClick();
    void BtnFichSiteSupprimerClick();

    QString RecupMvtFicheComt(int z1Ouv2Ferm);
    QString SelectMaxTbCmtPal();
    QString InsertIdListeCmtEtat() const;
    QString UpdateIdListeCmtEtat() const;
    static QString NmTbDoc(TSorteDoc ValueTypeIntDoc);
    static std::int64_t FileSize(const QString &FileName);

protected:
    void FormShow() override;
    void FormCloseQuery(bool &CanClose) override;

private:
    bool Ppal() const { return IdFrmAppelant == QStringLiteral("Ppal"); }
    // The twelve values of the comment row, quoted, in column order.
    QStringList ValeursLigne(const QString &Cle) const;
    void Remplir();
};
