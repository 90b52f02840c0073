/*
 * Runs the backup and restore screen: it collects a folder, a zip file and an automatic backup
 * option, and leaves the actual work to the main window. The two path labels are the working
 * state, since the handlers read their text when a button is clicked. The folder and the option
 * live in the global registry store. FormShow loads both; a new folder is stored as soon as it is
 * picked, the option only in FormClose.
 */
#include "app/forms/frm_exp.h"

#include <QVBoxLayout>

#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "platform/folders/folders.h"
#include "platform/ui/file_dialogs.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// These names are the keys for both reading and writing; renaming one would cut users off from the
// setting already stored.
const QString kSvgAutom = u"Doss_ActiveReportSvgAutom"_s;
const QString kDossSvg = u"Loca_DossSauvegarde"_s;

// The parent places and owns the button, while the form receives the click; they differ for
// buttons inside a group box.
ui::Button *Bouton(QWidget *parent, const char *name, const QString &caption, void (TfrmExp::*handler)(),
                   TfrmExp *form)
{
    auto *b = new ui::Button(parent, QString::fromLatin1(name), caption);
    ui::Connect(b, &QPushButton::clicked, form, [form, handler] { (form->*handler)(); });
    return b;
}

// The text can be selected with the mouse, so a path can be copied although it cannot be edited.
ui::Label *Chemin(QWidget *parent, const char *name)
{
    auto *label = new ui::Label(parent, QString::fromLatin1(name));
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumHeight(24);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TfrmExp::TfrmExp()
{
    SetCaption(u" [ Quivane ] Sauvegarde - Restauration d'une sauvegarde."_s);
    resize(560, 420);
    setMinimumSize(480, 380);
    auto *layout = new QVBoxLayout(this);

    LblTitre = new ui::Label(this, u"LblTitre"_s, u"  - CREATION ET RESTAURATION DE SAUVEGARDES -"_s);
    LblTitre->setStyleSheet(u"font-weight: bold;"_s);
    layout->addWidget(LblTitre);

    GbxSauvegarde = new ui::GroupBox(this, u"GbxSauvegarde"_s, u"SAUVEGARDE"_s);
    auto *svg = new QVBoxLayout(GbxSauvegarde);
    BtnCreerSvg = Bouton(GbxSauvegarde, "BtnCreerSvg", u"Créer une sauvegarde."_s, &TfrmExp::BtnCreerSvgClick,
                         this);
    CheckFermeture = new ui::CheckBox(GbxSauvegarde, u"CheckFermeture"_s,
                                      u"Créer une sauvegarde automatique à chaque fermeture."_s);
    BtnParcourirSvg = Bouton(GbxSauvegarde, "BtnParcourirSvg", u"Parcourir ..."_s,
                             &TfrmExp::BtnParcourirSvgClick, this);
    LblCheminSauvgFrm = Chemin(GbxSauvegarde, "LblCheminSauvgFrm");
    svg->addWidget(BtnCreerSvg, 0, Qt::AlignLeft);
    svg->addWidget(CheckFermeture);
    // The fixed captions are kept in no member; their group box owns and deletes them.
    svg->addWidget(new ui::Label(GbxSauvegarde, u"LblLocaSvg"_s, u"Localisation du fichier de sauvegarde"_s));
    svg->addWidget(BtnParcourirSvg, 0, Qt::AlignLeft);
    svg->addWidget(LblCheminSauvgFrm);
    layout->addWidget(GbxSauvegarde);

    GbxRestauration = new ui::GroupBox(this, u"GbxRestauration"_s, u"RESTAURATION"_s);
    auto *rst = new QVBoxLayout(GbxRestauration);
    BtnParcourirRestaur = Bouton(GbxRestauration, "BtnParcourirRestaur", u"Parcourir ..."_s,
                                 &TfrmExp::BtnParcourirRestaurClick, this);
    LblLocaRestaur = Chemin(GbxRestauration, "LblLocaRestaur");
    BtnRestaurer = Bouton(GbxRestauration, "BtnRestaurer", u"Restaurer ce fichier."_s,
                          &TfrmExp::BtnRestaurerClick, this);
    rst->addWidget(new ui::Label(GbxRestauration, u"LblLocaZip"_s,
                                 u"Localisation du fichier de sauvegarde (fichiers *.zip)"_s));
    rst->addWidget(BtnParcourirRestaur, 0, Qt::AlignLeft);
    rst->addWidget(LblLocaRestaur);
    rst->addWidget(BtnRestaurer, 0, Qt::AlignLeft);
    rst->addWidget(new ui::Label(GbxRestauration, u"LblMultiDoss"_s,
                                 u" - sauvegarde multi-dossiers > une seule sauvegarde pour tous les dossiers -"_s));
    layout->addWidget(GbxRestauration);

    BtnAbandonner = Bouton(this, "BtnAbandonner", u"Abandonner"_s, &TfrmExp::BtnAbandonnerClick, this);
    layout->addWidget(BtnAbandonner, 0, Qt::AlignRight);

    // Both open in the backup folder, where the backups are.
    ChoisirDossier = [this](const QString &Titre) {
        // The label is read at the time of the call, so the dialog starts from the folder picked
        // last, not from the one known at construction.
        return ui::ChoisirDossier(this, Titre, LblCheminSauvgFrm->text());
    };
    ChoisirFichier = [this] {
        // Both spellings of the extension are listed for file systems that distinguish case.
        return ui::ChoisirFichier(this, QString(), LblCheminSauvgFrm->text(), u"Sauvegardes (*.zip *.ZIP)"_s);
    };
}

void TfrmExp::FormShow()
{
    // The default "N" is written only when the key is missing, so an existing choice is never
    // overwritten.
    if (!ExisteRegistreGlob(kSvgAutom))
        EcritRegistreGlob(kSvgAutom, u"N"_s);
    // Only an exact "Y" ticks the box.
    CheckFermeture->SetChecked(LectRegistreGlob(kSvgAutom) == u"Y"_s);
    LblCheminSauvgFrm->setText(LectRegistreGlob(kDossSvg));
}

// The box is saved here rather than at each toggle, so FormClose is the one place that stores a
// change to it.
void TfrmExp::FormClose() { EcritRegistreGlob(kSvgAutom, CheckFermeture->Checked() ? u"Y"_s : u"N"_s); }

// The backup goes to the folder on display, which is the stored one or the one just picked.
void TfrmExp::BtnCreerSvgClick() { Principal->PrepaLanctSauvegardePpal(LblCheminSauvgFrm->text()); }

void TfrmExp::BtnParcourirSvgClick()
{
    // An unset chooser is treated like a cancelled one: both give an empty text.
    const QString dossier = ChoisirDossier ? ChoisirDossier(u"Choisissez le dossier de sauvegarde."_s) : QString();
    if (!dossier.isEmpty()) {
        LblCheminSauvgFrm->setText(dossier);
        EcritRegistreGlob(kDossSvg, dossier);
    }
    // The message covers two cases, a cancelled choice and a folder that does not exist. After a
    // cancel, the label and the stored folder keep their previous values.
    if (dossier.isEmpty() || !platform::FolderExists(LblCheminSauvgFrm->text()))
        Principal->TskMessageBox(0, QString(), QString(), u"Pas de répertoire en sélection ..."_s,
                                 u"Vavazevu vu vovarov..."_s, 64);
}

void TfrmExp::BtnParcourirRestaurClick()
{
    // A cancelled choice keeps the file picked before. Unlike the backup folder, this path is not
    // stored, so it lasts only as long as the label.
    const QString fichier = ChoisirFichier ? ChoisirFichier() : QString();
    if (!fichier.isEmpty())
        LblLocaRestaur->setText(fichier);
}

// The label stays empty until a file has been picked, and its text is handed over as it stands.
void TfrmExp::BtnRestaurerClick() { Principal->LanctRestaurationSvgPpal(LblLocaRestaur->text()); }

// Nothing is rolled back: a folder picked meanwhile is already in the store.
void TfrmExp::BtnAbandonnerClick() { Close(); }
