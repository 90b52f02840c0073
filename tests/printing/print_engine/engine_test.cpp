/*
 * Runs whole print jobs against a test database and checks the pages, the PDF files, the windows
 * shown and the printed mark left on the invoice. A test calls MiseEnPage, alters rows with Exec
 * or ExecImp, then either renders an engine with Rendu and reads its recorded texts, or calls
 * Imprimer, which goes through the real windows. Those windows are modal, so the scripts given to
 * host.OnForm and the answers given to host.Answer must be registered before the call that opens
 * them. Dialogs collect in the host over a whole test, which is why counts grow or start from a
 * remembered size.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include "app/windows/frm_gauge.h"
#include "db/access/database.h"
#include "platform/canvas/page_canvas.h"
#include "platform/canvas/page_painter.h"
#include "platform/canvas/pdf_view_pane.h"
#include "platform/canvas/preview_view.h"
#include "printing/frm_main_form_xx.h"
#include "printing/frm_print_range.h"
#include "printing/frm_save_pdf.h"
#include "printing/print_engine/main_form.h"
#include "printing/print_engine/print_fixture.h"
#include "support/failed_save.h"

#include <QCheckBox>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// Adds to the layout fixture the means to read the printed mark, read recorded texts, render
// without a window and replace the invoice's lines. The tests work on invoice 1.
class EngineTest : public PrintLayoutTest {
protected:
    // Gives 'Y' once the invoice counts as printed. Tests set it to 'N' first, so that a 'Y' can
    // only come from the run itself.
    QString Edite() { return Values(u"SELECT TbDoc_Edite FROM TbFre WHERE TbDoc_NmIdDoc = 1"_s).value(0); }

    // All texts recorded on the pages of the engine, page by page.
    static QStringList Textes(TMainForm &f)
    {
        // Texts are joined with bars, so a test that adds a bar at both ends of a page can look
        // for a whole text: "|0,00|" does not match inside "|20,00|".
        QStringList pages;
        for (int i = 0; i < f.Pages().PageCount(); ++i) {
            QStringList t;
            for (const auto &op : f.Pages().Page(i).Operations)
                if (op.What == canvas::Operation::Text)
                    t << op.Texte;
            pages << t.join(u'|');
        }
        return pages;
    }
    // A prepared and rendered engine for invoice Id.
    std::unique_ptr<TMainForm> Rendu(int Id, int Kind = 1)
    {
        // FormCreation prepares the job and Rendre then draws its pages; the order matters. No
        // preview opens, and the caller owns the engine.
        auto f = ui::Form::Create<TMainForm>(principal);
        f->FormCreation(TravailImpression({Id}, 1, static_cast<TSorteDoc>(Kind), u"N"_s));
        f->Rendre();
        return f;
    }
    // The invoice's lines become Nombre comment lines.
    void AjouterLignes(int Nombre)
    {
        // The product lines go too, which leaves an invoice without amounts. Numbering starts at
        // 100, so 26 lines run from "Ligne 100" to "Ligne 125"; arg fills both places marked %1
        // with the same number.
        Exec(u"DELETE FROM TbLgFr WHERE TbLg_NmIdDoc = 1"_s);
        for (int i = 0; i < Nombre; ++i)
            Exec(u"INSERT INTO TbLgFr (TbLg_NmIdDoc, TbLg_NmIdCltFeur, TbLg_Libre, TbLg_Position_Serie, "
                 u"TbLg_Position_TypLgn, TbLg_Designation) VALUES (1, 1, 0, %1, 'C1', 'Ligne %1')"_s.arg(100 + i));
    }

    QTemporaryDir dir;
};

TEST_F(EngineTest, ExampleInvoiceSavedAsPdfIsARealInvoiceAndMarkedPrinted)
{
    MiseEnPage();
    Exec(u"UPDATE TbFre SET TbDoc_Edite = 'N' WHERE TbDoc_NmIdDoc = 1"_s);
    const QString path = dir.filePath(u"facture"_s);
    host.OnForm<TMainForm>([&](TMainForm &f) {
        // Registered inside the main form's script because the click below opens the save dialog
        // and returns only once it is closed.
        host.OnForm<TFrmSavePdf>([&](TFrmSavePdf &s) {
            EXPECT_EQ(s.Caption(), u"Save As PDF"_s);
            s.Dialogue->selectFile(path);
            // accept is protected in QFileDialog; calling it by name through the meta-object gets
            // round that.
            QMetaObject::invokeMethod(s.Dialogue, "accept");
        });
        f.SBtnCreerPdf->click();
        f.SetModalResult(ui::mrOk);
    });
    EXPECT_EQ(Imprimer(1, 1, TAffichage::Apercu), kPagesSorties) << "the caller learns that the pages left";
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
    // The name was chosen without an extension, and the file must be found with .pdf added.
    const QString pdf = path + u".pdf"_s;
    // Reported before the check on the file, so that a failed run shows the engine's own message
    // and not just a missing PDF.
    for (const auto &d : host.Dialogs())
        ADD_FAILURE() << d.Title.toStdString() << ": " << d.Text.toStdString();
    ASSERT_TRUE(QFileInfo::exists(pdf)) << host.Forms().join(u',').toStdString();
    // Reading the text back with an outside tool shows that the PDF holds real characters and not
    // a picture of the page.
    const QString text = Sortie(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    for (const QString &expected :
         {u"FACTURE"_s, u"00001"_s, u"20/08/2021"_s, u"EXEMPLE DE CLIENT"_s, u"NOUVEAU PRODUIT - EXEMPLE"_s,
          u"20,00"_s, u"29 076,60"_s, u"5 815,32"_s, u"34 891,92"_s, u"NET A PAYER (en euro)"_s, u"2 300,00"_s,
          u"12,90"_s, u"Page: 1 sur 1"_s, u"P.U H.T"_s, u"Total H.T"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // A4 is 210 x 297 mm, which at 72 points to the inch gives 595 x 842.
    EXPECT_TRUE(Sortie(u"pdfinfo"_s, {pdf}).contains(u"595 x 842 pts (A4)"_s));
    EXPECT_EQ(Edite(), u"Y"_s);
    // Only when the variable is set is the page also saved as an image, for a person to look at;
    // no check depends on it.
    if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
        Sortie(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"80"_s, pdf, QString::fromLocal8Bit(shots) + u"/facture"_s});
}

// A PDF that cannot be written whole (a full disk): the engine says so, keeps
// the file that was there and marks nothing printed. An invoice of one
// comment line makes a PDF that fits in the buffer a file fills before its
// first write: the failure comes at the last flush.
TEST_F(EngineTest, APdfThatCannotBeWrittenIsReportedAndMarksNothingPrinted)
{
    MiseEnPage();
    AjouterLignes(1);
    testsupport::ExpectFailedSavesRefused("facture.pdf", std::string("abc"), [&](const std::string &Path, rlim_t Limit) {
        // The script may run more than once, and a run that succeeded leaves 'Y' behind.
        Exec(u"UPDATE TbFre SET TbDoc_Edite = 'N' WHERE TbDoc_NmIdDoc = 1"_s);
        const QString pdf = QString::fromStdString(Path);
        // Remembers how many dialogs earlier runs left, so that only those of this run are
        // searched.
        const std::size_t shown = host.Dialogs().size();
        host.OnForm<TMainForm>([&](TMainForm &f) {
            host.Answer(ui::mrYes); // the file is replaced
            {
                // A file size limit holds for the whole process, so it covers the button click
                // alone; the database and the closing of the form work without it.
                const testsupport::FileSizeLimit limit(Limit);
                BoutonPdf(f, pdf);
            }
            f.SetModalResult(ui::mrOk);
        });
        const bool left = Imprimer(1, 1, TAffichage::Apercu) == kPagesSorties;
        bool told = false;
        for (std::size_t i = shown; i < host.Dialogs().size(); ++i)
            told = told || host.Dialogs()[i].Text == u"Le fichier PDF n'a pas pu être écrit :\r"_s + pdf;
        const bool marked = Edite() == u"Y"_s;
        // Exactly one of the two must hold. Both would mark a lost invoice as printed, and neither
        // would lose it without a word.
        EXPECT_NE(told, marked) << "told of a failure and marked printed, or neither";
        EXPECT_EQ(left, marked) << "the caller learns that the pages left";
        // Tells the helper whether the engine took this save for a success.
        return marked && !told;
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
}

// The rows the engine reads by named columns: TbCalcul's whole, in its
// table's order, since the batch layouts address the values by position;
// the header's, the address's and a batch party's card's, each a column of
// every table they are read from.
TEST_F(EngineTest, TheColumnsTheEngineNamesAreThoseOfItsTables)
{
    const auto liste = [](const auto &Noms) {
        QStringList l;
        for (const char *n : Noms)
            l << QString::fromLatin1(n);
        return l;
    };
    // Comparing the lists checks count, names and order together; the loop below only asks that
    // each name exists, wherever it stands in its table.
    EXPECT_EQ(ColumnNames(u"TbCalcul"_s), liste(calcul::kColonnes));
    const struct {
        const char16_t *Table;
        QStringList Colonnes;
    } cas[] = {{u"TbFre", liste(doc::kColonnes)},       {u"TbBdC", liste(doc::kColonnes)},
               {u"TbAdr", liste(adresse::kColonnes)},   {u"TbCLT", liste(fiche_lot::kColonnes)},
               {u"TbFR", liste(fiche_lot::kColonnes)}};
    for (const auto &c : cas) {
        const QString table = QString::fromUtf16(c.Table);
        const QStringList colonnes = ColumnNames(table);
        for (const QString &nom : c.Colonnes)
            EXPECT_TRUE(colonnes.contains(nom)) << table.toStdString() << " " << nom.toStdString();
    }
}

TEST_F(EngineTest, PreviewClosedWithoutPrintingMarksNothing)
{
    MiseEnPage();
    Exec(u"UPDATE TbFre SET TbDoc_Edite = 'N' WHERE TbDoc_NmIdDoc = 1"_s);
    host.OnForm<TMainForm>([](TMainForm &f) {
        EXPECT_EQ(f.Caption(), u"QVN - Impression de documents."_s);
        EXPECT_EQ(f.PrintPreview->PageCount(), 1);
        f.ZoomMenu(100);
        // The menu's figure is not the preview's own: 100 becomes 104, and 200 becomes 159.
        EXPECT_EQ(f.PrintPreview->Zoom(), 104);
        f.ZoomMenu(200);
        EXPECT_EQ(f.PrintPreview->Zoom(), 159);
        // Brings the menu's state up to date before it is read. The check that follows expects a
        // machine without a printer.
        f.MajMenuFichier();
        EXPECT_FALSE(f.ActImprimer->isEnabled()) << "no printer here";
        f.SBtnSortir->click();
    });
    // Leaving through SBtnSortir sends no pages out, so the caller gets another result and the
    // mark stays 'N'.
    EXPECT_NE(Imprimer(1, 1, TAffichage::Apercu), kPagesSorties);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
    EXPECT_EQ(Edite(), u"N"_s);
}

TEST_F(EngineTest, LinesArePagedByTwentyFiveAndCopiesRepeatTheSequence)
{
    MiseEnPage();
    AjouterLignes(26);
    {
        auto f = Rendu(1);
        const QStringList pages = Textes(*f);
        ASSERT_EQ(pages.size(), 2);
        EXPECT_TRUE(pages[0].contains(u"Page: 1 sur 2"_s));
        EXPECT_TRUE(pages[1].contains(u"Page: 2 sur 2"_s));
        // The totals are on the last page only.
        EXPECT_FALSE(pages[0].contains(u"NET A PAYER"_s));
        EXPECT_TRUE(pages[1].contains(u"NET A PAYER (en euro)"_s));
        EXPECT_TRUE(pages[1].contains(u"Ligne 125"_s));
        EXPECT_FALSE(pages[1].contains(u"Ligne 124"_s)) << pages[1].toStdString();
    }
    Exec(u"UPDATE TbDoss SET TbDoss_DuplDoc1T = 1"_s);
    Exec(u"UPDATE TbCLT SET TbDCF_NbDupDoc1 = 2"_s);
    auto f = Rendu(1);
    // Two pages times three: the original and the customer's 2 copies. The 1 set in TbDoss is not
    // added, which would have made 8.
    EXPECT_EQ(f->Pages().PageCount(), 6);
}

TEST_F(EngineTest, TotalsComeFromTheScratchTableRefilledForEachDocumentBehindTheProgressWindow)
{
    MiseEnPage();
    // Rows a document entry left behind count for nothing.
    Exec(u"INSERT INTO TbStTva (TbStTva_TotHT, TbStTva_TotTVA, TbStTva_TotTTC) VALUES (1000, 200, 1200)"_s);
    TFrmGauge gauge;
    // The engine reaches the progress window through this global pointer. It points to a local
    // object, so it is cleared again before the test ends.
    FrmGauge = &gauge;
    QStringList journal;
    auto f = ui::Form::Create<TMainForm>(principal);
    // Set before FormCreation so that the journal holds the job's statements from the start. The
    // list is declared before the engine and so outlives it.
    f->JournalSql = &journal;
    // The same invoice twice makes two documents: two steps on the gauge, two pages and two
    // refills of the scratch table.
    f->FormCreation(TravailImpression({1, 1}, 1, sortes::Facture, u"N"_s));
    f->Rendre();
    FrmGauge = nullptr;
    EXPECT_FALSE(gauge.isVisible());
    EXPECT_EQ(gauge.ProgressBar1->maximum(), 2);
    EXPECT_EQ(gauge.ProgressBar1->value(), 2);

    const QStringList pages = Textes(*f);
    ASSERT_EQ(pages.size(), 2);
    for (const QString &page : pages)
        for (const QString &total : {u"|29 076,60|"_s, u"|5 815,32|"_s, u"|34 891,92|"_s})
            EXPECT_TRUE((u"|"_s + page + u"|"_s).contains(total)) << total.toStdString() << " " << page.toStdString();
    EXPECT_EQ(journal.count(u"TRUNCATE TABLE \"TbStTva\""_s), 2);
    // One row is left, that of the last document. Had the earlier rows stayed, the 1000 inserted
    // above would have gone into the totals.
    EXPECT_EQ(Values(u"SELECT TbStTva_TotHT FROM TbStTva"_s).size(), 1);
    EXPECT_EQ(Values(u"SELECT TbStTva_TotTTC FROM TbStTva"_s).value(0), u"34891,92"_s);
    // The amounts go into SQL in the form the separator setting asks for.
    for (const auto &[separateur, ligne] :
         {std::pair{u"N"_s, u"'29076.60','5815.32','34891.92')"_s}, std::pair{u"Y"_s, u"'29076,60','5815,32','34891,92')"_s}}) {
        // The setting changes only how amounts are written into SQL, 34891.92 for N and 34891,92
        // for Y. The page must show 34 891,92 either way, so reading back has to cope with both.
        principal.OK_DECIMAL_THOUSND_YN = separateur;
        QStringList suite;
        auto g = ui::Form::Create<TMainForm>(principal);
        g->JournalSql = &suite;
        g->FormCreation(TravailImpression({1}, 1, sortes::Facture, u"N"_s));
        g->Rendre();
        EXPECT_TRUE(suite.contains(u"INSERT INTO TbStTva ( TbStTva_TotHT , TbStTva_TotTVA , TbStTva_TotTTC  ) VALUES ( "_s +
                                   ligne))
            << suite.join(u'\n').toStdString();
        EXPECT_TRUE(Textes(*g).value(0).contains(u"|34 891,92|"_s)) << separateur.toStdString();
    }
}

// The scratch rows are filled in one transaction of the print's own, or in
// the caller's when one is open: that one is neither committed nor ended.
TEST_F(EngineTest, ScratchTableFilledInsideTheCallersTransactionLeavesItOpen)
{
    MiseEnPage();
    TKLDDatabase &db = *principal.KLDDatabase1;
    for (const bool appelant : {false, true}) {
        if (appelant)
            db.StartTransaction();
        auto f = Rendu(1);
        // Without a caller's transaction the engine must have ended its own; with one, it must
        // still be open for the caller to commit.
        EXPECT_EQ(db.InTransaction(), appelant);
        EXPECT_TRUE(Textes(*f).value(0).contains(u"|34 891,92|"_s)) << appelant;
        EXPECT_EQ(Values(u"SELECT TbStTva_TotTTC FROM TbStTva"_s), QStringList{u"34891,92"_s}) << appelant;
        if (appelant)
            db.Commit();
    }
}

TEST_F(EngineTest, DocumentWithoutProductLinesTotalsZeroAndLeavesTheScratchTableAlone)
{
    MiseEnPage();
    AjouterLignes(2);
    // A leftover row that must not be taken for this document's totals: reading it would print 1
    // 200,00.
    Exec(u"INSERT INTO TbStTva (TbStTva_TotHT, TbStTva_TotTVA, TbStTva_TotTTC) VALUES (1000, 200, 1200)"_s);
    auto f = Rendu(1);
    const QString page = u"|"_s + Textes(*f).value(0) + u"|"_s;
    // The three totals, HT, VAT and TTC. QString::count also counts overlapping matches, so
    // neighbours that share a bar, as in "|0,00|0,00|", are both found.
    EXPECT_EQ(page.count(u"|0,00|"_s), 3) << page.toStdString();
    EXPECT_FALSE(page.contains(u"1 200,00"_s));
}

TEST_F(EngineTest, CreditNoteAndReferencesByKind)
{
    MiseEnPage();
    // The document stays an invoice by kind; the negative total alone turns its titles into those
    // of a credit note.
    Exec(u"UPDATE TbFre SET TbDoc_Total_ttc = -12.5, TbDoc_Ccial = '3', TbDoc_NmIdCltFeur = 7 WHERE TbDoc_NmIdDoc = 1"_s);
    Exec(u"UPDATE TbCLT SET TbDCF_Nom = 'Lu'"_s);
    auto f = Rendu(1);
    const QString page = Textes(*f).value(0);
    EXPECT_TRUE(page.contains(u"|AVOIR|"_s)) << page.toStdString();
    EXPECT_TRUE(page.contains(u"TOTAL AVOIR (en euro)"_s));
    // Name, customer number and Ccial make up the reference, with both numbers padded to two
    // digits: 7 gives 07 and 3 gives 03.
    EXPECT_TRUE(page.contains(u"Lu-07/03"_s)) << page.toStdString();
}

TEST_F(EngineTest, DocumentValuesOutOfTheOrdinaryPrintTheirSafeForm)
{
    MiseEnPage();
    // TbDoss is an existing table, so the engine has to turn it down by name; a failing query
    // would not do it.
    Exec(u"UPDATE TbFre SET TbDoc_Ccial = NULL, TbDoc_NmIdCltFeur = 7, "
         u"TbDoc_NomTbTva = 'TbDoss' WHERE TbDoc_NmIdDoc = 1"_s);
    Exec(u"UPDATE TbCLT SET TbDCF_Nom = 'Lu'"_s);
    Exec(u"UPDATE TbDoss SET TbDoss_SigleTva = '', TbDoss_DeviseShort = ''"_s);
    auto f = Rendu(1);
    const QString page = u"|"_s + Textes(*f).value(0) + u"|"_s;
    // With Ccial null the reference stops after the customer number, without a slash. The emptied
    // currency falls back to "euro" in the title below.
    EXPECT_TRUE(page.contains(u"|Lu-07|"_s)) << page.toStdString();
    EXPECT_TRUE(page.contains(u"NET A PAYER (en euro)"_s)) << page.toStdString();
    // A series table the VAT list does not name is never read: no rate, so
    // the line, the VAT base, HT and TTC all show the same amount.
    EXPECT_EQ(page.count(u"|29 076,60|"_s), 4) << page.toStdString();
    EXPECT_FALSE(page.contains(u"5 815,32"_s));
}

TEST_F(EngineTest, DateThatDoesNotConvertStopsTheJobNamingTheDocument)
{
    MiseEnPage();
    // Month 13 and day 32: eight digits that look like a date but cannot be converted.
    Exec(u"UPDATE TbFre SET TbDoc_Edite = 'N', TbDoc_Date_Doc_Str = '20211332' WHERE TbDoc_NmIdDoc = 1"_s);
    Imprimer(1, 1, TAffichage::Apercu);
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_TRUE(host.Dialogs()[0].Text.contains(u"La date du document 1 (20211332)"_s))
        << host.Dialogs()[0].Text.toStdString();
    // The job stops before a window opens, and the invoice keeps its 'N'.
    EXPECT_TRUE(host.Forms().isEmpty());
    EXPECT_EQ(Edite(), u"N"_s);
}

TEST_F(EngineTest, LayoutRowOutOfItsPlaceAndKindWithoutTablesStopAtPreparation)
{
    MiseEnPage();
    // Moves one layout row from 150 to 151. Values are addressed by position, so a gap has to stop
    // the job; otherwise later rows would be read in the wrong place.
    ExecImp(u"UPDATE TbImpARect SET TbRect_IdLgn = 151 WHERE TbRect_IdLgn = 150 AND TbRect_ID_Doc = 9"_s);
    auto f = ui::Form::Create<TMainForm>(principal);
    // RunHandler returns false when the handler fails and leaves the message among the host's
    // dialogs, where it is read next.
    EXPECT_FALSE(ui::RunHandler([&] { f->FormCreation(TravailImpression({1}, 1, sortes::Facture, u"N"_s)); }));
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_TRUE(host.Dialogs()[0].Text.contains(u"TbImpARect (modèle 9)"_s)) << host.Dialogs()[0].Text.toStdString();

    auto g = ui::Form::Create<TMainForm>(principal);
    EXPECT_FALSE(ui::RunHandler([&] { g->FormCreation(TravailImpression({1}, 1, sortes::Avoir, u"N"_s)); }));
    ASSERT_EQ(host.Dialogs().size(), 2u);
    // The message carries the number of the kind, 2 for Avoir. It is the second dialog, as the
    // first one is still in the list.
    EXPECT_TRUE(host.Dialogs()[1].Text.contains(u"pas disponible (2)"_s));
}

TEST_F(EngineTest, EmptyBottomTextChoiceStopsTheJobWithItsMessageAndShowsNothing)
{
    MiseEnPage();
    // A null choice is an expected failure with its own titled message, so it must not be listed
    // among the host's problems.
    ExecImp(u"UPDATE TbModLogDoc SET CadreBasMentAff = NULL WHERE IdDoc = 1"_s);
    Imprimer(1, 1, TAffichage::Apercu);
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].Title, u"Echec Impression Remarques..."_s);
    EXPECT_TRUE(host.Forms().isEmpty());
    EXPECT_TRUE(host.Problems().empty());
}

TEST_F(EngineTest, PrintRangeGoesToThePrinter)
{
    MiseEnPage();
    AjouterLignes(26);
    Exec(u"UPDATE TbDoss SET TbDoss_DuplDoc1T = 1"_s); // 4 pages
    Exec(u"UPDATE TbFre SET TbDoc_Edite = 'N' WHERE TbDoc_NmIdDoc = 1"_s);
    auto f = Rendu(1);
    ASSERT_EQ(f->Pages().PageCount(), 4);
    const QString pdf = dir.filePath(u"imprime.pdf"_s);
    host.OnForm<TFrmPrintRange>([&](TFrmPrintRange &p) {
        // Printing goes to a PDF file, so the range can be checked without a real printer.
        p.Imprimante->setOutputFormat(QPrinter::PdfFormat);
        p.Imprimante->setOutputFileName(pdf);
        p.RbPages->setChecked(true);
        // Pages 2 to 3 of 4 run across two copies: the end of the first sequence and the start of
        // the second.
        p.SpinDe->setValue(2);
        p.SpinA->setValue(3);
        QTest::mouseClick(reinterpret_cast<QWidget *>(p.BtnOk), Qt::LeftButton);
    });
    f->SBtnImprimerClick();
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
    EXPECT_TRUE(Sortie(u"pdfinfo"_s, {pdf}).contains(QRegularExpression(u"Pages:\\s+2\\n"_s)));
    // Printing part of the pages is enough to mark the invoice.
    EXPECT_EQ(Edite(), u"Y"_s);
}

TEST_F(EngineTest, ViewerModeWritesItsPdfInTheArchiveFolderAndUntickingBringsThePreviewBack)
{
    MiseEnPage();
    // This setting sends the job to the viewer. Unticking ChkToujours must turn it to N, which is
    // checked after the job.
    principal.DOSS_SCDECR_IMPR = u"Y"_s;
    const QString folder = principal.DossChemAppliLoc + principal.StrFinDossBaseArcImpPdf;
    host.OnForm<TMainFormXX>([&](TMainFormXX &v) {
        EXPECT_EQ(v.Caption(), u"Impression "_s);
        EXPECT_TRUE(v.ChkToujours->isChecked());
        EXPECT_EQ(v.PdfViewer->PageCount(), 1);
        EXPECT_GT(v.PdfViewer->Find(u"EXEMPLE DE CLIENT"_s), 0);
        v.ChkToujours->click();
        v.BtnQuitter->click();
    });
    Imprimer(1, 1, TAffichage::Pdf);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
    EXPECT_EQ(principal.DOSS_SCDECR_IMPR, u"N"_s);
    const QStringList files = QDir(folder).entryList({u"*.pdf"_s}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // The name is made from date and time, which the expected value takes as fixed by the fixture.
    EXPECT_EQ(files[0], u"02_03_2026 10_15_20.pdf"_s);
    // Invoices hold customer data, so neither the group nor other users may read the folder.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    // The script only unticks the box and quits, yet the invoice is marked: writing the archive
    // file counts as printing.
    EXPECT_EQ(Edite(), u"Y"_s);
}

// Records the title and text of each window the viewer shows while it
// saves.
class GuetteurFenetres : public QObject {
public:
    QStringList Vues;
    // Installed on the application, so it sees the events of many objects; the cast gives null for
    // those that are not widgets. It returns false so that events still reach their target.
    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *w = qobject_cast<QWidget *>(o);
        if (e->type() == QEvent::Show && w && w->objectName() == u"FenetreEnregistrement") {
            QStringList textes{w->windowTitle()};
            for (const QLabel *l : w->findChildren<QLabel *>())
                textes << l->text();
            Vues << textes.join(u'|');
            if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
                w->grab().save(QString::fromLocal8Bit(shots) + u"/enregistrement.png"_s);
        }
        return false;
    }
};

TEST_F(EngineTest, ViewerSavesUnderTheDocumentsNameInTheHomeFolderBehindASavingWindow)
{
    MiseEnPage();
    principal.DOSS_SCDECR_IMPR = u"Y"_s;
    QTemporaryDir home;
    const QByteArray ancien = qgetenv("HOME");
    // Qt takes the home folder from HOME on Unix. A temporary one keeps the saved file out of the
    // user's own folder, and the old value is put back after the job.
    qputenv("HOME", QFile::encodeName(home.path()));
    GuetteurFenetres guetteur;
    qApp->installEventFilter(&guetteur);
    QString propose, dossier;
    host.OnForm<TMainFormXX>([&](TMainFormXX &v) {
        host.OnForm<TFrmSavePdf>([&](TFrmSavePdf &s) {
            dossier = s.Dialogue->directory().absolutePath();
            propose = s.Dialogue->selectedFiles().value(0);
            QMetaObject::invokeMethod(s.Dialogue, "accept");
        });
        v.BtnEnregistrerPdf->click();
        // The viewer must be usable again once saving ends, or the click on BtnQuitter below would
        // do nothing.
        EXPECT_TRUE(v.isEnabled());
        v.BtnQuitter->click();
    });
    Imprimer(1, 1, TAffichage::Pdf);
    qApp->removeEventFilter(&guetteur);
    qputenv("HOME", ancien);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
    EXPECT_EQ(dossier, QDir(home.path()).absolutePath());
    // The proposed name pads the number to six digits, whereas the page itself prints 00001.
    EXPECT_EQ(propose, QDir(home.path()).filePath(u"FACTURE 000001.pdf"_s));
    EXPECT_TRUE(QFileInfo::exists(propose));
    EXPECT_EQ(guetteur.Vues, QStringList{u"Saving...|Please wait while the document is saved."_s});
}

// A copy that cannot be written whole: the viewer says so and keeps the file
// that was there.
TEST_F(EngineTest, AViewersCopyThatCannotBeWrittenIsReported)
{
    MiseEnPage();
    AjouterLignes(1);
    principal.DOSS_SCDECR_IMPR = u"Y"_s;
    testsupport::ExpectFailedSavesRefused("copie.pdf", std::string("abc"), [&](const std::string &Path, rlim_t Limit) {
        const QString pdf = QString::fromStdString(Path);
        const std::size_t shown = host.Dialogs().size();
        host.OnForm<TMainFormXX>([&](TMainFormXX &v) {
            host.Answer(ui::mrYes); // the file is replaced
            {
                // The viewer's own PDF is written before this script runs, so the limit strikes
                // only the copy.
                const testsupport::FileSizeLimit limit(Limit);
                BoutonPdf(*v.BtnEnregistrerPdf, pdf);
            }
            EXPECT_TRUE(v.isEnabled());
            v.BtnQuitter->click();
        });
        Imprimer(1, 1, TAffichage::Pdf);
        bool told = false;
        for (std::size_t i = shown; i < host.Dialogs().size(); ++i)
            told = told || host.Dialogs()[i].Text == u"Le fichier PDF n'a pas pu être enregistré :\r"_s + pdf;
        // Success is judged by the absence of the message alone. The printed mark is no help here,
        // since the archive file has already set it.
        return !told;
    });
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
}

} // namespace

namespace {

TEST_F(EngineTest, KindPrintsOnlyWhenItsLayoutModelIsThere)
{
    for (int kind : {1, 3, 4, 5, 9, 100, 200, 300, 301})
        EXPECT_TRUE(ImpressionDisponible(static_cast<TSorteDoc>(kind))) << kind << ": its shipped model";
    for (int kind : {2, 6, 7, 8, 101})
        EXPECT_FALSE(ImpressionDisponible(static_cast<TSorteDoc>(kind))) << kind;
    // Style 9 has no layout at this point, so the kind is refused. MiseEnPage then supplies that
    // model, and the same call succeeds.
    ExecImp(u"UPDATE TbModLogDoc SET TypeStyleApp = 9 WHERE IdDoc = 1"_s);
    EXPECT_FALSE(ImpressionDisponible(sortes::Facture)) << "no model 9";
    MiseEnPage();
    EXPECT_TRUE(ImpressionDisponible(sortes::Facture));
}

} // namespace

namespace {

TEST(SavePdfDialog, AsksBeforeReplacingAFileAlsoOnceItsExtensionIsAdded)
{
    ui::ScriptedHost host;
    QTemporaryDir dir;
    const QString existing = dir.filePath(u"facture.pdf"_s);
    QFile(existing).open(QIODevice::WriteOnly);
    host.OnForm<TFrmSavePdf>([&](TFrmSavePdf &s) {
        // No file is called "facture" without an extension, so a check on the typed name would
        // find nothing to replace. The question has to come after .pdf is added.
        s.Dialogue->selectFile(dir.filePath(u"facture"_s));
        QMetaObject::invokeMethod(s.Dialogue, "accept");
        EXPECT_EQ(s.ModalResult(), ui::mrNone) << "refused: the dialog stays";
        QMetaObject::invokeMethod(s.Dialogue, "accept");
    });
    // Answers are used in order: No keeps the dialog open with mrNone, and Yes lets the second
    // accept through.
    host.Answer(ui::mrNo);
    host.Answer(ui::mrYes);
    EXPECT_EQ(DemanderFichierPdf(u"Save As PDF"_s, u"PDF Files (*.pdf)"_s, QString()), existing);
    ASSERT_EQ(host.Dialogs().size(), 2u);
    EXPECT_TRUE(host.Dialogs()[0].Text.startsWith(u"facture.pdf existe déjà."_s));
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
}

} // namespace
