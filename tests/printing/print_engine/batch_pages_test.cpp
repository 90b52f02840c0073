// The pages of the batch runs with the shipped layout: the letter's head and
// its total line by run, the reminder paragraphs by level, ten rows a page,
// and a reminder run of the request form printed to a PDF with its
// follow-ups.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QToolButton>

#include "platform/canvas/page_canvas.h"
#include "platform/canvas/page_painter.h"
#include "printing/frm_main_form_xx.h"
#include "printing/print_engine/main_form.h"
#include "printing/print_engine/print_fixture.h"
#include "requests/editions/batch_editions.h"

using namespace Qt::Literals::StringLiterals;
using canvas::Operation;

namespace {

// Fixture for tests that drive the print form directly: Selection stores the documents to print,
// Lot builds and renders a batch job, and TexteOp looks into the drawn operations. Most checks
// therefore read text, boxes and fonts from the canvas, with no PDF in between.
class BatchPagesTest : public PrintLayoutTest {
protected:
    // Rows of TbCalcul for party Tiers: documents Ids, each of Montant TTC.
    void Selection(int Tiers, std::initializer_list<int> Ids, const QString &Montant = u"617.25"_s)
    {
        // One row per document, with the id as the internal reference and F plus the id as the
        // external one, so 101 is also 'F101'. The amount goes into the SQL unquoted, so it must
        // be written with a decimal point; the pages show 617.25 as 617,25.
        for (int id : Ids)
            Exec(u"INSERT INTO TbCalcul (TbCalc_RefInt_IdTiers, TbCalc_RefExt_Tiers, TbCalc_RefInt_IdDoc, "
                 u"TbCalc_RefExt_Doc, TbCalc_Date_Ech_Str, TbCalc_Date_Doc_Str, TbCalc_NiveauRlc, "
                 u"TbCalc_MontantTotal, TbCalc_MtResteAPayer, TbCalc_NomTiers, TbCalc_MontantHT, TbCalc_MontantTTC) "
                 u"VALUES (%1, '%1', %2, 'F%2', '30/09/2023', '01/09/2023', 1, %3, %3, 'EXEMPLE DE CLIENT', 0, %3)"_s
                     .arg(Tiers)
                     .arg(id)
                     .arg(Montant));
    }
    // Entries kept as text, as a grid hands them over: a text that is no id
    // reaches the engine as -1.
    std::unique_ptr<TMainForm> Lot(const QString &Run, const QStringList &Entrees, const std::vector<TLigneLot> &Lignes)
    {
        // The job must be complete before FormCreation receives it, and Rendre comes last because
        // the pages are read straight afterwards. An exception from either step leaves this helper
        // unhandled, which the EXPECT_THROW on a bad entry relies on.
        auto f = ui::Form::Create<TMainForm>(principal);
        TTravailImpression t = TravailImpression(EntreesDeTextes(Entrees), 100, sortes::Lot, u"N"_s);
        t.EditionSpeciale = Run;
        t.Lot = TImpressionLot{u"15/10/2023"_s, {}, {}, Lignes};
        f->FormCreation(t);
        f->Rendre();
        return f;
    }
    // Finds the first text in drawing order that begins with debut, or null. The match is by
    // prefix, so "10" would also find "100" or "101"; choose texts that stay unambiguous on the
    // page. The pointer leads into the form's own page, so the form must outlive it.
    static const Operation *TexteOp(TMainForm &f, int page, const QString &debut)
    {
        for (const Operation &op : f.Pages().Page(page).Operations)
            if (op.What == Operation::Text && op.Texte.startsWith(debut))
                return &op;
        return nullptr;
    }
};

TEST_F(BatchPagesTest, EachRunPrintsItsTitleObjectAndTotalLineAtItsShift)
{
    // Two documents of 617.25 add up to the 1 234,50 that each run below receives as its total.
    Selection(1, {101, 102});
    struct Cas {
        QString Run, Titre, Objet, Total;
        // Vertical shift in canvas units, added to the expected tops; a negative value moves the
        // table up.
        int Decalage;
    };
    // An empty Total means that the run must draw no total line. The title "RELEVE" is also a
    // prefix of "RELEVE TRAITE", so it is the object line, "Relevé." against "Relevé Traite.",
    // that tells the statement from the bills statement.
    const Cas cas[] = {
        {u"Rlc"_s, u"RELANCE"_s, u"Objet > Relance factures."_s, u"Total Document: 1 234,50 euro "_s, 0},
        {u"RlvC"_s, u"RELEVE"_s, u"Objet > Relevé."_s, u"Total Document: 1 234,50 euro "_s, -6500},
        {u"Rlv"_s, u"RELEVE"_s, u"Objet > Relevé."_s, u"Total Document: 1 234,50 euro "_s, -6500},
        {u"TrtC"_s, u"RELEVE TRAITE"_s, u"Objet > Relevé Traite."_s, QString(), -6500},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Run.toStdString());
        auto f = Lot(c.Run, {u"1"_s}, {{2, {}, 1, TMontant::Centimes(123450)}});
        ASSERT_EQ(f->Pages().PageCount(), 1);
        for (const QString &t : {c.Titre, c.Objet, u"Le 15/10/2023"_s, u"EXEMPLE DE CLIENT"_s, u"101"_s, u"102"_s,
                                 u"617,25"_s, u"30/09/2023"_s, u"01/09/2023"_s})
            EXPECT_NE(TexteOp(*f, 0, t), nullptr) << t.toStdString();
        // Optional output for looking at the pages: when the variable names a folder, each run is
        // written there as a PDF. No check depends on it.
        if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
            canvas::WritePdf(f->Pages(), QString::fromLocal8Bit(shots) + u"/lot_"_s + c.Run + u".pdf"_s, u"x"_s);
        const Operation *total = TexteOp(*f, 0, u"Total "_s);
        // The bills run leaves the loop here, since the position and font checks that follow need
        // a total line.
        if (c.Total.isEmpty()) {
            EXPECT_EQ(total, nullptr) << "a bill has no total line";
            continue;
        }
        ASSERT_NE(total, nullptr);
        EXPECT_EQ(total->Texte, c.Total);
        // QRect built from two points includes its bottom right corner, hence the - 1 on both
        // coordinates. The box is 400 high: 25800 to 26199 without a shift, 19300 to 19699 with
        // -6500.
        EXPECT_EQ(total->Rect, QRect(QPoint(850, 25800 + c.Decalage), QPoint(20150 - 1, 26200 + c.Decalage - 1)));
        EXPECT_EQ(total->FontUsed.Face, u"Liberation Sans"_s) << "in the table's type";
        EXPECT_EQ(total->FontUsed.Size, 8);
        EXPECT_EQ(total->Flags.H, canvas::HAlign::Center);
        EXPECT_EQ(total->Flags.V, canvas::VAlign::Center);
        // The table moves up with the letter's shift; the rows with it.
        const Operation *ligne = TexteOp(*f, 0, u"101"_s);
        ASSERT_NE(ligne, nullptr);
        // The first row's top is 17000 for the reminder and 10500 for the statements, so the rows
        // must move by the same amount as the total line.
        EXPECT_EQ(ligne->Rect.top(), 16480 + 520 + c.Decalage);
    }
}

TEST_F(BatchPagesTest, ReminderParagraphsFollowTheEntrysLevelAndTenRowsFillAPage)
{
    // Eleven documents are one more than a page holds, so the first customer needs a second page
    // with a single row on it.
    Selection(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    Selection(2, {21});
    // The first paragraph of each level.
    const QStringList paragraphes{u"Sauf erreur"_s, u"Malgré notre précédente"_s, u"Malgré nos relances"_s};
    // Each level has its own paragraph up to 3. For level 4 the index -1 equals no i in the loop
    // below, so all three paragraphs must be absent.
    const struct {
        int Niveau;
        int Present; // index in paragraphes, -1 for none
    } cas[] = {{1, 0}, {2, 1}, {3, 2}, {4, -1}};
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Niveau);
        // The first total equals its rows, 11 x 617.25 = 6 789.75. The second is deliberately not
        // the 617.25 of document 21 but 1.00, which shows that the printed total is the one given
        // with the entry and not a sum over the rows.
        auto f = Lot(u"Rlc"_s, {u"1"_s, u"2"_s},
                     {{.NbDocs = 11, .Niveau = c.Niveau, .Ttc = TMontant::Centimes(678975)},
                      {.NbDocs = 1, .Niveau = c.Niveau, .Ttc = TMontant::Centimes(100)}});
        ASSERT_EQ(f->Pages().PageCount(), 3) << "11 rows: two pages, then the second customer's";
        if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
            canvas::WritePdf(f->Pages(), QString::fromLocal8Bit(shots) + u"/relance_niveau"_s + QString::number(c.Niveau) + u".pdf"_s,
                             u"x"_s);
        for (int page : {0, 1}) {
            EXPECT_NE(TexteOp(*f, page, u"RELANCE"_s), nullptr) << "each page carries the head";
            // Comparing two booleans checks presence and absence at once: the level's paragraph
            // must be there and the two others must not.
            for (int i = 0; i < paragraphes.size(); ++i)
                EXPECT_EQ(TexteOp(*f, page, paragraphes[i]) != nullptr, i == c.Present) << i;
        }
        EXPECT_EQ(TexteOp(*f, 0, u"Total "_s), nullptr) << "the total closes the entry's last page";
        EXPECT_EQ(TexteOp(*f, 1, u"Total "_s)->Texte, u"Total Document: 6 789,75 euro "_s);
        // Row 11 alone is on the second page; row 10 must have stayed on the first.
        EXPECT_NE(TexteOp(*f, 1, u"11"_s), nullptr);
        EXPECT_EQ(TexteOp(*f, 1, u"10"_s), nullptr);
        EXPECT_NE(TexteOp(*f, 2, u"21"_s), nullptr);
        EXPECT_EQ(TexteOp(*f, 2, u"Total "_s)->Texte, u"Total Document: 1,00 euro "_s);
    }
}

TEST_F(BatchPagesTest, PartyWithoutCardIsAddressedFromItsDocumentAndUnknownRunStops)
{
    // Two documents share party number 0, with different amounts, so the page shows which of them
    // was picked. The entry below names document 1 through IdDoc, and 99,99 of document 7 must not
    // appear.
    Selection(0, {1});
    Selection(0, {7}, u"99.99"_s);
    auto f = Lot(u"Rlc"_s, {u"0"_s}, {{.IdDoc = 1, .NbDocs = 1, .Niveau = 1, .Ttc = TMontant::Centimes(1000)}});
    EXPECT_NE(TexteOp(*f, 0, u"12 RUE DE L'EXEMPLE"_s), nullptr) << "the billing address of document 1";
    EXPECT_NE(TexteOp(*f, 0, u"617,25"_s), nullptr);
    EXPECT_EQ(TexteOp(*f, 0, u"99,99"_s), nullptr) << "only the entry's own document";

    auto g = ui::Form::Create<TMainForm>(principal);
    TTravailImpression inconnu = TravailImpression({1}, 100, sortes::Lot, u"N"_s);
    inconnu.EditionSpeciale = u"Xyz"_s;
    // The run's name is refused already in FormCreation, before any rendering. Handler turns the
    // failure into a false result and a dialog, whose text quotes the unknown name.
    EXPECT_FALSE(Handler([&] { g->FormCreation(inconnu); }));
    ASSERT_FALSE(host.Dialogs().empty());
    EXPECT_EQ(host.Dialogs().back().Text, u"Cette édition en série n'est pas disponible (\"Xyz\")."_s);

    // Lot is called without Handler here, so the exception reaches the test itself instead of
    // becoming a dialog.
    EXPECT_THROW(Lot(u"Rlc"_s, {u"1 OR 1=1"_s}, {{.IdDoc = 1, .NbDocs = 1, .Niveau = 1, .Ttc = TMontant::Centimes(1000)}}),
                 std::runtime_error)
        << "an entry enters SQL only as an id";
}

// A bill of exchange of the test's own under a bills statement: the drawer
// and the drawee swap with the run, and so do the bank codes.
TEST_F(BatchPagesTest, BillPutsTheDrawerAndTheDraweeByRunWithTheDraweesBank)
{
    // Rows of a bill table of Count slots from start index Debut, in place
    // of the shipped ones.
    const auto bill = [this](const QString &Table, int Debut, int Count, int PerRow, int Key, int Filter,
                             const QMap<int, Valeurs> &Elements) {
        // The table is emptied and refilled with a complete set of slots, so no shipped element
        // remains to put other text on the page.
        ExecImp(u"DELETE FROM "_s + Table);
        for (int slot = 0; slot < Count; ++slot) {
            // Start indexes advance by the row's width, 21 or 50. With Debut 4000, slot 31 starts
            // at 5550 and slot 38 at 5900. A key of Elements that is no such start is never looked
            // up and would be ignored silently.
            const int start = Debut + slot * (PerRow == 21 ? 21 : 50);
            QStringList row(PerRow, u"NULL"_s);
            row[0] = QString::number(start);
            row[Key] = u"1"_s;
            row[Filter] = Texte(u"1"_s);
            row[PerRow == 21 ? 8 : 2] = Texte(u"N"_s);
            // A slot without an entry gets an empty map and keeps the defaults set above. The
            // given values are written last, so they win over those defaults.
            const Valeurs e = Elements.value(start);
            for (auto it = e.cbegin(); it != e.cend(); ++it)
                row[it.key()] = it.value();
            // The INSERT names no columns, so PerRow must equal the table's column count and the
            // indexes used above are column positions.
            ExecImp(u"INSERT INTO %1 VALUES (%2)"_s.arg(Table, row.join(u',')));
        }
    };
    QMap<int, Valeurs> rects;
    // Each element gets a top of its own, by which the checks find it: 5550 gives 20000, 5600
    // gives 20200, 5700 gives 20600 and 5900 gives 21400.
    for (int r : {5550, 5600, 5700, 5750, 5850, 5900})
        rects[r] = TexteA(20000 + (r - 5550) * 4, 20400 + (r - 5550) * 4, 1000, 20000);
    bill(u"TbImpTrARect"_s, 4000, 42, 50, 1, 48, rects);
    QMap<int, Valeurs> zones;
    // The same scheme from 24000 in steps of 2 per index: zone 1000 is at 24000, 1300 at 24600 and
    // 2050 at 26100.
    for (int z : {1000, 1300, 2000, 2050, 2250})
        zones[z] = TexteA(24000 + (z - 1000) * 2, 24400 + (z - 1000) * 2, 1000, 20000);
    bill(u"TbImpTrZAdr"_s, 1000, 26, 50, 1, 48, zones);
    bill(u"TbImpTrTrait"_s, 945, 62, 21, 9, 19, {});
    Exec(u"UPDATE TbDoss SET TbDoss_Nom = 'NOM DE LA SOCIETE', TbDoss_Pays = 'FRANCE', TbDoss_Rib_Bque = '10107', "
         u"TbDoss_Rib_Guichet = '00175'"_s);
    Exec(u"UPDATE TbCLT SET TbDCF_Rib_Bque = '30004', TbDCF_Rib_Guichet = '01234' WHERE TbDCF_NmIdCltFr = 1"_s);
    // The supplier has a bank code too, 99999. It must not be printed: in the supplier run the
    // company is the drawee, and the bank shown is the company's 10107.
    Exec(u"INSERT INTO TbFR (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_Ville, TbDCF_Pays, TbDCF_Rib_Bque) "
         u"VALUES (7, 'FOURNISSEUR SEPT', 'LYON', 'BELGIQUE', '99999')"_s);
    Selection(1, {101});
    Selection(7, {102});
    const struct {
        QString Run;
        int Entree;
        QString Tireur, Tire, PaysTireur, Banque, Guichet;
    } cas[] = {
        {u"TrtC"_s, 1, u"NOM DE LA SOCIETE"_s, u"EXEMPLE DE CLIENT"_s, u"FRANCE"_s, u"30004"_s, u"01234"_s},
        {u"TrtF"_s, 7, u"FOURNISSEUR SEPT"_s, u"NOM DE LA SOCIETE"_s, u"BELGIQUE"_s, u"10107"_s, u"00175"_s},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.Run.toStdString());
        auto f = ui::Form::Create<TMainForm>(principal);
        TTravailImpression t = TravailImpression({c.Entree}, 100, sortes::Lot, u"N"_s);
        t.EditionSpeciale = c.Run;
        t.Lot = TImpressionLot{u"15/10/2023"_s, u"30/11/2023"_s, u"REF-TIRE"_s,
                               {{.NbDocs = 1, .Ttc = TMontant::Centimes(123450)}}};
        f->FormCreation(t);
        f->Rendre();
        // Finds a text by the top of its box, which the element tables above made distinct. When
        // nothing is drawn there it returns "(rien)", so a failed comparison says so.
        const auto at = [&](int top) {
            for (const Operation &op : f->Pages().Page(0).Operations)
                if (op.What == Operation::Text && op.Rect.top() == top)
                    return op.Texte;
            return u"(rien)"_s;
        };
        EXPECT_EQ(at(24000), c.Tireur);
        EXPECT_EQ(at(24600), c.PaysTireur);
        EXPECT_EQ(at(26100), c.Tire);
        EXPECT_EQ(at(20000), u"Le 15/10/2023"_s);
        EXPECT_EQ(at(20200), u"1 234,50"_s);
        EXPECT_EQ(at(20600), u"30/11/2023"_s);
        EXPECT_EQ(at(20800), u"REF-TIRE"_s);
        EXPECT_EQ(at(21200), c.Banque);
        EXPECT_EQ(at(21400), c.Guichet);
        EXPECT_EQ(TexteOp(*f, 0, u"Total "_s), nullptr);
    }
}

// Request 1 through the real engine: the letters in the viewer's PDF, then
// the levels raised.
TEST_F(BatchPagesTest, ReminderRunOfTheRequestFormPrintsItsLettersAndRaisesTheLevels)
{
    // Both invoices start at level 1, so after the run each must stand at 2.
    for (int id : {501, 502})
        Exec(u"INSERT INTO TbFre (TbDoc_NmIdDoc, TbDoc_NmIdCltFeur, TbDoc_Niv_relance, TbDoc_Date) "
             u"VALUES (%1, 1, '1', '2023-09-01')"_s.arg(id));
    // The request is filled by hand with what the run reads from it: the ticked lines, the table
    // of the documents, and functions that supply the two dates.
    TDemandeEnCours d;
    d.Principal = &principal;
    d.TypeDde = demandes::Relances;
    d.TypeDoc = sortes::Facture;
    d.IntgIdTbTiers = sortes_tiers::Clients;
    d.IdTbDocs = u"TbFre"_s;
    d.DateEdition = [] { return QDate(2023, 10, 15); };
    d.DateEcheance = [] { return QDate(2023, 11, 30); };
    d.Rafraichir = [] {};
    for (int id : {501, 502}) {
        TLigneDemande l;
        l.IdTiers = 1;
        l.IdDoc = id;
        l.RefExt = u"F%1"_s.arg(id);
        l.Date = u"01/09/2023"_s;
        l.NomTiers = u"EXEMPLE DE CLIENT"_s;
        l.Montant = u"617,25"_s;
        l.DispA = u"617,25"_s;
        l.DispB = u"30/09/2023"_s;
        l.DispC = u"1"_s;
        l.Coche = true;
        d.Lignes.push_back(l);
    }
    principal.DOSS_SCDECR_IMPR = u"Y"_s;
    // The handler must be in place before the run starts, because the viewer opens inside that
    // call and has to be closed for it to return.
    host.OnForm<TMainFormXX>([](TMainFormXX &v) { v.BtnQuitter->click(); });
    EXPECT_TRUE(Handler([&] { LanctEdtDocsRlcPmtTrtRlv(d); }));
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
    const QString folder = principal.DossChemAppliLoc + principal.StrFinDossBaseArcImpPdf;
    const QStringList files = QDir(folder).entryList({u"*.pdf"_s}, QDir::Files);
    // Exactly one file: both invoices belong to one customer and share one letter.
    ASSERT_EQ(files.size(), 1);
    const QString pdf = folder + u"/"_s + files[0];
    const QString texte = Sortie(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    for (const QString &t : {u"Objet > Relance factures."_s, u"501"_s, u"502"_s, u"Total Document: 1 234,50 euro"_s,
                             u"Sauf erreur ou omission"_s, u"EXEMPLE DE CLIENT"_s, u"Le 15/10/2023"_s})
        EXPECT_TRUE(texte.contains(t)) << t.toStdString() << "\n" << texte.toStdString();
    // One family on the page, the total line's included.
    const QString polices = Sortie(u"pdffonts"_s, {pdf});
    EXPECT_TRUE(polices.contains(u"LiberationSans"_s) && !polices.contains(u"DejaVu"_s)) << polices.toStdString();
    if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(shots) + u"/relance.pdf"_s);
    // The condition keeps the example invoice, number 1, out of the result.
    EXPECT_EQ(Values(u"SELECT TbDoc_Niv_relance FROM TbFre WHERE TbDoc_NmIdDoc >= 501"_s),
              (QStringList{u"2"_s, u"2"_s}));
}

} // namespace
