/*
 * Adds product lines through the document editor and its line dialog, then checks what search,
 * transfer and stock rules left in the fields, the grid and the table TbLW. A test first writes
 * its products and settings, because the dialog works from them once it opens. Editeur then runs a
 * script on an open editor, and Ligne runs another inside the dialog which that editor opens. The
 * scripts are registered before the click or key that opens their form, so the code reads outside
 * in but runs at that click. The stock kind passes from Stock to Ligne through FKindStock.
 */
#include <QLayout>
#include <QTest>

#include "app/core/openers/pick_targets.h"
#include "app/principal/commands.h"
#include "app/principal/registry_store.h"
#include "tests/documents/line_fixture.h"

namespace {

// Products of the seeded company's file, and the line dialog's search,
// transfer and stock decision over them.
class LineProductsTest : public LineDialogTest {
protected:
    // Emptying the table after the base set-up leaves a search nothing to match but the rows a
    // test inserts itself, which the tests with one or several matches rely on.
    void SetUp() override
    {
        LineDialogTest::SetUp();
        Exec(u"DELETE FROM TbPrdt"_s);
    }
    // Option goes into the SQL without quotes, so the text NULL becomes a real SQL null and "2" a
    // plain value. The other texts are quoted by the statement.
    struct Prdt {
        int Id;
        QString Designation;
        QString Stockable = u"Y"_s;
        QString Option = u"NULL"_s; // TbPrdt_Reports_Doc01
    };
    void Produit(const Prdt &P)
    {
        // The first arg fills both %1 with the number, the second call fills %2 to %4 in one pass.
        // Product 12 named Clé USB gets the code R12 and the purchase name "Achat Clé USB". Sale
        // and purchase prices differ (12.5 and 10.5) so that a test can tell which one was taken.
        Exec(u"INSERT INTO TbPrdt (TbPrdt_NmIdPrdt, TbPrdt_Designation, TbPrdt_DesignationAchat, TbPrdt_Code_Ext, "
             u"TbPrdt_Stockable, TbPrdt_Prix_VteHT, TbPrdt_Prix_VteTTC, TbPrdt_Prix_Achat, TbPrdt_Tva, "
             u"TbPrdt_Qte_StkActuel, TbPrdt_Commentaire_Titre, TbPrdt_Commentaire_01, TbPrdt_Reports_Doc01, "
             u"TbPrdt_Visible) VALUES (%1, '%2', 'Achat %2', 'R%1', '%3', 12.5, 15, 10.5, 2, 40, 'Titre produit', "
             u"'Commentaire produit', %4, 'Y')"_s.arg(P.Id)
                 .arg(P.Designation, P.Stockable, P.Option));
    }
    // The stock settings: managed or not, the kind that moves it, the group shown or not.
    void Stock(const QString &Gere, const QString &Kind, const QString &Groupe)
    {
        // The group setting is written to the registry and to TbDoss alike, so no value of an
        // earlier case survives in either. An empty Groupe hides the group.
        EcritRegistreDoss(u"Doss_IntegrerStkYN"_s, Gere);
        EcritRegistreDoss(u"Doss_StockMouvtGpBoxYN"_s, Groupe);
        // The arguments are not in the order of the parameters: %1 takes Groupe and %2 takes Kind.
        Exec(u"UPDATE TbDoss SET TbDoss_StockMouvtGpBoxYN = '%1', TbDoss_StockConstSurDoc = '%2'"_s.arg(Groupe, Kind));
        FKindStock = Kind;
    }
    // One line added from a search typed in the dialog; the script runs
    // after the search and validates.
    void Ligne(TListFact &f, const QString &Recherche, const std::function<void(TFrmSaiLigne &)> &Script)
    {
        // Set on the editor before the dialog opens, since the stock decision compares the
        // document with this kind. Without a call to Stock it is "1".
        f.IdDocXMvtStk = FKindStock;
        host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
            // An empty search leaves the dialog blank, for scripts that type a free line or start
            // the search themselves.
            if (!Recherche.isEmpty()) {
                ui::TypeText(d.EdtRechPrdt, Recherche);
                QTest::keyClick(d.EdtRechPrdt, Qt::Key_Return);
            }
            Script(d);
            // A script that validated has already closed the dialog. Otherwise it is cancelled
            // here, also when an ASSERT has left the script early, so that the click below can
            // return.
            if (d.isVisible())
                d.NxToolBtnAnnuler->click();
        });
        f.BtnAjoutLigne->click();
    }
    static void Valider(TFrmSaiLigne &d)
    {
        // Saisir also runs the field's exit handler, as when a user leaves it. Validation may
        // still be refused, so a caller that depends on the dialog closing has to check it.
        Saisir(d.EdtQte, u"2"_s);
        d.BtnValidB->click();
    }
    // Stock-now / forecast of the grid's product row.
    static QString Drapeaux(const TListFact &f)
    {
        // Takes the first row of type P and skips the others. In both flags 1 means yes and 2
        // means no: "1/2" moves stock now and forecasts nothing. Without a product row the result
        // is an empty string.
        for (int r = 0; r < f.NextGrid1->RowCount(); ++r)
            if (f.NextGrid1->Cell(TListFact::ColPositionTypLgn, r) == u"P"_s)
                return f.NextGrid1->Cell(TListFact::ColStockable, r) + u'/' +
                       f.NextGrid1->Cell(TListFact::ColStockablePrev, r);
        return {};
    }
    QString FKindStock = u"1"_s;
};

// A number matches by its beginning. "12" fits both 12 and 125, so the list is opened; later 120
// is the sole match and is taken at once.
TEST_F(LineProductsTest, SearchByNumberOrNameAndTheProductList)
{
    FauxFormulaire liste(formes::ListeProduits);
    for (const Prdt &p : {Prdt{12, u"Clé USB"_s}, Prdt{125, u"Câble HDMI"_s}})
        Produit(p);
    Editeur([&](TListFact &f) {
        Ligne(f, u"12"_s, [&](TFrmSaiLigne &d) {
            // ASSERT rather than EXPECT, because the first request is read just below.
            ASSERT_EQ(liste.Requetes.size(), 1u);
            const auto *o = liste.Requetes[0].Remis<TOuvertureListeProduits>();
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->Recherche, u"12"_s);
            EXPECT_EQ(o->Mode, TModeProduits::Document);
            EXPECT_FALSE(o->Fiche);
            // The dialog passes itself as the target to which the list hands the chosen product.
            // This fake list chooses none, so the product number stays 0.
            EXPECT_EQ(dynamic_cast<TFrmSaiLigne *>(liste.Requetes[0].Cible), &d);
            EXPECT_EQ(d.EdtPrdtBase->Text(), u"0"_s);
            // A name matches from its beginning, "é" standing for any letter.
            d.EdtRechPrdt->SetText(u"clé"_s);
            d.BtnRecherchePrdtEtServB->click();
            EXPECT_EQ(d.EdtPrdtBase->Text(), u"12"_s);
            EXPECT_EQ(d.EdtEcrLgDesignation->Text(), u"Clé USB"_s);
            EXPECT_EQ(d.EdtPrdtExt->Text(), u"R12"_s);
            EXPECT_EQ(d.EdtPU->Text(), u"12,50"_s);
            EXPECT_EQ(d.EdtCodeTva->Text(), u"2"_s);
            d.EdtRechPrdt->SetText(u"Agrafeuse"_s);
            d.BtnRecherchePrdtEtServB->click();
            EXPECT_EQ(d.LblResultatRecherche->Caption(), u"> Cette recherche ne donne aucun résultat... < "_s);
            // The button reports a failed search in the label, while Return goes on to ask about
            // creating the product. The answer is queued first because the question comes up
            // during the key press.
            host.Answer(ui::mrNo);
            QTest::keyClick(d.EdtRechPrdt, Qt::Key_Return);
            EXPECT_EQ(Textes().back(), u"Ce produit (ou service) n'existe pas - Souhaitez-vous le créer maintenant ?"_s);
        });
        Exec(u"DELETE FROM TbPrdt"_s);
        Produit({120, u"Encre noire"_s});
        Ligne(f, u"12"_s, [&](TFrmSaiLigne &d) {
            EXPECT_EQ(d.EdtPrdtBase->Text(), u"120"_s);
            EXPECT_EQ(d.EdtEcrLgDesignation->Text(), u"Encre noire"_s);
        });
        // Still the one request from the first search: the single match 120 did not open the list.
        EXPECT_EQ(liste.Requetes.size(), 1u);
    });
}

// All three numbers begin with 12, and 120 is inserted first. Searching again for the picked "12"
// by its beginning would be ambiguous, so the dialog has to take the pick as a complete number.
TEST_F(LineProductsTest, AProductFromTheListIsTakenByItsWholeNumber)
{
    for (const Prdt &p : {Prdt{120, u"Encre noire"_s}, Prdt{12, u"Clé USB"_s}, Prdt{125, u"Câble"_s}})
        Produit(p);
    // Plays the user's choice: the number reaches the dialog through its pick interface before the
    // list returns.
    FauxFormulaire liste(formes::ListeProduits, [](const TFormRequest &R) {
        dynamic_cast<TProductPickTarget *>(R.Cible)->RecevoirProduit(u"12"_s);
        return 1;
    });
    // In list-only entry the editor's text is a product search.
    EcritRegistreDoss(u"RbtnChxListeYN"_s, u"N"_s);
    Editeur([&](TListFact &f) {
        EXPECT_TRUE(f.RbtnListe->Checked());
        // Registered directly instead of through Ligne, as Return in the editor's own field opens
        // this dialog, not the add button.
        host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
            EXPECT_EQ(d.IdLibListe, u"Liste"_s);
            EXPECT_TRUE(d.EdtRechPrdt->Text().isEmpty());
            EXPECT_EQ(d.EdtPrdtBase->Text(), u"12"_s);
            EXPECT_EQ(d.EdtEcrLgDesignation->Text(), u"Clé USB"_s);
            Valider(d);
        });
        ui::TypeText(f.EdtInsGen, u"12"_s);
        QTest::keyClick(f.EdtInsGen, Qt::Key_Return);
        EXPECT_EQ(Values(u"SELECT TbLg_NmIdPrdt FROM TbLW WHERE TbLg_Position_TypLgn = 'P'"_s),
                  QStringList{u"12"_s});
    });
}

// Ramette, whose option is null, leaves the typed title and comment alone. Papier, with option 2,
// puts its own title in and empties the second comment.
TEST_F(LineProductsTest, TitleAndCommentsByTheProductsOptionAndThePurchasePrice)
{
    Produit({1, u"Papier"_s, u"Y"_s, u"2"_s});
    // The alert needs both the product's flag and the company's setting. With the setting at N,
    // finding Papier shows no message.
    Exec(u"UPDATE TbPrdt SET TbPrdt_Msg_Actif = 'Y', TbPrdt_Txt_Msg = 'Papier fragile' WHERE TbPrdt_NmIdPrdt = 1"_s);
    EcritRegistreDoss(u"Doss_MsgActivPrdtsYN"_s, u"N"_s);
    Produit({2, u"Ramette"_s, u"Y"_s, u"NULL"_s});
    Editeur([&](TListFact &f) {
        Ligne(f, QString(), [&](TFrmSaiLigne &d) {
            d.EdtTitre->SetText(u"Titre saisi"_s);
            d.EdtCom2->SetText(u"Commentaire saisi"_s);
            d.EdtRechPrdt->SetText(u"Ramette"_s);
            d.BtnRecherchePrdtEtServB->click();
            EXPECT_EQ(d.EdtTitre->Text(), u"Titre saisi"_s);
            EXPECT_EQ(d.EdtCom2->Text(), u"Commentaire saisi"_s);
            d.EdtRechPrdt->SetText(u"Papier"_s);
            d.BtnRecherchePrdtEtServB->click();
            EXPECT_EQ(d.EdtTitre->Text(), u"Titre produit"_s);
            EXPECT_TRUE(d.EdtCom2->Text().isEmpty());
            // The product's alert, once the company shows them.
            EXPECT_TRUE(Textes().isEmpty());
            // Changed while the dialog is open: the same search repeated must now show the alert,
            // so the setting cannot be read just once at opening.
            EcritRegistreDoss(u"Doss_MsgActivPrdtsYN"_s, u"Y"_s);
            d.BtnRecherchePrdtEtServB->click();
            ASSERT_EQ(Textes().size(), 1);
            EXPECT_EQ(host.Dialogs().back().Title, u"Message / produit - service."_s);
            EXPECT_EQ(host.Dialogs().back().Text, u"Papier fragile"_s);
        });
    });
    // On document kind 5 the dialog takes the purchase name and the purchase price, 10.5 instead
    // of 12.5.
    Editeur(
        [&](TListFact &f) {
            Ligne(f, u"Papier"_s, [&](TFrmSaiLigne &d) {
                EXPECT_EQ(d.EdtEcrLgDesignation->Text(), u"Achat Papier"_s);
                EXPECT_EQ(d.EdtPU->Text(), u"10,5"_s);
            });
        },
        u"HT"_s, u"5"_s);
}

TEST_F(LineProductsTest, StockDecisionOfALine)
{
    // KindStock is the kind of document set to move stock, Kind the one being opened. When they
    // agree the line moves stock now; when they differ it may be a forecast.
    struct Cas {
        QString Gere, KindStock, Groupe, Kind;
        bool Non;               // "Non" chosen in the group
        QString Label, Flags;   // the group's label ("" when hidden), stock-now/forecast
    };
    // Invoice 1 with moving kind 1 gives 1/2, and choosing "Non" turns it into 2/2. Kind 3, or an
    // invoice when kind 4 moves the stock, gives the forecast 2/1. Hiding the group leaves the
    // decision at 1/2, whereas unmanaged stock and kind 5 give 2/2.
    const Cas cas[] = {
        {u"Y"_s, u"1"_s, u"Y"_s, u"1"_s, false, u" >> Facture entrainant une modification de stock"_s, u"1/2"_s},
        {u"Y"_s, u"1"_s, u"Y"_s, u"1"_s, true, u" >> Facture entrainant une modification de stock"_s, u"2/2"_s},
        {u"Y"_s, u"1"_s, u"Y"_s, u"3"_s, false, u" >> En prévision de la création automatique d'une facture"_s,
         u"2/1"_s},
        {u"Y"_s, u"4"_s, u"Y"_s, u"1"_s, false, u" >> En prévision de la création automatique d'un B.L"_s, u"2/1"_s},
        {u"Y"_s, u"1"_s, QString(), u"1"_s, false, QString(), u"1/2"_s},
        {u"N"_s, u"1"_s, u"Y"_s, u"1"_s, false, QString(), u"2/2"_s},
        {u"Y"_s, u"1"_s, u"Y"_s, u"5"_s, false, QString(), u"2/2"_s},
    };
    Produit({7, u"Cartouche"_s});
    for (const Cas &c : cas) {
        Stock(c.Gere, c.KindStock, c.Groupe);
        Editeur(
            [&](TListFact &f) {
                Ligne(f, u"7"_s, [&](TFrmSaiLigne &d) {
                    // isVisibleTo asks whether the group would show within the dialog, whatever
                    // the state of the dialog's own window.
                    EXPECT_EQ(d.GprBoxStk->isVisibleTo(&d), !c.Label.isEmpty()) << c.Kind.toStdString();
                    if (!c.Label.isEmpty()) {
                        EXPECT_TRUE(d.RbtnLngStkOui->Checked());
                        EXPECT_EQ(d.LblInfStk->Caption(), c.Label);
                    }
                    if (c.Gere == u"N"_s) {
                        EXPECT_EQ(d.InPnlStkDescription->Caption(), u"Pas de gestion de stock"_s);
                    }
                    // Clicked after the checks above, which expect "Oui" to be preselected.
                    if (c.Non)
                        d.RbtnLngStkNon->click();
                    Valider(d);
                });
                EXPECT_EQ(Drapeaux(f), c.Flags) << c.Kind.toStdString() << c.KindStock.toStdString();
            },
            u"HT"_s, c.Kind);
    }
}

TEST_F(LineProductsTest, ALetterMoreDropsTheLinkAndASupplierDeliveryNeedsAProduct)
{
    Stock(u"Y"_s, u"1"_s, u"Y"_s);
    Produit({7, u"Cartouche"_s});
    Editeur([&](TListFact &f) {
        Ligne(f, u"7"_s, [&](TFrmSaiLigne &d) {
            EXPECT_TRUE(d.LblInfosStock->isVisibleTo(&d));
            EXPECT_EQ(d.LblInfosStock->Caption(), u"Stock actuel: 40"_s);
            // One more letter in the name makes it a free line: both stock flags fall to N, the
            // group disappears and the grid gets 2/2.
            ui::TypeText(d.EdtEcrLgDesignation, u"s"_s);
            EXPECT_EQ(d.MvtStkIciYN, u"N"_s);
            EXPECT_EQ(d.MvtStkPrevYN, u"N"_s);
            EXPECT_EQ(d.InPnlStkDescription->Caption(), u"Produit non stocké - Pas d'infos sur le stock."_s);
            EXPECT_FALSE(d.GprBoxStk->isVisibleTo(&d));
            Valider(d);
        });
        EXPECT_EQ(Drapeaux(f), u"2/2"_s);
    });
    Stock(u"Y"_s, u"1"_s, QString());
    Editeur(
        [&](TListFact &f) {
            Ligne(f, QString(), [&](TFrmSaiLigne &d) {
                d.EdtEcrLgDesignation->SetText(u"Cartouche libre"_s);
                // No product brings a VAT code to this free line, so one is chosen by hand; the
                // refusal below is then about the missing product.
                Taux(d, 1);
                Valider(d);
                EXPECT_EQ(Textes().back(), u"Ce produit n'est pas stockable ou n'existe pas.\rIl faut que le produit "
                                           u"soit stockable (voir fiche produit) ou il faut créer ce produit."_s);
                EXPECT_TRUE(d.isVisible());
                d.EdtRechPrdt->SetText(u"7"_s);
                d.BtnRecherchePrdtEtServB->click();
                // The same validation passes once product 7 is linked, which shows that the
                // refusal left the dialog usable.
                Valider(d);
                EXPECT_FALSE(d.isVisible());
            });
            // Stock moves now although the moving kind is set to 1 and this document is of kind 8.
            EXPECT_EQ(Drapeaux(f), u"1/2"_s);
        },
        u"HT"_s, u"8"_s);
}

TEST_F(LineProductsTest, AModifiedLineKeepsItsLinkUntilItsTextChanges)
{
    Stock(u"Y"_s, u"1"_s, QString());
    Produit({7, u"Cartouche"_s});
    Editeur(
        [&](TListFact &f) {
            Ligne(f, u"7"_s, [&](TFrmSaiLigne &d) { Valider(d); });
            // Replaces Ligne for the second opening, which comes from the modify button and is
            // validated by a different button. Product link and stock flag must come back from the
            // row.
            host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
                EXPECT_EQ(d.SelPrdtEnCours, u"Y"_s);
                EXPECT_EQ(d.MvtStkIciYN, u"Y"_s);
                Saisir(d.EdtQte, u"3"_s);
                d.sBtnValidModif->click();
            });
            // The row is selected before the click so that the modification applies to it.
            f.NextGrid1->SetSelectedRow(0);
            f.BtnModifLigne->click();
            EXPECT_EQ(Drapeaux(f), u"1/2"_s);
        },
        u"HT"_s, u"8"_s);
}

TEST_F(LineProductsTest, FromNewInvoiceAProductFoundByItsName)
{
    Exec(u"DELETE FROM TbLgFr"_s);
    Client(u"5"_s, u"Boulangerie Martin"_s, u"75011"_s, u"Paris"_s);
    EcritRegistreDoss(u"Doss_NmTableTxAncienChgtTva"_s, u"TbTva002"_s);
    EcritRegistreDoss(u"Doss_GererChgtTxTvaYN"_s, u"N"_s);
    Stock(u"Y"_s, u"1"_s, QString());
    Produit({31, u"Clé USB 32 Go"_s});
    Produit({32, u"Câble HDMI"_s});
    // Everything down to the last statement only registers nested scripts: invoice list, editor,
    // line dialog. The command at the end starts them.
    host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &h) {
        ui::TypeText(h.EdtChxClient, u"Boulangerie Martin"_s);
        QTest::keyClick(h.EdtChxClient, Qt::Key_Return);
        host.OnForm<TListFact>([&](TListFact &f) {
            host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
                ui::TypeText(d.EdtRechPrdt, u"Clé"_s);
                QTest::keyClick(d.EdtRechPrdt, Qt::Key_Return);
                EXPECT_EQ(d.EdtEcrLgDesignation->Text(), u"Clé USB 32 Go"_s);
                // The entry's object is its VAT code, so this checks that the product's code 2
                // chose the rate.
                EXPECT_EQ(d.CbxTxTvaS->Object(d.CbxTxTvaS->ItemIndex()), 2);
                Valider(d);
            });
            f.BtnAjoutLigne->click();
            EXPECT_EQ(Values(u"SELECT TbLg_NmIdPrdt, TbLg_Designation, TbLg_PU_HT, TbLg_Code_Tva, TbLg_Stockable1Y_2N, "
                             u"TbLg_StockablePrev1Y_2N FROM TbLW"_s),
                      (QStringList{u"31"_s, u"Clé USB 32 Go"_s, u"12,5"_s, u"2"_s, u"1"_s, u"2"_s}));
            // Queued before Close, which asks its question while it runs.
            host.Answer(ui::mrYes);
            f.Close();
        });
        h.NxToolButton6->click();
        host.Answer(ui::mrYes);
        h.Close();
    });
    ExecuterCommande(principal, u"QBtnAClick"_s);
}

// Not a check: with QUIVANE_SHOTS set to a folder, pictures of the line
// dialog with the stock group for an invoice and for a supplier delivery.
TEST_F(LineProductsTest, Pictures)
{
    // Without the variable the folder is empty: the dialog is still drawn and checked, but no
    // picture is saved.
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    Stock(u"Y"_s, u"1"_s, u"Y"_s);
    Produit({7, u"Cartouche encre noire"_s});
    for (const QString &kind : {u"1"_s, u"8"_s})
        Editeur(
            [&](TListFact &f) {
                Ligne(f, u"7"_s, [&](TFrmSaiLigne &d) {
                    // Applies pending layout changes, so that the picture shows the fields at
                    // their final places.
                    d.layout()->activate();
                    const QPixmap shot = d.grab();
                    EXPECT_FALSE(shot.isNull());
                    if (!folder.isEmpty())
                        shot.save(u"%1/ligne_stock_%2.png"_s.arg(folder, kind));
                });
            },
            u"HT"_s, kind);
}

} // namespace
