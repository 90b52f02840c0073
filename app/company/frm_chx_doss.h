#pragma once
// The company file chooser: lists the company files of the workstation and
// opens one (with a user and password when it is protected), creates one or
// hides one from the list. It runs at start-up, where cancelling ends the
// program, and from the main window's switch command.

#include <QString>

#include "platform/ui/bars.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "platform/ui/text_controls.h"

class QVBoxLayout;

class TFrmChxDoss : public ui::Form {
    Q_OBJECT
public:
    TFrmChxDoss();
    ~TFrmChxDoss() override;

    // The grid's columns.
    enum Colonne { ColId, ColRef, ColNomDoss, ColNomSte, ColFichierBdd, ColFichierImp };

    ui::Grid *NGChxDoss;
    ui::PopupMenu *PopupMenuChxDoss;
    ui::MenuItem *Ouvrircedossier1;
    ui::Button *BtnOuvrirDossier;
    ui::SpeedButton *sSpeedButton4;
    ui::Button *BtnCreaNvDoss;
    ui::SpeedButton *BtnSuppDoss;
    ui::SpeedButton *sSpeedButton1;
    // Hidden repeats of abandon, create and delete.
    ui::Panel *ToolBar1;
    ui::SpeedButton *ToolBtnAbandon;
    ui::SpeedButton *ToolBtnCreaNvDossier;
    ui::SpeedButton *ToolBtnSuppDossier;
    ui::Button *BtnCreaNvDossBis;
    ui::Button *BtnSuppDossBis;
    ui::Panel *PanelIdentification;
    ui::Label *LblDossProtege;
    ui::Label *LblChxUser;
    ui::ComboBox *CbxChxUser;
    ui::Label *LblMdp;
    ui::Edit *EdtMdp;
    ui::StatusBar *sStatusBar1;

    // "Y" the selected company file asks for a user and password, "N" it
    // does not, empty before any row was selected.
    QString DdeProtection;
    // "App" when opened by the main window's switch command, empty at start-up.
    QString TypeAppel;
    QString VPblOuvertureParMnPplBascltYN;
    // "Y" once a company file was created from the switch command: the new
    // company is already the open one, so cancelling is refused.
    QString VPblNvApresBascultParMnPrBlocBntAbandonYN;
    // Set when cancelling at start-up: the program must end. Whoever showed
    // the chooser reads it before entering the message loop.
    bool FinApplicationDemandee = false;

    void ChargtLwDoss();
    void PreSelectionOuverture();
    // The row selection: protection of the selected company and its users.
    void NGChxDossSelectCell();
    // "Y" when the selected company file may be opened or deleted.
    QString AcceptOuvProtect(int InfosSte);
    void BtnOuvrirDossierClick();
    void LanctOuvertureDossier();
    // The steps of an opening once the main window points at the company's
    // files and holds its identity: settings mirror, document header texts,
    // last opened company, alert message, wordings and reminders. Also run by
    // a company creation that makes the new company the open one.
    static void EtapesOuvertureDossier(QObject *Sender, const QString &Id);
    static void LanctParamMajAffichagePpalDocs();
    void LanctCreationNvDoss();
    void ToolBtnSuppDossierClick();
    void ToolBtnAbandonClick();

signals:
    // Emitted with FinApplicationDemandee.
    void FinApplication();

protected:
    void FormShow() override;
    void FormCloseQuery(bool &CanClose) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreerIdentification(QVBoxLayout &Page);
    void CreerBoutons(QVBoxLayout &Page);
    void Brancher();
    // Selects row and runs the row selection once.
    void Selectionner(int row);
    // True when the chooser may close on a cancel; shows why not otherwise.
    bool Abandonner();
    void Info(const QString &text);
    // Minimizing the chooser minimizes the whole application; restoring the
    // main window brings the chooser back.
    void MinimiserApplication();

    bool FRemplissage = false;
    bool FFermetureAutorisee = false;
    // The main window watched for its restore while the application is
    // minimized from here.
    QWidget *OldRestore = nullptr;
};

// The chooser being shown, for the company settings form that creates a
// company from it (it reloads the list); nullptr when none is.
extern TFrmChxDoss *FrmChxDoss;
