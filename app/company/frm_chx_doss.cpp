/*
 * Lists the visible company files, asks for a user and password where one is protected, then
 * points the main window's two databases at the chosen files and refreshes what it shows.
 * Selecting a row sets DdeProtection and the user list; AcceptOuvProtect relies on both, so a
 * selection must come before an opening or a deletion. An opening runs from BtnOuvrirDossierClick
 * through AcceptOuvProtect and LanctOuvertureDossier to EtapesOuvertureDossier. FRemplissage
 * silences the grid while code fills it, and FFermetureAutorisee tells a finished choice from a
 * close to be treated as a cancel.
 */
#include "app/company/frm_chx_doss.h"
#include "app/company/company_upgrade.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>
#include <iterator>
#include <stdexcept>

#include "app/core/openers/archive_recovery.h"
#include "app/core/openers/form_openers.h"
#include "app/company/password_hash.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "app/principal/settings_mirror.h"
#include "app/core/values/sql_text.h"
#include "db/access/database.h"
#include "db/access/table.h"
#include "db/query/query.h"
#include "platform/folders/folders.h"

using namespace Qt::Literals::StringLiterals;

TFrmChxDoss *FrmChxDoss = nullptr;

namespace {

const QString kRemarque = u"Remarque..."_s;
const QString kErreurOuverture = u"Erreur pendant l'ouverture - Vérifiez la sélection et les connexions.  ...\r"
                                 u"Recommencez l'opération avec un autre dossier."_s;
// Ends without \r, unlike the two texts below, because callers append one when they want it.
const QString kCreezDossier = u"Créez un nouveau dossier ou relancez l'application ... Merci."_s;
const QString kChoisirLigne = u"Choisir un dossier en sélectionnant une ligne ... Merci.\r"_s;
const QString kFichierAbsent = u"Fichier absent : ouverture impossible  ...\r"_s;

// A company setting that opening a company mirrors: the per-company registry
// value when it is there, else the column of the settings row.
QString ParamDossier(const QString &Column)
{
    // For IdNomTiers this looks for Doss_IdNomTiers in the registry, then for the column
    // TbDoss_IdNomTiers. Presence decides, not content: an empty registry value still wins over
    // the table. Column goes into the statement as it is, so pass fixed names and no user input.
    const QString name = u"Doss_"_s + Column;
    if (ExisteRegistreDoss(name))
        return LectRegistreDoss(name);
    return Principal->InterroX(u"SELECT TbDoss_"_s + Column + u" FROM TbDoss WHERE TbDoss_IdDoss = '1'"_s);
}

// A wording code of the company, 0 when it is missing or unreadable.
int CodeNommage(const QString &Column)
{
    // A failure is absorbed here so that a bad wording code does not stop an opening that is
    // already well under way.
    try {
        const QString value = ParamDossier(Column).trimmed();
        return value.isEmpty() ? 0 : EntierStrict(value);
    } catch (const std::exception &) {
        return 0;
    }
}

void ChoisirDansCombo(const QString &Name, int Index)
{
    // The combo belongs to the main window and is looked up by name; when it is not found the
    // choice is skipped silently.
    if (auto *combo = Principal->Find<ui::ComboBox>(Name))
        combo->SetItemIndex(Index);
}

} // namespace

// Builds the controls from top to bottom and connects them last, because Brancher dereferences
// widgets that the two helper methods create. The global pointer is set once the form is complete.
TFrmChxDoss::TFrmChxDoss()
{
    // No close box: the user opens, creates or cancels.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMaximizeButtonHint);
    SetCaption(u"Ouverture"_s);
    resize(680, 440);
    setMinimumSize(560, 360);

    auto *layout = new QVBoxLayout(this);

    NGChxDoss = new ui::Grid(this, u"NGChxDoss"_s);
    // The headers must follow the order of the Colonne enum, since cells are addressed by its
    // values: the third one added, the name of the company file, is index 2, ColNomDoss.
    for (const QString &header : {u"N° Dossier"_s, u"Réf."_s, u"Nom du dossier"_s, u"Nom de la société"_s,
                                  u"Nm Fichier Bdd"_s, u"Nm Fichier Imp"_s})
        NGChxDoss->AddColumn(header);
    // Hidden from the user but still filled: opening and deleting read the id and the file names
    // back from these cells.
    for (int column : {ColId, ColFichierBdd, ColFichierImp})
        NGChxDoss->setColumnHidden(column, true);
    NGChxDoss->setColumnWidth(ColRef, 70);
    NGChxDoss->setColumnWidth(ColNomDoss, 260);
    NGChxDoss->horizontalHeader()->setStretchLastSection(true);
    NGChxDoss->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets eventFilter see Enter in the grid before the grid handles it.
    NGChxDoss->installEventFilter(this);
    layout->addWidget(NGChxDoss, 1);

    PopupMenuChxDoss = new ui::PopupMenu(this, u"PopupMenuChxDoss"_s);
    Ouvrircedossier1 = PopupMenuChxDoss->AddItem(u"Ouvrircedossier1"_s, u"Ouvrir ce dossier ..."_s);

    CreerIdentification(*layout);
    CreerBoutons(*layout);

    sStatusBar1 = new ui::StatusBar(this, u"sStatusBar1"_s);
    layout->addWidget(sStatusBar1);

    Brancher();

    FrmChxDoss = this;
}

// The user and password of a protected company.
void TFrmChxDoss::CreerIdentification(QVBoxLayout &Page)
{
    PanelIdentification = new ui::Panel(this, u"PanelIdentification"_s);
    PanelIdentification->setFrameShape(QFrame::StyledPanel);
    auto *ident = new QGridLayout(PanelIdentification);
    LblDossProtege = new ui::Label(PanelIdentification, u"LblDossProtege"_s, u"Dossier avec mot de passe >"_s);
    LblChxUser = new ui::Label(PanelIdentification, u"LblChxUser"_s, u"Choix utilisateur:"_s);
    // Typing chooses nothing, not even by the first letter: only picking an
    // entry does.
    CbxChxUser = new ui::ComboBox(PanelIdentification, u"CbxChxUser"_s);
    CbxChxUser->OnKeyPress = [](QChar &Key) { Key = QChar(); };
    CbxChxUser->setMinimumWidth(200);
    LblMdp = new ui::Label(PanelIdentification, u"LblMdp"_s, u"Mot de passe:"_s);
    EdtMdp = new ui::Edit(PanelIdentification, u"EdtMdp"_s);
    EdtMdp->SetMaxLength(15);
    EdtMdp->setEchoMode(QLineEdit::Password);
    ident->addWidget(LblDossProtege, 0, 0, 2, 1);
    ident->addWidget(LblChxUser, 0, 1);
    ident->addWidget(CbxChxUser, 0, 2);
    ident->addWidget(LblMdp, 1, 1);
    ident->addWidget(EdtMdp, 1, 2);
    ident->setColumnStretch(0, 1);
    Page.addWidget(PanelIdentification);
}

// The commands, and the tool bar kept hidden that repeats them.
void TFrmChxDoss::CreerBoutons(QVBoxLayout &Page)
{
    auto *buttons = new QHBoxLayout;
    BtnCreaNvDoss = new ui::Button(this, u"BtnCreaNvDoss"_s, u"Nouveau dossier"_s);
    BtnSuppDoss = new ui::SpeedButton(this, u"BtnSuppDoss"_s);
    BtnSuppDoss->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    sSpeedButton4 = new ui::SpeedButton(this, u"sSpeedButton4"_s, u"OUVRIR"_s);
    BtnOuvrirDossier = new ui::Button(this, u"BtnOuvrirDossier"_s, u"VALIDER"_s);
    // Enter pressed in a field such as the password triggers this button; Enter in the grid is
    // caught by eventFilter instead.
    BtnOuvrirDossier->setDefault(true);
    sSpeedButton1 = new ui::SpeedButton(this, u"sSpeedButton1"_s, u"ANNULER"_s);
    buttons->addWidget(BtnCreaNvDoss);
    buttons->addWidget(BtnSuppDoss);
    buttons->addStretch(1);
    buttons->addWidget(sSpeedButton4);
    buttons->addWidget(BtnOuvrirDossier);
    buttons->addWidget(sSpeedButton1);
    Page.addLayout(buttons);

    ToolBar1 = new ui::Panel(this, u"ToolBar1"_s);
    auto *tools = new QHBoxLayout(ToolBar1);
    ToolBtnAbandon = new ui::SpeedButton(ToolBar1, u"ToolBtnAbandon"_s, u"Abandonner"_s);
    ToolBtnCreaNvDossier = new ui::SpeedButton(ToolBar1, u"ToolBtnCreaNvDossier"_s, u"Créer un nouveau dossier"_s);
    ToolBtnSuppDossier = new ui::SpeedButton(ToolBar1, u"ToolBtnSuppDossier"_s);
    ToolBtnSuppDossier->setIcon(BtnSuppDoss->icon());
    BtnCreaNvDossBis = new ui::Button(ToolBar1, u"BtnCreaNvDossBis"_s, u"Nouveau dossier"_s);
    BtnSuppDossBis = new ui::Button(ToolBar1, u"BtnSuppDossBis"_s);
    BtnSuppDossBis->setIcon(BtnSuppDoss->icon());
    for (QWidget *w : std::initializer_list<QWidget *>{ToolBtnAbandon, ToolBtnCreaNvDossier, ToolBtnSuppDossier,
                                                        BtnCreaNvDossBis, BtnSuppDossBis})
        tools->addWidget(w);
    ToolBar1->hide();
    Page.addWidget(ToolBar1);
}

// Opening, creating, deleting and cancelling, each from all its commands.
void TFrmChxDoss::Brancher()
{
    auto ouvrir = [this] { BtnOuvrirDossierClick(); };
    auto creer = [this] { LanctCreationNvDoss(); };
    auto supprimer = [this] { ToolBtnSuppDossierClick(); };
    auto abandon = [this] { ToolBtnAbandonClick(); };
    // Filling the list or selecting a row from code would otherwise start the protection queries
    // on a half-filled grid, or run them twice.
    NGChxDoss->OnSelectCell = [this] {
        if (!FRemplissage)
            NGChxDossSelectCell();
    };
    NGChxDoss->OnDblClick = ouvrir;
    QObject::connect(NGChxDoss, &QWidget::customContextMenuRequested, this,
                     [this](const QPoint &at) { PopupMenuChxDoss->Popup(NGChxDoss->viewport()->mapToGlobal(at)); });
    Ouvrircedossier1->OnClick = ouvrir;
    BtnOuvrirDossier->OnClick = ouvrir;
    sSpeedButton4->OnClick = ouvrir;
    sSpeedButton1->OnClick = abandon;
    ToolBtnAbandon->OnClick = abandon;
    for (auto *b : {BtnCreaNvDoss, BtnCreaNvDossBis})
        b->OnClick = creer;
    ToolBtnCreaNvDossier->OnClick = creer;
    for (auto *b : {BtnSuppDoss, ToolBtnSuppDossier})
        b->OnClick = supprimer;
    BtnSuppDossBis->OnClick = supprimer;

    // Creating needs the company settings form; until it is there the
    // commands that create are shown disabled.
    const bool creation = TFormOpeners::Instance().Has(formes::GestionDossier);
    for (QWidget *w : std::initializer_list<QWidget *>{BtnCreaNvDoss, ToolBtnCreaNvDossier, BtnCreaNvDossBis})
        w->setEnabled(creation);
}

// If the form goes away while the application is minimized from it, the main window must stop
// sending it events. The global is cleared only when it still designates this form, so that
// another chooser created since keeps its registration.
TFrmChxDoss::~TFrmChxDoss()
{
    if (OldRestore)
        OldRestore->removeEventFilter(this);
    if (FrmChxDoss == this)
        FrmChxDoss = nullptr;
}

void TFrmChxDoss::Info(const QString &text) { Principal->TskMessageBox(0, QString(), QString(), text, kRemarque, 64); }

// The order matters. The list is loaded first, then the panel is shown if there are rows, and the
// preselection comes last because its row handler may hide the panel again for an unprotected
// company. Swapping the last two would show the password fields for a company that needs none.
void TFrmChxDoss::FormShow()
{
    FFermetureAutorisee = false;
    ChargtLwDoss();
    PanelIdentification->setVisible(NGChxDoss->RowCount() > 0);
    PreSelectionOuverture();
    // Each showing starts with cancelling permitted; Abandonner refuses only while this holds "Y".
    VPblNvApresBascultParMnPrBlocBntAbandonYN = u"N"_s;
}

// Reloads the grid from the company register, leaving nothing selected on purpose: FormShow
// preselects a row afterwards, while a deletion just reloads.
void TFrmChxDoss::ChargtLwDoss()
{
    FRemplissage = true;
    // The destructor puts the flag and the repainting back on every way out, an exception from the
    // query included. Without it a failed load would leave the grid frozen and deaf to selections.
    struct Fin {
        TFrmChxDoss &f;
        ~Fin()
        {
            f.FRemplissage = false;
            f.NGChxDoss->setUpdatesEnabled(true);
        }
    } fin{*this};
    NGChxDoss->setUpdatesEnabled(false);
    NGChxDoss->ClearRows();
    // This query object is shared with the deletion, so it is closed before its text is replaced
    // and closed again after the last row.
    TKLDQuery &query = *Principal->qQueryGlob3;
    query.Close();
    // A deletion sets the visible flag to 'N', which is what takes a company out of this list.
    // Rows marked as archives are left out as well.
    query.SetSQLText("SELECT TbGlob_IdDoss, TbGlob_NomDoss, TbGlob_NomFichierBase, TbGlob_NomSte, "
                     "TbGlob_NomFichierImpression, TbGlob_DossRefExt FROM TbGlob WHERE TbGlob_VisibleY_N = 'Y' "
                     "AND TbGlob_EstUneArchiveY_N = 'N'");
    query.Open();
    const auto text = [&](int field) {
        const TField &f = query.Fields(field);
        // A null column becomes an empty cell; the opening and the deletion test for empty cells
        // later.
        return f.IsNull() ? QString() : QString::fromStdString(f.AsString());
    };
    for (query.First(); !query.Eof(); query.Next()) {
        const int row = NGChxDoss->AddRow();
        // Field numbers follow the SELECT, not the grid: field 5, the external reference, goes to
        // ColRef, which is column 1, and field 4, the print file, to ColFichierImp, column 5.
        NGChxDoss->SetCell(ColId, row, text(0));
        NGChxDoss->SetCell(ColNomDoss, row, text(1));
        NGChxDoss->SetCell(ColFichierBdd, row, text(2));
        NGChxDoss->SetCell(ColNomSte, row, text(3));
        NGChxDoss->SetCell(ColFichierImp, row, text(4));
        NGChxDoss->SetCell(ColRef, row, text(5));
    }
    query.Close();
}

void TFrmChxDoss::Selectionner(int row)
{
    // The flag mutes the grid's own callback, and the handler is then called directly. It
    // therefore runs once whether or not the grid reports the change.
    FRemplissage = true;
    NGChxDoss->SetSelectedRow(row);
    FRemplissage = false;
    NGChxDossSelectCell();
}

// Selects the company whose id EtapesOuvertureDossier saved at the last opening. With ids 3, 7 and
// 9 listed and "7" saved, row 1 is selected. The first row is taken when nothing was saved or when
// that company is no longer listed; an empty list selects nothing.
void TFrmChxDoss::PreSelectionOuverture()
{
    try {
        bool trouve = false;
        if (ExisteRegistreDoss(u"PosLngOuvDoss"_s)) {
            const QString last = LectRegistreDoss(u"PosLngOuvDoss"_s).trimmed();
            // The scan does not stop at a match, so if an id appeared twice the later row would
            // stay selected.
            for (int row = 0; row < NGChxDoss->RowCount(); ++row)
                if (NGChxDoss->Cell(ColId, row).trimmed() == last) {
                    Selectionner(row);
                    trouve = true;
                }
        }
        if (!trouve && NGChxDoss->RowCount() > 0)
            Selectionner(0);
    } catch (const std::exception &) {
        ui::Abort();
    }
}

// Reads the protection of the selected company and prepares the user list for it. No row, or a row
// without id, leaves the previous state untouched.
void TFrmChxDoss::NGChxDossSelectCell()
{
    const int row = NGChxDoss->SelectedRow();
    if (NGChxDoss->RowCount() == 0 || row < 0)
        return;
    const QString id = NGChxDoss->Cell(ColId, row).trimmed();
    if (id.isEmpty())
        return;
    // The id passes through an integer before it is joined to the statements, so a cell with other
    // text cannot become part of the SQL.
    const QString ste = QString::number(EntierStrict(id));
    const QString protection =
        Principal->InterroXG(u"SELECT ParamBAVAL FROM ParamBATB WHERE ParamBAIDSTE = "_s + ste);
    if (protection == u"O") {
        // The table says "O" for a protected company; the rest of the form tests for "Y".
        DdeProtection = u"Y"_s;
        PanelIdentification->show();
        const QString admin = Principal->InterroXG(
            u"SELECT LogUsrID FROM LogUsrTBL WHERE LogUsrTYPE = 'A' AND LogUsrIDSTE = "_s + ste);
        CbxChxUser->Clear();
        Principal->ChargtTslCbxGlobUsr(ste);
        // Looks for the administrator's position so that he is proposed first. With administrator
        // 12 and users 5, 12 and 20, choisi becomes 1. It stays -1 when he is not in the list, and
        // the first user is then proposed.
        int choisi = -1;
        for (int i = 0; i < Principal->TslCbx.Count(); ++i) {
            // Each entry carries its user id as attached object; AcceptOuvProtect reads it back to
            // find the password.
            CbxChxUser->AddItem(Principal->TslCbx.Strings(i), Principal->TslCbx.Objects(i));
            if (!admin.isEmpty() && QString::number(Principal->TslCbx.Objects(i)) == admin.trimmed())
                choisi = i;
        }
        if (CbxChxUser->Count() == 0)
            CbxChxUser->SetText(QString());
        else if (admin.isEmpty())
            CbxChxUser->SetText(u"Créez des utilisateurs... >> "_s);
        else
            CbxChxUser->SetItemIndex(choisi < 0 ? 0 : choisi);
    } else if (protection == u"N") {
        DdeProtection = u"N"_s;
        PanelIdentification->hide();
    }
}

// Answers "Y" to go on and "N" after telling the user why not. The empty answer, given when no
// protection state is known, also refuses, since both callers compare with "Y". On success for a
// protected company it replaces the connected user in the main window, a side effect that the
// deletion has to undo.
QString TFrmChxDoss::AcceptOuvProtect(int InfosSte)
{
    if (DdeProtection == u"N")
        return u"Y"_s;
    if (DdeProtection != u"Y")
        return {};
    try {
        // Only this blank test trims; the comparison below receives the text exactly as typed, so
        // leading and trailing spaces count.
        if (EdtMdp->Text().trimmed().isEmpty()) {
            Info(u"Saisir un mot de passe  ...\r"_s);
            return u"N"_s;
        }
        const int index = CbxChxUser->ItemIndex();
        // Reached when the company has no users or when only a text is displayed in the combo. The
        // throw ends in the handler below, which shows the general error and refuses.
        if (index < 0)
            throw std::runtime_error("no user chosen");
        // The company is part of the condition, so a user id belonging to another company finds no
        // password here.
        const QString condition = u" AND LogUsrIDSTE = "_s + QString::number(InfosSte);
        const QString user = u" WHERE LogUsrID = "_s + QString::number(CbxChxUser->Object(index)) + condition;
        const QString stored = Principal->InterroXG(u"SELECT LogUsrMPD FROM LogUsrTBL"_s + user);
        if (!MotDePasseConvient(EdtMdp->Text(), stored)) {
            Info(u"Ce mot de passe ne convient pas ...\r"_s);
            return u"N"_s;
        }
        // The user connected so far gives way, whether or not the name and
        // level can be read.
        Principal->StrNomUtils.clear();
        Principal->StrNiveauUtilsActuel.clear();
        Principal->IdSteUtils = QString::number(InfosSte);
        try {
            Principal->StrNomUtils = Principal->InterroXG(u"SELECT LogUsrIDNM FROM LogUsrTBL"_s + user);
            Principal->StrNiveauUtilsActuel = Principal->InterroXG(u"SELECT LogUsrTYPE FROM LogUsrTBL"_s + user);
        } catch (const std::exception &) {
            // The password was right: the opening goes on without the name.
        }
        return u"Y"_s;
    } catch (const std::exception &) {
        Info(u"Erreur pendant l'ouverture du programme ...\r"_s);
        return u"N"_s;
    }
}

// Checks that a row with an id is selected, then has the identification accepted before the
// opening starts. An abort is passed on without a second message, while other errors, such as an
// id that is not an integer, are reported here.
void TFrmChxDoss::BtnOuvrirDossierClick()
{
    try {
        if (NGChxDoss->RowCount() == 0) {
            Info(kCreezDossier + u'\r');
            return;
        }
        const int row = NGChxDoss->SelectedRow();
        if (row < 0) {
            Info(kChoisirLigne);
            return;
        }
        const QString id = NGChxDoss->Cell(ColId, row).trimmed();
        if (id.isEmpty()) {
            Info(u"Dossier non repérable. Relancer l'application ... Merci.\r"_s);
            return;
        }
        if (AcceptOuvProtect(EntierStrict(id)) == u"Y")
            LanctOuvertureDossier();
    } catch (const SilentAbort &) {
        throw;
    } catch (const std::exception &) {
        Info(kCreezDossier);
    }
}

// Switches the main window to the selected company. Whatever can be checked from the row and the
// disk is checked first, because once the databases are closed the previous company is gone. The
// form closes with mrOk only after all the steps have run; an exception on the way shows a message
// and leaves the chooser on screen.
void TFrmChxDoss::LanctOuvertureDossier()
{
    try {
        sStatusBar1->SetPanelText(0, u"Ouverture du fichier ..."_s);
        const int row = NGChxDoss->SelectedRow();
        if (row < 0)
            throw std::runtime_error("no row");
        const QString nomBase = NGChxDoss->Cell(ColFichierBdd, row);
        QString nomImp = NGChxDoss->Cell(ColFichierImp, row);
        // The print file name is optional in the register, so a default replaces it; the other
        // names below are required.
        if (nomImp.isEmpty())
            nomImp = u"RezuvoraImp.kld"_s;
        QString id = NGChxDoss->Cell(ColId, row).trimmed();
        const QString nomDossier = NGChxDoss->Cell(ColNomDoss, row);
        if (nomBase.isEmpty()) {
            ui::ShowMessage(u"Absence Nom Base"_s);
            return;
        }
        if (id.isEmpty()) {
            ui::ShowMessage(u"Absence Repertoire Dossier"_s);
            return;
        }
        if (nomDossier.isEmpty()) {
            ui::ShowMessage(u"Absence Nom Dossier"_s);
            return;
        }
        // The id names a registry key and goes into statements: an integer.
        id = QString::number(EntierStrict(id));
        TPrincipal &p = *Principal;
        // The parts are joined without any separator, so the folder strings must already carry
        // theirs.
        const QString chemin = p.DossChemAppliLoc + p.StrMilieuDossBaseDt + nomBase;
        // A missing file opens nothing: the company open so far stays open
        // and the user chooses again.
        if (!platform::FileExists(chemin)) {
            Info(kFichierAbsent);
            sStatusBar1->SetPanelText(0, QString());
            return;
        }
        const QString cheminImp = p.DossChemAppliLoc + p.StrMilieuDossBaseImp + nomImp;
        // A consulted archive was opened read-only; a company file is not.
        p.KLDDatabase1->Close();
        p.KLDDatabase1->SetReadOnly(false);
        p.KLDDatabase1->SetDatabaseFileName(chemin.toStdString());
        p.KLDDatabase2->Close();
        p.KLDDatabase2->SetReadOnly(false);
        p.KLDDatabase2->SetDatabaseFileName(cheminImp.toStdString());
        p.NomBaseDt = nomBase;
        p.NomBaseImp = nomImp;
        p.CheminCompletBddPpal = chemin;
        p.CheminCompletBddPpalIMPR = cheminImp;
        // Runs as soon as the database designates the new file, ahead of the reads of the
        // company's settings further down.
        MettreANiveauDossier(*p.KLDDatabase1);
        p.ConsultArchiveYN.clear();
        // Nobody stays connected from one company to the next: only the user
        // just identified for a protected company is.
        if (DdeProtection != u"Y") {
            p.StrNomUtils.clear();
            p.StrNiveauUtilsActuel.clear();
            p.IdSteUtils.clear();
        }
        p.IdLgnGlobBddPpal = id;
        p.IdLgnGlobBddPpalRegistre = id;
        p.NomEtExtFichierBddOuvert = nomBase;
        p.NomDuDossierOuvert = nomDossier;
        p.NomDeLaSocieteOuverte = NGChxDoss->Cell(ColNomSte, row);
        p.SetCaption(u"Quivane  --  ["_s + nomDossier + u']');
        // A year split that a kill interrupted is completed or undone now,
        // before anything reads the company.
        ReprendreArchive(p);
        p.MajNgTabul(QString());
        // The printed-invoice lock is the opened company's own setting.
        try {
            // Any text in the column means "Y"; an empty answer means "N".
            p.OK_BLOQ_SAIMODFRES_YN =
                p.InterroX(u"SELECT TbDoss_DiversDoss FROM TbDoss WHERE TbDoss_IdDoss = "_s + QuotedStr(u"1"_s))
                        .isEmpty()
                    ? u"N"_s
                    : u"Y"_s;
        } catch (const SilentAbort &) {
            // Reported by the query service; the flag stays as it was.
        }
        p.MajNgTabul(QString());

        EtapesOuvertureDossier(this, id);

        VPblNvApresBascultParMnPrBlocBntAbandonYN.clear();
        // Set before the modal result so that the close that follows is not taken for a cancel by
        // FormCloseQuery, which at start-up would ask the program to end.
        FFermetureAutorisee = true;
        SetModalResult(ui::mrOk);
    } catch (const std::exception &) {
        Info(kErreurOuverture);
    }
}

// Works on the main window alone and touches no member of the chooser, which is why it can be
// static. The settings and document texts come first, then the id is remembered, then come the
// alert, the wordings and the reminders. A failure in one of the last three does not undo the
// opening.
void TFrmChxDoss::EtapesOuvertureDossier(QObject *Sender, const QString &Id)
{
    TPrincipal &p = *Principal;
    LanctParamRegistreTva(p);
    LanctParamMajAffichagePpalDocs();
    // PreSelectionOuverture reads this value the next time the chooser is shown.
    EcritRegistreDoss(u"PosLngOuvDoss"_s, Id);
    // Pending events, repaints included, are handled here, before an alert can hold up the rest.
    QCoreApplication::processEvents();

    // The company's alert message; a failure to read it opens anyway, and a
    // blank one (the example company asks for it without one) shows nothing.
    try {
        if (ParamDossier(u"MsgActivDossYN"_s) == u"Y") {
            const QString message =
                p.InterroX(u"SELECT TbDoss_MsgDossA1YN FROM TbDoss WHERE TbDoss_IdDoss = '1'"_s);
            if (!message.trimmed().isEmpty())
                p.AfficherAlerte(message);
        }
    } catch (const std::exception &) {
    }

    // For each wording the field and the combo are set before the main window is told to refresh.
    // A stored "2" gives code 2 and combo index 2; a missing or unreadable code gives 0 for both.
    p.IdNommageTiers = CodeNommage(u"IdNomTiers"_s);
    ChoisirDansCombo(u"CbxNommageTiers"_s, p.IdNommageTiers);
    p.MajEcrPpalIdNommageTiers(Sender);
    p.IdNommageAffNomDoc = CodeNommage(u"IdAffDocs"_s);
    ChoisirDansCombo(u"CbxNommageDocs"_s, p.IdNommageAffNomDoc);
    p.MajEcrPpalIdNommageAffNomsDocs(Sender);

    try {
        p.ArmerChargementRappels();
    } catch (const std::exception &) {
        // The company is open; its reminders wait for the next opening.
    }
}

void TFrmChxDoss::LanctParamMajAffichagePpalDocs()
{
    TPrincipal &p = *Principal;
    // The order of this table is a contract with the column names built below: document by
    // document, and within each Tel, Fax, Ape, Srt. TbAffDoc_EdtApeDoc3 is result 2 * 4 + 2 = 10
    // and lands in champs[10], AffDoc_EdtApeDoc3. Adding a kind or a document means changing both
    // places alike.
    QString *const champs[] = {
        &p.AffDoc_EdtTelDoc1, &p.AffDoc_EdtFaxDoc1, &p.AffDoc_EdtApeDoc1, &p.AffDoc_EdtSrtDoc1,
        &p.AffDoc_EdtTelDoc2, &p.AffDoc_EdtFaxDoc2, &p.AffDoc_EdtApeDoc2, &p.AffDoc_EdtSrtDoc2,
        &p.AffDoc_EdtTelDoc3, &p.AffDoc_EdtFaxDoc3, &p.AffDoc_EdtApeDoc3, &p.AffDoc_EdtSrtDoc3,
        &p.AffDoc_EdtTelDoc4, &p.AffDoc_EdtFaxDoc4, &p.AffDoc_EdtApeDoc4, &p.AffDoc_EdtSrtDoc4,
        &p.AffDoc_EdtTelDoc5, &p.AffDoc_EdtFaxDoc5, &p.AffDoc_EdtApeDoc5, &p.AffDoc_EdtSrtDoc5,
        &p.AffDoc_EdtTelDoc6, &p.AffDoc_EdtFaxDoc6, &p.AffDoc_EdtApeDoc6, &p.AffDoc_EdtSrtDoc6,
    };
    QStringList colonnes;
    for (int doc = 1; doc <= 6; ++doc)
        for (const char *kind : {"Tel", "Fax", "Ape", "Srt"})
            colonnes << u"TbAffDoc_Edt%1Doc%2"_s.arg(QLatin1String(kind)).arg(doc);
    p.InterroLigneX(u"SELECT "_s + colonnes.join(u", "_s) + u" FROM TbAffDoc WHERE TbAffDoc_IdDoss = "_s +
                    QuotedStr(u"1"_s));
    const int n = static_cast<int>(std::size(champs));
    // Results that are missing empty their field, so that the texts of the company opened before
    // do not remain on the new one's documents.
    for (int i = 0; i < n; ++i)
        *champs[i] = i < p.TslIntLx.Count() ? p.TslIntLx.Strings(i) : QString();
}

// The buttons leading here are disabled by Brancher when no opener is registered for this form.
void TFrmChxDoss::LanctCreationNvDoss()
{
    TFormOpeners::Instance().Open(*Principal, formes::GestionDossier, DemandeNouveauDossier());
}

// Takes a company out of the list after the identification, an administrator check if it is
// protected, and two confirmations. It deletes no file: the register row is marked as not visible
// and the list is loaded again.
void TFrmChxDoss::ToolBtnSuppDossierClick()
{
    try {
        if (NGChxDoss->RowCount() == 0) {
            Info(u"Suppression impossible: "_s + kCreezDossier + u'\r');
            return;
        }
        const int row = NGChxDoss->SelectedRow();
        if (row < 0) {
            Info(kChoisirLigne);
            return;
        }
        const QString id = NGChxDoss->Cell(ColId, row).trimmed();
        if (id.isEmpty()) {
            ui::ShowMessage(u"abscence Repertoire Dossier (repérage)"_s);
            return;
        }
        const int ste = EntierStrict(id);
        // The identification asked here serves the deletion only: the user
        // connected to the open company stays.
        TPrincipal &ppal = *Principal;
        // AcceptOuvProtect overwrites these three fields on success, so they are copied first. The
        // administrator test must read them between the call and the restoring: done later, it
        // would judge the user of the open company instead of the one just identified.
        const QString nom = ppal.StrNomUtils, niveau = ppal.StrNiveauUtilsActuel, idSte = ppal.IdSteUtils;
        const QString accepte = AcceptOuvProtect(ste);
        const bool admin = ppal.StrNiveauUtilsActuel == u"A" && ppal.IdSteUtils == QString::number(ste);
        ppal.StrNomUtils = nom;
        ppal.StrNiveauUtilsActuel = niveau;
        ppal.IdSteUtils = idSte;
        if (accepte != u"Y")
            return;
        // A right password is not enough for a protected company; the identified user must also
        // have level "A" in that same company. An unprotected company skips this test.
        if (DdeProtection == u"Y" && !admin) {
            Info(u"Seul un administrateur peut supprimer un dossier protégé. Merci.\r"_s);
            return;
        }
        if (Principal->TskMessageDlgBs(0, QString(), QString(), u"Voulez-vous supprimer ce dossier ?"_s,
                                       ui::MsgDlgType::Custom, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
            return;
        if (Principal->TskMessageDlgBs(0, QString(), QString(),
                                       u"Confirmation - Voulez vous vraiment supprimer ce dossier ?"_s,
                                       ui::MsgDlgType::Custom, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
            return;
        // Only the register row changes: the company that is open stays
        // open, with its components, paths and title.
        const QString nomBase = NGChxDoss->Cell(ColFichierBdd, row);
        const QString nomDossier = NGChxDoss->Cell(ColNomDoss, row);
        if (nomBase.isEmpty()) {
            ui::ShowMessage(u"abscence Nom Base"_s);
            return;
        }
        if (nomDossier.isEmpty()) {
            ui::ShowMessage(u"abscence nom Dossier"_s);
            return;
        }
        const TPrincipal &p = *Principal;
        // A company whose data file cannot be found keeps its register row and stays listed.
        if (!platform::FileExists(p.DossChemAppliLoc + p.StrMilieuDossBaseDt + nomBase)) {
            Info(kFichierAbsent);
            return;
        }
        TKLDQuery &query = *Principal->qQueryGlob3;
        try {
            // The shared query is closed before its text changes, and again on success and on
            // failure, so that the reload finds it free.
            query.Close();
            query.SetSQLText(("UPDATE TbGlob SET TbGlob_VisibleY_N = 'N' WHERE TbGlob_IdDoss = " +
                              std::to_string(ste)));
            query.ExecSQL();
            query.Close();
        } catch (const std::exception &) {
            query.Close();
            ui::ShowMessage(u"Problème lors de l'accès à la base"_s);
            ui::Abort();
        }
        Info(u"Dossier supprimé.\r"_s);
        ChargtLwDoss();
    } catch (const SilentAbort &) {
        throw;
    } catch (const std::exception &) {
        Info(kErreurOuverture);
    }
}

// Decides whether a cancel is allowed and carries out its consequences. It is called from the
// cancel buttons and from FormCloseQuery, and must run once per cancel because at start-up it
// emits FinApplication.
bool TFrmChxDoss::Abandonner()
{
    if (VPblNvApresBascultParMnPrBlocBntAbandonYN == u"Y") {
        Info(u"Choix impossible. Merci de sélectionner un dossier dans la liste ou de créer un nouveau "
             u"dossier...\r"_s);
        return false;
    }
    VPblNvApresBascultParMnPrBlocBntAbandonYN.clear();
    // Opened from the switch command, a cancel just returns to the company already open. Otherwise
    // the program has to end, and the flag is set before the signal so that a receiver already
    // finds it true.
    if (TypeAppel != u"App") {
        FinApplicationDemandee = true;
        emit FinApplication();
    }
    return true;
}

void TFrmChxDoss::ToolBtnAbandonClick()
{
    if (!Abandonner())
        return;
    // Without this, closing would pass through FormCloseQuery and run Abandonner a second time.
    FFermetureAutorisee = true;
    SetModalResult(ui::mrCancel);
}

void TFrmChxDoss::FormCloseQuery(bool &CanClose)
{
    // A close that does not come from the form's own buttons is a cancel.
    if (!FFermetureAutorisee)
        CanClose = Abandonner();
}

void TFrmChxDoss::changeEvent(QEvent *event)
{
    ui::Form::changeEvent(event);
    // Maximizing and restoring raise the same event, so the new state is tested too.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        ui::RunHandler([this] { MinimiserApplication(); });
}

void TFrmChxDoss::MinimiserApplication()
{
    QWidget *main = Principal;
    // OldRestore also serves as the mark that a minimizing is in progress; a second one is ignored
    // until the main window has been restored.
    if (!main || OldRestore)
        return;
    main->setEnabled(true);
    main->showMinimized();
    OldRestore = main;
    // Installed after the minimizing, so the filter waits for the next change. eventFilter also
    // ignores changes that leave the main window minimized.
    main->installEventFilter(this);
}

// Serves two watched objects: the grid, where Enter opens the selected company, and the main
// window while it is minimized from here.
bool TFrmChxDoss::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == NGChxDoss && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ui::RunHandler([this] { BtnOuvrirDossierClick(); });
            // The key is consumed, so the grid does not also act on it and the opening is not
            // started twice.
            return true;
        }
    }
    if (OldRestore && watched == OldRestore && event->type() == QEvent::WindowStateChange &&
        !(OldRestore->windowState() & Qt::WindowMinimized)) {
        // The watch ends before the chooser is shown again, so one restore brings it back once and
        // a later minimizing can start afresh.
        OldRestore->removeEventFilter(this);
        OldRestore = nullptr;
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
    }
    return ui::Form::eventFilter(watched, event);
}

// -- The main window's switch command

void TPrincipal::Basculerversunautredossier1Click()
{
    auto chooser = ui::Form::Create<TFrmChxDoss>();
    // Set before the form is shown, because Abandonner reads it: with "App", cancelling closes the
    // chooser and leaves the program running.
    chooser->TypeAppel = u"App"_s;
    chooser->VPblOuvertureParMnPplBascltYN = u"Y"_s;
    chooser->ShowModal();
}
