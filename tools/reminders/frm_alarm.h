#pragma once
// The reminder form: lists, creates, modifies and deletes the open company's
// reminders (TbAlarmeClock), and shows the one the scheduler finds due, in
// reading mode, until the user deletes or reschedules it.

#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"

class QDateTime;
class TFormRequest;
class TPrincipal;

class TFrmAlarm : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmAlarm(TPrincipal &Principal);
    ~TFrmAlarm() override;

    // The request of the main window or of the scheduler.
    void AppliquerRequete(const TFormRequest &Request);

    QString TypSaiDiv;
    QString IdTypeOuverture;
    QString IdRplEnLectureActive;
    QString IdModifFcltf;
    QString IdElementModif;

    ui::PageControl *PageCtrl;
    ui::TabSheet *TabListe, *TabCreation, *TabOptions, *TabAffLecture;

    ui::Grid *GrdRappels;
    ui::Label *LblNbRappels;
    ui::Button *BtnFermer, *BtnNouveau, *BtnModifier, *BtnSupprimer;

    ui::Label *LblTitreCreation;
    ui::GroupBox *GbxDateHeure;
    ui::Edit *EdtJour, *EdtHeure, *EdtMinute;
    ui::ComboBox *CbxMois, *CbxAnnee;
    ui::Edit *EdtTitreRappel;
    ui::Memo *MemoRappel;
    ui::Button *BtnOptions, *BtnRetourListe, *BtnTerminer;

    ui::RadioButton *RbtnFichSonOui, *RbtnFichSonNon, *RbtnSonOui, *RbtnSonNon, *RbtnToasterOui, *RbtnToasterNon,
        *RbtnVisibleOui, *RbtnVisibleNon;
    ui::Edit *EdtFicCheminSon;
    ui::Button *BtnParcourir, *BtnViderChemin, *BtnRetourCreation1, *BtnRetourCreation2;

    ui::Edit *LectEdtTitreRappel, *LectEdtDateHeureInfos, *LectEdtLien;
    ui::Memo *LectMemoRappel;
    ui::Button *BtnOuvrirLien, *BtnMessageLu, *BtnModifierLecture;

    void ChargementListe();
    void BtnNouveauClick();
    void OuvrirModification(bool DepuisGrille);
    void BtnTerminerClick();
    void BtnSupprimerClick();
    void BtnMessageLuClick();
    void BtnModifierLectureClick();
    void BtnOuvrirLienClick();
    void BtnParcourirClick();
    // Checks a day, hour or minutes edit on leaving it; false when the value
    // is not a number.
    bool ControleEdit(ui::Edit *Edt);

protected:
    void FormShow() override;
    void FormCloseQuery(bool &CanClose) override;
    void FormClose() override;

private:
    void Construire();
    QWidget *PageListe();
    QWidget *PageCreation();
    QWidget *PageOptions();
    QWidget *PageLecture();
    void RemplirMoisAnnees();
    void Remarque(const QString &Texte);
    void Supprimer(const QString &Id);
    QString Selection() const;
    void SuivreLien();

    TPrincipal &P;
};
