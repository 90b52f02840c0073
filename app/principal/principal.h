#pragma once
// The main window, and the object through which every form reaches the shared
// state of the running program and its shared services. Its methods are
// spread over files by role: principal_messages.cpp (task dialogs and payment
// questions), principal_bank.cpp (bank account checks),
// principal_documents.cpp (document kind tables, titles and states) and
// principal_numbers.cpp (number, text and shell helpers),
// principal_startup.cpp (separators, data folder names and folders, the
// restore asked by a second instance), principal_lifecycle.cpp (the window's
// events from its creation to its destruction), principal_databases.cpp (the three
// databases: creation, schema and seeds), principal_resources.cpp (the
// resources the program carries and the files written from them),
// principal_presentation.cpp
// (presentations and screen style), principal_wordings.cpp (customer and
// invoice wordings), principal_data.cpp (the shared data services),
// principal_combos.cpp (the combo list loaders), principal_integrity.cpp
// (the checks before a deletion or a new name), principal_grid.cpp (the
// document tabs and their grid) and frm_chx_doss.cpp (the switch to another
// company file, beside its chooser).

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "app/core/services/company_base.h"
#include "app/core/values/document_kind.h"
#include "app/principal/presentation.h"
#include "app/core/openers/reminders.h"

#include "platform/ui/form.h"
#include "platform/ui/modal_host.h"
#include "platform/ui/string_list.h"

class TAppSettings;
class TLinksPanel;
class TKLDDatabase;
class TKLDDataSource;
class TKLDQuery;
class TKLDTable;
struct TBaseTva;
struct TCibleLien;
class QBoxLayout;
class QIcon;
class QMenu;
class QVBoxLayout;

namespace ui {
class AlertWindow;
class Button;
class ComboBox;
class GroupBox;
class HeaderPanel;
class MainMenu;
class NavBar;
class NavBarGroup;
class SpeedButton;
class Splitter;
class StatusBar;
class TileControl;
class TileItem;
class Edit;
class Grid;
class PageControl;
class Panel;
class PopupMenu;
class Timer;
}

class TPrincipal : public ui::Form, public TBaseDossier {
    Q_OBJECT
public:
    TPrincipal();
    ~TPrincipal() override;

    // The open company's database ("db"), its print database ("dbImp") and
    // the global database of company files ("dbGlob"). Declared before the
    // datasets, which therefore close first.
    std::unique_ptr<TKLDDatabase> KLDDatabase1, KLDDatabase2, KLDDatabase3;
    // Shared tables and queries: callers name the table a statement touches
    // in tCurTable, then run the statement on qQuery (the one live query).
    // qQueryX serves the one-value and row readers; qQuery3 to qQuery5 the
    // forms. tCurTable2 and qQuery2 work on "dbImp", tCurTable3 and
    // qQueryGlob3 on "dbGlob".
    std::unique_ptr<TKLDTable> tCurTable, tCurTable2, tCurTable3;
    std::unique_ptr<TKLDQuery> qQuery, qQueryX, qQuery3, qQuery4, qQuery5, qQuery2, qQueryGlob3;
    std::unique_ptr<TKLDDataSource> dsQuery, dsQueryX, DsQuery3, DsQuery4, DsQuery5, dsQuery2,
        DsQueryGlob;

    // Registry keys: the program key, and the id of the open company file
    // (empty while none is open) that forms the company key.
    QString DossRegistreLocRacine;
    QString IdLgnGlobBddPpalRegistre;
    // The open company file: its row in the global database, names, the full
    // paths of its two databases, the file name of its database, and the user
    // identified at a protected opening with that user's level.
    QString IdLgnGlobBddPpal;
    QString NomDuDossierOuvert, StrNomDossierOuvert, NomDeLaSocieteOuverte;
    QString CheminCompletBddPpal, CheminCompletBddPpalIMPR, NomEtExtFichierBddOuvert;
    QString StrNomUtils, StrNiveauUtilsActuel;
    // The company id that user belongs to: a user's rights hold in that
    // company only.
    QString IdSteUtils;
    // Archive name waiting to be created.
    QString StrAttenteNomArchive;
    // "Y" while an archived year is consulted.
    QString ConsultArchiveYN;
    // "Y" on the run that had to create the global database (the first run).
    QString VarTtePremiereOuvertureYN;
    // "Y" when printed invoices may no longer be modified or deleted.
    QString OK_BLOQ_SAIMODFRES_YN;
    // Print output: "N" the preview window, anything else the PDF viewer.
    QString DOSS_SCDECR_IMPR;
    // Which issuer phone, fax, activity code and registration lines show on
    // the documents of tabs 1 to 6.
    QString AffDoc_EdtTelDoc1, AffDoc_EdtTelDoc2, AffDoc_EdtTelDoc3, AffDoc_EdtTelDoc4,
        AffDoc_EdtTelDoc5, AffDoc_EdtTelDoc6;
    QString AffDoc_EdtFaxDoc1, AffDoc_EdtFaxDoc2, AffDoc_EdtFaxDoc3, AffDoc_EdtFaxDoc4,
        AffDoc_EdtFaxDoc5, AffDoc_EdtFaxDoc6;
    QString AffDoc_EdtApeDoc1, AffDoc_EdtApeDoc2, AffDoc_EdtApeDoc3, AffDoc_EdtApeDoc4,
        AffDoc_EdtApeDoc5, AffDoc_EdtApeDoc6;
    QString AffDoc_EdtSrtDoc1, AffDoc_EdtSrtDoc2, AffDoc_EdtSrtDoc3, AffDoc_EdtSrtDoc4,
        AffDoc_EdtSrtDoc5, AffDoc_EdtSrtDoc6;
    // Heading of a printed list.
    QString NomSocieteEnCoursImpr, NomDocumentImpr, DateImpression, HeureImpression,
        CriteresImpression;
    // The document row selected in the main document grid.
    int FrmPIdDoc = 0;
    int FrmPIdTiers = 0;
    QString FrmPStrNumDoc, FrmPStrDateDoc, FrmPStrNomTiers, FrmPStrMontantDoc, FrmPStrMailTiers;
    // A contact handed to the contact directory writer.
    QString IdElementModifAgd;
    QString Agd_NmIdCltFr, Agd_NmIdDoss, Agd_RefExt, Agd_Civilite, Agd_Nom, Agd_Adr1, Agd_Adr2,
        Agd_Adr3, Agd_CP, Agd_Ville, Agd_Pays, Agd_Tel, Agd_Fax, Agd_Portable, Agd_Mail,
        Agd_Site_web, Agd_GpeTiers1C2F, Agd_TableTiers, Agd_IdTableTiers, Agd_EstUnTiers1Y2N;
    // Answers of the two payment question forms: -1 none, 6 yes, 7 no.
    int BSQuestPmt = -1;
    int BSQuestPmtBS = -1;
    // Titles offered for a document kind, and the document states.
    ui::StringList ListNoms;
    ui::StringList ListEtats;
    // Buffers of the combo loaders and row readers, and the VAT recapitulation
    // the print engine leaves for the spreadsheet export.
    ui::StringList TslCbx, TslIntLx, TslIntLxBis, TslDblSortie1, TslDblSortie2;
    ui::StringList Xp_Quoi, Xp_NDoc, Xp_Date_Id, Xp_Ttc_Tx, Xp_Ht, Xp_Tva, Xp_Qui, Xp_QuiId;
    ui::StringList Xp_Tx1, Xp_Tx2, Xp_Tx3, Xp_Tx4, Xp_Tx5, Xp_Vx1, Xp_Vx2, Xp_Vx3, Xp_Vx4, Xp_Vx5;
    ui::StringList Xp_Ht1, Xp_Ht2, Xp_Ht3, Xp_Ht4, Xp_Ht5;
    ui::StringList Xp_Glb_Tx, Xp_Glb_Ht, Xp_Glb_Tva, Xp_Glb_Ttc;

    // "Y", "N" or empty: "N" when amounts typed with a comma must reach SQL
    // with a point.
    QString OK_DECIMAL_THOUSND_YN;
    // Reminders are loaded only once a company file is open.
    bool AutoriserLctAlrm = false;
    // Rows shown by the document grid.
    int NbLgnsGrille = 25;
    QString StrNbLgnsGrille = QStringLiteral("25");

    // Data folders. A folder is DossChemAppliLoc followed by a StrFinDossBase
    // field; a database file is DossChemAppliLoc, the matching StrMilieuDossBase
    // field and the file name.
    QString DossChemAppliLoc;
    QString DossParent, SsDossParent;
    QString SsDossSlBdd, SsDossNoSlBdd, StrFinDossBaseDt, StrMilieuDossBaseDt, NomBaseDt;
    QString SsDossSlImp, SsDossNoSlImp, StrFinDossBaseImp, StrMilieuDossBaseImp, NomBaseImp;
    QString SsDossSlGlob, SsDossNoSlGlob, StrFinDossBaseGlob, StrMilieuDossBaseGlob, NomBaseGlob;
    QString SsDossSlSvg, SsDossNoSlsvg, StrFinDossBaseSvg, StrMilieuDossBaseSvg, NomBaseSvg;
    QString SsDossSlTrv, SsDossNoSltrv, StrFinDossBaseTrv, StrMilieuDossBaseTrv, NomBaseTrv;
    QString SsDossSlArc, SsDossNoSlarc, StrFinDossBaseArc, StrMilieuDossBaseArc, NomBaseArc;
    QString SsDossSlArcImp, SsDossNoSlarcImp, StrFinDossBaseArcImp, StrMilieuDossBaseArcImp,
        NomBaseArcImp;
    QString SsDossSlArcImpPdf, SsDossNoSlarcImpPdf, StrFinDossBaseArcImpPdf,
        StrMilieuDossBaseArcImpPdf, NomBaseArcImpPdf;
    QString SsDossSlMod, SsDossNoSlmod, StrFinDossBaseMod, StrMilieuDossBaseMod, NomBaseMod;
    QString NomDossImgs;

    // Window placement of the main window.
    std::unique_ptr<TAppSettings> Settings;

    // Presentation codes of the upper and lower areas, and the screen style.
    QString CodeEcrPpalPresentation, CodeEcrPpalPresentationBas, CodeEcrPpalSkin;
    // Puts a presentation plan on the main window's controls (visibility,
    // alignment, heights, the splitter); set by the window that has them.
    std::function<void(const PresentationPlan &)> AppliquerPlanPresentation;

    // Wordings of the open company: customers 0-4, invoices 0-15.
    int IdNommageTiers = 0;
    int IdNommageAffNomDoc = 0;

    // Task dialogs. Only the texts named in each take effect; the other
    // parameters are accepted as every caller passes them.
    void TskMessageBox(int IconeInt, const QString &StrTitreFrm, const QString &StrTitrePpal,
                       const QString &CorpsMessage, const QString &TitreMessage, int IntgFlag);
    int TskMessageDlgBs(int IconeInt, const QString &StrTitreFrm, const QString &StrTitrePpal,
                        const QString &CorpsMessage, ui::MsgDlgType DialogType,
                        ui::MsgDlgButtons Buttons, int HelpContext);
    void TskMessageDlgEr(int IconeInt, const QString &StrTitreFrm, const QString &StrTitrePpal,
                         const QString &CorpsMessage, ui::MsgDlgType DialogType,
                         ui::MsgDlgButtons Buttons, int HelpContext);
    // Payment questions and notice, through the warning forms.
    int TskMessageDlgBsQuestPmt(int IconeInt, const QString &StrTitreFrm,
                                const QString &StrTitrePpal, const QString &CorpsMessage,
                                ui::MsgDlgType DialogType, ui::MsgDlgButtons Buttons,
                                int HelpContext);
    int TskMessageDlgBsQuestPmtBS(int IconeInt, const QString &StrTitreFrm,
                                  const QString &StrTitrePpal, const QString &CorpsMessage,
                                  ui::MsgDlgType DialogType, ui::MsgDlgButtons Buttons,
                                  int HelpContext);
    void TskMessageBoxDlgPmt(int IconeInt, const QString &StrTitreFrm, const QString &StrTitrePpal,
                             const QString &CorpsMessage, const QString &TitreMessage,
                             int IntgFlag);
    void LctMessageArchiveActif(QObject *Sender);

    // Bank account checks.
    bool EstValideRIB(QObject *Sender, const QString &RIBAvecOuSansEsp);
    static bool CheckIBAN(const QString &iban);
    static int CalculateDigits(const QString &iban);
    static QString ChangeAlpha(const QString &input);

    // Document kinds: tables, nouns, titles and states.
    static QString NmTbDocP(TSorteDoc ValueTypeIntDoc);
    static QString NmTbLngDocP(TSorteDoc ValueTypeIntDoc);
    static QString DefNomTableStatTvaPpl(TSorteDoc TypeDoc);
    // The noun with its article; invoices follow IdNommageAffNomDoc.
    QString IntituleDoc(TSorteDoc ValueTypeIntDoc) const;
    void RecupListeIntitule(TSorteDoc IdDocument);
    static QString LectureIdIntitule(TSorteDoc IdDocument, const QString &IdIntitule);
    void RecupListeEtats(QObject *Sender);
    static QString LectureIdEtat(const QString &IdEtat);

    // Number, text and shell helpers.
    static bool IsStrANumber(const QString &S);
    static QString AddLeadingZeros(const QString &Source, int Len);
    static QString AddLeadingZerosDt(const QString &Source, int Len);
    void VerNumAll(ui::Edit *Edit, QChar &Key, bool Moins, bool Virgul);
    void CtrlEtFormatDecCalc(ui::Edit *Edit);
    // The exit check of a day edit: not a number is an error, a red edit and
    // an abort; a day outside 1 to 31 only informs. A one-character day gets
    // its leading zero, outside the range too unless PadOutOfRange is false.
    void CtrlEtFormatDecTxRecup(ui::Edit *Edit, bool PadOutOfRange = true);
    // A day that check informs about: a number outside 1 to 31.
    static bool JourHorsBornes(const QString &Texte);
    void LancementFichierSiteDiv(const QString &CheminLienLkNg);
    // Opens what a link was read as, or shows why it was refused.
    void OuvrirCibleLien(const TCibleLien &Cible);
    void OuvertureSiteWeb(const QString &SiteW);

    // Start-up: the regional separators and the flag they give, the data
    // folder names, the number formats and shared lists, the folders.
    QString GetSeparateur_Decimal() const;
    QString GetSeparateur_Thousand() const;
    static QString OkDecimalThousand(const QString &Decimal, const QString &Thousand);
    void LectureSeparateurs();
    // 28: the local application-data folder; empty for any other folder.
    static QString GetSpecialFolderPath(int folder);
    void DefinirNomsDossiers();
    void OuverturePreparation(QObject *Sender);
    // Creates a folder (one level) when it is missing; failure throws message.
    static void CreationDossier(const QString &Folder, const QString &Message);
    void CreationDossierAppli();
    void CreationDossImg();
    void CreationDossModeleRE();

    // The databases. A missing database file is made under a temporary name
    // and renamed into place only once its tables and seeds are complete, so
    // that a failed creation never leaves a file the next start takes for a
    // whole one. The two built-in passwords are program-wide settings whose
    // defaults are the usual values; they are never written anywhere.
    QString MdpBddGlob() const;
    QString MdpBddImp() const;
    // Steps 9 to 11 of the start-up: the data folder, the three databases,
    // the letter templates and, on the first run, the example data.
    void PreparationDonnees();
    void CreationBddGlob();
    void CreaBaseGlob();
    void CreationTablesGlob();
    void OuvertureMajBddGlob(int Starting, int Ending);
    void CreationBddDt();
    void CreaBase();
    void CreaTables();
    void CreationTables();
    void CreationTablesComplt();
    void CreationTablesCompltBis();
    void CreationTablesSupplementaire();
    // False when a step failed (it was reported; later steps did not run).
    bool OuvertureMajTables(int Starting, int Ending);
    void OuvertureMajBddExemples(int Starting, int Ending);
    void OuvertureMajBdImpressExemples(int Starting, int Ending);
    void CreationBddImp();

    // Resources carried by the program, and the files written from them.
    // Resource names compare without regard to case.
    static QString RecupResourceStr(const QString &ResName);
    void OuvertureMajFichModele(int Starting, int Ending);
    void EcritureResourceStr(const QString &ResName, const QString &FichName);
    void OuvertureCrPictoExemple(int Starting, int Ending);
    void EcritureResourceStrPicto(const QString &ResName, const QString &FichName);
    // A second instance was started: the main window comes back as it was
    // and every form comes to the front.
    void RestaurationInstance();

    // Presentations and screen style.
    void DefinirPresentationHaut(const QString &Defaut);
    void DefinirPresentationBas(const QString &Defaut);
    void DefinirPresentationSkin(const QString &Defaut);
    void AppliquerPresentationHaut(const QString &Code);
    void AppliquerPresentationBas(const QString &Code);
    void AppliquerPresentationSkin(const QString &Code);
    void AppliquerChangtPresentation();
    void AppliquerChangtPresentationSkin();
    PresentationPlan PlanPresentation(int MonitorWidth);
    // Height of a top presentation's upper part, kept as decimal text.
    int HauteurPresentationHaut(const QString &Code);
    void EnregHauteurPresentationHaut(const QString &Code, int Height);
    void LancementEcranSkins(QObject *Sender);

    // Wordings. Storing one in the company settings row is the caller's
    // statement (SqlMajIdNomTiers, SqlMajIdAffDocs); these do the rest.
    void RemplirCbxNommage(ui::ComboBox &CbxNommageTiers, ui::ComboBox &CbxNommageDocs);
    static QString SqlMajIdNomTiers(int Code);
    static QString SqlMajIdAffDocs(int Code);
    void EnregNommageTiers(int Code);
    void EnregNommageAffNomsDocs(int Code);
    // The invoice title goes back to the built-in one of that index.
    void EnregIntituleFactureListe(int Index);
    void MajEcrPpalIdNommageTiers(QObject *Sender);
    void MajEcrPpalIdNommageAffNomsDocs(QObject *Sender);

    // Company files: the chooser over the open company, to open another.
    void Basculerversunautredossier1Click();

    // Shared data services. Failures show the plain message box; the
    // services that end the calling handler then raise SilentAbort.
    // One value of a SELECT: the empty text (or 0) when there is no row or
    // the value is null.
    QString InterroX(const QString &SqlStrX) override;
    int InterroXInt(const QString &SqlStrX);
    QString InterroXI(const QString &SqlStrX);
    QString InterroXG(const QString &SqlStrX);
    // What the VAT statistics of a save take of the open company: qQuery
    // writes, qQueryX reads.
    TBaseTva BaseTva();
    // TypeTiers "1" customers, "2" suppliers.
    QString RechercheAdresseMailPpalTiers(const QString &TypeTiers, const QString &IdTiers);
    void ExeSqlX(const QString &NmTable, const QString &TxtRq) override;
    bool TableExiste(const QString &Nom) override;
    TKLDQuery &RequeteLignesTva() override { return *qQuery4; }
    TKLDQuery &RequeteSeriesTva() override { return *qQueryX; }
    // UPDATE MTable SET MChamp = 'MNxValeur' WHERE CondChp = 'CondVal' on the
    // database NmBase names: "Bdd", "Imp" (rows whose Tb_Dc01 is 1), "ImpB" or
    // "Glob"; any other name does nothing.
    void MajValeurX(const QString &NmBase, const QString &MTable, const QString &MChamp,
                    const QString &MNxValeur, const QString &CondChp, const QString &CondVal);
    // The same with a second condition, on the print database, for "Imp2" only.
    void MajValeurX2(const QString &NmBase, const QString &MTable, const QString &MChamp,
                     const QString &MNxValeur, const QString &CondChp, const QString &CondVal,
                     const QString &CondChp2, const QString &CondVal2);
    // Every field of every row, row after row: row r, column c at index
    // r * columns + c.
    void InterroLigneX(const QString &ReqSqlTxt);
    void InterroLigneXBis(const QString &ReqSqlTxt);
    // Columns 0 and 1 of each row into TslDblSortie1 and TslDblSortie2.
    void InterroTableauDblEntreeX(const QString &ReqSqlTxt);
    int ComptageTotalTable(const QString &NmTable);
    // Rows whose ChpNum (a search text of digits) or ChpNonNum matches
    // WatStr whole, or begins with it; é, è, à (and ê for the whole match)
    // stand for any letters.
    int NbOccurStrgEntierTableChamp(const QString &Table, const QString &ChpNum,
                                    const QString &ChpNonNum, const QString &WatStr);
    int NbOccurStrgTableChamp(const QString &Table, const QString &ChpNum, const QString &ChpNonNum,
                              const QString &WatStr);
    // "Y" or "N"; "N" on any failure.
    QString RecupInterroStkDossYN();

    // Combo list loaders: TslCbx gets one entry per row, its label with its
    // id attached. A failure is shown and leaves the entries read before it.
    void ChargtTslCbx(const QString &NmTable);
    void ChargtTslCbxSFamPrdt(const QString &IdSelFam);
    void ChargtTslCbxTx(const QString &NmTable);
    void ChargtTslCbxImp(const QString &NmTable);
    void ChargtTslCbxGlobUsr(const QString &IdSteInterro);

    // Checks before a deletion ("Y": nothing uses the value) and before a
    // name is given ("Y": the name exists). A failed check is shown and
    // answers "N", respectively "Y".
    QString ControleIntegriteTiers(int IntgTiers, const QString &ValeurEnCtrl);
    // A name is compared whole (its "%" and "_" are no wildcards); IdExclu,
    // when given, is the party being modified, which does not count.
    QString ControleNmExisteDejaTiers(int IntgTiers, const QString &ValeurEnCtrl, const QString &IdExclu = {});
    QString ControleIntegritePmtEtEchTiers(const QString &ValeurEnCtrl, const QString &TbEchOuModePmt);
    QString ControleIntegriteCiviliteAdr(const QString &ValeurEnCtrl);
    QString ControleIntegriteCiviliteTiers(const QString &ValeurEnCtrl);
    QString ControleIntegriteCiviliteGlobal(const QString &ValeurEnCtrl);
    QString ControleIntegriteProduits(const QString &StrProduitNrm, const QString &StrProduitInt,
                                      const QString &StrProduitExt);
    QString ControleIntegriteProduitsSimple(const QString &StrProduitNrm);
    QString ControleNmExisteDejaPrdts(const QString &ValeurEnCtrl);
    // ScdeValCtlTx: a VAT code of the series ValeurEnCtrl names ("TbGestTva").
    QString ControleIntegriteValeursLngs(const QString &StrTableCtrl, const QString &ValeurEnCtrl,
                                         const QString &ScdeValCtlTx);
    QString ControleIntegriteValeursPrdts(const QString &StrTableCtrl, const QString &ValeurEnCtrl);
    QString ControleIntegriteTiersFeurPrdts(const QString &ValeurEnCtrl);
    QString ControleIntegriteFamSFamPrdts(const QString &StrTableCtrl, const QString &ValeurEnCtrl);
    QString ControleIntegriteFamSiFamLieeAvecSFam(const QString &ValeurEnCtrl);
    QString ControleNmExisteDejaFam(const QString &ValeurEnCtrl);
    QString ControleNmExisteDejaSousFam(const QString &ValeurEnCtrl);

    // ---- Company opening: identity, VAT series and reminders
    // (settings_mirror.cpp, principal_vat.cpp, principal_reminders.cpp).
    // Phone, fax, activity code and registration number of the open company.
    QString DossInfoTel, DossInfoFax, DossInfoApe, DossInfoSrt;

    // VAT series: the one in force, the one scheduled to take over and its
    // day. Each answers its fallback on error (see principal_vat.cpp).
    QString IdTbTvaAncienActuel();
    QString IdTbTvaFuturChgt();
    QString NomTbAncienActuelDsGestTva();
    QString NomTbFuturChgtDsGestTva();
    QString EnAttenteChgtTableTvaYN();
    QString DetermineTvaJourChgt();
    QString DetermineTvaMoisChgt();
    QString DetermineTvaAnneeChgt();
    void ChargtTslCbxSeriesTvaImp(const QString &NmTable);
    // The series table in force today, once a scheduled change that is due
    // has been made final.
    QString ControleNomTbTvaEnVigueurDtEtChgtBasclt();
    // Labels of every VAT code, when their table is empty.
    void RegulListeTauxTva();

    // Reminders of the open company, the reminder under check and the two
    // timers that load (OuvertureEventTmr) and check (AlarmEvent) them.
    std::vector<TRappel> Rappels;
    bool AlrmDdeActual = false;
    bool BusyAlarm = false;
    int LctARappelId = 0;
    QString LctARappelTitre, LctARappelTexte, LctADateTimeIso;
    int LctAYear = 0, LctAMonth = 0, LctADay = 0, LctAHour = 0, LctAMins = 0, LctASecs = 0;
    QString LctADateTimeStr17, LctASimultaneYN, LctToaster, LctSon, LctVisible, LctSonFichierYN,
        LctSonChemin, InfExBusySimultYN;
    QDateTime myAlrmDateTime;
    int Index = 0;
    // Ids of the unreadable reminders already told since the last arming.
    QStringList RappelsIllisiblesSignales;
    // Counts the company openings, so that a check interrupted by one stops.
    int GenerationRappels = 0;
    ui::Timer *OuvertureEventTmr = nullptr;
    ui::Timer *AlarmEvent = nullptr;
    // The alert window (caption "Message - dossier"): the company's message
    // at its opening, the settings form's test of it and the reminders'
    // notices. AfficherAlerte pops it up with a text.
    ui::AlertWindow *NxAlertWindow1 = nullptr;
    void AfficherAlerte(const QString &Texte);
    // The system's default beep of a due reminder; tests listen to it here.
    std::function<void()> Bip;
    void OuvertureEventTmrTimer(QObject *Sender);
    void AlarmEventTimer(QObject *Sender);
    void LectureListeAlrmRemind(QObject *Sender);
    void ChargementAlrmRemind(QObject *Sender);
    void ControleLctPdtPassageTimer(QObject *Sender);
    void LancementCreationRappels(QObject *Sender);
    // A company file was opened: the previous company's reminders are
    // dropped and no check runs until the new company's are loaded.
    void ArmerChargementRappels();
    // Wordings stored in the open company's settings row, then kept and
    // shown; a failure leaves the wording 0. The Change handlers read the
    // navigation bar's lists CbxNommageTiers and CbxNommageDocs.
    void MajEcrChangementIdNommageTiers(int NouvelIdNomTiers);
    void MajEcrChangementIdNommageAffNomsDocs(int NouvelIdNommageAffNoms);
    void CbxNommageTiersChange(QObject *Sender);
    void CbxNommageDocsChange(QObject *Sender);
    // ---- end of company opening

    // The document tabs and their grid: the lower area of the window, in
    // PnlBasDocuments. The query of the active tab and its table; both
    // empty until the first tab switch.
    ui::Panel *PnlBasDocuments = nullptr;
    ui::PageControl *MultiPagePpal = nullptr;
    ui::Grid *NextGridPal = nullptr;
    ui::PopupMenu *PopMenuTab0 = nullptr, *PopMenuTab1 = nullptr, *PopMenuTab2 = nullptr,
                  *PopMenuTab3 = nullptr, *PopMenuTab4 = nullptr, *PopMenuTab5 = nullptr;
    QString StrReqTabul, StrTableTabul;
    void CreationOngletsDocuments();
    void MultiPagePpalChange(QObject *Sender);
    // Re-runs the query of the active tab; the argument plays no part.
    void MajNgTabul(const QString &StrTable);
    void NextGridPalClick(QObject *Sender);
    void NextGridPalDblClick(QObject *Sender);
    void NextGridPalHeaderClick(QObject *Sender, int ACol);
    void NextGridPalKeyUp(QObject *Sender, int &Key);
    // The wheel, anywhere over the window, moves the grid's selection.
    void FormMouseWheelDown(QObject *Sender, Qt::KeyboardModifiers Shift, const QPoint &MousePos,
                            bool &Handled);
    void FormMouseWheelUp(QObject *Sender, Qt::KeyboardModifiers Shift, const QPoint &MousePos,
                          bool &Handled);

    // Deleting the selected document of the grid (principal_deletion.cpp),
    // kinds 1, 3, 4 and 5, with what depends on it: stock movements, the
    // payment statement of a paid invoice, its cheques. All of it, or
    // nothing, is deleted.
    void SupprDocGrille(TSorteDoc TypeDoc);
    // "N" nothing paid, "Y" partly or fully paid, "YT" awaiting a bill of
    // exchange; kinds 3 to 5 always "N".
    QString ContrlPmtMontantSuppFrType1(const QString &IdSelUsrDoc, TSorteDoc TypeDoc);
    void LancementSupprLigneDocEtAdr(TSorteDoc TypeDoc, const QString &IdSelUsrDoc);
    void PpalSortieDeCae(const QString &RefDocSuppr);
    // Rebuilds the active tab of the document grid; set by the grid
    // (principal_grid.cpp).
    std::function<void()> ReconstruireOngletActif;
    // True when invoice IdDoc is printed and printed invoices are locked.
    bool FactureEditeeBloquee(int IdDoc);
    // Centres a dialog on the main window while that is shown.
    void CentrerSurFenetre(QWidget &Dialogue) const;

    // -- Backup and restore (principal_backup.cpp), contact directory writer
    // (principal_contacts.cpp), list printing (principal_list_printing.cpp),
    // links panel (links_panel.h).
    // "Y" once the automatic backup at close has started: no final notice.
    QString SvgAutom;
    // "NO" after a re-connection that found the three files, "YES" otherwise.
    QString EchecMsg;
    // The moment a backup is named after; empty: the present one.
    std::function<QDateTime()> HorlogeSauvegarde;
    void PrepaLanctSauvegardePpal(const QString &LocalisationSvg);
    void LancementSauvegarde(const QString &Consigne, const QString &LocalisationSauvg,
                             const QString &Racine, const QString &RacineDetail);
    static QString NomFichierSauvegarde(const QDateTime &Moment);
    bool RechercheCapMan(const QString &Loca);
    void DeconnexionBasePpal();
    void REconnexionBasePpal();
    // The archive is extracted beside the data folder and checked before the
    // data folder is replaced; any failure leaves the data folder as it was.
    void LanctRestaurationSvgPpal(const QString &LocFichierARestaurer);
    void ArchiverOverallProgress(double Progress);
    void ADG_Insert(QObject *Sender);
    void ADG_Update(QObject *Sender);
    // The contacts a party card added to the directory follow the party: its
    // name, address and numbers (from the contact fields) are written into
    // every contact still linked to that party of the open company.
    void ADG_SuivreTiers();
    // Copies every row of TableImpr into TbImpressProv and hands it to the
    // print engine (disabled until the engine is registered).
    void EnvoiImpression(TSorteDoc TypeImpr, const QString &TableImpr, const QString &RqSqlImpr);
    // The links panel of the lower area, made by CreerPanneauLiens.
    TLinksPanel *PanneauLiens = nullptr;
    TLinksPanel *CreerPanneauLiens(QWidget *Parent);
    void MajListeLnkPpal(QObject *Sender);

    // -- Operations on the selected document of the grid, and the buttons
    // of the document tabs (principal_grid_actions.cpp). Each stops
    // silently once it has said why.
    void FrmPpalEditionDocX(TSorteDoc TypeIdDoc, int TypeIdDecl, bool EnvoiMail);
    void ConversionDocGrille(TSorteDoc TypeDoc);
    void CopieSurDocGrille(TSorteDoc TypeDoc);
    void ModifDocGrille(TSorteDoc TypeDoc);
    void ModifDocCommentEtat(TSorteDoc TypeDoc);
    void PresentationDocGrille(TSorteDoc TypeDoc, int SousMenu);
    // "Validation" of the tab of invoices not validated.
    void BtnTab2ValidationClick(QObject *Sender);
    // Buttons and menu items of the tabs, added to the pages made by
    // CreationOngletsDocuments.
    void CreationActionsOnglets();
    // Enables each button and menu item of the tabs when the form it opens
    // is in the table of openers; runs at creation and as a menu pops up.
    void MajActionsOnglets();
    ui::Button *BtnTab2Validation = nullptr;
    // Sets the enabled state of one button or menu item of the tabs.
    std::vector<std::function<void()>> DisponibiliteActionsOnglets;

    // -- Menus (principal_menus.cpp): the menu bar and the popup menus that
    // the surfaces show. Every item runs a command of commands.h.
    ui::MainMenu *MainMenu1 = nullptr;
    ui::PopupMenu *PpMenuBtnClients = nullptr, *PpMenuBtnFournisseurs = nullptr,
                  *PpMenuBtnProduits = nullptr, *PpMenuDossier = nullptr;
    ui::PopupMenu *PpMnPres2BtnFacture = nullptr, *PpMnPres2BtnDevis = nullptr,
                  *PpMnPres2BtnBLivraison = nullptr, *PpMnPres2BtnBCde = nullptr;
    ui::PopupMenu *PopRechDocs = nullptr, *SousMenuPmtPpal = nullptr;
    void CreationMenus();
    // -- Navigation surfaces (principal_surfaces.cpp): the toolbar, the
    // navigation bar, the three top presentations, the splitter and the
    // status bar, around the lower area. Runs after CreationMenus. Every
    // control runs a command of commands.h and is enabled while it is
    // available.
    void CreationSurfaces();
    // The width of the navigation panel (a stored width at start-up).
    void LargeurPanneauGauche(int Largeur);
    ui::Panel *PanelHaut = nullptr, *EcrPpalPanelGauche = nullptr, *PnlMilieuEcran = nullptr,
              *PnlPpalBas = nullptr;
    ui::NavBar *dxNavBar1 = nullptr;
    ui::NavBarGroup *NavGrpFacturesDevis = nullptr, *NavGrpAutresDocuments = nullptr;
    ui::HeaderPanel *NxHeaderPanel1 = nullptr, *NxHeaderPanel2 = nullptr, *NxHeaderPanel3 = nullptr;
    ui::GroupBox *GbxPresentation2 = nullptr, *GbxPresentationTLS = nullptr;
    ui::TileControl *Tile_Acc_PPAL = nullptr, *Tile_Acc_CHOIX = nullptr, *Tile_Acc_OPTION = nullptr;
    ui::TileItem *Tiles_Fixe_GESTION = nullptr;
    ui::Splitter *cxSplitter2 = nullptr;
    ui::StatusBar *dxStatusBar1 = nullptr;
    // The developer's "SQL": the generator with the window's "X" controls.
    ui::Button *Button1 = nullptr;
    void Button1Click();
    // Enables each control whose command is available, disables the others;
    // a drop-down button is enabled while an item of its menu is.
    void MajDisponibiliteCommandes();
    // Sets each item of Menu by its command and each sub-menu by its items;
    // whether one item of Menu is enabled.
    static bool MajDisponibiliteMenu(QMenu &Menu);
    // The tiles: "ENVOI MAIL", "Gestion Dossier", and "<< Retour Acceuil"
    // (also shown again after a tile of the mail or option panel).
    void Tiles_Fixe_EnvoiMailClick();
    void Tiles_Fixe_GESTIONClick();
    void Tiles_RetourAccueilClick();
    // "Créer d'autres documents", "Retour - Docs. Factures Devis" and the
    // click on a top-level group of the navigation bar.
    void LnkCreerAutresDocsClick();
    void LnkRetourDocsFreDevClick();
    void dxNavBar1GroupClick(ui::NavBarGroup *Group);
    // The user moved cxSplitter2: the upper part's height is kept.
    void cxSplitter2Moved();
    // Lays the upper area out for the window's size.
    void FormResize() override;
    // Controls and the commands they run.
    std::vector<std::pair<QPointer<QWidget>, QString>> CommandesSurfaces;
    // CreationSurfaces, one panel each. A control bound by LierCommande runs
    // its command with itself as the source, or with Source: the control a
    // popup menu of the command opens over.
    void LierCommande(QWidget *Control, std::function<void()> &Event, const QString &Commande,
                      QWidget *Source = nullptr);
    ui::SpeedButton *BoutonIcone(QWidget *Parent, const QString &Name, const QString &Caption,
                                 const QString &Hint, const QIcon &Icone, const QString &Commande);
    void CreerBarreOutils();
    void CreerBarreNavigation(QWidget *Parent);
    QWidget *CreerPanneauNavPresentation();
    void CreerPresentationA(QWidget *Haut, QVBoxLayout *Layout);
    void BoutonsIcones(QWidget *Parent, QBoxLayout *Row, const QString &Suffixe, bool OrdreB);
    void CreerPresentationB(QWidget *Haut, QVBoxLayout *Layout);
    void CreerPresentationC(QWidget *Haut, QVBoxLayout *Layout);
    void CreerZoneBasse();
    void AppliquerPlan(const PresentationPlan &Plan);

    // Start-up and shutdown (principal_lifecycle.cpp). The shell creates the
    // window through ui::Form::Create, which runs FormCreate: the whole
    // preparation, then the chooser over the shown window. FormDestroy runs
    // just before the window is deleted, after every other form. At its
    // first activation the window shows the tab it was left on.
    void AfficherOngletQuitte();
    void FormDestroy();
    // Asked by the chooser cancelled at start-up, or by a preparation that
    // failed: the program ends once the start-up has run.
    void DemanderFinApplication() { FinApplicationDemandee = true; }
    bool FinApplicationDemandee = false;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;
    bool event(QEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    // Empties the shared string lists (start-up and close).
    void ClearSharedLists();
    void DeplacerSelectionGrille(int Step);
    // The windows minimized with the main window, shown again with it.
    QList<QPointer<QWidget>> FMinimisees;
    bool FActivee = false;

    // Points a database component at its file, with its password when it has one.
    static void PointerBdd(TKLDDatabase &Database, const QString &DatabaseName,
                           const QString &FileName, const QString &Password);
    // Runs the CREATE TABLE statements of a schema resource, one table at a time.
    void CreerTablesDe(const QString &ResName, TKLDTable &Table, TKLDQuery &Query);
    // Runs one script resource on Query, naming TableName in Table first.
    static void ExecuterScript(const QString &ResName, TKLDTable &Table, const QString &TableName,
                               TKLDQuery &Query);

    // Loads TslCbx from the rows of Sql on Query (id, label).
    void ChargerTslCbx(TKLDQuery &Query, const QString &Sql);
    // One count of a check: rows of Table whose Column matches Value in any
    // case, with Extra added to the condition.
    struct Comptage {
        QString Table, Column, Value, Extra;
    };
    // "Y"/"N" as the checks answer them: Usage true for a usage check.
    QString Controle(bool Usage, const std::vector<Comptage> &Comptages, const QString &Message);

    // Databases made during this run: only those receive the example data.
    bool BddDtCreeeCeLancement = false;
    bool BddImpCreeeCeLancement = false;
};

// The one main window of the run.
extern TPrincipal *Principal;
