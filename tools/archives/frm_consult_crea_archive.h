#pragma once
// The archive form: lists the open company's archives, consults one
// read-only from the main window, withdraws one from the list, and splits
// the company's documents at a chosen year into a new archive pair.

#include <QList>

#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"

class TPrincipal;

class TFrmConsultCreaArchive : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmConsultCreaArchive(TPrincipal &Principal);

    // The sorted years of the company's documents, without duplicates.
    QList<int> ListeAnneeArchive;

    ui::Label *LblEntete;
    ui::PageControl *PageCtrl;
    ui::TabSheet *sTabSheet1, *sTabSheet2, *sTabSheet3;
    // First page.
    ui::GroupBox *GbxConsultation, *GbxCreation;
    ui::Button *BtnContinuerConsult, *BtnContinuerCreation, *BtnAbandonner1;
    ui::Label *LblImportant;
    // The list.
    ui::Label *LblListe;
    ui::Grid *GrdArchives;
    ui::Button *BtnConsulter, *BtnSupprimer, *BtnQuitter;
    // The creation.
    ui::Edit *EdtNomArchive;
    ui::ComboBox *CbxAnnee;
    ui::Button *BtnCreer, *BtnAbandonner3;

    void BtnContinuerConsultClick();
    void BtnContinuerCreationClick();
    void BtnConsulterClick();
    void BtnSupprimerClick();
    void BtnCreerClick();
    // Fills the list from the archive register.
    void ChargerListe();

protected:
    void FormShow() override;

private:
    QWidget *ConstruireAccueil();
    QWidget *ConstruireListe();
    QWidget *ConstruireCreation();
    void PreparerCreation();
    void Remarque(const QString &Texte, const QString &Titre = QStringLiteral("Remarque..."));
    void ViderGrillePrincipale();

    TPrincipal &P;
};
