#pragma once
// The document request form: one modal form for the 28 requests on existing
// documents. It dresses itself for its request code, finds documents through
// six search tabs and hands the chosen or ticked rows to the request's
// routine (requests/request_routines.h).

#include <QStringList>
#include <memory>

#include "app/core/services/app_settings.h"
#include "app/core/openers/form_openers.h"
#include "platform/ui/buttons.h"
#include "platform/ui/caption_panel.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "platform/ui/text_controls.h"
#include "requests/request_form/presentation.h"
#include "requests/request_form/search_sql.h"
#include "requests/request_routines.h"

class QBoxLayout;
class TExportEditions;
class TListeImpression;
class TPrincipal;

class TFrmDmde : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmDmde(TPrincipal &principal);
    ~TFrmDmde() override;

    void AppliquerRequete(const TFormRequest &R);

    // Request fields.
    TTypeDemande TypeDde = demandes::Paiement;
    TSorteDoc TypeDoc = sortes::Aucune;
    TTypeTiers IntgIdTbTiers{};
    QString TypeSousDde;

    // What the presentation derived, and the search state.
    TPresentationDemande Pres;
    int IdChoixTabulDde = 0;
    QString RbtSelTop = QStringLiteral("21,1");
    int IdClicTsEnrRbtn = 2;
    QString IdStrRqNg, IdStrRqNgSynt;
    QString DateStringDu, DateStringAu, DateStringDuBis, DateStringAuBis;
    QString DateDuIso, DateDuStd, DateAuIso, DateAuStd, DateDuIsoBis, DateDuStdBis, DateAuIsoBis,
        DateAuStdBis;
    QString StrEcartMoins, StrEcartPlus;
    QString TotLignes, TotHT, TotTva, TotTtc, DateDepartDu, DateArriveeAu, TxtTotaux, MemoEdtTxt;
    QString RetourControle = QStringLiteral("Y");
    QString RetourControleBis, IdOrgAction;
    QString DejaPasseA, DejaPasseB;
    // The selected row.
    int DdeFrmPIdDoc = 0;
    QString DdeFrmPStrNumDoc, DdeFrmPStrDateDoc, DdeFrmPStrNomTiers, DdeFrmPStrMontantDoc;
    // The documents queued for a batch print and their parties' names.
    QStringList Fres, TestStringList, TestStringListAll, MemoSelection;
    std::unique_ptr<TAppSettingsF> SettingsF;

    // Command bar and header.
    ui::SpeedButton *NxBtnAbandonX, *NxBtnValiderX, *NxBtnPremierChoixX, *NxBtnSecondChoixX, *BtnTypeREch;
    ui::PopupMenu *SpeRecherche;
    ui::MenuItem *D1, *N1, *D2, *M1, *N2, *N3;
    ui::CheckBox *Chk_Multi_Edition, *Chk_Export_Edition;
    ui::Label *NxEntete;

    // The search tabs.
    ui::PageControl *sPageControl1;
    ui::TabSheet *TabDerniers, *TabNom, *TabDates, *TabMontants, *TabIdPiece, *TabNomDate;
    ui::RadioButton *Rbtn10, *Rbtn20, *Rbtn30, *Rbtn40, *Rbtn50;
    ui::Label *LblRechNom, *LblNomSimple, *LblIdClt;
    ui::Edit *EdtNomrech;
    ui::Button *BtnRechNom;
    ui::GroupBox *GbxOngletNomSimple;
    ui::RadioButton *RbtnCltEnrSlt, *RbtnCltTous;
    ui::Edit *EdtJourDu, *EdtJourAu;
    ui::ComboBox *CbxMoisDu, *CbxAnDu, *CbxMoisAu, *CbxAnAu;
    ui::Button *BtnDateRecherche;
    ui::Edit *EdtSomme;
    ui::RadioButton *RbtnEcart0, *RbtnEcart1, *RbtnEcart5, *RbtnEcart10, *RbtnEcart20;
    ui::Label *LblInfosEcart;
    ui::Button *BtnRechercheSomme;
    ui::Edit *EdtPieceRecherche;
    ui::Button *sButton1;
    ui::Label *LblRechNomBis;
    ui::Edit *EdtNomRechBis;
    ui::Button *BtnRechNomBis;
    ui::GroupBox *GbxChxDerniersOnglet;
    ui::RadioButton *RbtnCltEnrSltBis, *RbtnCltTousBis, *RbtnCltCpltBis;
    ui::GroupBox *GrpBoxDateDu, *GrpBoxDateAu;
    ui::Edit *EdtJourDuBis, *EdtJourAuBis;
    ui::ComboBox *CbxMoisDuBis, *CbxAnDuBis, *CbxMoisAuBis, *CbxAnAuBis;
    ui::Label *LblAuBis;
    ui::RadioButton *RbtnAPartirBis, *RbtnDuAuBis, *RbtnDateDocBis, *RbtnDateEchBis;

    // The selection panel.
    ui::Panel *PnlChoixSuppSel;
    ui::Button *BtnSelChkBx, *BtnNoSelChkBx;
    ui::Edit *EdtJour, *EdtJourEch, *EdtInfoRefTire;
    ui::ComboBox *CbxMois, *CbxAn, *CbxMoisEch, *CbxAnEch;
    ui::Label *LblDateEdt, *LblInfoRefTire, *LblDateEch, *LblResultRqLivres;
    QWidget *RangeeEdition, *RangeeEcheance;

    // The result grid and its pop-up menus.
    ui::Grid *NextGrid1;
    ui::PopupMenu *PopUpRlcType1, *PopupDiffRlc;
    ui::MenuItem *RlcAugmNiv, *RlcDiminNiv, *ModifierEtatCommentaire1;

    // The floating panels, filled by the batch editions.
    ui::CaptionPanel *PnlFloat_Impress, *PnlFloat_Excel;
    // What the two panels hold: the documents queued for one reprint run,
    // and the sheet of the invoices a reprint printed.
    TListeImpression *ListeImpression;
    TExportEditions *ExportEditions;

    // The three steps of a search: check (TypeSortie "M" with messages, "S"
    // silent; ends the handler on a missing criterion), statement, grid.
    void VerifCondAvtRqEtNg(const QString &TypeSortie);
    void RecuperationSqlStr();
    void ChargtLwMaj();

    void NxBtnValiderClick();
    void NxBtnPremierChoixClick();
    void LancementAction();
    void LancementActionBtnSecondChoix();
    void NextGrid1Click();
    void NextGrid1DblClick();
    void NextGrid1HeaderClick(int ACol);
    void BtnLanctRechSomme();
    void sPageControl1Change();
    // The menu entries of "Recherche Par": the tab, then the tab change.
    void MontrerOnglet(ui::TabSheet *Onglet);
    void BtnRechNomClick();
    void BtnRechNomBisClick();
    bool ProcedureClient(const QString &depart);
    bool ProcedureClientBis(const QString &depart);
    void ReportDonneeClient(const QString &Qua, int oussa, const QString &OperA, const QString &OperB);
    void ReperagePositionsPnl(const QString &RgPnlLeft, const QString &RgPnlTop);
    void ReperagePositionsPnl_XL(const QString &RgPnlLeft, const QString &RgPnlTop);

    // What a routine receives: the request, the grid's rows, the panel's
    // dates, how to refresh and close.
    TDemandeEnCours DemandeEnCours();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // The form's builders, one per panel from top to bottom; each wires its
    // own controls.
    void Construire();
    QWidget *ConstruireBarre();
    QWidget *ConstruireEntete();
    QWidget *ConstruireOnglets();
    void ConstruireOngletDerniers();
    void ConstruireOngletNom();
    void ConstruireOngletDates();
    void ConstruireOngletMontants();
    void ConstruireOngletPiece();
    void ConstruireOngletNomDate();
    QWidget *ConstruirePanneau();
    QWidget *ConstruireGrille();
    void ConstruireMenusGrille();
    void ConstruirePanneauxFlottants();
    // A day edit, a month combo and a year combo; Blanchir: typing turns
    // the day edit white again.
    void GroupeDate(QWidget *parent, QBoxLayout &l, ui::Edit *&Jour, ui::ComboBox *&Mois, ui::ComboBox *&An,
                    const QString &Nom, bool Blanchir);
    void PresentationEtTablesFrmDde();
    void Lancer(const TRoutineDemande &Routine);
    bool AucuneLigne();
    bool ArchiveConsultee() const;
    void NomSearch(ui::Edit &Edit, bool Bis);
    // True when the user picked a party.
    bool OuvrirRechTiers(const QString &Texte, const QString &Retour);
    void Recherche(const QString &TypeSortie);
    TCriteresRecherche Criteres() const;
    void PreparerDates(int Oussa);
    QDate ConvertirDu(const QString &Texte, int Oussa);
    QDate ConvertirAu(const QString &Texte, int Oussa);
    QDate DateEditionPanneau();
    QDate DateEcheancePanneau();
    void Stop(const QString &TypeSortie, const QString &Message);
    void Remarque(const QString &Texte) const;
    void PlacerPanneau(ui::CaptionPanel &Panneau, const QString &RgPnlLeft, const QString &RgPnlTop,
                       QPoint Defaut);
    void RemplirLignes(const std::vector<std::array<QString, 14>> &Lignes);

    TPrincipal &Principal;
};
