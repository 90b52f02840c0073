#pragma once
// The document editor: the lines of one document in a 44-column grid that
// it mirrors into the work table TbLW after every change, the VAT per rate
// and the three totals computed in SQL over that table, and the captions
// of the kind (an invoice turns into a credit note below zero). Opened by
// the header step with the hand-over as its request. Its methods are spread
// by role: frm_list_fact.cpp (layout, opening, presentation, closing),
// _grid.cpp (grid and work table), _lines.cpp (line commands),
// _totals.cpp (totals and VAT) and _save.cpp (the save).

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "app/core/values/money.h"
#include "app/core/openers/pick_targets.h"
#include "documents/editor/editor_hand_over.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "platform/ui/text_controls.h"

class QHBoxLayout;
class TAppSettingsD;
class TFormRequest;
struct TModeleSaisi;
struct TDocumentSaisi;
class TFrmListSaiFre;
namespace modeles {
struct TDemandeModele;
}

// A pick target so that the model naming dialog reaches the editor that
// opened it.
class TListFact : public ui::Form, public virtual TPickTarget {
    Q_OBJECT
public:
    TListFact();
    ~TListFact() override;

    // Opened by the header step with what it hands over; Entete is the
    // header step, which receives each saved document.
    void Ouvrir(const TRemiseEditeur &Remise, TFrmListSaiFre *Entete);
    // Opened by the model page on a new or an existing line model.
    void OuvrirModele(const modeles::TDemandeModele &Demande);

    // Grid columns, in the order of the columns of TbLW.
    enum Colonne {
        ColNmIdLgDoc, ColNmIdDoc, ColNmIdCltFeur, ColLibre, ColPositionLigneP, ColNmIdPrdt, ColIdPrdtInt,
        ColIdPrdtExt, ColPositionSeq, ColPositionSerie, ColPositionTypLgn, ColPositionOdd, ColDesignation,
        ColIdUnite, ColQte, ColTxtUnite, ColPcRemise, ColRemiseCalcul, ColPuHt, ColPuTtc, ColTotalHt,
        ColTotalTtc, ColTotalTva, ColCodeTva, ColCodeImp, ColStockablePrev, ColStockable, ColIdStyle, ColIdCpta,
        ColVisible, ColAnnee, ColReliquat, ColCodeEch, ColCodePmt, ColTypeTxtDoc, ColTypeIdDoc, ColValStk,
        ColDestock, ColIdModele, ColTvaNmTb, ColImpNmTb, ColDateIsoFmt, ColIdSemaine, ColIdMois, NbColonnes
    };
    // The name of a column of TbLW.
    static QString NomColonne(int Colonne);
    // The grid's rows, each its cells in column order.
    std::vector<QStringList> LignesGrille() const;

    // ---- Controls
    ui::SpeedButton *BtnAbandonner, *BtnValiderTerminer;
    ui::Label *GroupHeadLF, *LblTxtTiersPanHt, *LblTxtNmCltFr;
    ui::Label *LblDate, *LblDateDoc, *LblNumDoc, *IdNumDoc;
    ui::Label *LblTypDocLst, *LblIdCltFr, *LblIdEch, *LblIdPmt, *LblIdSeq;
    ui::Panel *PnlAchats, *PnlVentilRapide, *PnlInsertion, *PnlCommandes;
    ui::Edit *EdtAchTTCFre, *EdtAchRestRep, *EdtAchRapHt, *EdtAchRapTva;
    ui::Edit *EdtInsGen;
    ui::Label *LblInfoInsGen;
    ui::Button *BtnTitre, *BtnSautLigne, *BtnCommentaire;
    ui::Button *BtnAjoutLigne, *BtnModifLigne, *BtnSupprLigne, *BtnMonter, *BtnDescendre;
    // The developer's "sql": the generator with the editor's "X" controls.
    ui::Button *Button4;
    void Button4Click();
    void BtnSqlClick();
    ui::GroupBox *GbxOptionSaisie;
    ui::RadioButton *RbtnLibre, *RbtnListe;
    ui::Grid *NextGrid1, *NextGrid2;
    ui::GroupBox *NxHeaderPanel1;
    ui::Label *LblTotHT, *LblTotTtc, *LblTotTva, *LblAvoir;
    ui::Edit *EdtSTyp;
    ui::Button *BtnMonterBis, *BtnDescendreBis, *BtnValidIcone, *BtnCreerModele, *BtnValiderAchat;
    // The model name box, its label and "<<   Annulation modèle".
    ui::Label *LblListFactNmMod;
    ui::Edit *EdtListFactNmMod;
    ui::Button *BtnListFactAnnulModele;
    ui::PopupMenu *PopMenuListFact, *MnStyle, *PopMenuVide;
    ui::MenuItem *MnGras, *MnSouligne, *MnItalique, *MnAjoutLigneVide, *Infoinsertionlignes1;
    ui::MenuItem *MnAjoutLigne, *MnModifier, *MnSupprimer, *MnDecalerHaut, *MnDecalerBas;

    // ---- Fields
    int GlobGestArrondisPU = 2;
    QString GlobDdeAbandonLigneCreationYN = QStringLiteral("N");
    bool OkPrFermetureParFrm = false;
    QString AutomRbt = QStringLiteral("N");
    std::unique_ptr<TAppSettingsD> SettingsD;
    QString AccordPassageResteRepYN;
    QString IdWTableDoc, IdWTableLnDoc;
    int IdSerie = 0;
    // Where the last mouse press on the grid was, on the screen.
    int PosX = 0, PosY = 0;
    int ArrondisPuGlobL = 2;
    // What the header step handed over, as it handed it; the fields the
    // editor works with or changes are its own below, written back into the
    // hand-over when the document is saved (DocumentSaisi).
    TRemiseEditeur Remise;
    QString IdNonListBYN2, Nom2;
    QString IdTypeAction, IdSelectTva, IdLgRbtnExoTva;
    QString LgDateDocIso, LgDateMoisDoc, LgDateAnneeDoc, LgDateIdSemaine;
    QString LgUtCopieDocSur;
    QStringList LstCharges, LstCpteCharges;
    QString IdDocXMvtStk;
    QString IdReferenceExterne, IdNomTableTva;
    bool EtatDocAvoir = false;
    bool PremierLancmtModifAchat = false;
    int IdPrEcRefLgTbCmt = 0;
    int IdBarStyle = 453;
    // The header step that opened the editor, while it is shown.
    TFrmListSaiFre *Entete = nullptr;
    // The save: the display name, the print block codes, the state and
    // comment key it chose, "Y" once a modification was committed, and for
    // a modification the ids of the stored lines and their products.
    QString IdStrIdentifiant;
    int IdDocPresentHt = 0, IdDocPresentBas = 0;
    QString VarDocIdEtat, VarDocIdCmt;
    QString DejaPasse;
    QStringList FresModif, LPE;
    // Line models: model mode ("Y"), its settings as the model manager hands
    // them over, and the model being written ("C" new, "M" existing).
    QString ModG, ModEstVisibleYN, ModIdRefModeleUpdt, ModNomModele, ModSiInsertUpdt, ModInfoTypeDocs;
    QString ModVsblDoc1, ModVsblDoc2, ModVsblDoc3, ModVsblDoc4, ModVsblDoc5, ModVsblDoc6, ModVsblDoc7,
        ModVsblDoc8, ModVsblDoc9;
    QString ModDescriptifLanctYN, ModDescriptif, ModPosHtTtc;
    QString IdCreaModele, IdTypeCreaModele;

    // ---- Opening, presentation, closing (frm_list_fact.cpp)
    void PresentationFrmLF();
    void MasquerElements();
    void AppliquerLibellesFacture();
    TSorteDoc Sorte() const;

    // ---- Grid and work table (frm_list_fact_grid.cpp)
    // False when a statement failed: the message was shown and TbLW keeps
    // the rows it had.
    bool LW_Vers_TBProv(int Depart);
    // Reloads the grid: requests 1 and 2 from TbLW in series order, request
    // 3 the lines of model ValXInt; rows written from Depart on (appended
    // while EdtSTyp is "M"). False when it failed: its message was shown and
    // the grid is as far as it was filled.
    bool ReclasstLW(int IdReq, int Depart, int ValXInt);
    // Deletes series IdLgnSupp from TbLW and reloads the grid from it.
    bool SuppressReclasstLW(int IdReq, int Depart, int IdLgnSupp);
    void ParamChgtDansNG();
    QString StringRe(const QString &Element) const;
    int FctIdSerie();
    QString FctIdGestionStkYN();
    int RecupNbArrondisPUNextGrid();
    void CtrlEtFormatDec(ui::Edit *Edit, const QString &Formatage, const QString &TypeSortie);
    int GestionFontSsMn();
    void PopMenuListFactPopup();
    void AppliquerStyle(int PosMn);
    void Infoinsertionlignes1Click();
    void MajPresentNG();

    // ---- Line commands (frm_list_fact_lines.cpp)
    // Opens the line dialog for a new series; Transm "Btn" or "Key".
    void AjoutLigne(const QString &Transm);
    void BtnAjoutClick() { AjoutLigne(QStringLiteral("Btn")); }
    void EdtInsGenKeyPress(QChar &Key);
    void NextGrid1DblClick();
    void BtnSupprimerClick();
    void SBtnInserTitreClick();
    void SBtnInserSLClick();
    void SBtnInserComClick();
    void BtnDirLgHautClick();
    void BtnDirNgBasClick();
    void RbtnLibClick();
    void RbtnListeClick();
    // The function keys of the line commands (F1, F2, F3, F8).
    void FormKeyDown(int Key);

    // ---- The save (frm_list_fact_save.cpp)
    void NxBtnValiderContinuer();
    void BtnContinuerClick();
    // The document as the save writes it, from the fields and both grids.
    TDocumentSaisi DocumentSaisi();
    // A stored document opened for modification or copy: its lines into
    // TbLW and the grid, a copy renumbered as a new document, the totals.
    void OuvrirDocumentStocke();

    // ---- Line models (frm_list_fact_model.cpp)
    // The model's lines into the grid, ordered by series then TbLg_Libre;
    // while a model is modified their keys go into FresModif. False after
    // "bloque RECLASST LW 3275".
    bool ChargerLignesModele(int IdModele);
    void ReindexModele();
    // Opening: the editor in model mode, and a document started from the
    // model chosen in the header step.
    void OuvrirModeModele();
    void OuvrirDepuisModele();
    // The model to write, from the editor's fields.
    TModeleSaisi ModeleSaisi() const;
    void BtnCreaListFactModClick();
    void BtnListFactAnnulModeleClick();

    // ---- Totals (frm_list_fact_totals.cpp)
    void CalcTvaSql();
    void DetermineAvoir();
    void ControleAchatsVentil();
    QString ControleColsVentils();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool &CanClose) override;
    void FormClose() override;
    void wheelEvent(class QWheelEvent *Event) override;

private:
    // The rows a statement reads, into the grid; Cles, when given, receives
    // the line key of each row read.
    void CreerHaut();
    // The panels of the band under the party, left to right.
    void CreerPanneauDocument(QHBoxLayout &Zone);
    void CreerPanneauAchats(QHBoxLayout &Zone);
    void CreerPanneauInsertion(QHBoxLayout &Zone);
    void CreerPanneauVentilation(QHBoxLayout &Zone);
    void CreerPanneauCommandes(QHBoxLayout &Zone);
    void CreerGrille();
    void CreerBas();
    void CreerMenus();
    void CalcTvaAchats();
    // "Reste à répartir": the supplier's total less what is split.
    void MajResteARepartir(const TMontant &Reparti);
    void InsererLigneDirecte(const QString &Type);
    void EchangerSeries(int S, int P);
    // The first row of series Serie and the row after its last, or -1.
    std::pair<int, int> BornesSerie(int Serie) const;
    int SerieLigne(int Ligne) const;
    // Rows of the open query qQuery4 into the grid from Depart on.
    void LireVersGrille(int Depart);
};
