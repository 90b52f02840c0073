/*
 * Checks the rules behind a quick invoice entry with plain values in and out, without opening a
 * form or using a fixture. Amounts arrive as text with a comma or a point and leave with a comma.
 * From there the cases go through numbers, wordings, due dates, line totals and the 500-row grid,
 * up to a collector that builds a barcode from single key releases. Where a result can be missing,
 * the cases tell apart an empty result, an empty string and a thrown std::invalid_argument.
 */
#include <gtest/gtest.h>

#include <QDate>

#include "quickentry/amounts.h"
#include "quickentry/entry_rules.h"

using namespace Qt::Literals::StringLiterals;
using namespace saisierapide;

namespace {

TEST(QuickEntryAmounts, RoundHalfAwayFromZeroOnTheDecimalDigits)
{
    const struct {
        const char16_t *Texte;
        const char16_t *Attendu;
    } cas[] = {
        {u"0.125", u"0,13"},     {u"1,005", u"1,01"},     {u"2.675", u"2,68"},           {u"-2,675", u"-2,68"},
        {u"22.5", u"22,50"},     {u"1234.5", u"1 234,50"}, {u"-0.001", u"0,00"},         {u"0,0049", u"0,00"},
        {u"999999.995", u"1 000 000,00"},                  {u"0.06", u"0,06"},           {u"1e-7", u"0,00"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(FormatMontant(QString::fromUtf16(c.Texte)), QString::fromUtf16(c.Attendu))
            << QString::fromUtf16(c.Texte).toStdString();
    EXPECT_EQ(FormatMontant(u"12,5"_s, 3), u"12,500"_s);
    EXPECT_EQ(FormatMontant(u"1.00005"_s, 4), u"1,0001"_s);
    EXPECT_THROW(FormatMontant(u"abc"_s), std::invalid_argument);
}

TEST(QuickEntryAmounts, CellNumbersAndTheirSqlText)
{
    EXPECT_EQ(NombreCellule(u"1 234,56"_s), 1234.56);
    EXPECT_EQ(NombreCellule(u"2.5"_s), 2.5);
    // Text that is no number gives an empty result here, whereas FormatMontant throws on the same
    // "abc".
    EXPECT_FALSE(NombreCellule(u"abc"_s));
    EXPECT_EQ(TexteNombreSql(u" 1 234,56 "_s, u"N"_s), u"1234.56"_s);
    // Spaces go in both modes; the second argument decides only the decimal sign, a point for "N"
    // and the comma kept for "Y".
    EXPECT_EQ(TexteNombreSql(u"1 234,56"_s, u"Y"_s), u"1234,56"_s);
    EXPECT_EQ(TexteNombreSql(u"12'3,4"_s, u"N"_s), u"123.4"_s);
}

TEST(QuickEntryRules, VisibleInvoiceNumber)
{
    EXPECT_EQ(NumeroVisible(u"F-"_s, 250, QString()), u"F-00250"_s);
    // Five digits is a minimum width, not a limit: 250 is padded to 00250, while 100000 keeps its
    // six digits.
    EXPECT_EQ(NumeroVisible(u"F-"_s, 100000, u"/B"_s), u"F-100000/B"_s);
    EXPECT_EQ(AddLeadingZerosDt(u"7"_s), u"07"_s);
    EXPECT_EQ(AddLeadingZerosDt(u"123"_s), QString());
}

TEST(QuickEntryRules, WordingsOfTheInvoiceAndTheCustomer)
{
    EXPECT_EQ(LibellesFacture(0)->Titre, u"Création d'une facture."_s);
    EXPECT_EQ(LibellesFacture(14)->Numero, LibellesFacture(3)->Numero);
    EXPECT_EQ(LibellesFacture(14)->Titre, LibellesFacture(3)->Titre);
    EXPECT_FALSE(LibellesFacture(16));
    EXPECT_FALSE(LibellesFacture(-1));
    // The two words are joined without a separator, so the space has to come from the functions
    // themselves.
    EXPECT_EQ(Demonstratif(3) + NomTiers(3), u"Cet adhérent"_s);
    EXPECT_EQ(Demonstratif(4) + NomTiers(4), u"Ce sociétaire"_s);
    EXPECT_EQ(NomTiers(9), u"client"_s);
}

TEST(QuickEntryRules, DueDateFromATerm)
{
    // The term counts calendar days, not a month: from 31 January, 28 days reach 28 February 2026
    // and two more reach 2 March.
    EXPECT_EQ(DateEcheance(QDate(2026, 1, 31), u"30"_s), QDate(2026, 3, 2));
    EXPECT_EQ(DateEcheance(QDate(2026, 1, 31), u"0"_s), QDate(2026, 1, 31));
    EXPECT_FALSE(DateEcheance(QDate(2026, 1, 31), u"2,5"_s));
    // 30 February gives no valid date, so there is no due date even though the term is a proper
    // number.
    EXPECT_FALSE(DateEcheance(DateDeAAAAMMJJ(u"20260230"_s), u"5"_s));
}

TEST(QuickEntryRules, LineTotalAndTheRemarkThatStopsIt)
{
    // 2,5 x 10,00 is 25,00, and the discount is a percentage: less 10 % leaves 22,50.
    EXPECT_EQ(CalculerLigne(u"2,5"_s, u"10,00"_s, u"10"_s, false, u"1"_s, u"Pain"_s).Total, u"22,50"_s);
    for (const QString &remise : {QString(), u"0"_s, u"0,00"_s})
        EXPECT_EQ(CalculerLigne(u"3"_s, u"1,10"_s, remise, false, u"1"_s, u"Pain"_s).Total, u"3,30"_s);
    // A price of zero written "0" leaves the total; "0,00" and its siblings set it.
    EXPECT_FALSE(CalculerLigne(u"3"_s, u"0"_s, QString(), false, u"1"_s, u"Pain"_s).Total);
    EXPECT_EQ(CalculerLigne(u"3"_s, u"0,000"_s, QString(), false, u"1"_s, u"Pain"_s).Total, u"0,00"_s);
    // Each row but the last leaves one entry empty and names the remark it causes; the flag
    // changes the price remark from HT to TTC. The last row lacks nothing, and its empty remark
    // also equals a null QString.
    const struct {
        const char16_t *Qte, *Prix, *Code, *Designation;
        bool Ttc;
        const char16_t *Remarque;
    } remarques[] = {
        {u"", u"1", u"1", u"Pain", false, u"Saisir Quantité."},
        {u"1", u"", u"1", u"Pain", false, u"Saisir PU HT"},
        {u"1", u"", u"1", u"Pain", true, u"Saisir PU TTC"},
        {u"1", u"1", u"", u"Pain", false, u"Choisir Tva"},
        {u"1", u"1", u"1", u"", false, u"Désignation vide"},
        {u"1", u"1", u"1", u"Pain", false, u""},
    };
    for (const auto &r : remarques)
        EXPECT_EQ(CalculerLigne(QString::fromUtf16(r.Qte), QString::fromUtf16(r.Prix), QString(), r.Ttc,
                                QString::fromUtf16(r.Code), QString::fromUtf16(r.Designation))
                      .Remarque,
                  QString::fromUtf16(r.Remarque));
    EXPECT_THROW(CalculerLigne(u"x"_s, u"1"_s, QString(), false, u"1"_s, u"Pain"_s), std::invalid_argument);
}

TEST(QuickEntryRules, StyleNamesAndCodes)
{
    for (const QString &n : {u"Titre"_s, u"Commentaire"_s, u"Neutre"_s})
        EXPECT_EQ(Code_ToNomStyle(NomStyle_ToCode(n)), n);
    EXPECT_EQ(NomStyle_ToCode(u"Gras"_s), QString());
    EXPECT_EQ(Code_ToNomStyle(u"0"_s), QString());
    EXPECT_EQ(Code_ToNomStyle(u"6"_s), QString());
}

TEST(QuickEntryRules, FreshGridAndItsLastRowInUse)
{
    Lignes l = PreparationGrille();
    ASSERT_EQ(l.size(), 500u);
    EXPECT_EQ(l[0][ColTypLgn], u"CS"_s);
    EXPECT_EQ(l[499][ColSerie], u"500"_s);
    // The result is a row count, not an index: 0 means no row in use, and index 479 gives 480. The
    // type and serial number already filled in a fresh grid do not count as use.
    EXPECT_EQ(DernLigne_UtilsId(l, false), 0);
    l[479][ColDesignation] = u"Texte"_s;
    EXPECT_EQ(DernLigne_UtilsId(l, false), 480);
    // The hidden basis' price does not count.
    l[479][ColDesignation].clear();
    l[489][ColPuTtc] = u"1"_s;
    EXPECT_EQ(DernLigne_UtilsId(l, false), 0);
    EXPECT_EQ(DernLigne_UtilsId(l, true), 490);
}

TEST(QuickEntryRules, BarcodeCollectorLooksUpTheLastThirteenDigits)
{
    TCollecteurCodeBarre c;
    const QString code = u"2001234567893"_s;
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE(c.ToucheRelachee(code.at(i).unicode())) << i;
    // A key that is no digit is ignored without resetting the collector, so the next digit still
    // completes the code.
    EXPECT_FALSE(c.ToucheRelachee(Qt::Key_Shift));
    EXPECT_EQ(c.ToucheRelachee(code.at(12).unicode()), code);
    // The window slides: the fourteenth digit pushes out the leading 2 and yields a new
    // thirteen-digit code at once.
    EXPECT_EQ(c.ToucheRelachee(Qt::Key_4), u"0012345678934"_s);
    c.Vider();
    EXPECT_TRUE(c.Chiffres().isEmpty());
}

} // namespace
