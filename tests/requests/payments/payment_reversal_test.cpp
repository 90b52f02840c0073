// The request form's payment reversals and supplier follow-ups over the
// seeded company.

#include <gtest/gtest.h>

#include "app/principal/payment_reset.h"
#include "requests/payments/payment_reversal.h"
#include "tests/requests/request_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kQuestion = u"Les paiements de factures regroupés sur un même relevé \r (traite ou paiement) seront "
                          u"supprimés.\rVoulez-vous supprimer tous les paiements liés à ce(s) choix ?"_s;
const QString kNoTick = u"Les documents doivent être sélectionnés en cochant les cases.\r"
                        u"Il est nécessaire de cocher une ou plusieurs cases de la dernière colonne."_s;

class PaymentReversalTest : public RequestTest {
protected:
    void SetUp() override
    {
        RequestTest::SetUp();
        for (const char *t : {"TbFre", "TbAchat", "TbRlvEnctDect"})
            Exec(u"DELETE FROM "_s + QLatin1String(t));
    }
    // A paid document awaiting its bill, on statement Rlv (0: none).
    void Paid(const QString &Table, int Id, int Rlv)
    {
        Exec(u"INSERT INTO %1 (TbDoc_NmIdDoc, TbDoc_Total_ttc, TbDoc_Mtant_paye, TbDoc_Reste_du, TbDoc_PmtTotal_YN, "
             "TbDoc_PmtAttente_YN, TbDoc_PmtPartiel_YN, TbDoc_Inf_reglt, TbDoc_IdRlvPmt, TbDoc_TotalTtcRlvPmt, "
             "TbDoc_TotalDocsRlvPmt) VALUES (%2, 50.5, 50.5, 0, 'Y', 'Y', 'N', 'CHQ', %3, 150, 3)"_s.arg(Table)
                 .arg(Id)
                 .arg(Rlv ? QString::number(Rlv) : u"NULL"_s));
    }
    void Statement(int Id) { Exec(u"INSERT INTO TbRlvEnctDect (IdRef, TotalTTC) VALUES (%1, 150)"_s.arg(Id)); }
    // Paid flag, awaiting flag, paid amount, rest due, statement link.
    QString State(const QString &Table, int Id)
    {
        QStringList s;
        for (const char *c :
             {"TbDoc_PmtTotal_YN", "TbDoc_PmtAttente_YN", "TbDoc_Mtant_paye", "TbDoc_Reste_du", "TbDoc_IdRlvPmt"})
            s << One(u"SELECT %1 FROM %2 WHERE TbDoc_NmIdDoc = %3"_s.arg(QLatin1String(c), Table).arg(Id));
        return s.join(u'|');
    }
};

// Two ticked rows of statement 7: one question, every document of 7 (the
// unticked 3 too) reset, statement 8 untouched, row 7 kept and marked.
TEST_F(PaymentReversalTest, CancellingStatementsResetsEveryDocumentOfEachOnce)
{
    const struct {
        TTypeDemande request;
        TSorteDoc kind;
        QString reset; // what documents of statement 7 read afterwards
    } cases[] = {
        {demandes::AnnulationPaiementFrn, sortes::FactureAchat, u"N|N|<NULL>|50,5|<NULL>"_s},
        {demandes::AnnulationTraitesFrn, sortes::Facture, u"N|N|<NULL>|50,5|<NULL>"_s},
        // Out of awaiting only: the payment itself stays.
        {demandes::AnnulationTraitesClts, sortes::Facture, u"Y|N|50,5|0|<NULL>"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.request);
        const QString table = HeaderTable(c.kind);
        Exec(u"DELETE FROM "_s + table);
        Exec(u"DELETE FROM TbRlvEnctDect"_s);
        for (int id : {1, 2, 3})
            Paid(table, id, 7);
        Paid(table, 4, 8);
        Statement(7);
        Statement(8);
        const size_t shown = host.Dialogs().size();
        const int refreshed = refreshes;
        host.Answer(ui::mrYes);
        TDemandeEnCours d = Request(c.request, c.kind, {Row(1, true, u"7"_s), Row(2, true, u" 7 "_s), Row(4, false, u"8"_s)});
        EXPECT_TRUE(Run(LanctSuppressionTraitesPmt, d));
        ASSERT_EQ(host.Dialogs().size(), shown + 1);
        EXPECT_EQ(host.Dialogs().back().Text, kQuestion);
        for (int id : {1, 2, 3})
            EXPECT_EQ(State(table, id), c.reset) << id;
        EXPECT_EQ(State(table, 4), u"Y|Y|50,5|0|8"_s);
        EXPECT_EQ(Values(u"SELECT IdRef FROM TbRlvEnctDect WHERE ArchiveYN = 'Y'"_s), QStringList{u"7"_s});
        EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbRlvEnctDect"_s), QStringList{u"2"_s});
        EXPECT_EQ(refreshes, refreshed + 1);
    }
}

// Request 21 offers purchase invoices that request 14 validated without a
// statement: ticked, such an invoice is reset alone.
TEST_F(PaymentReversalTest, APurchaseInvoiceWithoutStatementIsResetAloneUnderRequest21)
{
    Paid(u"TbAchat"_s, 5, 0);
    Paid(u"TbAchat"_s, 6, 0);
    host.Answer(ui::mrYes);
    TDemandeEnCours d = Request(demandes::AnnulationPaiementFrn, sortes::FactureAchat, {Row(5, true), Row(6, false)});
    EXPECT_TRUE(Run(LanctSuppressionTraitesPmt, d));
    EXPECT_EQ(State(u"TbAchat"_s, 5), u"N|N|<NULL>|50,5|<NULL>"_s);
    EXPECT_EQ(State(u"TbAchat"_s, 6), u"Y|Y|50,5|0|<NULL>"_s);
    // Under request 24 the same row has no statement to leave: unchanged.
    host.Answer(ui::mrYes);
    TDemandeEnCours b = Request(demandes::AnnulationTraitesClts, sortes::Facture, {Row(6, true)});
    Paid(u"TbFre"_s, 6, 0);
    EXPECT_TRUE(Run(LanctSuppressionTraitesPmt, b));
    EXPECT_EQ(State(u"TbFre"_s, 6), u"Y|Y|50,5|0|<NULL>"_s);
}

TEST_F(PaymentReversalTest, NoTickNoAnswerOrAFailureChangesNothing)
{
    Paid(u"TbFre"_s, 1, 7);
    Paid(u"TbFre"_s, 2, 9);
    Statement(7);
    const QString before = State(u"TbFre"_s, 1);

    TDemandeEnCours none = Request(demandes::AnnulationTraitesFrn, sortes::Facture, {Row(1, false, u"7"_s)});
    EXPECT_FALSE(Run(LanctSuppressionTraitesPmt, none));
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].Text, kNoTick);
    EXPECT_EQ(host.Dialogs()[0].Title, u"Remarque..."_s);

    host.Answer(ui::mrNo);
    TDemandeEnCours no = Request(demandes::AnnulationTraitesFrn, sortes::Facture, {Row(1, true, u"7"_s)});
    EXPECT_TRUE(Run(LanctSuppressionTraitesPmt, no));
    EXPECT_EQ(host.Dialogs().size(), 2u);

    // Statement 7 comes first and is reset, then a statement number that is
    // no integer ends the run: the transaction gives statement 7 back.
    host.Answer(ui::mrYes);
    TDemandeEnCours bad = Request(demandes::AnnulationTraitesFrn, sortes::Facture, {Row(1, true, u"7"_s), Row(2, true, u"9' OR '1'='1"_s)});
    EXPECT_FALSE(Run(LanctSuppressionTraitesPmt, bad));
    EXPECT_EQ(State(u"TbFre"_s, 1), before);
    EXPECT_EQ(Values(u"SELECT ArchiveYN FROM TbRlvEnctDect"_s), QStringList{u"<NULL>"_s});
    EXPECT_FALSE(principal.KLDDatabase1->InTransaction());
    EXPECT_EQ(refreshes, 0);
}

TEST_F(PaymentReversalTest, FollowUpsMarkTheTickedDocumentsOnly)
{
    const struct {
        void (*run)(TDemandeEnCours &);
        TSorteDoc kind;
        QString ticked;
    } cases[] = {
        {[](TDemandeEnCours &d) { LanctValidAchat(d); }, sortes::FactureAchat, u"Y|Y"_s},
        {[](TDemandeEnCours &d) { MajLngSuiteValidAchat(d, u"Titre"_s); }, sortes::FactureAchat, u"N|Y"_s},
        {[](TDemandeEnCours &d) { MajLngSuiteValidTraiteClt(d, u"Traite"_s); }, sortes::Facture, u"N|Y"_s},
    };
    for (const auto &c : cases) {
        const QString table = HeaderTable(c.kind);
        Exec(u"DELETE FROM "_s + table);
        for (int id : {1, 2})
            Exec(u"INSERT INTO %1 (TbDoc_NmIdDoc, TbDoc_PmtTotal_YN, TbDoc_PmtAttente_YN) VALUES (%2, 'N', 'N')"_s
                     .arg(table)
                     .arg(id));
        TDemandeEnCours d = Request(demandes::ValidationPaiementsFrn, c.kind, {Row(1, true), Row(2, false)});
        EXPECT_TRUE(Run(c.run, d));
        const auto flags = [&](int id) {
            return One(u"SELECT TbDoc_PmtTotal_YN FROM %1 WHERE TbDoc_NmIdDoc = %2"_s.arg(table).arg(id)) + u"|"_s +
                   One(u"SELECT TbDoc_PmtAttente_YN FROM %1 WHERE TbDoc_NmIdDoc = %2"_s.arg(table).arg(id));
        };
        EXPECT_EQ(flags(1), c.ticked);
        EXPECT_EQ(flags(2), u"N|N"_s);
    }
    EXPECT_EQ(refreshes, 3);
    EXPECT_TRUE(host.Dialogs().empty());

    // Request 14 wants a tick and an edition date.
    TDemandeEnCours none = Request(demandes::ValidationPaiementsFrn, sortes::FactureAchat, {Row(1, false)});
    EXPECT_FALSE(Run(LanctValidAchat, none));
    EXPECT_EQ(host.Dialogs().back().Text, kNoTick);
    edition = QDate();
    TDemandeEnCours nodate = Request(demandes::ValidationPaiementsFrn, sortes::FactureAchat, {Row(2, true)});
    EXPECT_FALSE(Run(LanctValidAchat, nodate));
    EXPECT_EQ(host.Dialogs().back().Text, u"Vérifiez la date d'édition.\r"
                                          u"Il faut saisir une date d'édition pour la (ou les) relevé(s)."_s);
    EXPECT_EQ(One(u"SELECT TbDoc_PmtTotal_YN FROM TbAchat WHERE TbDoc_NmIdDoc = 2"_s), u"N"_s);
}

} // namespace
