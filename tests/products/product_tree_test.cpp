/*
 * Checks the product tree twice: as the nested nodes ArborescenceProduits builds from rows, and as
 * the form TFrmExTree that shows them from the database. The node test flattens each tree to lines
 * of text and compares them. The form tests hand the host a callback that acts on the form while
 * it is open, so OnForm has to come before the call that opens the form. A double-click on a
 * product leads to its card when the tree comes from the main window, and to the asking form when
 * the request names one.
 */
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

#include "app/core/openers/form_openers.h"
#include "app/core/openers/pick_targets.h"
#include "app/principal/commands.h"
#include "app/principal/company_opening_fixture.h"
#include "app/principal/principal.h"
#include "app/principal/settings_mirror.h"
#include "products/product_form/frm_chx_lw_prdt.h"
#include "platform/ui/tree.h"
#include "products/frm_ex_tree.h"
#include "products/openers.h"
#include "products/product_tree.h"
#include "support/hand_over.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The tree as lines of text, two spaces of indent per level, a leaf's
// number after "#".
void Aplatir(const TNoeudArbre &Noeud, int Niveau, QStringList &Out)
{
    // An IdProduit of 0 marks a node that is no product, so the root, families and sub-families
    // print without a number. Product 7 directly in a family is at level 2: four spaces, its
    // label, then #7.
    Out << QString(2 * Niveau, u' ') + Noeud.Texte + (Noeud.IdProduit ? u" #"_s + QString::number(Noeud.IdProduit) : QString());
    for (const TNoeudArbre &e : Noeud.Enfants)
        Aplatir(e, Niveau + 1, Out);
}

QStringList Arbre(const std::vector<TLignePrdtArbre> &Lignes)
{
    QStringList out;
    Aplatir(ArborescenceProduits(Lignes), 0, out);
    return out;
}

TEST(ProductTree, GroupsByFamilyAndSubFamilyNumbers)
{
    // Taken from the program, so that rewording the hint does not break the expected trees.
    const QString fin = FinArborescenceProduits();
    const struct {
        const char *Cas;
        // A row holds the number, the designation, the family and sub-family numbers, then their
        // two names. An empty family number and "0" both mean no family, and such a product gets
        // no place in the tree.
        std::vector<TLignePrdtArbre> Lignes;
        QStringList Attendu;
    } cas[] = {
        {"nothing grouped shows the hint",
         {{u"3"_s, u"Vis"_s, {}, {}, {}, {}}},
         {u"Liste des produits"_s, u"  <¤> - "_s + fin, u"    <> - "_s + fin}},
        {"a product without sub-family beside a sub-family",
         {{u"7"_s, u"Marteau"_s, u"1"_s, u"0"_s, u"Outillage"_s, {}},
          {u"6"_s, u"Mètre"_s, u"0"_s, u"0"_s, {}, {}},
          {u"8"_s, u"Pince"_s, u"1"_s, u"4"_s, u"Outillage"_s, u"Serrage"_s},
          {u"9"_s, u"Étau"_s, u"1"_s, u"4"_s, u"Outillage"_s, u"Serrage"_s}},
         {u"Liste des produits"_s, u"  <¤> - Outillage"_s, u"    Marteau - 0007 #7"_s, u"    <> - Serrage"_s,
          u"      Pince - 0008 #8"_s, u"      Étau - 0009 #9"_s}},
        {"a long number is kept whole, a sub-family alone places nothing",
         {{u"12345"_s, u"Scie"_s, u"2"_s, {}, u"Gamme 2024"_s, {}}, {u"5"_s, u"Clou"_s, {}, u"4"_s, {}, u"Serrage"_s}},
         {u"Liste des produits"_s, u"  <¤> - Gamme 2024"_s, u"    Scie - 12345 #12345"_s}},
        {"families sharing a designation stay apart, a family's rows meet",
         {{u"1"_s, u"A"_s, u"1"_s, {}, u"Bois"_s, {}},
          {u"2"_s, u"B"_s, u"2"_s, {}, u"Bois"_s, {}},
          {u"3"_s, u"C"_s, u"1"_s, {}, u"Bois"_s, {}}},
         {u"Liste des produits"_s, u"  <¤> - Bois"_s, u"    A - 0001 #1"_s, u"    C - 0003 #3"_s, u"  <¤> - Bois"_s,
          u"    B - 0002 #2"_s}},
    };
    // In the last case the rows of family 1 are separated by one of family 2, so C joins its
    // family by number, not by following A.
    for (const auto &c : cas)
        EXPECT_EQ(Arbre(c.Lignes), c.Attendu) << c.Cas;
    // No rows at all give the same hint tree as rows without a family.
    EXPECT_EQ(Arbre({}), cas[0].Attendu);
}

class Recepteur final : public TProductPickTarget {
public:
    // Keeps each number received, in order, so a test sees a product sent twice as well as a wrong
    // one.
    void RecevoirProduit(const QString &IdProduit) override { Recus << IdProduit; }
    QStringList Recus;
};

class ProductTreeFormTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        principal.OuvertureMajBddExemples(3, 3);
        Exec(u"INSERT INTO TbFamPrdt (IdRef, Designation) VALUES (1, 'Outillage')"_s);
        // Without a family the product would be missing from the tree, and the tests would find no
        // leaf to double-click.
        Exec(u"UPDATE TbPrdt SET TbPrdt_Famille_Prdt = 1 WHERE TbPrdt_NmIdPrdt = 1"_s);
        RegisterProductsForms();
    }
    void TearDown() override
    {
        // The registry is shared by the whole process and outlives the test. An opener left in it
        // could be called later, and the one that captures a test's local variables by reference
        // would then use dead objects.
        for (const QString &f : {produits::FormePrincipale, produits::FormeSaisieRapide, produits::FormeArborescence})
            TFormOpeners::Instance().Unregister(f);
        SeededCompanyTest::TearDown();
    }
    static QTreeWidgetItem *Chercher(ui::Tree &T, const QString &Texte)
    {
        // Products sit below the top level, hence the recursive match. The text must be the whole
        // label, padded number included; null means that no node has it.
        const auto trouves = T.findItems(Texte, Qt::MatchExactly | Qt::MatchRecursive);
        return trouves.isEmpty() ? nullptr : trouves.first();
    }
    static void DoubleCliquer(ui::Tree &T, QTreeWidgetItem *Noeud)
    {
        T.SetSelected(Noeud);
        // The signal is emitted directly, without a mouse event, so the node need not be expanded
        // or visible.
        emit T.itemDoubleClicked(Noeud, 0);
    }
};

TEST_F(ProductTreeFormTest, FromTheMainWindowAProductOpensOnItsCardAndTheTreeCloses)
{
    std::vector<TFormRequest> demandes;
    // Stands in for the product list: it records the request and opens no window.
    TFormOpeners::Instance().Register(produits::FormePrincipale, [&](TPrincipal &, const TFormRequest &r) {
        demandes.push_back(r);
        return 0;
    });
    bool fermee = false;
    host.OnForm<TFrmExTree>([&](TFrmExTree &f) {
        // The query already holds its statement when the callback runs. The names come from
        // subqueries, so a product without a family keeps its row, with a NULL name.
        EXPECT_EQ(QString::fromStdString(principal.qQuery4->SQLText()),
                  uR"(SELECT T1."TbPrdt_NmIdPrdt", T1."TbPrdt_Designation" AS "Prdt", T1."TbPrdt_Famille_Prdt", T1."TbPrdt_SsFamPrdt"  ,(SELECT e3."Designation" FROM "TbFamPrdt" e3 WHERE e3."IdRef" = T1."TbPrdt_Famille_Prdt") AS "Fam"  ,(SELECT e2."Designation" FROM "TbSFamPrdt" e2 WHERE e2."IdRef" = T1."TbPrdt_SsFamPrdt") AS "SFam" FROM TbPrdt T1 ORDER BY Fam, SFam, Prdt )"_s);
        EXPECT_EQ(f.Caption(), u"Arborescence produits"_s);
        ui::Tree &t = *f.VirtualStringTree1;
        // The root and the family open nothing.
        DoubleCliquer(t, t.topLevelItem(0));
        DoubleCliquer(t, Chercher(t, u"<¤> - Outillage"_s));
        EXPECT_TRUE(demandes.empty());
        QTreeWidgetItem *feuille = Chercher(t, u"NOUVEAU PRODUIT - EXEMPLE - 0001"_s);
        ASSERT_NE(feuille, nullptr);
        EXPECT_EQ(feuille->parent()->text(0), u"<¤> - Outillage"_s);
        // Connected before the double-click that closes the form; the flag lives outside the
        // callback so that it can be read once the form is gone.
        QObject::connect(&f, &ui::Form::Closed, [&] { fermee = true; });
        DoubleCliquer(t, feuille);
    });
    ASSERT_TRUE(CommandeDisponible(u"Arborescence1Click"_s));
    ExecuterCommande(principal, u"Arborescence1Click"_s);
    EXPECT_TRUE(fermee);
    ASSERT_EQ(demandes.size(), 1u);
    EXPECT_EQ(RemiseDe<TOuvertureListeProduits>(demandes[0]),
              (TOuvertureListeProduits{TModeProduits::Modification, true, TSaisieListe::Modification, {}, {}, 1}));
    // Product 1 travels in the typed hand-over; the request carries no key.
    EXPECT_TRUE(demandes[0].isEmpty());
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(ProductTreeFormTest, ThePriceChangedOnTheCardOpenedFromTheTreeIsSaved)
{
    LanctParamRegistreTva(principal);
    principal.OK_DECIMAL_THOUSND_YN = u"N"_s;
    host.OnForm<TFrmExTree>([&](TFrmExTree &f) {
        ui::Tree &t = *f.VirtualStringTree1;
        QTreeWidgetItem *feuille = Chercher(t, u"NOUVEAU PRODUIT - EXEMPLE - 0001"_s);
        ASSERT_NE(feuille, nullptr);
        DoubleCliquer(t, feuille);
    });
    // This callback is also set before the command, because the card opens from the double-click
    // made while that command runs.
    host.OnForm<TFrmChxLwPrdt>([&](TFrmChxLwPrdt &f) {
        EXPECT_EQ(f.XQST_Prdt_Designation->Text(), u"NOUVEAU PRODUIT - EXEMPLE"_s);
        f.XQST_Prdt_Prix_VteHT->SetText(u"13,5"_s);
        QTest::mouseClick(f.sSpeedButton4, Qt::LeftButton);
        f.Close();
    });
    ExecuterCommande(principal, u"Arborescence1Click"_s);
    // Read back from the table, not from the card, so the price must really have been written.
    EXPECT_EQ(Values(u"SELECT TbPrdt_Prix_VteHT FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 1"_s), QStringList{u"13,5"_s});
    EXPECT_EQ(host.Forms().size(), 2);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

TEST_F(ProductTreeFormTest, FromTheLineDialogTheProductGoesToTheAskingForm)
{
    Recepteur recepteur;
    host.OnForm<TFrmExTree>([&](TFrmExTree &f) {
        DoubleCliquer(*f.VirtualStringTree1, Chercher(*f.VirtualStringTree1, u"NOUVEAU PRODUIT - EXEMPLE - 0001"_s));
    });
    TFormRequest r{{arborescence::RetourClic, u"L"_s}};
    // The request holds the address of a local object, which therefore has to stay alive until
    // Open returns.
    r.Cible = &recepteur;
    TFormOpeners::Instance().Open(principal, produits::FormeArborescence, r);
    // The number arrives once and unpadded, 1 and not the 0001 of the label.
    EXPECT_EQ(recepteur.Recus, QStringList{u"1"_s});
}

TEST_F(ProductTreeFormTest, AFailedReadSaysSoAndShowsNothing)
{
    // The tree's query reads this table in a subquery, so the whole read fails. The form still
    // opens, but without even the root that an empty product list would show.
    Exec(u"DROP TABLE TbSFamPrdt"_s);
    host.OnForm<TFrmExTree>([&](TFrmExTree &f) {
        EXPECT_EQ(f.VirtualStringTree1->topLevelItemCount(), 0);
        f.Close();
    });
    TFormOpeners::Instance().Open(principal, produits::FormeArborescence, {{arborescence::RetourClic, u"M"_s}});
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs().at(0).Text, u"erreur chargement TrVw"_s);
}

} // namespace

namespace {

TEST_F(ProductTreeFormTest, Shots)
{
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "QUIVANE_SHOTS not set";
    QDir().mkpath(folder);
    Exec(u"INSERT INTO TbSFamPrdt (IdRef, Designation, ValInt) VALUES (1, 'Fixations', 1)"_s);
    // A product in both a family and a sub-family gives the picture each level of the tree.
    Exec(u"INSERT INTO TbPrdt (TbPrdt_NmIdPrdt, TbPrdt_Designation, TbPrdt_Visible, TbPrdt_Famille_Prdt, "
         u"TbPrdt_SsFamPrdt) VALUES (2, 'Vis à bois inox 4 x 40', 'Y', 1, 1)"_s);
    host.OnForm<TFrmExTree>([&](TFrmExTree &f) {
        f.VirtualStringTree1->expandAll();
        // Lets the event loop run so that the expanded tree is laid out before it is grabbed.
        QTest::qWait(50);
        EXPECT_TRUE(f.grab().save(folder + u"/produits_arborescence.png"_s));
        f.Close();
    });
    TFormOpeners::Instance().Open(principal, produits::FormeArborescence, {{arborescence::RetourClic, u"M"_s}});
}

} // namespace
