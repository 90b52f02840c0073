/*
 * Asks for a new model name and saves the letter being edited under it. The opener fills the
 * public fields, FormShow displays the current name, and both save buttons run the same handler.
 * That handler checks the name, confirms any overwrite, then has the letters form write its own
 * letter through FileName and EcrireLettre. The dialog closes with ui::mrOk only after the write
 * and the list refresh; a rejected name or failed write leaves it open.
 */
#include "tools/letters/frm_save_as.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "tools/letters/frm_letters.h"
#include "tools/letters/letter_models.h"

using namespace Qt::Literals::StringLiterals;

// Keeps a reference to the letters form, which must outlive this dialog. The widgets have parents,
// so Qt deletes them with it.
TFormSaveAs::TFormSaveAs(TForm1 &Lettres) : FLettres(Lettres)
{
    setObjectName(u"FormSaveAs"_s);
    SetCaption(u"Enregistrement modèle du document"_s);
    auto *col = new QVBoxLayout(this);
    GbxNomActuel = new ui::GroupBox(this, u"GbxNomActuel"_s, u"Nom Actuel"_s);
    auto *actuel = new QHBoxLayout(GbxNomActuel);
    EdtNomActuel = new ui::Edit(GbxNomActuel, u"EdtNomActuel"_s);
    EdtNomActuel->SetMaxLength(100);
    EdtNomActuel->SetReadOnly(true);
    actuel->addWidget(EdtNomActuel);
    col->addWidget(GbxNomActuel);
    GbxNouveauNom = new ui::GroupBox(this, u"GbxNouveauNom"_s, u"Nouveau Nom"_s);
    auto *nouveau = new QHBoxLayout(GbxNouveauNom);
    EdtNouveauNom = new ui::Edit(GbxNouveauNom, u"EdtNouveauNom"_s);
    EdtNouveauNom->SetMaxLength(100);
    BtnImgEnregistrer = new QToolButton(GbxNouveauNom);
    BtnImgEnregistrer->setObjectName(u"BtnImgEnregistrer"_s);
    BtnImgEnregistrer->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    BtnImgEnregistrer->setToolTip(u"Enregistrer"_s);
    nouveau->addWidget(EdtNouveauNom, 1);
    nouveau->addWidget(BtnImgEnregistrer);
    col->addWidget(GbxNouveauNom);
    ChkSauvegarderModele = new ui::CheckBox(this, u"ChkSauvegarderModele"_s, u"Sauvegarder le modèle."_s);
    col->addWidget(ChkSauvegarderModele);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    BtnAbandon = new ui::Button(this, u"BtnAbandon"_s, u"Abandon"_s);
    BtnEnregistrer = new ui::Button(this, u"BtnEnregistrer"_s, u"Enregistrer"_s);
    boutons->addWidget(BtnAbandon);
    boutons->addWidget(BtnEnregistrer);
    col->addLayout(boutons);
    // Nothing has been written at this point, so SauverSous reports the save as abandoned.
    BtnAbandon->OnClick = [this] { SetModalResult(ui::mrCancel); };
    BtnEnregistrer->OnClick = [this] { BtnEnregistrerClick(); };
    ui::Connect(BtnImgEnregistrer, &QToolButton::clicked, this, [this] { BtnEnregistrerClick(); });
    resize(460, 220);
}

// The current name is copied here because the opener sets it only after construction.
void TFormSaveAs::FormShow()
{
    ChkSauvegarderModele->hide();
    EdtNomActuel->SetReadOnly(true);
    EdtNomActuel->SetText(NomFichierSansExtFrm);
}

void TFormSaveAs::BtnEnregistrerClick()
{
    const auto erreur = [this](const QString &Texte) {
        ui::DialogSpec d;
        d.Title = u"Erreur"_s;
        d.Text = Texte;
        d.Icon = ui::DialogIcon::Error;
        return ui::Host().MessageBox(d);
    };
    const QString nom = EdtNouveauNom->Text().trimmed();
    if (nom.isEmpty()) {
        erreur(u"Indiquer un nom pour le \"nouveau\" fichier."_s);
        return;
    }
    // SauverSous sends protected models here for another name, so accepting one would overwrite
    // the very model being protected.
    if (courrier::EstModeleProtege(nom)) {
        erreur(u"Le nouveau fichier ne peut être nommé 'w Nouveau' ou 'w Aide'."_s);
        return;
    }
    if (courrier::EstCopieProtegee(nom)) {
        erreur(u"Le nouveau fichier ne peut être nommé 'ws Nouveau' ou 'ws Aide'."_s);
        return;
    }
    const QString dossier = FLettres.STR_ChemDossModeleAvcSlh;
    QString fichier = courrier::NomFichierModele(nom);
    // Holds the name as it stands on disk, or nothing if the name is free. Typing "relance" when
    // "Relance.rvf" exists therefore rewrites "Relance.rvf".
    const QString existant = courrier::FichierExistant(dossier, fichier);
    if (!existant.isEmpty()) {
        ui::DialogSpec d;
        d.Title = u"Document existant"_s;
        d.Text = u"Un document portant le même nom existe déja - Souhaiter-vous le réécrire et le modifier ?"_s;
        d.Buttons = {ui::mrYes, ui::mrNo, ui::mrCancel};
        d.Icon = ui::DialogIcon::Question;
        // No and Cancel both return to the dialog, where another name can be typed.
        if (ui::Host().MessageBox(d) != ui::mrYes)
            return;
        // Rewritten under the name it has, so that no second file differs
        // from it by case only.
        fichier = existant;
    }
    FLettres.FileName = dossier + fichier;
    // EcrireLettre has already shown the error.
    if (!FLettres.EcrireLettre())
        return;
    // Read before ListerModeles clears the list.
    const QString courant = FLettres.CbxModeles->currentText().trimmed();
    FLettres.ListerModeles();
    FLettres.PositionnerSur(courant);
    // These two flows end on the new model, the others on the earlier selection. Dropping four
    // characters removes the extension: "Relance.rvf" gives "Relance".
    if (TypeDdeOuvertureFrm == u"BtnSave"_s || TypeDdeOuvertureFrm == u"BtnSaveAs"_s)
        FLettres.PositionnerSur(fichier.chopped(4));
    SetModalResult(ui::mrOk);
}
