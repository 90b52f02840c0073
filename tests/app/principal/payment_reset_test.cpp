// Cancelling the payment statement of a document, and the payment of one
// document, over the seeded company.

#include <gtest/gtest.h>

#include "app/principal/company_opening_fixture.h"
#include "app/principal/payment_reset.h"
#include "db/access/transaction_guard.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class PaymentResetTest : public SeededCompanyTest {
protected:
    // A paid document of the kind's table, on statement Rlv (0: none).
    void Paye(const QString &Table, int Id, const char *Total, int Rlv)
    {
        Exec(u"INSERT INTO %1 (TbDoc_NmIdDoc, TbDoc_Total_ttc, TbDoc_Mtant_paye, TbDoc_Reste_du, TbDoc_PmtTotal_YN, "
             "TbDoc_PmtAttente_YN, TbDoc_PmtPartiel_YN, TbDoc_Inf_reglt, TbDoc_Date_modif, TbDoc_DateRegltStr, "
             "TbDoc_IdRlvPmt, TbDoc_TotalTtcRlvPmt, TbDoc_TotalDocsRlvPmt) VALUES (%2, %3, %3, 0, 'Y', 'N', 'N', "
             "'CHQ', '02/03/2026', '20260302', %4, 190.5, 3)"_s
                 .arg(Table)
                 .arg(Id)
                 .arg(QString::fromLatin1(Total))
                 .arg(Rlv ? QString::number(Rlv) : u"NULL"_s));
    }
    void Releve(int Id) { Exec(u"INSERT INTO TbRlvEnctDect (IdRef, TotalTTC) VALUES (%1, 190.5)"_s.arg(Id)); }
    // Flags, paid amount, rest due and link of a document.
    QStringList Etat(const QString &Table, int Id)
    {
        QStringList e;
        for (const char *c : {"TbDoc_PmtTotal_YN", "TbDoc_Mtant_paye", "TbDoc_Reste_du", "TbDoc_Inf_reglt",
                              "TbDoc_IdRlvPmt", "TbDoc_TotalDocsRlvPmt"})
            e += Values(u"SELECT %1 FROM %2 WHERE TbDoc_NmIdDoc = %3"_s.arg(QLatin1String(c), Table).arg(Id));
        return e;
    }
};

// Every document of the statement loses its payment and link and owes its
// own total (read back with the decimal comma); the statement goes; another
// statement and its document stay.
TEST_F(PaymentResetTest, AStatementIsResetWithAllItsDocuments)
{
    for (const auto &[kind, table] : {std::pair{sortes::Facture, u"TbFre"_s}, std::pair{sortes::FactureAchat, u"TbAchat"_s}}) {
        SCOPED_TRACE(table.toStdString());
        Exec(u"DELETE FROM TbRlvEnctDect"_s);
        Paye(table, 1, "120", 40);
        Paye(table, 2, "60.5", 40);
        Paye(table, 3, "10", 40);
        Paye(table, 4, "99", 41);
        Releve(40);
        Releve(41);
        EXPECT_TRUE(Handler([&] { EXPECT_TRUE(MajMajPmtFreVteSansOuAvecRlv(principal, kind, 2)); }));
        const std::pair<int, const char *> restes[] = {{1, "120"}, {2, "60,5"}, {3, "10"}};
        for (const auto &[id, reste] : restes)
            EXPECT_EQ(Etat(table, id), (QStringList{u"N"_s, u"<NULL>"_s, QString::fromLatin1(reste), u"<NULL>"_s,
                                                    u"<NULL>"_s, u"<NULL>"_s}))
                << id;
        EXPECT_EQ(Etat(table, 4), (QStringList{u"Y"_s, u"99"_s, u"0"_s, u"CHQ"_s, u"41"_s, u"3"_s}));
        // Statement 40 keeps its row, marked cancelled, so its number is not
        // given again.
        EXPECT_EQ(Values(u"SELECT IdRef, ArchiveYN FROM TbRlvEnctDect WHERE ArchiveYN = 'Y'"_s),
                  QStringList{u"40"_s});
        EXPECT_EQ(Values(u"SELECT IdRef FROM TbRlvEnctDect WHERE ArchiveYN IS NULL"_s), QStringList{u"41"_s});
        EXPECT_TRUE(host.Dialogs().empty());
    }
}

// A paid purchase invoice without statement: the statement reset runs no
// statement query and changes nothing; the document's own reset clears it.
TEST_F(PaymentResetTest, WithoutStatementOnlyTheDocumentsOwnResetApplies)
{
    Paye(u"TbAchat"_s, 5, "48.2", 0);
    Exec(u"INSERT INTO TbRlvEnctDect (IdRef, TotalTTC) VALUES (NULL, 1)"_s);
    EXPECT_TRUE(Handler([&] { EXPECT_FALSE(MajMajPmtFreVteSansOuAvecRlv(principal, sortes::FactureAchat, 5)); }));
    EXPECT_EQ(Etat(u"TbAchat"_s, 5), (QStringList{u"Y"_s, u"48,2"_s, u"0"_s, u"CHQ"_s, u"<NULL>"_s, u"3"_s}));
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbRlvEnctDect"_s), QStringList{u"1"_s});

    EXPECT_TRUE(Handler([&] { RazPmtDocument(principal, sortes::FactureAchat, 5); }));
    EXPECT_EQ(Etat(u"TbAchat"_s, 5), (QStringList{u"N"_s, u"<NULL>"_s, u"48,2"_s, u"<NULL>"_s, u"<NULL>"_s,
                                                  u"<NULL>"_s}));
    EXPECT_TRUE(host.Dialogs().empty());
}

// A kind without a table ends the caller at the first query; inside the
// caller's transaction a failure part-way leaves every row as it was.
TEST_F(PaymentResetTest, FailuresEndTheCallerAndRollBack)
{
    EXPECT_FALSE(Handler([&] { MajMajPmtFreVteSansOuAvecRlv(principal, sortes::Avoir, 1); }));
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_TRUE(host.Dialogs()[0].Text.startsWith(u"Erreur dans InterroX: "_s));

    Paye(u"TbFre"_s, 1, "120", 40);
    Paye(u"TbFre"_s, 2, "60.5", 40);
    Releve(40);
    // A statement row the engine refuses to mark: its table is gone.
    Exec(u"DROP TABLE TbRlvEnctDect"_s);
    EXPECT_FALSE(Handler([&] {
        TKLDTransactionGuard transaction(*principal.KLDDatabase1);
        MajMajPmtFreVteSansOuAvecRlv(principal, sortes::Facture, 1);
        transaction.Commit();
    }));
    EXPECT_TRUE(host.Dialogs().back().Text.startsWith(u"Erreur dans ExeSql ppal: "_s));
    EXPECT_EQ(Etat(u"TbFre"_s, 1), (QStringList{u"Y"_s, u"120"_s, u"0"_s, u"CHQ"_s, u"40"_s, u"3"_s}));
    EXPECT_EQ(Etat(u"TbFre"_s, 2), (QStringList{u"Y"_s, u"60,5"_s, u"0"_s, u"CHQ"_s, u"40"_s, u"3"_s}));
}

} // namespace
