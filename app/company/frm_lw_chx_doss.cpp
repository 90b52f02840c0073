/*
 * Builds the company settings form entirely in code: two page controls side by side, their group
 * boxes and fields, and a hidden panel. NouvelEditLie is the common path for bound edits: it ties
 * the edit to a column position through Tag and records it in FEditsLies, whether the edit is
 * visible or hidden. Handlers set here write a choice into a hidden edit that X() finds by name at
 * the time of the click. The constructor therefore makes the pages first, then the hidden edits,
 * then connects the combos. Default buttons are checked before their handlers are assigned, so
 * building the form runs none of them.
 */
#include "app/company/frm_lw_chx_doss.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/core/openers/form_openers.h"
#include "app/principal/principal.h"
#include "platform/ui/form_builders.h"

using namespace Qt::Literals::StringLiterals;

// Searches the column list from the start and returns the index of the first exact, case-sensitive
// match, so "ville" does not find "Ville". An unknown name gives -1 and no message; NouvelEditLie
// stores that value in Tag as it is, so check the spelling of a new column here first.
int TFrmLwChxDoss::PositionColonne(const QString &Colonne)
{
    const auto &colonnes = ColonnesTbDoss();
    for (std::size_t i = 0; i < colonnes.size(); ++i)
        if (colonnes[i] == Colonne)
            return static_cast<int>(i);
    return -1;
}

// Makes an edit, gives it its column and registers it, but puts it in no layout: the caller does
// that. With an empty Colonne the column comes from the edit's own name, so renaming such an edit
// also changes the column it is bound to.
ui::Edit *TFrmLwChxDoss::NouvelEditLie(QWidget *Parent, const QString &Name, int MaxLength, const QString &Colonne)
{
    auto *edit = new ui::Edit(Parent, Name);
    edit->SetMaxLength(MaxLength);
    // The company name does not follow the XQST_Doss_ pattern, so its position is fixed at 1 and
    // Colonne is ignored for it.
    if (Name == u"XQST_Glob_NomDoss"_s)
        edit->Tag = 1;
    else
        edit->Tag = PositionColonne(Colonne.isEmpty() ? Name.mid(10) : Colonne);
    // The list keeps plain pointers in creation order. An edit made without this method is missing
    // from EditsLies(), even when its name begins with "X".
    FEditsLies.push_back(edit);
    return edit;
}

// Fills columns 0 and 1 of the given row and no others; anything put beside the field goes in
// column 2 or beyond. The label is named "Lbl" plus the edit's name, as in LblXQST_Doss_Cp. The
// edit is returned so that the caller can go on to set its width, font or alignment.
ui::Edit *TFrmLwChxDoss::EditLie(QWidget *Parent, QGridLayout *Grid, int Row, const QString &Caption,
                                 const QString &Name, int MaxLength, const QString &Colonne)
{
    auto *label = new ui::Label(Parent, u"Lbl"_s + Name, Caption);
    auto *edit = NouvelEditLie(Parent, Name, MaxLength, Colonne);
    Grid->addWidget(label, Row, 0);
    Grid->addWidget(edit, Row, 1);
    return edit;
}

// Looks the edit up by its full name, prefix included. The handlers in this form use the result
// without testing it for nullptr, so the names they pass must match those given at creation,
// letter for letter.
ui::Edit *TFrmLwChxDoss::X(const QString &Name) const { return Find<ui::Edit>(Name); }

// The order of the calls matters: pages first, then the hidden edits their handlers write to, then
// whatever needs all the controls to exist. Fields of the class hold no usable pointer until the
// method that makes them has run.
TFrmLwChxDoss::TFrmLwChxDoss()
{
    SetCaption(u"Gestion des dossiers."_s);
    resize(1240, 720);
    setMinimumSize(1180, 680);

    auto *layout = new QVBoxLayout(this);
    auto *haut = new QHBoxLayout;
    LblEntete = new ui::Label(this, u"LblEntete"_s, u"   GESTION DOSSIER"_s);
    QFont gras = LblEntete->font();
    gras.setBold(true);
    gras.setPointSize(gras.pointSize() + 3);
    LblEntete->setFont(gras);
    BtnAbandonner = new ui::Button(this, u"BtnAbandonner"_s, u"Abandonner"_s);
    BtnAbandonner->SetLeavesForm(true);
    BtnValiderTerminer = new ui::Button(this, u"BtnValiderTerminer"_s, u"Valider - Terminer"_s);
    haut->addWidget(LblEntete, 1);
    haut->addWidget(BtnAbandonner);
    haut->addWidget(BtnValiderTerminer);
    layout->addLayout(haut);

    sPageControl1 = new ui::PageControl(this, u"sPageControl1"_s);
    sTabSheet1 = new ui::TabSheet(sPageControl1, u"sTabSheet1"_s, u"Dossier"_s);
    // The outer page control has a single sheet, so its tab bar would offer no choice and is
    // hidden.
    sPageControl1->SetTabsVisible(false);
    layout->addWidget(sPageControl1, 1);
    auto *cote = new QHBoxLayout(sTabSheet1);
    cote->setContentsMargins(0, 0, 0, 0);
    PageGaucheGenDtLim = new ui::PageControl(sTabSheet1, u"PageGaucheGenDtLim"_s);
    CreerPagesGauche();
    // Made once the left-hand pages are, so that Tab goes through the left
    // half, its tabs and then its fields, before the right one.
    PageDroiteDossDetail = new ui::PageControl(sTabSheet1, u"PageDroiteDossDetail"_s);
    // Each page control takes half of the width, whatever its pages hold.
    // Narrow tabs keep the seven of the right-hand half in sight at the
    // form's smallest width, with no scroll arrows.
    for (ui::PageControl *pages : {PageGaucheGenDtLim, PageDroiteDossDetail}) {
        pages->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        pages->tabBar()->setStyleSheet(u"QTabBar::tab { padding: 4px 6px; }"_s);
        cote->addWidget(pages, 1);
    }

    CreerPagesDroite();
    CreerPageProtection();
    // The radio buttons and the due-date tabs write into edits made by this call. It can follow
    // the pages because those handlers look the edits up when they run, but it must be done before
    // the user can click anything.
    CreerEditsCaches();
    // The combos have to exist by now. The same holds for the loop that follows: it goes through
    // the controls present at that moment, so a combo made after it would still accept typed
    // characters.
    ConnecterCombos();

    // Typing chooses nothing in the combos: the mouse and the arrow keys do.
    for (ui::Control *c : Controls())
        if (auto *combo = dynamic_cast<ui::ComboBox *>(c))
            combo->OnKeyPress = [](QChar &Key) { Key = QChar(); };

    BtnAbandonner->OnClick = [this] { Close(); };
    BtnValiderTerminer->OnClick = [this] { ValiderEtFermeture(); };
}

// Nothing is deleted by hand: the widgets belong to their Qt parents, and the vectors and fields
// of the form hold plain pointers that own nothing.
TFrmLwChxDoss::~TFrmLwChxDoss() = default;

// The tabs are made in the order of these calls, so swapping two lines swaps the tabs and the path
// of the Tab key.
void TFrmLwChxDoss::CreerPagesGauche()
{
    CreerPageGeneralites();
    CreerPageLimitations();
}

// "Généralités".
void TFrmLwChxDoss::CreerPageGeneralites()
{
    PgDossGeneral = new ui::TabSheet(PageGaucheGenDtLim, u"PgDossGeneral"_s, u"Généralités"_s);
    auto *pg = new QVBoxLayout(PgDossGeneral);

    auto *dossier = new ui::GroupBox(PgDossGeneral, u"GpBoxDossier"_s, u"Dossier"_s);
    auto *gd = new QGridLayout(dossier);
    // The one bound edit here with the XQST_Glob_ prefix; NouvelEditLie recognises it by this
    // exact name, which must change in both places or in neither.
    ui::Edit *nom = EditLie(dossier, gd, 0, u"Nom du dossier"_s, u"XQST_Glob_NomDoss"_s, 80);
    // A copy of the edit's font, made bold once and used again below for the company's name.
    QFont gras = nom->font();
    gras.setBold(true);
    nom->setFont(gras);
    ui::Edit *ref = EditLie(dossier, gd, 1, u"Réf."_s, u"XQST_Doss_RefExtDoss"_s, 8);
    ref->setAlignment(Qt::AlignCenter);
    ref->setMaximumWidth(100);
    pg->addWidget(dossier);

    auto *identite = new ui::GroupBox(PgDossGeneral, u"GpBoxIdentite"_s, u"Identité"_s);
    auto *gi = new QGridLayout(identite);
    gi->addWidget(new ui::Label(identite, u"LblCivilite"_s, u"Civilité [facultatif] :   "_s), 0, 0);
    auto *civ = new QHBoxLayout;
    CbxCivilite = new ui::ComboBox(identite, u"CbxCivilite"_s);
    BtnPlusCivilite = new ui::Button(identite, u"BtnPlusCivilite"_s, u"+"_s);
    BtnPlusCivilite->setMaximumWidth(30);
    civ->addWidget(CbxCivilite, 1);
    civ->addWidget(BtnPlusCivilite);
    gi->addLayout(civ, 0, 1);
    ui::Edit *societe = EditLie(identite, gi, 1, u"Nom de la société (ou association ...)"_s, u"XQST_Doss_Nom"_s, 80);
    societe->setFont(gras);
    EditLie(identite, gi, 2, u"Adresse"_s, u"XQST_Doss_Adr1"_s, 50);
    // Second address line, without a label of its own. It is therefore made directly and placed in
    // column 1 of row 3, the row that the EditLie calls around it skip.
    gi->addWidget(NouvelEditLie(identite, u"XQST_Doss_Adr2"_s, 50, {}), 3, 1);
    EditLie(identite, gi, 4, u"C.P"_s, u"XQST_Doss_Cp"_s, 6)->setMaximumWidth(90);
    EditLie(identite, gi, 5, u"Ville"_s, u"XQST_Doss_Ville"_s, 45);
    EditLie(identite, gi, 6, u"Pays (facultatif)"_s, u"XQST_Doss_Pays"_s, 25);
    pg->addWidget(identite);

    auto *coord = new ui::GroupBox(PgDossGeneral, u"GpBoxCoordonnees"_s, u"Coordonnées"_s);
    auto *gc = new QGridLayout(coord);
    EditLie(coord, gc, 0, u"Téléphone"_s, u"XQST_Doss_Tel"_s, 20);
    EditLie(coord, gc, 1, u"Fax"_s, u"XQST_Doss_Fax"_s, 20);
    EditLie(coord, gc, 2, u"Portable"_s, u"XQST_Doss_Port"_s, 20);
    EditLie(coord, gc, 3, u"Adresse Mail"_s, u"XQST_Doss_Email"_s, 50);
    EditLie(coord, gc, 4, u"Site Internet"_s, u"XQST_Doss_Site_web"_s, 120);
    BtnSiteWeb = new ui::Button(coord, u"BtnSiteWeb"_s, u"..."_s);
    BtnSiteWeb->setToolTip(u"Ouvrir le site internet ... "_s);
    BtnSiteWeb->setMaximumWidth(30);
    // Row 4 is that of the web site field, and column 2 is the first one EditLie leaves free.
    gc->addWidget(BtnSiteWeb, 4, 2);
    pg->addWidget(coord);
    pg->addStretch(1);

    BtnSiteWeb->OnClick = [this] { BtnSiteWebClick(); };
    // Both name fields get the same treatment on entry. The lambda captures edit by value because
    // the loop variable no longer exists when the handler runs.
    for (ui::Edit *edit : {nom, societe})
        edit->OnEnter = [this, edit] { RetablirBlanc(edit); };
}

// "Limitations - dates - Numérotation docs. - Devises".
void TFrmLwChxDoss::CreerPageLimitations()
{
    PgDossDtLimNum = new ui::TabSheet(PageGaucheGenDtLim, u"PgDossDtLimNum"_s,
                                      u"Limitations - dates - Numérotation docs. - Devises"_s);
    auto *pl = new QVBoxLayout(PgDossDtLimNum);

    auto *limite = new ui::GroupBox(PgDossDtLimNum, u"GpBoxDateLimite"_s, u"Date limite de saisie des documents"_s);
    auto *ll = new QHBoxLayout(limite);
    // RadioGroup receives the addresses of the two fields and sets them, so RbtnLimiteOui and
    // RbtnLimiteNon can be used only after this call.
    ll->addWidget(ui::RadioGroup(limite, u"GpBoxActiverLimite"_s, u"Activer limite"_s,
                              {{&RbtnLimiteOui, {u"RbtnLimiteOui"_s, u"Oui"_s}},
                               {&RbtnLimiteNon, {u"RbtnLimiteNon"_s, u"Non"_s}}},
                              true));
    auto *date = new ui::GroupBox(limite, u"GpBoxDate"_s, u"Date"_s);
    auto *gdate = new QGridLayout(date);
    gdate->addWidget(new ui::Label(date, u"LblJourLimite"_s, u"Jour"_s), 0, 0);
    gdate->addWidget(new ui::Label(date, u"LblMoisLimite"_s, u"Mois"_s), 0, 1);
    gdate->addWidget(new ui::Label(date, u"LblAnneeLimite"_s, u"Année"_s), 0, 2);
    // This edit is not bound: it is made directly, holds just the day and does not appear in
    // FEditsLies. The columns Date_max_saisie and Date_max_ActifYN have hidden edits of their own,
    // made in CreerEditsCaches.
    EdtLimitSaisie = new ui::Edit(date, u"EdtLimitSaisie"_s);
    EdtLimitSaisie->SetMaxLength(2);
    EdtLimitSaisie->setMaximumWidth(50);
    CbxMoisLimite = new ui::ComboBox(date, u"CbxMoisLimite"_s);
    CbxAnneeLimite = new ui::ComboBox(date, u"CbxAnneeLimite"_s);
    gdate->addWidget(EdtLimitSaisie, 1, 0);
    gdate->addWidget(CbxMoisLimite, 1, 1);
    gdate->addWidget(CbxAnneeLimite, 1, 2);
    ll->addWidget(date, 1);
    // No limit until something else says so; this has to come after RadioGroup has set the
    // pointer.
    RbtnLimiteNon->SetChecked(true);
    pl->addWidget(limite);

    auto *num = new ui::GroupBox(PgDossDtLimNum, u"GpBoxNumerotation"_s,
                       u"Numérotation automatique documents - N° du premier document."_s);
    auto *gn = new QGridLayout(num);
    gn->addWidget(ui::WrappedLabel(num, u"LblNumInfo1"_s,
                        u">> Ce paramètrage ne peut être validé que si aucun document concerné a été crée."_s),
                  0, 0, 1, 4);
    gn->addWidget(ui::WrappedLabel(num, u"LblNumInfo2"_s,
                        u"> La valeur (ou numéro du premier document) doit être comprise entre 1 et 9999."_s),
                  1, 0, 1, 4);
    // One entry for each kind of document whose start number can be edited. The number serves to
    // build three names: "3" gives the label LblDmrDoc3, the edit XQST_Doss_DmrDoc3 and the column
    // IdDmrDoc3. Kinds 2, 6 and 7 are absent on purpose: CreerEditsCaches makes hidden edits for
    // them.
    const std::pair<ui::Label **, std::pair<QString, QString>> numeros[] = {
        {&LblDmrDoc1, {u"1"_s, u"Factures"_s}},
        {&LblDmrDoc3, {u"3"_s, u"Devis "_s}},
        {&LblDmrDoc4, {u"4"_s, u"Bons de liv."_s}},
        {&LblDmrDoc5, {u"5"_s, u"Bons de Cde."_s}},
    };
    // Kinds run across the grid, label in row 2 and edit in row 3, using columns 0 to 3. The texts
    // above and below span four columns to match, so a fifth kind would need wider spans as well.
    int colonne = 0;
    for (const auto &[label, texte] : numeros) {
        *label = new ui::Label(num, u"LblDmrDoc"_s + texte.first, texte.second);
        // The column must be given: the name alone would yield "DmrDoc1", whereas the column is
        // "IdDmrDoc1". Four characters are enough for the highest number announced, 9999.
        ui::Edit *edit = NouvelEditLie(num, u"XQST_Doss_DmrDoc"_s + texte.first, 4, u"IdDmrDoc"_s + texte.first);
        edit->setMaximumWidth(70);
        edit->setAlignment(Qt::AlignCenter);
        gn->addWidget(*label, 2, colonne);
        gn->addWidget(edit, 3, colonne);
        // Stored in the order invoices, quotes, delivery notes, orders, the same order as FAvants
        // and FApres.
        FDmrDocs.push_back(edit);
        ++colonne;
    }
    gn->addWidget(ui::WrappedLabel(num, u"LblNumInfo3"_s, u" (*) - modification impossible, documents déjà saisis ..."_s), 4, 0,
                  1, 4);
    pl->addWidget(num);

    auto *devise = new ui::GroupBox(PgDossDtLimNum, u"GpBoxDevise"_s, u"Devise"_s);
    auto *gdv = new QGridLayout(devise);
    EditLie(devise, gdv, 0, u"Devise - Edition documents"_s, u"XQST_Doss_DeviseShort"_s, 10)->setMaximumWidth(140);
    // The empty column 2 takes the spare width, which keeps the short field next to its label.
    gdv->setColumnStretch(2, 1);
    pl->addWidget(devise);

    auto *verrou = new ui::GroupBox(PgDossDtLimNum, u"GpBoxVerrouFre"_s,
                          u"Interdire la Modification et la Suppression de Factures Éditées"_s);
    auto *gv = new QGridLayout(verrou);
    ChkVerrouFre = new ui::CheckBox(verrou, u"ChkVerrouFre"_s, u"<<      Cocher puis valider en cliquant ici       >>"_s);
    // The lock has its own button and handler, apart from "Valider - Terminer". The check box has
    // no handler here, so ticking it does nothing until this button is clicked.
    BtnValiderVerrouFre = new ui::Button(verrou, u"BtnValiderVerrouFre"_s, u"Valider"_s);
    LblVerrouFre = new ui::Label(verrou, u"LblVerrouFre"_s, u"- Attention - Cette activation est irréversible -"_s);
    gv->addWidget(ChkVerrouFre, 0, 0, 1, 2);
    gv->addWidget(BtnValiderVerrouFre, 0, 2);
    gv->addWidget(LblVerrouFre, 1, 0, 1, 3);
    // Another case where the edit's name does not give the column: this one is bound to
    // DiversDoss. Being read-only, it gets its text from code and not from the keyboard.
    ui::Edit *active = EditLie(verrou, gv, 2, u"Activé Le:"_s, u"XQST_Doss_EdtNowActiv"_s, 20, u"DiversDoss"_s);
    active->SetReadOnly(true);
    active->setMaximumWidth(140);
    pl->addWidget(verrou);
    pl->addStretch(1);

    BtnValiderVerrouFre->OnClick = [this] { BtnValiderVerrouFreClick(); };
    // Start numbers are handled in three stages: RetablirBlanc on entry, VerNumAll at each key,
    // then the check and formatting on exit. The loop relies on FDmrDocs having been filled above.
    // Principal is read when a key is pressed, so it need not exist while the form is being built.
    for (ui::Edit *edit : FDmrDocs) {
        edit->OnEnter = [this, edit] { RetablirBlanc(edit); };
        edit->OnExit = [this, edit] { CtrlEtFormatDecTxRecupNumDocInit(edit); };
        edit->OnKeyPress = [edit](QChar &Key) { Principal->VerNumAll(edit, Key, false, false); };
    }
    // The day goes through a different exit method from the start numbers, though the key filter
    // and its arguments are the same.
    EdtLimitSaisie->OnExit = [this] { CtrlEtFormatDecTxRecup(EdtLimitSaisie); };
    EdtLimitSaisie->OnKeyPress = [this](QChar &Key) { Principal->VerNumAll(EdtLimitSaisie, Key, false, false); };
}

// Makes six pages, with their tabs in the order of the calls. CreerPageSaisieOptions differs from
// the others in that it fills a sheet given to it, so that sheet is created here first.
void TFrmLwChxDoss::CreerPagesDroite()
{
    CreerPageComplements();
    CreerPageRib();
    CreerPageStocks();
    CreerPageImpressions();
    CreerPageEcheances();
    PgDossSaisieOptions = new ui::TabSheet(PageDroiteDossDetail, u"PgDossSaisieOptions"_s, u"Saisie - Options"_s);
    CreerPageSaisieOptions(PgDossSaisieOptions);
}

// "Compléments".
void TFrmLwChxDoss::CreerPageComplements()
{
    Pg1DossCompltTva = new ui::TabSheet(PageDroiteDossDetail, u"Pg1DossCompltTva"_s, u"Compléments"_s);
    auto *pc = new QVBoxLayout(Pg1DossCompltTva);
    auto *mentions = new ui::GroupBox(Pg1DossCompltTva, u"GpBoxMentions"_s, u" Mentions / Documents (*)"_s);
    auto *gm = new QGridLayout(mentions);
    // The activity code is kept in TbDoss_Code_Ape, where the opening of the
    // company and the document headers read it.
    EditLie(mentions, gm, 0, u"Ape - Naf "_s, u"XQST_Doss_Siren"_s, 20, u"Code_Ape"_s);
    EditLie(mentions, gm, 1, u"Siret (siren) "_s, u"XQST_Doss_Siret"_s, 20);
    EditLie(mentions, gm, 2, u"R.C.S"_s, u"XQST_Doss_Rcs"_s, 20);
    // EditLie writes to columns 0 and 1 only, so a second set of labelled fields in the same box
    // needs a grid of its own. It covers rows 0 to 2 and columns 2 and 3 of the outer grid, beside
    // the three fields on the left.
    auto *gm2 = new QGridLayout;
    gm->addLayout(gm2, 0, 2, 3, 2);
    EditLie(mentions, gm2, 0, u"Forme (SA, SARL...)"_s, u"XQST_Doss_K_Forme"_s, 25);
    EditLie(mentions, gm2, 1, u"Montant du capital"_s, u"XQST_Doss_K_Montant"_s, 30);
    EditLie(mentions, gm2, 2, u"Tva intracom."_s, u"XQST_Doss_Intracom"_s, 25);
    // Equal stretch on columns 1 and 2 shares the spare width between the left-hand fields and the
    // nested grid.
    gm->setColumnStretch(1, 1);
    gm->setColumnStretch(2, 1);
    BtnInfoEdtDocs = new ui::Button(mentions, u"BtnInfoEdtDocs"_s, u"(*) Edt° Docs"_s);
    gm->addWidget(BtnInfoEdtDocs, 3, 3, Qt::AlignRight);
    pc->addWidget(mentions);

    auto *tva = new ui::GroupBox(Pg1DossCompltTva, u"GpBoxTva"_s, u"TVA"_s);
    auto *lt = new QVBoxLayout(tva);
    auto *regime = new ui::GroupBox(tva, u"GpBoxRegimeTva"_s, u"Régime Tva - Mentions sur factures"_s);
    auto *gr = new QGridLayout(regime);
    RbtnTvaExo = new ui::RadioButton(
        regime, u"RbtnTvaExo"_s,
        u"Exonération TVA -  \"TVA. non applicable, art. 293 B du CGI.\" [ Auto-entrepreneurs ]"_s);
    RbtnTvaDebits = new ui::RadioButton(regime, u"RbtnTvaDebits"_s, u"Tva sur Débits. [hors prest. de services]"_s);
    RbtnTvaEncaiss = new ui::RadioButton(regime, u"RbtnTvaEncaiss"_s, u"Tva sur Encaissements. [prestations]"_s);
    // Checked before the OnClick handlers are assigned at the end of this method, so this default
    // cannot run RbtnTvaRegimeClick.
    RbtnTvaDebits->SetChecked(true);
    ChkAffMentions = new ui::CheckBox(regime, u"ChkAffMentions"_s, u"Afficher les mentions"_s);
    ChkAffMentions->SetChecked(true);
    gr->addWidget(RbtnTvaExo, 0, 0, 1, 4);
    gr->addWidget(RbtnTvaDebits, 1, 0, 1, 4);
    gr->addWidget(RbtnTvaEncaiss, 2, 0, 1, 4);
    gr->addWidget(ChkAffMentions, 3, 0, 1, 4);
    gr->addWidget(new ui::Label(regime, u"LblAutresMentions"_s, u"Autres mentions"_s), 4, 0);
    CbxMentionsTva = new ui::ComboBox(regime, u"CbxMentionsTva"_s);
    BtnPlusMentionsTva = new ui::Button(regime, u"BtnPlusMentionsTva"_s, u"+"_s);
    BtnPlusMentionsTva->setMaximumWidth(30);
    auto *lm = new QHBoxLayout;
    lm->addWidget(CbxMentionsTva, 1);
    lm->addWidget(BtnPlusMentionsTva);
    gr->addLayout(lm, 4, 1, 1, 3);
    // A separate grid for one field, again because EditLie needs columns 0 and 1. In the outer
    // grid those columns are sized by the combo row above, and column 2 here absorbs the width the
    // short field does not need.
    auto *sigle = new QGridLayout;
    EditLie(regime, sigle, 0, u"Nom tva [ Tva - Tss ]"_s, u"XQST_Doss_SigleTva"_s, 8)->setMaximumWidth(90);
    sigle->setColumnStretch(2, 1);
    gr->addLayout(sigle, 5, 0, 1, 4);
    lt->addWidget(regime);
    lt->addWidget(ui::RadioGroup(
        tva, u"GpBoxBaseCalcTva"_s, u"Base de calcul et affichage prix"_s,
        {{&RbtnBaseHT, {u"RbtnBaseHT"_s, u"En HT : Prix communiqués et affichés en HT ( Calcul Tva à partir du Ht )"_s}},
         {&RbtnBaseTTC,
          {u"RbtnBaseTTC"_s, u"En TTC : Prix communiqués et affichés en TTC ( Calcul Tva à partir du Ttc )"_s}}},
        true));
    RbtnBaseHT->SetChecked(true);
    lt->addWidget(ui::RadioGroup(tva, u"GpBoxAffIntracom"_s, u"Afficher sur les factures clients, le n° tva intracom"_s,
                              {{&RbtnIntracomOui, {u"RbtnIntracomOui"_s, u"Oui"_s}},
                               {&RbtnIntracomNon, {u"RbtnIntracomNon"_s, u"Non"_s}}}));
    RbtnIntracomOui->SetChecked(true);
    auto *taux = new ui::GroupBox(tva, u"GpBoxTauxTva"_s, u"Taux de Tva disponibles [Taux par défaut lors des saisies]"_s);
    auto *ltx = new QHBoxLayout(taux);
    LblTvaDefaut = new ui::Label(taux, u"LblTvaDefaut"_s);
    CbxTvaDefaut = new ui::ComboBox(taux, u"CbxTvaDefaut"_s);
    CbxTvaDefaut->setMinimumWidth(140);
    BtnPlusSerieTva = new ui::Button(taux, u"BtnPlusSerieTva"_s, u"+ Série..."_s);
    ltx->addWidget(LblTvaDefaut, 1);
    ltx->addWidget(CbxTvaDefaut);
    ltx->addWidget(BtnPlusSerieTva);
    lt->addWidget(taux);
    pc->addWidget(tva);
    pc->addStretch(1);

    BtnInfoEdtDocs->OnClick = [this] { BtnInfoEdtDocsClick(); };
    // One handler serves the three buttons and is not told which was clicked, so it has to read
    // their state itself.
    for (ui::RadioButton *r : {RbtnTvaExo, RbtnTvaDebits, RbtnTvaEncaiss})
        r->OnClick = [this] { RbtnTvaRegimeClick(); };
}

// "Rib".
void TFrmLwChxDoss::CreerPageRib()
{
    PgDossRib = new ui::TabSheet(PageDroiteDossDetail, u"PgDossRib"_s, u"Rib"_s);
    auto *pr = new QVBoxLayout(PgDossRib);
    auto *rib = new ui::GroupBox(PgDossRib, u"GpBoxRibDossier"_s, u"RIB - Dossier"_s);
    auto *lr = new QVBoxLayout(rib);
    lr->addWidget(ui::WrappedLabel(rib, u"LblInfoRib"_s, u"> Infos : Le Rib doit être renseigné pour la réalisation des traites ..."_s));
    auto *domic = new ui::GroupBox(rib, u"GpBoxRibDomiciliation"_s, u"R.I.B - Domiciliation (facultatif)"_s);
    auto *gdm = new QGridLayout(domic);
    // The four lengths are those of a French RIB: 5 for the bank, 5 for the branch, 11 for the
    // account and 2 for the key, 23 characters in all. Each part is bound to its own column.
    EditLie(domic, gdm, 0, u"Code Etab."_s, u"XQST_Doss_Rib_Bque"_s, 5);
    EditLie(domic, gdm, 1, u"Code Guichet"_s, u"XQST_Doss_Rib_Guichet"_s, 5);
    EditLie(domic, gdm, 2, u"N° Compte"_s, u"XQST_Doss_Rib_Compte"_s, 11);
    EditLie(domic, gdm, 3, u"Clé"_s, u"XQST_Doss_Rib_Cle"_s, 2);
    // The column holds 20 characters: the edit takes no more.
    EditLie(domic, gdm, 4, u"Domiciliation"_s, u"XQST_Doss_Rib_Domiciliation"_s, 20);
    BtnTesterRib = new ui::Button(domic, u"BtnTesterRib"_s, u"Tester RIB"_s);
    gdm->addWidget(BtnTesterRib, 5, 1, Qt::AlignLeft);
    lr->addWidget(domic);
    pr->addWidget(rib);
    pr->addStretch(1);
    BtnTesterRib->OnClick = [this] { BtnTesterRibClick(); };
}

// "Stocks".
void TFrmLwChxDoss::CreerPageStocks()
{
    PgDossStocks = new ui::TabSheet(PageDroiteDossDetail, u"PgDossStocks"_s, u"Stocks"_s);
    auto *ps = new QVBoxLayout(PgDossStocks);
    // This group and the next two get no default button here; only the decimals of unit prices do,
    // further down.
    ps->addWidget(ui::RadioGroup(PgDossStocks, u"GpBoxGererStocks"_s, u"Gérer les stocks."_s,
                              {{&RbtnStkOui, {u"RbtnStkOui"_s, u"OUI"_s}}, {&RbtnStkNon, {u"RbtnStkNon"_s, u"NON"_s}}}));
    ps->addWidget(ui::RadioGroup(PgDossStocks, u"GpBoxMvtStocks"_s, u"Constater les mouvements [sorties] de stocks sur:"_s,
                              {{&RbtnMvtBL, {u"RbtnMvtBL"_s, u"Les bons de livraisons"_s}},
                               {&RbtnMvtFre, {u"RbtnMvtFre"_s, u"Les factures"_s}}}));
    ps->addWidget(ui::RadioGroup(PgDossStocks, u"GpBoxZoneMvtStock"_s,
                              u"Afficher \" zone mouvement stock \" - Lors des saisies"_s,
                              {{&RbtnZoneOui, {u"RbtnZoneOui"_s, u"OUI"_s}}, {&RbtnZoneNon, {u"RbtnZoneNon"_s, u"NON"_s}}}));
    ps->addWidget(ui::RadioGroup(PgDossStocks, u"GpBoxArrondisPU"_s,
                              u"Arrondis des prix - Nombre de décimales pour les prix unitaires [Ht et Ttc]."_s,
                              {{&RbtnDec2, {u"RbtnDec2"_s, u"Deux décimales (Ex: 15,50)"_s}},
                               {&RbtnDec3, {u"RbtnDec3"_s, u"Trois décimales (Ex: 15,502)"_s}},
                               {&RbtnDec4, {u"RbtnDec4"_s, u"Quatre"_s}}},
                              true));
    // Sets the button alone. The hidden edit XQST_Doss_ArrondisVirgulePU does not exist yet and
    // the click handlers come later, so this default is not written to it.
    RbtnDec2->SetChecked(true);
    // The decimals of quantities are carried over, not offered.
    auto *qte = new ui::GroupBox(PgDossStocks, u"GpBoxArrondisQte"_s, QString());
    auto *lq = new QHBoxLayout(qte);
    // With an empty column argument the name is cut after its tenth character, which gives
    // ArrondisVirguleQTE.
    lq->addWidget(NouvelEditLie(qte, u"XQST_Doss_ArrondisVirguleQTE"_s, 0, {}));
    // Hiding the box hides the edit with it, but the edit stays in FEditsLies and is treated like
    // the other bound ones.
    qte->hide();
    ps->addWidget(qte);
    ps->addStretch(1);
    // Each button writes its number of decimals as text: "3" goes with prices such as 15,502. The
    // edit is looked up at the click because it is made only later, in CreerEditsCaches.
    RbtnDec2->OnClick = [this] { X(u"XQST_Doss_ArrondisVirgulePU"_s)->SetText(u"2"_s); };
    RbtnDec3->OnClick = [this] { X(u"XQST_Doss_ArrondisVirgulePU"_s)->SetText(u"3"_s); };
    RbtnDec4->OnClick = [this] { X(u"XQST_Doss_ArrondisVirgulePU"_s)->SetText(u"4"_s); };
}

// "Impressions".
void TFrmLwChxDoss::CreerPageImpressions()
{
    PgDossImpressions = new ui::TabSheet(PageDroiteDossDetail, u"PgDossImpressions"_s, u"Impressions"_s);
    auto *pi = new QVBoxLayout(PgDossImpressions);
    auto *dupl = new ui::GroupBox(PgDossImpressions, u"GpBoxDuplicatas"_s,
                        u"Nombre de duplicatas à imprimer [par défaut en fonction du type de document]"_s);
    auto *gdp = new QGridLayout(dupl);
    gdp->addWidget(ui::WrappedLabel(dupl, u"LblInfoDupl1"_s,
                         u"Info:   Un changement s'applique à tous les clients, il est possible ensuite de "
                         u"personnaliser pour chaque client "_s),
                   0, 0, 1, 2);
    gdp->addWidget(ui::WrappedLabel(dupl, u"LblInfoDupl2"_s,
                         u"Ex: Si choix > Aucun duplicata sur les devis. Tous les clients sans exception auront "
                         u"aucun duplicata sur un devis. Cependant si seuls les client 'x et y' souhaitent 2 "
                         u"duplicatas, il est possible ensuite de  paramétrer les fiches clients ..."_s),
                   1, 0, 1, 2);
    // Each entry holds the address of the field to set, the combo's name and its caption. The name
    // also gives the label's, as in LblCbxDuplFre. The combos start out empty.
    const std::pair<ui::ComboBox **, std::pair<QString, QString>> duplicatas[] = {
        {&CbxDuplFre, {u"CbxDuplFre"_s, u"Factures"_s}},
        {&CbxDuplDevis, {u"CbxDuplDevis"_s, u"Devis"_s}},
        {&CbxDuplBL, {u"CbxDuplBL"_s, u"Bons de livraison"_s}},
        {&CbxDuplBdC, {u"CbxDuplBdC"_s, u"Commandes"_s}},
    };
    // Rows 0 and 1 hold the two explanatory texts.
    int ligne = 2;
    for (const auto &[combo, texte] : duplicatas) {
        gdp->addWidget(new ui::Label(dupl, u"Lbl"_s + texte.first, texte.second), ligne, 0);
        *combo = new ui::ComboBox(dupl, texte.first);
        // The row moves on only here, once the label has been placed, so that both land in the
        // same row.
        gdp->addWidget(*combo, ligne++, 1);
    }
    gdp->setColumnStretch(1, 1);
    pi->addWidget(dupl);
    pi->addStretch(1);
}

// "Echéances - Pmts".
void TFrmLwChxDoss::CreerPageEcheances()
{
    PgDossEchPmts = new ui::TabSheet(PageDroiteDossDetail, u"PgDossEchPmts"_s, u"Echéances - Pmts"_s);
    auto *pe = new QVBoxLayout(PgDossEchPmts);
    auto *choix = new ui::GroupBox(PgDossEchPmts, u"GpBoxChoixEch"_s, u"Choix par défaut [pour le dossier] - Date et échéances ..."_s);
    auto *lc = new QVBoxLayout(choix);
    // In this box the tabs are themselves a setting: the page left active tells which kind of due
    // date is the default. Unlike the outer page control, it must therefore keep its tabs visible.
    PgCtrlEch = new ui::PageControl(choix, u"PgCtrlEch"_s);
    TabDatePrecise = new ui::TabSheet(PgCtrlEch, u"TabDatePrecise"_s, u"Date précise"_s);
    auto *ldp = new QVBoxLayout(TabDatePrecise);
    ldp->addWidget(ui::WrappedLabel(TabDatePrecise, u"LblDatePrecise"_s, u"Date précise"_s));
    TabNbJours = new ui::TabSheet(PgCtrlEch, u"TabNbJours"_s, u"Nombre de jours"_s);
    auto *lnj = new QHBoxLayout(TabNbJours);
    CbxEch = new ui::ComboBox(TabNbJours, u"CbxEch"_s);
    BtnPlusEch = new ui::Button(TabNbJours, u"BtnPlusEch"_s, u"+"_s);
    BtnPlusEch->setMaximumWidth(30);
    lnj->addWidget(CbxEch, 1);
    lnj->addWidget(BtnPlusEch);
    lc->addWidget(PgCtrlEch);
    pe->addWidget(choix);
    auto *modpmt = new ui::GroupBox(PgDossEchPmts, u"GpBoxModePmt"_s, u"Mode de paiement"_s);
    auto *lmp = new QHBoxLayout(modpmt);
    CbxModPmt = new ui::ComboBox(modpmt, u"CbxModPmt"_s);
    BtnPlusModPmt = new ui::Button(modpmt, u"BtnPlusModPmt"_s, u"+"_s);
    BtnPlusModPmt->setMaximumWidth(30);
    lmp->addWidget(CbxModPmt, 1);
    lmp->addWidget(BtnPlusModPmt);
    pe->addWidget(modpmt);
    auto *avert = new ui::GroupBox(PgDossEchPmts, u"GpBoxMsgAvert"_s, u"Options des messages d'avertissement [saisies] ..."_s);
    auto *la = new QGridLayout(avert);
    ChkMsgTva = new ui::CheckBox(avert, u"ChkMsgTva"_s, u"La Tva [changements des paramètres de tva]"_s);
    ChkMsgEch = new ui::CheckBox(avert, u"ChkMsgEch"_s, u"Les échéances"_s);
    ChkMsgPmt = new ui::CheckBox(avert, u"ChkMsgPmt"_s, u"Les modes de paiements"_s);
    // One under the other: side by side the first caption was cut.
    int ligneChk = 0;
    for (ui::CheckBox *chk : {ChkMsgTva, ChkMsgEch, ChkMsgPmt}) {
        // The three warnings are on by default, whereas ChkDateJour below is left as created.
        chk->SetChecked(true);
        la->addWidget(chk, ligneChk++, 0);
    }
    pe->addWidget(avert);
    auto *datedoc = new ui::GroupBox(PgDossEchPmts, u"GpBoxDateDoc"_s, u"Date du document [au lancement d'une saisie]"_s);
    auto *ldd = new QHBoxLayout(datedoc);
    ChkDateJour = new ui::CheckBox(datedoc, u"ChkDateJour"_s,
                                   u"Mentionner automatiquement la date du jour comme date du document ..."_s);
    ldd->addWidget(ChkDateJour);
    pe->addWidget(datedoc);
    pe->addWidget(ui::RadioGroup(
        PgDossEchPmts, u"GpBoxInfosDerSai"_s,
        u"Ech. et Mode de pmt à afficher lors d'une saisie. [Par defaut et hors sélection d'un client...]"_s,
        {{&RbtnInfosDoss, {u"RbtnInfosDoss"_s, u"Garder param. choix dossier [voir ci-dessus]."_s}},
         {&RbtnInfosDerSai, {u"RbtnInfosDerSai"_s, u"Garder le choix de la dernière saisie."_s}}},
        true));
    RbtnInfosDoss->SetChecked(true);
    pe->addStretch(1);

    // Turns the active page into the stored text: "2" when it is TabNbJours, "1" otherwise. It is
    // assigned after both sheets are made, because adding a sheet can change the active page while
    // the hidden edit is still missing.
    PgCtrlEch->OnChange = [this] {
        X(u"XQST_Doss_IdEchOnglet1D2C"_s)->SetText(PgCtrlEch->ActivePage() == TabNbJours ? u"2"_s : u"1"_s);
    };
}

// Fills the sheet it is given with the number prefixes and suffixes, the opening message and two
// groups of check boxes. The prefix and suffix edits are bound like the others, although their
// names do not follow the XQST_Doss_ pattern.
void TFrmLwChxDoss::CreerPageSaisieOptions(ui::TabSheet *Page)
{
    auto *po = new QVBoxLayout(Page);
    auto *mentions = new ui::GroupBox(Page, u"GpBoxAvantApres"_s,
                            u"Mentions (caractères...) à porter avant et/ou après le numéro du document ..."_s);
    auto *gm = new QGridLayout(mentions);
    gm->addWidget(new ui::Label(mentions, u"LblAvant"_s, u"A porter avant ..."_s), 0, 1);
    gm->addWidget(new ui::Label(mentions, u"LblApres"_s, u"A porter après ..."_s), 0, 2);
    const std::pair<QString, QString> sortes[] = {
        {u"Fre"_s, u"Factures"_s}, {u"Devis"_s, u"Devis"_s}, {u"BL"_s, u"Bons de livraison"_s},
        {u"BdC"_s, u"Bons de commande"_s}};
    // Goes in step with the list above: entry i here is the document number of entry i there. Add
    // or move a kind in both lists, or its texts will be bound to another kind's columns.
    const QString colonnes[] = {u"1"_s, u"3"_s, u"4"_s, u"5"_s};
    int ligne = 1;
    for (const auto &[suffixe, texte] : sortes) {
        // Rows start at 1, under the headings, so the index is one less. For delivery notes, ligne
        // is 3 and n is "4": XEdtAvantBL is bound to AvantId4B and XEdtApresBL to ApresId4C.
        const QString &n = colonnes[ligne - 1];
        gm->addWidget(new ui::Label(mentions, u"LblAvantApres"_s + suffixe, texte), ligne, 0);
        // The column has to be passed: cutting ten characters from XEdtAvantFre would leave "re",
        // which names no column.
        ui::Edit *avant = NouvelEditLie(mentions, u"XEdtAvant"_s + suffixe, 4, u"AvantId"_s + n + u"B"_s);
        ui::Edit *apres = NouvelEditLie(mentions, u"XEdtApres"_s + suffixe, 4, u"ApresId"_s + n + u"C"_s);
        gm->addWidget(avant, ligne, 1);
        gm->addWidget(apres, ligne, 2);
        // Both lists grow together, so the same index gives the prefix and the suffix of one kind
        // of document; index 2 is the delivery notes in each.
        FAvants.push_back(avant);
        FApres.push_back(apres);
        ++ligne;
    }
    BtnAppliquerMmChx = new ui::Button(mentions, u"BtnAppliquerMmChx"_s, u"< Reporter sur les autres documents >"_s);
    // After four kinds ligne is 5: the button takes row 5, and the increment leaves row 6 for the
    // choice of length below.
    gm->addWidget(BtnAppliquerMmChx, ligne++, 1, 1, 2);
    auto *reports = ui::RadioGroup(
        mentions, u"GpBoxTypeReports"_s, u"Type de reports [nb. caractères max. reportables...]"_s,
        {{&Rbtn4Caracteres, {u"Rbtn4Caracteres"_s, u"4 caractères max. avant et/ou après le N° du document."_s}},
         {&Rbtn8Caracteres, {u"Rbtn8Caracteres"_s, u"8 caractères max. avant le N° du document."_s}}},
        true);
    gm->addWidget(reports, ligne, 0, 1, 3);
    // The handlers of the two buttons are assigned at the end of the method, so this default does
    // not run Rbtn4CaracteresClick.
    Rbtn4Caracteres->SetChecked(true);
    po->addWidget(mentions);

    auto *alerte = new ui::GroupBox(Page, u"GpBoxMsgAlerte"_s, u"Message d'alerte - Ouverture du dossier ..."_s);
    auto *ga = new QGridLayout(alerte);
    // Despite the YN at the end of its name, this edit takes a message of up to 100 characters,
    // not a flag.
    EditLie(alerte, ga, 0, u"Message 1"_s, u"XQST_Doss_MsgDossA1YN"_s, 100);
    BtnTesterMsg = new ui::Button(alerte, u"BtnTesterMsg"_s, u"Tester"_s);
    ga->addWidget(BtnTesterMsg, 0, 2);
    po->addWidget(alerte);

    // One box stands for clients and suppliers together, while the hidden edits keep two separate
    // columns, MsgActivCltYN and MsgActivFeurYN.
    po->addWidget(ui::CheckGroup(Page, u"GpBoxMsgActifs"_s, u"Messages Actifs Pour:"_s,
                              {{&ChkMsgActivDoss, {u"ChkMsgActivDoss"_s, u"Ouverture Dossier"_s}},
                               {&ChkMsgActivCltFeur, {u"ChkMsgActivCltFeur"_s, u"Sélection Clients / Fournisseurs"_s}},
                               {&ChkMsgActivPrdts, {u"ChkMsgActivPrdts"_s, u"Sélection Produits"_s}}}));
    // CreerEditsCaches makes no hidden edit for these three boxes, so their state is not held in a
    // bound edit as that of the group above is.
    po->addWidget(ui::CheckGroup(Page, u"GpBoxPnlFloat"_s, u"Afficher panneaux flottants d'information pour:"_s,
                              {{&ChkPnlFloatClient, {u"ChkPnlFloatClient"_s, u"Formulaire Clients"_s}},
                               {&ChkPnlFloatFrn, {u"ChkPnlFloatFrn"_s, u"Formulaire Fournisseurs"_s}},
                               {&ChkPnlFloatPrdts, {u"ChkPnlFloatPrdts"_s, u"Formulaire Produits / Services"_s}}}));
    po->addStretch(1);

    BtnTesterMsg->OnClick = [this] { BtnTesterMsgClick(); };
    BtnAppliquerMmChx->OnClick = [this] { BtnAppliquerMmChxClick(); };
    Rbtn4Caracteres->OnClick = [this] { Rbtn4CaracteresClick(); };
    Rbtn8Caracteres->OnClick = [this] { Rbtn8CaracteresClick(); };
}

// Goes through NouvelEditLie like the visible fields, so code that walks FEditsLies need not tell
// the two apart. The panel is hidden and never added to the form's layout.
void TFrmLwChxDoss::CreerEditsCaches()
{
    // The values that radio buttons, check boxes and combos stand for, and
    // the columns this form carries over unchanged.
    auto *caches = new ui::Panel(this, u"PnlEditsCaches"_s);
    caches->hide();
    auto *l = new QHBoxLayout(caches);
    // Short column names; the edit's name is the same with XQST_Doss_ in front. A name left out
    // here, and shown on no page, leaves its column without a bound edit to keep its value. A name
    // already used on a page would bind that column twice and make X() ambiguous.
    QStringList noms = {
        u"Civ"_s, u"IdTvaDebExoEnc"_s, u"AffMentExoDebEnctTvaYN"_s, u"IdMentionTvaSiExo"_s,
        u"BaseCalcTvaHtTtc"_s, u"AffTiersIdentifTvaYN"_s, u"IdTvaParDefaut"_s, u"IntegrerStkYN"_s,
        u"StockConstSurDoc"_s, u"StockMouvtGpBoxYN"_s, u"ArrondisVirgulePU"_s, u"DuplDoc1T"_s, u"DuplDoc3T"_s,
        u"DuplDoc4T"_s, u"DuplDoc5T"_s, u"IdEchOnglet1D2C"_s, u"IdEchDefaut"_s, u"IdPmtDefaut"_s,
        u"MsgTvaValYN"_s, u"MsgEchValYN"_s, u"MsgPmtValYN"_s, u"UtilsDateJour"_s, u"InfosDerSaiOuDoss"_s,
        u"MsgActivDossYN"_s, u"MsgActivCltYN"_s, u"MsgActivFeurYN"_s, u"MsgActivPrdtsYN"_s,
        u"Date_max_saisie"_s, u"Date_max_ActifYN"_s, u"Adr3"_s, u"MsgDossB2YN"_s, u"GererChgtTxTvaYN"_s,
        u"GererChgtTxImpYN"_s, u"NmTableTxEnCoursTva"_s, u"NmTableTxEnCoursImp"_s,
        u"NmTableTxAttenteChgtTva"_s, u"NmTableTxAttenteChgtImp"_s, u"MailAdresEnvoi"_s, u"MailAdresSmtp"_s,
        u"MailMpAdresEnvoi"_s, u"MailMaskMpAdresEnvoi"_s, u"MailDdeMpPourEnvoi"_s, u"MailNmFAI"_s,
        u"MailNumPort"_s, u"MailTlsSslNo"_s, u"MailPortAuth"_s, u"MailValidCnx"_s, u"ProxyAdr"_s,
        u"ProxyUsrNm"_s, u"ProxyMdp"_s, u"ProxyPort"_s};
    // Adds three columns for each document number from 1 to 7, 21 names in all; for 2 they are
    // DmrYNDoc2, IdDossNmDoc2 and ChoixLstPersNomDoc2.
    for (int i = 1; i <= 7; ++i) {
        noms << u"DmrYNDoc%1"_s.arg(i) << u"IdDossNmDoc%1"_s.arg(i) << u"ChoixLstPersNomDoc%1"_s.arg(i);
    }
    for (const QString &n : noms)
        l->addWidget(NouvelEditLie(caches, u"XQST_Doss_"_s + n, 0, n));
    // Completes the start numbers: 1, 3, 4 and 5 already have visible edits in
    // CreerPageLimitations. The column is IdDmrDoc followed by the number, so it is passed
    // separately, as it is there.
    for (int i : {2, 6, 7})
        l->addWidget(NouvelEditLie(caches, u"XQST_Doss_DmrDoc%1"_s.arg(i), 0, u"IdDmrDoc%1"_s.arg(i)));
}
