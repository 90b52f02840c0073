// The letters form: the model list and the flows that load, save, rename,
// start and delete models.

#include <QFile>
#include <QStatusBar>

#include "app/principal/principal.h"
#include "platform/folders/folders.h"
#include "platform/richtext/rich_edit.h"
#include "tools/letters/frm_letters.h"
#include "tools/letters/frm_save_as.h"
#include "tools/letters/letter_models.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Shown by both DebutFlux and BtnSupprimerClick when the model selected in the list has no file on
// disk.
const QString kLectureSauvegarde = u"Erreur lors de la lecture du fichier. Sauvegarde impossible."_s;

} // namespace

// Returns the host dialog's result code, which the flows compare with ui::mrYes, ui::mrNo and
// ui::mrCancel.
int TForm1::Boite(const QString &Texte, const QString &Titre, std::vector<int> Boutons, ui::DialogIcon Icone)
{
    ui::DialogSpec d;
    d.Title = Titre;
    d.Text = Texte;
    d.Buttons = std::move(Boutons);
    d.Icon = Icone;
    return ui::Host().MessageBox(d);
}

// Joins the strings without adding a separator, so the folder must already end with one. The name
// is used as given, which is why callers trim it first.
QString TForm1::FichierModele(const QString &Nom) const { return STR_ChemDossModeleAvcSlh + Nom + u".rvf"_s; }

// Clearing first avoids duplicates but also drops the selection, so callers follow this with
// PositionnerSur.
void TForm1::ListerModeles()
{
    CbxModeles->clear();
    CbxModeles->addItems(courrier::ListeModeles(STR_ChemDossModeleAvcSlh));
}

// Loads the first entry that contains Nom, ignoring case, so list order decides between several
// matches: "relance" picks "Relance 2" if it comes before "Relance". With no match, the selection
// and the editor stay as they are.
void TForm1::PositionnerSur(const QString &Nom)
{
    for (int i = 0; i < CbxModeles->count(); ++i) {
        if (CbxModeles->itemText(i).toUpper().contains(Nom.toUpper())) {
            ChargerModele(CbxModeles->itemText(i).trimmed());
            return;
        }
    }
}

void TForm1::ChargerModele(const QString &Nom)
{
    // Kept because NomAncienFichier is overwritten before the read, which can still be refused.
    const QString ancien = NomAncienFichier;
    CbxModeles->setCurrentIndex(CbxModeles->findText(Nom));
    NomAncienFichier = Nom;
    const QString chemin = FichierModele(Nom);
    if (!QFile::exists(chemin)) {
        Erreur(u"Erreur lors de la lecture du fichier"_s);
        return;
    }
    Sortie.reset();
    if (PreviewCreated)
        RafraichirApercu();
    richtext::LetterRefusal refus = richtext::LetterRefusal::None;
    if (!richtext::ReadLetterFile(*Editeur->Letter(), chemin, &refus)) {
        // The editor keeps its letter, and the list the model it came from.
        Erreur(u"Le modèle \"%1\" ne peut être lu comme un courrier : %2"_s.arg(Nom,
                                                                             richtext::LetterRefusalText(refus)));
        // Must be restored before the next call, which searches the list for this name.
        NomAncienFichier = ancien;
        ReselectionnerAncien();
        return;
    }
    Editeur->document()->setDocumentMargin(5);
    Editeur->moveCursor(QTextCursor::Start);
    BarreEtat->clearMessage();
    SetCaption(Nom + u" -> Modèle sélectionné "_s);
    NomAncienFichier = Nom;
}

// Writes the editor's letter to FileName, which the caller must set beforehand. Only success
// clears the modified flag, so after a failure the flows still see unsaved changes.
bool TForm1::EcrireLettre()
{
    richtext::LetterRefusal refus = richtext::LetterRefusal::None;
    if (!richtext::WriteLetterFile(*Editeur->Letter(), FileName, &refus)) {
        // The letter stays in the editor, unsaved.
        Erreur(refus == richtext::LetterRefusal::None
                   ? u"Sauvegarde impossible"_s
                   : u"Sauvegarde impossible : le modèle ne pourrait plus être lu, %1"_s.arg(
                         richtext::LetterRefusalText(refus)));
        return false;
    }
    Editeur->SetModified(false);
    BarreEtat->clearMessage();
    return true;
}

// Records which flow is running and stops it if the selected model's file has gone. An empty
// selection passes. The recorded name later reaches the save dialog, which uses it to decide which
// model to select after saving.
bool TForm1::DebutFlux(const QString &Flux)
{
    TypeDdeOuverture = Flux;
    const QString nom = CbxModeles->currentText().trimmed();
    if (!nom.isEmpty() && !QFile::exists(FichierModele(nom))) {
        Erreur(kLectureSauvegarde);
        return false;
    }
    return true;
}

int TForm1::QuestionModifications()
{
    return Boite(u"Souhaitez-vous enregistrer les modifications ?"_s, u"Document modifié"_s,
                 {ui::mrYes, ui::mrNo, ui::mrCancel}, ui::DialogIcon::Question);
}

// The fields are filled before ShowModal because the dialog reads them while it is open. The
// dialog writes the letter itself, so ui::mrOk means the file is already saved.
int TForm1::OuvrirEnregistrement(const QString &NomActuel)
{
    auto form = ui::Form::Create<TFormSaveAs>(*this);
    form->FichEstUnModeleYN = courrier::EstModeleParDefaut(NomActuel) ? u"Y"_s : u"N"_s;
    form->TypeDdeOuvertureFrm = TypeDdeOuverture;
    form->NomFichierSansExtFrm = NomActuel;
    return form->ShowModal();
}

// Overwrites an ordinary model directly, but sends a protected one to the save dialog for another
// name. Echouee comes only from a failed direct write; a dialog closed without ui::mrOk gives
// Abandonnee.
TForm1::Sauvegarde TForm1::SauverSous(const QString &Nom)
{
    if (!courrier::EstModeleProtege(Nom)) {
        FileName = FichierModele(Nom.trimmed());
        return EcrireLettre() ? Sauvegarde::Faite : Sauvegarde::Echouee;
    }
    return OuvrirEnregistrement(Nom) == ui::mrOk ? Sauvegarde::Faite : Sauvegarde::Abandonnee;
}

// Moves only the list, not the editor's letter. It needs a whole-name match, ignoring case, and
// falls back to the first entry.
void TForm1::ReselectionnerAncien()
{
    int index = 0;
    for (int i = 0; i < CbxModeles->count(); ++i)
        if (CbxModeles->itemText(i).compare(NomAncienFichier, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    CbxModeles->setCurrentIndex(index);
}

// The list already shows the new choice here, while NomAncienFichier still names the letter being
// edited. That is why the save goes to NomAncienFichier and a cancel puts the list back on it.
void TForm1::CbxModelesChange()
{
    // Read now because a save through the dialog rebuilds the list.
    const QString choisi = CbxModeles->currentText().trimmed();
    if (!DebutFlux(u"ChgtCbx"_s))
        return;
    if (!Editeur->Modified()) {
        ChargerModele(choisi);
        return;
    }
    switch (QuestionModifications()) {
    case ui::mrYes:
        // A save that did not happen keeps the letter being edited.
        if (SauverSous(NomAncienFichier) != Sauvegarde::Faite) {
            ReselectionnerAncien();
            return;
        }
        PositionnerSur(choisi);
        return;
    case ui::mrNo:
        ChargerModele(choisi);
        return;
    // Any answer other than yes or no counts as a cancel.
    default:
        ReselectionnerAncien();
    }
}

// A modified letter is dealt with first, because PositionnerSur replaces the editor's content.
void TForm1::BtnNouveauClick()
{
    if (!DebutFlux(u"BtnNouv"_s))
        return;
    if (Editeur->Modified()) {
        const int r = QuestionModifications();
        if (r == ui::mrCancel)
            return;
        if (r == ui::mrYes && SauverSous(CbxModeles->currentText().trimmed()) == Sauvegarde::Echouee)
            return;
    }
    PositionnerSur(u"w Nouveau"_s);
}

void TForm1::BtnEnregistrerClick()
{
    if (!DebutFlux(u"BtnSave"_s) || !Editeur->Modified())
        return;
    if (QuestionModifications() != ui::mrYes)
        return;
    // The list is read again after the save, since the dialog may have moved the selection to the
    // newly written model.
    if (SauverSous(CbxModeles->currentText().trimmed()) == Sauvegarde::Faite)
        NomAncienFichier = CbxModeles->currentText().trimmed();
}

// Unlike BtnEnregistrerClick, this also runs on an unmodified letter, so a model can be duplicated
// under another name.
void TForm1::BtnEnregSousClick()
{
    if (!DebutFlux(u"BtnSaveAs"_s))
        return;
    if (OuvrirEnregistrement(CbxModeles->currentText().trimmed()) == ui::mrOk)
        NomAncienFichier = CbxModeles->currentText().trimmed();
}

void TForm1::BtnSupprimerClick()
{
    const QString nom = CbxModeles->currentText().trimmed();
    if (nom.isEmpty())
        return;
    // BtnNouveauClick and the end of this method both load 'w Nouveau', so it has to stay in the
    // folder.
    if (courrier::EstModeleProtege(nom)) {
        Erreur(u"Le fichier à supprimer ne peut être nommé 'w Nouveau' ou 'w Aide'."_s);
        return;
    }
    const QString chemin = FichierModele(nom);
    if (!QFile::exists(chemin)) {
        Erreur(kLectureSauvegarde);
        return;
    }
    // Decides both the wording of the question and what happens to the file: a default model is
    // renamed to its hidden copy, any other goes to the trash.
    const bool parDefaut = courrier::EstModeleParDefaut(nom);
    const QString question = u"Voulez-vous supprimer le document "_s + (parDefaut ? u" 'Modèle' \r"_s : QString()) +
                             u"'"_s + nom + u"' ?"_s;
    if (P.TskMessageDlgBs(0, QString(), QString(), question, ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) !=
        ui::mrYes)
        return;
    if (parDefaut) {
        // A hidden copy already there keeps the model listed.
        const QString copie = STR_ChemDossModeleAvcSlh + courrier::NomCopieCachee(nom);
        if (!platform::FileExists(copie))
            platform::MoveFile(chemin, copie);
    } else {
        platform::MoveToTrash(chemin);
    }
    // Listed again only after the file has moved; then 'w Nouveau' replaces the deleted model in
    // the editor.
    ListerModeles();
    PositionnerSur(u"w Nouveau"_s);
}

// CanClose keeps the caller's value unless the user answers yes or cancels.
void TForm1::FormCloseQuery(bool &CanClose)
{
    if (PageCtrl->ActivePage() != TabEditeur)
        return;
    if (!DebutFlux(u"Ferm"_s) || !Editeur->Modified())
        return;
    // Closing never loses the letter unasked: Cancel, or a save that did not
    // happen, keeps the form open.
    switch (QuestionModifications()) {
    case ui::mrYes:
        CanClose = SauverSous(CbxModeles->currentText().trimmed()) == Sauvegarde::Faite;
        return;
    case ui::mrNo:
        return;
    default:
        CanClose = false;
    }
}
