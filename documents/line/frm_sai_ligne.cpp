/*
 * Dialog that enters one line of the document held by FEditeur. The constructor builds the
 * controls from top to bottom and then wires their handlers; FormShow prepares each opening: it
 * reads the settings, fits the fields to the document kind and loads the unit and VAT rate lists.
 * Both lists pass through the shared Principal->TslCbx, so one is copied into its combo before the
 * next is loaded. The id of the chosen entry is kept in a hidden edit, from which the selection is
 * restored when the editor's EdtSTyp holds "M". Leaving an amount formats it and then tries the
 * calculations again.
 */
#include "documents/line/frm_sai_ligne.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <exception>

#include "app/core/openers/form_openers.h"
#include "app/core/values/document_kind.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "documents/combo_texts.h"
#include "documents/company_settings.h"
#include "documents/editor/frm_list_fact.h"
#include "documents/number_entry.h"
#include "platform/ui/menus.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// What the user may type in a quantity, a unit price or a total, and in the
// discount.
constexpr int kFrappeMontant = 12;
// Four characters are enough for "100" or "12,5".
constexpr int kFrappeRemise = 4;

ui::Edit *Saisie(QWidget *Parent, const QString &Name, int Max)
{
    auto *e = new ui::Edit(Parent, Name);
    e->SetMaxLength(Max);
    return e;
}

// A hidden edit serves as storage: EdtCodeTva and EdtCodeUnite, for instance, carry the ids behind
// the visible combos.
ui::Edit *Cachee(QWidget *Parent, const QString &Name)
{
    auto *e = new ui::Edit(Parent, Name);
    e->hide();
    return e;
}

ui::Label *Indice(QWidget *Parent, const QString &Name, const QString &Texte)
{
    auto *l = new ui::Label(Parent, Name, Texte);
    l->setStyleSheet(u"color:#b03030;"_s);
    return l;
}

// Fills a lookup combo; false when it holds only a placeholder.
bool Remplir(ui::ComboBox *Combo, const std::function<void()> &Charger)
{
    // An earlier load that failed or came back empty has disabled the combo, so each load starts
    // by enabling it again.
    Combo->setEnabled(true);
    Combo->Clear();
    try {
        // Charger only fills Principal->TslCbx; the combo takes its entries from there further
        // down.
        Charger();
    } catch (const std::exception &) {
        // A failed load ends as a single disabled entry instead of an exception, so the dialog
        // still opens.
        Combo->AddItem(kErreur);
        Combo->setEnabled(false);
        return false;
    }
    if (Principal->TslCbx.Count() == 0) {
        Combo->AddItem(kVide);
        Combo->setEnabled(false);
        // The invitation points at the button beside it: shown whole.
        Combo->setMinimumWidth(Combo->fontMetrics().horizontalAdvance(kVide) + 40);
        return false;
    }
    // Entry 0 means "no choice" and has id 0, so real rows start at index 1. Three rows give a
    // count of 4, and a count of 1 can only be a placeholder, which is what MajCbxTva and
    // MajCbxUnite test.
    Combo->AddItem(kNonDetermine, 0);
    for (int i = 0; i < Principal->TslCbx.Count(); ++i)
        Combo->AddItem(Principal->TslCbx.Strings(i), Principal->TslCbx.Objects(i));
    return true;
}

// The last entry above the placeholder whose id is Id, else 0.
int IndexOfId(const ui::ComboBox *Combo, const QString &Id)
{
    // An empty or non-numeric Id leaves ok false; the loop is then skipped and entry 0 is
    // returned.
    bool ok = false;
    const int id = Id.trimmed().toInt(&ok);
    int trouve = 0;
    // There is no early exit: with ids 0, 5, 7, 5 and Id "5", trouve becomes 1 and then 3.
    for (int i = 1; ok && i < Combo->Count(); ++i)
        if (Combo->Object(i) == id)
            trouve = i;
    return trouve;
}

} // namespace

// The order of the calls matters: CreerPrix places price fields and labels that CreerLigne
// creates, and the two Brancher methods use controls from all the steps before them.
TFrmSaiLigne::TFrmSaiLigne(TListFact &Editeur) : FEditeur(Editeur)
{
    SetCaption(u"Ajout ligne"_s);
    resize(980, 560);
    setMinimumSize(820, 520);
    auto *layout = new QVBoxLayout(this);
    CreerBarre(*layout);
    CreerRecherche(*layout);
    CreerLigne(*layout);
    CreerPrix(*layout);
    CreerTextes(*layout);
    CreerBas(*layout);
    BrancherProduits();
    BrancherMontants();
}

// The tool bar: cancel, validate and the product forms.
void TFrmSaiLigne::CreerBarre(QVBoxLayout &Page)
{
    auto *barre = new QHBoxLayout;
    NxToolBtnAnnuler = new ui::SpeedButton(this, u"NxToolBtnAnnuler"_s, u"Annuler"_s);
    NxToolBtnValider = new ui::SpeedButton(this, u"NxToolBtnValider"_s, u" Valider"_s);
    // The three product buttons of this bar have twins beside the search field; PlacerBoutonsPrdts
    // shows one set at a time.
    NxToolBtnNvPrdt = new ui::SpeedButton(this, u"NxToolBtnNvPrdt"_s, u"Nouveau Produit - Service"_s);
    barre->addWidget(NxToolBtnAnnuler);
    barre->addWidget(NxToolBtnValider);
    NxToolBtnArbo = new ui::SpeedButton(this, u"NxToolBtnArbo"_s, u"⊞"_s);
    NxToolBtnArbo->setToolTip(u"Arborescence Produits-Services"_s);
    NxToolBtnListe = new ui::SpeedButton(this, u"NxToolBtnListe"_s, u"☰"_s);
    NxToolBtnListe->setToolTip(u"Consulter Liste Produits-Services"_s);
    barre->addWidget(NxToolBtnNvPrdt);
    barre->addWidget(NxToolBtnArbo);
    barre->addWidget(NxToolBtnListe);
    barre->addStretch(1);
    Page.addLayout(barre);
}

// The product search and its buttons.
void TFrmSaiLigne::CreerRecherche(QVBoxLayout &Page)
{
    auto *recherche = new QHBoxLayout;
    recherche->addWidget(new ui::Label(this, u"LblRechPrdt"_s, u"Chercher un produit - service :"_s));
    EdtRechPrdt = Saisie(this, u"EdtRechPrdt"_s, 80);
    EdtRechPrdt->setPlaceholderText(u"< Saisir ici et Appuyer sur la touche ENTREE  pour lancer une recherche >"_s);
    BtnRecherchePrdtEtServB = new ui::Button(this, u"BtnRecherchePrdtEtServB"_s, u"Recherche produits - services"_s);
    BtnAjoutPrdtB = new ui::Button(this, u"BtnAjoutPrdtB"_s, u"+"_s);
    BtnAjoutPrdtB->setToolTip(u"Ajout Produit-Service"_s);
    BtnListePrdtB = new ui::Button(this, u"BtnListePrdtB"_s, u"☰"_s);
    BtnListePrdtB->setToolTip(u"Consulter Liste Produits-Services"_s);
    BtnArboPrdtB = new ui::Button(this, u"BtnArboPrdtB"_s, u"⊞"_s);
    BtnArboPrdtB->setToolTip(u"Arborescence Produits-Services"_s);
    // Created without a caption: PlacerBoutonsPrdts gives it an arrow once the position is known.
    BtnChoixPosBtnPrdts = new ui::Button(this, u"BtnChoixPosBtnPrdts"_s);
    BtnChoixPosBtnPrdts->setToolTip(u"Changer la position des boutons de commandes"_s);
    for (ui::Button *b : {BtnAjoutPrdtB, BtnListePrdtB, BtnArboPrdtB, BtnChoixPosBtnPrdts})
        b->setFixedWidth(32);
    recherche->addWidget(EdtRechPrdt, 1);
    recherche->addWidget(BtnRecherchePrdtEtServB);
    recherche->addWidget(BtnAjoutPrdtB);
    recherche->addWidget(BtnListePrdtB);
    recherche->addWidget(BtnArboPrdtB);
    recherche->addWidget(BtnChoixPosBtnPrdts);
    Page.addLayout(recherche);
    LblResultatRecherche = new ui::Label(this, u"LblResultatRecherche"_s, u">>"_s);
    Page.addWidget(LblResultatRecherche);
}

// The line: reference, designation, quantity and unit.
void TFrmSaiLigne::CreerLigne(QVBoxLayout &Page)
{
    auto *ligne = new QGridLayout;
    EdtPrdtExt = Saisie(this, u"EdtPrdtExt"_s, 10);
    EdtEcrLgDesignation = Saisie(this, u"EdtEcrLgDesignation"_s, 70);
    // The amounts' typing limits are their key filter's (BrancherMontants),
    // so that a number the dialog formats is never cut.
    EdtQte = new ui::Edit(this, u"EdtQte"_s);
    CbxChoixUnite = new ui::ComboBox(this, u"CbxChoixUnite"_s);
    EdtCodeUnite = Cachee(this, u"EdtCodeUnite"_s);
    EdtPU = new ui::Edit(this, u"EdtPU"_s);
    EdtPrxUnitTTC = new ui::Edit(this, u"EdtPrxUnitTTC"_s);
    EdtTotHt = new ui::Edit(this, u"EdtTotHt"_s);
    EdtTotTtc = new ui::Edit(this, u"EdtTotTtc"_s);
    // The user cannot type a total; it is filled from code only.
    EdtTotHt->SetReadOnly(true);
    EdtTotTtc->SetReadOnly(true);
    EdtRemise = new ui::Edit(this, u"EdtRemise"_s);
    CbxTxTvaS = new ui::ComboBox(this, u"CbxTxTvaS"_s);
    // Holds the id of the chosen rate as text; CbxTxTvaSChange keeps it in step with the combo.
    EdtCodeTva = Cachee(this, u"EdtCodeTva"_s);
    EdtPrdtBase = Cachee(this, u"EdtPrdtBase"_s);
    EdtIdLnModif = Cachee(this, u"EdtIdLnModif"_s);
    EdtLnDer = Cachee(this, u"EdtLnDer"_s);
    // The price and total labels are created here with their edits, but CreerPrix puts them on the
    // page.
    LblPU = new ui::Label(this, u"LblPU"_s, u"Prix Unit. Ht"_s);
    LblPrxUnitTTC = new ui::Label(this, u"LblPrxUnitTTC"_s, u"Prix unit. ttc"_s);
    LblTotHt = new ui::Label(this, u"LblTotHt"_s, u"Total HT"_s);
    LblTotTtc = new ui::Label(this, u"LblTotTtc"_s, u"Total Ttc"_s);
    const QStringList titres = {u"Réf."_s, u"Désignation"_s, u"Qté."_s, u"Unité"_s};
    // The titles take row 0 above their fields, under the names LblCol0 to LblCol3.
    for (int i = 0; i < titres.size(); ++i)
        ligne->addWidget(new ui::Label(this, u"LblCol%1"_s.arg(i), titres[i]), 0, i);
    ligne->addWidget(EdtPrdtExt, 1, 0);
    ligne->addWidget(EdtEcrLgDesignation, 1, 1);
    ligne->addWidget(EdtQte, 1, 2);
    ligne->addWidget(CbxChoixUnite, 1, 3);
    ligne->setColumnStretch(1, 1);
    LblHintQte = Indice(this, u"LblHintQte"_s, u"Saisir Qté"_s);
    ligne->addWidget(LblHintQte, 2, 2);
    BtnViderPdrtServ = new ui::Button(this, u"BtnViderPdrtServ"_s, u"Vider"_s);
    BtnAjoutUnite = new ui::Button(this, u"BtnAjoutUnite"_s, u"+"_s);
    BtnAjoutUnite->setFixedWidth(32);
    BtnReprisePrdt = new ui::Button(this, u"BtnReprisePrdt"_s, u"Produit ..."_s);
    auto *sousRef = new QHBoxLayout;
    sousRef->addWidget(BtnReprisePrdt);
    sousRef->addWidget(BtnViderPdrtServ);
    ligne->addLayout(sousRef, 2, 0);
    PopMenuReprise = new ui::PopupMenu(this, u"PopMenuReprise"_s);
    MnRepriseModifier = PopMenuReprise->AddItem(u"MnRepriseModifier"_s, u"Modifier"_s);
    MnRepriseListe = PopMenuReprise->AddItem(u"MnRepriseListe"_s, u"Liste"_s);
    MnRepriseCreer = PopMenuReprise->AddItem(u"MnRepriseCreer"_s, u"Créer"_s);
    ligne->addWidget(BtnAjoutUnite, 1, 4);
    Page.addLayout(ligne);
}

// The prices, discount, totals and VAT rate.
void TFrmSaiLigne::CreerPrix(QVBoxLayout &Page)
{
    auto *prix = new QGridLayout;
    // The HT and TTC fields each get their own columns, since Presenter decides only at opening
    // which of them to show.
    prix->addWidget(LblPU, 0, 0);
    prix->addWidget(LblPrxUnitTTC, 0, 1);
    prix->addWidget(new ui::Label(this, u"LblRemise"_s, u"Remise %"_s), 0, 2);
    prix->addWidget(LblTotHt, 0, 3);
    prix->addWidget(LblTotTtc, 0, 4);
    prix->addWidget(new ui::Label(this, u"LblTva"_s, u"Taux Tva"_s), 0, 5);
    prix->addWidget(EdtPU, 1, 0);
    prix->addWidget(EdtPrxUnitTTC, 1, 1);
    prix->addWidget(EdtRemise, 1, 2);
    prix->addWidget(EdtTotHt, 1, 3);
    prix->addWidget(EdtTotTtc, 1, 4);
    prix->addWidget(CbxTxTvaS, 1, 5);
    LblHintPU = Indice(this, u"LblHintPU"_s, u"Saisir PU ou mettre 0"_s);
    LblHintRemise = Indice(this, u"LblHintRemise"_s, u"0 si pas de remise"_s);
    BtnAjoutTva = new ui::Button(this, u"BtnAjoutTva"_s, u"?"_s);
    prix->addWidget(LblHintPU, 2, 0);
    prix->addWidget(LblHintRemise, 2, 2);
    prix->addWidget(BtnAjoutTva, 2, 5);
    Page.addLayout(prix);
}

// The title and comment lines.
void TFrmSaiLigne::CreerTextes(QVBoxLayout &Page)
{
    auto *textes = new ui::GroupBox(this, u"GbxTextes"_s, u"Commentaires"_s);
    auto *t = new QGridLayout(textes);
    EdtTitre = Saisie(textes, u"EdtTitre"_s, 80);
    t->addWidget(new ui::Label(textes, u"LblTitre"_s, u"Titre"_s), 0, 0);
    t->addWidget(EdtTitre, 0, 1);
    // Pointers to the members let one loop create the five edits: i = 0 fills EdtCom1 in row 1, i
    // = 4 fills EdtCom5 in row 5, below the title in row 0.
    ui::Edit **coms[] = {&EdtCom1, &EdtCom2, &EdtCom3, &EdtCom4, &EdtCom5};
    for (int i = 0; i < 5; ++i) {
        *coms[i] = Saisie(textes, u"EdtCom%1"_s.arg(i + 1), 80);
        t->addWidget(*coms[i], i + 1, 1);
    }
    BtnViderTitreEtComts = new ui::Button(textes, u"BtnViderTitreEtComts"_s, u"Vider"_s);
    t->addWidget(BtnViderTitreEtComts, 6, 0);
    // The stretch of 1 gives the comments the spare height when the dialog grows.
    Page.addWidget(textes, 1);
}

// The stock movement choice, the stock notice and the validation buttons.
void TFrmSaiLigne::CreerBas(QVBoxLayout &Page)
{
    auto *bas = new QHBoxLayout;
    GprBoxStk = new ui::GroupBox(this, u"GprBoxStk"_s, u"Mouvements Stocks"_s);
    GprBoxStk->hide();
    auto *stk = new QGridLayout(GprBoxStk);
    RbtnLngStkOui = new ui::RadioButton(GprBoxStk, u"RbtnLngStkOui"_s, u"Oui"_s);
    RbtnLngStkNon = new ui::RadioButton(GprBoxStk, u"RbtnLngStkNon"_s, u"Non"_s);
    // Starts on "Non", so the pair is never without an answer when the box is first shown.
    RbtnLngStkNon->SetChecked(true);
    LblInfStk = new ui::Label(GprBoxStk, u"LblInfStk"_s);
    stk->addWidget(RbtnLngStkOui, 0, 0);
    stk->addWidget(RbtnLngStkNon, 0, 1);
    stk->addWidget(LblInfStk, 1, 0, 1, 2);
    InPnlStkDescription = new ui::GroupBox(this, u"InPnlStkDescription"_s, u"Infos Stock"_s);
    auto *pnl = new QVBoxLayout(InPnlStkDescription);
    LblInPnlStkTexte = new ui::Label(InPnlStkDescription, u"LblInPnlStkTexte"_s);
    LblInfosStock = new ui::Label(InPnlStkDescription, u"LblInfosStock"_s, u"Stock actuel: "_s);
    pnl->addWidget(LblInPnlStkTexte);
    pnl->addWidget(LblInfosStock);
    EdtMemoDesignation = Cachee(this, u"EdtMemoDesignation"_s);
    EdtMemoRefExt = Cachee(this, u"EdtMemoRefExt"_s);
    BtnValidB = new ui::Button(this, u"BtnValidB"_s, u"VALIDER"_s);
    sBtnValidModif = new ui::Button(this, u"sBtnValidModif"_s, u"VALIDER MODIFICATIONS"_s);
    sBtnValidModif->hide();
    bas->addWidget(GprBoxStk);
    bas->addWidget(InPnlStkDescription);
    bas->addStretch(1);
    bas->addWidget(BtnValidB);
    bas->addWidget(sBtnValidModif);
    Page.addLayout(bas);
}

// The product search and the product forms' commands.
void TFrmSaiLigne::BrancherProduits()
{
    // The unit and rate lists show their entries whole.
    for (ui::ComboBox *c : {CbxChoixUnite, CbxTxTvaS}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // The floor of 190 matters before the first opening, since the lists are loaded by
        // FormShow and not by the constructor.
        c->setMinimumWidth(190);
    }

    // The product forms' commands, while those forms exist.
    const bool liste = TFormOpeners::Instance().Has(formes::ListeProduits);
    // These are asked once, while the dialog is being built, so the product forms have to be
    // registered before that for their buttons to be enabled here.
    const bool fiche = TFormOpeners::Instance().Has(formes::FicheProduit);
    const bool arbre = TFormOpeners::Instance().Has(formes::ArborescenceProduits);
    for (QWidget *w : std::initializer_list<QWidget *>{NxToolBtnNvPrdt, BtnAjoutPrdtB})
        w->setEnabled(fiche);
    for (QWidget *w : std::initializer_list<QWidget *>{NxToolBtnListe, BtnListePrdtB, BtnReprisePrdt})
        w->setEnabled(liste);
    for (QWidget *w : std::initializer_list<QWidget *>{NxToolBtnArbo, BtnArboPrdtB})
        w->setEnabled(arbre);
    // The menu's button depends on the list form but this entry on the product form, so the menu
    // can open with "Créer" greyed out.
    MnRepriseCreer->setEnabled(fiche);
    NxToolBtnNvPrdt->OnClick = [this] { NouveauProduit(); };
    BtnAjoutPrdtB->OnClick = [this] { NouveauProduit(); };
    NxToolBtnListe->OnClick = [this] { ListeProduits(); };
    BtnListePrdtB->OnClick = [this] { ListeProduits(); };
    NxToolBtnArbo->OnClick = [this] { ArboProduits(); };
    BtnArboPrdtB->OnClick = [this] { ArboProduits(); };
    BtnReprisePrdt->OnClick = [this] {
        // The button's lower left corner in screen coordinates, so that the menu drops just below
        // it.
        PopMenuReprise->Popup(BtnReprisePrdt->mapToGlobal(QPoint(0, BtnReprisePrdt->height())));
    };
    // The popup's commands keep their failures to themselves.
    MnRepriseModifier->OnClick = [this] { ReprisePrdt(); };
    // The buttons call ListeProduits without this catch and let its exceptions go on to their
    // caller; from the menu they end here.
    MnRepriseListe->OnClick = [this] {
        try {
            ListeProduits();
        } catch (const std::exception &) {
        }
    };
    MnRepriseCreer->OnClick = [this] {
        try {
            NouveauProduit();
        } catch (const std::exception &) {
        }
    };
    EdtRechPrdt->OnKeyPress = [this](QChar &Key) { EdtChxPrdtKeyPress(Key); };
    EdtRechPrdt->OnExit = [this] { EdtRechPrdt->SetColor(Qt::white); };
    BtnRecherchePrdtEtServB->OnClick = [this] { BtnRecherchePrdtEtServBClick(); };
    for (ui::Edit *e : {EdtEcrLgDesignation, EdtPrdtExt}) {
        // A change to the reference or the designation is reported as "Changt", to be weighed
        // against the texts that Presenter hands over with "Ouv".
        e->OnChange = [this] {
            RepereProduitMvtPrevGbxYN(u"Changt"_s, QString(), QString(), QString(), QString(), QString(), QString(),
                                      QString(), QString());
        };
        e->OnKeyPress = [this](QChar &Key) {
            // Enter works like Tab in these two fields: the key is cleared so that nothing else
            // acts on it, then the focus moves on.
            if (Key == u'\r') {
                Key = QChar();
                focusNextChild();
            }
        };
    }
    BtnChoixPosBtnPrdts->OnClick = [this] { BtnChoixPosBtnPrdtsClick(); };
    BtnAjoutUnite->setEnabled(TFormOpeners::Instance().Has(formes::ListesDiverses));
}

// The amounts, the unit and rate lists and the validation buttons.
void TFrmSaiLigne::BrancherMontants()
{
    // Each handler holds its own copy of the edit and of its limit, because it runs long after the
    // loop has ended. The discount gets 4, the other amounts 12.
    for (ui::Edit *e : {EdtQte, EdtPU, EdtPrxUnitTTC, EdtRemise, EdtTotHt, EdtTotTtc})
        e->OnKeyPress = [e, limite = e == EdtRemise ? kFrappeRemise : kFrappeMontant](QChar &Key) {
            // The line's amounts take no "%" nor apostrophe.
            if (Key == u'%' || Key == u'\'')
                Key = QChar();
            else
                VerNumAll(e, Key, true, true);
            // Comes last, so the length check sees the key as the filter left it; a refused key
            // arrives here as a null character.
            LimiteFrappe(*e, Key, limite);
        };
    // Wires the leaving of an amount. The text is checked and formatted before TentativesCalculs
    // runs, so the calculation works on the formatted number. The edit and Sortie are captured by
    // value because they must outlive this call.
    const auto quitter = [this](ui::Edit *e, const QString &Sortie) {
        e->OnEnter = [e] { e->SetColor(Qt::white); };
        e->OnExit = [this, e, Sortie] {
            CtrlEtFormatDec(e, u"F"_s, Sortie);
            TentativesCalculs();
        };
    };
    quitter(EdtQte, u"S"_s);
    quitter(EdtPU, u"S"_s);
    quitter(EdtPrxUnitTTC, QString());
    quitter(EdtRemise, u"S"_s);
    EdtQte->OnChange = [this] {
        // The text set here is not empty, so a change event that it raises stops at this test.
        // Selecting everything lets the next digit replace "0,00" instead of being added to it.
        if (EdtQte->Text().isEmpty()) {
            EdtQte->SetText(u"0,00"_s);
            EdtQte->selectAll();
        }
    };
    // A null key drops the typed character, so typing does not move the selection in the two
    // lists.
    const auto sansFrappe = [](QChar &Key) { Key = QChar(); };
    CbxTxTvaS->OnKeyPress = sansFrappe;
    CbxChoixUnite->OnKeyPress = sansFrappe;
    CbxTxTvaS->OnChange = [this] { CbxTxTvaSChange(); };
    CbxChoixUnite->OnChange = [this] { CbxChoixUniteChange(); };
    BtnAjoutTva->OnClick = [this] { BtnAjoutTvaClick(); };
    BtnViderPdrtServ->OnClick = [this] { BtnViderPdrtServClick(); };
    BtnViderTitreEtComts->OnClick = [this] { BtnViderTitreEtComtsClick(); };
    BtnAjoutUnite->OnClick = [this] {
        // The two callbacks are the same pair that FormShow uses: one reloads the units, the other
        // selects an entry again.
        AjoutDansListe(*Principal, u"TbUnite"_s, CbxChoixUnite, [this] { InitCbxUnite(); }, [this] { MajCbxUnite(); });
    };
    BtnValidB->OnClick = [this] { BtnValidBClick(); };
    NxToolBtnValider->OnClick = [this] { NxToolBtnValiderClick(); };
    sBtnValidModif->OnClick = [this] { sBtnValidModifClick(); };
    NxToolBtnAnnuler->OnClick = [this] { NxToolBtnAnnulerClick(); };
}

// Runs at each showing of the dialog, so it first puts away the hints, notices and search result
// of the previous one. The controls must already exist and be wired, which the constructor sees
// to.
void TFrmSaiLigne::FormShow()
{
    for (ui::Label *l : {LblHintQte, LblHintPU, LblHintRemise})
        l->hide();
    PlacerBoutonsPrdts(LectRegistreDoss(u"Doss_EcrLignePosBtnMenuHB"_s));
    ReapproPrdtIdentifieStkYN = u"Y"_s;
    DejaPasseTvaExoMsg = u"N"_s;
    LblInfosStock->hide();
    QFont police = EdtRechPrdt->font();
    police.setBold(false);
    EdtRechPrdt->setFont(police);
    LblResultatRecherche->SetCaption(QString());
    bool ok = false;
    ArrondisPuGlob =
        ParamDossier(*Principal, u"Doss_ArrondisVirgulePU"_s, u"TbDoss_ArrondisVirgulePU"_s).trimmed().toInt(&ok);
    // The test is on ok and not on the value, so a stored "0" stays 0 decimals and only an empty
    // or unreadable setting becomes 2.
    if (!ok)
        ArrondisPuGlob = 2;
    GprBoxStk->hide();
    GprBoxStk->SetCaption(u"Mouvements Stocks"_s);
    LblInfStk->hide();
    // Fits the fields to the document kind before the lists are loaded and the transmitted text is
    // put in.
    Presenter();
    // Each Init must precede its Maj: the first fills the combo, the second counts its entries and
    // selects one.
    InitCbxTva();
    MajCbxTva();
    InitCbxUnite();
    MajCbxUnite();
    IdNomTablePrdt = u"TbPrdt"_s;
    // The text handed over by the caller is used once: after FTransmis is set, a later showing
    // keeps what the user has entered. A line being modified keeps its own product and
    // designation.
    if (!FTransmis && !ModeModification()) {
        FTransmis = true;
        EdtPrdtBase->SetText(u"0"_s);
        // Coming from "Liste", the text is something to search for; otherwise it is the
        // designation itself.
        if (IdLibListe == u"Liste"_s) {
            EdtRechPrdt->SetText(IdTextTransm);
            // The handler takes its key by reference, so the simulated Enter that starts the
            // search needs a variable of its own.
            QChar entree(u'\r');
            ui::RunHandler([&] { EdtChxPrdtKeyPress(entree); });
            // The text has served its search; the field is emptied for the user and the focus goes
            // to the quantity.
            EdtRechPrdt->SetText(QString());
            EdtQte->setFocus();
        } else {
            // With a designation already given, the focus goes to the quantity; with an empty one,
            // to the designation.
            EdtEcrLgDesignation->SetText(IdTextTransm);
            (IdTextTransm.isEmpty() ? EdtEcrLgDesignation : EdtQte)->setFocus();
        }
    }
}

void TFrmSaiLigne::PlacerBoutonsPrdts(const QString &Position)
{
    // Only "B" moves the buttons down beside the search field; an empty or unknown position means
    // the tool bar.
    const bool haut = Position.trimmed() != u"B"_s;
    for (QWidget *w : std::initializer_list<QWidget *>{NxToolBtnNvPrdt, NxToolBtnArbo, NxToolBtnListe})
        w->setVisible(haut);
    for (QWidget *w : std::initializer_list<QWidget *>{BtnAjoutPrdtB, BtnListePrdtB, BtnArboPrdtB})
        w->setVisible(!haut);
    // The arrow points to where the next click will send the buttons.
    BtnChoixPosBtnPrdts->SetCaption(haut ? u"▼"_s : u"▲"_s);
}

void TFrmSaiLigne::BtnChoixPosBtnPrdtsClick()
{
    // isVisibleTo(this) asks whether the button is shown within the dialog, whatever the state of
    // the dialog itself. A button visible in the tool bar means the new position is "B".
    const QString autre = NxToolBtnNvPrdt->isVisibleTo(this) ? u"B"_s : u"H"_s;
    PlacerBoutonsPrdts(autre);
    // Stored so that the next FormShow puts the buttons back in the same place.
    EcritRegistreDoss(u"Doss_EcrLignePosBtnMenuHB"_s, autre);
}

// Chooses the fields to show from the kind in IdTypeDocX. An unexpected kind gets a message and
// leaves the fields, the stock flags and the product link as they were.
void TFrmSaiLigne::Presenter()
{
    const int sorte = IdTypeDocX.toInt();
    // Kinds beyond BonLivraison are entered HT even when IdTvaHtTtcSel says TTC.
    const bool ttc = sorte >= sortes::Facture && sorte <= sortes::BonLivraison && IdTvaHtTtcSel == u"TTC"_s;
    if (!(sorte >= sortes::Facture && sorte <= sortes::BonCommande) && sorte != sortes::Reappro) {
        ui::ShowMessage(u"Erreur de destination - report données prdts"_s);
        return;
    }
    // The two loops take opposite conditions, so exactly one unit price and its total are shown.
    for (QWidget *w : std::initializer_list<QWidget *>{LblPU, EdtPU, LblTotHt, EdtTotHt})
        w->setVisible(!ttc);
    for (QWidget *w : std::initializer_list<QWidget *>{LblPrxUnitTTC, EdtPrxUnitTTC, LblTotTtc, EdtTotTtc})
        w->setVisible(ttc);
    if (sorte == sortes::BonCommande || sorte == sortes::Reappro)
        LblPU->SetCaption(u"Prix Ach HT"_s);
    if (sorte == sortes::BonCommande) {
        InPnlStkDescription->hide();
        // An order carries N for both stock flags and returns here, so the "Ouv" call below does
        // not run for it.
        MvtStkIciYN = u"N"_s;
        MvtStkPrevYN = u"N"_s;
        return;
    }
    if (sorte == sortes::Reappro) {
        // The designation column of the supplier deliveries' lines holds 40.
        for (ui::Edit *e : {EdtEcrLgDesignation, EdtTitre, EdtCom1, EdtCom2, EdtCom3, EdtCom4, EdtCom5})
            e->SetMaxLength(40);
        InPnlStkDescription->show();
        InPnlStkDescription->SetCaption(u"Remarque Réapprovisionnement"_s);
        LblInPnlStkTexte->SetCaption(u">> Les produits doivent auparavent être crées..."_s);
    }
    // The line's own designation and reference go with the opening, so that
    // only a real change of either drops the link to its product.
    RepereProduitMvtPrevGbxYN(u"Ouv"_s, MvtStkIciYN, MvtStkPrevYN, QString(), QString(), EdtPrdtExt->Text().trimmed(),
                              EdtEcrLgDesignation->Text().trimmed(), QString(), QString());
}

void TFrmSaiLigne::InitCbxTva()
{
    // The table name comes from the editor and is read at each load, so the rates follow the
    // document, whereas the units have one fixed table.
    Remplir(CbxTxTvaS, [this] { Principal->ChargtTslCbxTx(FEditeur.IdNomTableTva); });
}

void TFrmSaiLigne::MajCbxTva()
{
    CbxTxTvaS->setEnabled(true);
    // A single entry is the placeholder left by Remplir, so there is nothing to choose and the
    // combo is locked again.
    if (CbxTxTvaS->Count() == 1) {
        CbxTxTvaS->setEnabled(false);
        CbxTxTvaS->SetItemIndex(0);
        return;
    }
    // With "M" the line's own rate is looked up, otherwise the company default. An unset default
    // gives "0", the id of the "not determined" entry at index 0.
    const QString voulu = FEditeur.EdtSTyp->Text() == u"M"_s
                              ? EdtCodeTva->Text()
                              : ParamDossier(*Principal, u"Doss_IdTvaParDefaut"_s, u"TbDoss_IdTvaParDefaut"_s, u"0"_s);
    const int i = IndexOfId(CbxTxTvaS, voulu);
    CbxTxTvaS->SetItemIndex(i);
    // The index was set from code, so the hidden id is brought into step explicitly.
    CbxTxTvaSChange();
}

void TFrmSaiLigne::InitCbxUnite()
{
    Remplir(CbxChoixUnite, [] { Principal->ChargtTslCbx(u"TbUnite"_s); });
}

void TFrmSaiLigne::MajCbxUnite()
{
    CbxChoixUnite->setEnabled(true);
    if (CbxChoixUnite->Count() == 1) {
        CbxChoixUnite->setEnabled(false);
        CbxChoixUnite->SetItemIndex(0);
        return;
    }
    // Units have no company default: unless EdtSTyp holds "M", the line starts on entry 0.
    CbxChoixUnite->SetItemIndex(FEditeur.EdtSTyp->Text() == u"M"_s ? IndexOfId(CbxChoixUnite, EdtCodeUnite->Text()) : 0);
}

void TFrmSaiLigne::CbxTxTvaSChange()
{
    const int i = CbxTxTvaS->ItemIndex();
    // The id goes into the hidden edit, not the displayed text: an entry with id 7 gives "7". No
    // selection or a placeholder text gives an empty code, so a placeholder's id is never taken
    // for a rate.
    EdtCodeTva->SetText(i < 0 || Substitut(CbxTxTvaS->Text()) ? QString() : QString::number(CbxTxTvaS->Object(i)));
}

void TFrmSaiLigne::CbxChoixUniteChange()
{
    const int i = CbxChoixUnite->ItemIndex();
    // Same rule as for the rate: a real entry gives its id, a placeholder or no selection an empty
    // code.
    EdtCodeUnite->SetText(i < 0 || Substitut(CbxChoixUnite->Text()) ? QString()
                                                                    : QString::number(CbxChoixUnite->Object(i)));
}

QString TFrmSaiLigne::TexteUnite() const
{
    // A placeholder is returned as an empty text, so that it cannot pass for the name of a unit.
    return Substitut(CbxChoixUnite->Text()) ? QString() : CbxChoixUnite->Text();
}

// Rates are not edited from this dialog; the button only tells the user which menu to use.
void TFrmSaiLigne::BtnAjoutTvaClick()
{
    Principal->TskMessageBox(0, QString(), QString(),
                             u"Pour modifier les taux de Tva:\rMenu: \"Fichier\" puis \"Gestion Tva...\""_s,
                             u"Remarque..."_s, 0);
}

void TFrmSaiLigne::BtnViderPdrtServClick()
{
    // Only an explicit Yes goes on to clear the fields, since the values typed are not kept
    // anywhere here.
    if (Principal->TskMessageDlgBs(0, QString(), QString(), u"Voulez-vous remettre à vide la ligne Produit / Service ?"_s,
                                   ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;
    for (ui::Edit *e : {EdtEcrLgDesignation, EdtPU, EdtPrxUnitTTC, EdtTotHt, EdtTotTtc, EdtRemise})
        e->SetText(QString());
    // The quantity goes back to "0,00" and not to an empty text, the same value its OnChange
    // handler puts in when the field is emptied.
    EdtQte->SetText(u"0,00"_s);
}

void TFrmSaiLigne::BtnViderTitreEtComtsClick()
{
    if (Principal->TskMessageDlgBs(0, QString(), QString(), u"Voulez-vous remettre à vide le titre et les commentaires ?"_s,
                                   ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;
    // The product, quantity and prices are left alone; BtnViderPdrtServClick is their counterpart.
    for (ui::Edit *e : {EdtTitre, EdtCom1, EdtCom2, EdtCom3, EdtCom4, EdtCom5})
        e->SetText(QString());
}
