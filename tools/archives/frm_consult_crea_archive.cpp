/*
 * Shows a window of three pages for consulting, withdrawing and creating archives of a company.
 * The home page leads to the other two, and each is filled just before it is shown. Consulting
 * points the application's shared databases at the archive files in read-only mode and marks the
 * main window accordingly, so its effect outlasts this window. Creating collects the years found
 * in the documents and hands them with the name and the chosen year to TPartageArchive, which does
 * the split. Queries, paths and the consultation flag all come from the principal object.
 */
#include "tools/archives/frm_consult_crea_archive.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "app/principal/principal.h"
#include "app/windows/frm_gauge.h"
#include "db/access/database.h"
#include "db/query/query.h"
#include "platform/folders/folders.h"
#include "platform/ui/form_builders.h"
#include "tools/archives/year_archive.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The values are grid column numbers and have to follow the order in which ConstruireListe adds
// its columns.
enum Colonne { ColId, ColNom, ColFichier, ColFichierCache, ColFichierImp };

// Creates a button and stores its handler. The Qt parent owns the button, and the caller still has
// to place it in a layout.
template <typename Handler>
ui::Button *Bouton(QWidget *Parent, const QString &Name, const QString &Caption, Handler OnClick)
{
    auto *b = new ui::Button(Parent, Name, Caption);
    b->OnClick = std::move(OnClick);
    return b;
}

} // namespace

// The order matters: the page control comes before its three pages, and the pages before the
// methods that put widgets on them. The principal object is kept by reference and has to outlive
// the window.
TFrmConsultCreaArchive::TFrmConsultCreaArchive(TPrincipal &Principal) : P(Principal)
{
    SetCaption(u"Création - Consultation d'archives"_s);
    resize(760, 520);
    setMinimumSize(680, 460);
    auto *layout = new QVBoxLayout(this);
    LblEntete = new ui::Label(this, u"LblEntete"_s, u"    -  CRÉATION / CONSULTATION D'ARCHIVES -"_s);
    QFont gras = LblEntete->font();
    gras.setBold(true);
    gras.setPointSizeF(gras.pointSizeF() * 1.2);
    LblEntete->setFont(gras);
    layout->addWidget(LblEntete);
    PageCtrl = new ui::PageControl(this, u"PageCtrl"_s);
    // With the tabs hidden, the user reaches the second and third pages only through the Continue
    // buttons, whose handlers load the data first.
    PageCtrl->SetTabsVisible(false);
    layout->addWidget(PageCtrl, 1);
    sTabSheet1 = new ui::TabSheet(PageCtrl, u"sTabSheet1"_s, u"Accueil"_s);
    sTabSheet2 = new ui::TabSheet(PageCtrl, u"sTabSheet2"_s, u"Consultation"_s);
    sTabSheet3 = new ui::TabSheet(PageCtrl, u"sTabSheet3"_s, u"Création"_s);
    ConstruireAccueil();
    ConstruireListe();
    ConstruireCreation();
}

// Builds the home page, with one group box for each path. Both buttons go through a handler that
// fills the target page before switching, so they should not call SetActivePage directly.
QWidget *TFrmConsultCreaArchive::ConstruireAccueil()
{
    auto *l = new QVBoxLayout(sTabSheet1);
    GbxConsultation = new ui::GroupBox(sTabSheet1, u"GbxConsultation"_s, u"CONSULTATION D'ARCHIVES"_s);
    auto *c = new QHBoxLayout(GbxConsultation);
    BtnContinuerConsult = Bouton(GbxConsultation, u"BtnContinuerConsult"_s, u"Continuer >>"_s,
                                 [this] { BtnContinuerConsultClick(); });
    c->addStretch();
    c->addWidget(BtnContinuerConsult);
    GbxCreation = new ui::GroupBox(sTabSheet1, u"GbxCreation"_s, u"CRÉATION D'ARCHIVES"_s);
    auto *g = new QVBoxLayout(GbxCreation);
    LblImportant = ui::WrappedLabel(GbxCreation, u"LblImportant"_s,
                                    u"Important: Il faut créer plusieurs sauvegardes avant d'archiver !"_s);
    LblImportant->setStyleSheet(u"color: #b00000; font-weight: bold;"_s);
    BtnContinuerCreation = Bouton(GbxCreation, u"BtnContinuerCreation"_s, u"Continuer >>"_s,
                                  [this] { BtnContinuerCreationClick(); });
    auto *ligne = new QHBoxLayout;
    ligne->addWidget(LblImportant, 1);
    ligne->addWidget(BtnContinuerCreation);
    g->addLayout(ligne);
    BtnAbandonner1 = Bouton(sTabSheet1, u"BtnAbandonner1"_s, u"Abandonner"_s, [this] { Close(); });
    l->addWidget(GbxConsultation);
    l->addWidget(GbxCreation);
    l->addStretch();
    auto *bas = new QHBoxLayout;
    bas->addStretch();
    bas->addWidget(BtnAbandonner1);
    l->addLayout(bas);
    return sTabSheet1;
}

// Builds the list page. The grid stays empty until ChargerListe runs, and the consult and delete
// buttons both work on its selected row.
QWidget *TFrmConsultCreaArchive::ConstruireListe()
{
    auto *l = new QVBoxLayout(sTabSheet2);
    LblListe = new ui::Label(sTabSheet2, u"LblListe"_s, u"Liste des archives disponibles."_s);
    GrdArchives = new ui::Grid(sTabSheet2, u"GrdArchives"_s);
    // Five titles for the five values of Colonne; the two empty ones belong to the columns hidden
    // below.
    for (const QString &titre : {u"N° Dossier"_s, u"Nom du dossier"_s, u"Nom du fichier-archive."_s, QString(),
                                 QString()})
        GrdArchives->AddColumn(titre);
    // The hidden columns carry the file names the buttons work with: a copy of the archive file
    // and the name of its print file.
    GrdArchives->setColumnHidden(ColFichierCache, true);
    GrdArchives->setColumnHidden(ColFichierImp, true);
    GrdArchives->setColumnWidth(ColId, 90);
    GrdArchives->setColumnWidth(ColNom, 320);
    GrdArchives->SetColumnAutoSize(ColFichier);
    BtnConsulter = Bouton(sTabSheet2, u"BtnConsulter"_s, u"CONSULTER CETTE ARCHIVE"_s, [this] { BtnConsulterClick(); });
    BtnSupprimer = Bouton(sTabSheet2, u"BtnSupprimer"_s, u"Supprimer l'archive"_s, [this] { BtnSupprimerClick(); });
    BtnQuitter = Bouton(sTabSheet2, u"BtnQuitter"_s, u"QUITTER"_s, [this] { Close(); });
    l->addWidget(LblListe);
    l->addWidget(GrdArchives, 1);
    auto *bas = new QHBoxLayout;
    bas->addWidget(BtnConsulter);
    bas->addWidget(BtnSupprimer);
    bas->addStretch();
    bas->addWidget(BtnQuitter);
    l->addLayout(bas);
    return sTabSheet2;
}

// Builds the creation page. The year list is left empty here, because the years depend on the
// documents and are read by PreparerCreation at each visit.
QWidget *TFrmConsultCreaArchive::ConstruireCreation()
{
    auto *l = new QVBoxLayout(sTabSheet3);
    auto *g = new QGridLayout;
    EdtNomArchive = new ui::Edit(sTabSheet3, u"EdtNomArchive"_s);
    EdtNomArchive->SetMaxLength(45);
    CbxAnnee = new ui::ComboBox(sTabSheet3, u"CbxAnnee"_s);
    CbxAnnee->setMinimumWidth(120);
    g->addWidget(new ui::Label(sTabSheet3, u"LblNomArchive"_s, u"Nom de l'archive"_s), 0, 0);
    g->addWidget(EdtNomArchive, 0, 1);
    g->addWidget(new ui::Label(sTabSheet3, u"LblAnnee"_s, u"Archiver jusqu'à l'année :"_s), 1, 0);
    g->addWidget(CbxAnnee, 1, 1, Qt::AlignLeft);
    g->setColumnStretch(1, 1);
    l->addLayout(g);
    BtnCreer = Bouton(sTabSheet3, u"BtnCreer"_s, u"CREER L'ARCHIVE ET CREER UNE NOUVELLE BASE"_s,
                      [this] { BtnCreerClick(); });
    BtnAbandonner3 = Bouton(sTabSheet3, u"BtnAbandonner3"_s, u"Abandonner"_s, [this] { Close(); });
    l->addStretch();
    auto *bas = new QHBoxLayout;
    bas->addWidget(BtnCreer);
    bas->addStretch();
    bas->addWidget(BtnAbandonner3);
    l->addLayout(bas);
    return sTabSheet3;
}

// Starts from the home page at each showing. While an archive is being consulted, creation is
// disabled and the user is told why. The button is set in both directions, so it comes back when
// the form is shown after the consultation has ended.
void TFrmConsultCreaArchive::FormShow()
{
    PageCtrl->SetActivePage(sTabSheet1);
    const bool consultation = P.ConsultArchiveYN == u"Y"_s;
    BtnContinuerCreation->setEnabled(!consultation);
    if (consultation)
        P.LctMessageArchiveActif(this);
}

void TFrmConsultCreaArchive::Remarque(const QString &Texte, const QString &Titre)
{
    P.TskMessageBox(0, QString(), QString(), Texte, Titre, 64);
}

// Empties the grid of the main window, if there is one, because its rows were loaded before the
// databases were switched to the archive.
void TFrmConsultCreaArchive::ViderGrillePrincipale()
{
    if (P.NextGridPal)
        P.NextGridPal->ClearRows();
}

// The list is read again at each visit, so a newly created or withdrawn archive shows correctly.
void TFrmConsultCreaArchive::BtnContinuerConsultClick()
{
    ChargerListe();
    PageCtrl->SetActivePage(sTabSheet2);
}

// The years are gathered before the page appears, so the user does not meet an empty list while
// the tables are being read.
void TFrmConsultCreaArchive::BtnContinuerCreationClick()
{
    PreparerCreation();
    PageCtrl->SetActivePage(sTabSheet3);
}

// Fills the grid with the entries of TbGlobArc that are archives and are both active and visible.
// BtnSupprimerClick relies on this filter: it clears those two flags and calls this method again
// to make the row disappear.
void TFrmConsultCreaArchive::ChargerListe()
{
    GrdArchives->ClearRows();
    // This query object is shared through the principal, so it is closed before use and again on
    // both the normal and the failing path.
    TKLDQuery &q = *P.qQueryGlob3;
    try {
        q.Close();
        q.SetSQLText("SELECT TbGlobArc_IdDoss, TbGlobArc_NomDoss, TbGlobArc_NomFichierBaseArchive, TbGlobArc_RefDoss, "
                     "TbGlobArc_NomFichierImpression  FROM TbGlobArc WHERE TbGlobArc_VisibleY_N = 'Y' AND "
                     "TbGlobArc_ActifY_N = 'Y' AND TbGlobArc_EstUneArchiveY_N = 'Y'");
        q.Open();
        ui::GridUpdate update(*GrdArchives);
        for (q.First(); !q.Eof(); q.Next()) {
            const int r = GrdArchives->AddRow();
            // The field numbers follow the SELECT list: 2 is the archive file, written to both the
            // visible and the hidden column, and 4 is the print file.
            const QString fichier = QString::fromStdString(q.Fields(2).AsString());
            GrdArchives->SetCell(ColId, r, QString::fromStdString(q.Fields(0).AsString()));
            GrdArchives->SetCell(ColNom, r, QString::fromStdString(q.Fields(1).AsString()));
            GrdArchives->SetCell(ColFichier, r, fichier);
            GrdArchives->SetCell(ColFichierCache, r, fichier);
            GrdArchives->SetCell(ColFichierImp, r, QString::fromStdString(q.Fields(4).AsString()));
        }
        q.Close();
    } catch (const std::exception &) {
        // A read that breaks halfway would leave some rows in the grid, so they are cleared and
        // the user sees an empty list with the message.
        q.Close();
        GrdArchives->ClearRows();
        ui::ShowMessage(u"Erreur de chargement de la liste des archives."_s);
    }
}

// Switches the application to the selected archive. Only a missing selection keeps the window
// open; a missing file or an error is reported, and the window then closes just as after a
// success.
void TFrmConsultCreaArchive::BtnConsulterClick()
{
    const int r = GrdArchives->SelectedRow();
    // A negative row means no selection, and the upper bound covers an index left over from a
    // longer list.
    if (r < 0 || r >= GrdArchives->RowCount()) {
        Remarque(u"Choisir un dossier en sélectionnant une ligne ... Merci.\r"_s);
        return;
    }
    try {
        const QString fichier = GrdArchives->Cell(ColFichierCache, r);
        const QString fichierImp = GrdArchives->Cell(ColFichierImp, r);
        // The path is joined without adding any separator, so the two folder parts have to bring
        // their own.
        const QString chemin = P.DossChemAppliLoc + P.StrMilieuDossBaseArc + fichier;
        const QString cheminImp = P.DossChemAppliLoc + P.StrMilieuDossBaseArcImp + fichierImp;
        // An empty name is tested first because the path would then be the folder alone.
        if (fichier.isEmpty() || !platform::FileExists(chemin)) {
            Remarque(u"Fichier absent: ouverture impossible  ...\r"_s);
        } else {
            // An archive is read only: the engine refuses every write into it,
            // whatever a form does.
            P.KLDDatabase1->CloseDataSets();
            // Data sets are closed first and then the connection, so that nothing is still open on
            // the former file when the mode and the file name change.
            P.KLDDatabase1->Close();
            // Read-only is set before the archive's file name, so the archive is never attached in
            // a writable mode.
            P.KLDDatabase1->SetReadOnly(true);
            P.KLDDatabase1->SetDatabaseFileName(chemin.toStdString());
            P.NomBaseDt = fichier;
            // The print file is optional: the second database is switched only when the archive
            // names one and it exists, and its absence does not stop the consultation.
            if (!fichierImp.isEmpty() && platform::FileExists(cheminImp)) {
                P.KLDDatabase2->CloseDataSets();
                P.KLDDatabase2->Close();
                P.KLDDatabase2->SetReadOnly(true);
                P.KLDDatabase2->SetDatabaseFileName(cheminImp.toStdString());
                P.NomBaseImp = fichierImp;
            }
            Remarque(u"La consultation de l'archive est maintenant active ...\rLa création et la modification de "
                     u"documents ne peut avoir lieu lors d'une consultation d'archive.\rPour stopper la consultation, "
                     u"choisir un autre dossier ou fermer l'application.\rPour plus d'informations, consultez "
                     u"l'aide."_s,
                     u"REMARQUE IMPORTANTE..."_s);
            ViderGrillePrincipale();
            // The flag is set only after the databases have been switched. FormShow reads it to
            // block the creation of an archive during a consultation.
            P.ConsultArchiveYN = u"Y"_s;
            // The title says where the user is until another company opens.
            P.SetCaption(u"Quivane  --  Archive consultée : "_s + GrdArchives->Cell(ColNom, r));
        }
    } catch (const std::exception &) {
        Remarque(u"Erreur pendant l'ouverture - Vérifiez la sélection et les connexions.  ...\rRecommencez "
                 u"l'opération avec un autre dossier."_s);
    }
    Close();
}

// Withdraws an archive from the list after confirmation. No file is removed: the method only
// changes two flags of the entry in TbGlobArc, and the archive file stays on disk.
void TFrmConsultCreaArchive::BtnSupprimerClick()
{
    const int r = GrdArchives->SelectedRow();
    if (r < 0 || r >= GrdArchives->RowCount()) {
        Remarque(u"Avant d'utiliser cette fonction il faut créer une archive.\r"_s);
        return;
    }
    const QString chemin = P.DossChemAppliLoc + P.StrMilieuDossBaseArc + GrdArchives->Cell(ColFichierCache, r);
    // The question is asked only if the entry names a file that exists; otherwise the user is
    // warned and the entry is left as it is.
    if (!GrdArchives->Cell(ColFichierCache, r).isEmpty() && platform::FileExists(chemin)) {
        if (P.TskMessageDlgBs(0, QString(), QString(), u"Voulez-vous supprimer cette archive ?"_s,
                              ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrYes) {
            // Going through an integer guarantees that the key passed on is a plain number; a cell
            // that is not numeric would give 0.
            const QString id = QString::number(GrdArchives->Cell(ColId, r).toInt());
            // ChargerListe requires both flags to be Y, so either change already hides the entry.
            P.MajValeurX(u"Glob"_s, u"TbGlobArc"_s, u"TbGlobArc_ActifY_N"_s, u"N"_s, u"TbGlobArc_IdDoss"_s, id);
            P.MajValeurX(u"Glob"_s, u"TbGlobArc"_s, u"TbGlobArc_VisibleY_N"_s, u"N"_s, u"TbGlobArc_IdDoss"_s, id);
        }
    } else {
        Remarque(u"Le fichier contenant la base de données est absent.\rIl faut relancer le programme ou remettre le "
                 u"programme dans son dossier d'origine.\rVérifiez aussi les connexions."_s);
    }
    // The list is read again after a refusal or a warning too, so the selection should not be
    // relied on afterwards.
    ChargerListe();
}

// Collects the years in which at least one document exists, across six document tables, and offers
// them in the combo box. The same sorted list is later passed to TPartageArchive by BtnCreerClick,
// so this method has to run before it.
void TFrmConsultCreaArchive::PreparerCreation()
{
    // The optional keeps the gauge object alive until the method ends, on an exception as well.
    // The bar is reset first, so it does not appear with the value of an earlier run.
    std::optional<GaugeShown> montree;
    if (FrmGauge) {
        FrmGauge->ProgressBar1->SetPosition(0);
        montree.emplace(*FrmGauge);
    }
    // The list is a member and the page can be opened several times, so the years of the last
    // visit have to go first.
    ListeAnneeArchive.clear();
    int progression = 0;
    for (const QString &table : {u"TbFre"_s, u"TbDev"_s, u"TbBdl"_s, u"TbBdc"_s, u"TbAchat"_s, u"TbReappro"_s}) {
        P.InterroLigneX(u"SELECT DISTINCT TbDoc_DateAnnee FROM "_s + table + u" ORDER BY TbDoc_DateAnnee ASC"_s);
        for (int i = 0; i < P.TslIntLx.Count(); ++i) {
            bool ok = false;
            // InterroLigneX leaves its result in TslIntLx, which has to be read before the next
            // table is queried. A value that is not a number fails the conversion and is skipped.
            const int annee = P.TslIntLx.Strings(i).trimmed().toInt(&ok);
            // DISTINCT removes repeats within one table only. If TbFre gives 2024 and 2025 and
            // TbAchat gives 2025 and 2026, this test keeps 2025 from being listed twice.
            if (ok && !ListeAnneeArchive.contains(annee))
                ListeAnneeArchive << annee;
        }
        // Six tables at 15 each bring the bar to 90 by the end of the loop.
        progression += 15;
        if (FrmGauge)
            FrmGauge->ProgressBar1->SetPosition(progression);
    }
    // Each query is sorted, but the merged list is not: a year found only in a later table is
    // appended at the end.
    std::sort(ListeAnneeArchive.begin(), ListeAnneeArchive.end());
    CbxAnnee->Clear();
    for (int annee : ListeAnneeArchive)
        CbxAnnee->AddItem(QString::number(annee), annee);
}

// Hands the form's input to TPartageArchive and reacts to its result. A refusal leaves the window
// open with the input intact, so the user can correct it. Success shows two messages, with the
// main list refreshed between them. The remaining results close the window without a message from
// this method.
void TFrmConsultCreaArchive::BtnCreerClick()
{
    TPartageArchive partage(P);
    // Without a selected year an empty string is passed, so Creer receives no stray text from the
    // combo box and can decide on the missing year itself.
    const TPartageArchive::Issue issue =
        partage.Creer(EdtNomArchive->Text(), CbxAnnee->ItemIndex() >= 0 ? CbxAnnee->Text() : QString(),
                      ListeAnneeArchive);
    if (issue == TPartageArchive::Issue::Refusee)
        return;
    if (issue == TPartageArchive::Issue::Faite) {
        Remarque(u"La création de l'archive est terminée ...\rCette archive pourra être consultée par la suite.\r\r"
                 u"Pour plus d'informations, consultez l'aide."_s,
                 u"REMARQUE IMPORTANTE..."_s);
        // The main window lists the live company as the split left it.
        P.MajNgTabul(QString());
        Remarque(u"La création de l'archive et de la nouvelle base est terminée...\rVous pouvez maintenant utiliser la "
                 u"nouvelle base pour enregistrer des données ou consulter l'archive.\r\rPour plus d'informations, "
                 u"consultez l'aide."_s,
                 u"REMARQUE IMPORTANTE..."_s);
    }
    Close();
}
