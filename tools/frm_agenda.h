#pragma once
// The contact directory: the contacts of TbAgenda in the global database,
// shared by every company file. Lists and searches them, shows the selected
// one's numbers, creates, modifies and deletes contacts through the main
// window's contact writer.

#include <array>
#include <memory>
#include <vector>

#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"

class QSplitter;
class QStackedWidget;
class QTimer;
class TAppSettingsG;
class TPrincipal;

class TFrmAgenda : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmAgenda(TPrincipal &Principal);
    ~TFrmAgenda() override;

    QString TypeSaisie;
    QString IdModifNgAgd;
    QString IdMaxListeAgd;
    QString Activ_Report_Chk, Activ_AutoList_Chk;
    QString Stabiliseur = QStringLiteral("Y"), StabiliseurSleep = QStringLiteral("Y");
    std::unique_ptr<TAppSettingsG> SettingsG;

    QSplitter *Separateur;
    ui::GroupBox *GbxListe, *GbxContact;
    QStackedWidget *Ecrans;
    QWidget *EcranRecherche, *EcranSaisie;
    ui::Button *BtnNouveau, *BtnModifier, *BtnSupprimer, *BtnFermer;
    ui::Edit *EdtRecherche;
    ui::Button *BtnRechercher;
    ui::CheckBox *ChkRechAuto, *ChkListeOuverture;
    ui::Grid *GrdContacts;
    ui::Button *BtnAbandon, *BtnValider;
    ui::Label *LblTitreSaisie;
    // The entry's edits; each one's tag is the grid column it shows.
    ui::Edit *EdtNom, *EdtAdr1, *EdtAdr2, *EdtCp, *EdtVille, *EdtPays, *EdtTel, *EdtFax, *EdtPortable, *EdtMail;
    ui::Label *LblNomContact, *LblTel, *LblFax, *LblPortable, *LblMail;
    // The pause of the automatic search, while it runs.
    QTimer *TmrRecherche;
    // The 20 columns of each listed contact, in grid order; the grid shows
    // the name, postcode and city of each.
    static constexpr int kColonnes = 20;
    std::vector<std::array<QString, kColonnes>> Lignes;

    void ChargementListe(const QString &Recherche);
    void BtnNouveauClick();
    void BtnModifierClick();
    void BtnSupprimerClick();
    void BtnRechercherClick();
    void EdtRechercheKeyUp();
    void RechercheAutoTimer();
    void BtnValiderClick();
    void BtnAbandonClick();
    void AfficherLigne(int Row);
    void AfficherSaisie();

protected:
    void FormShow() override;
    void FormCloseQuery(bool &CanClose) override;

private:
    void Construire();
    QWidget *ConstruireRecherche();
    QWidget *ConstruireSaisie();
    std::vector<ui::Edit *> Edits() const;
    void ViderSaisie();
    void Contact(const QString &Nom, const QString &Tel, const QString &Fax, const QString &Portable,
                 const QString &Mail);
    void Info(const QString &Texte);
    QString Option(const QString &Nom);

    TPrincipal &P;
};
