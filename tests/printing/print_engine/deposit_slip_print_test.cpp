// A cheque from its payment to the bank: an invoice paid in part by cheque in
// the payment dialog, the cheque put on a deposit slip that the real engine
// prints to the viewer's PDF, the queue emptied once it is printed, and the
// rest paid by other means.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "platform/canvas/page_canvas.h"
#include "platform/ui/grid.h"
#include "platform/ui/scripted_host.h"
#include "printing/frm_main_form_xx.h"
#include "printing/print_engine/print_fixture.h"
#include "requests/payments/frm_modif_doc_x.h"
#include "requests/banking/frm_rem_chqs.h"
#include "requests/payments/payment_requests.h"
#include "requests/request_routines.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Fixture with the two halves of a cheque's way: Payer runs the payment request that queues it,
// and RemettreParApercu puts queued cheques on a slip shown in the preview.
class DepositSlipPrintTest : public PrintLayoutTest {
protected:
    // Request 0 on invoice 42 of customer 7, paid by Moyen ("CHQ", "HCHQ").
    bool Payer(const QString &Moyen, std::function<void(TFrmModifDocX &)> Dialogue)
    {
        // Builds the request with a single line, invoice 42, and selects it by index 0. The dialog
        // opens inside Proc0Pmt, so the caller's handler is registered first and must close the
        // dialog.
        TDemandeEnCours d;
        d.Principal = &principal;
        d.TypeDde = demandes::Paiement;
        d.TypeDoc = sortes::Facture;
        d.IntgIdTbTiers = sortes_tiers::Clients;
        d.TypeSousDde = Moyen;
        TLigneDemande l;
        l.IdTiers = 7;
        l.IdDoc = 42;
        l.NomTiers = u"Bertin"_s;
        d.Lignes = {l};
        d.LigneChoisie = 0;
        d.Rafraichir = [] {};
        host.OnForm<TFrmModifDocX>(std::move(Dialogue));
        return Handler([&] { Proc0Pmt(d); });
    }
    // First value of a query, or an empty string when there is no row.
    QString Un(const QString &Sql) { return Values(Sql).value(0); }

    // Three queued cheques; the first and the third go on a slip for the
    // bank, shown in the preview, which Apercu handles.
    void RemettreParApercu(std::function<void(TMainForm &)> Apercu)
    {
        Exec(u"INSERT INTO TbEtbBque (EtbBq_Id, EtbBq_Nom, EtbBq_CP, EtbBq_Ville) "
             u"VALUES (1, 'Banque du Port', '69002', 'Lyon')"_s);
        // Each text supplies drawer, amount, customer and paid invoice; date and bank are common
        // to the three.
        for (const QString &c : {u"'Arnaud', 120.5, 3, 31"_s, u"'Besson', 40, 4, 32"_s, u"'Carrel', 80, 5, 33"_s})
            Exec(u"INSERT INTO TbCae (CaeNomTiers, CaeMontant, CaeIdClient, CaeIdDocPaye, CaeDate, CaeBanque) VALUES ("_s + c +
                 u", '2026-02-27', 'BNP')"_s);
        // "N" leads to the preview form, "Y" to the viewer's PDF without a preview. The handler
        // registered further down has to match this choice.
        principal.DOSS_SCDECR_IMPR = u"N"_s;
        auto slip = ui::Form::Create<TFrmRemChqs>(principal);
        slip->show();
        slip->hide();
        // An ASSERT in a helper ends only the helper, so the calling test would go on to its own
        // checks after a failure here.
        ASSERT_EQ(slip->NextGrid1->RowCount(), 3);
        // Rows 0 and 2 are Arnaud and Carrel, 120.50 + 80 = 200.50. Besson's 40 stays unticked, to
        // show that only ticked cheques are printed and removed.
        slip->Cocher(0, true);
        slip->Cocher(2, true);
        slip->CbxSelBanque->SetText(u"Banque du Port"_s);
        // The test calls the change handler itself after setting the text, so that the bank is
        // taken up before the slip is printed.
        slip->CbxSelBanqueChange();
        // Both the answer to the confirmation and the preview's handler must be waiting before the
        // click, which runs the whole print.
        host.Answer(ui::mrYes);
        host.OnForm<TMainForm>(std::move(Apercu));
        slip->RemChqEditerRemise->Click();
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
    }
};

TEST_F(DepositSlipPrintTest, AChequeGoesFromItsPaymentToThePrintedSlip)
{
    // An invoice of 180 with nothing paid: a cheque of 75 leaves 105, the amount the second
    // payment must find.
    Exec(u"INSERT INTO TbFre (TbDoc_NmIdDoc, TbDoc_NmIdCltFeur, TbDoc_NomIdentifiant, TbDoc_Total_ttc, "
         u"TbDoc_Reste_du, TbDoc_PmtTotal_YN, TbDoc_PmtPartiel_YN, TbDoc_PmtAttente_YN) "
         u"VALUES (42, 7, 'Bertin', 180, 180, 'N', 'N', 'N')"_s);
    Exec(u"INSERT INTO TbEtbBque (EtbBq_Id, EtbBq_Nom, EtbBq_Adr1, EtbBq_CP, EtbBq_Ville) "
         u"VALUES (1, 'Crédit d''Épargne', '3 rue Haute', '69002', 'Lyon')"_s);

    ASSERT_TRUE(Payer(u"CHQ"_s, [](TFrmModifDocX &f) {
        ui::TypeText(f.EdtInfoPmt, u"75"_s);
        f.BtnPmtOk->click();
    }));
    // The payment alone must have queued the cheque, with the amount paid and not the invoice's
    // 180.
    ASSERT_EQ(Values(u"SELECT CaeMontant FROM TbCae"_s), QStringList{u"75"_s});

    // The slip, printed unseen into the viewer's PDF.
    principal.DOSS_SCDECR_IMPR = u"Y"_s;
    auto slip = ui::Form::Create<TFrmRemChqs>(principal);
    slip->show();
    slip->hide();
    ASSERT_EQ(slip->NextGrid1->RowCount(), 1);
    slip->Cocher(0, true);
    slip->CbxSelBanque->SetText(u"Crédit d'Épargne"_s);
    slip->CbxSelBanqueChange();
    host.Answer(ui::mrYes);
    host.OnForm<TMainFormXX>([](TMainFormXX &v) { v.BtnQuitter->click(); });
    slip->RemChqEditerRemise->Click();
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();

    const QString folder = principal.DossChemAppliLoc + principal.StrFinDossBaseArcImpPdf;
    const QStringList files = QDir(folder).entryList({u"*.pdf"_s}, QDir::Files);
    // One slip, one file. The name is not fixed by the test, so the file is looked up in the
    // archive folder.
    ASSERT_EQ(files.size(), 1);
    const QString texte = Sortie(u"pdftotext"_s, {u"-layout"_s, folder + u"/"_s + files[0], u"-"_s});
    for (const QString &t : {u"Remise de chèques"_s, u"Crédit d'Épargne"_s, u"1 Chèque(s) - Total 75,00 [EUR]."_s,
                             u"Total Remise: 75,00"_s})
        EXPECT_TRUE(texte.contains(t)) << t.toStdString() << "\n" << texte.toStdString();
    // Printing has taken the cheque out of the queue; the later count of 0 then shows that the
    // second payment added none.
    EXPECT_EQ(Un(u"SELECT COUNT(*) FROM TbCae"_s), u"0"_s);

    // The rest by other means: paid in full, and no cheque queued.
    host.Answer(ui::mrYes);
    // The dialog must open on the remainder, 180 - 75 = 105,00, and the full payment button
    // settles just that.
    ASSERT_TRUE(Payer(u"HCHQ"_s, [](TFrmModifDocX &f) {
        EXPECT_EQ(f.LblResteDu->Caption(), u"105,00"_s);
        f.BtnPmtIntegral->click();
    }));
    EXPECT_EQ(Un(u"SELECT TbDoc_PmtTotal_YN FROM TbFre WHERE TbDoc_NmIdDoc = 42"_s), u"Y"_s);
    EXPECT_EQ(Un(u"SELECT TbDoc_Reste_du FROM TbFre WHERE TbDoc_NmIdDoc = 42"_s), u"0"_s);
    EXPECT_EQ(Un(u"SELECT COUNT(*) FROM TbCae"_s), u"0"_s);
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
}

TEST_F(DepositSlipPrintTest, ThePreviewsPdfButtonWritesTheSlipWhereChosenAndTheChequesLeave)
{
    QTemporaryDir dir;
    // The chosen name has spaces and already ends in .pdf; the file must appear under exactly this
    // name, without a second extension.
    const QString path = dir.filePath(u"remise du 2 mars.pdf"_s);
    // The order inside the handler matters: the file is written and the queue counted while the
    // preview is still open, and only then is it closed. The three cheques are still there at that
    // point, so they leave the queue after the preview and not with the click on the button.
    RemettreParApercu([&](TMainForm &f) {
        EXPECT_EQ(f.SBtnCreerPdf->text(), u"PDF"_s);
        BoutonPdf(f, path);
        EXPECT_TRUE(QFileInfo::exists(path)) << "written before the preview closes";
        EXPECT_EQ(Un(u"SELECT COUNT(*) FROM TbCae"_s), u"3"_s) << "queued while the preview is open";
        f.SBtnSortir->click();
    });
    ASSERT_TRUE(QFileInfo::exists(path));
    const QString texte = Sortie(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    for (const QString &t : {u"Remise de chèques"_s, u"Banque du Port"_s, u"2 Chèque(s) - Total 200,50 [EUR]."_s,
                             u"Total Remise: 200,50"_s})
        EXPECT_TRUE(texte.contains(t)) << t.toStdString() << "\n" << texte.toStdString();
    // One line per ticked cheque: the invoice it paid, its date, its amount.
    for (const QString &ligne : {u"\\b31\\s+27/02/2026.*\\s120,50\n"_s, u"\\b33\\s+27/02/2026.*\\s80,00\n"_s})
        EXPECT_TRUE(texte.contains(QRegularExpression(ligne))) << ligne.toStdString() << "\n" << texte.toStdString();
    // The unticked cheque must be missing from the slip and, as the next check shows, be the only
    // one left in the queue.
    EXPECT_FALSE(texte.contains(u"40,00"_s)) << texte.toStdString();
    EXPECT_EQ(Values(u"SELECT CaeNomTiers FROM TbCae"_s), QStringList{u"Besson"_s});
    if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
        Sortie(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"80"_s, path, QString::fromLocal8Bit(shots) + u"/remise"_s});
}

TEST_F(DepositSlipPrintTest, APreviewLeftWithoutOutputKeepsEveryChequeQueued)
{
    // Two ways to leave the preview without a file. In both the question was answered with yes, so
    // the answer alone must not empty the queue.
    const struct {
        const char *how;
        bool saveDialogCancelled;
    } cases[] = {{"closed at once", false}, {"save dialog cancelled", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        // RemettreParApercu inserts bank 1 and three cheques each time and expects three rows, so
        // both tables are emptied before each case.
        Exec(u"DELETE FROM TbCae"_s);
        Exec(u"DELETE FROM TbEtbBque"_s);
        RemettreParApercu([&](TMainForm &f) {
            // The empty path makes the helper play a save dialog that is cancelled.
            if (c.saveDialogCancelled)
                BoutonPdf(f, QString());
            f.SBtnSortir->click();
        });
        // Sorted by name, so the check does not depend on the order in which the rows are stored.
        EXPECT_EQ(Values(u"SELECT CaeNomTiers FROM TbCae ORDER BY CaeNomTiers"_s),
                  (QStringList{u"Arnaud"_s, u"Besson"_s, u"Carrel"_s}));
    }
}

// What the bank reads on a slip: each cheque's drawer and bank on its row,
// the column headings, the account the cheques go to, and the total in the
// table's own type.
TEST_F(DepositSlipPrintTest, TheSlipNamesEachDrawerUnderItsHeadingsWithTheBanksAccount)
{
    Exec(u"INSERT INTO TbEtbBque (EtbBq_Id, EtbBq_Nom, EtbBq_CP, EtbBq_Ville, EtbBq_Rib_Bque, EtbBq_Rib_Guichet, "
         u"EtbBq_Rib_Compte, EtbBq_Rib_Cle) VALUES (1, 'Banque du Port', '69002', 'Lyon', '30004', '01234', "
         u"'00012345678', '42')"_s);
    // Both cheques have the same drawer but different banks, so each row must take its bank from
    // its own cheque and not from the customer.
    for (const QString &c : {u"120.5, 31, 'BNP'"_s, u"80, 33, 'LCL'"_s})
        Exec(u"INSERT INTO TbCae (CaeNomTiers, CaeIdClient, CaeDate, CaeMontant, CaeIdDocPaye, CaeBanque) VALUES "
             u"('Arnaud', 3, '2026-02-27', "_s + c + u")"_s);
    principal.DOSS_SCDECR_IMPR = u"N"_s;
    auto slip = ui::Form::Create<TFrmRemChqs>(principal);
    slip->show();
    slip->hide();
    slip->BtnSelTous->Click();
    slip->CbxSelBanque->SetText(u"Banque du Port"_s);
    slip->CbxSelBanqueChange();
    host.Answer(ui::mrYes);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"remise.pdf"_s);
    // Filled while the preview is open, since the pages belong to that form and are read through
    // it.
    QString faceTotal, faceTableau;
    host.OnForm<TMainForm>([&](TMainForm &f) {
        // The total line is recognised by its beginning, because the amount follows it; the
        // heading must match as a whole.
        for (const canvas::Operation &op : f.Pages().Page(0).Operations) {
            if (op.Texte.startsWith(u"Total Remise: "_s))
                faceTotal = op.FontUsed.Face;
            else if (op.Texte == u"Montant TTC"_s)
                faceTableau = op.FontUsed.Face;
        }
        BoutonPdf(f, path);
        f.SBtnSortir->click();
    });
    slip->RemChqEditerRemise->Click();
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u' ').toStdString();
    const QString texte = Sortie(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    // The patterns allow any spacing between columns but fix their order, and most of them end at
    // the line break, so nothing may follow the amount on a cheque's row.
    for (const QString &ligne :
         {u"N° facture\\s+Date\\s+Nom Emetteur / Banque\\s+Montant TTC\n"_s,
          u"\\b31\\s+27/02/2026\\s+Arnaud - \\[BNP\\]\\s+120,50\n"_s,
          u"\\b33\\s+27/02/2026\\s+Arnaud - \\[LCL\\]\\s+80,00\n"_s, u"Rib: 30004 01234 00012345678 42"_s,
          u"Total Remise: 200,50"_s})
        EXPECT_TRUE(texte.contains(QRegularExpression(ligne))) << ligne.toStdString() << "\n" << texte.toStdString();
    EXPECT_FALSE(texte.contains(u"Reste dû"_s)) << texte.toStdString();
    // Without this check, two texts that were never found would leave two empty names, and the
    // comparison below would pass.
    EXPECT_FALSE(faceTableau.isEmpty());
    EXPECT_EQ(faceTotal, faceTableau);
    if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
        Sortie(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"80"_s, path, QString::fromLocal8Bit(shots) + u"/remise_rib"_s});
}

} // namespace
