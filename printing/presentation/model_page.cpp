// The model and title page: the layout model of each kind and the title of
// its new documents, built-in or of the user's own.

#include <QGridLayout>
#include <QVBoxLayout>

#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "printing/presentation/frm_pres_doc.h"
#include "printing/presentation/presentation_rules.h"

using namespace Qt::Literals::StringLiterals;
using namespace presentation;

// Each tab pairs a layout model with a title choice. The radio buttons decide whether the title
// comes from the list or from the typed text, and Event1Maj stores only the side that is chosen.
void TFrmPresDoc::CreerPageModele(ui::TabSheet *Page)
{
    std::array<QWidget *, 4> contenus{};
    TabAPageZone = CreerOnglets(Page, u"TabAPageZone"_s, u"TabA"_s, true, contenus);
    static const QString groupes[] = {u"Nom du document [Base Facture]"_s, u"Nom du document [Base Devis]"_s,
                                      u"Nom du document [Base B.L.]"_s, u"Nom du document [Base Bon de Cde.]"_s};
    static const QString valider[] = {u"Valider pour ce document."_s, u"Valider pour ce document. [Devis]"_s,
                                      u"Valider pour ce document. [B.L.]"_s,
                                      u"Valider pour ce document. [Bons de commande]"_s};
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(kGenres[i]);
        ControlesModele &c = Modele[i];
        QWidget *w = contenus[i];
        auto *layout = new QVBoxLayout(w);
        auto *modele = new ui::GroupBox(w, u"GbxModeleDc"_s + n,
                                        u"Modèle de document (Position adresse émetteur et autres éléments)"_s);
        auto *m = new QHBoxLayout(modele);
        c.CbxModeleImpChoixDc = new ui::ComboBox(modele, u"CbxModeleImpChoixDc"_s + n);
        // Shows the style number behind the selected model. It can't be typed into, but it is the
        // value both save methods read.
        c.EdtSelCbxDoc = new ui::Edit(modele, u"EdtSelCbxDoc"_s + n);
        c.EdtSelCbxDoc->SetReadOnly(true);
        c.EdtSelCbxDoc->setEnabled(false);
        c.EdtSelCbxDoc->setMaximumWidth(50);
        m->addWidget(c.CbxModeleImpChoixDc, 1);
        m->addWidget(c.EdtSelCbxDoc);
        layout->addWidget(modele);

        auto *autres = new ui::GroupBox(
            w, u"GbxAutresDc"_s + n,
            i == 0 ? u"Autres personnalisations [spécifique pour chaque document]"_s : u"Autres personnalisations"_s);
        auto *a = new QVBoxLayout(autres);
        auto *nom = new ui::GroupBox(autres, u"GbxNomDc"_s + n, groupes[i]);
        auto *g = new QGridLayout(nom);
        c.RbtnEdtListeDoc = new ui::RadioButton(nom, u"RbtnEdtListeDoc"_s + n, u"Liste"_s);
        c.RbtnEdtPersoDoc = new ui::RadioButton(nom, u"RbtnEdtPersoDoc"_s + n, u"Personnalisé"_s);
        c.CbxListeDoc = new ui::ComboBox(nom, u"CbxListeDoc"_s + n);
        c.NmDocDc = new ui::Edit(nom, u"NmDocDc"_s + n);
        c.NmDocDc->SetMaxLength(25);
        g->addWidget(c.RbtnEdtListeDoc, 0, 0);
        g->addWidget(c.CbxListeDoc, 0, 1);
        g->addWidget(c.RbtnEdtPersoDoc, 1, 0);
        g->addWidget(c.NmDocDc, 1, 1);
        // The credit note has no tab of its own, so its title sits on the invoice tab. The default
        // "AVOIR" stays until AffEvent1Maj loads a personal title.
        if (i == 0) {
            NmDocDc1Av = new ui::Edit(nom, u"NmDocDc1Av"_s);
            NmDocDc1Av->SetMaxLength(25);
            NmDocDc1Av->SetText(u"AVOIR"_s);
            NmDocDc1Av->setEnabled(false);
            g->addWidget(new ui::Label(nom, u"LblNmDocDc1Av"_s, u"Avoir :"_s), 2, 0);
            g->addWidget(NmDocDc1Av, 2, 1);
            c.RbtnEdtListeDoc->SetChecked(true);
        }
        g->addWidget(new ui::Label(nom, u"LblRmqNomDc"_s + n,
                                   u">> Remarque: Les modifications se feront sur les nouveaux documents ."_s),
                     3, 0, 1, 2);
        g->setColumnStretch(1, 1);
        a->addWidget(nom);
        layout->addWidget(autres);
        layout->addStretch(1);

        auto *boutons = new QHBoxLayout;
        c.ValidS = new ui::Button(w, u"TypeDc"_s + n + u"ValidS"_s, valider[i]);
        boutons->addWidget(c.ValidS);
        if (i == 0) {
            c.ValidTs = new ui::Button(w, u"TypeDc1ValidTs"_s,
                                       u"Appliquer ce modèle pour les autres documents. (modèle seulement)"_s);
            boutons->addWidget(c.ValidTs);
            // Saves through CouplageEventPosition first, then spreads the model. Event1MajBouclage
            // writes the style number alone, so the titles of the other kinds keep their values.
            c.ValidTs->OnClick = [this] {
                if (!ConfirmerPourTous())
                    return;
                CouplageEventPosition(TabPosEvent, TabPosDoc, u"B"_s);
                Event1MajBouclage();
            };
        }
        boutons->addStretch(1);
        layout->addLayout(boutons);

        c.ValidS->OnClick = [this] { CouplageEventPosition(TabPosEvent, TabPosDoc, u"S"_s); };
        c.RbtnEdtListeDoc->OnClick = [this, i] { ChoixTitre(i); };
        c.RbtnEdtPersoDoc->OnClick = [this, i] { ChoixTitre(i); };
        // Copies the item's attached number into the edit, as its position need not match the
        // style number. Without a selection the edit keeps its value.
        c.CbxModeleImpChoixDc->OnChange = [this, i] {
            ControlesModele &k = Modele[i];
            if (k.CbxModeleImpChoixDc->ItemIndex() >= 0)
                k.EdtSelCbxDoc->SetText(QString::number(k.CbxModeleImpChoixDc->Object(k.CbxModeleImpChoixDc->ItemIndex())));
        };
    }
}

// Both radio buttons share this handler, which reads the resulting state instead of being told
// which was clicked. Exactly one of list and free text is enabled.
void TFrmPresDoc::ChoixTitre(int Onglet)
{
    ControlesModele &c = Modele[Onglet];
    const bool liste = c.RbtnEdtListeDoc->Checked();
    c.CbxListeDoc->setEnabled(liste);
    c.NmDocDc->setEnabled(!liste);
}

// All four combo boxes offer the same styles. Refilling clears their selection, which AffEvent1Maj
// restores for the current kind.
void TFrmPresDoc::ChargtCbxModeleImpress()
{
    FPrincipal.ChargtTslCbxImp(u"TbStyleDoc"_s);
    for (ControlesModele &c : Modele) {
        c.CbxModeleImpChoixDc->Clear();
        for (int k = 0; k < FPrincipal.TslCbx.Count(); ++k)
            c.CbxModeleImpChoixDc->AddItem(FPrincipal.TslCbx.Strings(k), FPrincipal.TslCbx.Objects(k));
    }
}

// Loads the title list, the title choice and the model, in that order: the list must be filled
// before an item can be selected in it.
void TFrmPresDoc::AffEvent1Maj()
{
    const TSorteDoc genre = TabPosDoc;
    const QString n = QString::number(genre);
    ControlesModele &c = Modele[Onglet()];
    // Called before the loop below because ListNoms is shared by the kinds and has to hold the
    // titles of this one.
    FPrincipal.RecupListeIntitule(genre);
    c.CbxListeDoc->Clear();
    for (int k = 0; k < FPrincipal.ListNoms.Count(); ++k)
        c.CbxListeDoc->AddItem(FPrincipal.ListNoms.Strings(k), FPrincipal.ListNoms.Objects(k));
    const QString choix = FPrincipal.InterroX(u"SELECT TbDoss_ChoixLstPersNomDoc"_s + n +
                                              u" FROM TbDoss WHERE TbDoss_IdDoss = "_s + QuotedStr(u"1"_s));
    const QString index = FPrincipal.InterroX(u"SELECT TbDoss_IdDossNmDoc"_s + n + u" FROM TbDoss WHERE TbDoss_IdDoss = "_s +
                                              QuotedStr(u"1"_s));
    // Only "P" means a personal title. An empty or other value falls back to the list, and an
    // empty index to its first item.
    if (choix != u"P"_s) {
        c.RbtnEdtListeDoc->SetChecked(true);
        c.CbxListeDoc->SetItemIndex(index.isEmpty() ? 0 : EntierStrict(index));
    } else {
        c.RbtnEdtPersoDoc->SetChecked(true);
        c.NmDocDc->SetText(FPrincipal.InterroX(u"SELECT Designation FROM TbIntitule WHERE IdRef = "_s + n));
        if (genre == sortes::Facture)
            NmDocDc1Av->SetText(FPrincipal.InterroX(u"SELECT Designation FROM TbIntitule WHERE IdRef = "_s +
                                                    QString::number(sortes::Avoir)));
    }
    // Run after the radio buttons are set, so that the enabled field matches the loaded choice.
    ChoixTitre(Onglet());
    const QString modele = FPrincipal.InterroXI(u"SELECT TypeStyleApp FROM TbModLogDoc WHERE IdDoc = "_s + n);
    c.EdtSelCbxDoc->SetText(modele);
    const int m = EntierStrict(modele);
    // Finds the model by its attached number, not its position; with duplicates the last one wins.
    int choisi = -1;
    for (int k = 0; k < c.CbxModeleImpChoixDc->Count(); ++k)
        if (c.CbxModeleImpChoixDc->Object(k) == m)
            choisi = k;
    // Without a match, the second item is taken, or the last one in a shorter list: one item gives
    // index 0, an empty list gives -1, no selection. The edit still shows the stored number.
    c.CbxModeleImpChoixDc->SetItemIndex(choisi >= 0 ? choisi : qMin(1, c.CbxModeleImpChoixDc->Count() - 1));
}

// Queues the model and the title choice in one save, then mirrors the title choice in the
// registry.
void TFrmPresDoc::Event1Maj()
{
    const int genre = TabPosDoc;
    const QString n = QString::number(genre);
    const ControlesModele &c = Modele[Onglet()];
    TSauvegarde s;
    // The logo page stores its style in this same column and row, so the page saved last decides
    // the style of the kind.
    s.Maj(Base::Impression, u"TbModLogDoc"_s, u"TypeStyleApp"_s, c.EdtSelCbxDoc->Text(), u"IdDoc"_s, n);
    const bool perso = c.RbtnEdtPersoDoc->Checked();
    const QString index = QString::number(c.CbxListeDoc->ItemIndex());
    // A personal title leaves the stored list index untouched, and a list title leaves the stored
    // texts untouched, so switching back finds the earlier choice. The invoice also saves the
    // credit note's title, under the credit note's own number.
    if (perso) {
        s.Maj(Base::Societe, u"TbDoss"_s, u"TbDoss_ChoixLstPersNomDoc"_s + n, u"P"_s, u"TbDoss_IdDoss"_s, u"1"_s);
        s.Maj(Base::Societe, u"TbIntitule"_s, u"Designation"_s, c.NmDocDc->Text(), u"IdRef"_s, n);
        if (genre == sortes::Facture)
            s.Maj(Base::Societe, u"TbIntitule"_s, u"Designation"_s, NmDocDc1Av->Text(), u"IdRef"_s,
                  QString::number(sortes::Avoir));
    } else {
        s.Maj(Base::Societe, u"TbDoss"_s, u"TbDoss_ChoixLstPersNomDoc"_s + n, u"L"_s, u"TbDoss_IdDoss"_s, u"1"_s);
        s.Maj(Base::Societe, u"TbDoss"_s, u"TbDoss_IdDossNmDoc"_s + n, index, u"TbDoss_IdDoss"_s, u"1"_s);
    }
    Enregistrer(s);
    // Written after Enregistrer, so an exception there leaves the registry as it was. As in the
    // database, the index is written only for a list title.
    EcritRegistreDoss(u"Doss_ChoixLstPersNomDoc"_s + n, perso ? u"P"_s : u"L"_s);
    if (!perso)
        EcritRegistreDoss(u"Doss_IdDossNmDoc"_s + n, index);
}

// Gives rows 1 to 5 the invoice tab's model in one save. Row 1 is the invoice's own, and row 6,
// which the logo page's apply-to-all does include, is not changed here.
void TFrmPresDoc::Event1MajBouclage()
{
    TSauvegarde s;
    for (int row = 1; row <= 5; ++row)
        s.Maj(Base::Impression, u"TbModLogDoc"_s, u"TypeStyleApp"_s, Modele[0].EdtSelCbxDoc->Text(), u"IdDoc"_s,
              QString::number(row));
    Enregistrer(s);
}
