/*
 * Runs one window for many kinds of request on documents, such as payments, reprints, mailings and
 * reminders, around a single result grid. AppliquerRequete stores the kind, FormShow clears what
 * the last opening left, and PresentationEtTablesFrmDde shapes captions, columns and tabs from
 * Pres. The action buttons check that the grid has rows, look up the routines registered for the
 * kind and call one through Lancer with the snapshot made by DemandeEnCours. Lancer copies only
 * the DejaPasseA and DejaPasseB marks back. FormCreate loads the window settings and FormClose
 * saves them.
 */
#include "requests/request_form/frm_dmde.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScopeGuard>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <tuple>

#include "app/core/values/document_kind.h"
#include "app/core/values/month_names.h"
#include "app/core/services/now.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "requests/editions/batch_print_list.h"
#include "requests/date_entry.h"
#include "requests/editions/export_sheet.h"
#include "requests/request_form/menu_hooks.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarque = u"Remarque..."_s;

QHBoxLayout *Rangee(QWidget *parent)
{
    auto *l = new QHBoxLayout(parent);
    l->setContentsMargins(6, 4, 6, 4);
    return l;
}

} // namespace

TFrmDmde::TFrmDmde(TPrincipal &principal) : Principal(principal)
{
    SetCaption(u"Paiements clients."_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    resize(1250, 800);
    Construire();
}

TFrmDmde::~TFrmDmde() = default;

// The addWidget calls give the order from top to bottom, and the grid alone has a stretch factor,
// so it takes the spare height. The floating panels are created last and outside the layout: Qt
// stacks a later child above its earlier siblings, which lets them lie over the grid.
void TFrmDmde::Construire()
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    v->addWidget(ConstruireBarre());
    v->addWidget(ConstruireEntete());
    v->addWidget(ConstruireOnglets());
    v->addWidget(ConstruirePanneau());
    v->addWidget(ConstruireGrille(), 1);
    ConstruireMenusGrille();
    ConstruirePanneauxFlottants();
}

QWidget *TFrmDmde::ConstruireBarre()
{
    auto *barre = new QWidget(this);
    auto *b = Rangee(barre);
    NxBtnAbandonX = new ui::SpeedButton(barre, u"NxBtnAbandonX"_s, u"Abandon"_s);
    NxBtnAbandonX->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    NxBtnValiderX = new ui::SpeedButton(barre, u"NxBtnValiderX"_s, u"Valider"_s);
    NxBtnValiderX->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    NxBtnPremierChoixX = new ui::SpeedButton(barre, u"NxBtnPremierChoixX"_s);
    NxBtnSecondChoixX = new ui::SpeedButton(barre, u"NxBtnSecondChoixX"_s);
    NxBtnSecondChoixX->hide();
    BtnTypeREch = new ui::SpeedButton(barre, u"BtnTypeREch"_s, u"Recherche Par"_s);
    // The six entries stand in the order of the tab letters A to F that FormShow reads from
    // Pos_Rech.
    SpeRecherche = new ui::PopupMenu(this, u"SpeRecherche"_s);
    D1 = SpeRecherche->AddItem(u"D1"_s, u"Derniers Documents"_s);
    N1 = SpeRecherche->AddItem(u"N1"_s, u"Nom Clients / Fourn."_s);
    D2 = SpeRecherche->AddItem(u"D2"_s, u"Dates documents"_s);
    M1 = SpeRecherche->AddItem(u"M1"_s, u"Montants"_s);
    N2 = SpeRecherche->AddItem(u"N2"_s, u"Numéros Pièce"_s);
    N3 = SpeRecherche->AddItem(u"N3"_s, u"Nom Clts. / Frns et Dates"_s);
    BtnTypeREch->SetDropDownMenu(SpeRecherche);
    Chk_Multi_Edition = new ui::CheckBox(barre, u"Chk_Multi_Edition"_s, u"Multi - Éditions"_s);
    Chk_Multi_Edition->SetChecked(true);
    Chk_Export_Edition = new ui::CheckBox(barre, u"Chk_Export_Edition"_s, u"Export Éditions"_s);
    for (ui::SpeedButton *s : {NxBtnAbandonX, NxBtnValiderX, NxBtnPremierChoixX, BtnTypeREch}) {
        s->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        s->setIconSize(QSize(20, 20));
        b->addWidget(s);
    }
    b->addStretch();
    b->addWidget(Chk_Multi_Edition);
    b->addWidget(Chk_Export_Edition);

    NxBtnAbandonX->OnClick = [this] { Close(); };
    NxBtnValiderX->OnClick = [this] { NxBtnValiderClick(); };
    NxBtnPremierChoixX->OnClick = [this] { NxBtnPremierChoixClick(); };
    return barre;
}

QWidget *TFrmDmde::ConstruireEntete()
{
    NxEntete = new ui::Label(this, u"NxEntete"_s);
    QFont gras = NxEntete->font();
    gras.setBold(true);
    gras.setPointSizeF(gras.pointSizeF() * 1.2);
    NxEntete->setFont(gras);
    NxEntete->setFrameShape(QFrame::StyledPanel);
    NxEntete->setMinimumHeight(28);
    return NxEntete;
}

QWidget *TFrmDmde::ConstruireGrille()
{
    NextGrid1 = new ui::Grid(this, u"NextGrid1"_s);
    using S = ui::Grid::SortType;
    // A column's place in this table is its number everywhere else: PresentationEtTablesFrmDde
    // sets headings and visibility by number, the selection buttons use 10 and DemandeEnCours
    // reads 0 to 13. A column inserted in the middle would shift all of those, and the loop bound
    // of 14 has to follow the table's length.
    const struct {
        const char *Entete;
        Qt::Alignment Align;
        S Tri;
        int Largeur;
    } colonnes[] = {
        {"Id", Qt::AlignLeft, S::Alphabetic, 40},
        {"N° document", Qt::AlignHCenter, S::Numeric, 100},
        {"Ref Ext.", Qt::AlignHCenter, S::CaseInsensitive, 100},
        {"Date", Qt::AlignHCenter, S::Date, 90},
        {"Nom client", Qt::AlignLeft, S::CaseInsensitive, 217},
        {"Montant", Qt::AlignRight, S::Numeric, 95},
        {"DispA", Qt::AlignLeft, S::Alphabetic, 100},
        {"DispB", Qt::AlignLeft, S::Alphabetic, 100},
        {"DispC", Qt::AlignLeft, S::Alphabetic, 100},
        {"DispD", Qt::AlignLeft, S::Alphabetic, 100},
        {"Sélection", Qt::AlignHCenter, S::Alphabetic, 80},
        {"État", Qt::AlignLeft, S::CaseInsensitive, 215},
        {"Id Etat", Qt::AlignLeft, S::Alphabetic, 60},
        {"Id Comt", Qt::AlignLeft, S::Alphabetic, 60},
    };
    for (int i = 0; i < 14; ++i) {
        const int c = NextGrid1->AddColumn(QString::fromUtf8(colonnes[i].Entete));
        NextGrid1->SetColumnAlignment(c, colonnes[i].Align);
        NextGrid1->SetColumnSortType(c, colonnes[i].Tri);
        NextGrid1->setColumnWidth(c, colonnes[i].Largeur);
    }
    // Hidden columns still hold their text, and DemandeEnCours passes these two on as IdEtat and
    // IdComt.
    NextGrid1->setColumnHidden(12, true);
    NextGrid1->setColumnHidden(13, true);
    NextGrid1->SetSortable(true);

    NextGrid1->OnClick = [this] { NextGrid1Click(); };
    NextGrid1->OnKeyUp = [this](int) { NextGrid1Click(); };
    NextGrid1->OnDblClick = [this] { NextGrid1DblClick(); };
    NextGrid1->OnHeaderClick = [this](int c) { NextGrid1HeaderClick(c); };
    return NextGrid1;
}

// The menus are built here, but FormShow decides which one the grid gets. Each action takes a
// fresh snapshot when it is chosen, so it sees the rows and the selected line of that moment. The
// hooks are called without a test, which is why FormShow greys an entry whose hook is not set.
void TFrmDmde::ConstruireMenusGrille()
{
    PopUpRlcType1 = new ui::PopupMenu(this, u"PopUpRlcType1"_s);
    RlcAugmNiv = PopUpRlcType1->AddItem(u"RlcAugmNiv"_s, u"Augmenter niveau relances"_s);
    RlcDiminNiv = PopUpRlcType1->AddItem(u"RlcDiminNiv"_s, u"Diminuer niveau relances"_s);
    PopupDiffRlc = new ui::PopupMenu(this, u"PopupDiffRlc"_s);
    ModifierEtatCommentaire1 = PopupDiffRlc->AddItem(u"ModifierEtatCommentaire1"_s, u"Modifier Etat, Commentaire..."_s);

    RlcAugmNiv->OnClick = [this] {
        auto d = DemandeEnCours();
        MenusDemande().MajRlcLgnVersHautBas(d, 1);
    };
    RlcDiminNiv->OnClick = [this] {
        auto d = DemandeEnCours();
        MenusDemande().MajRlcLgnVersHautBas(d, -1);
    };
    ModifierEtatCommentaire1->OnClick = [this] {
        auto d = DemandeEnCours();
        MenusDemande().ModifierEtatCommentaire(d);
    };
}

// Builds the batch-print and export panels, hidden until FormShow or a tick brings them up.
// ReperagePositionsPnl and ReperagePositionsPnl_XL repeat the corners given here, (815, 410) and
// (80, 360), as their defaults, so a change has to be made in both places.
void TFrmDmde::ConstruirePanneauxFlottants()
{
    PnlFloat_Impress = new ui::CaptionPanel(this, u"PnlFloat_Impress"_s);
    PnlFloat_Impress->SetBounds(815, 410, 400, 330);
    PnlFloat_Impress->hide();
    PnlFloat_Excel = new ui::CaptionPanel(this, u"PnlFloat_Excel"_s, u"<< Déplacer Écran >>"_s);
    PnlFloat_Excel->SetBounds(80, 360, 700, 400);
    PnlFloat_Excel->hide();
    ListeImpression = new TListeImpression(PnlFloat_Impress->Client());
    ExportEditions = new TExportEditions(PnlFloat_Excel->Client(), Principal);
    for (auto [panneau, contenu] : {std::pair<ui::CaptionPanel *, QWidget *>{PnlFloat_Impress, ListeImpression},
                                    std::pair<ui::CaptionPanel *, QWidget *>{PnlFloat_Excel, ExportEditions}}) {
        auto *l = new QVBoxLayout(panneau->Client());
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(contenu);
    }
    ListeImpression->Demande = [this] { return DemandeEnCours(); };
    ListeImpression->OnFermer = [this] { PnlFloat_Impress->hide(); };
    ExportEditions->OnFermer = [this] { PnlFloat_Excel->hide(); };

    // The user's ticks show or hide the floating panels and are kept per
    // company; the panels keep where they were dragged to.
    ui::Connect(Chk_Multi_Edition, &QCheckBox::clicked, this, [this] {
        // Qt sends clicked for a user's action but not for a tick changed by code, so what
        // FormShow sets does not come back through here. The panel is moved before it is shown, so
        // it does not jump.
        const bool oui = Chk_Multi_Edition->Checked();
        EcritRegistreDoss(u"Dmde_Aff_PnlFlt_MultiEdtYN"_s, oui ? u"Y"_s : u"N"_s);
        if (oui)
            ReperagePositionsPnl(u"RgPnlLeftDde"_s, u"RgPnlTopDde"_s);
        PnlFloat_Impress->setVisible(oui);
    });
    ui::Connect(Chk_Export_Edition, &QCheckBox::clicked, this, [this] {
        const bool oui = Chk_Export_Edition->Checked();
        EcritRegistreDoss(u"Dmde_Aff_PnlFlt_ExportEdtYN"_s, oui ? u"Y"_s : u"N"_s);
        if (oui)
            ReperagePositionsPnl_XL(u"RgPnlLeftDdeXL"_s, u"RgPnlTopDdeXL"_s);
        PnlFloat_Excel->setVisible(oui);
    });
    const std::tuple<ui::CaptionPanel *, QString, QString> panneaux[] = {
        {PnlFloat_Impress, u"RgPnlLeftDde"_s, u"RgPnlTopDde"_s},
        {PnlFloat_Excel, u"RgPnlLeftDdeXL"_s, u"RgPnlTopDdeXL"_s}};
    for (const auto &[panneau, gauche, haut] : panneaux) {
        // The handlers outlive this loop and the local table, so the pointer and the key names are
        // captured as copies; references would dangle.
        panneau->OnButtonClick = [p = panneau](ui::CaptionPanel::CaptionButton b) {
            if (b == ui::CaptionPanel::CaptionButton::Close)
                p->hide();
        };
        panneau->OnEndAutoDrag = [p = panneau, g = gauche, h = haut] {
            EcritRegistreGlob(g, QString::number(p->Left()));
            EcritRegistreGlob(h, QString::number(p->Top()));
        };
    }
}

// Stacks three rows, of which PresentationEtTablesFrmDde later shows those the kind needs:
// selection buttons with the edition date, bill reference with the due date, or the result line.
QWidget *TFrmDmde::ConstruirePanneau()
{
    PnlChoixSuppSel = new ui::Panel(this, u"PnlChoixSuppSel"_s);
    PnlChoixSuppSel->setFrameShape(QFrame::StyledPanel);
    auto *v = new QVBoxLayout(PnlChoixSuppSel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    RangeeEdition = new QWidget(PnlChoixSuppSel);
    auto *l1 = Rangee(RangeeEdition);
    BtnSelChkBx = new ui::Button(RangeeEdition, u"BtnSelChkBx"_s, u"Sélection [Tous]"_s);
    BtnNoSelChkBx = new ui::Button(RangeeEdition, u"BtnNoSelChkBx"_s, u"Sélection [Aucun]"_s);
    l1->addWidget(BtnSelChkBx);
    l1->addWidget(BtnNoSelChkBx);
    l1->addSpacing(20);
    GroupeDate(RangeeEdition, *l1, EdtJour, CbxMois, CbxAn, QString(), false);
    LblDateEdt = new ui::Label(RangeeEdition, u"LblDateEdt"_s, u"<< Date d'Edition du (des) document(s)."_s);
    l1->addWidget(LblDateEdt);
    l1->addStretch();
    v->addWidget(RangeeEdition);

    RangeeEcheance = new QWidget(PnlChoixSuppSel);
    auto *l2 = Rangee(RangeeEcheance);
    EdtInfoRefTire = new ui::Edit(RangeeEcheance, u"EdtInfoRefTire"_s);
    EdtInfoRefTire->SetMaxLength(15);
    EdtInfoRefTire->setFixedWidth(140);
    LblInfoRefTire = new ui::Label(RangeeEcheance, u"LblInfoRefTire"_s, u"<< Info réf. Tiré"_s);
    l2->addWidget(EdtInfoRefTire);
    l2->addWidget(LblInfoRefTire);
    l2->addSpacing(20);
    GroupeDate(RangeeEcheance, *l2, EdtJourEch, CbxMoisEch, CbxAnEch, u"Ech"_s, false);
    // The bills' checks convert whatever is typed here.
    EdtJourEch->OnKeyPress = {};
    EdtJourEch->OnExit = {};
    LblDateEch = new ui::Label(RangeeEcheance, u"LblDateEch"_s,
                               u"<< Date d'Echéance du (des) document(s). [Traites]"_s);
    l2->addWidget(LblDateEch);
    l2->addStretch();
    v->addWidget(RangeeEcheance);

    LblResultRqLivres = new ui::Label(PnlChoixSuppSel, u"LblResultRqLivres"_s, u"Résultat ..."_s);
    LblResultRqLivres->setContentsMargins(8, 4, 8, 4);
    v->addWidget(LblResultRqLivres);

    // The tick is the check state of the cell in column 10, not its text, and DemandeEnCours reads
    // it back as Coche.
    BtnSelChkBx->OnClick = [this] {
        for (int r = 0; r < NextGrid1->RowCount(); ++r)
            NextGrid1->item(r, 10)->setCheckState(Qt::Checked);
    };
    BtnNoSelChkBx->OnClick = [this] {
        for (int r = 0; r < NextGrid1->RowCount(); ++r)
            NextGrid1->item(r, 10)->setCheckState(Qt::Unchecked);
    };
    return PnlChoixSuppSel;
}

// A number that is absent or unreadable becomes 0 through toInt before the cast. This must run
// before FormShow, whose presentation, menus and panels depend on these fields.
void TFrmDmde::AppliquerRequete(const TFormRequest &R)
{
    TypeDde = static_cast<TTypeDemande>(R.value(demande::TypeDde).toInt());
    TypeDoc = static_cast<TSorteDoc>(R.value(demande::TypeDoc).toInt());
    IntgIdTbTiers = static_cast<TTypeTiers>(R.value(demande::IntgIdTbTiers).toInt());
    TypeSousDde = R.value(demande::TypeSousDde);
}

void TFrmDmde::FormCreate()
{
    try {
        SettingsF = std::make_unique<TAppSettingsF>();
        // The form opens centred on the main window whatever position was
        // stored: only the size and the window state are taken.
        const QPoint ici = pos();
        SettingsF->ApplyTo(*this);
        move(ici);
        SetPosition(Position::MainFormCenter);
    } catch (const std::exception &) {
        // Without a settings object FormClose skips its save, so a failed load leaves the stored
        // settings as they were and does not keep the form from opening.
        SettingsF.reset();
    }
}

// Resets the window for a new opening, then fits it to the kind. PresentationEtTablesFrmDde has to
// come before the last step, which asks whether a tab is visible, since that is settled there.
void TFrmDmde::FormShow()
{
    Fres.clear();
    TestStringList.clear();
    TestStringListAll.clear();
    MemoSelection.clear();
    PnlFloat_Impress->hide();
    PnlFloat_Excel->hide();
    Chk_Multi_Edition->hide();
    Chk_Export_Edition->hide();

    const QDate today = Maintenant().date();
    RemplirGroupeDate(*CbxMois, *CbxAn, today.year() - 4, 12, today);
    RemplirGroupeDate(*CbxMoisEch, *CbxAnEch, today.year() - 4, 12, today);
    // Both marks go back to Z at each opening, so the routines may give their warnings again;
    // between two runs in the same opening Lancer carries them over.
    DejaPasseA = DejaPasseB = u"Z"_s;

    PresentationEtTablesFrmDde();

    // The search date groups: this month and year, the days to type; the
    // reminders look back one year.
    RemplirGroupeDate(*CbxMoisDu, *CbxAnDu, today.year() - 4, 12, today);
    RemplirGroupeDate(*CbxMoisAu, *CbxAnAu, today.year() - 4, 12, today);
    RemplirGroupeDate(*CbxMoisDuBis, *CbxAnDuBis, today.year() - 4, 12, today);
    RemplirGroupeDate(*CbxMoisAuBis, *CbxAnAuBis, today.year() - 4, 12, today);
    if (TypeDde == demandes::Relances) {
        // The span is 365 days, not a calendar year: from 10 March it goes back to 10 March, or to
        // 11 March when a 29 February lies between.
        AfficherDate(*EdtJourDuBis, *CbxMoisDuBis, *CbxAnDuBis, today.addDays(-365));
        AfficherDate(*EdtJourAuBis, *CbxMoisAuBis, *CbxAnAuBis, today);
    }
    EdtJour->SetText(u"%1"_s.arg(today.day(), 2, 10, QLatin1Char('0')));

    // Reminders are tested first, so they keep their own menu wherever their number falls. The
    // second test is a range and rests on the order of the kinds from Reedition to
    // AnnulationValidation.
    if (TypeDde == demandes::Relances)
        NextGrid1->SetPopupMenu(PopUpRlcType1);
    else if (TypeDde >= demandes::Reedition && TypeDde <= demandes::AnnulationValidation)
        NextGrid1->SetPopupMenu(PopupDiffRlc);
    RlcAugmNiv->setEnabled(bool(MenusDemande().MajRlcLgnVersHautBas));
    RlcDiminNiv->setEnabled(bool(MenusDemande().MajRlcLgnVersHautBas));
    const TMenusDemande &menus = MenusDemande();
    // The entry is on when the hook is set and its availability test, if there is one, agrees. The
    // short circuit keeps an unset test from being called.
    ModifierEtatCommentaire1->setEnabled(menus.ModifierEtatCommentaire && (!menus.ModifierEtatCommentaireDisponible ||
                                                                           menus.ModifierEtatCommentaireDisponible()));

    // The batch-print and export boxes of reprints and mailings.
    if ((TypeDde == demandes::Reedition || TypeDde == demandes::EnvoiMail) && TypeDoc >= sortes::Facture &&
        TypeDoc <= sortes::BonCommande) {
        Chk_Multi_Edition->show();
        const QString multi = u"Dmde_Aff_PnlFlt_MultiEdtYN"_s;
        // A company with no stored choice gets the panel shown and Y written down, so batch
        // printing is on by default, whereas the export panel further down is off by default. A
        // stored value other than Y clears the tick and leaves the panel hidden.
        if (ExisteRegistreDoss(multi)) {
            if (LectRegistreDoss(multi) == u"Y"_s) {
                ReperagePositionsPnl(u"RgPnlLeftDde"_s, u"RgPnlTopDde"_s);
                PnlFloat_Impress->show();
            } else {
                Chk_Multi_Edition->SetChecked(false);
            }
        } else {
            ReperagePositionsPnl(u"RgPnlLeftDde"_s, u"RgPnlTopDde"_s);
            EcritRegistreDoss(multi, u"Y"_s);
            PnlFloat_Impress->show();
        }
        if (TypeDoc == sortes::Facture) {
            Chk_Export_Edition->show();
            const QString xl = u"Dmde_Aff_PnlFlt_ExportEdtYN"_s;
            const bool montrer = ExisteRegistreDoss(xl) && LectRegistreDoss(xl) == u"Y"_s;
            if (!ExisteRegistreDoss(xl))
                EcritRegistreDoss(xl, QString());
            Chk_Export_Edition->SetChecked(montrer);
            if (montrer) {
                ReperagePositionsPnl_XL(u"RgPnlLeftDdeXL"_s, u"RgPnlTopDdeXL"_s);
                PnlFloat_Excel->show();
            }
        }
    }

    // The tab the search chooser asked for, when the request shows it.
    const QString pos = LectRegistreDoss(u"Pos_Rech"_s).trimmed();
    ui::TabSheet *const parLettre[] = {TabDerniers, TabNom, TabDates, TabMontants, TabIdPiece, TabNomDate};
    if (pos.size() == 1 && pos[0] >= u'A' && pos[0] <= u'F') {
        ui::TabSheet *onglet = parLettre[pos[0].unicode() - u'A'];
        if (onglet->TabVisible())
            MontrerOnglet(onglet);
    }
}

void TFrmDmde::PresentationEtTablesFrmDde()
{
    // Pres is kept as a field because DemandeEnCours later takes its table names and nouns from
    // it.
    Pres = PresentationDemande(TypeDde, TypeDoc, IntgIdTbTiers, TypeSousDde, Principal.IdNommageAffNomDoc,
                               Principal.IdLgnGlobBddPpalRegistre);
    if (!Pres.TabNom.isEmpty()) {
        LblRechNom->SetCaption(Pres.LibelleRechTiers);
        LblRechNomBis->SetCaption(Pres.LibelleRechTiers);
        GbxChxDerniersOnglet->SetCaption(Pres.GbxChxDerniersOnglet);
        GbxOngletNomSimple->SetCaption(Pres.GbxOngletNomSimple);
        TabNom->SetCaption(Pres.TabNom);
        LblNomSimple->SetCaption(Pres.LblNomSimple);
    }
    // With an empty caption the header, buttons, columns, panel and tabs below are left as they
    // are; only the name captions above may have changed.
    if (Pres.Caption.isEmpty())
        return;
    SetCaption(Pres.Caption);
    NxEntete->SetCaption(Pres.Entete);
    NxBtnPremierChoixX->SetCaption(Pres.PremierChoix);
    NxBtnPremierChoixX->setIcon(style()->standardIcon(TypeDde == demandes::Reedition ? QStyle::SP_DialogYesButton
                                                                   : QStyle::SP_TrashIcon));
    NxBtnPremierChoixX->setVisible(!Pres.PremierChoix.isEmpty());
    NxBtnPremierChoixX->setEnabled(PremierChoixDisponible(TypeDde));
    NxBtnValiderX->setToolTip(Pres.LibelleValider);
    BtnTypeREch->setVisible(Pres.RecherchePar);

    NextGrid1->setColumnHidden(0, true);
    // Read after the block above, so the heading carries the name tab's new caption.
    NextGrid1->SetColumnHeader(4, TabNom->Caption());
    for (int i = 0; i < 4; ++i) {
        // The four variable columns sit at 6 to 9, so Disp[2] drives column 8. One without a
        // heading text keeps its old heading, but its visibility is set in either case.
        const int c = 6 + i;
        if (!Pres.Disp[i].Entete.isEmpty()) {
            NextGrid1->SetColumnHeader(c, Pres.Disp[i].Entete);
            NextGrid1->SetColumnAlignment(c, Qt::AlignRight);
        }
        NextGrid1->setColumnHidden(c, !Pres.Disp[i].Visible);
    }
    NextGrid1->setColumnHidden(10, !Pres.ColonneSelection);
    NextGrid1->setColumnHidden(11, !Pres.ColonneEtat);
    NextGrid1->SetMultiSelect(Pres.MultiSelection);
    NextGrid1->horizontalHeader()->setStretchLastSection(false);
    NextGrid1->SetColumnAutoSize(4);

    using P = TPanneauSelection;
    // Ligne1 shows the edition row, Lignes2 adds the due date row, Resultat shows the result line
    // alone, and Cache hides the whole strip.
    PnlChoixSuppSel->setVisible(Pres.Panneau != P::Cache);
    RangeeEdition->setVisible(Pres.Panneau == P::Ligne1 || Pres.Panneau == P::Lignes2);
    RangeeEcheance->setVisible(Pres.Panneau == P::Lignes2);
    LblResultRqLivres->setVisible(Pres.Panneau == P::Resultat);

    (Pres.BaseEcheance ? RbtnDateEchBis : RbtnDateDocBis)->SetChecked(true);
    // IdChoixTabulDde is set in each case along with the active page, so that the recorded tab and
    // the one on screen agree.
    switch (Pres.Onglets) {
    case TOngletsDemande::NomDates:
        // Stops short of page 5, the name and dates tab, which is the one made active below.
        for (int i = 0; i < 5; ++i)
            sPageControl1->Page(i)->SetTabVisible(false);
        RbtnCltCpltBis->SetChecked(true);
        RbtnDuAuBis->SetChecked(true);
        sPageControl1->SetActivePage(TabNomDate);
        IdChoixTabulDde = ongNomDates;
        break;
    case TOngletsDemande::Dates:
        for (int i = 0; i < 6; ++i)
            sPageControl1->Page(i)->SetTabVisible(i == ongDates);
        sPageControl1->SetActivePage(TabDates);
        IdChoixTabulDde = ongDates;
        break;
    case TOngletsDemande::Tous:
        sPageControl1->SetActivePage(TabDerniers);
        IdChoixTabulDde = ongDerniers;
        Rbtn20->SetChecked(true);
        break;
    }
}

// Saves the window settings first, so a failure in MajNgTabul does not lose them, and drops the
// object so that a second close does not save again. The catch empties the working lists and
// rethrows, so the caller still learns of the error.
void TFrmDmde::FormClose()
{
    if (SettingsF) {
        SettingsF->StoreFrom(*this);
        SettingsF->SaveSettings();
        SettingsF.reset();
    }
    try {
        Principal.MajNgTabul(QString());
    } catch (...) {
        Fres.clear();
        TestStringList.clear();
        TestStringListAll.clear();
        throw;
    }
    MemoSelection.clear();
    Fres.clear();
    TestStringList.clear();
    TestStringListAll.clear();
}

void TFrmDmde::Remarque(const QString &Texte) const
{
    Principal.TskMessageBox(0, QString(), QString(), Texte, kRemarque, 0);
}

// Answers true when there is nothing to act on, after telling the user, and the callers then stop.
// RetourControle is set before the count is looked at, so it is Y in both outcomes.
bool TFrmDmde::AucuneLigne()
{
    RetourControle = u"Y"_s;
    if (NextGrid1->RowCount() > 0)
        return false;
    Remarque(u"Aucune sélection.\rMerci de lancer une recherche de documents.\r"
             u"Sélectionnez des dates et/ou critères puis cliquer sur 'Rechercher' .\r"_s);
    return true;
}

bool TFrmDmde::ArchiveConsultee() const { return Principal.ConsultArchiveYN == u"Y"_s; }

// An empty routine is skipped. Otherwise the routine works on a snapshot taken at this moment, so
// what it changes in the copied rows does not reach the grid by itself.
void TFrmDmde::Lancer(const TRoutineDemande &Routine)
{
    if (!Routine)
        return;
    TDemandeEnCours d = DemandeEnCours();
    // The once-per-opening warnings of the batch runs stay given until the
    // form closes, even when the routine ends on a refusal.
    const auto garder = qScopeGuard([this, &d] {
        // The guard is declared after d and so is destroyed before it: d is still alive here, also
        // when Routine leaves by an exception.
        DejaPasseA = d.DejaPasseA;
        DejaPasseB = d.DejaPasseB;
    });
    Routine(d);
}

void TFrmDmde::NxBtnValiderClick()
{
    if (AucuneLigne())
        return;
    LancementAction();
}

// Despite the name of the method it calls, this button leads to the kind's PremierChoix routine;
// only a mailing with an archive open gets Valider instead.
void TFrmDmde::NxBtnPremierChoixClick()
{
    if (AucuneLigne())
        return;
    LancementActionBtnSecondChoix();
}

// Runs the Valider routine of the kind. Kinds outside Paiement to Derniere end silently, then an
// open archive stops all but reprints and mailings with a message, and last the routine must exist
// and be available.
void TFrmDmde::LancementAction()
{
    const TRoutinesDemande *r = RoutinesDemande(TypeDde);
    if (TypeDde < demandes::Paiement || TypeDde > demandes::Derniere)
        return;
    if (ArchiveConsultee() && TypeDde != demandes::Reedition && TypeDde != demandes::EnvoiMail) {
        Principal.LctMessageArchiveActif(this);
        return;
    }
    if (r && DemandeDisponible(TypeDde))
        Lancer(r->Valider);
    // The export comes after the routine but does not need one to have run: it is enough that the
    // kind is a reprint or a mailing and the export panel is open. An exception from the routine
    // skips it.
    if ((TypeDde == demandes::Reedition || TypeDde == demandes::EnvoiMail) && PnlFloat_Excel->isVisible())
        ExportEditions->MiseAJour_Excel();
}

void TFrmDmde::LancementActionBtnSecondChoix()
{
    const TRoutinesDemande *r = RoutinesDemande(TypeDde);
    if (ArchiveConsultee()) {
        // With an archive open, a reprint runs PremierChoix and a mailing runs Valider, while the
        // other kinds get the archive message. A reprint or mailing whose routine is missing or
        // unavailable matches no branch and ends without a message.
        if (TypeDde == demandes::Reedition && r && PremierChoixDisponible(TypeDde))
            Lancer(r->PremierChoix);
        else if (TypeDde == demandes::EnvoiMail && r && DemandeDisponible(TypeDde))
            Lancer(r->Valider);
        else if (TypeDde != demandes::Reedition && TypeDde != demandes::EnvoiMail)
            Principal.LctMessageArchiveActif(this);
        return;
    }
    if ((TypeDde == demandes::Reedition || TypeDde == demandes::ModifSupprReappro ||
         TypeDde == demandes::ModifSupprAchat) &&
        r && PremierChoixDisponible(TypeDde))
        Lancer(r->PremierChoix);
}

// Copies the form's state into a value the routines can work on, with the rows in grid order.
// Dates, refresh and close are functions that call back into this form, so the result must not be
// used after the form is gone.
TDemandeEnCours TFrmDmde::DemandeEnCours()
{
    TDemandeEnCours d;
    d.Principal = &Principal;
    d.Fenetre = this;
    d.TypeDde = TypeDde;
    d.TypeDoc = TypeDoc;
    d.IntgIdTbTiers = IntgIdTbTiers;
    d.TypeSousDde = TypeSousDde;
    d.IdTbTiers = Pres.IdTbTiers;
    d.IdTbDocs = Pres.IdTbDocs;
    d.IdTbLngDocs = Pres.IdTbLngDocs;
    d.Noms = Pres.Noms;
    d.Lignes.reserve(static_cast<std::size_t>(NextGrid1->RowCount()));
    for (int r = 0; r < NextGrid1->RowCount(); ++r) {
        TLigneDemande l;
        auto cell = [&](int c) { return NextGrid1->Cell(c, r); };
        // Both ids go through toInt, so a cell that is empty or not a number gives 0; the date and
        // the amount stay as text.
        l.IdTiers = cell(0).toInt();
        l.IdDoc = cell(1).toInt();
        l.RefExt = cell(2);
        l.Date = cell(3);
        l.NomTiers = cell(4);
        l.Montant = cell(5);
        l.DispA = cell(6);
        l.DispB = cell(7);
        l.DispC = cell(8);
        l.DispD = cell(9);
        l.Coche = NextGrid1->item(r, 10) && NextGrid1->item(r, 10)->checkState() == Qt::Checked;
        l.Etat = cell(11);
        l.IdEtat = cell(12);
        l.IdComt = cell(13);
        d.Lignes.push_back(std::move(l));
    }
    d.LigneChoisie = NextGrid1->SelectedRow();
    // The two dates are read when the routine asks for them, whereas InfosRefTire below is copied
    // now.
    d.DateEdition = [this] { return DateEditionPanneau(); };
    d.DateEcheance = [this] { return DateEcheancePanneau(); };
    d.InfosRefTire = EdtInfoRefTire->Text();
    d.Rafraichir = [this] { Recherche(u"M"_s); };
    d.Fermer = [this] { Close(); };
    d.DejaPasseA = DejaPasseA;
    d.DejaPasseB = DejaPasseB;
    d.IdStrRqNg = IdStrRqNg;
    d.MemoEdtTxt = MemoEdtTxt;
    // The print list is connected to the request only while its panel is on screen, so hiding the
    // panel leaves it out.
    if (PnlFloat_Impress->isVisible())
        ListeImpression->Brancher(d);
    d.ExportEditions = PnlFloat_Excel->isVisible();
    return d;
}

// Each vertical wheel event moves the selection by one row, however large the delta, and a
// negative delta moves down. With ten rows, going down from row 9 stays at 9 through the clamp.
void TFrmDmde::wheelEvent(QWheelEvent *event)
{
    const int n = NextGrid1->RowCount();
    // The row count test is also needed by the clamp: on an empty grid its upper bound n - 1 would
    // fall below 0, which std::clamp does not allow.
    if (n > 0 && event->angleDelta().y() != 0) {
        const int sens = event->angleDelta().y() < 0 ? 1 : -1;
        const int r = std::clamp(NextGrid1->SelectedRow() + sens, 0, n - 1);
        NextGrid1->SetSelectedRow(r);
        ui::RunHandler([this] { NextGrid1Click(); });
    }
    event->ignore();
}

// Puts a panel at its stored place, or at Defaut when either coordinate is missing or not a
// number, so half of a stored pair is not used.
void TFrmDmde::PlacerPanneau(ui::CaptionPanel &Panneau, const QString &RgPnlLeft, const QString &RgPnlTop,
                             QPoint Defaut)
{
    const QString gauche = LectRegistreGlob(RgPnlLeft).trimmed();
    bool okL = false, okT = false;
    const int L = gauche.toInt(&okL);
    const int T = LectRegistreGlob(RgPnlTop).trimmed().toInt(&okT);
    if (gauche.isEmpty() || !okL || !okT) {
        Panneau.move(Defaut);
        return;
    }
    const int W = frameGeometry().width(), H = frameGeometry().height();
    // A place too far out is pulled back in. With a frame 1250 wide and a panel 400 wide, a left
    // of 1300 is past 1225 and becomes 825, and -150 becomes 5; -50 is kept, so the panel may hang
    // partly over the left edge.
    const int x = L <= -100 ? 5 : L >= W - 25 ? W - 25 - Panneau.width() : L;
    // The upper limit is tighter than the left one: -1 is kept, but -2 already becomes 5, which
    // keeps the panel's caption in view for dragging. With a frame 800 high and a panel 330 high,
    // a top of 780 becomes 445.
    const int y = T <= -2 ? 5 : T >= H - 25 ? H - 25 - Panneau.height() : T;
    Panneau.move(x, y);
}

void TFrmDmde::ReperagePositionsPnl(const QString &RgPnlLeft, const QString &RgPnlTop)
{
    PlacerPanneau(*PnlFloat_Impress, RgPnlLeft, RgPnlTop, QPoint(815, 410));
}

// The export panel has its own pair of keys, so the two panels are remembered apart.
void TFrmDmde::ReperagePositionsPnl_XL(const QString &RgPnlLeft, const QString &RgPnlTop)
{
    PlacerPanneau(*PnlFloat_Excel, RgPnlLeft, RgPnlTop, QPoint(80, 360));
}
