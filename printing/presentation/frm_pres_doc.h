#pragma once
// "Présentation des documents": how the printed documents of the open
// company look, on four pages (logo and style, model and title, issuer zone
// and identity lines, footer mentions), each repeated for the four kinds of
// presentation::kGenres. The four inner page controls always show the same
// kind. Every way of leaving a page or a kind (another page, another tab,
// closing, the preview, the "Valider ..." buttons) saves it without asking.
//
// Defined by role: frm_pres_doc.cpp (structure, navigation, dispatchers),
// logo_page.cpp, model_page.cpp, issuer_page.cpp, footer_page.cpp.

#include <array>

#include "app/core/openers/form_openers.h"
#include "platform/ui/form.h"

class TPrincipal;

namespace presentation {
class TSauvegarde;
}

namespace ui {
class Button;
class CheckBox;
class ComboBox;
class Edit;
class GroupBox;
class Label;
class PageControl;
class Panel;
class RadioButton;
class SpeedButton;
class TabSheet;
} // namespace ui

class TFrmPresDoc : public ui::Form {
public:
    explicit TFrmPresDoc(TPrincipal &Principal);

    // Request fields.
    TSorteDoc TabPosDoc = sortes::Facture;
    int TabPosEvent = 0;
    TSorteDoc SurSelPresentEcrPpal = sortes::Facture;
    QString DebutShowFrm = QStringLiteral("N");
    QString BloqModif = QStringLiteral("N");

    // The opener's preparation: the page (0 to 3) and kind asked for.
    void Preparer(TSorteDoc Genre, int Page);
    // The request of the main window: the kind (TabPosDoc 1, 3, 4 or 5) and
    // the page (TabPosEvent 0 to 3); false, and nothing shown, for another.
    bool AppliquerRequete(const TFormRequest &Requete);

    void ActiveDoc(TSorteDoc Genre);
    void MajAffichageEventPosition(int Event, TSorteDoc Position);
    void MajAffichageEventPositionLblNomSimple(int Event, TSorteDoc Position);
    void CouplageEventPosition(int Event, TSorteDoc Position, const QString &Bouclage);
    static int ReclasstItemIdxCbx(TSorteDoc IndexDoc);

    // Logo and style page.
    void AffEvent0Maj();
    void Event0Maj();
    void Event0MajBouclage();
    void ChargtCbxModeleImpressLogo();
    void MajEdtsStyleDocInfos(TSorteDoc IdDocument, int IdStyle);
    // Model and title page.
    void AffEvent1Maj();
    void Event1Maj();
    void Event1MajBouclage();
    void ChargtCbxModeleImpress();
    // Issuer page.
    void AffEvent2Maj();
    void Event2Maj();
    void Event2MajBouclage();
    void MajRdbtnSurChgtChckBxAdrVueEnsembleSeule();
    void DemandeRepriseTelFax();
    void DemandeRepriseApeSrt();
    // Footer page.
    void AffEvent3Maj();
    void Event3Maj();
    void Event3MajBouclage();

    // The logo editor writes the style of a kind back through these.
    void AppliquerStyle(TSorteDoc Genre, int Style);
    void CocherImage(TSorteDoc Genre, int Position);

    ui::PageControl *PageZone = nullptr;
    ui::TabSheet *Tab0 = nullptr, *TabA = nullptr, *TabB = nullptr, *TabC = nullptr, *TabD = nullptr;
    ui::PageControl *TabAALogPageZone = nullptr, *TabAPageZone = nullptr, *TabBPageZone = nullptr,
                    *TabCPageZone = nullptr;
    ui::Label *LabTab0 = nullptr, *LabTabA = nullptr, *LabTabB = nullptr, *LabTabC = nullptr;
    ui::Label *LblInfoSituation = nullptr, *LblnfosAdrEmetDocX = nullptr;
    ui::SpeedButton *sSpeedButton1 = nullptr;
    ui::Button *BtnApercuDoc = nullptr;
    ui::ComboBox *CbxChoixModeleApercu = nullptr;

    // The controls of one kind, by tab index (0 invoices ... 3 orders).
    struct ControlesLogo {
        ui::CheckBox *CChkLogoDc = nullptr;
        ui::ComboBox *CbxStylLogoDc = nullptr;
        ui::Edit *EdtSelCbxDocBis = nullptr, *EdtChemLogoDc = nullptr;
        ui::Button *BtnLogoDc = nullptr;
        ui::Label *LblARecomDc = nullptr, *LblBRecomDc = nullptr, *LblCRecomDc = nullptr;
        ui::Button *ValidS = nullptr, *ValidTs = nullptr;
    };
    struct ControlesModele {
        ui::ComboBox *CbxModeleImpChoixDc = nullptr, *CbxListeDoc = nullptr;
        ui::Edit *EdtSelCbxDoc = nullptr, *NmDocDc = nullptr;
        ui::RadioButton *RbtnEdtListeDoc = nullptr, *RbtnEdtPersoDoc = nullptr;
        ui::Button *ValidS = nullptr, *ValidTs = nullptr;
    };
    struct ControlesEmetteur {
        ui::RadioButton *RbtnAdrOuiDc = nullptr, *RbtnAdrNonDc = nullptr;
        std::array<ui::CheckBox *, 12> ChkAdr{};
        ui::Edit *EdtTelDoc = nullptr, *EdtFaxDoc = nullptr, *EdtApeDoc = nullptr, *EdtSrtDoc = nullptr;
        ui::Button *BtnRepriseTelFaxDoc = nullptr, *BtnRepriseApeSrtDoc = nullptr;
        ui::Button *ValidS = nullptr, *ValidTs = nullptr;
    };
    struct ControlesPied {
        ui::Button *BtnImgBasDoc = nullptr;
        ui::CheckBox *ChkImgBasDoc = nullptr;
        ui::RadioButton *RbtnMentOuiDc = nullptr, *RbtnMentNonDc = nullptr, *RbtnMentMScDc = nullptr;
        std::array<ui::Edit *, 4> EdtLgnBasDoc{};
        ui::Button *ValidS = nullptr, *ValidTs = nullptr;
    };
    std::array<ControlesLogo, 4> Logo;
    std::array<ControlesModele, 4> Modele;
    std::array<ControlesEmetteur, 4> Emetteur;
    std::array<ControlesPied, 4> Pied;
    // The credit-note title, on the invoice tab of the model page.
    ui::Edit *NmDocDc1Av = nullptr;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormClose() override;

private:
    void CreerPageLogo(ui::TabSheet *Page);
    void CreerPageModele(ui::TabSheet *Page);
    void CreerPageEmetteur(ui::TabSheet *Page);
    ui::GroupBox *CreerElementsEmetteur(QWidget *w, int i);
    void CreerPagePied(ui::TabSheet *Page);
    ui::PageControl *CreerOnglets(ui::TabSheet *Page, const QString &Nom, const QString &Zone, bool Long,
                                  std::array<QWidget *, 4> &Contenus);

    void PageZoneChange();
    void OngletChange(ui::PageControl *Onglets);
    void BtnApercuDocClick();
    void ChargtListeTypeDocsApercu();
    // "Voulez-vous appliquer ces changements à tous les documents ?"
    bool ConfirmerPourTous();
    // Runs a page's statements; a failure is shown and ends the handler,
    // the controls and the main window's copies left as they are.
    void Enregistrer(const presentation::TSauvegarde &Sauvegarde);
    void ClicElementAdresse(int Onglet, int kk);
    void ClicRadioAdresse(int Onglet, bool Afficher);
    void ChoixTitre(int Onglet);
    void OuvrirEditeur(int Position);
    // Row 1's sixteen values of a logo series.
    QStringList LireSerieLogo(int Position);
    // The current kind's tab index.
    int Onglet() const;

    TPrincipal &FPrincipal;
};
