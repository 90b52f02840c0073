// The structure of the presentation settings, the navigation between pages
// and kinds, the situation texts, the dispatchers and the preview.

#include "printing/presentation/frm_pres_doc.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <optional>

#include "app/core/openers/form_openers.h"
#include "app/principal/principal.h"
#include "app/windows/frm_gauge.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "printing/presentation/presentation_rules.h"

using namespace Qt::Literals::StringLiterals;
using namespace presentation;

// Builds the four-page settings form and moves it between pages and document kinds, saving what is
// being left before showing what comes next. TabPosEvent (page) and TabPosDoc (kind) are the
// shared position: handlers call CouplageEventPosition while these still name the old place,
// update them, then call MajAffichageEventPosition to load the new one. Both dispatchers switch on
// the page number to the EventNMaj or AffEventNMaj methods. AppliquerRequete sets the position
// through Preparer, and FormShow then refills the lists and replays a tab change.
TFrmPresDoc::TFrmPresDoc(TPrincipal &Principal) : FPrincipal(Principal) {}

// A kind without a tab gives a negative index, which is raised to 0, so the result can index the
// per-kind arrays directly.
int TFrmPresDoc::Onglet() const { return qMax(0, OngletDuGenre(TabPosDoc)); }

int TFrmPresDoc::ReclasstItemIdxCbx(TSorteDoc IndexDoc) { return qMax(0, OngletDuGenre(IndexDoc)); }

void TFrmPresDoc::FormCreate()
{
    setObjectName(u"FrmPresDoc"_s);
    SetCaption(u"Présentation des documents"_s);
    auto *layout = new QVBoxLayout(this);
    auto *bandeau = new ui::Label(this, u"LblBandeau"_s, u"   PRÉSENTATION DES DOCUMENTS - IMPRESSIONS"_s);
    bandeau->setStyleSheet(u"font-weight: bold; padding: 6px; background: #dfe6ee;"_s);
    layout->addWidget(bandeau);

    PageZone = new ui::PageControl(this, u"PageZone"_s);
    Tab0 = new ui::TabSheet(PageZone, u"Tab0"_s, u"Logo"_s);
    TabA = new ui::TabSheet(PageZone, u"TabA"_s, u"En tête - Documents (Présentation - intitulé)"_s);
    TabB = new ui::TabSheet(PageZone, u"TabB"_s, u"En-tête - Emetteur (Adresse - mentions)"_s);
    TabC = new ui::TabSheet(PageZone, u"TabC"_s, u"Pied de page - Mentions"_s);
    // The paper trays page is kept out of sight: it changes nothing.
    TabD = new ui::TabSheet(PageZone, u"TabD"_s, u"Bacs impressions ..."_s);
    TabD->SetTabVisible(false);
    layout->addWidget(PageZone, 1);
    // CreerOnglets finds its title slot with PageZone->indexOf, so the sheets must already be in
    // PageZone, in this order, when the pages are built.
    CreerPageLogo(Tab0);
    CreerPageModele(TabA);
    CreerPageEmetteur(TabB);
    CreerPagePied(TabC);
    PageZone->OnChange = [this] { PageZoneChange(); };

    auto *bas = new ui::Panel(this, u"PnlBas"_s);
    auto *basLayout = new QHBoxLayout(bas);
    auto *infos = new QVBoxLayout;
    LblInfoSituation = new ui::Label(bas, u"LblInfoSituation"_s);
    LblInfoSituation->setStyleSheet(u"font-weight: bold;"_s);
    LblnfosAdrEmetDocX = new ui::Label(
        bas, u"LblnfosAdrEmetDocX"_s, u"v L'adresse Emetteur est non visible ! (voir sur cet onglet pour l'afficher...)"_s);
    LblnfosAdrEmetDocX->setStyleSheet(u"color: #b00000;"_s);
    LblnfosAdrEmetDocX->hide();
    infos->addWidget(LblInfoSituation);
    infos->addWidget(LblnfosAdrEmetDocX);
    basLayout->addLayout(infos, 1);
    CbxChoixModeleApercu = new ui::ComboBox(bas, u"CbxChoixModeleApercu"_s);
    BtnApercuDoc = new ui::Button(bas, u"BtnApercuDoc"_s, u"Lancer un aperçu"_s);
    // The preview goes through the document request form, which must offer
    // the reprint of a chosen document.
    BtnApercuDoc->setEnabled(TFormOpeners::Instance().Has(formes::Demande));
    BtnApercuDoc->OnClick = [this] { BtnApercuDocClick(); };
    sSpeedButton1 = new ui::SpeedButton(bas, u"sSpeedButton1"_s, u"Valider - Sortir"_s);
    sSpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    sSpeedButton1->OnClick = [this] { Close(); };
    basLayout->addWidget(CbxChoixModeleApercu);
    basLayout->addWidget(BtnApercuDoc);
    basLayout->addSpacing(20);
    basLayout->addWidget(sSpeedButton1);
    layout->addWidget(bas);

    // The lists come after the page builders because they fill controls that must exist by then.
    ChargtListeTypeDocsApercu();
    ChargtCbxModeleImpress();
    ChargtCbxModeleImpressLogo();
    NmDocDc1Av->setEnabled(false);
    resize(1000, 640);
    setMinimumSize(900, 560);
}

// Adds to a page its hidden title and an inner page control with one sheet per kind, and returns
// those sheets through Contenus for the caller to fill. Page must be one of the first four sheets
// of PageZone, since its index selects among four titles.
ui::PageControl *TFrmPresDoc::CreerOnglets(ui::TabSheet *Page, const QString &Nom, const QString &Zone, bool Long,
                                           std::array<QWidget *, 4> &Contenus)
{
    auto *layout = new QVBoxLayout(Page);
    // The page's title, kept out of sight: the bottom panel shows it.
    static const QString titres[] = {u"LabTab0"_s, u"LabTabA"_s, u"LabTabB"_s, u"LabTabC"_s};
    ui::Label **titre[] = {&LabTab0, &LabTabA, &LabTabB, &LabTabC};
    const int index = PageZone->indexOf(Page);
    *titre[index] = new ui::Label(Page, titres[index]);
    (*titre[index])->hide();
    auto *onglets = new ui::PageControl(Page, Nom);
    // The captions must keep the order of kGenres: sheet i takes its name from kGenres[i] and its
    // text from captions[i].
    const QString captions[] = {u"Factures / Avoirs"_s, u"Devis"_s, u"Bons de Livraison"_s,
                                Long ? u"Bons de Commande et autres documents (relances, traites ...)"_s
                                     : u"Bons de Commande et autres documents (relances, traites)"_s};
    for (int i = 0; i < 4; ++i)
        Contenus[i] = new ui::TabSheet(onglets, Zone + u"Doc"_s + QString::number(kGenres[i]), captions[i]);
    onglets->OnChange = [this, onglets] { OngletChange(onglets); };
    layout->addWidget(onglets);
    return onglets;
}

// Clears first because both FormCreate and FormShow call it. The items must stand in tab order, as
// the selection is set from a tab index; each carries its kind number, which the preview reads
// back, so item 1 (Devis) yields 3.
void TFrmPresDoc::ChargtListeTypeDocsApercu()
{
    CbxChoixModeleApercu->Clear();
    CbxChoixModeleApercu->AddItem(u"  Factures"_s, 1);
    CbxChoixModeleApercu->AddItem(u"  Devis"_s, 3);
    CbxChoixModeleApercu->AddItem(u"  Bons de livraison"_s, 4);
    CbxChoixModeleApercu->AddItem(u"  Bons de commande"_s, 5);
    CbxChoixModeleApercu->SetItemIndex(0);
    // It follows the document tab.
    CbxChoixModeleApercu->setEnabled(false);
}

bool TFrmPresDoc::AppliquerRequete(const TFormRequest &Requete)
{
    const TOuverturePresentation *o = Requete.Remis<TOuverturePresentation>();
    // A request without an opening record gets kind Aucune and is refused by the test below.
    const TSorteDoc genre = o ? o->TypeDoc : sortes::Aucune;
    const int page = o ? static_cast<int>(o->Zone) : 0;
    if (genre != sortes::Facture && genre != sortes::Devis && genre != sortes::BonLivraison &&
        genre != sortes::BonCommande) {
        SetModalResult(ui::mrCancel);
        return false;
    }
    // A failure inside Preparer also cancels the form instead of showing it half prepared.
    if (!ui::RunHandler([&] { Preparer(genre, page); })) {
        SetModalResult(ui::mrCancel);
        return false;
    }
    return true;
}

// Loads the requested place without calling the save dispatcher. For Devis and page 2, the four
// inner controls go to tab 1, the position becomes (2, Devis) and AffEvent2Maj fills the page.
void TFrmPresDoc::Preparer(TSorteDoc Genre, int Page)
{
    PageZone->SetActivePageIndex(0);
    SurSelPresentEcrPpal = Genre;
    TabPosEvent = Page;
    PageZone->SetActivePageIndex(Page);
    ActiveDoc(Genre);
    TabPosDoc = Genre;
    MajAffichageEventPosition(TabPosEvent, TabPosDoc);
    CbxChoixModeleApercu->SetItemIndex(ReclasstItemIdxCbx(SurSelPresentEcrPpal));
}

void TFrmPresDoc::ActiveDoc(TSorteDoc Genre)
{
    const int onglet = OngletDuGenre(Genre);
    if (onglet < 0)
        return;
    for (ui::PageControl *p : {TabAALogPageZone, TabAPageZone, TabBPageZone, TabCPageZone})
        p->SetActivePageIndex(onglet);
}

void TFrmPresDoc::MajAffichageEventPositionLblNomSimple(int Event, TSorteDoc Position)
{
    const QString texte = TexteSituation(Position, Event);
    LblInfoSituation->SetCaption(texte);
    ui::Label *titres[] = {LabTab0, LabTabA, LabTabB, LabTabC};
    if (Event >= 0 && Event < 4)
        titres[Event]->SetCaption(texte);
}

// The AffEventNMaj methods receive no kind, so callers set TabPosDoc to Position before coming
// here.
void TFrmPresDoc::MajAffichageEventPosition(int Event, TSorteDoc Position)
{
    MajAffichageEventPositionLblNomSimple(Event, Position);
    switch (Event) {
    case 0: AffEvent0Maj(); break;
    case 1: AffEvent1Maj(); break;
    case 2: AffEvent2Maj(); break;
    case 3: AffEvent3Maj(); break;
    default: break;
    }
}

void TFrmPresDoc::CouplageEventPosition(int Event, TSorteDoc Position, const QString &)
{
    if (OngletDuGenre(Position) < 0)
        return;
    // The gauge lives until this function returns, even through an exception. It is left out while
    // FormShow runs, when DebutShowFrm is "Y".
    std::optional<GaugeShown> progression;
    if (DebutShowFrm == u"N"_s && FrmGauge)
        progression.emplace(*FrmGauge);
    switch (Event) {
    case 0: Event0Maj(); break;
    case 1: Event1Maj(); break;
    case 2: Event2Maj(); break;
    case 3: Event3Maj(); break;
    default: break;
    }
}

void TFrmPresDoc::FormShow()
{
    DebutShowFrm = u"Y"_s;
    NmDocDc1Av->setEnabled(false);
    // What fails while the form prepares itself leaves it as loaded.
    try {
        ChargtListeTypeDocsApercu();
        ChargtCbxModeleImpress();
        ChargtCbxModeleImpressLogo();
        // Refilling the preview list has just reset it to invoices; this tab change selects the
        // current kind again. It also passes through CouplageEventPosition like a user's click.
        OngletChange(TabAALogPageZone);
        MajAffichageEventPositionLblNomSimple(TabPosEvent, TabPosDoc);
    } catch (...) {
    }
    // Placed after the catch so that the flag returns to "N" even when the preparation failed.
    DebutShowFrm = u"N"_s;
}

void TFrmPresDoc::PageZoneChange()
{
    const int nouvelle = PageZone->ActivePageIndex();
    // PageZone already shows the new page, but TabPosEvent still names the old one. Going from
    // page 1 to 2 runs Event1Maj here, then AffEvent2Maj below.
    CouplageEventPosition(TabPosEvent, TabPosDoc, u"S"_s);
    TabPosEvent = nouvelle;
    MajAffichageEventPosition(TabPosEvent, TabPosDoc);
}

void TFrmPresDoc::OngletChange(ui::PageControl *Onglets)
{
    const TSorteDoc genre = GenreDeLOnglet(Onglets->ActivePageIndex());
    if (genre == sortes::Aucune)
        return;
    ActiveDoc(genre);
    // Must precede the change of TabPosDoc: clicking Devis from invoices saves kind 1, then loads
    // kind 3.
    CouplageEventPosition(TabPosEvent, TabPosDoc, u"S"_s);
    TabPosDoc = genre;
    CbxChoixModeleApercu->SetItemIndex(OngletDuGenre(genre));
    MajAffichageEventPosition(TabPosEvent, TabPosDoc);
    if (TabPosEvent != 2)
        MajAffichageEventPosition(2, TabPosDoc);
    // Refreshing page 2 above put that page's text in the bottom label; this restores the text of
    // the page on view.
    MajAffichageEventPositionLblNomSimple(TabPosEvent, TabPosDoc);
}

void TFrmPresDoc::FormClose()
{
    // RunHandler contains a failed save, so the main window's actions are still updated
    // afterwards.
    ui::RunHandler([&] {
        CouplageEventPosition(TabPosEvent, TabPosDoc, u"S"_s);
        MajAffichageEventPosition(TabPosEvent, TabPosDoc);
    });
    // A new style may have made a kind printable, or not.
    FPrincipal.MajActionsOnglets();
}

void TFrmPresDoc::BtnApercuDocClick()
{
    // Saves first, so that the preview is requested after the current edits are stored; a save
    // that aborts leaves the preview unopened.
    CouplageEventPosition(TabPosEvent, TabPosDoc, u"S"_s);
    const int genre = CbxChoixModeleApercu->Object(qMax(0, CbxChoixModeleApercu->ItemIndex()));
    TFormOpeners::Instance().Open(FPrincipal, formes::Demande,
                                  DemandeDde(demandes::Reedition, static_cast<TSorteDoc>(genre), sortes_tiers::Clients));
}

// Only an explicit No returns false; every other dialog result counts as agreement.
bool TFrmPresDoc::ConfirmerPourTous()
{
    return FPrincipal.TskMessageDlgBs(0, QString(), QString(),
                                      u"Voulez-vous appliquer ces changements à tous les documents ?"_s,
                                      ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrNo;
}

void TFrmPresDoc::Enregistrer(const TSauvegarde &Sauvegarde)
{
    try {
        Executer(FPrincipal, Sauvegarde);
    } catch (const EchecSauvegarde &e) {
        FPrincipal.TskMessageDlgEr(0, QString(), QString(), e.Message(), ui::MsgDlgType::Error, ui::mbOK, 0);
        // Abort unwinds out of the calling page method, so nothing after its Enregistrer call runs
        // once the message has been shown. Exceptions of other types pass through without this
        // message.
        ui::Abort();
    }
}
