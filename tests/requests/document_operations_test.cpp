// The request form's operations on the selected document over the seeded
// company: validation, deletion, and the forms the others open.

#include <QTest>
#include <gtest/gtest.h>

#include "app/core/openers/form_openers.h"
#include "app/core/openers/print_request.h"
#include "app/principal/commands.h"
#include "requests/document_operations.h"
#include "requests/openers.h"
#include "requests/request_form/frm_dmde.h"
#include "request_fixture.h"
#include "support/print_job.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The final \r is part of the message, and the tests compare the whole text.
const QString kDone = u"Le document est supprimé.\r"_s;
const QString kLocked = u"La facture [Editée] ne peut pas être supprimée."_s;

// Gives each test a small known stock and helpers to build, count and delete documents of one
// kind. A test queues its answers on host before running the operation, then reads the dialogs
// shown, the rows left in the tables and the refreshes and closings counters. Kinds are passed as
// plain numbers and cast to TSorteDoc, so a number must be one that HeaderTable and LinesTable
// know.
class DocumentOperationsTest : public RequestTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the statements below need its database. The tables
        // are then emptied, which lets the tests count rows without filtering out seeded ones.
        RequestTest::SetUp();
        for (const char *t : {"TbFre", "TbLgFr", "TbDev", "TbLgDev", "TbBdl", "TbLgBdl", "TbReappro", "TbLgReappro",
                              "TbAdr", "TbTES", "TbPrdt", "TbCae", "TbRlvEnctDect", "TbTvaVteRepart",
                              "TbTvaVteRepartDV", "TbTvaVteRepartBL"})
            Exec(u"DELETE FROM "_s + QLatin1String(t));
        // Product 1: inventory 20, -6 by delivery note 5, -3 by invoice 9.
        // Product 2: a current stock that no movement explains.
        Exec(u"INSERT INTO TbPrdt (TbPrdt_NmIdPrdt, TbPrdt_Qte_StkInvent, TbPrdt_Qte_StkActuel) VALUES (1, 20, 11)"_s);
        // 99 is deliberately not 4, the inventory of product 2. A deletion that recomputed every
        // product, rather than those the document moved, would turn the 99 into 4 and be noticed.
        Exec(u"INSERT INTO TbPrdt (TbPrdt_NmIdPrdt, TbPrdt_Qte_StkInvent, TbPrdt_Qte_StkActuel) VALUES (2, 4, 99)"_s);
        Movement(1, 4, 5, -4);
        Movement(1, 4, 5, -2);
        Movement(1, 1, 9, -3);
    }
    // Writes only the movement, with a negative quantity for goods going out. TbPrdt_Qte_StkActuel
    // is left alone, so a test adding a movement must set the current stock itself if it is to
    // agree.
    void Movement(int Product, int Kind, int Doc, int Quantity)
    {
        Exec(u"INSERT INTO TbTES (TbTES_NmIdPrdt, TbTES_IdTypeDoc, TbTES_IdRefDoc, TbTES_Qte_Mvt) VALUES (%1, %2, %3, %4)"_s
                 .arg(Product)
                 .arg(Kind)
                 .arg(Doc)
                 .arg(Quantity));
    }
    // Document Id of the kind with two lines, two addresses and a VAT row.
    void Document(int Kind, int Id, const QString &Columns = {}, const QString &Values = {})
    {
        // Columns and Values are optional and go together: same number of entries, same order,
        // with text values already quoted for SQL. Left empty, they add nothing, not even a comma,
        // and the header is an unvalidated document with a total of 120.
        Exec(u"INSERT INTO %1 (TbDoc_NmIdDoc, TbDoc_Total_ttc, TbDoc_Validee%3) VALUES (%2, 120, 'N'%4)"_s
                 .arg(HeaderTable(Kind))
                 .arg(Id)
                 .arg(Columns.isEmpty() ? QString() : u", "_s + Columns, Values.isEmpty() ? QString() : u", "_s + Values));
        // Lines live in a table per kind, but addresses of all kinds share TbAdr. An address is
        // therefore identified by document number and kind together.
        for (int i = 0; i < 2; ++i) {
            Exec(u"INSERT INTO %1 (TbLg_NmIdDoc) VALUES (%2)"_s.arg(LinesTable(Kind)).arg(Id));
            Exec(u"INSERT INTO TbAdr (TbAdr_TypeIdDocX, TbAdr_TypeDocId) VALUES (%1, %2)"_s.arg(Id).arg(Kind));
        }
        // An empty name means that the kind keeps no VAT rows, as with restocking, kind 8. Rows
        // makes the same test, so both agree on which kinds have a fourth count.
        const QString vat = TPrincipal::DefNomTableStatTvaPpl(static_cast<TSorteDoc>(Kind));
        if (!vat.isEmpty())
            Exec(u"INSERT INTO %1 (TbDoc_RefInt) VALUES (%2)"_s.arg(vat).arg(Id));
    }
    // Header, lines, addresses and VAT rows of the document, then the stock.
    QString Rows(int Kind, int Id)
    {
        const QString id = QString::number(Id);
        QStringList s{One(u"SELECT COUNT(*) FROM "_s + HeaderTable(Kind) + u" WHERE TbDoc_NmIdDoc = "_s + id),
                      One(u"SELECT COUNT(*) FROM "_s + LinesTable(Kind) + u" WHERE TbLg_NmIdDoc = "_s + id),
                      One(u"SELECT COUNT(*) FROM TbAdr WHERE TbAdr_TypeIdDocX = "_s + id +
                          u" AND TbAdr_TypeDocId = "_s + QString::number(Kind))};
        const QString vat = TPrincipal::DefNomTableStatTvaPpl(static_cast<TSorteDoc>(Kind));
        if (!vat.isEmpty())
            s << One(u"SELECT COUNT(*) FROM "_s + vat + u" WHERE TbDoc_RefInt = "_s + id);
        // An intact document made by Document gives "1|2|2|1" and a deleted one "0|0|0|0". Without
        // a VAT table there are three counts, so a deleted restocking gives "0|0|0".
        return s.join(u'|');
    }
    // Ordered by product number so that the text is stable: "11|99" after SetUp.
    QString Stock() { return Values(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt ORDER BY TbPrdt_NmIdPrdt"_s).join(u'|'); }
    // Deletes through a request holding a single row, already chosen by index 0. The questions
    // asked on the way take their answers from host, so these must be queued before the call.
    bool Delete(int Kind, int Id)
    {
        TDemandeEnCours d = Request(demandes::Suppression, static_cast<TSorteDoc>(Kind), {Row(Id)}, 0);
        d.Noms.StrDocNmArtSng = Kind == 1 ? u"la facture"_s : QString();
        return Run(Proc10SuppressionDocX, d);
    }
};

TEST_F(DocumentOperationsTest, DeletingTakesTheRowsAndGivesTheStockBack)
{
    // Quote 5 has the same number as delivery note 5. It shows that the deletion filters the
    // shared address table by kind as well as by number.
    Document(4, 5);
    Document(3, 5);
    Document(3, 6);
    host.Answer(ui::mrYes);
    EXPECT_TRUE(Delete(4, 5));
    ASSERT_EQ(host.Dialogs().size(), 2u);
    // The header inserted above has no date and no customer name, so this question is worded from
    // the row carried by the request.
    EXPECT_EQ(host.Dialogs()[0].Text, u"Voulez-vous supprimer le bon de livraison N°: 5 du: 05/03/2026 [Crémerie] ?"_s);
    EXPECT_EQ(host.Dialogs()[1].Text, kDone);
    EXPECT_EQ(host.Dialogs()[1].Title, u"Remarque..."_s);
    EXPECT_EQ(Rows(4, 5), u"0|0|0|0"_s);
    // 20 and the -3 left; product 2 had no movement of the note: untouched.
    EXPECT_EQ(Stock(), u"17|99"_s);
    // Of the three movements, the two of the note (-4 and -2) are gone and the one of invoice 9
    // remains.
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbTES"_s), QStringList{u"1"_s});
    EXPECT_EQ(Rows(3, 5), u"1|2|2|1"_s) << "another kind under the same number";
    EXPECT_EQ(refreshes, 1);

    // A quote moved no stock: its rows go, every product stays as it was.
    host.Answer(ui::mrYes);
    EXPECT_TRUE(Delete(3, 6));
    EXPECT_EQ(Rows(3, 6), u"0|0|0|0"_s);
    EXPECT_EQ(Stock(), u"17|99"_s);

    // A restocking (request 26's first choice) gives its delivery back.
    Document(8, 7);
    Movement(2, 8, 7, 5);
    // Movement does not touch the stock, so it is set here to inventory 4 plus the 5 delivered.
    // Deleting the restocking must then bring 9 back to 4.
    Exec(u"UPDATE TbPrdt SET TbPrdt_Qte_StkActuel = 9 WHERE TbPrdt_NmIdPrdt = 2"_s);
    host.Answer(ui::mrYes);
    TDemandeEnCours restocking = Request(demandes::ModifSupprReappro, sortes::Reappro, {Row(7)}, 0);
    EXPECT_TRUE(Run(Proc10SuppressionDocX, restocking));
    EXPECT_EQ(Rows(8, 7), u"0|0|0"_s);
    EXPECT_EQ(Stock(), u"17|4"_s);

    host.Answer(ui::mrNo);
    EXPECT_FALSE(Delete(3, 5));
    EXPECT_EQ(Rows(3, 5), u"1|2|2|1"_s);

    // No row index is given, so nothing is chosen. The operation stops at the message, before any
    // question, and no answer has to be queued.
    TDemandeEnCours none = Request(demandes::Suppression, sortes::Devis, {Row(5)});
    EXPECT_FALSE(Run(Proc10SuppressionDocX, none));
    EXPECT_EQ(host.Dialogs().back().Text, u"Procédez à une sélection. Merci.\r"_s);
    // One refresh for each of the three deletions carried out: the note, quote 6 and the
    // restocking. The refusal and the missing selection add none.
    EXPECT_EQ(refreshes, 3);
}

// As the user does it: "Bons de livraison" > "Supprimer" lists the last
// notes, the picked one goes after the question, and the list is searched
// again without it.
TEST_F(DocumentOperationsTest, DeletingADeliveryNoteFromTheMainWindow)
{
    RegisterRequestsForms();
    Document(4, 5, u"TbDoc_NomIdentifiant, TbDoc_DateIsoFmt, TbDoc_NmIdDoss"_s, u"'Crémerie', '2026-03-05', 1"_s);
    // Starts at -1 so that a form that never opened, or a handler that stopped at its ASSERT, is
    // not mistaken for the empty list expected below.
    int apres = -1;
    // Runs while the command below has the form open. The click goes through the question, the
    // deletion and the new search before it returns, so the row count read next is already the new
    // one. Closing the form lets the command finish.
    host.OnForm<TFrmDmde>([&](TFrmDmde &f) {
        EXPECT_EQ(f.sPageControl1->ActivePage(), f.TabDerniers);
        ASSERT_EQ(f.NextGrid1->RowCount(), 1);
        f.NextGrid1->SetSelectedRow(0);
        QTest::mouseClick(f.NxBtnValiderX, Qt::LeftButton);
        apres = f.NextGrid1->RowCount();
        f.Close();
    });
    // Queued before the command starts, because the question comes up during the click made inside
    // the handler.
    host.Answer(ui::mrYes);
    ASSERT_TRUE(CommandeDisponible(u"LnkBdlSupprimerClick"_s));
    ExecuterCommande(principal, u"LnkBdlSupprimerClick"_s);
    EXPECT_EQ(apres, 0);
    EXPECT_EQ(Rows(4, 5), u"0|0|0|0"_s);
    EXPECT_EQ(Stock(), u"17|99"_s);
    ASSERT_FALSE(host.Dialogs().empty());
    EXPECT_EQ(host.Dialogs().back().Text, kDone);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

// Invoice 9 is paid on statement 40 with invoice 8, and has a queued cheque.
TEST_F(DocumentOperationsTest, APaidInvoiceGoesWithItsStatementAndChequesAfterTwoQuestions)
{
    // Both invoices are fully paid, with 120 paid and nothing due, and point to the same statement
    // 40. Undoing the payment of one therefore has to reach the other.
    const QString paid = u"TbDoc_PmtTotal_YN, TbDoc_Mtant_paye, TbDoc_Reste_du, TbDoc_IdRlvPmt"_s;
    Document(1, 9, paid, u"'Y', 120, 0, 40"_s);
    Document(1, 8, paid, u"'Y', 120, 0, 40"_s);
    Exec(u"INSERT INTO TbRlvEnctDect (IdRef) VALUES (40)"_s);
    Exec(u"INSERT INTO TbCae (CaeIdDocPaye, CaeMontant) VALUES (9, 120)"_s);
    Exec(u"INSERT INTO TbCae (CaeIdDocPaye, CaeMontant) VALUES (8, 120)"_s);
    host.Answer(ui::mrYes);
    host.Answer(ui::mrYes);
    EXPECT_TRUE(Delete(1, 9));
    // The deletion question, the paid-invoice question, then the final message.
    ASSERT_EQ(host.Dialogs().size(), 3u);
    EXPECT_TRUE(host.Dialogs()[1].Text.startsWith(u"Attention! Cette facture est payée"_s));
    EXPECT_EQ(Rows(1, 9), u"0|0|0|0"_s);
    // Its -3 given back: 20 and the note's -6.
    EXPECT_EQ(Stock(), u"14|99"_s);
    // Invoice 8 is not deleted, but the statement that paid it is cancelled. It becomes unpaid
    // again and its amount due goes from 0 back to 120.
    EXPECT_EQ(One(u"SELECT TbDoc_PmtTotal_YN FROM TbFre WHERE TbDoc_NmIdDoc = 8"_s), u"N"_s);
    EXPECT_EQ(One(u"SELECT TbDoc_Reste_du FROM TbFre WHERE TbDoc_NmIdDoc = 8"_s), u"120"_s);
    // The statement is kept and marked as archived, whereas the cheque of invoice 9 is removed.
    // The cheque of invoice 8 stays.
    EXPECT_EQ(Values(u"SELECT ArchiveYN FROM TbRlvEnctDect"_s), QStringList{u"Y"_s});
    EXPECT_EQ(Values(u"SELECT CaeIdDocPaye FROM TbCae"_s), QStringList{u"8"_s});

    // No to the paid-document question: nothing goes.
    host.Answer(ui::mrYes);
    host.Answer(ui::mrNo);
    // The first deletion left invoice 8 unpaid, so it is marked paid again to bring the second
    // question back. It is the only invoice left in TbFre, hence no WHERE.
    Exec(u"UPDATE TbFre SET TbDoc_PmtTotal_YN = 'Y'"_s);
    EXPECT_FALSE(Delete(1, 8));
    EXPECT_EQ(Rows(1, 8), u"1|2|2|1"_s);
}

TEST_F(DocumentOperationsTest, APrintedInvoiceUnderTheLockIsNeitherDeletedNorModified)
{
    principal.OK_BLOQ_SAIMODFRES_YN = u"Y"_s;
    // Invoice 5 is printed only, invoice 6 printed and paid. The lock has to hold for both.
    Document(1, 5, u"TbDoc_Edite"_s, u"'Y'"_s);
    Document(1, 6, u"TbDoc_Edite, TbDoc_PmtTotal_YN"_s, u"'Y', 'Y'"_s);
    for (int id : {5, 6}) {
        SCOPED_TRACE(id);
        // Every question gets a yes, so only the lock can be what stops the deletion.
        host.Answer(ui::mrYes);
        host.Answer(ui::mrYes);
        EXPECT_FALSE(Delete(1, id));
        EXPECT_EQ(host.Dialogs().back().Text, kLocked);
        EXPECT_EQ(Rows(1, id), u"1|2|2|1"_s);
    }
    int opened = 0;
    // Counts the openings of the entry form, to prove that a refused modification never reaches
    // it.
    TFormOpeners::Instance().Register(formes::SaisieEntete, [&](TPrincipal &, const TFormRequest &) {
        ++opened;
        return 1;
    });
    TDemandeEnCours d = Request(demandes::Modification, sortes::Facture, {Row(5)}, 0);
    EXPECT_FALSE(Run(Proc3DdeModification, d));
    EXPECT_EQ(host.Dialogs().back().Text, u"La facture [Editée] ne peut pas être modifiée."_s);
    // The request form is asked to close even though the modification was refused.
    EXPECT_EQ(closings, 1);
    EXPECT_EQ(opened, 0);

    principal.OK_BLOQ_SAIMODFRES_YN = u"N"_s;
    host.Answer(ui::mrYes);
    EXPECT_TRUE(Delete(1, 5));
    // Invoice 5 has just been deleted, yet the form opens: the request still holds the row, and
    // the opening works from its fields.
    EXPECT_TRUE(Run(Proc3DdeModification, d));
    EXPECT_EQ(opened, 1);
    // The registry outlives the test, while the registered lambda refers to the local counter. It
    // must be removed before the test returns.
    TFormOpeners::Instance().Unregister(formes::SaisieEntete);
}

// The VAT rows go last: without their table the deletion fails after the
// rest, and the transaction gives everything back.
TEST_F(DocumentOperationsTest, AFailureInTheRowsDeletionChangesNothing)
{
    // Paid, on a statement and with a cheque, so that each stage of the deletion has something to
    // undo.
    Document(1, 9, u"TbDoc_PmtTotal_YN, TbDoc_Mtant_paye, TbDoc_Reste_du, TbDoc_IdRlvPmt"_s, u"'Y', 120, 0, 40"_s);
    Exec(u"INSERT INTO TbRlvEnctDect (IdRef) VALUES (40)"_s);
    Exec(u"INSERT INTO TbCae (CaeIdDocPaye, CaeMontant) VALUES (9, 120)"_s);
    Exec(u"DROP TABLE TbTvaVteRepart"_s);
    // Stock and movement count are joined into one text, "11|993" here: stocks 11 and 99, then 3
    // movements. Rows cannot be used in this test because it would query the dropped VAT table.
    const QString before = Stock() + One(u"SELECT COUNT(*) FROM TbTES"_s);
    host.Answer(ui::mrYes);
    host.Answer(ui::mrYes);
    EXPECT_FALSE(Delete(1, 9));
    EXPECT_TRUE(host.Dialogs().back().Text.startsWith(u"Erreur dans ExeSql ppal: "_s));
    EXPECT_EQ(One(u"SELECT COUNT(*) FROM TbFre WHERE TbDoc_NmIdDoc = 9"_s), u"1"_s);
    EXPECT_EQ(One(u"SELECT COUNT(*) FROM TbLgFr"_s), u"2"_s);
    EXPECT_EQ(Stock() + One(u"SELECT COUNT(*) FROM TbTES"_s), before);
    EXPECT_EQ(One(u"SELECT TbDoc_IdRlvPmt FROM TbFre"_s), u"40"_s);
    // ArchiveYN was not filled by the INSERT, so a statement that is back in its first state reads
    // as <NULL>.
    EXPECT_EQ(Values(u"SELECT ArchiveYN FROM TbRlvEnctDect"_s), QStringList{u"<NULL>"_s});
    EXPECT_EQ(One(u"SELECT COUNT(*) FROM TbCae"_s), u"1"_s);
    // The failure must also close the transaction, or later work on this connection would still
    // run inside it.
    EXPECT_FALSE(principal.KLDDatabase1->InTransaction());
    EXPECT_EQ(refreshes, 0);
}

TEST_F(DocumentOperationsTest, ValidationAndItsCancellation)
{
    Document(1, 5);
    // The same request serves both operations in turn: the first must leave it usable for the
    // second. Neither asks a question, so no answer is queued.
    TDemandeEnCours d = Request(demandes::Validation, sortes::Facture, {Row(5)}, 0);
    EXPECT_TRUE(Run(Proc4ValidDocX, d));
    EXPECT_EQ(host.Dialogs().back().Text, u"Le document est validé.\r"_s);
    EXPECT_EQ(One(u"SELECT TbDoc_Validee FROM TbFre"_s), u"Y"_s);
    EXPECT_TRUE(Run(Proc12AnnulValidDocX, d));
    EXPECT_EQ(host.Dialogs().back().Text, u"Le document n'est plus validé.\r"_s);
    EXPECT_EQ(One(u"SELECT TbDoc_Validee FROM TbFre"_s), u"N"_s);
    EXPECT_EQ(refreshes, 2);

    // -1 means that no row is chosen. This operation's message has no "Merci.", unlike the one for
    // deletion.
    d.LigneChoisie = -1;
    EXPECT_FALSE(Run(Proc4ValidDocX, d));
    EXPECT_EQ(host.Dialogs().back().Text, u"Procédez à une sélection.\r"_s);
}

// Each operation opens its form with the fields of the selected row.
TEST_F(DocumentOperationsTest, OperationsOpenTheirFormsWithTheRowsFields)
{
    TTravailImpression mail = TravailImpression({5}, 1, sortes::Devis, u"N"_s);
    // The mail variant expects the same print job with these three texts added. The last is
    // document number 5 padded to six digits.
    mail.Mail = TImpressionMail{u"DCC"_s, u"05/03/2026"_s, u"000005"_s};
    // Wraps a typed object in a request, for the forms that receive an object rather than text
    // fields.
    const auto remis = [](auto Remise) {
        TFormRequest r;
        r.Remettre(std::move(Remise));
        return r;
    };
    const struct {
        // A plain function pointer: an entry can be a function or a lambda without captures, as
        // the mail case uses to pass its extra argument.
        void (*run)(TDemandeEnCours &);
        TTypeDemande request;
        TSorteDoc kind;
        QString form;
        TFormRequest fields;
        // How many closings of the request form this one operation adds: 1 for those leading to
        // the entry form, 0 for the others.
        int closings;
    } cases[] = {
        {Proc3DdeModification, demandes::Modification, sortes::Devis, formes::SaisieEntete,
         {{entete::IdTypeDocTrait, u"3"_s}, {entete::EdtTypeAction, u"M"_s}, {entete::IdTypeTiers, u"1"_s},
          {entete::IdDocEnModif, u"5"_s}, {entete::IdCltFeurEnModif, u"3"_s}},
         1},
        {Proc5DdeCopieSur, demandes::CopieSur, sortes::BonLivraison, formes::SaisieEntete,
         {{entete::IdTypeDocTrait, u"4"_s}, {entete::EdtTypeAction, u"M"_s}, {entete::IdTypeTiers, u"1"_s},
          {entete::IdDocEnModif, u"5"_s}, {entete::IdCltFeurEnModif, u"3"_s}, {entete::CopieDocX, u"Y"_s}},
         1},
        {Proc6BlVersFr, demandes::BlVersFacture, sortes::BonLivraison, formes::Conversion, remis(TDocumentAConvertir{5, TSorteConversion::BonLivraison, TSorteConversion::Facture}), 0},
        {Proc8DvVersFr, demandes::DevisVersFacture, sortes::Devis, formes::Conversion, remis(TDocumentAConvertir{5, TSorteConversion::Devis, TSorteConversion::Facture}), 0},
        {Proc2DdeReedit, demandes::Reedition, sortes::Devis, formes::MoteurImpression, RequeteImpression({5}, 1, sortes::Devis, u"N"_s), 0},
        {[](TDemandeEnCours &d) { DdeEditionDocX(d, true); }, demandes::Reedition, sortes::Devis, formes::MoteurImpression, remis(mail), 0},
        {ModifierEtatCommentaire, demandes::Modification, sortes::Devis, formes::EtatCommentaire,
         remis(TOuvertureCommentaire{.IdTypeDoc = sortes::Devis, .IdRefDoc = 5, .IdRefTiers = 3, .Modification = true,
                                     .IdComt = 12, .IdEtat = 4}),
         0},
    };
    // The expected print jobs above are built with "N" too.
    principal.DOSS_SCDECR_IMPR = u"N"_s;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form.toStdString() + " " + std::to_string(c.request));
        std::vector<TFormRequest> seen;
        TFormOpeners::Instance().Register(c.form, [&](TPrincipal &, const TFormRequest &r) {
            seen.push_back(r);
            return 1;
        });
        TLigneDemande row = Row(5);
        // With both identifiers filled in, the comment form must open in modification mode, and
        // the texts "4" and "12" must arrive as numbers.
        row.IdEtat = u"4"_s;
        row.IdComt = u"12"_s;
        TDemandeEnCours d = Request(c.request, c.kind, {row}, 0);
        // The counter runs on from case to case, so only the difference is compared.
        const int closed = closings;
        EXPECT_TRUE(Run(c.run, d));
        // Done before the ASSERT below, which can leave the test at once. The registry would
        // otherwise keep a lambda referring to the destroyed vector.
        TFormOpeners::Instance().Unregister(c.form);
        // The form must be opened exactly once.
        ASSERT_EQ(seen.size(), 1u);
        using Fields = QHash<QString, QString>;
        // The request is itself a hash of text fields, compared here through its base type.
        // Objects handed over are not part of that hash, so the next three checks cover them, in
        // every case, and an unexpected object shows up as a difference.
        EXPECT_EQ(static_cast<const Fields &>(seen[0]), static_cast<const Fields &>(c.fields));
        EXPECT_EQ(TravailDe(seen[0]), TravailDe(c.fields));
        EXPECT_EQ(RemiseDe<TDocumentAConvertir>(seen[0]), RemiseDe<TDocumentAConvertir>(c.fields));
        EXPECT_EQ(RemiseDe<TOuvertureCommentaire>(seen[0]), RemiseDe<TOuvertureCommentaire>(c.fields));
        EXPECT_EQ(closings - closed, c.closings);
    }
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(DocumentOperationsTest, TheStateItemOpensInCreationModeAndNotOnAnArchive)
{
    // An empty or zero IdEtat both give 0. The third case has a state but no IdComt and still
    // opens in creation mode, so the state alone does not make it a modification.
    const struct {
        QString etat, comt;
        int idEtat;
    } cases[] = {{u""_s, u""_s, 0}, {u"0"_s, u""_s, 0}, {u"4"_s, u""_s, 4}};
    // Empty until the form opens, which tells "not opened" apart from "opened with zeros".
    std::optional<TOuvertureCommentaire> seen;
    TFormOpeners::Instance().Register(formes::EtatCommentaire, [&](TPrincipal &, const TFormRequest &r) {
        seen = RemiseDe<TOuvertureCommentaire>(r);
        return 1;
    });
    for (const auto &c : cases) {
        TLigneDemande row = Row(5);
        row.IdEtat = c.etat;
        row.IdComt = c.comt;
        TDemandeEnCours d = Request(demandes::Modification, sortes::Devis, {row}, 0);
        EXPECT_TRUE(Run(ModifierEtatCommentaire, d));
        ASSERT_TRUE(seen);
        EXPECT_FALSE(seen->Modification);
        EXPECT_EQ(seen->IdEtat, c.idEtat);
        EXPECT_EQ(seen->IdComt, 0);
    }
    // Forgets the last opening of the loop; otherwise the check that the archive keeps the form
    // closed could not succeed.
    seen.reset();
    principal.ConsultArchiveYN = u"Y"_s;
    TDemandeEnCours d = Request(demandes::Modification, sortes::Devis, {Row(5)}, 0);
    EXPECT_FALSE(Run(ModifierEtatCommentaire, d));
    EXPECT_FALSE(seen);
    EXPECT_TRUE(host.Dialogs().back().Text.startsWith(u"[Attention: La consultation d'archives est activée...]"_s));
    TFormOpeners::Instance().Unregister(formes::EtatCommentaire);
}

TEST_F(DocumentOperationsTest, CodesAreAvailableWhileTheFormsTheyOpenAre)
{
    // The availability checks below look codes up in this table, so it is filled first.
    InscrireTableDemandes();
    auto &o = TFormOpeners::Instance();
    // Other tests may have left openers in the shared registry. The test has to start with none of
    // these four.
    for (const QString &f : {formes::SaisieEntete, formes::Conversion, u"TFrmEnvoiMail"_s, formes::MoteurImpression})
        o.Unregister(f);
    // These codes are available with none of the four forms registered.
    for (TTypeDemande code : {demandes::Validation, demandes::Suppression, demandes::AnnulationValidation, demandes::ValidationPaiementsFrn, demandes::AnnulationPaiementFrn, demandes::AnnulationTraitesClts, demandes::AnnulationTraitesFrn})
        EXPECT_TRUE(DemandeDisponible(code)) << code;
    for (TTypeDemande code : {demandes::Reedition, demandes::Modification, demandes::CopieSur, demandes::BlVersFacture, demandes::FactureVersBl, demandes::DevisVersFacture, demandes::EnvoiMail, demandes::ModifSupprReappro, demandes::ModifSupprAchat})
        EXPECT_FALSE(DemandeDisponible(code)) << code;
    const auto stand = [](TPrincipal &, const TFormRequest &) { return 1; };
    o.Register(formes::SaisieEntete, stand);
    o.Register(formes::MoteurImpression, stand);
    // Two forms are enough for these six codes. The conversions still wait for their own form, as
    // the check on BlVersFacture shows.
    for (TTypeDemande code : {demandes::Reedition, demandes::Modification, demandes::CopieSur, demandes::EnvoiMail, demandes::ModifSupprReappro, demandes::ModifSupprAchat})
        EXPECT_TRUE(DemandeDisponible(code)) << code;
    // A request and its first choice are judged separately. The first choice for restocking is
    // already available, while that of Reedition is not, although Reedition itself is; it follows
    // once the last two forms are registered.
    EXPECT_TRUE(PremierChoixDisponible(demandes::ModifSupprReappro));
    EXPECT_FALSE(PremierChoixDisponible(demandes::Reedition));
    EXPECT_FALSE(DemandeDisponible(demandes::BlVersFacture));
    o.Register(u"TFrmEnvoiMail"_s, stand);
    o.Register(formes::Conversion, stand);
    EXPECT_TRUE(PremierChoixDisponible(demandes::Reedition));
    EXPECT_TRUE(DemandeDisponible(demandes::BlVersFacture));
    // Clears the registry again so that later tests do not find these openers, which open nothing.
    for (const QString &f : {formes::SaisieEntete, formes::Conversion, u"TFrmEnvoiMail"_s, formes::MoteurImpression})
        o.Unregister(f);
}

} // namespace
