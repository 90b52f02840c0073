#pragma once
// The VAT series form: creates and deletes series, edits, adds, hides and
// deletes their rates, chooses the company's default rate, the series in
// force and the one scheduled to take over on a change date. Every handler
// writes at once; only the in-force flag, the change date and the company's
// VAT settings wait for the close, which is refused until they are complete.

#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"

class TFormRequest;
class TPrincipal;

class TFmGestTva : public ui::Form {
    Q_OBJECT
public:
    explicit TFmGestTva(TPrincipal &Principal);

    // With tva::IdNouveauTxToY, only moves the default-rate flag of the
    // series in force and is not shown (false, the modal result mrOk).
    bool AppliquerRequete(const TFormRequest &Requete);

    // Table and number of the series chosen as in force, of the scheduled
    // series and of the series shown in the grid.
    QString NmTableAncienActuel, IdTableAncienActuel;
    QString NmTableFuturChgt, IdTableFuturChgt;
    QString NmTableEnModif, IdTableEnModif;

    ui::Label *LblEntete;
    ui::GroupBox *PnlActuel, *PnlFutur, *PnlSeries;
    ui::Label *LblSerieActuelle, *LblNoteActuel;
    ui::ComboBox *CbxSerieActuelle;
    ui::CheckBox *ChkGererChgt;
    ui::Label *LblSerieAVenir, *LblNoteFutur;
    ui::ComboBox *CbxSerieAVenir;
    ui::GroupBox *GbxDateChgt;
    ui::Edit *EdtJourChgt;
    ui::ComboBox *CbxMoisChgt, *CbxAnneeChgt;
    ui::Label *LblSerieModif;
    ui::ComboBox *CbxSerieModif;
    ui::Button *BtnCreerSerie, *BtnSupprimerSerie;
    ui::Grid *GrdTaux;
    ui::Button *BtnSupprimerTaux, *BtnTauxDefaut;
    ui::GroupBox *GbxTaux;
    ui::Label *LblNumTaux, *LblIntitule, *LblTaux, *LblVisible;
    ui::Edit *EdtNumTaux, *EdtIntitule, *EdtTaux;
    ui::RadioButton *RbtnVisibleOui, *RbtnVisibleNon;
    ui::Button *BtnModifier, *BtnAjouterTaux;
    ui::Label *LblModif1, *LblModif2, *LblModif3;
    ui::Button *BtnValiderSortir;

    // The first column of the month list is January.
    static const QStringList &Mois();

    void ChargementForm();
    void ChargementGrille();
    void CbxSerieActuelleChange();
    void CbxSerieAVenirChange();
    void ChkGererChgtClick();
    void CbxMoisChgtChange();
    void CbxAnneeChgtChange();
    void EdtJourChgtExit();
    void EdtTauxExit();
    void CbxSerieModifChange();
    void GrdTauxSelectCell();
    void BtnModifierClick();
    void BtnAjouterTauxClick();
    void BtnSupprimerTauxClick();
    void BtnTauxDefautClick();
    void BtnCreerSerieClick();
    void BtnSupprimerSerieClick();

protected:
    void FormShow() override;
    void FormCloseQuery(bool &CanClose) override;

private:
    void Construire();
    QWidget *ConstruireSeries(QWidget *Parent);
    QWidget *ConstruireEditeur(QWidget *Parent);
    void RemplirListesSeries();
    void ViderEditeur();
    void Remarque(const QString &Text, const QString &Title = QStringLiteral("Remarque..."));
    bool Question(const QString &Text);
    // The series number of a list's chosen item; empty for a placeholder.
    static QString IdSerieChoisie(const ui::ComboBox &Combo);
    QString TableDeSerie(const QString &IdSerie);
    void EcrireReglage(const QString &Registre, const QString &Colonne, const QString &Valeur);
    bool DateChgt(QString &Iso);
    bool TauxUtilise(const QString &Code);

    TPrincipal &P;
};
