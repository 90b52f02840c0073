/*
 * Drives the document editor's line commands through its own buttons, keys and menus: adding,
 * deleting, moving and modifying series of rows. A test hands Editeur a script that works on the
 * open editor; scripts for the line dialog and answers to questions are queued on host before the
 * click that needs them, because the dialog runs inside that click. Most expectations come in
 * pairs, one on the grid and one on the work table TbLW, since the two must stay in step after
 * every change, including a refused one.
 */
#include <QTest>

#include "app/principal/registry_store.h"
#include "tests/documents/line_fixture.h"

namespace {

// Adds ways to fill the editor with lines: Series writes bare rows straight into the grid, Produit
// goes through the line dialog as a user would. Use Produit where totals or the dialog's checks
// matter.
class EditorLinesTest : public LineDialogTest {
protected:
    // One series of one row per entry, written to TbLW as the editor does.
    static void Series(TListFact &f, const std::vector<std::pair<int, QString>> &Lignes)
    {
        // Entries with the same number form one series: {2, Deux} and {2, Deux bis} become two
        // rows that are deleted or moved together. ColLibre takes the row number plus one, so the
        // rows of a series keep their order when TbLW is read back sorted.
        for (const auto &[serie, designation] : Lignes) {
            const int r = f.NextGrid1->AddRow();
            f.NextGrid1->SetCell(TListFact::ColNmIdDoc, r, f.IdNumDoc->Caption());
            f.NextGrid1->SetCell(TListFact::ColPositionSerie, r, QString::number(serie));
            f.NextGrid1->SetCell(TListFact::ColPositionTypLgn, r, u"T"_s);
            f.NextGrid1->SetCell(TListFact::ColLibre, r, QString::number(r + 1));
            f.NextGrid1->SetCell(TListFact::ColDesignation, r, designation);
        }
        // A failed ASSERT_TRUE only leaves this helper; the calling test goes on with its next
        // statement.
        ASSERT_TRUE(f.LW_Vers_TBProv(0));
    }
    // A product line added through the line dialog at VAT code 1.
    void Produit(TListFact &f, const QString &Designation, const QString &Qte, const QString &PU)
    {
        // The script must be registered before the click below, which opens the dialog and comes
        // back once the script has finished with it.
        host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
            d.EdtEcrLgDesignation->SetText(Designation);
            Taux(d, 1);
            Saisir(d.EdtQte, Qte);
            Saisir(d.EdtPU, PU);
            d.BtnValidB->click();
        });
        f.BtnAjoutLigne->click();
    }
    QStringList TbLW(const QString &Colonne)
    {
        // Sorting by series and then by TbLg_Libre gives the order of the grid, as a title carries
        // 1 and a comment 3 within their series. A NULL comes back as the text <NULL>.
        return Values(u"SELECT "_s + Colonne + u" FROM TbLW ORDER BY TbLg_Position_Serie, TbLg_Libre"_s);
    }
    static QStringList Menu(const QMenu &M)
    {
        QStringList l;
        // Separators become a dash, so one comparison covers the order of the entries and their
        // grouping.
        for (const QAction *a : M.actions())
            l << (a->isSeparator() ? u"-"_s : a->text());
        return l;
    }
};

TEST_F(EditorLinesTest, TitleCommentAndBlankRowsFromTheInsertionZone)
{
    Editeur([&](TListFact &f) {
        // The insertion zone is still empty, so the button and later F3 must ask for text, and
        // neither may add a row.
        f.BtnTitre->click();
        EXPECT_EQ(Textes().back(), u"Saisir un titre.\r"_s);
        EXPECT_EQ(f.EdtInsGen->Color(), QColor(192, 192, 192));
        EXPECT_EQ(f.NextGrid1->RowCount(), 0);
        // Qt delivers window shortcuts only in the active window, so the editor is made active
        // before the first key is sent.
        f.activateWindow();
        QApplication::setActiveWindow(&f);
        QTest::keyClick(f.EdtInsGen, Qt::Key_F3);
        EXPECT_EQ(Textes().back(), u"Saisir un commentaire.\r"_s);
        EXPECT_EQ(f.NextGrid1->RowCount(), 0);

        // The spaces around the text must be gone when the title reaches TbLW. F1 adds a title, F3
        // a comment and F2 a blank row.
        f.EdtInsGen->SetText(u"  Fournitures "_s);
        QTest::keyClick(f.EdtInsGen, Qt::Key_F1);
        f.EdtInsGen->SetText(u"Livrées le matin"_s);
        QTest::keyClick(f.EdtInsGen, Qt::Key_F3);
        // A blank row needs no text: it is accepted right after the comment, and its designation
        // is stored as NULL.
        QTest::keyClick(f.EdtInsGen, Qt::Key_F2);
        EXPECT_TRUE(f.EdtInsGen->Text().isEmpty());
        EXPECT_EQ(Colonne(f, TListFact::ColPositionTypLgn), (QStringList{u"T"_s, u"C1"_s, u"SL"_s}));
        EXPECT_EQ(Colonne(f, TListFact::ColLibre), (QStringList{u"1"_s, u"3"_s, u"0"_s}));
        EXPECT_EQ(Colonne(f, TListFact::ColPositionOdd), (QStringList{u"2"_s, u"6"_s, u"S"_s}));
        // Each insertion starts a series of its own, hence 1, 2 and 3, even though no product row
        // is involved.
        EXPECT_EQ(Colonne(f, TListFact::ColPositionSerie), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
        EXPECT_EQ(Colonne(f, TListFact::ColNmIdDoc), QStringList(3, u"42"_s));
        EXPECT_EQ(TbLW(u"TbLg_Designation"_s), (QStringList{u"Fournitures"_s, u"Livrées le matin"_s, u"<NULL>"_s}));
        // Titles, comments and blank rows each take their colour.
        EXPECT_EQ(f.NextGrid1->item(0, TListFact::ColDesignation)->background().color(), QColor(195, 212, 233));
        EXPECT_EQ(f.NextGrid1->item(1, TListFact::ColDesignation)->background().color(), QColor(231, 231, 231));
        EXPECT_TRUE(f.NextGrid1->item(0, TListFact::ColDesignation)->font().underline());
        EXPECT_TRUE(f.NextGrid1->item(1, TListFact::ColDesignation)->font().italic());
    });
}

TEST_F(EditorLinesTest, DeletingASeries)
{
    Editeur([&](TListFact &f) {
        Series(f, {{1, u"Un"_s}, {2, u"Deux"_s}, {2, u"Deux bis"_s}, {3, u"Trois"_s}});
        // Without a current cell the command has nothing to work on, so it must ask for a
        // selection instead of deleting.
        f.NextGrid1->setCurrentCell(-1, -1);
        f.BtnSupprLigne->click();
        EXPECT_EQ(Textes().back(), u"Procédez à une selection de ligne ... Merci.\r"_s);
        // Row 2 is the second row of series 2. Deleting from there has to take Deux as well as
        // Deux bis, which leaves Un and Trois.
        f.NextGrid1->SetSelectedRow(2);
        host.Answer(ui::mrNo);
        f.BtnSupprLigne->click();
        EXPECT_EQ(Textes().back(), u"Voulez-vous supprimer ces lignes ?"_s);
        EXPECT_EQ(f.NextGrid1->RowCount(), 4);
        host.Answer(ui::mrYes);
        // The menu entry must do the same as the button, with the same question before it.
        f.MnSupprimer->trigger();
        EXPECT_EQ(Textes().back(), u"Elément(s) supprimé(s).\r"_s);
        EXPECT_EQ(Colonne(f, TListFact::ColDesignation), (QStringList{u"Un"_s, u"Trois"_s}));
        EXPECT_EQ(TbLW(u"TbLg_Position_Serie"_s), (QStringList{u"1"_s, u"3"_s}));
        // Series keep their numbers; the next one follows the highest.
        EXPECT_EQ(f.FctIdSerie(), 4);
        // Removes the two remaining series one after the other. Row 0 is selected again each time
        // because the rows below have moved up.
        for (int i = 0; i < 2; ++i) {
            f.NextGrid1->SetSelectedRow(0);
            host.Answer(ui::mrYes);
            f.BtnSupprLigne->click();
        }
        // Emptying the grid must also empty TbLW and bring the total back to zero, with no amount
        // left over from the deleted lines.
        EXPECT_EQ(f.NextGrid1->RowCount(), 0);
        EXPECT_EQ(Values(u"SELECT Count(*) FROM TbLW"_s), QStringList{u"0"_s});
        EXPECT_EQ(f.LblTotTtc->Caption(), u"0,00"_s);
    });
}

TEST_F(EditorLinesTest, MovingASeries)
{
    // One move: the series number of each row, the row selected, the direction (Haut is up) and
    // the order expected. Rows are named A, B, C by position, so {1, 2, 2} with row 2 moved up
    // gives B, C, A: the whole of series 2 passes A, not just the selected row.
    struct Cas {
        std::vector<int> Series;
        int Choisie;
        bool Haut;
        QStringList Attendu; // the designations afterwards, "A" for the first row at first
    };
    const Cas cas[] = {
        {{1, 3, 5}, 0, false, {u"B"_s, u"A"_s, u"C"_s}},
        {{1, 3, 5}, 2, true, {u"A"_s, u"C"_s, u"B"_s}},
        {{1, 2, 2}, 2, true, {u"B"_s, u"C"_s, u"A"_s}},
        // The second row of a first series, a top row, a series on the last row.
        {{1, 1, 2}, 1, true, {u"A"_s, u"B"_s, u"C"_s}},
        {{1, 2}, 0, true, {u"A"_s, u"B"_s}},
        {{1, 2, 2}, 1, false, {u"A"_s, u"B"_s, u"C"_s}},
    };
    // Each case gets a fresh editor, so a move cannot influence the next case.
    for (const Cas &c : cas)
        Editeur([&](TListFact &f) {
            std::vector<std::pair<int, QString>> lignes;
            for (size_t i = 0; i < c.Series.size(); ++i)
                lignes.emplace_back(c.Series[i], QString(QChar(u'A' + int(i))));
            Series(f, lignes);
            f.NextGrid1->SetSelectedRow(c.Choisie);
            (c.Haut ? f.BtnMonter : f.BtnDescendreBis)->click();
            EXPECT_EQ(Colonne(f, TListFact::ColDesignation), c.Attendu) << c.Choisie << c.Haut;
            // TbLW is read sorted by series number. Finding B before A there shows that the series
            // were renumbered by the move and that the grid rows were not merely swapped.
            EXPECT_EQ(TbLW(u"TbLg_Designation"_s), c.Attendu);
        });
}

TEST_F(EditorLinesTest, ModifyingASeriesBringsTheLaterSeriesBack)
{
    Editeur([&](TListFact &f) {
        Produit(f, u"Papier"_s, u"1"_s, u"10"_s);
        Produit(f, u"Encre"_s, u"2"_s, u"20"_s);
        Produit(f, u"Classeurs"_s, u"3"_s, u"30"_s);
        ASSERT_EQ(f.NextGrid1->RowCount(), 3);
        // The dialog must open filled from the selected row. EdtSTyp holds M while a series is
        // being modified and is empty again once the dialog has closed.
        host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
            EXPECT_EQ(f.EdtSTyp->Text(), u"M"_s);
            // Row numbers count from zero: Encre is row 1 and the next series starts at row 2. For
            // the last series, further down, EdtLnDer holds D in place of a row number.
            EXPECT_EQ(d.EdtIdLnModif->Text(), u"1"_s);
            EXPECT_EQ(d.EdtLnDer->Text(), u"2"_s);
            EXPECT_EQ(d.EdtEcrLgDesignation->Text(), u"Encre"_s);
            EXPECT_EQ(d.EdtQte->Text(), u"2,00"_s);
            EXPECT_EQ(d.EdtPU->Text(), u"20,00"_s);
            EXPECT_EQ(d.EdtCodeTva->Text(), u"1"_s);
            EXPECT_TRUE(d.sBtnValidModif->isVisible());
            EXPECT_FALSE(d.BtnValidB->isVisible());
            // The title adds a row in front of the product. Both carry series 2, and Classeurs
            // moves down one row but keeps series 3.
            d.EdtTitre->SetText(u"Consommables"_s);
            Saisir(d.EdtQte, u"5"_s);
            d.NxToolBtnValider->click();
            EXPECT_FALSE(d.isVisible());
        });
        f.NextGrid1->SetSelectedRow(1);
        emit f.NextGrid1->cellDoubleClicked(1, TListFact::ColDesignation);
        EXPECT_TRUE(f.EdtSTyp->Text().isEmpty());
        const QStringList attendu{u"Papier"_s, u"Consommables"_s, u"Encre"_s, u"Classeurs"_s};
        EXPECT_EQ(Colonne(f, TListFact::ColDesignation), attendu);
        EXPECT_EQ(Colonne(f, TListFact::ColPositionSerie), (QStringList{u"1"_s, u"2"_s, u"2"_s, u"3"_s}));
        EXPECT_EQ(TbLW(u"TbLg_Designation"_s), attendu);
        // Five at 20,00 make 100,00; with 10,00 for Papier and 90,00 for Classeurs the document
        // comes to 200,00.
        EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColTotalHt, 2), u"100,00"_s);
        EXPECT_EQ(f.LblTotHT->Caption(), u"200,00"_s);

        // The last series ends the grid.
        host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
            EXPECT_EQ(d.EdtIdLnModif->Text(), u"3"_s);
            EXPECT_EQ(d.EdtLnDer->Text(), u"D"_s);
            d.EdtCom1->SetText(u"Bleus"_s);
            d.sBtnValidModif->click();
        });
        // Classeurs is now row 3, since the added title pushed it down from row 2. Enter must open
        // the dialog just as the double click did.
        f.NextGrid1->SetSelectedRow(3);
        QTest::keyClick(f.NextGrid1, Qt::Key_Return);
        EXPECT_EQ(TbLW(u"TbLg_Position_TypLgn"_s), (QStringList{u"P"_s, u"T"_s, u"P"_s, u"P"_s, u"C1"_s}));
    });
}

TEST_F(EditorLinesTest, AChangedLineIncludingVatAsksAboutAZeroTotal)
{
    Editeur(
        [&](TListFact &f) {
            // First adds one unit at 12 including VAT, so that the second dialog has a line to
            // modify.
            host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
                d.EdtEcrLgDesignation->SetText(u"Abonnement"_s);
                Taux(d, 1);
                Saisir(d.EdtQte, u"1"_s);
                Saisir(d.EdtPrxUnitTTC, u"12"_s);
                d.BtnValidB->click();
            });
            f.BtnAjoutLigne->click();
            host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
                EXPECT_EQ(d.EdtPrxUnitTTC->Text(), u"12,00"_s);
                Saisir(d.EdtPrxUnitTTC, u"0"_s);
                // The answer is No, so the zero total is not accepted and the dialog stays open
                // with the line unsaved.
                host.Answer(ui::mrNo);
                d.sBtnValidModif->click();
                EXPECT_EQ(Textes().back(), u"Le Total de la ligne est égal à 0. Voulez-vous valider et continuer ?"_s);
                EXPECT_TRUE(d.isVisible());
                d.NxToolBtnAnnuler->click();
            });
            f.NextGrid1->SetSelectedRow(0);
            f.BtnModifLigne->click();
            // Cancelling after the refused zero must leave the total of the first entry in the
            // grid.
            EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColTotalTtc, 0), u"12,00"_s);
        },
        u"TTC"_s);
}

TEST_F(EditorLinesTest, ASeriesTheWorkTableRefusesLeavesGridAndWorkTableAsTheyWere)
{
    // Too long for the unit column of TbLW: the last rewrite names the cell.
    Exec(u"INSERT INTO TbUnite (Designation, Visible) VALUES ('Kilogrammes nets', 'Y')"_s);
    Editeur([&](TListFact &f) {
        Produit(f, u"Papier"_s, u"1"_s, u"10"_s);
        Produit(f, u"Encre"_s, u"2"_s, u"20"_s);
        Produit(f, u"Classeurs"_s, u"3"_s, u"30"_s);
        const QStringList attendu{u"Papier"_s, u"Encre"_s, u"Classeurs"_s};
        host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
            // A check that fails stops before the grid is touched.
            d.EdtEcrLgDesignation->SetText(QString());
            d.sBtnValidModif->click();
            // The message is compared at the moment the check fails, while the dialog is still
            // open, and the grid must already be known to be unchanged.
            EXPECT_TRUE(Textes().back().startsWith(u"Saisir un nom de produit / service."_s));
            EXPECT_EQ(Colonne(f, TListFact::ColDesignation), attendu);
            d.EdtEcrLgDesignation->SetText(u"Encre noire"_s);
            d.CbxChoixUnite->SetItemIndex(d.CbxChoixUnite->findText(u"Kilogrammes nets"_s));
            d.CbxChoixUniteChange();
            Saisir(d.EdtQte, u"4"_s);
            d.sBtnValidModif->click();
            // The unit has 16 characters against the 12 allowed. The message counts rows from one,
            // so grid row 1 is named as Ligne 2.
            EXPECT_EQ(Textes().back(),
                      u"Ligne 2, cellule « Unité » : « Kilogrammes nets » a plus de 12 caractères."_s);
            // A refused write keeps the dialog open, so the entry can be corrected; the script has
            // to cancel it to go on.
            EXPECT_TRUE(d.isVisible());
            d.NxToolBtnAnnuler->click();
        });
        f.NextGrid1->SetSelectedRow(1);
        f.BtnModifLigne->click();
        // A new series that TbLW refuses is not kept either.
        host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
            d.EdtEcrLgDesignation->SetText(u"Sucre"_s);
            Taux(d, 1);
            d.CbxChoixUnite->SetItemIndex(d.CbxChoixUnite->findText(u"Kilogrammes nets"_s));
            d.CbxChoixUniteChange();
            Saisir(d.EdtQte, u"1"_s);
            Saisir(d.EdtPU, u"2"_s);
            d.BtnValidB->click();
            EXPECT_TRUE(d.isVisible());
            d.NxToolBtnAnnuler->click();
        });
        f.BtnAjoutLigne->click();
        EXPECT_EQ(Colonne(f, TListFact::ColDesignation), attendu);
        // The quantity of Encre is back at 2,00 although 4 was entered, and the total is still 10
        // + 40 + 90 = 140,00.
        EXPECT_EQ(Colonne(f, TListFact::ColQte), (QStringList{u"1,00"_s, u"2,00"_s, u"3,00"_s}));
        EXPECT_EQ(TbLW(u"TbLg_Designation"_s), attendu);
        EXPECT_EQ(f.LblTotHT->Caption(), u"140,00"_s);
    });
}

TEST_F(EditorLinesTest, TheEntryOptionIsKeptPerCompany)
{
    // Must be written before the editor opens, which sets its option from it. N stands for
    // choosing from the list and Y for free entry.
    EcritRegistreDoss(u"RbtnChxListeYN"_s, u"N"_s);
    Editeur([&](TListFact &f) {
        EXPECT_TRUE(f.RbtnListe->Checked());
        // Refusing the change has to put the list option back, although the click itself had
        // selected the other one, and must leave the stored value alone.
        host.Answer(ui::mrNo);
        f.RbtnLibre->click();
        EXPECT_EQ(host.Dialogs().back().Title, u"Changement"_s);
        EXPECT_TRUE(host.Dialogs().back().Text.startsWith(u"Activer la saisie libre des produits et services..."_s));
        EXPECT_TRUE(f.RbtnListe->Checked());
        EXPECT_EQ(LectRegistreDoss(u"RbtnChxListeYN"_s), u"N"_s);
        host.Answer(ui::mrYes);
        f.RbtnLibre->click();
        EXPECT_TRUE(f.RbtnLibre->Checked());
        EXPECT_EQ(LectRegistreDoss(u"RbtnChxListeYN"_s), u"Y"_s);
    });
}

TEST_F(EditorLinesTest, MenusOfTheGrid)
{
    Editeur([&](TListFact &f) {
        EXPECT_EQ(Menu(*f.PopMenuListFact), (QStringList{u"Style"_s, u"-"_s, u"Ajout Ligne"_s, u"-"_s,
                                                          u"Modifier ..."_s, u"Supprimer ..."_s, u"-"_s,
                                                          u"Décaler vers le haut ..."_s, u"Décaler vers le bas ..."_s}));
        EXPECT_EQ(Menu(*f.PopMenuVide), (QStringList{u"Ajout Ligne"_s, u"-"_s, u"Insertion ligne ..."_s}));
    });
}

} // namespace
