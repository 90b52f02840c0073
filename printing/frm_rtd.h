#pragma once
// The donation receipt of an association: the donor chosen among the
// customers, the object, the kind of beneficiary organisation and the dates
// of its first page, the amount in figures and in words, the date of the
// donation and the four choices of its second page. "Editer le reçu au titre
// des dons." hands them to the print engine, which draws the two pages over
// the receipt form's picture. The receipt number follows on from one receipt
// to the next, and the user's last choices come back, in per-company
// registry values; nothing is written to the database.
// frm_rtd.cpp holds the layout, opening and closing; frm_rtd_entry.cpp the
// number, dates, amount, printing and reset.

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

#include "app/core/openers/pick_targets.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

class QHBoxLayout;
class TAppSettingsRTD;
class TFormRequest;
class TPrincipal;

class TFrmRTD : public ui::Form, public TPartyPickTarget {
    Q_OBJECT
public:
    explicit TFrmRTD(TPrincipal &Principal);
    ~TFrmRTD() override;

    // The donor the customer list hands over, under the labels' names.
    void AppliquerRequete(const TFormRequest &Requete);

    // ---- Controls
    ui::Label *LblEntete;
    ui::GroupBox *GbxDonateur;
    ui::Button *BtnChangementDonat;
    ui::Label *LblNomDonateur, *LblAdrADonateur, *LblAdrBDonateur, *LblCPDonateur, *LblVilleDonateur;
    ui::Edit *EdtObjetDonA, *EdtObjetDonB;
    ui::GroupBox *GbxNumDate;
    ui::Edit *EdtNumRecuDon, *EdtJour;
    ui::ComboBox *CbxMois, *CbxAn;
    ui::PageControl *PgcInfos;
    ui::TabSheet *TabInfosRecu;
    ui::ComboBox *CbxPA1;
    ui::Label *LblNomBeneficiaire;
    ui::Edit *EdtJourCaseA, *EdtJourCaseB, *EdtJourCaseC;
    ui::ComboBox *CbxMoisCaseA, *CbxAnCaseA, *CbxMoisCaseB, *CbxAnCaseB, *CbxMoisCaseC, *CbxAnCaseC;
    ui::Edit *EdtAutreOrganisme;
    ui::GroupBox *GbxMontants;
    ui::Edit *EdtSommeDonChiffre, *EdtSommeDonLettre, *EdtJourDon;
    ui::ComboBox *CbxMoisDon, *CbxAnDon;
    ui::ComboBox *CbxPB1;
    ui::GroupBox *GbxFormeDon, *GbxNatureDon, *GbxModeVersement;
    ui::ComboBox *CbxPB2, *CbxPB3, *CbxPB4;
    ui::Button *NxToolButton1, *NxToolButton2, *NxToolButton3;

    // ---- Fields
    QString INF_NOM_BENEF, INF_ADRESSEA_BENEF, INF_ADRESSEB_BENEF, INF_CP_BENEF, INF_VILLE_BENEF;
    QString SauvAnneeEnCours;
    QString PourMemoNumDocInct;
    std::unique_ptr<TAppSettingsRTD> SettingsRTD;

    // The donor label while no donor is chosen.
    static const QString kSansDonateur;

    // ---- Operations
    void InitPA1();
    void InitPB1();
    void InitPB2();
    void InitPB3();
    void InitPB4();
    void AffichageCbxDates();
    void LectureBeneficiaire();
    void OuvLectureRegistre();
    void FermEcritureRegistre();
    void OuvertureRensEditNumDon();
    void IncrementNumDonEdition();
    void RecupRegistreNumDonFermeture();
    void BtnChangementDonatClick();
    void EdtSommeDonChiffreKeyPress(QChar &Key);
    void EdtSommeDonChiffreChange();
    void ControleDatesCbx();
    std::optional<QDate> AAAAAMMDDToDate(const QString &Value, int RetourMsg);
    // The lines of the missing-data question, each ended by CR LF.
    QString InformationsManquantes() const;
    void NxToolButton2Click();
    void LancementEditionDon();
    void NxToolButton3Click();
    void QuestionRemiseAZeroCtrls();
    void NxToolButton1Click() { Close(); }

    // TPartyPickTarget: the donor chosen in the customer picker.
    void RecevoirTiers(const TPickedParty &Tiers) override;
    void ChgtChoixTiersMajCtrls(const QString &) override {}

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormCloseQuery(bool &CanClose) override;
    void FormClose() override;

private:
    void Construire();
    ui::GroupBox *ConstruireDonateur();
    ui::GroupBox *ConstruireNumeroDate();
    ui::PageControl *ConstruireInformations();
    ui::GroupBox *ConstruireMontants();
    QHBoxLayout *ConstruireBoutons();
    void BrancherEvenements();
    // One date: day, month, year, the year combos offering the current year
    // minus 1 to plus 10.
    struct GroupeDate {
        ui::Edit *Jour;
        ui::ComboBox *Mois, *An;
    };
    GroupeDate Groupe(int Ordre) const;
    // The day edits' key filter, entry and exit checks.
    void BrancherJour(ui::Edit *Jour);
    // "yyyymmdd" of a date group.
    QString TexteDate(const GroupeDate &G) const;
    // Day, month number on two digits and year of a group; empty when its day is.
    struct Champs {
        QString Jour, Mois, An;
    };
    Champs ChampsDate(const GroupeDate &G) const;

    TPrincipal &Ppal;
};
