#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <optional>

#include "app/core/values/field_text.h"
#include "app/principal/company_opening_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class FieldTextTest : public SeededCompanyTest {};

// Comments and links live in binary columns; what SQL writes there reads
// back as the same text, accents included, through the shared services
// and the fields alike.
TEST_F(FieldTextTest, TextInABinaryColumnReadsBackAsWritten)
{
    Exec(u"INSERT INTO TbCommentDocs (TbComt_Id, TbComt_MemoTxt) VALUES (9, 'Livré à Évry, l''été')"_s);
    EXPECT_EQ(principal.InterroX(u"SELECT TbComt_MemoTxt FROM TbCommentDocs WHERE TbComt_Id = 9"_s),
              u"Livré à Évry, l'été"_s);
    TKLDQuery &q = *principal.qQuery4;
    q.Close();
    q.SetSQLText("SELECT TbComt_MemoTxt, TbComt_Id, TbComt_FichSiteDocs_Lien FROM TbCommentDocs WHERE TbComt_Id = 9");
    q.Open();
    EXPECT_EQ(TexteChamp(q.Fields(0)), u"Livré à Évry, l'été"_s);
    EXPECT_EQ(TexteChamp(q.Fields(1)), u"9"_s);
    EXPECT_EQ(TexteChamp(q.Fields(2)), QString());
    q.Close();
}

// A text column reads back as written, the code page's own characters
// (0x80-0x9F among them) and a text filling the column included, as its
// UTF-8 form reads.
TEST_F(FieldTextTest, TextColumnReadsBackAsWritten)
{
    Exec(u"CREATE TABLE TbEssaiTexte (Id INTEGER, Txt varchar(12))"_s);
    const QString textes[] = {u"abc"_s, u"Livré à Évry"_s, u"€ œ Ÿ … ‰ ™"_s, u"douze lettre"_s, u"ÿ «»"_s, QString()};
    for (int i = 0; i < int(std::size(textes)); ++i)
        Exec(u"INSERT INTO TbEssaiTexte VALUES (%1, %2)"_s.arg(i).arg(
            textes[i].isNull() ? u"NULL"_s : u"'"_s + textes[i] + u"'"_s));
    TKLDQuery &q = *principal.qQuery4;
    q.Close();
    q.SetSQLText("SELECT Id, Txt FROM TbEssaiTexte ORDER BY Id");
    q.Open();
    for (const QString &texte : textes) {
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(TexteChamp(q.Fields(1)), texte);
        EXPECT_EQ(TexteChamp(q.Fields(1)), QString::fromStdString(q.Fields(1).AsString()));
        q.Next();
    }
    EXPECT_TRUE(q.Eof());
    q.Close();
}

// A text is checked eight bytes at a time, the last word ending at its
// end, a shorter one in pieces of four, two and one: a code-page character
// in any word or piece, or in none, reads back as written.
TEST_F(FieldTextTest, CodePageCharactersReadBackWhereverTheyStand)
{
    Exec(u"CREATE TABLE TbEssaiMots (Id INTEGER, Txt varchar(20))"_s);
    // The characters 0x80-0x9F of the code page are not those of Latin-1.
    const QString textes[] = {u"a"_s,         u"€"_s,         u"ab€"_s,        u"a€b"_s,
                              u"€bcdef"_s,    u"abcd€f"_s,    u"abcdef€"_s,    u"abcdefg"_s,
                              u"abcdefgh"_s,  u"abcdefghi"_s, u"abcdefg€"_s,   u"abcdefghœ"_s,
                              u"Ÿabcdefgh"_s, u"abcdéfgh"_s,  u"abcdefghijklmno‰"_s,
                              u"abcdefghijklmnop™"_s,         u"abcdefghijklmnopqrs…"_s,
                              u"abcdefghijklmnopqrst"_s};
    for (int i = 0; i < int(std::size(textes)); ++i)
        Exec(u"INSERT INTO TbEssaiMots VALUES (%1, '%2')"_s.arg(i).arg(textes[i]));
    TKLDQuery &q = *principal.qQuery4;
    q.Close();
    q.SetSQLText("SELECT Txt FROM TbEssaiMots ORDER BY Id");
    q.Open();
    for (const QString &texte : textes) {
        ASSERT_FALSE(q.Eof());
        EXPECT_EQ(TexteChamp(q.Fields(0)), texte);
        q.Next();
    }
    EXPECT_TRUE(q.Eof());
    q.Close();
}

// Every integer width reads back as its digits, the ends of each range
// and negative values included, as its UTF-8 form reads; NULL reads as no
// text, and a number of another kind still reads through its own form.
TEST_F(FieldTextTest, NumberColumnsReadBackAsTheirDigits)
{
    Exec(u"CREATE TABLE TbEssaiNombres (Id INTEGER, I8 SHORTINT, I16 SMALLINT, I32 INTEGER, I64 LARGEINT, "
         u"U8 BYTE, U16 WORD, U32 CARDINAL, F FLOAT)"_s);
    const struct {
        const char *Values;
        QString Texts[8];
    } rows[] = {
        {"0, 0, 0, 0, 0, 0, 0, 0", {u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s}},
        {"-128, -32768, -2147483648, -9223372036854775807, 0, 0, 0, -2.5",
         {u"-128"_s, u"-32768"_s, u"-2147483648"_s, u"-9223372036854775807"_s, u"0"_s, u"0"_s, u"0"_s,
          u"-2,5"_s}},
        {"127, 32767, 2147483647, 9223372036854775807, 255, 65535, 4294967295, 10",
         {u"127"_s, u"32767"_s, u"2147483647"_s, u"9223372036854775807"_s, u"255"_s, u"65535"_s,
          u"4294967295"_s, u"10"_s}},
        {"NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL", {}},
    };
    for (int i = 0; i < int(std::size(rows)); ++i)
        Exec(u"INSERT INTO TbEssaiNombres VALUES (%1, %2)"_s.arg(i).arg(QString::fromLatin1(rows[i].Values)));
    TKLDQuery &q = *principal.qQuery4;
    q.Close();
    q.SetSQLText("SELECT I8, I16, I32, I64, U8, U16, U32, F FROM TbEssaiNombres ORDER BY Id");
    q.Open();
    for (const auto &row : rows) {
        ASSERT_FALSE(q.Eof());
        for (int c = 0; c < 8; ++c) {
            SCOPED_TRACE(row.Values);
            SCOPED_TRACE(c);
            EXPECT_EQ(TexteChamp(q.Fields(c)), row.Texts[c]);
            EXPECT_EQ(TexteChamp(q.Fields(c)), QString::fromStdString(q.Fields(c).AsString()));
        }
        q.Next();
    }
    EXPECT_TRUE(q.Eof());
    q.Close();
}

// A stored amount reads back as the cents written, the largest a grid shows
// included, or to the cent, half away from zero, when it holds more
// decimals; a number too small to reach a cent is 0, NULL and a number
// beyond the amounts are nothing.
TEST_F(FieldTextTest, AStoredAmountReadsBackToTheCent)
{
    Exec(u"CREATE TABLE TbEssaiMontants (Id INTEGER, F FLOAT)"_s);
    const struct {
        const char *Valeur;
        std::optional<std::int64_t> Centimes;
    } cas[] = {
        {"NULL", std::nullopt},
        {"0", 0},
        {"1234.5", 123450},
        {"0.285", 29},
        {"-0.005", -1},
        {"33.333333333", 3333},
        {"9999999999999.99", 999999999999999},
        {"-9999999999999.99", -999999999999999},
        {"9300000000000.01", 930000000000001},
        {"0.00001", 0},
        {"-0.00005", 0},
        {"1e15", std::nullopt},
    };
    for (int i = 0; i < int(std::size(cas)); ++i)
        Exec(u"INSERT INTO TbEssaiMontants VALUES (%1, %2)"_s.arg(i).arg(QString::fromLatin1(cas[i].Valeur)));
    TKLDQuery &q = *principal.qQuery4;
    q.Close();
    q.SetSQLText("SELECT F FROM TbEssaiMontants ORDER BY Id");
    q.Open();
    for (const auto &c : cas) {
        ASSERT_FALSE(q.Eof());
        const auto m = MontantChamp(q.Fields(0));
        EXPECT_EQ(m ? std::optional(m->EnCentimes()) : std::nullopt, c.Centimes) << c.Valeur;
        q.Next();
    }
    q.Close();
}

} // namespace
