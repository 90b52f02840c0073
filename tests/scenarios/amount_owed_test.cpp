// What an invoice still owes through its life, each step taken in the form a
// user takes it in: written in the document editor, paid in part then in
// full in the payment dialog, its payment cancelled, paid again and then
// changed to a new total in the editor; a quick invoice; a quote converted
// into an invoice. After each step the paid amount and the rest due are read
// back from the stored row.

#include <QAction>
#include <QTest>

#include "app/principal/commands.h"
#include "documents/editor/frm_list_fact.h"
#include "documents/header/frm_list_sai_fre.h"
#include "requests/conversion/frm_lw_doc.h"
#include "requests/payments/frm_modif_doc_x.h"
#include "requests/payments/payment_warnings.h"
#include "requests/request_form/frm_dmde.h"
#include "scenarios/scenario_company.h"
#include "support/grid_check.h"
#include "tests/documents/editor_entry.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class AmountOwedScenario : public ScenarioCompanyTest {
protected:
    void SetUp() override
    {
        ScenarioCompanyTest::SetUp();
        Exec(u"INSERT INTO TbCLT (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_CP, TbDCF_Ville, TbDCF_Visible) "
             u"VALUES (905, 'Boulangerie Ardent', '75011', 'Paris', 'Y')"_s);
        Exec(u"INSERT INTO TbPrdt (TbPrdt_NmIdPrdt, TbPrdt_Designation, TbPrdt_Stockable, TbPrdt_Qte_StkInvent) "
             u"VALUES (911, 'Ramettes de papier', 'Y', 10)"_s);
        principal.MajActionsOnglets();
        principal.resize(1100, 600);
        principal.show();
        QCoreApplication::processEvents();
        Onglet(0);
    }

    void Onglet(int Index)
    {
        principal.MultiPagePpal->SetActivePageIndex(Index);
        principal.MultiPagePpalChange(principal.MultiPagePpal);
    }
    void Choisir(int Id) { EXPECT_TRUE(ClickRowOfId(*principal.NextGridPal, Id)) << Id; }

    // A new invoice for the customer, written by the editor from the main
    // window's command; its number.
    int SaisirFacture()
    {
        host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &h) {
            ChoisirClientEtDater(h, u"Boulangerie Ardent"_s);
            host.OnForm<TListFact>([&](TListFact &f) {
                // 2 reams at 50,00 on VAT code 1.
                AjouterLigne(host, f, {u"Ramettes de papier"_s, 911, 1, u"2"_s, u"50,00"_s});
                f.BtnValiderTerminer->click();
                EXPECT_FALSE(f.isVisible());
            });
            h.NxToolButton6->click();
            host.Answer(ui::mrYes);
            h.Close();
        });
        ExecuterCommande(principal, u"QBtnAClick"_s);
        return DerniereFacture().toInt();
    }
    // The invoice opened from the main window's grid with its reams changed
    // to Qte, saved.
    void ModifierFacture(int Id, const QString &Qte)
    {
        Onglet(0);
        Choisir(Id);
        // The header step tells first that a new total cancels the payment.
        host.OnForm<TFrmAvertissementDlgPmt>(
            [](TFrmAvertissementDlgPmt &f) { QTest::mouseClick(f.BtnContinuerParamMail, Qt::LeftButton); });
        host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &h) {
            host.OnForm<TListFact>([&](TListFact &f) {
                ASSERT_EQ(f.NextGrid1->RowCount(), 1);
                f.NextGrid1->SetCell(TListFact::ColQte, 0, Qte);
                f.NextGrid1->SetCell(TListFact::ColTotalHt, 0, u"%1,00"_s.arg(Qte.toInt() * 50));
                ASSERT_TRUE(f.LW_Vers_TBProv(0));
                f.CalcTvaSql();
                f.BtnValiderTerminer->click();
                EXPECT_FALSE(f.isVisible());
            });
            h.NxToolButton6->click();
            host.Answer(ui::mrYes);
            h.Close();
        });
        ui::RunHandler([&] { principal.ModifDocGrille(sortes::Facture); });
    }
    // Command on the request form, the payment dialog on invoice Id worked
    // by Dialogue.
    void Regler(const QString &Commande, int Id, std::function<void(TFrmModifDocX &)> Dialogue)
    {
        host.OnForm<TFrmDmde>([&](TFrmDmde &f) {
            for (int r = 0; r < f.NextGrid1->RowCount(); ++r)
                if (f.NextGrid1->Cell(1, r).toInt() == Id)
                    f.NextGrid1->SetSelectedRow(r);
            ASSERT_EQ(f.NextGrid1->Cell(1, f.NextGrid1->SelectedRow()).toInt(), Id);
            QTest::mouseClick(f.NxBtnValiderX, Qt::LeftButton);
            f.Close();
        });
        host.OnForm<TFrmModifDocX>(std::move(Dialogue));
        ExecuterCommande(principal, Commande);
    }
    void Payer(int Id, const QString &Montant)
    {
        Regler(u"SmnBtnPmtChqClick"_s, Id, [Montant](TFrmModifDocX &f) {
            ui::TypeText(f.EdtInfoPmt, Montant);
            f.BtnPmtOk->click();
        });
    }
    void PayerTout(int Id)
    {
        host.Answer(ui::mrYes);
        Regler(u"SmnBtnPmtChqClick"_s, Id, [](TFrmModifDocX &f) { f.BtnPmtIntegral->click(); });
    }
    // Quote Id of series Serie whose stored total is Ttc, with one ream at
    // 100,00 on VAT code 1 and a paid amount and a rest due left on it,
    // converted into an invoice from the quote tab; the invoice's number.
    int ConvertirDevis(int Id, const QString &Serie, const QString &Ttc)
    {
        const QString id = QString::number(Id);
        Exec(u"INSERT INTO TbDev (TbDoc_NmIdDoc, TbDoc_NmIdCltFeur, TbDoc_NmIdDoss, TbDoc_RefExt, TbDoc_Date, "
             u"TbDoc_DateIsoFmt, TbDoc_Date_Doc_Str, TbDoc_Date_Ech_Str, TbDoc_Ech_Onglet1D2C, TbDoc_Total_Ht, "
             u"TbDoc_Total_Tva, TbDoc_Total_ttc, TbDoc_Reste_du, TbDoc_Mtant_paye, TbDoc_NomTbTva, "
             u"TbDoc_NomIdentifiant) VALUES ("_s +
             id + u", 905, 1, 'DV"_s + id + u"', '2026-02-20', '2026-02-20', '20260220', '20260302', 1, 100, 20, "_s +
             Ttc + u", 20.5, 100, '"_s + Serie + u"', 'Boulangerie Ardent')"_s);
        Exec(u"INSERT INTO TbLgDev (TbLg_NmIdLgDoc, TbLg_NmIdDoc, TbLg_Position_TypLgn, TbLg_NmIdPrdt, "
             u"TbLg_Designation, TbLg_Qte, TbLg_PU_HT, TbLg_Total_HT, TbLg_Code_Tva) VALUES ("_s +
             id + u"0, "_s + id + u", 'P', 911, 'Ramettes de papier', 1, 100, 100, 1)"_s);
        Onglet(3);
        Choisir(Id);
        host.OnForm<TFrmLwDoc>([](TFrmLwDoc &f) { QTest::mouseClick(f.sSpeedButton2, Qt::LeftButton); });
        for (QAction *a : principal.PopMenuTab3->actions())
            if (a->text() == u"Convertir en Facture ..."_s)
                a->trigger();
        Onglet(0);
        return DerniereFacture().toInt();
    }
    int FactureRapideDe(const QString &Qte)
    {
        Ecran vu;
        FactureRapide(QDate(2026, 3, 2), {{u"Vis inox"_s, Qte, u"2,50"_s, {}, u"Taux 20 %"_s}}, vu);
        return DerniereFacture().toInt();
    }

    // The paid amount and the rest due of invoice Id, as stored.
    std::pair<QString, QString> Du(int Id)
    {
        const QString ou = u" FROM TbFre WHERE TbDoc_NmIdDoc = "_s + QString::number(Id);
        return {Values(u"SELECT TbDoc_Mtant_paye"_s + ou).value(0), Values(u"SELECT TbDoc_Reste_du"_s + ou).value(0)};
    }
};

TEST_F(AmountOwedScenario, PaidAndDueAfterEachStepOfAnInvoicesLife)
{
    clock.Now = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
    int facture = 0;
    const struct {
        const char *Etape;
        std::function<void()> Faire;
        QString Paye, Reste;
    } etapes[] = {
        // 2 x 50,00 at 20 %.
        {"written in the editor", [&] { facture = SaisirFacture(); }, u"<NULL>"_s, u"120"_s},
        {"paid in part", [&] { Payer(facture, u"45,35"_s); }, u"45,35"_s, u"74,65"_s},
        {"paid in part again", [&] { Payer(facture, u"0,65"_s); }, u"46"_s, u"74"_s},
        {"paid in full", [&] { PayerTout(facture); }, u"120"_s, u"0"_s},
        {"payment cancelled",
         [&] {
             host.Answer(ui::mrYes);
             Regler(u"Mn2_8ClientAnnulPmtClick"_s, facture, [](TFrmModifDocX &f) { f.BtnAnnulPmt->click(); });
         },
         u"<NULL>"_s, u"120"_s},
        {"paid, then changed to 3 reams",
         [&] {
             PayerTout(facture);
             ModifierFacture(facture, u"3"_s);
         },
         u"<NULL>"_s, u"180"_s},
        // 3 x 2,50 at 20 %.
        {"a quick invoice", [&] { facture = FactureRapideDe(u"3"_s); }, u"<NULL>"_s, u"9"_s},
        {"a quote converted", [&] { facture = ConvertirDevis(942, u"TbTva002"_s, u"120.5"_s); }, u"<NULL>"_s,
         u"120,5"_s},
        // Its total made again on the series in force: 100,00 at 20 %.
        {"a quote of an older VAT series converted",
         [&] { facture = ConvertirDevis(943, u"TbTva001"_s, u"99"_s); }, u"<NULL>"_s, u"120"_s},
    };
    for (const auto &e : etapes) {
        e.Faire();
        ASSERT_GT(facture, 0) << e.Etape;
        EXPECT_EQ(Du(facture), std::pair(e.Paye, e.Reste)) << e.Etape << " " << Messages().join(u"; "_s).toStdString();
    }
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
}

} // namespace
