#pragma once
// The statistics form: sales, purchases or VAT on sales over a month, a week,
// a year, a day or a range of dates, global, by party, by product (purchase
// charge row) or for one chosen party or product. Each figure is one
// aggregate statement run when "Valider - Actualiser " is clicked; nothing is
// written.

#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"
#include "tools/statistics/stat_queries.h"

class TPrincipal;

class TFmStats : public ui::Form {
    Q_OBJECT
public:
    explicit TFmStats(TPrincipal &Principal);

    // The statement of the last statistic asked for, and the period tab.
    QString StrInterroLw;
    int ChoixPageNGPal = 0;

    ui::GroupBox *GbxSelection, *GbxTiers, *GbxProduits;
    ui::RadioButton *RbtnVentes, *RbtnAchats, *RbtnTva;
    ui::RadioButton *RbtnTiersGlobal, *RbtnTiersDetail, *RbtnTiersChoix;
    ui::ComboBox *CbxTiers;
    ui::RadioButton *RbtnPrdtGlobal, *RbtnPrdtDetail, *RbtnPrdtChoix;
    ui::ComboBox *CbxProduits;
    ui::PageControl *PageCtrl;
    ui::TabSheet *TabMensuel, *TabHebdo, *TabAnnuel, *TabJour, *TabDates;
    ui::ComboBox *CbxMoisM, *CbxAnneeM;
    ui::ComboBox *CbxSemaineH, *CbxAnneeH;
    ui::ComboBox *CbxAnneeA;
    ui::Edit *EdtJourJ;
    ui::ComboBox *CbxMoisJ, *CbxAnneeJ;
    ui::Edit *EdtJourDu, *EdtJourAu;
    ui::ComboBox *CbxMoisDu, *CbxAnneeDu, *CbxMoisAu, *CbxAnneeAu;
    ui::Grid *GrdStats;
    ui::Button *BtnAbandonner, *BtnValider;

    // The selection as the controls give it.
    TStatChoix Choix() const;

    void TypeClick();
    void PorteeClick();
    void PageCtrlChange();
    void BtnValiderClick();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    QWidget *ConstruireSelection(QWidget *Parent);
    QWidget *ConstruirePeriodes(QWidget *Parent);
    void ConstruireGrille();

    // The type's enabled and selected scopes; the headings and combo states.
    void AppliquerReglesType();
    void MajEntetes();
    // The lists read from the type's tables, then the fixed date lists.
    void ChargerListesPeriode();
    void ChargerTiersEtProduits();
    void ChargerListesDates();
    // Type change and opening: the lists, behind the progress window.
    void Charger(bool Ouverture);

    // The period condition of the tab shown; false after a message about a
    // date, which ends the statistic.
    bool Periode(bool Lignes, QString &Condition);
    void ChargerGrille(const TStatChoix &Choix);
    void Remarque(const QString &Texte, const QString &Titre = QStringLiteral("Remarque..."));

    TPrincipal &P;
};
