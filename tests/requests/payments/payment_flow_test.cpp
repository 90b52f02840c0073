// A customer payment as the user makes it from the main window: the payment
// command opens the request form on the unpaid invoices, "Valider" opens the
// payment dialog on the picked one, and the list shows what is left.
#include <QTest>
#include <gtest/gtest.h>

#include "app/principal/commands.h"
#include "app/principal/company_opening_fixture.h"
#include "platform/ui/scripted_host.h"
#include "requests/payments/frm_modif_doc_x.h"
#include "requests/openers.h"
#include "requests/request_form/frm_dmde.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class PaymentFlowTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        RegisterRequestsForms();
        Exec(u"INSERT INTO TbFre (TbDoc_NmIdDoc, TbDoc_NmIdCltFeur, TbDoc_NomIdentifiant, TbDoc_DateIsoFmt, "
             u"TbDoc_Total_ttc, TbDoc_Reste_du, TbDoc_PmtTotal_YN, TbDoc_PmtPartiel_YN, TbDoc_PmtAttente_YN, "
             u"TbDoc_NmIdDoss) VALUES (42, 7, 'Bertin', '2026-03-01', 250, 250, 'N', 'N', 'N', 1)"_s);
    }
    // Runs Commande; on the request form, picks the only row and presses
    // "Valider", letting Dialogue work the payment dialog; then reads the
    // list's rest due back.
    QString Regler(const QString &Commande, std::function<void(TFrmModifDocX &)> Dialogue)
    {
        QString reste = u"<aucune ligne>"_s;
        // Scripts run in the order the forms show: the list, then the dialog.
        host.OnForm<TFrmDmde>([&](TFrmDmde &f) {
            EXPECT_EQ(f.NextGrid1->RowCount(), 1);
            f.NextGrid1->SetSelectedRow(0);
            QTest::mouseClick(f.NxBtnValiderX, Qt::LeftButton);
            if (f.NextGrid1->RowCount() > 0)
                reste = f.NextGrid1->Cell(6, 0);
            else
                reste.clear();
            f.Close();
        });
        host.OnForm<TFrmModifDocX>(std::move(Dialogue));
        ExecuterCommande(principal, Commande);
        return reste;
    }
    // Flags total and partial, and the rest due.
    QString Ligne()
    {
        QStringList l;
        for (const char *c : {"TbDoc_PmtTotal_YN", "TbDoc_PmtPartiel_YN", "TbDoc_Reste_du"})
            l << Values(u"SELECT %1 FROM TbFre WHERE TbDoc_NmIdDoc = 42"_s.arg(QString::fromUtf8(c))).value(0);
        return l.join(u'|');
    }
};

TEST_F(PaymentFlowTest, TwoChequesThenACancellationFromTheMainWindow)
{
    ASSERT_TRUE(CommandeDisponible(u"SmnBtnPmtChqClick"_s));
    const auto montant = [](const char *m) {
        return [m](TFrmModifDocX &f) {
            ui::TypeText(f.EdtInfoPmt, QString::fromUtf8(m));
            f.BtnPmtOk->click();
        };
    };
    EXPECT_EQ(Regler(u"SmnBtnPmtChqClick"_s, montant("90")), u"160,00"_s);
    EXPECT_EQ(host.Dialogs().back().Text, u"Paiement enregistré. Cette facture est partiellement payée.\r"_s);
    EXPECT_EQ(Values(u"SELECT CaeMontant FROM TbCae WHERE CaeIdDocPaye = 42"_s), QStringList{u"90"_s});

    // Paid in full, the invoice leaves the list of request 0.
    EXPECT_EQ(Regler(u"SmnBtnPmtChqClick"_s, montant("160")), QString());
    EXPECT_EQ(host.Dialogs().back().Text, u"Paiement enregistré. Cette facture est payée.\r"_s);
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbCae WHERE CaeIdDocPaye = 42"_s), QStringList{u"2"_s});

    // "Annuler Règlement" lists it and, once confirmed, cancels the payment
    // with both its cheques.
    host.Answer(ui::mrYes);
    ASSERT_TRUE(CommandeDisponible(u"Mn2_8ClientAnnulPmtClick"_s));
    Regler(u"Mn2_8ClientAnnulPmtClick"_s, [](TFrmModifDocX &f) {
        EXPECT_EQ(f.sPageControl2->ActivePage(), f.SAnnulPmt);
        f.BtnAnnulPmt->click();
    });
    EXPECT_EQ(host.Dialogs().back().Text.left(16), u"Paiement annulé."_s);
    EXPECT_EQ(Ligne(), u"N|N|250"_s);
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbCae"_s), QStringList{u"0"_s});
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

TEST_F(PaymentFlowTest, AnInvoiceAwaitingItsBillIsPaidInFull)
{
    Exec(u"UPDATE TbFre SET TbDoc_PmtAttente_YN = 'Y' WHERE TbDoc_NmIdDoc = 42"_s);
    host.Answer(ui::mrYes);
    EXPECT_EQ(Regler(u"SmnBtnPmtChqClick"_s, [](TFrmModifDocX &f) { f.BtnPmtIntegral->click(); }), QString());
    EXPECT_EQ(host.Dialogs().back().Text, u"Paiement enregistré.\r"_s);
    EXPECT_EQ(Ligne(), u"Y|N|0"_s);
    EXPECT_EQ(Values(u"SELECT TbDoc_PmtAttente_YN FROM TbFre WHERE TbDoc_NmIdDoc = 42"_s), QStringList{u"N"_s});
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

} // namespace
