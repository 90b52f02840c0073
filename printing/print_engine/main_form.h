#pragma once
// The print engine. Each print request makes a fresh engine, sets its request
// fields, prepares the job (FormCreation), renders it into the page canvas
// and shows it, in the engine's own preview window or, rendered unseen, as a
// PDF in the viewer window; then the engine is released.
//
// The layout of every page is data: the rows of the print database are
// flattened into string lists (TslR rectangles, TslT lines, TslC columns,
// TslA zones) and each element is addressed by the index of its first value.
// The page parts draw the elements they know by those indices, named in
// positions.h with the positions of the rows the engine reads.

#include <QImage>
#include <QStringList>
#include <memory>
#include <vector>

#include "app/core/openers/print_request.h"
#include "app/core/services/vat_breakdown.h"
#include "app/core/values/credit_note.h"
#include "app/core/values/money.h"
#include "platform/ui/form.h"
#include "printing/print_engine/positions.h"

class TPrincipal;
class QAction;
class QMenu;
class QToolButton;
namespace canvas {
class TCanvasDocument;
class TPreviewView;
} // namespace canvas

// Rows of a query, each field as text, null as empty.
using TLignesTexte = std::vector<QStringList>;

class TFormRequest;

class TMainForm : public ui::Form {
public:
    explicit TMainForm(TPrincipal &principal);
    ~TMainForm() override;

    // A print request (its TTravailImpression, app/core/openers/print_request.h): the
    // job is prepared and rendered, then shown in the preview (true) or as a
    // PDF in the viewer (false, mrOk). A job that fails is reported and shows
    // nothing (false, mrCancel), as does a request without a job. The main
    // window's grid is refreshed once the job is done.
    bool AppliquerRequete(const TFormRequest &Requete);

    // The job as FormCreation was given it: its entries, special edition,
    // book statement, export, mail, batch and bank parts.
    TTravailImpression Travail;
    // The job's batch and bank parts, empty where it has none.
    const TImpressionLot &Lot() const;
    const TImpressionBanque &Banque() const;
    // The batch row of the entry being printed; an empty row past the job's.
    TLigneLot LigneDuLot() const;
    // Activations of the preview since its pages were rendered.
    int securmail = 0;

    // The job: print kind, layout style, tables of the kind, the entries.
    TSorteDoc Id_Doc = sortes::Aucune;
    int Id_Decl = 0;
    QString IdPTableDoc, IdPTableLigne, IdPTableTiers;
    int DdeDcVrt = 0, DdeDcVrtEntt = 0;
    // The settings row and the flattened layout rows; TbIntitule texts.
    QStringList MFrImp, TslR, TslT, TslC, TslA, MFrInt;
    // Data values of the current entry (issuer, card, document).
    QStringList DataTsl, DataTslFixe;
    // The issuer's legal identity that the 25 issuer values leave out, put
    // after the document's values (68 SIRET, 69 APE, 70 RCS, 71 the capital
    // as an amount).
    QStringList DataTslIdentite;

    // Per entry.
    int IdPosDocImpr = 0;
    int InfoDocImpX = 0;
    int PaginActive = 0, PaginTotal = 0;
    QString SelRegimeTva, SelTva, SelAffichageYNRegimeTva, SelNomTableTva, StrRefTiersAff,
        StrInfoDocChiffrage, PourMemoDate, TypeImpressBasDoc;
    int IntTypeImpressBasDoc = 10;
    // The document row of the 20 header columns.
    QStringList EnteteDoc;
    QStringList AdresseLivraison; // the 'LB' row when the document has its own
    QString LogoPresenceYN = QStringLiteral("N"), LogoPresenceYN2 = QStringLiteral("N");
    int LogoRdmLeft = 0, LogoRdmTop = 0, LogoRdmRight = 0, LogoRdmBtm = 0;
    int LogoRdmLeft2 = 0, LogoRdmTop2 = 0, LogoRdmRight2 = 0, LogoRdmBtm2 = 0;
    QImage Image1, Image2;

    // Data gathering.
    QString INF_DT_ECH, INF_MD_PMT, GLOB_DATE, MentionTvaExo, CodeCcialRpt, MentionTvaSiExoTxt,
        TVA_INTRA_SRC;
    bool BloqCarListeA = false, BloqCarListeB = false;
    int QteDuplDoss = 0, QteDuplTiers = 0;
    int ArrondisSurPu = 2;
    bool GlobAffNumTvaIntraTiers = false;
    // The customer's or supplier's bank and address for the batch runs and
    // the bills of exchange; the company's, for the bills.
    QString TiersCodeBque, TiersCodeGuichet, TiersCodeCompte, TiersCleRib, TiersDomicilation;
    QString CivTiersTr, NomTiersTr, AdrATiersTr, AdrBTiersTr, AdrCTiersTr, CpTiersTr, VilleTiersTr, PaysTiersTr;
    QString RefTrCdeBanqueDoss, RefTrCdeGuichetDoss, RefTrCdeCompteDoss, RefTrCdeCleRibDoss,
        RefTrCdeDomiciliationDoss;
    QString CivDossTr, NomDossTr, AdrADossTr, AdrBDossTr, AdrCDossTr, CpDossTr, VilleDossTr, PaysDossTr;

    // Header.
    QString Adr1, Adr2;
    int RAremt = 0, RDep = 0;
    // The document's total including tax as its header row stores it, read
    // by the first page's header; the footer prints by it.
    TMontant TotTtcDoc;
    // TbDoc_Total_ttc of a header row: 0 when empty; a text that is no number
    // raises the conversion error that ends the rendering.
    static TMontant TotalStocke(const QStringList &Entete);
    // A credit note by its stored total, whatever the kind: the pages word
    // any document below zero as one.
    bool EstAvoir() const { return avoir::EstAvoir(TotTtcDoc); }
    QString StrTxtRefTiers, StrTxtRefTiersCcial;
    QString GLOB_REF_A, GLOB_REF_B, GLOB_REF_TT;
    // The title printed on the last entry's first page ("FACTURE", "DEVIS").
    QString TitreImprime;

    // Body.
    int nbCln = 8, TslPosCln = mise_en_page::colonne::Corps, nbCln2 = 4,
        TslPosCln2 = mise_en_page::colonne::TableauTva;
    TLignesTexte LignesCorps, LignesTva;
    // The document's VAT rows and totals, from its stored lines at the rates
    // of its stored series: what was computed when it was saved.
    TVentilationTva VentilationDoc;

    // The cash count sheet and the donation receipt, drawn over their
    // background pictures rather than from layout rows (donation_pages.cpp).
    // Each ends by showing the PDF viewer unless the main window prints to
    // the preview; RTD_IMPR_DON_YN "Y" then keeps the rendering entry from
    // drawing over them.
    QString CAI_NOM_DOC, CAI_DATE_DOC, CAI_RMQA_DOC, CAI_RMQB_DOC, CAI_TOTG_DOC;
    QString RTD_NUM_RECU, RTD_NOM_BENEF, RTD_ADRESSEA_BENEF, RTD_ADRESSEB_BENEF, RTD_CP_BENEF, RTD_VILLE_BENEF,
        RTD_OBJET_LNA, RTD_OBJET_LNB, RTD_OBJET_LNC, RTD_DATE_CS1A_DY, RTD_DATE_CS1A_MT, RTD_DATE_CS1A_YR,
        RTD_DATE_CS2B_DY, RTD_DATE_CS2B_MT, RTD_DATE_CS2B_YR, RTD_DATE_CS3C_DY, RTD_DATE_CS3C_MT,
        RTD_DATE_CS3C_YR, RTD_TXT_CASE19, RTD_NOM_DONAT, RTD_ADRESSEA_DONAT, RTD_ADRESSEB_DONAT, RTD_CP_DONAT,
        RTD_VILLE_DONAT, RTD_SOMMECH_DONAT, RTD_SOMMELT_DONAT, RTD_DATE_VERST_DY, RTD_DATE_VERST_MT,
        RTD_DATE_VERST_YR, RTD_DATE_DOC_DY, RTD_DATE_DOC_MT, RTD_DATE_DOC_YR, RTD_IMPR_DON_YN;
    // Box numbers of the printed form; 0 or -1 ticks none.
    int RTD_CBX_PA1 = -1, RTD_CBX_PB1 = -1, RTD_CBX_PB2 = -1, RTD_CBX_PB3 = -1, RTD_CBX_PB4 = -1;
    void ImpressionCAI(const QStringList &LstCaiQte, const QStringList &LstCaiTot);
    void ImpressionRTD();
    // After either: the preview at 150 % when the main window prints to the
    // preview; the modal result.
    int MontrerPagesDessinees();

    // Preparation and rendering.
    // Keeps the job and loads the layout of its kind and declination; the
    // batch kinds also shift their table by their run.
    void FormCreation(const TTravailImpression &Job);
    // Renders the job unseen and opens it in the PDF viewer.
    void FormShowUnvisible();
    void Rendre();
    void ImpressionTestB(TSorteDoc IdDoc, int IdDecl);
    void RecupInfImpress(int DocDecl);
    void RecupIntitule();

    // Data (values for the layout elements).
    void RecupDonneesFixe();
    void RecupDonnees(int RefDoc, TSorteDoc IdDoc);
    void RecupDonneesDuplTiers(int RefDoc, TSorteDoc IdDoc);
    void RecupDonneesDuplDoss(TSorteDoc IdDoc);
    QString RecupTxtCiviliteTbCivil(const QString &Value);
    int RecupNbArrondisPU();
    bool RecupAffNumTvaIntraTiers();
    QString RecupSigleTvaCourt();
    QString RecupSigleDeviseCourt();

    // Drawing of one element.
    void DessRect(int LocTsl, const QString &TypTexte, const QString &EnvoiTexte, int DcVrt);
    void DessARect(int LocTsl, const QString &TypTexte, const QString &EnvoiTexte, int DcVrt);
    void DessTrait(int LocTsl, int DcVrt);
    void DessCols(int LocTsl, int LocLgn, int LocCol, int DcVrt, const QStringList &Ligne, int Source);
    // Column element LocTsl for the body rows First to Last (from 1) of
    // LignesCorps, its values read once.
    void DessColonne(int LocTsl, int First, int Last, int LocCol, int DcVrt, int Source);
    // A column element's values read as numbers, once (drawing.cpp).
    struct TNombresElement;

    // Page parts.
    void ExtCorps(int MaxLnpage, int DocImpr, int NbLigneDoc, int NbCols);
    void ExtEntetePal();
    void ExtEnteteSnd();
    void ExtPiedPal();
    void ExtPiedSnd();

    // Output. Each document is marked printed once its pages left: a job
    // sent to a printer or a PDF written.
    canvas::TCanvasDocument &Pages() { return *FPages; }
    bool EcrirePdf(const QString &Path);
    void MarquerEdites();
    // The pages left, whatever the kind: the caller's follow-ups may run.
    bool Sorties() const { return FSorties; }
    void BtnPdfViewClick();
    void SBtnCreerPdfClick();
    // The file name the PDF save dialogs propose: the printed title and the
    // number of the document, or the list's title.
    QString NomPdfPropose() const;
    void SBtnImprimerClick();
    // Saves the pages as the kind's attachment in the data folder and opens
    // the mail form on them, with the document's customer or supplier.
    void AppelMail();
    // The hand-over a job sent by mail (with its mail part) makes by itself, once:
    // when the preview or the viewer first shows its pages.
    void AppelMailAuto();
    // The preview's zoom menu and the print command as the menu shows them.
    void ZoomMenu(int percent);
    void MajMenuFichier();

    canvas::TPreviewView *PrintPreview = nullptr;
    QAction *ActImprimer = nullptr;
    QToolButton *SBtnImprimer = nullptr, *SBtnCreerPdf = nullptr, *BtnPdfView = nullptr,
                *SBtnSortir = nullptr, *BtnEnvoiMail = nullptr;
    QMenu *MenuZoom = nullptr;

    TPrincipal &Principal() { return FPrincipal; }

    // When set, every statement the engine runs is appended to it as it ran.
    QStringList *JournalSql = nullptr;

protected:
    void FormShow() override;
    void FormClose() override;
    void FormActivate() override;

private:
    void ConstruireFenetre();
    void DessCellule(int LocTsl, const TNombresElement *Valeurs, int LocLgn, int LocCol, int DcVrt,
                     const QStringList &Ligne, int Source);
    // The text of every field of every row of Sql on the company ("db") or
    // print ("dbImp") database.
    TLignesTexte Lignes(const char *Base, const QString &Sql);
    QString Valeur(const QString &Sql);
    // Runs a statement that returns no rows on the company database.
    void Executer(const QString &Sql);
    // The address row (adresse::kColonnes) of list Liste ("LA" billing, "LB"
    // delivery) that TbAdr keeps under key Cle (a SQL value) and kind Genre;
    // empty when there is none.
    QStringList AdresseDoc(const QString &Cle, const QString &Liste, const QString &Genre);
    void ChargerModele(QStringList &Liste, const QString &Table, const QString &Cle, int Modele,
                       const QString &Filtre, const QString &Fin, int ParLigne);
    void EntetePage(bool Premiere);
    // The batch runs (batch_pages.cpp): the run's tables (false for a run
    // the engine does not know), the rows and values of an entry, the
    // letter's head and its total line.
    bool TablesDuLot();
    TLignesTexte LignesDuLot(int Entree);
    void RecupDonneesLot(int Entree);
    void EnteteLot();
    void PiedLot();
    // The bill of exchange under a bills statement, from the rows of
    // TbImpTrARect, TbImpTrZAdr and TbImpTrTrait.
    void Traite(const QString &Montant);
    void EnteteDocument(bool Premiere);
    void EnteteListe();
    void PiedDocument();
    void LignesBasTexte(int Onglet);
    void CommencerPageFond(const QString &Fond, bool Premiere);
    void TerminerPagesFond();
    void Logos();
    void CalculerTva();
    // The export recap of a reprint (a job with ExportTva): emptied when the
    // job is prepared, one entry per document, the sums by rate at the end.
    void ViderRecapExport();
    void RecapExportDocument(int IdDoc);
    void RecapExportGlobal();
    // The rows of a book: the job's SqlTxt.
    TLignesTexte LignesDuLivre();

    TPrincipal &FPrincipal;
    std::unique_ptr<canvas::TCanvasDocument> FPages;
    QStringList FDocsImprimes;
    bool FEdites = false;
    bool FSorties = false;
    bool FRendu = false;
    bool FMailTransmis = false;
    bool FApercu = false;
};
