// The product form's opening by mode, its two floating panels, and closing.

#include <QEvent>
#include <QWheelEvent>

#include "app/core/services/app_settings.h"
#include "app/core/openers/form_openers.h"
#include "app/core/values/sql_text.h"
#include "app/forms/frm_confirm.h"
#include "app/forms/picture_panel.h"
#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "platform/ui/handler.h"
#include "products/openers.h"
#include "products/product_form/frm_chx_lw_prdt.h"

using namespace Qt::Literals::StringLiterals;

// The main window's commands, the tree and the forms of other folders open
// the product form with its typed opening; without one it is the list
// managing the products.
void TFrmChxLwPrdtBase::AppliquerRequete(const TFormRequest &R)
{
    // FormShow depends on what is set here: the mode picks its opening path and the caption of
    // TypSai its creation or modification state. The request must therefore be applied before the
    // form is shown.
    Cible = R.Cible;
    const TOuvertureListeProduits *remis = R.Remis<TOuvertureListeProduits>();
    // Without a typed opening the default values apply, so the lines below need no null test.
    const TOuvertureListeProduits o = remis ? *remis : TOuvertureListeProduits{};
    if (o.Fiche)
        sPageControl1->SetActivePage(sTabSheet1);
    IdCTableTiers = u"TbPrdt"_s;
    TypeOuverture = CodeMode(o.Mode);
    // An id of 0 or less means that no product was asked for.
    MdfExterne = o.IdProduit > 0 ? QString::number(o.IdProduit) : QString();
    // An unchanged entry mode keeps the caption that TypSai already has.
    if (o.Saisie != TSaisieListe::Inchangee)
        TypSai->SetCaption(CodeSaisie(o.Saisie));
    if (!o.Recherche.isEmpty())
        EdtRechPrdt->SetText(o.Recherche);
    if (o.Saisie == TSaisieListe::Creation)
        XQST_Prdt_Designation->SetText(o.Designation);
}

void TFrmChxLwPrdtBase::FormCreate()
{
    // The settings object lives from here to FormClose, which stores the size and the height of
    // the photo zone in it.
    SettingsB = std::make_unique<TAppSettingsB>(Variante.HauteurDefaut);
    try {
        SettingsB->ApplyTo(*this, Principal);
        GbxPrdtPhoto->setFixedHeight(SettingsB->FLastZoneImgTxt);
    } catch (const std::exception &) {
        // Without settings the form opens with its built size, and FormClose finds a null pointer
        // and stores none.
        SettingsB.reset();
    }
    // Stays empty until the end of FormShow, which sets it to "OK" once the form is ready.
    ValidLanct.clear();
}

void TFrmChxLwPrdtBase::RestaurerChampRecherche()
{
    // The order of the three items is part of the stored setting: LocalProdMaintenir holds an
    // index, and the search receives it too.
    CbxChxChp->Clear();
    for (const QString &item : {u"Désignation"_s, u"Ref Interne"_s, u"Ref Externe"_s})
        CbxChxChp->AddItem(item);
    const QString local = LectRegistreDoss(u"LocalProdMaintenir"_s);
    // The stored field is used only if keeping it was asked for and it is one of the three valid
    // indexes. "Y" with "2" selects Ref Externe; "Y" with "7" falls back to index 0 and unticks
    // the box.
    const bool garder = ExisteRegistreDoss(u"RechProdMaintenir"_s) &&
                        LectRegistreDoss(u"RechProdMaintenir"_s) == u"Y"_s &&
                        (local == u"0"_s || local == u"1"_s || local == u"2"_s);
    ChkGarderSelection->SetChecked(garder);
    CbxChxChp->SetItemIndex(garder ? local.toInt() : 0);
}

void TFrmChxLwPrdtBase::FormShow()
{
    // Until this is cleared below, the handlers of the search field and of the two checkboxes
    // return at once, so restoring them neither reloads the list nor rewrites the settings.
    CbxBlocOuverture_YN = u"Y"_s;
    RestaurerChampRecherche();
    if (Aff_Val_STK) {
        // At the first opening the setting does not exist yet, so it is created as "N".
        if (ExisteRegistreDoss(u"Dmde_Aff_VALSTK_YN"_s))
            Aff_Val_STK->SetChecked(LectRegistreDoss(u"Dmde_Aff_VALSTK_YN"_s) == u"Y"_s);
        else
            EcritRegistreDoss(u"Dmde_Aff_VALSTK_YN"_s, u"N"_s);
        sStatusBar1->SetPanelText(0, QString());
        LabelValGlobStk->SetCaption(QString());
    }
    CbxBlocOuverture_YN.clear();

    if (Principal->ConsultArchiveYN == u"Y"_s)
        Principal->LctMessageArchiveActif(this);
    // The lookup editors that are not there yet leave their buttons disabled.
    const TFormOpeners &o = TFormOpeners::Instance();
    for (QWidget *b : std::initializer_list<QWidget *>{BtnPrdtGererUnite, BtnPrdtGererFmPrdt, BtnPrdtGererSousFmPrdt})
        b->setEnabled(o.Has(formes::ListesDiverses));
    // In mode "D" the button only shows a message, so it does not depend on the VAT form.
    BtnPrdtGererTva->setEnabled(TypeOuverture == u"D"_s || o.Has(formes::GestionTva));
    // The quick-entry copy ignores this button's click, so it is disabled there.
    BtnPrdtGererFmFeur->setEnabled(!Variante.CopieRapide && o.Has(formes::SelecteurTiers));
    // Both spreadsheet items need the spreadsheet dialog; without it their
    // button is off too.
    const bool tableur = o.Has(formes::Tableur);
    I1->setEnabled(tableur);
    I2->setEnabled(tableur);
    sSpeedButton10->setEnabled(tableur);
    PanneauImage->ImgPhoto->hide();
    Stk_Key_PressYN = u"N"_s;
    InterroOuvStkDoss = RecupInterroStkDoss();
    DepasseDeblStk = u"N"_s;

    // An empty mode opens like "N" and "D". Mode "T" does the same, then goes straight on to the
    // modification.
    if (TypeOuverture == u"N"_s || TypeOuverture == u"D"_s || TypeOuverture.isEmpty()) {
        OuvertureNormale();
    } else if (TypeOuverture == u"S"_s) {
        OuvertureStock();
    } else if (TypeOuverture == u"T"_s) {
        OuvertureNormale();
        NxBtnModifierClick();
    }

    // For an existing product the quantity is read-only and changes through BtnMajStk. For a new
    // one it is typed as the initial stock, and that button is hidden.
    if (TypSai->Caption() == u"UPDATE"_s) {
        XQST_Prdt_Qte_StkActuel->SetReadOnly(true);
        BtnMajStk->show();
        LblQteStkActuel->SetCaption(u"Quantité actuelle"_s);
        NxGpHdProduitsCreaModif->SetCaption(u"  PRODUITS - SERVICES > MODIFICATION"_s);
    } else if (TypSai->Caption() == u"INSERT"_s) {
        XQST_Prdt_Qte_StkActuel->SetReadOnly(false);
        BtnMajStk->hide();
        LblQteStkActuel->SetCaption(u"Quantité initiale"_s);
        NxGpHdProduitsCreaModif->SetCaption(u"  PRODUITS - SERVICES > CRÉATION"_s);
    }
    // Snapshot of the card's edits, which FormCloseQuery hands over with a second one taken at
    // closing.
    RecupMvtFicheOuverture = RecupMvtFichePrdts(1);

    if (LanctRegistrePnlFloat(u"S"_s) == u"Y"_s) {
        FlxPanel->show();
        FlxPanel->raise();
        ReperagePositionsPnl(u"RgPnlLeftP"_s, u"RgPnlTopP"_s);
        ReperagePositionsPnlIMG(u"RgPnlLeftIMG"_s, u"RgPnlTopIMG"_s);
        // The picture panel gets its position now but stays hidden until its button is used.
        FlxPanelIMG->hide();
    } else {
        FlxPanel->hide();
        FlxPanelIMG->hide();
    }

    if (TypSai->Caption() == u"INSERT"_s) {
        // Both codes of a new product are proposed from the next number, padded to four digits: 42
        // gives 0042.
        SelectMaxListePrdts();
        XQST_Prdt_Code_Ext->SetText(TPrincipal::AddLeadingZeros(IdMaxListePrdts, 4));
        XQST_Prdt_Code_Int->SetText(TPrincipal::AddLeadingZeros(IdMaxListePrdts, 4));
    }
    ValidLanct = u"OK"_s;
    PanneauImage->ValidLanct = u"OK"_s;
    sPageControl3->SetActivePageIndex(0);
}

void TFrmChxLwPrdtBase::SelectMaxListePrdts()
{
    // The maximum of an empty table is null, so the rows are counted first and the numbering
    // starts at 1. With 57 as the highest id, the result is 58.
    const bool vide = Principal->InterroXInt(u"Select Count(*) From TbPrdt"_s) == 0;
    IdMaxListePrdts =
        vide ? u"1"_s
             : QString::number(Principal->InterroXInt(u"select Max(TbPrdt_NmIdPrdt) As \"NmIdPrdts\" From TbPrdt"_s) + 1);
}

void TFrmChxLwPrdtBase::OuvertureNormale()
{
    DejaPasseP = u"N"_s;
    SpecificiteOuvertureNormale();
    OuvertureCommune();
    // The cursor goes to the designation only when the card page is really in view and the field
    // is still empty.
    if (isVisible() && sPageControl1->ActivePage() == sTabSheet1 && sPageControl2->ActivePage() == sTabSheet3 &&
        XQST_Prdt_Designation->Text().trimmed().isEmpty())
        XQST_Prdt_Designation->setFocus();
}

void TFrmChxLwPrdtBase::OuvertureStock()
{
    // Follows the same path as the normal opening; the difference is the title and the two stock
    // columns, shown here and hidden there.
    DejaPasseP = u"N"_s;
    SpecificiteOuvertureStock();
    OuvertureCommune();
}

void TFrmChxLwPrdtBase::OuvertureCommune()
{
    InterroOuvStkDoss = RecupInterroStkDoss();
    // Checking a radio button from here runs its click, as the user's would.
    if (InterroOuvStkDoss == u"Y"_s)
        RbtnPrdtStkOui->SetChecked(true);
    else if (InterroOuvStkDoss == u"N"_s)
        RbtnPrdtStkNon->SetChecked(true);
    IdCTableTiers = u"TbPrdt"_s;
    ChargtLwPrdts(EdtRechPrdt->Text().trimmed());
    // The combos are filled before MiseAJourCbx, which looks for the card's ids among their
    // entries.
    InitialisationCbx();
    MiseAJourCbx();
    MajRbtnReports();
    AutresMajStkEtc();
}

void TFrmChxLwPrdtBase::SpecificiteOuvertureNormale()
{
    NxGroupHListe->SetCaption(u"   LISTE DES PRODUITS ET SERVICES"_s);
    // The columns are hidden, not left empty: NextGrid1Click still reads the quantities from their
    // cells.
    NextGrid1->setColumnHidden(4, true);
    NextGrid1->setColumnHidden(5, true);
}

void TFrmChxLwPrdtBase::SpecificiteOuvertureStock()
{
    NxGroupHListe->SetCaption(u"   LISTE DES PRODUITS - CONSULTATION - MISE A JOUR STOCK"_s);
    NextGrid1->setColumnHidden(4, false);
    NextGrid1->setColumnHidden(5, false);
}

// Tells whether the floating panel is to be shown. A missing setting is created as "Y", a stored
// value other than "Y" or "N" gives an empty string, and a failed read gives "N".
QString TFrmChxLwPrdtBase::LanctRegistrePnlFloat(const QString &SouH)
{
    try {
        QString valeur = LectRegistreGlob(u"Doss_PnlFloatPrdts"_s);
        if (valeur.isEmpty()) {
            EcritRegistreGlob(u"Doss_PnlFloatPrdts"_s, u"Y"_s);
            valeur = u"Y"_s;
        }
        if (valeur == u"N"_s)
            return u"N"_s;
        if (valeur != u"Y"_s)
            return QString();
        // For the "S" request the answer is "N" while the card page is active, since the panel
        // describes the list's selected row.
        const bool fiche = sPageControl1->ActivePage() == sTabSheet1;
        return fiche && SouH == u"S"_s ? u"N"_s : u"Y"_s;
    } catch (const std::exception &) {
        return u"N"_s;
    }
}

void TFrmChxLwPrdtBase::ReperagePanneau(ui::CaptionPanel &Panel, const QString &RgPnlLeft, const QString &RgPnlTop,
                                        int Left, int Top)
{
    // No stored position yet: the caller's default is used. FormClose stores one, so this mostly
    // serves the first opening.
    if (LectRegistreGlob(RgPnlLeft).isEmpty()) {
        Panel.move(Left, Top);
        return;
    }
    int left = 0, top = 0;
    // Both numbers are read before anything moves, so one that cannot be read sends the panel to
    // its default place instead of half a stored one.
    try {
        left = EntierStrict(LectRegistreGlob(RgPnlLeft).trimmed());
        top = EntierStrict(LectRegistreGlob(RgPnlTop).trimmed());
    } catch (const std::exception &) {
        Panel.move(Left, Top);
        return;
    }
    const int W = width(), H = height();
    // Brings back a panel that would be out of reach, for example after the form was made smaller.
    // With a width of 1000 and a panel of 200, a stored left of 990 passes the limit of 975 and
    // becomes 775. A left of -99 is kept, and -100 becomes 5.
    if (left <= -100)
        left = 5;
    else if (left >= W - 25)
        left = W - 25 - Panel.width();
    if (top <= -2)
        top = 5;
    else if (top >= H - 25)
        top = H - 25 - Panel.height();
    Panel.move(left, top);
}

void TFrmChxLwPrdtBase::ReperagePositionsPnl(const QString &RgPnlLeft, const QString &RgPnlTop)
{
    ReperagePanneau(*FlxPanel, RgPnlLeft, RgPnlTop, 760, 235);
}

void TFrmChxLwPrdtBase::ReperagePositionsPnlIMG(const QString &RgPnlLeft, const QString &RgPnlTop)
{
    ReperagePanneau(*FlxPanelIMG, RgPnlLeft, RgPnlTop, 762, 418);
}

void TFrmChxLwPrdtBase::FlxPanelButtonClick(int Button)
{
    // Button 0 hides the panel, 1 unfolds it to a height of 176 and 2 folds it to 121, clearing
    // the hint as well.
    if (Button == 0) {
        FlxPanel->hide();
    } else if (Button == 1) {
        FlxPanel->resize(FlxPanel->width(), 176);
    } else if (Button == 2) {
        FlxPanel->resize(FlxPanel->width(), 121);
        LblPnlActions->SetCaption(QString());
    }
}

void TFrmChxLwPrdtBase::FlxPanelIMGButtonClick(int Button)
{
    if (Button != 0)
        return;
    // Anything but "Y" counts as hidden, so the first click shows the panel even if the flag was
    // never set.
    if (LctImgPanelFlt != u"Y"_s) {
        LctImgPanelFlt = u"Y"_s;
        FlxPanelIMG->show();
        FlxPanelIMG->raise();
    } else {
        LctImgPanelFlt = u"N"_s;
        FlxPanelIMG->hide();
    }
}

void TFrmChxLwPrdtBase::FlxPanelEndAutoDrag()
{
    // Stored at the end of a drag, under the same names that FormShow passes to
    // ReperagePositionsPnl.
    EcritRegistreGlob(u"RgPnlLeftP"_s, QString::number(FlxPanel->x()));
    EcritRegistreGlob(u"RgPnlTopP"_s, QString::number(FlxPanel->y()));
}

void TFrmChxLwPrdtBase::FlxPanelIMGEndAutoDrag()
{
    EcritRegistreGlob(u"RgPnlLeftIMG"_s, QString::number(FlxPanelIMG->x()));
    EcritRegistreGlob(u"RgPnlTopIMG"_s, QString::number(FlxPanelIMG->y()));
}

// Joins the texts of the card's edits into one string that stands for its state. 1 takes it at
// opening and 2 at closing; the matching member is cleared first, and the caller stores the
// result.
QString TFrmChxLwPrdtBase::RecupMvtFichePrdts(int z1Ouv2Ferm)
{
    if (z1Ouv2Ferm == 1)
        RecupMvtFicheOuverture.clear();
    else
        RecupMvtFicheFermeture.clear();
    QString fiche;
    // Only edits whose name starts with X take part, so a new card field needs that prefix for its
    // changes to be noticed.
    for (ui::Control *c : Controls())
        if (auto *edit = dynamic_cast<ui::Edit *>(c); edit && edit->Name().startsWith(u'X'))
            fiche += edit->Text();
    // A blank card at opening becomes "X", which keeps it distinct from the empty string returned
    // outside UPDATE and INSERT.
    if (z1Ouv2Ferm == 1 && fiche.isEmpty())
        fiche = u"X"_s;
    const QString mode = TypSai->Caption();
    return mode == u"UPDATE"_s || mode == u"INSERT"_s ? fiche : QString();
}

void TFrmChxLwPrdtBase::FormCloseQuery(bool &CanClose)
{
    RecupMvtFicheFermeture = RecupMvtFichePrdts(2);
    // Gives the shared confirmation the addresses of this form's two flags and a way to run
    // NxToolButton2Click. Its answer decides whether the form may close.
    const TFConfirmEmetteur emetteur{&DdeFermFrmPrdt, &DdeFermFrmAbortValidPrdt, [this] { NxToolButton2Click(); }};
    CanClose = TFConfirm::FormCloseQueryEmetteur(u"Prdts"_s, emetteur, RecupMvtFicheOuverture, RecupMvtFicheFermeture,
                                                 sPageControl1->ActivePage() == sTabSheet2, &TypeOuverture);
}

void TFrmChxLwPrdtBase::FormClose()
{
    // Null when FormCreate could not apply the settings; the panel positions below are stored
    // either way.
    if (SettingsB) {
        SettingsB->StoreFrom(*this);
        SettingsB->FLastZoneImgTxt = GbxPrdtPhoto->height();
        SettingsB.reset();
    }
    EcritRegistreGlob(u"RgPnlLeftP"_s, QString::number(FlxPanel->x()));
    EcritRegistreGlob(u"RgPnlTopP"_s, QString::number(FlxPanel->y()));
    EcritRegistreGlob(u"RgPnlLeftIMG"_s, QString::number(FlxPanelIMG->x()));
    EcritRegistreGlob(u"RgPnlTopIMG"_s, QString::number(FlxPanelIMG->y()));
}

void TFrmChxLwPrdtBase::changeEvent(QEvent *event)
{
    ui::Form::changeEvent(event);
    // Minimizing this form minimizes the whole application, as the main window is its visible
    // entry.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        ui::RunHandler([this] { MinimiserApplication(); });
}

void TFrmChxLwPrdtBase::MinimiserApplication()
{
    QWidget *main = Principal;
    // OldRestore is set while a minimizing is under way; the test keeps a second state change from
    // starting it again.
    if (!main || OldRestore)
        return;
    // A disabled window takes no input, so the main window is enabled first and the user can bring
    // it back.
    main->setEnabled(true);
    main->showMinimized();
    OldRestore = main;
    // From here eventFilter watches the main window and brings this form back when it is restored.
    main->installEventFilter(this);
}

void TFrmChxLwPrdtBase::wheelEvent(QWheelEvent *event)
{
    // A wheel turned down gives a negative delta, such as -120, and moves to the next row; one
    // event moves one row.
    const int step = event->angleDelta().y() < 0 ? 1 : -1;
    ui::RunHandler([this, step] { DeplacerSelection(step); });
    event->accept();
}

bool TFrmChxLwPrdtBase::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel over the grid moves the selection instead of scrolling. Returning true keeps the
    // grid from handling the same event.
    if (watched == NextGrid1->viewport() && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent *>(event));
        return true;
    }
    if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
        // Hints for the floating panel's buttons. Its background has an entry of its own, so the
        // hint goes back to "..." when the mouse leaves a button for it.
        const std::pair<QObject *, QString> conseils[] = {{FloatPnlBas, u"..."_s},
                                                          {BtnPnlPrdtOuvrir, u"Modifier ..."_s},
                                                          {BtnPnlPrdtMajStk, u"Mise à jour stock ..."_s},
                                                          {BtnPnlPrdtAjout, u"Nouveau produit / service..."_s},
                                                          {BtnPnlPrdtImg, u"Afficher / Masquer image ..."_s}};
        for (const auto &[objet, conseil] : conseils)
            if (watched == objet)
                LblPnlActions->SetCaption(conseil);
    }
    // The main window has left its minimized state, so this form comes back with it.
    if (OldRestore && watched == OldRestore && event->type() == QEvent::WindowStateChange &&
        !(OldRestore->windowState() & Qt::WindowMinimized)) {
        // The filter and the pointer are released before this form is shown, so the next
        // minimizing can start afresh.
        OldRestore->removeEventFilter(this);
        OldRestore = nullptr;
        // Only the minimized flag is removed, so a maximized form comes back maximized.
        setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
        raise();
        activateWindow();
    }
    return ui::Form::eventFilter(watched, event);
}
