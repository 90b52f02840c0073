/*
 * Edits the complementary details of a document directly against the header form it holds by
 * reference. The constructor only builds and wires the controls; FormShow copies the header's
 * values in, and NxToolButton1Click checks them and copies them back before closing with mrOk. The
 * representative follows a shorter path: CbxCcialRptChange passes a choice to the header at once,
 * and can also store it in the party's record. The representative's number travels as text through
 * a hidden field, while the combo carries it as the object of each item.
 */
#include "documents/frm_adress_liste.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <exception>

#include "app/core/openers/form_openers.h"
#include "app/core/values/document_kind.h"
#include "app/principal/principal.h"
#include "documents/combo_texts.h"
#include "documents/header/frm_list_sai_fre.h"

using namespace Qt::Literals::StringLiterals;

namespace {


// Creates an edit already limited to Max characters, so each call states the field's length beside
// its name.
ui::Edit *Saisie(QWidget *Parent, const QString &Name, int Max)
{
    auto *e = new ui::Edit(Parent, Name);
    e->SetMaxLength(Max);
    return e;
}

// Wrapping lets the long remarks fold inside their column instead of widening the form.
ui::Label *Note(QWidget *Parent, const QString &Name, const QString &Texte)
{
    auto *l = new ui::Label(Parent, Name, Texte);
    l->setWordWrap(true);
    return l;
}

} // namespace

// The header is kept by reference and must outlive this form. No value is read from it here, since
// FormShow does that at each display. The controls belong to their Qt parents and need no
// deletion.
TFrmAdressListe::TFrmAdressListe(TFrmListSaiFre &Entete) : FEntete(Entete)
{
    SetCaption(u"Informations complémentaires ..."_s);
    resize(900, 460);
    setMinimumSize(760, 400);
    auto *layout = new QVBoxLayout(this);
    NxGroupHeader1 = new ui::Label(this, u"NxGroupHeader1"_s,
                                   u"   ADRESSE LIVRAISON - CONTACTS - MENTIONS [Nom du document] ..."_s);
    NxGroupHeader1->setStyleSheet(u"background:#2c5d8f;color:white;font-weight:bold;padding:4px;"_s);
    layout->addWidget(NxGroupHeader1);

    auto *moities = new QHBoxLayout;
    PageGauche = new ui::PageControl(this, u"PageGauche"_s);
    TabLivraison = new ui::TabSheet(PageGauche, u"TabLivraison"_s, u"Adresse Livraison - Commercial-représentant ..."_s);
    auto *gauche = new QVBoxLayout(TabLivraison);
    auto *gbxLiv = new ui::GroupBox(TabLivraison, u"GbxAdrLiv"_s, u"Adresse livraison:"_s);
    auto *liv = new QFormLayout(gbxLiv);
    EdtICNom = Saisie(gbxLiv, u"EdtICNom"_s, 50);
    EdtICAdrA = Saisie(gbxLiv, u"EdtICAdrA"_s, 50);
    EdtICAdrB = Saisie(gbxLiv, u"EdtICAdrB"_s, 50);
    EdtICCP = Saisie(gbxLiv, u"EdtICCP"_s, 6);
    EdtICVille = Saisie(gbxLiv, u"EdtICVille"_s, 45);
    liv->addRow(u"Nom - Société ..."_s, EdtICNom);
    liv->addRow(u"Adresse"_s, EdtICAdrA);
    liv->addRow(QString(), EdtICAdrB);
    liv->addRow(u"Code Postal"_s, EdtICCP);
    liv->addRow(u"Ville"_s, EdtICVille);
    gauche->addWidget(gbxLiv);
    auto *gbxCcial = new ui::GroupBox(TabLivraison, u"GbxCcialRpt"_s, u"Commercial - représentant:"_s);
    auto *ccial = new QHBoxLayout(gbxCcial);
    CbxCcialRpt = new ui::ComboBox(gbxCcial, u"CbxCcialRpt"_s);
    BtnAjoutCcial = new ui::Button(gbxCcial, u"BtnAjoutCcial"_s, u"+"_s);
    BtnAjoutCcial->setMaximumWidth(32);
    // This field is never shown: it holds the number of the chosen representative, and validation
    // reads it rather than the combo.
    EdtReportCcialRpt = new ui::Edit(gbxCcial, u"EdtReportCcialRpt"_s);
    EdtReportCcialRpt->hide();
    ccial->addWidget(CbxCcialRpt, 1);
    ccial->addWidget(BtnAjoutCcial);
    gauche->addWidget(gbxCcial);
    gauche->addStretch(1);

    PageDroite = new ui::PageControl(this, u"PageDroite"_s);
    TabMentions = new ui::TabSheet(PageDroite, u"TabMentions"_s, u"Autres mentions - modifications"_s);
    auto *droite = new QVBoxLayout(TabMentions);
    auto *gbxTextes = new ui::GroupBox(TabMentions, u"GbxTextes"_s, u"Textes à Mentionner sur le document:"_s);
    auto *textes = new QFormLayout(gbxTextes);
    EdtICTxtA = Saisie(gbxTextes, u"EdtICTxtA"_s, 70);
    EdtICTxtB = Saisie(gbxTextes, u"EdtICTxtB"_s, 70);
    textes->addRow(u"Texte A"_s, EdtICTxtA);
    textes->addRow(u"Texte B"_s, EdtICTxtB);
    textes->addRow(Note(gbxTextes, u"LblRmqTextes"_s,
                        u"Remarque: si une adresse de livraison est utilisée, ces textes seront remplacés lors de "
                        u"l'impression par 'Adresse' < Texte A - 'de livraison:' < Texte B ."_s));
    droite->addWidget(gbxTextes);
    auto *gbxNom = new ui::GroupBox(TabMentions, u"GbxNomDoc"_s,
                                    u"Nom du document [propositions liées au type de document]"_s);
    auto *nomDoc = new QFormLayout(gbxNom);
    // The title has two alternative fields, this list and the free text below. FormShow leaves one
    // of the two rows visible, according to the header's mode.
    CbxChxIntuleDoc = new ui::ComboBox(gbxNom, u"CbxChxIntuleDoc"_s);
    EdtNmDocPers = Saisie(gbxNom, u"EdtNmDocPers"_s, 25);
    nomDoc->addRow(u"Nom du document:"_s, CbxChxIntuleDoc);
    nomDoc->addRow(u"Nom du document"_s, EdtNmDocPers);
    droite->addWidget(gbxNom);
    droite->addStretch(1);
    TabTraite = new ui::TabSheet(PageDroite, u"TabTraite"_s, u"Réf. pour édition traite."_s);
    auto *traite = new QVBoxLayout(TabTraite);
    auto *gbxTraite = new ui::GroupBox(TabTraite, u"GbxTraite"_s, u"Réf. pour traite"_s);
    auto *ref = new QFormLayout(gbxTraite);
    EdtRefExt2 = Saisie(gbxTraite, u"EdtRefExt2"_s, 14);
    ref->addRow(u"Ref Si Traite"_s, EdtRefExt2);
    ref->addRow(Note(gbxTraite, u"LblInfoTraite"_s,
                     u"Info: La réf. de la traite sera reprise à la place du numéro de facture habituel sur le relevé "
                     u"de traite, cela est utile lors de la création d'une traite manuelle pour des factures "
                     u"réalisées sans l'aide de ce programme ... "_s));
    traite->addWidget(gbxTraite);
    traite->addStretch(1);
    moities->addWidget(PageGauche, 1);
    moities->addWidget(PageDroite, 1);
    layout->addLayout(moities, 1);

    auto *commandes = new QHBoxLayout;
    sSpeedButton1 = new ui::SpeedButton(this, u"sSpeedButton1"_s, u"Abandonner"_s);
    sSpeedButton2 = new ui::SpeedButton(this, u"sSpeedButton2"_s, u"Valider"_s);
    commandes->addStretch(1);
    commandes->addWidget(sSpeedButton1);
    commandes->addWidget(sSpeedButton2);
    layout->addLayout(commandes);

    sSpeedButton1->OnClick = [this] { NxToolButton2Click(); };
    sSpeedButton2->OnClick = [this] { NxToolButton1Click(); };
    CbxCcialRpt->OnChange = [this] { CbxCcialRptChange(); };
    CbxChxIntuleDoc->OnChange = [this] { CbxChxIntuleDocChange(); };
    // Replacing the typed key with a null character discards it, so both combos can only be
    // changed by choosing an item.
    const auto sansFrappe = [](QChar &Key) { Key = QChar(); };
    CbxCcialRpt->OnKeyPress = sansFrappe;
    CbxChxIntuleDoc->OnKeyPress = sansFrappe;
    // Adding a representative needs the form that manages the lists, so the button is active only
    // when an opener is registered for it.
    BtnAjoutCcial->setEnabled(TFormOpeners::Instance().Has(formes::ListesDiverses));
    BtnAjoutCcial->OnClick = [this] {
        // Reloading and reselecting are passed as two steps because an addition changes both the
        // items and their positions.
        AjoutDansListe(*Principal, u"TbCciauxRpt"_s, CbxCcialRpt, [this] { InitCbxCcialRpt(); },
                       [this] { MajCbxCcialRpt(); });
    };
}

// Fills every field from the header. The order matters: the titles are loaded before one is
// selected, and the representatives before MajCbxCcialRpt looks for the current one. An exception
// shows a message and leaves the fields not yet reached as they were.
void TFrmAdressListe::FormShow()
{
    PageGauche->SetActivePage(TabLivraison);
    try {
        // ListNoms belongs to Principal and is shared, so it is refilled for this document type
        // and copied into the combo straight away.
        Principal->RecupListeIntitule(FEntete.IdTypeDocTrait);
        TabTraite->SetTabVisible(FEntete.IdTypeDocTrait != sortes::BonCommande);
        CbxChxIntuleDoc->Clear();
        for (int i = 0; i < Principal->ListNoms.Count(); ++i)
            CbxChxIntuleDoc->AddItem(Principal->ListNoms.Strings(i), i);
        // "L" means that the title is picked from the list by its position; with another value it
        // is typed freely.
        const bool liste = FEntete.RepChpLstPersNmDoc == u"L"_s;
        // The label goes with its field.
        if (auto *rangs = qobject_cast<QFormLayout *>(CbxChxIntuleDoc->parentWidget()->layout())) {
            rangs->setRowVisible(CbxChxIntuleDoc, liste);
            rangs->setRowVisible(EdtNmDocPers, !liste);
        }
        if (liste) {
            // The position is kept as text: "2" selects the third title. A text that is not a
            // number converts to 0 and selects the first, while EnvoiSelectionIdNomDoc keeps the
            // text as received.
            CbxChxIntuleDoc->SetItemIndex(FEntete.RepChpIdDossNmDoc.toInt());
            EnvoiSelectionIdNomDoc = FEntete.RepChpIdDossNmDoc;
        } else {
            EdtNmDocPers->SetText(FEntete.RetourNomDocument);
        }
        // This is a starting value: for a document being modified, MajCbxCcialRpt replaces it with
        // the number found in LigneDoc.
        EdtReportCcialRpt->SetText(FEntete.PourMemoireChxCcialRpt);
        EdtICTxtA->SetText(FEntete.IdMessageHautA);
        EdtICTxtB->SetText(FEntete.IdMessageHautB);
        EdtRefExt2->SetText(FEntete.IdRefExt2Frm);
        InitCbxCcialRpt();
        MajCbxCcialRpt();
        // The header's delivery address, typed before or taken from the
        // party that asks for it, is the starting point.
        EdtICNom->SetText(FEntete.LFNom2);
        EdtICAdrA->SetText(FEntete.LFAdrA2);
        EdtICAdrB->SetText(FEntete.LFAdrB2);
        EdtICCP->SetText(FEntete.LFCp2);
        EdtICVille->SetText(FEntete.LFVille2);
    } catch (const std::exception &) {
        ui::ShowMessage(u"erreur chx doc"_s);
    }
}

// Leaves the combo in one of three conditions: a lone error item, a lone item for an empty list,
// or the undetermined item followed by the representatives. MajCbxCcialRpt recognises the first
// two by their count of one.
void TFrmAdressListe::InitCbxCcialRpt()
{
    CbxCcialRpt->setEnabled(true);
    CbxCcialRpt->Clear();
    try {
        Principal->ChargtTslCbx(u"TbCciauxRpt"_s);
    } catch (const std::exception &) {
        CbxCcialRpt->AddItem(kErreur);
        CbxCcialRpt->setEnabled(false);
        return;
    }
    if (Principal->TslCbx.Count() == 0) {
        CbxCcialRpt->AddItem(kVide);
        CbxCcialRpt->setEnabled(false);
        return;
    }
    // The undetermined item carries 0, the number CcialRptCreation falls back on. Representatives
    // therefore start at position 1, and three of them give four items.
    CbxCcialRpt->AddItem(kNonDetermine, 0);
    for (int i = 0; i < Principal->TslCbx.Count(); ++i)
        CbxCcialRpt->AddItem(Principal->TslCbx.Strings(i), Principal->TslCbx.Objects(i));
}

// Gives the representative to propose, by priority: the one last stored in the party's record,
// then the one remembered by the header, then "0". The result is never empty.
QString TFrmAdressListe::CcialRptCreation()
{
    if (!FEntete.RetourChgtCcialRpt.isEmpty())
        return FEntete.RetourChgtCcialRpt;
    if (!FEntete.PourMemoireChxCcialRpt.isEmpty())
        return FEntete.PourMemoireChxCcialRpt;
    return u"0"_s;
}

// Selects the current representative. InitCbxCcialRpt must have filled the combo first, because
// the search runs over its items.
void TFrmAdressListe::MajCbxCcialRpt()
{
    CbxCcialRpt->setEnabled(true);
    // A single item is a message and not a choice, so the combo is locked and the hidden number is
    // left untouched.
    if (CbxCcialRpt->Count() == 1) {
        CbxCcialRpt->setEnabled(false);
        CbxCcialRpt->SetItemIndex(0);
        return;
    }
    QString voulu = CcialRptCreation();
    // When modifying, the number in the document's own row takes precedence over the header's
    // memory. value() returns an empty text if the row is too short, and the search then finds
    // nothing.
    if (FEntete.EdtTypeAction->Caption() == u"M"_s) {
        voulu = FEntete.LigneDoc.value(19);
        EdtReportCcialRpt->SetText(voulu);
    }
    // Position 0 is the fallback for a number that is no longer in the list. With "7" wanted, the
    // item whose object is 7 is selected, wherever it stands.
    int choix = 0;
    for (int i = 0; i < CbxCcialRpt->Count(); ++i)
        if (!Substitut(CbxCcialRpt->Item(i)) && QString::number(CbxCcialRpt->Object(i)) == voulu.trimmed())
            choix = i;
    CbxCcialRpt->SetItemIndex(choix);
}

// Records the choice in the hidden field and the header, then offers to store it in the party's
// record when ControleEtatCtrlTiers answers "T". The question is not asked otherwise.
void TFrmAdressListe::CbxCcialRptChange()
{
    const int i = CbxCcialRpt->ItemIndex();
    if (i >= 0 && !Substitut(CbxCcialRpt->Item(i))) {
        EdtReportCcialRpt->SetText(QString::number(CbxCcialRpt->Object(i)));
        // CcialRptCreation looks at RetourChgtCcialRpt first, so an old value left there would
        // hide the new choice.
        FEntete.RetourChgtCcialRpt.clear();
        FEntete.PourMemoireChxCcialRpt = EdtReportCcialRpt->Text();
    } else {
        EdtReportCcialRpt->SetText(QString());
    }
    if (FEntete.ControleEtatCtrlTiers(FEntete.LblIdClt->Caption()) == u"T"_s &&
        Principal->TskMessageDlgBs(0, QString(), QString(),
                                   u"Voulez-vous appliquer ces changements dans la fiche "_s +
                                       FEntete.StrChxTiersClientFrn + u" ?"_s,
                                   ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrYes) {
        Principal->MajValeurX(u"Bdd"_s, FEntete.IdTableTiers, u"TbDCF_Ccial"_s, EdtReportCcialRpt->Text(),
                              u"TbDCF_NmIdCltFr"_s, FEntete.LblIdClt->Caption());
        // Both header fields receive the stored number, so CcialRptCreation returns it from the
        // first one.
        FEntete.RetourChgtCcialRpt = EdtReportCcialRpt->Text();
        FEntete.PourMemoireChxCcialRpt = EdtReportCcialRpt->Text();
        return;
    }
    // Without an update of the party's record, an item that stands for no representative becomes
    // "0" in place of the blank set above.
    if (i >= 0)
        EdtReportCcialRpt->SetText(Substitut(CbxCcialRpt->Item(i)) ? u"0"_s
                                                                    : QString::number(CbxCcialRpt->Object(i)));
}

// Keeps the position as text, which validation uses to find the title. With an empty list the
// previous selection is kept.
void TFrmAdressListe::CbxChxIntuleDocChange()
{
    if (CbxChxIntuleDoc->Count() == 0) {
        ui::ShowMessage(u"Aucun champ disponible cbx nom doc"_s);
        return;
    }
    EnvoiSelectionIdNomDoc = QString::number(CbxChxIntuleDoc->ItemIndex());
}

// Nothing reaches the header until the address check has passed; a refusal returns with the form
// still open and the entries intact.
void TFrmAdressListe::NxToolButton1Click()
{
    const QString nom = EdtICNom->Text().trimmed();
    // An address needs a name, but a name alone is accepted. Five blank fields are accepted too,
    // and they empty the header's delivery address.
    if (nom.isEmpty() && (!EdtICAdrA->Text().trimmed().isEmpty() || !EdtICAdrB->Text().trimmed().isEmpty() ||
                          !EdtICCP->Text().trimmed().isEmpty() || !EdtICVille->Text().trimmed().isEmpty())) {
        Principal->TskMessageBox(0, QString(), QString(),
                                 u"Précisez un nom ou effacer les données non utilisées ... Merci.\r"_s,
                                 u"Remarque..."_s, 0);
        return;
    }
    FEntete.LFIdListA1 = 1;
    FEntete.LFIdNonListYN2 = u"AdLivRapideLB"_s;
    // This form has no field for LFCiv2, so it is emptied along with the replacement of the
    // address.
    FEntete.LFCiv2.clear();
    FEntete.LFNom2 = nom;
    FEntete.LFAdrA2 = EdtICAdrA->Text().trimmed();
    FEntete.LFAdrB2 = EdtICAdrB->Text().trimmed();
    FEntete.LFCp2 = EdtICCP->Text().trimmed();
    FEntete.LFVille2 = EdtICVille->Text().trimmed();
    // The country is not edited here: the header's stays.
    FEntete.IdMessageHautA = EdtICTxtA->Text().trimmed();
    FEntete.IdMessageHautB = EdtICTxtB->Text().trimmed();
    FEntete.PourMemoireChxCcialRpt = EdtReportCcialRpt->Text().trimmed();
    FEntete.IdRefExt2Frm = EdtRefExt2->Text().trimmed();
    // In list mode the header receives both the position and the matching title: the position lets
    // FormShow select it again, and the title is what the header displays.
    if (FEntete.RepChpLstPersNmDoc != u"L"_s) {
        FEntete.RetourNomDocument = EdtNmDocPers->Text().trimmed();
    } else {
        FEntete.RepChpIdDossNmDoc = EnvoiSelectionIdNomDoc;
        FEntete.RetourNomDocument =
            TPrincipal::LectureIdIntitule(FEntete.IdTypeDocTrait, EnvoiSelectionIdNomDoc);
    }
    // The header's own controls are refreshed last, once RetourNomDocument has its final value.
    FEntete.LblNomDocX->SetCaption(u"["_s + FEntete.RetourNomDocument + u"]"_s);
    FEntete.EdtInfAdrLivLB->SetText(nom);
    SetModalResult(ui::mrOk);
}

// Closes without copying the fields back. A representative already passed on by CbxCcialRptChange
// stays in the header.
void TFrmAdressListe::NxToolButton2Click() { SetModalResult(ui::mrCancel); }
