// The customer and supplier form: the variants, opening, captions, the
// floating panel's place, the wheel, minimising and the close protocol.

#include "parties/party_form/frm_chx_lw.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/core/services/app_settings.h"
#include "app/core/services/developer_option.h"
#include "app/core/openers/form_openers.h"
#include "app/core/openers/mail_request.h"
#include "app/forms/frm_confirm.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "parties/frm_val_libres_tiers.h"
#include "parties/party_captions.h"
#include "parties/party_record.h"
#include "platform/ui/buttons.h"
#include "platform/ui/caption_panel.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "platform/ui/text_controls.h"
#include "platform/ui/track_bar.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// These constants fill TVarianteTiers by position, so a field added there needs its value at the
// same place in all three. Each form class below only passes its own constant to the shared base,
// which holds the behaviour.
const TVarianteTiers kPrincipale{u"Tiers"_s, 800, 910, 306, true, true, false,
                                 u"Ajouter au répertoire..."_s, u"Exporter sur Excel, Calc ..."_s,
                                 u"Voir sélection ..."_s};
const TVarianteTiers kCopie{u"TiersBis"_s, 800, 910, 305, false, false, false,
                            u"Ajouter au répertoire"_s, u"Exporter vers Excel, Calc ..."_s,
                            u"Voir selection ..."_s};
const TVarianteTiers kSaisieRapide{u"TiersBis"_s, 750, 900, 300, true, false, true,
                                   u"Ajouter au répertoire..."_s, u"Exporter vers Excel, Calc ..."_s,
                                   u"Voir selection ..."_s};

// The spreadsheet import and export dialog.

bool EntierTexte(const QString &t, int &v)
{
    bool ok = false;
    // toInt gives 0 when the text is not an integer, so v is overwritten even on failure and a
    // caller must test the result before using it.
    v = t.trimmed().toInt(&ok);
    return ok;
}

} // namespace

TFrmChxLw::TFrmChxLw(TPrincipal &Ppal) : TFrmChxLwBase(Ppal, kPrincipale) {}
TFrmChxLwBis::TFrmChxLwBis(TPrincipal &Ppal) : TFrmChxLwBase(Ppal, kCopie) {}
TZFrmChxLwBis::TZFrmChxLwBis(TPrincipal &Ppal) : TFrmChxLwBase(Ppal, kSaisieRapide) {}

// Builds the whole interface in code, then wires it. The two pages, the panel and the menu must be
// created first, because the wiring below dereferences their controls.
TFrmChxLwBase::TFrmChxLwBase(TPrincipal &Ppal, const TVarianteTiers &Variante)
    : Ppal(Ppal), FVariante(Variante)
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    // This hidden label carries the input mode. "UPDATE" and "INSERT" are the two values tested
    // elsewhere; "0" is neither, so the card header is left alone and the card's snapshots stay
    // empty.
    TypSai = new ui::Label(this, u"TypSai"_s, u"0"_s);
    TypSai->hide();
    sPageControl1 = new ui::PageControl(this, u"sPageControl1"_s);
    sTabSheet1 = new ui::TabSheet(sPageControl1, u"sTabSheet1"_s);
    sTabSheet2 = new ui::TabSheet(sPageControl1, u"sTabSheet2"_s);
    // With the tabs hidden, the user cannot switch pages directly; AppliquerRequete chooses the
    // list or the card.
    sPageControl1->SetTabsVisible(false);
    v->addWidget(sPageControl1);
    CreerPageListe();
    CreerPanneau();
    CreerMenu();
    CreerPageFiche();
    setMinimumSize(900, 560);

    ui::Connect(sButton1, &QPushButton::clicked, this, [this] { Rechercher(); });
    ui::Connect(BtnAfficherTout, &QPushButton::clicked, this, [this] {
        EdtRechClient->SetText({});
        ChargtLwClts({});
    });
    Rdt_Com->OnClick = [this] { Rechercher(); };
    Rdt_Cont->OnClick = [this] { Rechercher(); };
    EdtRechClient->OnKeyPress = [this](QChar &Key) {
        if (Key == u'\r')
            Rechercher();
    };
    NextGrid1->OnClick = [this] { NextGrid1Click(); };
    NextGrid1->OnSelectCell = [this] { NextGrid1Click(); };
    NextGrid1->OnDblClick = [this] { NextGrid1DblClick(); };
    NextGrid1->OnKeyUp = [this](int key) {
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            NextGrid1Click();
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            NextGrid1DblClick();
    };
    // Wheel events reach the grid's viewport, not this form, so the filter is what lets
    // eventFilter turn them into row moves.
    NextGrid1->viewport()->installEventFilter(this);
    NxTbtnAbandon->OnClick = [this] { NxTbtnAbandonClick(); };
    NxTbtnImprimLstTiers->OnClick = [this] { NxTbtnImprimLstTiersClick(); };
    NxTbtnSupprimer->OnClick = [this] { NxTbtnSupprTiersClick(); };
    BtnChoisir->OnClick = [this] { NextGrid1DblClick(); };
    BtnPnlSelection->OnClick = [this] { NextGrid1DblClick(); };
    PpMnSelectionTiers->OnClick = [this] { NextGrid1DblClick(); };
    using namespace sortes_tiers;
    NouvelleFacture1->OnClick = [this] { NouveauDocument(sortes::Facture, Clients, u"TbCLT"_s); };
    NouveauDevis1->OnClick = [this] { NouveauDocument(sortes::Devis, Clients, u"TbCLT"_s); };
    NouvelleCommande1->OnClick = [this] { NouveauDocument(sortes::BonCommande, Fournisseurs, u"TbFR"_s); };
    NouvelleFactureAchat1->OnClick = [this] { NouveauDocument(sortes::FactureAchat, Fournisseurs, u"TbFR"_s); };
    // The kind is tested at the click and not while wiring, because AppliquerRequete sets it after
    // construction.
    BtnPnlCreerFacture->OnClick = [this] {
        if (IdTypeTiersTrait == Fournisseurs)
            NouveauDocument(sortes::FactureAchat, Fournisseurs, u"TbFR"_s);
        else
            NouveauDocument(sortes::Facture, Clients, u"TbCLT"_s);
    };
    EnvoyerMail1->OnClick = [this] { EnvoyerMail1Click(); };
    BtnPnlEnvoiMail->OnClick = [this] { EnvoyerMail1Click(); };
    Reuautitredesdons1->OnClick = [this] { Reuautitredesdons1Click(); };
    FlxPanel->OnButtonClick = [this](ui::CaptionPanel::CaptionButton b) { FlxPanelButtonClick(static_cast<int>(b)); };
    FlxPanel->OnEndAutoDrag = [this] { FlxPanelEndAutoDrag(); };
    sPageControl3->SetActivePageIndex(0);
    sPageControl2->SetActivePageIndex(0);

    const struct {
        ui::SpeedButton *Bouton;
        const char *Aide;
    } aides[] = {{BtnPnlOuvrirFiche, "Ouvrir la fiche ..."},
                 {BtnPnlCreerFacture, "Créer une facture ..."},
                 {BtnPnlEnvoiMail, "Envoyer un mail ..."},
                 {BtnPnlSelection, "Sélectionner ..."}};
    for (const auto &a : aides) {
        a.Bouton->setToolTip(QString::fromUtf8(a.Aide));
        // WA_Hover makes Qt send HoverEnter to the button; eventFilter answers it by showing the
        // button's tooltip on the panel's action line.
        a.Bouton->setAttribute(Qt::WA_Hover);
        a.Bouton->installEventFilter(this);
    }
    FloatPnlBas->installEventFilter(this);
}

TFrmChxLwBase::~TFrmChxLwBase()
{
    // FRestaurer is set only from minimising until restoring. A form destroyed in between takes
    // its filter off the main window here.
    if (FRestaurer)
        FRestaurer->removeEventFilter(this);
}

void TFrmChxLwBase::FormCreate()
{
    // The settings object lives from here to FormClose, which refills it from the form, saves it
    // and frees it.
    SettingsC = std::make_unique<TAppSettingsC>(FVariante.HauteurDefaut);
    SettingsC->ApplyTo(*this, &Ppal);
    // A stored height of 0 or less is not applied, and the photo zone keeps the height it was
    // built with.
    if (SettingsC->FLastZoneImgTxt > 0)
        GbxTiersPhoto->setFixedHeight(SettingsC->FLastZoneImgTxt);
}

// Works from what AppliquerRequete left in the form: the kind, the input mode, the search text and
// the page. The request must therefore be applied before the form is shown.
void TFrmChxLwBase::FormShow()
{
    if (Ppal.ConsultArchiveYN == u"Y"_s)
        Ppal.LctMessageArchiveActif(this);
    // Comes before the list is loaded, since it sets the table name and captions for the current
    // kind.
    PresentationCreaTiersFrm();
    ChargtLwClts(EdtRechClient->Text().trimmed());
    // The focus goes to the name only on a card where it is still blank; a name handed over with
    // the request leaves the focus alone.
    if (!PageListe() && XQST_DCF_Nom->Text().isEmpty())
        XQST_DCF_Nom->setFocus();
    QString agd = LectRegistreGlob(u"Doss_ActiveReportAgdTiers"_s);
    // An empty entry means that no choice is stored yet: "Y" is written and the box starts ticked.
    // FormClose stores the box's final state under the same name.
    if (agd.isEmpty()) {
        EcritRegistreGlob(u"Doss_ActiveReportAgdTiers"_s, u"Y"_s);
        agd = u"Y"_s;
    }
    Activ_Report_Agd = agd;
    CheckRepertoireAgd->SetChecked(agd == u"Y"_s);
    DejaPasse = u"N"_s;
    ProceduresCommuneModifOuvCreationTiers();
    MajAffichageEdtsDivEtPublipost();
    PnlMiseAZero();
    ActiverSelonFormes();
    AfficherPanneau();
    sPageControl3->SetActivePageIndex(0);
}

void TFrmChxLwBase::MajAffichageEdtsDivEtPublipost()
{
    using tiers::ValeurLibre;
    // The registry names depend on the kind, so they are worked out again at each call. Another
    // kind leaves the four names as they were.
    if (IdTypeTiersTrait == sortes_tiers::Clients || IdTypeTiersTrait == sortes_tiers::Fournisseurs) {
        VDivEdt1 = tiers::NomValeurLibre(IdTypeTiersTrait, ValeurLibre::DiversA);
        VDivEdt2 = tiers::NomValeurLibre(IdTypeTiersTrait, ValeurLibre::DiversB);
        VPubliEdt1 = tiers::NomValeurLibre(IdTypeTiersTrait, ValeurLibre::PubliA);
        VPubliEdt2 = tiers::NomValeurLibre(IdTypeTiersTrait, ValeurLibre::PubliB);
    }
    // Each label is found by its name, "Lbl" followed by the edit's name. Renaming one control
    // without the other leaves the caption unchanged without any error, as a label that is not
    // found is skipped.
    const std::pair<ui::Edit *, std::pair<const QString *, ValeurLibre>> valeurs[] = {
        {XDivEdt1, {&VDivEdt1, ValeurLibre::DiversA}},
        {XDivEdt2, {&VDivEdt2, ValeurLibre::DiversB}},
        {XPubliEdt1, {&VPubliEdt1, ValeurLibre::PubliA}},
        {XPubliEdt2, {&VPubliEdt2, ValeurLibre::PubliB}}};
    for (const auto &[edit, valeur] : valeurs)
        if (auto *l = Find<ui::Label>(u"Lbl"_s + edit->Name()))
            l->SetCaption(tiers::AffichageLblEdtPubliTxt(*valeur.first, tiers::LibelleDefautValeurLibre(valeur.second)));
}

void TFrmChxLwBase::RenommerValeurLibre(ui::Edit *Edit, const QString &NomValeur)
{
    const auto *l = Find<ui::Label>(u"Lbl"_s + Edit->Name());
    // The captions are read again on both paths, since the new name may already be stored when an
    // error is raised. The error is then passed on to the caller.
    try {
        tiers::RenommerValeurLibre(NomValeur, l ? l->Caption() : QString());
    } catch (...) {
        MajAffichageEdtsDivEtPublipost();
        throw;
    }
    MajAffichageEdtsDivEtPublipost();
}

// Sets the two track bars according to the input mode, then takes the opening snapshot that
// FormCloseQuery later hands over for comparison.
void TFrmChxLwBase::PreparerFiche()
{
    if (TypSai->Caption() == u"UPDATE"_s) {
        int v = 0;
        // A blank or non-numeric evaluation leaves the bar where it stands.
        if (EntierTexte(XQST_DCF_EvalPicto->Text(), v))
            TrackBarIcones->SetPosition(v);
        if (EntierTexte(XQST_DCF_EvalFlags->Text(), v))
            TrackBarEval->SetPosition(v);
    } else if (TypSai->Caption() == u"INSERT"_s) {
        TrackBarEval->SetPosition(0);
        TrackBarIcones->SetPosition(0);
        MajPositionEval(u"TB"_s, 0);
        // A new party's carriers start empty, as the card does when cleared.
        XQST_DCF_EvalFlags->SetText({});
        XQST_DCF_EvalPicto->SetText({});
    }
    // Taken last, so that the resets above belong to the opening state and do not count as changes
    // made by the user.
    RecupMvtFicheOuverture = RecupMvtFicheTiers(1);
}

// Commands whose form belongs to another feature work once it is registered.
void TFrmChxLwBase::ActiverSelonFormes()
{
    // The openers are asked each time the form is shown, so a form registered after this one was
    // built is taken into account at the next showing.
    const TFormOpeners &o = TFormOpeners::Instance();
    const bool entete = o.Has(formes::SaisieEntete);
    for (ui::MenuItem *m : {NouvelleFacture1, NouveauDevis1, NouvelleFactureAchat1, NouvelleCommande1})
        m->setEnabled(entete);
    BtnPnlCreerFacture->setEnabled(entete);
    const bool mail = o.Has(envoimail::Forme);
    EnvoyerMail1->setEnabled(mail);
    BtnPnlEnvoiMail->setEnabled(mail);
    Reuautitredesdons1->setEnabled(o.Has(formes::RecuDons));
    // The spreadsheet menu and the lookup lists are edited in forms of their own.
    const bool tableur = o.Has(formes::Tableur);
    MenuExporter->setEnabled(tableur);
    MenuImporter->setEnabled(tableur);
    NxTbtnExport->setEnabled(tableur);
    const bool listes = o.Has(formes::ListesDiverses);
    for (QWidget *w : std::initializer_list<QWidget *>{BtnAjoutCivilite, BtnAjoutModPmt, BtnAjoutEch, BtnAjoutCcialRpt})
        w->setEnabled(listes);
}

// Page 0 is the list and page 1 the card. The panel's visibility and the closing question both
// depend on this answer.
bool TFrmChxLwBase::PageListe() const { return sPageControl1->ActivePageIndex() == 0; }

void TFrmChxLwBase::PresentationCreaTiersFrm()
{
    IdCTableTiers = tiers::TableTiers(IdTypeTiersTrait);
    const tiers::LibellesTiers l =
        tiers::Libelles(IdTypeTiersTrait, Ppal.IdNommageTiers, FVariante.CreationAccentuee);
    SetCaption(l.Forme);
    // In any other mode the card header keeps its earlier text.
    if (TypSai->Caption() == u"UPDATE"_s)
        GpHdTiersCreation->SetCaption(l.EnteteModif);
    else if (TypSai->Caption() == u"INSERT"_s)
        GpHdTiersCreation->SetCaption(l.EnteteCreation);
    GpHdListeTiers->SetCaption(l.EnteteListe);
    LblNomTiers->SetCaption(l.LibelleNom);
    STR_NM_TIERS = l.STR_NM_TIERS;
    LblRechClient->SetCaption(l.LibelleRecherche);
    LblEchInf->SetCaption(l.LblEchInf);
    NmSingulier = l.NmSingulier;
    NmPluriel = l.NmPluriel;
    // Only suppliers are tested for, so any other kind gets the customer presentation, in step
    // with Libelles.
    const bool clients = IdTypeTiersTrait != sortes_tiers::Fournisseurs;
    SGbxDuplicataClients->setVisible(clients);
    SGbxDuplicataFournisseurs->setVisible(!clients);
    // A document command needs both the Principale flag and the matching kind: a main form on
    // suppliers shows the purchase invoice and the order, and a variant without the flag hides all
    // four.
    NouvelleFacture1->SetVisible(FVariante.Principale && clients);
    NouveauDevis1->SetVisible(FVariante.Principale && clients);
    NouvelleFactureAchat1->SetVisible(FVariante.Principale && !clients);
    NouvelleCommande1->SetVisible(FVariante.Principale && !clients);
}

// Tells whether the floating panel should show, as "Y" or "N". The stored choice, kept apart for
// each kind, comes first: anything but "Y" there refuses whatever SouH is. With "Y" stored, "S"
// agrees on the list page only, "H" agrees on both pages, and another code refuses.
QString TFrmChxLwBase::LanctRegistrePnlFloat(const QString &SouH)
{
    const QString nom =
        IdTypeTiersTrait == sortes_tiers::Fournisseurs ? u"Doss_PnlFloatFrn"_s : u"Doss_PnlFloatClient"_s;
    QString v = LectRegistreGlob(nom);
    // A missing choice is seeded with "Y", so the panel is on until something else is stored.
    if (v.isEmpty()) {
        EcritRegistreGlob(nom, u"Y"_s);
        v = u"Y"_s;
    }
    if (v != u"Y"_s)
        return u"N"_s;
    if (SouH == u"S"_s)
        return PageListe() ? u"Y"_s : u"N"_s;
    return SouH == u"H"_s ? u"Y"_s : u"N"_s;
}

void TFrmChxLwBase::AfficherPanneau()
{
    if (LanctRegistrePnlFloat(u"S"_s) == u"Y"_s) {
        FlxPanel->show();
        FlxPanel->raise();
        ReperagePositionsPnl(u"RgPnlLeftT"_s, u"RgPnlTopT"_s);
    } else {
        FlxPanel->hide();
    }
}

void TFrmChxLwBase::ReperagePositionsPnl(const QString &RgPnlLeft, const QString &RgPnlTop)
{
    int left = FVariante.PanneauGauche, top = FVariante.PanneauHaut;
    int l = 0, t = 0;
    // Both coordinates must be integers. If either is missing or unreadable, the variant's default
    // place is used for both, not a mix of stored and default.
    if (EntierTexte(LectRegistreGlob(RgPnlLeft), l) && EntierTexte(LectRegistreGlob(RgPnlTop), t)) {
        const int W = width(), H = height();
        // A place too far out is brought back. With a form 900 wide and a panel 200 wide, the
        // limit is 875: l = 880 becomes 675, l = -120 becomes 5, and l = -50 is kept.
        left = l < -99 ? 5 : (l >= W - 25 ? W - 25 - FlxPanel->width() : l);
        // The top edge is stricter than the left one: t = -2 already becomes 5, while l = -2 is
        // kept.
        top = t < -1 ? 5 : (t >= H - 25 ? H - 25 - FlxPanel->height() : t);
    }
    FlxPanel->move(left, top);
}

void TFrmChxLwBase::FlxPanelButtonClick(int Button)
{
    switch (static_cast<ui::CaptionPanel::CaptionButton>(Button)) {
    case ui::CaptionPanel::CaptionButton::Close:
        // Hides the panel for now only. The stored choice is not changed, so AfficherPanneau can
        // bring it back at the next showing.
        FlxPanel->hide();
        break;
    case ui::CaptionPanel::CaptionButton::Maximize:
        FlxPanel->resize(FlxPanel->width(), 176);
        break;
    case ui::CaptionPanel::CaptionButton::Minimize:
        FlxPanel->resize(FlxPanel->width(), 121);
        LblPnlActions->SetCaption({});
        break;
    }
}

void TFrmChxLwBase::FlxPanelEndAutoDrag() { EcrirePositionPanneau(); }

void TFrmChxLwBase::EcrirePositionPanneau()
{
    // These two names must match those that AfficherPanneau gives to ReperagePositionsPnl, or the
    // panel would not return where it was left. Both kinds share the one place.
    EcritRegistreGlob(u"RgPnlLeftT"_s, QString::number(FlxPanel->Left()));
    EcritRegistreGlob(u"RgPnlTopT"_s, QString::number(FlxPanel->Top()));
}

QString TFrmChxLwBase::RecupMvtFicheTiers(int z1Ouv2Ferm)
{
    (z1Ouv2Ferm == 1 ? RecupMvtFicheOuverture : RecupMvtFicheFermeture).clear();
    const QString mode = TypSai->Caption();
    // Outside the two input modes there is nothing to compare, so both the opening and the closing
    // snapshot are empty.
    if (mode != u"UPDATE"_s && mode != u"INSERT"_s)
        return {};
    QString s;
    // The snapshot joins the texts of the edits whose name starts with X. An edit added to the
    // card under another first letter would not have its changes noticed.
    for (ui::Control *c : Controls())
        if (auto *e = dynamic_cast<ui::Edit *>(c); e && e->Name().startsWith(u'X'))
            s += e->Text();
    // A blank card opens as "X", which tells it from the empty snapshot that stands for no input
    // mode.
    if (z1Ouv2Ferm == 1 && s.isEmpty())
        s = u"X"_s;
    return s;
}

void TFrmChxLwBase::FormCloseQuery(bool &CanClose)
{
    // The closing snapshot must be taken before the call below, which receives it together with
    // the opening one.
    RecupMvtFicheFermeture = RecupMvtFicheTiers(2);
    // The emitter holds pointers to this form's own fields, so the confirmation can leave its
    // answer in them. When no SauvegardeFiche is set, the save step has nothing to run and answers
    // "ok" at once.
    TFConfirmEmetteur emetteur{&DdeFermFrm, &DdeFermFrmAbortValid, [this] {
                                   if (SauvegardeFiche)
                                       SauvegardeFiche();
                                   else
                                       DdeFermFrmAbortValid = u"ok"_s;
                               }};
    CanClose = TFConfirm::FormCloseQueryEmetteur(FVariante.Emetteur, emetteur, RecupMvtFicheOuverture,
                                                 RecupMvtFicheFermeture, PageListe(), &TypeOuvertureTiers);
}

void TFrmChxLwBase::FormClose()
{
    // The pointer is null before FormCreate and after a first close, so the settings are saved
    // once per creation; the registry entries below are written at each close.
    if (SettingsC) {
        SettingsC->StoreFrom(*this);
        SettingsC->FLastZoneImgTxt = GbxTiersPhoto->height();
        SettingsC->SaveSettings();
        SettingsC.reset();
    }
    EcritRegistreGlob(u"Doss_ActiveReportAgdTiers"_s, CheckRepertoireAgd->Checked() ? u"Y"_s : u"N"_s);
    EcrirePositionPanneau();
}

void TFrmChxLwBase::DeplacerSelection(int delta)
{
    const int row = NextGrid1->SelectedRow() + delta;
    // The selection stops at both ends and does not wrap: on row 9 of 10, a delta of 1 gives 10
    // and nothing moves.
    if (row < 0 || row >= NextGrid1->RowCount())
        return;
    NextGrid1->SetSelectedRow(row);
    // Runs the same handler as a click, so the form follows the row reached by the wheel.
    NextGrid1Click();
}

void TFrmChxLwBase::wheelEvent(QWheelEvent *event)
{
    // One event moves one row whatever its size: -120 and -240 both go down by one. A purely
    // horizontal movement has dy = 0 and moves nothing.
    const int dy = event->angleDelta().y();
    if (dy)
        ui::RunHandler([&] { DeplacerSelection(dy < 0 ? 1 : -1); });
    event->ignore();
}

bool TFrmChxLwBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == NextGrid1->viewport() && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent *>(event));
        // Stops the event here; the grid would otherwise scroll as well as change row.
        return true;
    }
    // Waits for the main window to leave the minimised state. The filter and pointer are cleared
    // before this form is shown again, because changeEvent does nothing while FRestaurer is set
    // and a later minimise could not start a new round.
    if (watched == FRestaurer && event->type() == QEvent::WindowStateChange && !FRestaurer->isMinimized()) {
        FRestaurer->removeEventFilter(this);
        FRestaurer = nullptr;
        showNormal();
        raise();
        activateWindow();
        // False lets the main window handle its own state change as usual.
        return false;
    }
    // Over the panel itself, the action line names the contact, or is blank when there is none.
    // Over one of its controls it shows that control's tooltip; the match is made on the parent,
    // so the buttons must stay direct children of FloatPnlBas.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::Enter) {
        if (watched == FloatPnlBas) {
            const QString contact = InfLabelContact->Caption();
            LblPnlActions->SetCaption(contact.isEmpty() ? QString() : u"Contact: "_s + contact);
        } else if (auto *b = qobject_cast<QWidget *>(watched); b && b->parentWidget() == FloatPnlBas) {
            LblPnlActions->SetCaption(b->toolTip());
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// Minimising the form minimises the whole program; restoring the main
// window brings the form back in front.
void TFrmChxLwBase::changeEvent(QEvent *event)
{
    ui::Form::changeEvent(event);
    // A pointer already set means that a restore is still awaited, so the main window is not
    // minimised again and the filter is not installed twice.
    if (event->type() != QEvent::WindowStateChange || !isMinimized() || FRestaurer)
        return;
    Ppal.showMinimized();
    // From here eventFilter watches the main window and brings this form back once it is restored.
    FRestaurer = &Ppal;
    FRestaurer->installEventFilter(this);
}

// The spreadsheet dialog with the customers' data set preselected on both
// lists (the user may change it in the dialog).
void TFrmChxLwBase::I1Click() { TFormOpeners::Instance().Open(Ppal, formes::Tableur, DemandeTableur(0, 0, 0)); }

void TFrmChxLwBase::I2Click()
{
    // The callback clears the search before loading the list again, so that an old search text
    // does not hide imported parties.
    ImporterDepuisListe(Ppal, 0, [this] {
        EdtRechClient->SetText(QString());
        ChargtLwClts(QString());
    });
}

// The main window's commands and the forms of other folders open the list
// with its typed opening; without one it shows the customers' list.
void TFrmChxLwBase::AppliquerRequete(const TFormRequest &R)
{
    Cible = R.Cible;
    const TOuvertureListeTiers *remis = R.Remis<TOuvertureListeTiers>();
    const TOuvertureListeTiers o = remis ? *remis : TOuvertureListeTiers{};
    sPageControl1->SetActivePage(o.Fiche ? sTabSheet2 : sTabSheet1);
    // Inchangee keeps the mode left by the previous opening, so TypSai may still read "UPDATE" or
    // "INSERT".
    if (o.Saisie != TSaisieListe::Inchangee)
        TypSai->SetCaption(CodeSaisie(o.Saisie));
    IdTypeTiersTrait = o.IdTypeTiers;
    TypeOuvertureTiers = CodeMode(o.Mode);
    // The search and the name are only placed in their edits here; FormShow loads the list from
    // the first and uses the second to decide on the focus.
    EdtRechClient->SetText(o.Recherche);
    XQST_DCF_Nom->SetText(o.Nom);
}

void TFrmChxLwBase::BtnEcrSqlClick() { OuvrirGenerateurSql(*Principal, *this); }
