/*
 * Deletes documents through the same entry point as the menu and compares the company's database
 * before and after. The fixture fills it with documents of several kinds under one id, stock
 * movements, and paid invoices tied to a payment statement and cheques. Delete sets the selected
 * row on the principal and runs the handler with answers queued beforehand; the tests then read
 * the recorded dialogs, the count of tab rebuilds and the tables. Two functions condense an
 * invoice's surroundings into one string, so a refused or failed deletion can be shown to have
 * changed none of the values in it.
 */
#include "app/principal/principal_data_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarque = u"Remarque..."_s;
// The trailing carriage return is part of the message and must stay for the comparisons to hold.
const QString kDone = u"Le document est supprimé.\r"_s;

// A company with one document of each kind under id 5 (lines, addresses, VAT
// rows, stock movements), a paid invoice 6 on the payment statement 40 with
// invoice 8, two cheques for invoice 6 and one for invoice 8.
class DeletionTest : public CompanyDataTest {
protected:
    // Counts the requests to rebuild the active tab: one is expected for each completed deletion
    // and none for a refused or failed one.
    int rebuilds = 0;

    void SetUp() override
    {
        // The base fixture comes first, because the lines below already use the principal and
        // insert rows.
        CompanyDataTest::SetUp();
        principal.ReconstruireOngletActif = [this] { ++rebuilds; };
        // The shared id 5 is deliberate: a deletion that chose the wrong table for its kind would
        // remove another kind's document and be noticed.
        for (const char *header : {"TbFre", "TbDev", "TbBdl", "TbBdC"})
            Company(header, {{"TbDoc_NmIdDoc", "5"}, {"TbDoc_Total_ttc", "120"}, {"TbDoc_Edite", "N"}});
        for (const char *lines : {"TbLgFr", "TbLgDev", "TbLgBdl", "TbLgBdC"}) {
            Company(lines, {{"TbLg_NmIdDoc", "5"}, {"TbLg_NmIdPrdt", "1"}});
            Company(lines, {{"TbLg_NmIdDoc", "5"}, {"TbLg_NmIdPrdt", "2"}});
        }
        // Addresses of all kinds share one table and are told apart by TbAdr_TypeDocId, which
        // holds the kind number. Two for each of four kinds makes eight rows.
        for (const char *kind : {"1", "3", "4", "5"}) {
            Company("TbAdr", {{"TbAdr_TypeIdDocX", "5"}, {"TbAdr_TypeDocId", kind}, {"TbAdr_Nom", "Facturation"}});
            Company("TbAdr", {{"TbAdr_TypeIdDocX", "5"}, {"TbAdr_TypeDocId", kind}, {"TbAdr_Nom", "Livraison"}});
        }
        for (const char *vat : {"TbTvaVteRepart", "TbTvaVteRepartDV", "TbTvaVteRepartBL"})
            Company(vat, {{"TbDoc_RefInt", "5"}});
        // Product 1: inventory 100, then -3 by invoice 5, -2 by delivery
        // note 5, +10 by invoice 9. Product 2: inventory 4, -1 by invoice 5.
        Company("TbPrdt", {{"TbPrdt_NmIdPrdt", "1"}, {"TbPrdt_Qte_StkInvent", "100"}, {"TbPrdt_Qte_StkActuel", "105"}});
        // The current stock must agree with the movements below: 100 - 3 - 2 + 10 = 105 for
        // product 1 and 4 - 1 = 3 for product 2.
        Company("TbPrdt", {{"TbPrdt_NmIdPrdt", "2"}, {"TbPrdt_Qte_StkInvent", "4"}, {"TbPrdt_Qte_StkActuel", "3"}});
        Movement(1, 1, 5, "-3");
        Movement(1, 4, 5, "-2");
        Movement(1, 1, 9, "10");
        Movement(2, 1, 5, "-1");

        PaidPair(6, 8, 40, "N");
        // A bystander on another statement, there to show that only the paid invoice's own
        // statement is affected.
        Company("TbRlvEnctDect", {{"IdRef", "41"}, {"IdDoc", "9"}});
    }

    // Invoice a (printed, paid, two cheques) and invoice b (paid, one cheque)
    // on the payment statement rlv.
    void PaidPair(int a, int b, int rlv, const char *attente)
    {
        // Kept in named variables because constData() points into them; the pointers must remain
        // valid through all the calls below.
        const QByteArray ia = QByteArray::number(a), ib = QByteArray::number(b), r = QByteArray::number(rlv);
        Company("TbFre", {{"TbDoc_NmIdDoc", ia.constData()}, {"TbDoc_Total_ttc", "250"}, {"TbDoc_Edite", "Y"},
                          {"TbDoc_PmtTotal_YN", "Y"}, {"TbDoc_PmtPartiel_YN", "N"}, {"TbDoc_PmtAttente_YN", attente},
                          {"TbDoc_Mtant_paye", "250"}, {"TbDoc_Reste_du", "0"}, {"TbDoc_IdRlvPmt", r.constData()}});
        Company("TbFre", {{"TbDoc_NmIdDoc", ib.constData()}, {"TbDoc_Total_ttc", "80"}, {"TbDoc_PmtTotal_YN", "Y"},
                          {"TbDoc_PmtPartiel_YN", "N"}, {"TbDoc_PmtAttente_YN", "N"}, {"TbDoc_Mtant_paye", "80"},
                          {"TbDoc_Reste_du", "0"}, {"TbDoc_IdRlvPmt", r.constData()}, {"TbDoc_Inf_reglt", "CHQ"}});
        // This line has no stock movement, so deleting invoice a must leave product 2 as it was,
        // whatever the line says.
        Company("TbLgFr", {{"TbLg_NmIdDoc", ia.constData()}, {"TbLg_NmIdPrdt", "2"}});
        Company("TbRlvEnctDect", {{"IdRef", r.constData()}, {"IdDoc", ia.constData()}});
        Company("TbRlvEnctDect", {{"IdRef", r.constData()}, {"IdDoc", ib.constData()}});
        // Two cheques, 200 + 50, make up the 250 paid, so a deletion that removed only the first
        // one found would show.
        Company("TbCae", {{"CaeIdDocPaye", ia.constData()}, {"CaeMontant", "200"}});
        Company("TbCae", {{"CaeIdDocPaye", ia.constData()}, {"CaeMontant", "50"}});
        Company("TbCae", {{"CaeIdDocPaye", ib.constData()}, {"CaeMontant", "80"}});
    }

    // Quantities are signed: what leaves the stock is negative, what enters it positive.
    void Movement(int product, int kind, int doc, const char *quantity)
    {
        const QByteArray p = QByteArray::number(product), k = QByteArray::number(kind),
                         d = QByteArray::number(doc);
        Company("TbTES", {{"TbTES_NmIdPrdt", p.constData()}, {"TbTES_IdTypeDoc", k.constData()},
                          {"TbTES_IdRefDoc", d.constData()}, {"TbTES_Qte_Mvt", quantity}});
    }

    // The argument starts with the table name and may go on with a WHERE clause.
    int Count(const QString &sql) { return principal.InterroXInt(u"SELECT COUNT(*) FROM "_s + sql); }
    // The argument starts with the column. Text that is no number, such as an empty result, reads
    // as 0, so a missing row cannot be told from a zero here.
    double Value(const QString &sql) { return principal.InterroX(u"SELECT "_s + sql).toDouble(); }

    // Everything the deletion of invoice a of PaidPair would change.
    QString PaidInvoiceState(int a, int b, int rlv)
    {
        const QString ia = QString::number(a), ib = QString::number(b);
        // Ten fields in a fixed order. For 6, 8 and 40 the fixture gives 1|1|2|2|1|Y|40|0|80|CHQ:
        // header, lines, statement rows, cheques of a, cheques of b, then five fields of invoice
        // b.
        return QStringList{
            QString::number(Count(u"TbFre WHERE TbDoc_NmIdDoc = "_s + ia)),
            QString::number(Count(u"TbLgFr WHERE TbLg_NmIdDoc = "_s + ia)),
            QString::number(Count(u"TbRlvEnctDect WHERE IdRef = "_s + QString::number(rlv))),
            QString::number(Count(u"TbCae WHERE CaeIdDocPaye = "_s + ia)),
            QString::number(Count(u"TbCae WHERE CaeIdDocPaye = "_s + ib)),
            principal.InterroX(u"SELECT TbDoc_PmtTotal_YN FROM TbFre WHERE TbDoc_NmIdDoc = "_s + ib),
            principal.InterroX(u"SELECT TbDoc_IdRlvPmt FROM TbFre WHERE TbDoc_NmIdDoc = "_s + ib),
            QString::number(Value(u"TbDoc_Reste_du FROM TbFre WHERE TbDoc_NmIdDoc = "_s + ib)),
            principal.InterroX(u"SELECT TbDoc_Mtant_paye FROM TbFre WHERE TbDoc_NmIdDoc = "_s + ib),
            principal.InterroX(u"SELECT TbDoc_Inf_reglt FROM TbFre WHERE TbDoc_NmIdDoc = "_s + ib),
        }.join(u'|');
    }
    // Everything the deletion of invoice 5 would change.
    QString InvoiceState()
    {
        // The fixture gives 1|2|2|4|105|3. Deleting invoice 5 makes it 0|0|0|2|108|4, since its
        // two movements go and their 3 and 1 return to stock.
        return QStringList{
            QString::number(Count(u"TbFre WHERE TbDoc_NmIdDoc = 5"_s)),
            QString::number(Count(u"TbLgFr WHERE TbLg_NmIdDoc = 5"_s)),
            QString::number(Count(u"TbAdr WHERE TbAdr_TypeDocId = 1"_s)),
            QString::number(Count(u"TbTES"_s)),
            QString::number(Value(u"TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 1"_s)),
            QString::number(Value(u"TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 2"_s)),
        }.join(u'|');
    }

    // Deletes the selected document as a menu item does: false when the
    // handler ended early.
    bool Delete(int kind, int id)
    {
        // These stand for the row selected in the grid. The id picks the document; the date and
        // name appear in the question.
        principal.FrmPIdDoc = id;
        principal.FrmPStrDateDoc = u"02/03/2026"_s;
        principal.FrmPStrNomTiers = u"Crémerie"_s;
        return Handler([&] { principal.SupprDocGrille(static_cast<TSorteDoc>(kind)); });
    }
};

TEST_F(DeletionTest, AnUnpaidInvoiceGoesWithItsRowsAndItsStockMovements)
{
    // Answers are queued before the call, as the question is asked while the handler runs.
    host.Answer(ui::mrYes);
    EXPECT_TRUE(Delete(1, 5));
    ASSERT_EQ(host.Dialogs().size(), 2u);
    EXPECT_EQ(host.Dialogs()[0].Title, u"Confirmation"_s);
    EXPECT_EQ(host.Dialogs()[0].Text, u"Voulez-vous supprimer la facture N°: 5 du: 02/03/2026 [Crémerie] ?"_s);
    EXPECT_EQ(host.Dialogs()[1].Title, kRemarque);
    EXPECT_EQ(host.Dialogs()[1].Text, kDone);
    EXPECT_EQ(rebuilds, 1);

    // Stock: product 1 keeps the +10 of invoice 9 and the -2 of the delivery
    // note, product 2 its inventory only.
    EXPECT_EQ(InvoiceState(), u"0|0|0|2|108|4"_s);
    EXPECT_EQ(Count(u"TbTvaVteRepart"_s), 0);
    // Documents of the other kinds under the same id stay.
    EXPECT_EQ(Count(u"TbDev WHERE TbDoc_NmIdDoc = 5"_s), 1);
    // Eight addresses less the two of the invoice.
    EXPECT_EQ(Count(u"TbAdr"_s), 6);
    EXPECT_EQ(Count(u"TbTvaVteRepartBL"_s), 1);
    // The cheques belong to invoices 6 and 8, so deleting an unpaid invoice must not touch them.
    EXPECT_EQ(Count(u"TbCae"_s), 3);
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(DeletionTest, EachKindDeletesItsOwnRows)
{
    // The purchase order has no VAT table, hence its empty name. Only the delivery note has a
    // movement to take back, which the stock flag records.
    const struct {
        int kind;
        QString header, lines, vat;
        bool stock;
    } cases[] = {
        {3, u"TbDev"_s, u"TbLgDev"_s, u"TbTvaVteRepartDV"_s, false},
        {4, u"TbBdl"_s, u"TbLgBdl"_s, u"TbTvaVteRepartBL"_s, true},
        {5, u"TbBdC"_s, u"TbLgBdC"_s, QString(), false},
    };
    const QString nouns[] = {u"le devis"_s, u"le bon de livraison"_s, u"le bon de commande"_s};
    int i = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // Taken anew in each round, since the deletions build on one another within this test.
        const int movements = Count(u"TbTES"_s);
        host.Answer(ui::mrYes);
        EXPECT_TRUE(Delete(c.kind, 5));
        // The question is the last dialog but one, as the confirmation of the deletion follows it.
        // The nouns are listed in the order of the cases, and i advances with them.
        EXPECT_EQ(host.Dialogs().end()[-2].Text,
                  u"Voulez-vous supprimer "_s + nouns[i++] + u" N°: 5 du: 02/03/2026 [Crémerie] ?"_s);
        EXPECT_EQ(Count(c.header + u" WHERE TbDoc_NmIdDoc = 5"_s), 0);
        // No WHERE is needed: the fixture puts lines of document 5 only in these three tables.
        EXPECT_EQ(Count(c.lines), 0);
        EXPECT_EQ(Count(u"TbAdr WHERE TbAdr_TypeDocId = "_s + QString::number(c.kind)), 0);
        if (!c.vat.isEmpty()) {
            EXPECT_EQ(Count(c.vat), 0);
        }
        EXPECT_EQ(Count(u"TbTES"_s), movements - (c.stock ? 1 : 0));
    }
    // The delivery note gave its 2 back: 100 - 3 + 10.
    EXPECT_EQ(Value(u"TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 1"_s), 107);
    EXPECT_EQ(Count(u"TbFre WHERE TbDoc_NmIdDoc = 5"_s), 1);
    // Of eight addresses, three kinds have lost two each; the invoice's two remain.
    EXPECT_EQ(Count(u"TbAdr"_s), 2);
    EXPECT_EQ(rebuilds, 3);
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(DeletionTest, AnyAnswerButYesOrNoSelectionChangesNothing)
{
    const QString before = InvoiceState();
    host.Answer(ui::mrNo);
    EXPECT_FALSE(Delete(1, 5));
    EXPECT_EQ(host.Dialogs().size(), 1u);

    // Id 0 means that no row is selected. No answer is queued, because the handler stops with a
    // remark before it asks anything.
    EXPECT_FALSE(Delete(1, 0));
    ASSERT_EQ(host.Dialogs().size(), 2u);
    EXPECT_EQ(host.Dialogs()[1].Title, u"Remarque - Pas de sélection de ligne..."_s);
    EXPECT_EQ(host.Dialogs()[1].Text,
              u"Sélectionnez une ligne sur la liste.\rOu Utilisez le menu clic-droit sur la grille."_s);
    EXPECT_EQ(InvoiceState(), before);
    EXPECT_EQ(rebuilds, 0);
}

TEST_F(DeletionTest, APrintedInvoiceIsRefusedUnderTheLockPaidOrNot)
{
    // Invoice 5 starts unprinted, so it is marked as printed to make the lock apply to it.
    principal.ExeSqlX(u"TbFre"_s, u"UPDATE TbFre SET TbDoc_Edite = 'Y' WHERE TbDoc_NmIdDoc = 5"_s);
    const QString before = InvoiceState();
    const QString paid = PaidInvoiceState(6, 8, 40);
    principal.OK_BLOQ_SAIMODFRES_YN = u"Y"_s;
    host.Answer(ui::mrYes);
    EXPECT_FALSE(Delete(1, 5));
    // The refusal comes even though the answer was yes: the lock is checked after the question.
    ASSERT_EQ(host.Dialogs().size(), 2u) << "after the question";
    EXPECT_EQ(host.Dialogs()[1].Text, u"La facture [Editée] ne peut pas être supprimée."_s);
    EXPECT_EQ(InvoiceState(), before);
    // Invoice 6 is printed and paid: refused after the warning and the question.
    host.Answer(ui::mrYes);
    EXPECT_FALSE(Delete(1, 6));
    // Three more dialogs than before: the payment warning at index 2, the question at 3 and the
    // refusal at 4.
    ASSERT_EQ(host.Dialogs().size(), 5u);
    EXPECT_EQ(host.Dialogs()[4].Text, u"La facture [Editée] ne peut pas être supprimée."_s);
    EXPECT_EQ(PaidInvoiceState(6, 8, 40), paid);

    // With the lock off, the same printed invoice can be deleted, so the lock alone caused the
    // refusal.
    principal.OK_BLOQ_SAIMODFRES_YN = u"N"_s;
    host.Answer(ui::mrYes);
    EXPECT_TRUE(Delete(1, 5));
    EXPECT_EQ(Count(u"TbFre WHERE TbDoc_NmIdDoc = 5"_s), 0);
}

TEST_F(DeletionTest, APaidInvoiceTakesItsPaymentStatementAndEveryChequeWithIt)
{
    // A second pair with its own ids and statement, because the first pair is used up by the first
    // round.
    PaidPair(16, 18, 50, "Y"); // awaiting a bill of exchange
    const struct {
        int a, b, rlv;
        QString warning;
    } cases[] = {
        {6, 8, 40, u"[Attention: Facture partiellement ou totalement payée...]\r"
                   u"Une suppression de la facture annulera le paiement enregistré pour ce document.\r"
                   u"Il sera alors nécessaire de saisir une nouvelle fois le réglement."_s},
        {16, 18, 50, u"[Attention: Une traite a été éditée pour ce document...]\r"
                     u"Une suppression de la facture annulera la réalisation de la traite liée  à ce document.\r"
                     u"Cette traite peut concerner d'autres factures et est peut être en attente de retour..."_s},
    };
    // Both paid invoices are printed and would be refused under the lock.
    principal.OK_BLOQ_SAIMODFRES_YN = u"N"_s;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.a);
        // Confirms the starting point. After the deletion the string reads 0|0|2|0|1|N||80||,
        // where the 80 is what invoice b owes again and the empty fields are its cleared statement
        // number, amount paid and payment details.
        EXPECT_EQ(PaidInvoiceState(c.a, c.b, c.rlv), u"1|1|2|2|1|Y|"_s + QString::number(c.rlv) + u"|0|80|CHQ"_s);
        host.Answer(ui::mrYes);
        const size_t shown = host.Dialogs().size();
        EXPECT_TRUE(Delete(1, c.a));
        // Warning, question and confirmation, in that order, counted from the dialogs already
        // shown in earlier rounds.
        ASSERT_EQ(host.Dialogs().size(), shown + 3);
        EXPECT_EQ(host.Dialogs()[shown].Title, kRemarque);
        EXPECT_EQ(host.Dialogs()[shown].Text, c.warning);
        EXPECT_EQ(host.Dialogs()[shown + 2].Text, kDone);
        // Both cheques of the invoice go; the other invoice of the statement
        // is unpaid again and keeps its cheque; the statement's row stays,
        // marked cancelled.
        EXPECT_EQ(PaidInvoiceState(c.a, c.b, c.rlv), u"0|0|2|0|1|N||80||"_s);
        // The count runs over the whole table, so it grows from 2 to 4 as the second statement is
        // cancelled too.
        EXPECT_EQ(Count(u"TbRlvEnctDect WHERE ArchiveYN = 'Y'"_s), c.a == 6 ? 2 : 4);
    }
    EXPECT_EQ(Count(u"TbRlvEnctDect WHERE IdRef = 41"_s), 1);
    EXPECT_EQ(Value(u"TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 2"_s), 3) << "no movement of its own";
    EXPECT_TRUE(host.Problems().isEmpty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(DeletionTest, AFailureHalfwayLeavesTheDocumentWhole)
{
    // The VAT rows are deleted last: without their table, that step fails
    // after the header, lines, addresses, stock, statement and cheques.
    principal.ExeSqlX(QString(), u"DROP TABLE TbTvaVteRepart"_s);
    const QString paid = PaidInvoiceState(6, 8, 40);
    const QString unpaid = InvoiceState();
    // Invoice 6 goes through the payment steps and invoice 5 through the stock steps, so between
    // them both kinds of change have to be undone.
    for (int id : {6, 5}) {
        SCOPED_TRACE(id);
        host.Answer(ui::mrYes);
        EXPECT_FALSE(Delete(1, id));
        // The last dialog is read because the paid invoice shows a warning first. The message
        // quotes the failing statement, which proves that the deletion got as far as the VAT step.
        EXPECT_TRUE(host.Dialogs().back().Text.startsWith(u"Erreur dans ExeSql ppal: \rDELETE FROM TbTvaVteRepart"_s))
            << host.Dialogs().back().Text.toStdString();
    }
    EXPECT_EQ(PaidInvoiceState(6, 8, 40), paid);
    EXPECT_EQ(InvoiceState(), unpaid);
    EXPECT_EQ(rebuilds, 0);
    // The rollback must also end the transaction; left open, it would take in whatever is written
    // next.
    EXPECT_FALSE(principal.KLDDatabase1->InTransaction());
}

TEST_F(DeletionTest, TheQuestionNamesTheInvoiceAsTheCompanysWordingDoes)
{
    const struct {
        int wording;
        QString noun;
    } cases[] = {{0, u"la facture"_s}, {2, u"la quittance de loyer"_s}, {5, u"l' appel de cotisation"_s}};
    for (const auto &c : cases) {
        principal.IdNommageAffNomDoc = c.wording;
        // Answering no keeps invoice 5 in place, so each wording can be tried on the same
        // document.
        host.Answer(ui::mrNo);
        // The result is ignored, since only the text of the question matters here.
        Delete(1, 5);
        EXPECT_EQ(host.Dialogs().back().Text,
                  u"Voulez-vous supprimer "_s + c.noun + u" N°: 5 du: 02/03/2026 [Crémerie] ?"_s);
    }
}

} // namespace
