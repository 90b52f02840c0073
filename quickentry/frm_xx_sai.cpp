/*
 * Builds the address dialog in code and, on validation, copies its edits into the quick entry form
 * that it holds by reference. Every value copied there is also stored in the registry under its
 * own name, so the two must be written together. The billing fields are checked before anything is
 * written, and the delivery part follows only when it has been filled in. Leaving by the other
 * button just closes the dialog.
 */
#include "quickentry/frm_xx_sai.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "app/principal/registry_store.h"
#include "quickentry/entry_form/frm_sai_ks.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The maximum length is enforced while typing, so the validation does not check lengths again.
ui::Edit *Saisie(QWidget *Parent, const QString &Name, int Max)
{
    auto *e = new ui::Edit(Parent, Name);
    e->SetMaxLength(Max);
    return e;
}

} // namespace

TFrmXXSai::TFrmXXSai(TFrmSaiKs &Saisie_) : FSaisie(Saisie_)
{
    SetCaption(u"Adresses"_s);
    resize(403, 312);
    setMinimumSize(403, 312);
    auto *layout = new QVBoxLayout(this);
    // Created without a parent; addLayout below hands it to the main layout.
    auto *haut = new QHBoxLayout;
    BtnValider = new ui::SpeedButton(this, u"BtnValider"_s, u"Valider"_s);
    BtnValider->setToolTip(u"Valider cette adresse."_s);
    BtnSortirAdr = new ui::SpeedButton(this, u"BtnSortirAdr"_s, u"Sortir"_s);
    haut->addWidget(BtnValider);
    haut->addStretch(1);
    haut->addWidget(BtnSortirAdr);
    layout->addLayout(haut);

    PageAdresses = new ui::PageControl(this, u"PageAdresses"_s);
    TabFacturation = new ui::TabSheet(PageAdresses, u"TabFacturation"_s, u"Adresse Facturation"_s);
    auto *fact = new QFormLayout(TabFacturation);
    EdtListARapNom = Saisie(TabFacturation, u"EdtListARapNom"_s, 50);
    EdtRapAdrA = Saisie(TabFacturation, u"EdtRapAdrA"_s, 50);
    EdtRapAdrB = Saisie(TabFacturation, u"EdtRapAdrB"_s, 50);
    EdtRapCP = Saisie(TabFacturation, u"EdtRapCP"_s, 6);
    EdtRapVille = Saisie(TabFacturation, u"EdtRapVille"_s, 45);
    EdtPaysTiers = Saisie(TabFacturation, u"EdtPaysTiers"_s, 25);
    fact->addRow(u"Nom - ( Prénom - Sté ) *"_s, EdtListARapNom);
    fact->addRow(u"Adresse"_s, EdtRapAdrA);
    fact->addRow(QString(), EdtRapAdrB);
    fact->addRow(u"Code postal*"_s, EdtRapCP);
    fact->addRow(u"Ville*"_s, EdtRapVille);
    fact->addRow(u"Pays"_s, EdtPaysTiers);
    fact->addRow(new ui::Label(TabFacturation, u"LblOblig1"_s, u"(*) Champs obligatoires"_s));

    TabLivraison = new ui::TabSheet(PageAdresses, u"TabLivraison"_s, u"Adresse Livraison"_s);
    auto *liv = new QFormLayout(TabLivraison);
    EdtICNom = Saisie(TabLivraison, u"EdtICNom"_s, 50);
    EdtICAdrA = Saisie(TabLivraison, u"EdtICAdrA"_s, 50);
    EdtICAdrB = Saisie(TabLivraison, u"EdtICAdrB"_s, 50);
    EdtICCP = Saisie(TabLivraison, u"EdtICCP"_s, 6);
    EdtICVille = Saisie(TabLivraison, u"EdtICVille"_s, 45);
    liv->addRow(u"Nom - Société ..."_s, EdtICNom);
    liv->addRow(u"Adresse"_s, EdtICAdrA);
    liv->addRow(QString(), EdtICAdrB);
    liv->addRow(u"Code Postal"_s, EdtICCP);
    liv->addRow(u"Ville"_s, EdtICVille);
    // The captions of both tabs take one width, so that the edits stand
    // at the same place from one tab to the other.
    int largeur = 0;
    // First pass: finds the widest caption of both tabs. Rows with an empty caption and the note
    // that spans the whole row have no label item, hence the tests on l.
    for (QFormLayout *f : {fact, liv})
        for (int r = 0; r < f->rowCount(); ++r)
            if (QLayoutItem *l = f->itemAt(r, QFormLayout::LabelRole); l && l->widget())
                largeur = std::max(largeur, l->widget()->sizeHint().width());
    // A second pass is needed because the width is known only once both tabs have been measured.
    for (QFormLayout *f : {fact, liv})
        for (int r = 0; r < f->rowCount(); ++r)
            if (QLayoutItem *l = f->itemAt(r, QFormLayout::LabelRole); l && l->widget())
                l->widget()->setMinimumWidth(largeur);
    layout->addWidget(PageAdresses, 1);
    PageAdresses->SetActivePage(TabFacturation);

    BtnValider->OnClick = [this] { BtnValiderClick(); };
    BtnSortirAdr->OnClick = [this] { BtnSortirAdrClick(); };
}

void TFrmXXSai::BtnValiderClick()
{
    // Trimmed first, so that a field holding only spaces counts as empty.
    const QString nom = EdtListARapNom->Text().trimmed();
    const QString cp = EdtRapCP->Text().trimmed();
    const QString ville = EdtRapVille->Text().trimmed();
    // Tested before the first write: a refused address leaves the entry and the registry as they
    // were, and the dialog stays open.
    if (nom.isEmpty() || cp.isEmpty() || ville.isEmpty()) {
        ui::ShowMessage(u"Nom, Code Postal et Ville Obligatoire"_s);
        return;
    }
    // Handled apart from the table below because the name lives in an edit of the entry form,
    // while the other fields are plain strings. If it then differs from the name in
    // EdtMemoRechTiers, RemplirFacture bills a customer without a card, with identifier "0".
    FSaisie.EdtListARapNom->SetText(nom);
    EcritRegistreDoss(u"Reg_EdtListARapNom"_s, nom);
    // Ties each string of the entry form to its edit here and its registry name, so a new address
    // field needs just one more row.
    const struct {
        QString *Champ;
        ui::Edit *Source;
        const char16_t *Registre;
    } facturation[] = {
        {&FSaisie.EdtRapAdrAText, EdtRapAdrA, u"Reg_EdtRapAdrAText"},
        {&FSaisie.EdtRapAdrBText, EdtRapAdrB, u"Reg_EdtRapAdrBText"},
        {&FSaisie.EdtRapCPText, EdtRapCP, u"Reg_EdtRapCPText"},
        {&FSaisie.EdtRapVilleText, EdtRapVille, u"Reg_EdtRapVilleText"},
        {&FSaisie.EdtPaysTiersText, EdtPaysTiers, u"Reg_EdtPaysTiersText"},
    };
    for (const auto &f : facturation) {
        *f.Champ = f.Source->Text().trimmed();
        // Stores the string just assigned, so the registry holds the same trimmed text as the
        // form.
        EcritRegistreDoss(QString::fromUtf16(f.Registre), *f.Champ);
    }
    const QString nomLiv = EdtICNom->Text().trimmed();
    // Name, postal code or town is enough to enter; a street alone is not. When the block is
    // skipped, no delivery field or registry value is touched.
    if (!(nomLiv.isEmpty() && EdtICCP->Text().trimmed().isEmpty() && EdtICVille->Text().trimmed().isEmpty())) {
        FSaisie.LFIdListA1 = 1;
        EcritRegistreDoss(u"Reg_LFIdListA1"_s, u"1"_s);
        FSaisie.LFNom2 = nomLiv;
        EcritRegistreDoss(u"Reg_LFNom2"_s, nomLiv);
        IdNonListBYN2 = u"AdLivRapideLB"_s;
        EcritRegistreDoss(u"Reg_IdNonListBYN2"_s, IdNonListBYN2);
        // The dialog has no field for the title, so the old one is cleared rather than left beside
        // the new name.
        FSaisie.LFCiv2.clear();
        EcritRegistreDoss(u"Reg_LFCiv2"_s, QString());
        const struct {
            QString *Champ;
            ui::Edit *Source;
            const char16_t *Registre;
        } livraison[] = {
            {&FSaisie.LFAdrA2, EdtICAdrA, u"Reg_LFAdrA2"},
            {&FSaisie.LFAdrB2, EdtICAdrB, u"Reg_LFAdrB2"},
            {&FSaisie.LFCp2, EdtICCP, u"Reg_LFCp2"},
            {&FSaisie.LFVille2, EdtICVille, u"Reg_LFVille2"},
        };
        // The same copying as for billing, but nothing here is compulsory: an empty edit
        // overwrites the earlier value.
        for (const auto &l : livraison) {
            *l.Champ = l.Source->Text().trimmed();
            EcritRegistreDoss(QString::fromUtf16(l.Registre), *l.Champ);
        }
    }
    // Reached only after a complete validation.
    Close();
}

// Writes nothing, so whatever was typed in the dialog does not reach the entry.
void TFrmXXSai::BtnSortirAdrClick() { Close(); }
