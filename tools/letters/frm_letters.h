#pragma once
// The letters form: the recipients ticked among the customers or the
// suppliers, a letter written or loaded from a model in the editor, one
// letter per recipient merged, previewed and printed. Nothing is written to
// the database; the models are files of the model folder (letter_models.h).

#include <QPointer>
#include <memory>
#include <vector>

#include "app/core/openers/form_openers.h"
#include "platform/richtext/letter_document.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"
#include "tools/letters/merge_fields.h"

class QFontComboBox;
class QListWidget;
class QMenu;
class QPrintPreviewWidget;
class QPrinter;
class QScrollBar;
class QStackedWidget;
class QStatusBar;
class TPictureHandles;
class QToolButton;
class TPrincipal;

namespace richtext {
class TRichViewEdit;
}

class TForm1 : public ui::Form {
    Q_OBJECT
public:
    explicit TForm1(TPrincipal &Principal);
    ~TForm1() override;

    // Finds or creates the model folder; raises, with the message the user
    // sees, when it cannot be created, and the form does not open.
    void LocaliserDossierModeles();
    // Its opening: the model folder first.
    void AppliquerRequete(const TFormRequest &) { LocaliserDossierModeles(); }

    // The recipient grid's columns.
    enum Colonne { ColIdInt, ColIdExt, ColCiv, ColNom, ColAdr1, ColAdr2, ColAdr3, ColCp, ColVille, ColPays,
                   ColPblA, ColPblB, ColContact, ColDivA, ColSelection, ColDivB, NbColonnes };

    ui::PageControl *PageCtrl;
    ui::TabSheet *TabDonnees, *TabEditeur;

    // Recipient page.
    ui::Label *LblTitreDonnees;
    ui::Button *BtnAbandon, *BtnCreerDocuments;
    ui::GroupBox *GbxTiers, *GbxRecherche;
    ui::RadioButton *RbClients, *RbFournisseurs;
    ui::Edit *EdtRecherche;
    ui::Button *BtnRechercher, *BtnToutAfficher, *BtnToutSelectionner, *BtnRienSelectionner, *BtnCreer;
    ui::Grid *GrdTiers;

    // Editor page.
    QToolButton *BtnRetour, *BtnModeles, *BtnMiseEnForme, *BtnApercuHaut;
    ui::GroupBox *GbxModeles, *GbxMiseEnForme;
    ui::Label *LblChoixModele, *LblCompteur, *LblEditeur;
    ui::ComboBox *CbxModeles;
    QToolButton *BtnNouveau, *BtnEnregistrer, *BtnSupprimer;
    ui::Button *BtnEnregSous;
    QToolButton *BtnModeParagraphe, *BtnModePolice, *BtnModeStyles;
    QStackedWidget *PilesModes;
    QToolButton *BtnAlignGauche, *BtnAlignCentre, *BtnAlignDroite, *BtnJustifier, *BtnRetraitPlus,
        *BtnRetraitMoins, *BtnFondParagraphe, *BtnInsererImage;
    QFontComboBox *CbxPolice;
    ui::ComboBox *CbxTaille;
    QToolButton *BtnGras, *BtnItalique, *BtnSouligne, *BtnDialoguePolice, *BtnCouleurTexte, *BtnFondTexte;
    ui::Label *LblStyles;
    QListWidget *LstStyles;
    QToolButton *BtnAnnuler, *BtnRetablir, *BtnEnregistrerFormat;
    richtext::TRichViewEdit *Editeur;
    TPictureHandles *Poignees; // the squares that resize a picture
    ui::Button *BtnApercu, *BtnImprimer;
    QPrintPreviewWidget *Apercu;
    QScrollBar *BarrePages;
    QStatusBar *BarreEtat;
    QMenu *MenuEditeur, *MenuMiseEnForme;

    // State of the merge.
    std::vector<TPerson> Persons;
    int Index = 0;
    TEmetteur Emetteur;
    QString STR_ChemDossModeleAvcSlh;
    QString CtrlClicDdeApercu = QStringLiteral("N");
    bool PreviewCreated = false;
    bool IgnoreChanges = false;
    // The merged letters, last preview's.
    std::unique_ptr<richtext::TLetterDocument> Sortie;

    // State of the models.
    QString NomAncienFichier;
    QString FileName;
    QString TypeDdeOuverture;

    // Recipient page.
    void RbClientsClick();
    void BtnRechercherClick();
    void BtnToutAfficherClick();
    void SelectionnerTout(bool Coche);
    void BtnCreerClick();
    void ChargementGrille(const QString &Recherche);
    bool Coche(int Row) const;
    void Cocher(int Row, bool Coche);

    // Editor page.
    void BtnRetourClick();
    void AfficherGroupeModeles(bool Modeles);
    void AfficherMode(int Mode);
    void BtnApercuClick();
    void BtnImprimerClick();
    void InsererChamp(const QString &Champ);
    void InsererImageClick();
    void InsererImage(const QString &Chemin);
    void Fusionner();

    // Models.
    void ListerModeles();
    void PositionnerSur(const QString &Nom);
    void ChargerModele(const QString &Nom);
    bool EcrireLettre();
    void CbxModelesChange();
    void BtnNouveauClick();
    void BtnEnregistrerClick();
    void BtnEnregSousClick();
    void BtnSupprimerClick();
    QString FichierModele(const QString &Nom) const;

    TPrincipal &P;

protected:
    void FormShow() override;
    void FormCloseQuery(bool &CanClose) override;
    void FormResize() override;

private:
    enum class Sauvegarde { Faite, Abandonnee, Echouee };
    void Construire();
    QWidget *ConstruirePageDonnees();
    QWidget *ConstruirePageEditeur();
    QWidget *ConstruireMiseEnForme(QWidget *Parent);
    void ConnecterMiseEnForme();
    void ConnecterEditeur();
    void SuivreCurseur();
    void AppliquerTexte(const std::function<void(QTextCharFormat &)> &Change);
    void AppliquerParagraphe(const std::function<void(QTextBlockFormat &)> &Change);
    void FondTexte();
    void FondParagraphe();
    void RafraichirApercu();
    void NouvelEditeurVide();
    bool DebutFlux(const QString &Flux);
    int QuestionModifications();
    Sauvegarde SauverSous(const QString &Nom);
    int OuvrirEnregistrement(const QString &NomActuel);
    void ReselectionnerAncien();
    int Boite(const QString &Texte, const QString &Titre, std::vector<int> Boutons, ui::DialogIcon Icone);
    void Erreur(const QString &Texte) { Boite(Texte, QStringLiteral("Erreur"), {ui::mrOk}, ui::DialogIcon::Error); }

    std::unique_ptr<QPrinter> FImprimanteApercu;
    QHash<QString, QString> FCivilites;
};
