/*
 * Tests the document editor from its opening to its closing: the work table TbLW, VAT and totals,
 * the switch to a credit note, the style menu, the purchase split and the question asked on
 * leaving. Most tests build a hand-over with Remise, give it to Ouvrir with a script, and fill the
 * grid through Produit and Ligne. Those helpers change cells only, so the usual order is to fill
 * the grid, write it with LW_Vers_TBProv, then call CalcTvaSql and read the captions. One test
 * reaches the editor through the header step instead.
 */
#include <QTest>

#include "app/principal/registry_store.h"
#include "documents/editor/frm_list_fact.h"
#include "tests/documents/editor_entry.h"
#include "tests/documents/header_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The static helpers work on whatever editor they are given, so they also serve the test that lets
// the header step open it.
class EditorTest : public HeaderTest {
protected:
    void TearDown() override
    {
        // Makes a problem recorded by the host fail the test even if all its own expectations
        // held. It is read before the base class tears down.
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
        HeaderTest::TearDown();
    }
    // The hand-over of a new document of a kind, on series TbTva002.
    static TRemiseEditeur Remise(int Kind, const QString &Base = u"HT"_s)
    {
        TRemiseEditeur r;
        r.IdNumDoc = u"42"_s;
        r.LblIdSeq = u"3"_s;
        // Kind is the plain number of the document type: the tests use 1 for an invoice, 3 for a
        // quote, 5 for an order and 9 for a purchase invoice.
        r.Sorte = static_cast<TSorteDoc>(Kind);
        // C marks a creation, which is what makes the editor ask before it drops lines on closing.
        r.IdTypeAction = u"C"_s;
        r.IdSelectTva = Base;
        r.IdNomTableTva = u"TbTva002"_s;
        r.LblDateDoc = u"02/03/2026"_s;
        r.LblTxtNmCltFr = u"Boulangerie Martin"_s;
        return r;
    }
    // Opens the editor; the script works it and closes it.
    void Ouvrir(const TRemiseEditeur &R, const std::function<void(TListFact &)> &Script)
    {
        // Registered before OuvrirEditeur opens the form, since the script runs while that call is
        // in progress.
        host.OnForm<TListFact>([&](TListFact &f) {
            Script(f);
            // A script may already have closed the editor itself; then there is nothing left to
            // answer or close.
            if (!f.isVisible())
                return;
            // Closing asks for confirmation only for a new document with lines, so the answer is
            // queued only in that case.
            if (f.NextGrid1->RowCount() > 0 && f.IdTypeAction == u"C"_s)
                host.Answer(ui::mrYes);
            f.Close();
        });
        OuvrirEditeur(R);
    }
    // A product row of the grid: series, VAT code and the total of the basis.
    static void Produit(TListFact &f, int Serie, const QString &Code, const QString &Total, bool Ttc = false)
    {
        // The total goes into the column of the document's price basis, excluding VAT unless Ttc
        // is set. The other amounts of the row stay empty, because the tests only need what the
        // VAT calculation starts from.
        const int r = f.NextGrid1->AddRow();
        f.NextGrid1->SetCell(TListFact::ColNmIdDoc, r, f.IdNumDoc->Caption());
        f.NextGrid1->SetCell(TListFact::ColLibre, r, u"2"_s);
        f.NextGrid1->SetCell(TListFact::ColPositionSerie, r, QString::number(Serie));
        f.NextGrid1->SetCell(TListFact::ColPositionTypLgn, r, u"P"_s);
        f.NextGrid1->SetCell(TListFact::ColPositionOdd, r, u"1"_s);
        f.NextGrid1->SetCell(TListFact::ColDesignation, r, u"Article "_s + QString::number(Serie));
        f.NextGrid1->SetCell(TListFact::ColCodeTva, r, Code);
        f.NextGrid1->SetCell(Ttc ? TListFact::ColTotalTtc : TListFact::ColTotalHt, r, Total);
    }
    static void Ligne(TListFact &f, int Serie, const QString &Type)
    {
        // A text row has neither a VAT code nor an amount, which lets tests check that such rows
        // stay out of the totals.
        const int r = f.NextGrid1->AddRow();
        f.NextGrid1->SetCell(TListFact::ColNmIdDoc, r, f.IdNumDoc->Caption());
        f.NextGrid1->SetCell(TListFact::ColPositionSerie, r, QString::number(Serie));
        f.NextGrid1->SetCell(TListFact::ColPositionTypLgn, r, Type);
        f.NextGrid1->SetCell(TListFact::ColDesignation, r, u"Texte d'une ligne"_s);
    }
    static QStringList Cellules(const ui::Grid &g, int Colonne)
    {
        QStringList l;
        for (int r = 0; r < g.RowCount(); ++r)
            l << g.Cell(Colonne, r);
        return l;
    }
};

TEST_F(EditorTest, OpeningEmptiesTheWorkTableAndSeriesFollowTheHighest)
{
    // A row left over from earlier work, with series 5. Opening must remove it, so numbering
    // starts at 1 and not at 6.
    Exec(u"INSERT INTO TbLW (TbLg_NmIdDoc, TbLg_Position_Serie) VALUES (1, 5)"_s);
    Ouvrir(Remise(3), [&](TListFact &f) {
        EXPECT_EQ(f.windowTitle(), u"Création / Modification d'un devis."_s);
        EXPECT_EQ(f.GroupHeadLF->Caption(), u"  DEVIS - CRÉATION"_s);
        EXPECT_EQ(f.NxHeaderPanel1->Caption(), QString(32, u' ') + u">   Total Devis   <"_s);
        EXPECT_EQ(f.LblTxtNmCltFr->Caption(), u"Boulangerie Martin"_s);
        EXPECT_EQ(Values(u"SELECT Count(*) FROM TbLW"_s), QStringList{u"0"_s});
        EXPECT_EQ(f.FctIdSerie(), 1);
        // The gap between 2 and 7 is not filled: the next number is the highest plus one, so 8.
        for (int s : {1, 2, 7})
            Ligne(f, s, u"T"_s);
        ASSERT_TRUE(f.LW_Vers_TBProv(0));
        EXPECT_EQ(f.FctIdSerie(), 8);
        // With prices excluding VAT only the matching total column is shown; the other one is
        // hidden.
        EXPECT_FALSE(f.NextGrid1->isColumnHidden(TListFact::ColTotalHt));
        EXPECT_TRUE(f.NextGrid1->isColumnHidden(TListFact::ColTotalTtc));
    });
}

TEST_F(EditorTest, VatIsRoundedOncePerRateAndTextRowsDoNotCount)
{
    Ouvrir(Remise(1), [&](TListFact &f) {
        // With text rows alone there must be no VAT line at all, and the total must be zero rather
        // than empty.
        Ligne(f, 1, u"T"_s);
        Ligne(f, 2, u"SL"_s);
        ASSERT_TRUE(f.LW_Vers_TBProv(0));
        f.CalcTvaSql();
        EXPECT_EQ(f.LblTotTtc->Caption(), u"0,00"_s);
        EXPECT_EQ(f.NextGrid2->RowCount(), 0);
        // Code 1 is taxed at 20 %. Rounding each row would give 0,01 twice, so 0,02. Rounding once
        // on the sum gives 0,06 x 0,20 = 0,012, so 0,01, and a total of 0,07.
        Produit(f, 3, u"1"_s, u"0,03"_s);
        Produit(f, 4, u"1"_s, u"0,03"_s);
        ASSERT_TRUE(f.LW_Vers_TBProv(0));
        f.CalcTvaSql();
        ASSERT_EQ(f.NextGrid2->RowCount(), 1);
        EXPECT_EQ(f.NextGrid2->Cell(2, 0), u"0,06"_s);
        EXPECT_EQ(f.NextGrid2->Cell(3, 0), u"0,01"_s);
        EXPECT_EQ(f.LblTotTtc->Caption(), u"0,07"_s);
        // Going back to a comment row alone must clear the earlier amounts instead of leaving them
        // displayed.
        f.NextGrid1->ClearRows();
        Ligne(f, 1, u"C1"_s);
        ASSERT_TRUE(f.LW_Vers_TBProv(0));
        f.CalcTvaSql();
        EXPECT_EQ(f.LblTotHT->Caption(), u"0,00"_s);
    });
}

TEST_F(EditorTest, PricesIncludingVat)
{
    Ouvrir(Remise(3, u"TTC"_s), [&](TListFact &f) {
        EXPECT_FALSE(f.NextGrid1->isColumnHidden(TListFact::ColTotalTtc));
        // Here the amounts include VAT and the base is worked out backwards: 12,00 / 1,20 = 10,00
        // and 10,00 / 1,055 = 9,48 after rounding. VAT is the difference, 2,00 and 0,52, so base
        // and VAT always add up to the 22,00 entered.
        Produit(f, 1, u"1"_s, u"12,00"_s, true);
        Produit(f, 2, u"2"_s, u"10,00"_s, true);
        ASSERT_TRUE(f.LW_Vers_TBProv(0));
        f.CalcTvaSql();
        ASSERT_EQ(f.NextGrid2->RowCount(), 2);
        EXPECT_EQ(Cellules(*f.NextGrid2, 2), (QStringList{u"10,00"_s, u"9,48"_s}));
        EXPECT_EQ(Cellules(*f.NextGrid2, 3), (QStringList{u"2,00"_s, u"0,52"_s}));
        EXPECT_EQ(f.LblTotTtc->Caption(), u"22,00"_s);
    });
}

TEST_F(EditorTest, AnInvoiceBelowZeroIsACreditNote)
{
    Ouvrir(Remise(1), [&](TListFact &f) {
        EXPECT_EQ(f.GroupHeadLF->Caption(), u"  FACTURE - CRÉATION"_s);
        // A total of -100,00 excluding VAT becomes -120,00, and the sign alone turns the invoice
        // into a credit note: title, heading, label and EtatDocAvoir change together.
        Produit(f, 1, u"1"_s, u"-100,00"_s);
        ASSERT_TRUE(f.LW_Vers_TBProv(0));
        f.CalcTvaSql();
        EXPECT_EQ(f.LblTotTtc->Caption(), u"-120,00"_s);
        EXPECT_EQ(f.windowTitle(), u"Création / Modification d'un avoir."_s);
        EXPECT_TRUE(f.LblAvoir->isVisibleTo(&f));
        EXPECT_TRUE(f.EtatDocAvoir);
        EXPECT_EQ(f.GroupHeadLF->Caption(), u"  AVOIR - CREATION"_s);
        // Zero is not below zero, so the document must become an invoice again, with each of those
        // marks undone.
        f.NextGrid1->SetCell(TListFact::ColTotalHt, 0, u"0,00"_s);
        ASSERT_TRUE(f.LW_Vers_TBProv(0));
        f.CalcTvaSql();
        EXPECT_FALSE(f.EtatDocAvoir);
        EXPECT_EQ(f.windowTitle(), u"Création / Modification d'une facture."_s);
        EXPECT_FALSE(f.LblAvoir->isVisibleTo(&f));
    });
}

TEST_F(EditorTest, TheWorkTableKeepsItsRowsWhenARewriteFails)
{
    Ouvrir(Remise(1), [&](TListFact &f) {
        // A first write that succeeds gives TbLW a row to keep when the second one fails.
        Produit(f, 1, u"1"_s, u"10,00"_s);
        ASSERT_TRUE(f.LW_Vers_TBProv(0));
        Produit(f, 2, u"1"_s, u"5,00"_s);
        // Too long for TbLg_Position_TypLgn.
        f.NextGrid1->SetCell(TListFact::ColPositionTypLgn, 1, u"PPPPPPPP"_s);
        // Eight characters do not fit the five allowed. The failed rewrite must leave the single
        // row of series 1, neither emptying the table nor adding part of the new rows.
        EXPECT_FALSE(f.LW_Vers_TBProv(0));
        EXPECT_EQ(Textes().back(), u"Ligne 2, cellule « Position_TypLgn » : « PPPPPPPP » a plus de 5 caractères."_s);
        EXPECT_EQ(Values(u"SELECT TbLg_Position_Serie FROM TbLW"_s), QStringList{u"1"_s});
    });
}

TEST_F(EditorTest, ClosingANewDocumentWithLinesAsksAndNoKeepsItOpen)
{
    Ouvrir(Remise(1), [&](TListFact &f) {
        Produit(f, 1, u"1"_s, u"10,00"_s);
        // Each answer is queued before the Close that asks for it. No must keep the editor open
        // and leave N in GlobDdeAbandonLigneCreationYN.
        host.Answer(ui::mrNo);
        f.Close();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(host.Dialogs().back().Title, u"Abandon"_s);
        EXPECT_EQ(f.GlobDdeAbandonLigneCreationYN, u"N"_s);
        host.Answer(ui::mrYes);
        f.Close();
    });
}

TEST_F(EditorTest, StyleMenuTogglesTheSelectedLine)
{
    Ouvrir(Remise(1), [&](TListFact &f) {
        Produit(f, 1, u"1"_s, u"10,00"_s);
        // Style code 3 includes bold. Switching bold off gives 8, the value RecupNvellePresMn(3,
        // 1) returns.
        f.NextGrid1->SetCell(TListFact::ColPositionOdd, 0, u"3"_s);
        f.NextGrid1->SetSelectedRow(0);
        // Opening the menu is what reads the style of the selected row into IdBarStyle and the
        // check marks, so it has to come before the entry is triggered.
        f.PopMenuListFactPopup();
        EXPECT_EQ(f.IdBarStyle, 3);
        EXPECT_TRUE(f.MnGras->isChecked());
        f.MnGras->trigger();
        EXPECT_EQ(f.NextGrid1->Cell(TListFact::ColPositionOdd, 0), u"8"_s);
    });
}

TEST_F(EditorTest, PurchaseSplitLeftToShare)
{
    Ouvrir(Remise(9), [&](TListFact &f) {
        EXPECT_EQ(f.windowTitle(), u"Enregistrement facture achat."_s);
        // Gives each of the 24 charges a label and a grid row at the same index, all at zero, so
        // only the amounts set below count.
        for (int i = 0; i < 24; ++i) {
            f.LstCharges << u"Ligne %1"_s.arg(i + 1);
            Produit(f, i + 1, u"1"_s, u"0,00"_s);
        }
        f.EdtAchTTCFre->SetText(u"120,00"_s);
        // Rows 3 and 0 together use up the 120,00 of the supplier's invoice: 120 - 100 - 20 = 0,
        // shown in green, and going on is allowed. The 20,00 of row 0 counts in the split but not
        // in LblTotHT, which stays at 100,00.
        f.NextGrid1->SetCell(TListFact::ColTotalHt, 3, u"100,00"_s);
        f.NextGrid1->SetCell(TListFact::ColTotalHt, 0, u"20,00"_s);
        f.CalcTvaSql();
        EXPECT_EQ(f.EdtAchRestRep->Text(), u"0,00"_s);
        EXPECT_EQ(f.EdtAchRestRep->Color(), QColor(0, 255, 0));
        EXPECT_EQ(f.AccordPassageResteRepYN, u"Y"_s);
        EXPECT_EQ(f.LblTotHT->Caption(), u"100,00"_s);
        // With 90,00 in row 3, 120 - 90 - 20 leaves 10,00 to share. The field changes colour and
        // AccordPassageResteRepYN goes back to N.
        f.NextGrid1->SetCell(TListFact::ColTotalHt, 3, u"90,00"_s);
        f.CalcTvaSql();
        EXPECT_EQ(f.EdtAchRestRep->Text(), u"10,00"_s);
        EXPECT_EQ(f.EdtAchRestRep->Color(), QColor(249, 134, 134));
        EXPECT_EQ(f.AccordPassageResteRepYN, u"N"_s);
    });
}

TEST_F(EditorTest, FromTheHeaderStepToTheEditorAndItsTotals)
{
    Exec(u"DELETE FROM TbLgFr"_s);
    Client(u"5"_s, u"Boulangerie Martin"_s, u"75011"_s, u"Paris"_s);
    EcritRegistreDoss(u"Doss_NmTableTxAncienChgtTva"_s, u"TbTva002"_s);
    EcritRegistreDoss(u"Doss_GererChgtTxTvaYN"_s, u"N"_s);
    // The scripts are nested as the forms are: the editor's script is registered from within the
    // header's, before the button that opens the editor is clicked.
    host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &h) {
        ChoisirClientEtDater(h, u"Boulangerie Martin"_s);
        host.OnForm<TListFact>([&](TListFact &f) {
            EXPECT_EQ(f.IdNumDoc->Caption(), u"1"_s);
            EXPECT_EQ(f.LblIdCltFr->Caption(), u"5"_s);
            EXPECT_EQ(f.Entete, &h);
            Produit(f, 1, u"1"_s, u"100,00"_s);
            Produit(f, 2, u"2"_s, u"30,00"_s);
            ASSERT_TRUE(f.LW_Vers_TBProv(0));
            f.CalcTvaSql();
            EXPECT_EQ(f.NextGrid2->RowCount(), 2);
            // TbStTva holds one row per VAT rate. 100 at 20 % gives 20 and 30 at 5,5 % gives 1,65,
            // and the three captions are the sums of these rows: 130,00, 21,65 and 151,65.
            EXPECT_EQ(Values(u"SELECT TbStTva_TotHT FROM TbStTva ORDER BY TbStTva_TotHT"_s),
                      (QStringList{u"30"_s, u"100"_s}));
            EXPECT_EQ(Values(u"SELECT TbStTva_TotTVA FROM TbStTva ORDER BY TbStTva_TotHT"_s),
                      (QStringList{u"1,65"_s, u"20"_s}));
            EXPECT_EQ(Values(u"SELECT TbStTva_TotTTC FROM TbStTva ORDER BY TbStTva_TotHT"_s),
                      (QStringList{u"31,65"_s, u"120"_s}));
            EXPECT_EQ(f.LblTotHT->Caption(), u"130,00"_s);
            EXPECT_EQ(f.LblTotTva->Caption(), u"21,65"_s);
            EXPECT_EQ(f.LblTotTtc->Caption(), u"151,65"_s);
            host.Answer(ui::mrNo);
            f.Close();
            EXPECT_TRUE(f.isVisible());
            host.Answer(ui::mrYes);
            f.Close();
        });
        h.NxToolButton6->click();
        // Back in the header step, which needs a Yes of its own before it closes.
        host.Answer(ui::mrYes);
        h.Close();
    });
    // Opens the header step for a new invoice. It comes last because everything the forms will do
    // has to be registered by then.
    TFormOpeners::Instance().Open(principal, formes::SaisieEntete,
                                  {{u"IdTypeDocTrait"_s, u"1"_s}, {u"EdtTypeAction"_s, u"C"_s}, {u"IdTypeTiers"_s, u"1"_s}});
}

// Not a check: with QUIVANE_SHOTS set to a folder, pictures of the editor
// for an invoice and an order at both sizes.
TEST_F(EditorTest, Pictures)
{
    const QString folder = qEnvironmentVariable("QUIVANE_SHOTS");
    for (int kind : {1, 5})
        Ouvrir(Remise(kind), [&](TListFact &f) {
            Produit(f, 1, u"1"_s, u"100,00"_s);
            ASSERT_TRUE(f.LW_Vers_TBProv(0));
            f.CalcTvaSql();
            f.ReclasstLW(1, 0, 0);
            // Two kinds at two sizes make four pictures, named after the kind and the width, as in
            // editeur_1_1384.png. Without a folder each one is still rendered and checked, but not
            // saved.
            for (const QSize &s : {QSize(1384, 761), QSize(1060, 660)}) {
                f.resize(s);
                const QPixmap shot = f.grab();
                EXPECT_FALSE(shot.isNull());
                if (!folder.isEmpty())
                    shot.save(u"%1/editeur_%2_%3.png"_s.arg(folder).arg(kind).arg(s.width()));
            }
        });
}

} // namespace
