/*
 * Follows a list print from EnvoiImpression to the work table TbImpressProv and on to the print
 * engine registered as TMainForm. Source rows are copied into the table's general-purpose columns,
 * which Printed() reads back as text. Tests that look at the table alone register no engine; the
 * others put a lambda in its place and look at the request or count the calls.
 */
#include "app/core/openers/print_request.h"
#include "app/core/openers/form_openers.h"
#include "db/query/query.h"
#include "app/principal/principal_data_fixture.h"
#include "support/print_job.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class ListPrintingTest : public CompanyDataTest {
protected:
    // The registered lambdas refer to locals of the test, so the engine must be gone from the
    // shared registry before another test prints.
    void TearDown() override
    {
        TFormOpeners::Instance().Unregister(u"TMainForm"_s);
        CompanyDataTest::TearDown();
    }
    // TbImpressProv as "Cols1|...|Cols10|ValeurB|ValeurC|ValStr|ValIntg", in row order.
    QStringList Printed()
    {
        TKLDQuery &q = *principal.qQuery5;
        // The query object belongs to the window and may still be open, so it is closed before its
        // SQL changes and again after reading.
        q.Close();
        q.SetSQLText("SELECT Cols1, Cols2, Cols3, Cols4, Cols5, Cols6, Cols7, Cols8, Cols9, Cols10, ValeurB, "
                     "ValeurC, ValStr, ValIntg FROM TbImpressProv ORDER BY IdRef");
        q.Open();
        QStringList rows;
        for (; !q.Eof(); q.Next()) {
            QStringList row;
            // NULL and an empty text both give nothing between the bars, so the rows cannot tell
            // them apart.
            for (int i = 0; i < q.FieldCount(); ++i)
                row << (q.Fields(i).IsNull() ? QString() : QString::fromStdString(q.Fields(i).AsString()));
            rows << row.join(u'|');
        }
        q.Close();
        return rows;
    }
};

TEST_F(ListPrintingTest, CustomersAreCopiedWholeInTheFixedLayout)
{
    Company("TbCLT", {{"TbDCF_NmIdCltFr", "1"}, {"TbDCF_Nom", " L'Atelier "}, {"TbDCF_Adr1", "2 rue Haute"},
                      {"TbDCF_CP", "69001"}, {"TbDCF_Ville", "Lyon"}, {"TbDCF_Tel", "0400"},
                      {"TbDCF_Fax", "0401"}});
    Company("TbCLT", {{"TbDCF_NmIdCltFr", "2"}, {"TbDCF_Nom", "Sans fax"}});
    // The query names customer 1, yet both customers are expected: it does not limit the copy.
    principal.EnvoiImpression(sortes::ListeTiers, u"TbCLT"_s, u"SELECT TbDCF_Nom FROM TbCLT WHERE TbDCF_NmIdCltFr = 1"_s);

    // The name loses its outer spaces. The fax fills Cols8 to Cols10 and ValStr, and the customer
    // number goes to ValeurB, ValeurC and ValIntg.
    EXPECT_EQ(Printed(), (QStringList{u"L'Atelier|2 rue Haute|||69001|Lyon|0400|0401|0401|0401|1|1|0401|1"_s,
                                      u"Sans fax||||||||||2|2||2"_s}));
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(ListPrintingTest, ProductsAndASecondPrintStartFromAnEmptyTable)
{
    Company("TbCLT", {{"TbDCF_NmIdCltFr", "1"}, {"TbDCF_Nom", "Client"}});
    // Leaves a customer row in the work table; the single row found later shows that the second
    // print cleared it.
    principal.EnvoiImpression(sortes::ListeTiers, u"TbCLT"_s, QString());
    Company("TbPrdt", {{"TbPrdt_Code_Int", "P1"}, {"TbPrdt_Code_Ext", "X1"},
                       {"TbPrdt_Designation", "Pâte d'amande"}, {"TbPrdt_Unite", "3"}});
    principal.EnvoiImpression(sortes::ListeProduits, u"TbPrdt"_s, QString());

    const QStringList rows = Printed();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0].startsWith(u"P1|X1|Pâte d'amande|"_s)) << rows[0].toStdString();
    // Index 6 is Cols7, which holds the unit in a product list.
    EXPECT_EQ(rows[0].split(u'|')[6], u"3"_s);
}

TEST_F(ListPrintingTest, AnyOtherTableCopiesNothing)
{
    Company("TbCLT", {{"TbDCF_NmIdCltFr", "1"}, {"TbDCF_Nom", "Client"}});
    // Fills the table first, so that finding it empty afterwards proves the clearing and not just
    // a missing copy.
    principal.EnvoiImpression(sortes::ListeTiers, u"TbCLT"_s, QString());
    principal.EnvoiImpression(sortes::ListeTiers, u"TbCLT; DELETE FROM TbCLT"_s, QString());
    EXPECT_TRUE(Printed().isEmpty());
    // The text after the semicolon was not run either: the customer is still there.
    EXPECT_EQ(principal.InterroX(u"SELECT COUNT(*) FROM TbCLT"_s), u"1"_s);
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(ListPrintingTest, TheEngineIsCalledOnceRegisteredWithTheListKind)
{
    TFormRequest seen;
    int calls = 0;
    TFormOpeners::Instance().Register(u"TMainForm"_s, [&](TPrincipal &, const TFormRequest &r) {
        // The request is a reference valid during the call, so it is copied for the checks that
        // follow.
        seen = r;
        ++calls;
        return 0;
    });
    // Set before printing, because the display mode of the job is taken from it.
    principal.DOSS_SCDECR_IMPR = u"N"_s;
    principal.EnvoiImpression(sortes::ListeProduits, u"TbPrdt"_s, QString());
    ASSERT_EQ(calls, 1);
    const TTravailImpression job = TravailDe(seen);
    EXPECT_EQ(job.Entrees, std::vector<int>{1});
    EXPECT_EQ(job.IdDec, 200);
    EXPECT_EQ(job.TypIdDoc, sortes::ListeProduits);
    EXPECT_EQ(job.Affichage, TAffichage::Apercu); // "N": the preview window
}

TEST_F(ListPrintingTest, CopyFailureIsShownAndPrintingGoesOn)
{
    // Without its work table the copy fails at once.
    Company("TbCLT", {{"TbDCF_NmIdCltFr", "1"}, {"TbDCF_Nom", "Premier"}});
    // The table object is moved off its current table and left closed, so that nothing holds the
    // work table when it is dropped.
    principal.tCurTable->Close();
    principal.tCurTable->SetTableName("TbImpressProv");
    principal.ExeSqlX(u"TbImpressProv"_s, u"DROP TABLE TbImpressProv"_s);
    int calls = 0;
    TFormOpeners::Instance().Register(u"TMainForm"_s, [&](TPrincipal &, const TFormRequest &) {
        ++calls;
        return 0;
    });
    principal.EnvoiImpression(sortes::ListeTiers, u"TbCLT"_s, QString());
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].Text, u"Erreur Chargement Tb Impress"_s);
    // The engine is still called once after the message, so a failed copy does not cancel the
    // print.
    EXPECT_EQ(calls, 1);
}

} // namespace
