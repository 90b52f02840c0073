/*
 * Follows cheques from the waiting table TbCae to a printed bank deposit slip. Ticked cheques are
 * written to TbCalcul and sent as a single print job, and they leave TbCae only when the engine
 * reports that pages came out. The fixture replaces the engine with one that records each job in
 * Requetes and answers with Resultat, so a test chooses the outcome before it clicks. Confirmation
 * answers are likewise queued on the host first. The last test checks the SQL text and the result
 * codes without opening a company.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "app/core/openers/form_openers.h"
#include "app/core/openers/print_request.h"
#include "app/principal/company_opening_fixture.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/grid.h"
#include "platform/ui/text_controls.h"
#include "requests/banking/frm_rem_chqs.h"
#include "requests/banking/frm_z_bank.h"
#include "support/grid_check.h"
#include "support/print_job.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The print engine as the slip sees it: the requests it got, and whether
// the pages left (kPagesSorties) or the preview was closed.
class DepositSlipTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        // Resultat is read when a job arrives, not when the engine is registered, so a test can
        // still change it after SetUp.
        TFormOpeners::Instance().Register(formes::MoteurImpression, [this](TPrincipal &, const TFormRequest &r) {
            Requetes.push_back(TravailDe(r));
            return Resultat;
        });
        Exec(u"INSERT INTO TbEtbBque (EtbBq_Id, EtbBq_Nom, EtbBq_Adr1, EtbBq_CP, EtbBq_Ville, EtbBq_Rib_Bque, "
             u"EtbBq_Rib_Guichet, EtbBq_Rib_Compte, EtbBq_Rib_Cle) VALUES (1, 'Crédit d''Épargne', '3 rue Haute', "
             u"'69002', 'Lyon', '12345', '67890', '12345678901', '04')"_s);
        // This bank has no account details, for the case where the slip has no RIB to show.
        Exec(u"INSERT INTO TbEtbBque (EtbBq_Id, EtbBq_Nom, EtbBq_CP, EtbBq_Ville) VALUES (2, 'Sans Rib', '75001', "
             u"'Paris')"_s);
        // The three amounts add up to 12,50 + 1 234,56 + 0,10 = 1 247,16. The second cheque has an
        // apostrophe in its name and no bank, which exercises the quoting and the label without
        // brackets.
        Cheque(10, u"Dupont"_s, u"12.50"_s, 101, u"BNP"_s);
        Cheque(20, u"L'Atelier"_s, u"1234.56"_s, 102, QString());
        Cheque(30, u"Martin"_s, u"0.10"_s, 103, u"CIC"_s);
    }
    void TearDown() override
    {
        TFormOpeners::Instance().Unregister(formes::MoteurImpression);
        SeededCompanyTest::TearDown();
    }
    void Cheque(int client, const QString &nom, const QString &montant, int doc, const QString &banque)
    {
        // The amount goes in unquoted and so needs a decimal point. Passing all the values in one
        // arg call keeps a percent sign in a name from being taken for a placeholder.
        Exec(u"INSERT INTO TbCae (CaeNomTiers, CaeMontant, CaeDate, CaeIdClient, CaeBanque, CaeIdDocPaye) VALUES "
             u"(%1, %2, '2026-02-27', %3, %4, %5)"_s.arg(QuotedStr(nom), montant, QString::number(client),
                                                       QuotedStr(banque), QString::number(doc)));
    }
    std::unique_ptr<TFrmRemChqs> Ouvrir()
    {
        // Showing the form lets it do its opening work; hiding it again leaves no window behind
        // for tests that only call its methods.
        auto f = ui::Form::Create<TFrmRemChqs>(principal);
        f->show();
        f->hide();
        return f;
    }
    static void ChoisirBanque(TFrmRemChqs &f, const QString &nom)
    {
        f.CbxSelBanque->SetText(nom);
        // Called by hand so that the choice takes effect whether or not setting the text from code
        // triggers the change handler.
        f.CbxSelBanqueChange();
    }
    static QString QuotedStr(const QString &s) { return u"'"_s + QString(s).replace(u"'"_s, u"''"_s) + u"'"_s; }

    std::vector<TTravailImpression> Requetes;
    int Resultat = kPagesSorties;
};

TEST_F(DepositSlipTest, ListsTheQueueAndShowsAmountsAsMoney)
{
    auto f = Ouvrir();
    ASSERT_EQ(f->NextGrid1->RowCount(), 3);
    EXPECT_EQ(f->NextGrid1->Cell(TFrmRemChqs::kMontant, 1), u"1 234,56"_s);
    EXPECT_EQ(f->NextGrid1->Cell(TFrmRemChqs::kNomClient, 1), u"L'Atelier"_s);
    EXPECT_FALSE(f->Coche(0));
    // Both banks are listed but none is preselected, so the user has to choose one.
    EXPECT_EQ(f->CbxSelBanque->Count(), 2);
    EXPECT_TRUE(f->CbxSelBanque->Text().isEmpty());
    EXPECT_EQ(f->EdtJourRemise->Text(), u"02"_s);
    EXPECT_EQ(f->CbxAnRemise->ItemIndex(), 4);
}

TEST_F(DepositSlipTest, SlipOfThreeCustomersIsOneJobOnTheLastTickedCustomer)
{
    auto f = Ouvrir();
    f->BtnSelTous->Click();
    ChoisirBanque(*f, u"Crédit d'Épargne"_s);
    host.Answer(ui::mrYes);
    f->RemChqEditerRemise->Click();

    ASSERT_FALSE(host.Dialogs().empty());
    EXPECT_EQ(host.Dialogs().back().Text,
              u"Voulez-vous éditer une remise de 3 chèque(s) pour un total de : 1 247,16 euros  ?"_s);
    // All three rows carry customer 30, the last one ticked, which is what gathers them into one
    // slip; the document ids stay those of each cheque.
    EXPECT_EQ(Values(u"SELECT TbCalc_RefInt_IdTiers FROM TbCalcul"_s), QStringList(3, u"30"_s));
    EXPECT_EQ(Values(u"SELECT TbCalc_RefInt_IdDoc FROM TbCalcul"_s), (QStringList{u"101"_s, u"102"_s, u"103"_s}));
    EXPECT_EQ(Values(u"SELECT TbCalc_RefExt_Doc FROM TbCalcul"_s),
              (QStringList{u"Dupont - [BNP]"_s, u"L'Atelier"_s, u"Martin - [CIC]"_s}));
    const QStringList ttc = Values(u"SELECT TbCalc_MontantTTC FROM TbCalcul"_s);
    ASSERT_EQ(ttc.size(), 3);
    // Compared in cents, so the check does not depend on how the database writes the number as
    // text.
    EXPECT_EQ(TMontant::Lire(ttc[1]).value_or(TMontant()).EnCentimes(), 123456) << ttc[1].toStdString();

    ASSERT_EQ(Requetes.size(), 1u);
    const TTravailImpression &r = Requetes[0];
    EXPECT_EQ(r.Entrees, std::vector<int>{30});
    EXPECT_EQ(r.TypIdDoc, sortes::Lot);
    EXPECT_EQ(r.IdDec, 100);
    EXPECT_EQ(r.EditionSpeciale, u"RemChq"_s);
    ASSERT_TRUE(r.Banque && r.Lot);
    EXPECT_EQ(r.Banque->NomBanqueRemise, u"Crédit d'Épargne"_s);
    EXPECT_EQ(r.Banque->Adr1BanqueRemise, u"3 rue Haute"_s);
    EXPECT_EQ(r.Banque->VilleBanqueRemise, u"Lyon"_s);
    EXPECT_EQ(r.Lot->DateTraiteReleve, u"02/03/2026"_s);
    EXPECT_EQ(r.Banque->InfoEltsRemise, u"3 Chèque(s) - Total 1 247,16 [EUR]. "_s);
    EXPECT_EQ(r.Banque->InfoRibRemise, u"Rib: 12345 67890 12345678901 04"_s);
    // The batch holds one line for the whole slip: it names the last document, 103, and carries
    // the count of 3 and the total of 124716 cents.
    ASSERT_EQ(r.Lot->Lignes.size(), 1u);
    EXPECT_EQ(r.Lot->Lignes[0].IdDoc, 103);
    EXPECT_EQ(r.Lot->Lignes[0].NbDocs, 3);
    EXPECT_EQ(r.Lot->Lignes[0].Ttc, TMontant::Centimes(124716));
    // Resultat still has its default, pages out, so the three cheques have left the queue.
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbCae"_s), QStringList{u"0"_s});
    EXPECT_TRUE(host.Problems().empty());
}

TEST_F(DepositSlipTest, AChequeIsTickedByAClickOrTheSpaceBar)
{
    auto f = Ouvrir();
    // Ouvrir hides the form again, and simulated clicks and keys need a visible grid.
    f->show();
    const int colonne = TFrmRemChqs::kSelection;
    ClickCheckBox(*f->NextGrid1, 1, colonne);
    EXPECT_TRUE(f->Coche(1));
    // The space bar toggles: it clears the box the click has just ticked, then ticks an empty one
    // on row 2. Row 0 must stay untouched throughout.
    KeyCheckBox(*f->NextGrid1, 1, colonne);
    EXPECT_FALSE(f->Coche(1));
    KeyCheckBox(*f->NextGrid1, 2, colonne);
    EXPECT_TRUE(f->Coche(2));
    EXPECT_FALSE(f->Coche(0));
}

TEST_F(DepositSlipTest, OnlyTheTickedChequesLeaveOnceThePagesLeft)
{
    auto f = Ouvrir();
    f->Cocher(1, true);
    ChoisirBanque(*f, u"Sans Rib"_s);
    Resultat = ui::mrCancel; // preview closed without output
    host.Answer(ui::mrYes);
    f->RemChqEditerRemise->Click();
    ASSERT_EQ(Requetes.size(), 1u);
    ASSERT_TRUE(Requetes[0].Banque);
    // Without account details the text is empty, rather than "Rib:" followed by blanks.
    EXPECT_EQ(Requetes[0].Banque->InfoRibRemise, QString());
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbCae"_s), QStringList{u"3"_s});

    // A new form reads the queue again. The cancelled job kept all three cheques, so row 1 is
    // still L'Atelier.
    auto g = Ouvrir();
    g->Cocher(1, true);
    ChoisirBanque(*g, u"Sans Rib"_s);
    Resultat = kPagesSorties;
    host.Answer(ui::mrYes);
    g->RemChqEditerRemise->Click();
    // Only the ticked cheque is gone; the two others wait for a later slip.
    EXPECT_EQ(Values(u"SELECT CaeNomTiers FROM TbCae"_s), (QStringList{u"Dupont"_s, u"Martin"_s}));
}

TEST_F(DepositSlipTest, RefusalsWriteAndPrintNothing)
{
    struct Cas {
        bool cocher;
        const char *banque, *jour;
        const char *message;
    } cas[] = {
        {false, "Sans Rib", "02",
         "Les documents doivent être sélectionnés en cochant les cases.\rIl est nécessaire de cocher une ou plusieurs "
         "cases de la dernière colonne."},
        {true, "", "02", "Sélectionner ou Créer une banque de remise.\rChoisir ou Créer une banque de remise."},
        {true, "Sans Rib", " ", "Vérifiez la date d'édition.\rIl faut saisir une date d'édition pour la remise."},
        {true, "Sans Rib", "31", "[Date de la remise]\rMerci de renseigner une date valide."},
    };
    // Each case gets a new form, so no tick, bank or date carries over. A case fills in what the
    // earlier checks ask for and fails on the next one: ticks, then bank, then an empty date, then
    // an impossible one.
    for (const Cas &c : cas) {
        auto f = Ouvrir();
        f->Cocher(0, c.cocher);
        if (*c.banque)
            ChoisirBanque(*f, QString::fromUtf8(c.banque));
        f->EdtJourRemise->SetText(QString::fromUtf8(c.jour)); // March has 31 days: month set below
        if (QString::fromUtf8(c.jour) == u"31"_s)
            f->CbxMoisRemise->SetItemIndex(1); // 31 February
        // No answer is queued, since a refusal comes before the question that asks for
        // confirmation.
        f->RemChqEditerRemise->Click();
        ASSERT_FALSE(host.Dialogs().empty());
        EXPECT_EQ(host.Dialogs().back().Text, QString::fromUtf8(c.message));
    }
    // Checked once after the loop, so a job or row left by any of the four cases would show here.
    EXPECT_TRUE(Requetes.empty());
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbCalcul"_s), QStringList{u"0"_s});
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbCae"_s), QStringList{u"3"_s});

    // Answering no prints nothing and keeps the queue.
    auto f = Ouvrir();
    f->Cocher(2, true);
    ChoisirBanque(*f, u"Sans Rib"_s);
    // All the entries are valid this time, so the question is reached and the answer alone stops
    // the slip.
    host.Answer(ui::mrNo);
    f->RemChqEditerRemise->Click();
    EXPECT_TRUE(Requetes.empty());
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbCae"_s), QStringList{u"3"_s});
    EXPECT_TRUE(host.Problems().empty());
}

TEST_F(DepositSlipTest, AddingABankReloadsTheComboEmpty)
{
    auto f = Ouvrir();
    ChoisirBanque(*f, u"Sans Rib"_s);
    // Set up before the click, because the bank form opens and closes while the click is still
    // being handled.
    host.OnForm<TFrmZBank>([](TFrmZBank &b) {
        EXPECT_EQ(b.TypSai, u"INSERT"_s);
        b.XQST_BQ_Nom->SetText(u"Autre"_s);
        b.XQST_BQ_CP->SetText(u"13001"_s);
        b.XQST_BQ_Ville->SetText(u"Marseille"_s);
        b.BtnValiderCreation->Click();
        b.Close();
    });
    f->BtnAjoutBanque->Click();
    // The new bank joins the two seeded ones, and the earlier choice of "Sans Rib" is cleared by
    // the reload.
    EXPECT_EQ(f->CbxSelBanque->Count(), 3);
    EXPECT_TRUE(f->CbxSelBanque->Text().isEmpty());
}

TEST(DepositSlipSql, AmountsGoInWithADecimalPointAndNamesQuoted)
{
    // Every field is cleaned on its way into the SQL: "000042" becomes 42, the name loses its
    // trailing space and has its apostrophe doubled, and 1 234,50 becomes 1234.50. With no bank
    // given, the label is the name alone.
    const QString sql = SqlLigneTbCalculRc(u"7"_s, {u"000042"_s, u"L'Atelier "_s, QString(), u"27/02/2026"_s,
                                                   *TMontant::Lire(u"1 234,50"_s)});
    EXPECT_TRUE(sql.endsWith(u"VALUES ( '','7','7','42','L''Atelier','','','','27/02/2026','','27/02/2026','','','1',"
                             u"'1234.50','1234.50','L''Atelier','0','1234.50')"_s))
        << sql.toStdString();
    // A document id that is not a number throws and never reaches the SQL text.
    EXPECT_THROW(SqlLigneTbCalculRc(u"7"_s, {u"1; DROP"_s, {}, {}, {}, {}}), std::invalid_argument);
    EXPECT_TRUE(PagesSorties(kPagesSorties));
    // Even mrOk does not count as printed, so cheques are not removed from the queue on an
    // ordinary dialog result.
    EXPECT_FALSE(PagesSorties(ui::mrOk));
    EXPECT_FALSE(PagesSorties(ui::mrCancel));
    EXPECT_FALSE(PagesSorties(ui::mrNone));
}

} // namespace
