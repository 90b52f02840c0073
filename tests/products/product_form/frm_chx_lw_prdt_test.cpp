#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include "app/core/services/app_settings.h"
#include "app/core/openers/form_openers.h"
#include "app/core/openers/pick_targets.h"
#include "app/forms/frm_confirm.h"
#include "app/principal/commands.h"
#include "app/principal/company_opening_fixture.h"
#include "app/principal/settings_mirror.h"
#include "products/product_form/frm_chx_lw_prdt.h"
#include "products/frm_maj_stock.h"
#include "products/openers.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The line dialog or the quick entry, as the product form sees them.
class FakeReceveur : public TProductPickTarget {
public:
    void RecevoirProduit(const QString &IdProduit) override { Recus << IdProduit; }
    QStringList Recus;
};

// The example company with its example product (number 1), and the two
// product forms registered as the program registers them.
class ProductFormTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        principal.OuvertureMajBddExemples(3, 3);
        LanctParamRegistreTva(principal);
        RegisterProductsForms();
    }
    void TearDown() override
    {
        TFormOpeners::Instance().Unregister(produits::FormePrincipale);
        TFormOpeners::Instance().Unregister(produits::FormeSaisieRapide);
        TFormOpeners::Instance().Unregister(produits::FormeCreation);
        SeededCompanyTest::TearDown();
    }

    static TFormRequest Liste(TModeProduits Mode, TPickTarget *Cible = nullptr)
    {
        TFormRequest r = TFormRequest::Remise(TOuvertureListeProduits{Mode, false, TSaisieListe::Inchangee, {}, {}, 0});
        r.Cible = Cible;
        return r;
    }
    // Opens the form through the opener table; the script runs while it is shown.
    template <typename T = TFrmChxLwPrdt>
    void Ouvrir(const TFormRequest &Requete, std::function<void(T &)> Script)
    {
        host.OnForm<T>(std::move(Script));
        TFormOpeners::Instance().Open(principal, std::is_same_v<T, TFrmChxLwPrdt> ? produits::FormePrincipale
                                                                                  : produits::FormeSaisieRapide,
                                      Requete);
    }
    void Produit(int Id, const QString &Designation, const QString &Autres = {}, const QString &Valeurs = {})
    {
        Exec(u"INSERT INTO TbPrdt (TbPrdt_NmIdPrdt, TbPrdt_Designation, TbPrdt_Visible"_s + Autres + u") VALUES ("_s +
             QString::number(Id) + u", '"_s + Designation + u"', 'Y'"_s + Valeurs + u")"_s);
    }
    static ui::MenuItem &Item(const ui::Form &Form, const QString &Name)
    {
        auto *item = dynamic_cast<ui::MenuItem *>(Form.findChild<QAction *>(Name));
        EXPECT_NE(item, nullptr) << Name.toStdString();
        return *item;
    }
    static QStringList Colonne(const ui::Grid &Grid, int Col)
    {
        QStringList cells;
        for (int r = 0; r < Grid.RowCount(); ++r)
            cells << Grid.Cell(Col, r);
        return cells;
    }
};

TEST_F(ProductFormTest, TheMainWindowListsTheExampleProduct)
{
    EXPECT_TRUE(CommandeDisponible(u"LnkPrdtsModifierClick"_s));
    EXPECT_TRUE(CommandeDisponible(u"LnkPrdtsMajStkClick"_s));
    EXPECT_TRUE(CommandeDisponible(u"LnkPrdtsSupprimerClick"_s));
    EXPECT_TRUE(CommandeDisponible(u"PalToolBtnNvPrdtClick"_s));

    host.OnForm<TFrmChxLwPrdt>([](TFrmChxLwPrdt &f) {
        EXPECT_EQ(f.Caption(), u"Produits - Services."_s);
        EXPECT_EQ(f.sPageControl1->ActivePage(), f.sTabSheet2);
        EXPECT_EQ(f.NxGroupHListe->Caption(), u"   LISTE DES PRODUITS ET SERVICES"_s);
        ASSERT_EQ(f.NextGrid1->RowCount(), 1);
        EXPECT_EQ(f.NextGrid1->Cell(0, 0), u"1"_s);
        EXPECT_EQ(f.NextGrid1->Cell(1, 0), u"0001"_s);
        EXPECT_EQ(f.NextGrid1->Cell(2, 0), u"NV - 01"_s);
        EXPECT_EQ(f.NextGrid1->Cell(3, 0), u"NOUVEAU PRODUIT - EXEMPLE"_s);
        EXPECT_EQ(f.NextGrid1->Cell(9, 0), u"12,9"_s);
        EXPECT_EQ(f.NextGrid1->Cell(10, 0), u"15,48"_s);
        EXPECT_EQ(f.NextGrid1->Rating(6, 0), 4);
        EXPECT_EQ(f.NextGrid1->Cell(7, 0), u"10"_s);
        EXPECT_TRUE(f.NextGrid1->isColumnHidden(4));
        EXPECT_TRUE(f.NextGrid1->isColumnHidden(5));
        f.Close();
    });
    ExecuterCommande(principal, u"LnkPrdtsModifierClick"_s);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(ProductFormTest, StockModeShowsBothStockColumnsWithThreeDecimals)
{
    Exec(u"UPDATE TbPrdt SET TbPrdt_Qte_StkActuel = 12.5, TbPrdt_Stock_Cde = 3 WHERE TbPrdt_NmIdPrdt = 1"_s);
    host.OnForm<TFrmChxLwPrdt>([](TFrmChxLwPrdt &f) {
        EXPECT_EQ(f.NxGroupHListe->Caption(), u"   LISTE DES PRODUITS - CONSULTATION - MISE A JOUR STOCK"_s);
        EXPECT_FALSE(f.NextGrid1->isColumnHidden(4));
        EXPECT_FALSE(f.NextGrid1->isColumnHidden(5));
        EXPECT_EQ(f.NextGrid1->model()->headerData(4, Qt::Horizontal).toString(), u"Stock"_s);
        EXPECT_EQ(f.NextGrid1->model()->headerData(5, Qt::Horizontal).toString(), u"Stock Cde"_s);
        EXPECT_EQ(f.NextGrid1->Cell(4, 0), u"12,500"_s);
        EXPECT_EQ(f.NextGrid1->Cell(5, 0), u"3,000"_s);
        // The detail of the selected row.
        f.NextGrid1->SetSelectedRow(0);
        f.NextGrid1Click();
        EXPECT_EQ(f.InfLabelQteStock->Caption(), u"En Stock: 12,500"_s);
        EXPECT_EQ(f.InfLabelPrixHT->Caption(), u"Prix Vente HT: 12,9"_s);
        EXPECT_EQ(f.InfLabelPrixAchHT->Caption(), u"Prix Achat HT: 10,5"_s);
        EXPECT_EQ(f.InfLabelRemise->Caption(), u"Remise vente: 2"_s);
        EXPECT_EQ(f.FlxPanel->Caption(), u"NOUVEAU PRODUIT - EXEMPLE"_s);
        f.PnlMiseAZero();
        EXPECT_EQ(f.InfLabelQteStock->Caption(), u" - En Stock - "_s);
        EXPECT_EQ(f.FlxPanelIMG->Caption(), u"- Image -"_s);
        f.Close();
    });
    ExecuterCommande(principal, u"LnkPrdtsMajStkClick"_s);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(ProductFormTest, ACardOpenedForCreationProposesTheNextNumber)
{
    Produit(3, u"Écrou"_s);
    // As the line dialog opens it for a product it does not find.
    TOuvertureListeProduits fiche;
    fiche.Mode = TModeProduits::Document;
    fiche.Fiche = true;
    fiche.Saisie = TSaisieListe::Creation;
    fiche.Designation = u"Vis à bois"_s;
    TFormRequest r;
    r.Remettre(fiche);
    Ouvrir(r, std::function<void(TFrmChxLwPrdt &)>([this](TFrmChxLwPrdt &f) {
        EXPECT_EQ(f.sPageControl1->ActivePage(), f.sTabSheet1);
        EXPECT_EQ(f.NxGpHdProduitsCreaModif->Caption(), u"  PRODUITS - SERVICES > CRÉATION"_s);
        EXPECT_EQ(f.LblQteStkActuel->Caption(), u"Quantité initiale"_s);
        EXPECT_FALSE(f.XQST_Prdt_Qte_StkActuel->ReadOnly());
        EXPECT_TRUE(f.BtnMajStk->isHidden());
        EXPECT_EQ(f.XQST_Prdt_Code_Int->Text(), u"0004"_s);
        EXPECT_EQ(f.XQST_Prdt_Code_Ext->Text(), u"0004"_s);
        EXPECT_EQ(f.XQST_Prdt_Designation->Text(), u"Vis à bois"_s);
        EXPECT_EQ(f.XQST_Prdt_Code_Int->Tag, 3);
        EXPECT_EQ(f.XQST_Prdt_Qte_StkActuel->Tag, 19);
        // The card changed since its snapshot: leaving asks first.
        host.OnForm<TFConfirm>([](TFConfirm &c) {
            EXPECT_EQ(c.FrmEmetteur, u"Prdts"_s);
            QTest::mouseClick(c.BtnChoixQuitter, Qt::LeftButton);
        });
        f.Close();
        EXPECT_FALSE(f.isVisible());
    }));
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(ProductFormTest, WindowSettingsHaveTheirDefaultsAndAreKept)
{
    Ouvrir(Liste(TModeProduits::Gestion), std::function<void(TFrmChxLwPrdt &)>([](TFrmChxLwPrdt &f) {
        EXPECT_EQ(f.width(), 1200);
        EXPECT_EQ(f.height(), 800);
        EXPECT_EQ(f.GbxPrdtPhoto->height(), 320);
        EXPECT_EQ(f.minimumSize(), QSize(1000, 620));
        f.resize(1100, 700);
        f.Close();
    }));
    {
        TAppSettingsB stored;
        EXPECT_EQ(stored.FLastPosition, 0);
        EXPECT_EQ(stored.FLastWidth, 1100);
        EXPECT_EQ(stored.FLastHeight, 700);
        EXPECT_EQ(stored.FLastZoneImgTxt, 320);
    }
    QFile::remove(platform::SettingsFilePath());
    Ouvrir<TZFrmChxLwPrdt>(Liste(TModeProduits::Document), [](TZFrmChxLwPrdt &f) {
        EXPECT_EQ(f.height(), 750);
        f.Close();
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(ProductFormTest, FloatingPanelsFollowTheirStoredPositions)
{
    const struct {
        const char16_t *Left, *Top; // nullptr: absent
        QPoint Info;
    } cas[] = {
        {nullptr, u"300", {760, 235}},
        {u"-150", u"-1", {5, -1}},
        {u"-99", u"-2", {-99, 5}},
        {u"abc", u"10", {760, 235}},
        {u"5000", u"5000", {1200 - 25 - 266, 800 - 25 - 176}},
    };
    for (const auto &c : cas) {
        QFile::remove(platform::SettingsFilePath());
        if (c.Left)
            EcritRegistreGlob(u"RgPnlLeftP"_s, QString::fromUtf16(c.Left));
        EcritRegistreGlob(u"RgPnlTopP"_s, QString::fromUtf16(c.Top));
        Ouvrir(Liste(TModeProduits::Gestion), std::function<void(TFrmChxLwPrdt &)>([&](TFrmChxLwPrdt &f) {
            EXPECT_TRUE(f.FlxPanel->isVisible());
            EXPECT_FALSE(f.FlxPanelIMG->isVisible());
            EXPECT_EQ(f.FlxPanel->pos(), c.Info) << (c.Left ? QString::fromUtf16(c.Left).toStdString() : "absent");
            EXPECT_EQ(f.FlxPanelIMG->pos(), QPoint(762, 418));
            f.Close();
        }));
        EXPECT_EQ(LectRegistreGlob(u"Doss_PnlFloatPrdts"_s), u"Y"_s);
    }

    // The caption buttons, and the hints of the lower strip.
    Ouvrir(Liste(TModeProduits::Gestion), std::function<void(TFrmChxLwPrdt &)>([](TFrmChxLwPrdt &f) {
        QTest::mouseClick(f.FlxPanel->Button(ui::CaptionPanel::CaptionButton::Minimize), Qt::LeftButton);
        EXPECT_EQ(f.FlxPanel->height(), 121);
        EXPECT_TRUE(f.LblPnlActions->Caption().isEmpty());
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(f.BtnPnlPrdtMajStk, &enter);
        EXPECT_EQ(f.LblPnlActions->Caption(), u"Mise à jour stock ..."_s);
        QTest::mouseClick(f.FlxPanel->Button(ui::CaptionPanel::CaptionButton::Maximize), Qt::LeftButton);
        EXPECT_EQ(f.FlxPanel->height(), 176);
        QTest::mouseClick(f.FlxPanelIMG->Button(ui::CaptionPanel::CaptionButton::Close), Qt::LeftButton);
        EXPECT_TRUE(f.FlxPanelIMG->isVisible());
        EXPECT_EQ(f.LctImgPanelFlt, u"Y"_s);
        QTest::mouseClick(f.FlxPanel->Button(ui::CaptionPanel::CaptionButton::Close), Qt::LeftButton);
        EXPECT_FALSE(f.FlxPanel->isVisible());
        f.Close();
    }));

    QFile::remove(platform::SettingsFilePath());
    EcritRegistreGlob(u"Doss_PnlFloatPrdts"_s, u"N"_s);
    Ouvrir(Liste(TModeProduits::Gestion), std::function<void(TFrmChxLwPrdt &)>([](TFrmChxLwPrdt &f) {
        EXPECT_FALSE(f.FlxPanel->isVisible());
        f.Close();
    }));
    for (const QString &v : {u"RgPnlLeftP"_s, u"RgPnlTopP"_s, u"RgPnlLeftIMG"_s, u"RgPnlTopIMG"_s})
        EXPECT_TRUE(ExisteRegistreGlob(v)) << v.toStdString();
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(ProductFormTest, SearchesListOnlyVisibleProductsOfTheChosenColumn)
{
    Produit(2, u"Vis inox"_s, u", TbPrdt_Code_Ext"_s, u", 'NV - 02'"_s);
    Produit(3, u"Vis cachée"_s);
    Exec(u"UPDATE TbPrdt SET TbPrdt_Visible = 'N' WHERE TbPrdt_NmIdPrdt = 3"_s);
    Produit(4, u"L''eau"_s);
    Ouvrir(Liste(TModeProduits::Gestion), std::function<void(TFrmChxLwPrdt &)>([&](TFrmChxLwPrdt &f) {
        EXPECT_EQ(Colonne(*f.NextGrid1, 3), (QStringList{u"L'eau"_s, u"NOUVEAU PRODUIT - EXEMPLE"_s, u"Vis inox"_s}));
        ui::TypeText(f.EdtRechPrdt, u"vis"_s);
        QTest::keyClick(f.EdtRechPrdt, Qt::Key_Return);
        EXPECT_EQ(f.DerniereRqLanceePrImprPrdt,
                  u"SELECT"_s + u" TbPrdt_NmIdPrdt, TbPrdt_Code_Int, TbPrdt_Code_Ext, TbPrdt_Designation, "
                                u"TbPrdt_Qte_StkActuel, TbPrdt_Stock_Cde, TbPrdt_EvalPicto, TbPrdt_EvalFlags, "
                                u"TbPrdt_Prix_VteHT, TbPrdt_Prix_VteTTC, TbPrdt_Stock_alerte, TbPrdt_PictoNom, "
                                u"TbPrdt_Remise, TbPrdt_PictoAffichageYN, TbPrdt_Prix_Achat, TbPrdt_PictoExtension, "
                                u"TbPrdt_PictoZoomVal, TbPrdt_PictoWidth, TbPrdt_PictoHeight FROM TbPrdt WHERE "
                                u"TbPrdt_Visible = 'Y' AND UPPER(TbPrdt_Designation) LIKE 'VIS%' ORDER BY "
                                u"TbPrdt_Designation"_s);
        EXPECT_EQ(Colonne(*f.NextGrid1, 3), QStringList{u"Vis inox"_s});
        f.EdtRechPrdt->SetText(u"l'eau"_s);
        QTest::mouseClick(f.BtnRechercherPrdts, Qt::LeftButton);
        EXPECT_EQ(Colonne(*f.NextGrid1, 3), QStringList{u"L'eau"_s});
        // "Ref Externe", "Contient", "nv".
        emit f.CbxChxChp->activated(2);
        f.CbxChxChp->SetItemIndex(2);
        emit f.CbxChxChp->activated(2);
        EXPECT_EQ(LectRegistreDoss(u"LocalProdMaintenir"_s), u"2"_s);
        f.EdtRechPrdt->SetText(u"nv"_s);
        QTest::mouseClick(f.Radio_Cont, Qt::LeftButton);
        EXPECT_TRUE(f.DerniereRqLanceePrImprPrdt.endsWith(
            u"UPPER(TbPrdt_Code_Ext) LIKE '%NV%' ORDER BY TbPrdt_Code_Ext"_s));
        EXPECT_EQ(Colonne(*f.NextGrid1, 2), (QStringList{u"NV - 01"_s, u"NV - 02"_s}));
        QTest::mouseClick(f.BtnTtAfficher, Qt::LeftButton);
        EXPECT_TRUE(f.EdtRechPrdt->Text().isEmpty());
        EXPECT_TRUE(f.DerniereRqLanceePrImprPrdt.endsWith(
            u"UPPER(TbPrdt_Code_Ext) LIKE '%%' ORDER BY TbPrdt_Code_Ext"_s));
        f.Close();
    }));
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(ProductFormTest, TheKeptSearchFieldIsRestoredWithoutAnyAction)
{
    Ouvrir(Liste(TModeProduits::Gestion), std::function<void(TFrmChxLwPrdt &)>([](TFrmChxLwPrdt &f) {
        EXPECT_EQ(f.CbxChxChp->ItemIndex(), 0);
        EXPECT_FALSE(f.ChkGarderSelection->Checked());
        EXPECT_TRUE(f.Radio_Com->Checked());
        f.CbxChxChp->SetItemIndex(2);
        QTest::mouseClick(f.ChkGarderSelection, Qt::LeftButton);
        f.Close();
    }));
    EXPECT_EQ(LectRegistreDoss(u"RechProdMaintenir"_s), u"Y"_s);
    EXPECT_EQ(LectRegistreDoss(u"LocalProdMaintenir"_s), u"2"_s);
    EXPECT_EQ(LectRegistreDoss(u"Dmde_Aff_VALSTK_YN"_s), u"N"_s);

    const struct {
        const char16_t *Local;
        int Item;
        bool Garde;
    } cas[] = {{u"2", 2, true}, {u"1", 1, true}, {u"7", 0, false}, {u"-1", 0, false}};
    for (const auto &c : cas) {
        EcritRegistreDoss(u"LocalProdMaintenir"_s, QString::fromUtf16(c.Local));
        Ouvrir(Liste(TModeProduits::Gestion), std::function<void(TFrmChxLwPrdt &)>([&](TFrmChxLwPrdt &f) {
            EXPECT_EQ(f.CbxChxChp->ItemIndex(), c.Item);
            EXPECT_EQ(f.ChkGarderSelection->Checked(), c.Garde);
            EXPECT_TRUE(f.CbxBlocOuverture_YN.isEmpty());
            // The opening loaded the whole list, not a search of its own.
            EXPECT_EQ(f.NextGrid1->RowCount(), 1);
            f.Close();
        }));
        // Setting the controls wrote nothing.
        EXPECT_EQ(LectRegistreDoss(u"LocalProdMaintenir"_s), QString::fromUtf16(c.Local));
        EXPECT_EQ(LectRegistreDoss(u"RechProdMaintenir"_s), u"Y"_s);
    }
    // The quick-entry copy starts with neither search choice.
    Ouvrir<TZFrmChxLwPrdt>(Liste(TModeProduits::Document), [](TZFrmChxLwPrdt &f) {
        EXPECT_FALSE(f.Radio_Com->Checked());
        EXPECT_FALSE(f.Radio_Cont->Checked());
        EXPECT_EQ(f.Aff_Val_STK, nullptr);
        EXPECT_EQ(f.sSpeedButton8->width(), 50);
        ui::TypeText(f.EdtRechPrdt, u"exemple"_s);
        QTest::keyClick(f.EdtRechPrdt, Qt::Key_Return);
        EXPECT_EQ(f.NextGrid1->RowCount(), 1); // "Contient"
        f.Close();
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(ProductFormTest, TheStockValueAddsPurchasePriceTimesStock)
{
    Exec(u"DELETE FROM TbPrdt"_s);
    Produit(1, u"A"_s, u", TbPrdt_Prix_Achat, TbPrdt_Qte_StkActuel"_s, u", 1.5, 3"_s);
    // 3 x 2,675 is 8,025 exactly: its half cent goes up.
    Produit(2, u"B"_s, u", TbPrdt_Prix_Achat, TbPrdt_Qte_StkActuel"_s, u", 2.675, 3"_s);
    Ouvrir(Liste(TModeProduits::Gestion), std::function<void(TFrmChxLwPrdt &)>([](TFrmChxLwPrdt &f) {
        EXPECT_TRUE(f.LabelValGlobStk->Caption().isEmpty());
        EXPECT_EQ(f.NextGrid1->Cell(3, 0), u"A"_s);
        QTest::mouseClick(f.Aff_Val_STK, Qt::LeftButton);
        EXPECT_EQ(f.NextGrid1->Cell(3, 0), u"A [ Px Achat: 1,5 >  Stk Actuel: 3 > Valeur Stk: 4,50 ]"_s);
        EXPECT_EQ(f.NextGrid1->Cell(3, 1), u"B [ Px Achat: 2,675 >  Stk Actuel: 3 > Valeur Stk: 8,03 ]"_s);
        EXPECT_EQ(f.LabelValGlobStk->Caption(), u"Liste affichée > Valeur stock: 12,53 [ Px Achat * Qté Stk. ] "_s);
        EXPECT_EQ(f.sStatusBar1->PanelText(0), f.LabelValGlobStk->Caption());
        f.Close();
    }));
    EXPECT_EQ(LectRegistreDoss(u"Dmde_Aff_VALSTK_YN"_s), u"Y"_s);
    // The next opening shows it from the start; an empty list totals 0.
    Ouvrir(Liste(TModeProduits::Gestion), std::function<void(TFrmChxLwPrdt &)>([](TFrmChxLwPrdt &f) {
        EXPECT_TRUE(f.Aff_Val_STK->Checked());
        EXPECT_TRUE(f.LabelValGlobStk->Caption().contains(u"12,53"_s));
        f.EdtRechPrdt->SetText(u"zzz"_s);
        QTest::mouseClick(f.BtnRechercherPrdts, Qt::LeftButton);
        EXPECT_EQ(f.LabelValGlobStk->Caption(), u"Liste affichée > Valeur stock: 0 [ Px Achat * Qté Stk. ] "_s);
        f.Close();
    }));
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(ProductFormTest, TheWheelAnywhereMovesTheSelection)
{
    Produit(2, u"Vis"_s);
    Ouvrir(Liste(TModeProduits::Gestion), std::function<void(TFrmChxLwPrdt &)>([](TFrmChxLwPrdt &f) {
        f.NextGrid1->SetSelectedRow(0);
        auto tourner = [](QWidget *w, int delta) {
            QWheelEvent e(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(w, &e);
        };
        tourner(f.NextGrid1->viewport(), -120);
        EXPECT_EQ(f.NextGrid1->SelectedRow(), 1);
        EXPECT_EQ(f.FlxPanel->Caption(), u"Vis"_s);
        tourner(&f, -120); // stays on the last row
        EXPECT_EQ(f.NextGrid1->SelectedRow(), 1);
        tourner(&f, 120);
        EXPECT_EQ(f.NextGrid1->SelectedRow(), 0);
        f.Close();
    }));
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(ProductFormTest, EvaluationIconAndPrintingActOnTheSelectedRow)
{
    Ouvrir(Liste(TModeProduits::Gestion), std::function<void(TFrmChxLwPrdt &)>([&](TFrmChxLwPrdt &f) {
        f.NextGrid1->setCurrentCell(-1, -1);
        Item(f, u"Niveau31"_s).Click();
        f.NextGrid1->SetSelectedRow(0);
        Item(f, u"Niveau31"_s).Click();
        Item(f, u"Icne01"_s).Click();
        EXPECT_EQ(f.NextGrid1->Rating(6, 0), 3);
        EXPECT_EQ(f.NextGrid1->Cell(7, 0), u"9"_s);
        QTest::mouseClick(f.sSpeedButton9, Qt::LeftButton);
        f.EdtRechPrdt->SetText(u"zzz"_s);
        QTest::mouseClick(f.BtnRechercherPrdts, Qt::LeftButton);
        QTest::mouseClick(f.sSpeedButton9, Qt::LeftButton);
        f.Close();
    }));
    EXPECT_EQ(Values(u"SELECT TbPrdt_EvalFlags FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 1"_s), QStringList{u"3"_s});
    EXPECT_EQ(Values(u"SELECT TbPrdt_EvalPicto FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 1"_s), QStringList{u"9"_s});
    EXPECT_EQ(principal.NomDocumentImpr, u"Liste des produits - services"_s);
    EXPECT_EQ(principal.CriteresImpression, u"Voir sélection ..."_s);
    EXPECT_EQ(principal.DateImpression, u"02/03/2026"_s);
    ASSERT_EQ(host.Dialogs().size(), 2u);
    EXPECT_EQ(host.Dialogs()[0].Text, u"Procédez à une selection de ligne ...\r"_s);
    EXPECT_EQ(host.Dialogs()[0].Title, u"Remarque..."_s);
    EXPECT_EQ(host.Dialogs()[1].Text, u"Rien à imprimer ...\r"_s);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(ProductFormTest, APickedProductGoesToTheFormThatOpenedTheList)
{
    Produit(12, u"Article douze"_s);
    Produit(120, u"Article cent vingt"_s);
    FakeReceveur ligne;
    Ouvrir(Liste(TModeProduits::Document, &ligne), std::function<void(TFrmChxLwPrdt &)>([&](TFrmChxLwPrdt &f) {
        // No row selected: nothing.
        f.NextGrid1->setCurrentCell(-1, -1);
        f.NextGrid1DblClick();
        EXPECT_TRUE(ligne.Recus.isEmpty());
        ui::TypeText(f.EdtRechPrdt, u"nouveau"_s);
        QTest::keyClick(f.EdtRechPrdt, Qt::Key_Return);
        ASSERT_EQ(f.NextGrid1->RowCount(), 1);
        f.NextGrid1->SetSelectedRow(0);
        QTest::keyRelease(f.NextGrid1, Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
    }));
    EXPECT_EQ(ligne.Recus, QStringList{u"1"_s});

    // The exact number, never one the number begins.
    FakeReceveur saisie;
    Ouvrir<TZFrmChxLwPrdt>(Liste(TModeProduits::Document, &saisie), [&](TZFrmChxLwPrdt &f) {
        ui::TypeText(f.EdtRechPrdt, u"douze"_s);
        QTest::keyClick(f.EdtRechPrdt, Qt::Key_Return);
        ASSERT_EQ(f.NextGrid1->RowCount(), 1);
        f.NextGrid1->SetSelectedRow(0);
        f.PpMnSelectionPrdt->Click();
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(saisie.Recus, QStringList{u"12"_s});

    // Opened with no form to receive it (the product tree), and without the
    // product to modify.
    Ouvrir(Liste(TModeProduits::Modification), std::function<void(TFrmChxLwPrdt &)>([](TFrmChxLwPrdt &f) {
        f.sPageControl1->SetActivePage(f.sTabSheet2);
        f.NextGrid1->SetSelectedRow(0);
        f.NextGrid1DblClick();
        EXPECT_TRUE(f.isVisible());
        f.Close();
    }));
    ASSERT_EQ(host.Dialogs().size(), 2u);
    EXPECT_EQ(host.Dialogs()[0].Text, u"Procédez à une sélection de ligne ... Merci.\r"_s);
    EXPECT_EQ(host.Dialogs()[1].Text, u"Sélection invalide"_s);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(ProductFormTest, TheSpreadsheetMenuOpensTheDialogOnProductsAndImportReloadsTheList)
{
    Ouvrir<TFrmChxLwPrdt>(Liste(TModeProduits::Gestion), [](TFrmChxLwPrdt &f) {
        EXPECT_FALSE(Item(f, u"I1"_s).isEnabled());
        EXPECT_FALSE(Item(f, u"I2"_s).isEnabled());
        EXPECT_FALSE(f.sSpeedButton10->isEnabled());
        f.Close();
    });
    std::vector<TFormRequest> ouverts;
    bool echoue = false;
    TFormOpeners::Instance().Register(u"TFrmXLS"_s, [&](TPrincipal &, const TFormRequest &r) {
        ouverts.push_back(r);
        if (r.value(u"ActivePageIndex"_s) == u"1"_s)
            Produit(10 + static_cast<int>(ouverts.size()), u"IMPORTÉ"_s);
        if (echoue)
            throw std::runtime_error("import interrompu");
        return 0;
    });
    Produit(2, u"VIS"_s);
    Ouvrir<TZFrmChxLwPrdt>(Liste(TModeProduits::Gestion), [&](TZFrmChxLwPrdt &f) {
        EXPECT_EQ(Item(f, u"I1"_s).Caption(), u"Exporter sur Excel, Calc ..."_s);
        EXPECT_EQ(Item(f, u"I2"_s).Caption(), u"Importer depuis Excel, Calc ..."_s);
        EXPECT_EQ(f.sSpeedButton10->toolTip(), u"Import - Export / Excel - Calc"_s);
        EXPECT_TRUE(f.sSpeedButton10->isEnabled());
        Item(f, u"I1"_s).Click();
        for (bool e : {false, true}) {
            echoue = e;
            f.EdtRechPrdt->SetText(u"VIS"_s);
            f.ChargtLwPrdts(u"VIS"_s);
            ASSERT_EQ(f.NextGrid1->RowCount(), 1);
            Item(f, u"I2"_s).Click();
            EXPECT_TRUE(f.EdtRechPrdt->Text().isEmpty());
            EXPECT_EQ(f.NextGrid1->RowCount(), e ? 4 : 3);
        }
        f.Close();
    });
    TFormOpeners::Instance().Unregister(u"TFrmXLS"_s);
    ASSERT_EQ(ouverts.size(), 3u);
    for (std::size_t i = 0; i < ouverts.size(); ++i) {
        EXPECT_EQ(ouverts[i].value(u"ActivePageIndex"_s), i == 0 ? u"0"_s : u"1"_s);
        EXPECT_EQ(ouverts[i].value(u"PosOuvCbxE"_s), u"2"_s);
        EXPECT_EQ(ouverts[i].value(u"PosOuvCbxI"_s), u"2"_s);
    }
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].Text, u"import interrompu"_s);
}

// Not a check: with QUIVANE_SHOTS set to a folder, grabs the list in modes
// "N" and "S" with the information panel, and the card opened to create.
TEST_F(ProductFormTest, Shots)
{
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIVANE_SHOTS not set";
    QDir().mkpath(folder);
    Produit(2, u"Vis à bois inox 4 x 40"_s, u", TbPrdt_Code_Int, TbPrdt_Code_Ext, TbPrdt_Qte_StkActuel, TbPrdt_EvalFlags, TbPrdt_EvalPicto"_s,
            u", 'VB440', 'FR-VB-440', 125.5, 2, 3"_s);
    Produit(3, u"Écrou hexagonal M4"_s, u", TbPrdt_Code_Int, TbPrdt_Code_Ext, TbPrdt_Qte_StkActuel, TbPrdt_EvalFlags, TbPrdt_EvalPicto"_s,
            u", 'EH4', 'FR-EH-4', 300, 5, 7"_s);
    for (const auto &[mode, nom] : {std::pair{TModeProduits::Gestion, u"N"}, std::pair{TModeProduits::Stock, u"S"}}) {
        Ouvrir(Liste(mode), std::function<void(TFrmChxLwPrdt &)>([&](TFrmChxLwPrdt &f) {
            f.NextGrid1->SetSelectedRow(1);
            f.NextGrid1Click();
            QTest::qWait(100);
            EXPECT_TRUE(f.grab().save(folder + u"/produits_liste_%1.png"_s.arg(QString::fromUtf16(nom))));
            f.Close();
        }));
    }
    const TFormRequest r = TFormRequest::Remise(
        TOuvertureListeProduits{TModeProduits::Gestion, true, TSaisieListe::Creation, {}, {}, 0});
    Ouvrir(r, std::function<void(TFrmChxLwPrdt &)>([&](TFrmChxLwPrdt &f) {
        ui::TypeText(f.XQST_Prdt_Designation, u"Vis à bois inox 5 x 50"_s);
        for (int page = 0; page < f.sPageControl3->PageCount(); ++page) {
            if (!f.sPageControl3->Page(page)->TabVisible())
                continue;
            f.sPageControl3->SetActivePageIndex(page);
            QTest::qWait(50);
            EXPECT_TRUE(f.grab().save(folder + u"/produits_fiche_%1.png"_s.arg(page)));
        }
        host.OnForm<TFConfirm>([](TFConfirm &c) { QTest::mouseClick(c.BtnChoixQuitter, Qt::LeftButton); });
        f.Close();
    }));
    Ouvrir(Liste(TModeProduits::Gestion), std::function<void(TFrmChxLwPrdt &)>([&](TFrmChxLwPrdt &f) {
        f.NextGrid1->SetSelectedRow(2);
        f.NextGrid1DblClick();
        QTest::qWait(50);
        EXPECT_TRUE(f.grab().save(folder + u"/produits_fiche_modification.png"_s));
        f.Close();
    }));
    Ouvrir(Liste(TModeProduits::Stock), std::function<void(TFrmChxLwPrdt &)>([&](TFrmChxLwPrdt &f) {
        f.NextGrid1->SetSelectedRow(2);
        host.OnForm<TFrmMajStock>([&](TFrmMajStock &d) {
            QTest::qWait(50);
            EXPECT_TRUE(d.grab().save(folder + u"/produits_inventaire.png"_s));
            d.Close();
        });
        QTest::mouseClick(f.sSpeedButton8, Qt::LeftButton);
        f.Close();
    }));
}

} // namespace
