/*
 * Checks the numbers given to documents: the next free one, its visible form with prefix and
 * suffix, and the sequence rows. The tests write settings and rows straight to the database, then
 * compare what the numbering functions return, often several times in one test as the data
 * changes.
 */
#include "tests/documents/header_fixture.h"

#include "app/core/services/document_number.h"
#include "app/principal/registry_store.h"
#include "documents/document_kinds.h"
#include "documents/numbering.h"

using namespace Qt::Literals::StringLiterals;

using NumberingTest = HeaderTest;

// Without lines the start number counts, and a start of 0 gives 1.
TEST_F(NumberingTest, OnePastTheHighestWithLinesElseTheStartNumber)
{
    const TDocumentKind &facture = *DocumentKind(sortes::Facture);
    const TDocumentKind &devis = *DocumentKind(sortes::Devis);
    Exec(u"UPDATE TbDoss SET TbDoss_IdDmrDoc1 = 500, TbDoss_IdDmrDoc3 = 0 WHERE TbDoss_IdDoss = '1'"_s);
    Exec(u"DELETE FROM TbLgFr"_s);
    Exec(u"DELETE FROM TbLgDev"_s);
    EXPECT_EQ(CalculNumeroSuivant(principal, facture), u"500"_s);
    EXPECT_EQ(CalculNumeroSuivant(principal, devis), u"1"_s);

    // Once lines exist the start no longer matters: with 41 and 7 stored the answer is 42, not
    // 100.
    Exec(u"UPDATE TbDoss SET TbDoss_IdDmrDoc1 = 100 WHERE TbDoss_IdDoss = '1'"_s);
    Exec(u"INSERT INTO TbLgFr (TbLg_NmIdDoc) VALUES (41)"_s);
    Exec(u"INSERT INTO TbLgFr (TbLg_NmIdDoc) VALUES (7)"_s);
    EXPECT_EQ(CalculNumeroSuivant(principal, facture), u"42"_s);
    // Supplier deliveries and purchases start at 1.
    EXPECT_EQ(CalculNumeroSuivant(principal, *DocumentKind(sortes::Reappro)), u"1"_s);
    EXPECT_EQ(CalculNumeroSuivant(principal, *DocumentKind(sortes::FactureAchat)), u"1"_s);

    // Neither a header without lines nor an archived number comes again.
    Exec(u"DELETE FROM TbFre"_s);
    // The header's 60 beats the highest line, 41, hence 61.
    Exec(u"INSERT INTO TbFre (TbDoc_NmIdDoc) VALUES (60)"_s);
    EXPECT_EQ(CalculNumeroSuivant(principal, facture), u"61"_s);
    CreerTableNumerosArchives(principal);
    // The larger of the two archived maxima wins, giving 91. Quotes stay at 1 because both rows
    // name the invoice line table.
    Exec(u"INSERT INTO TbNumArc (TbNumArc_Fichier, TbNumArc_TableLg, TbNumArc_NumMax) VALUES ('a.kld', 'TbLgFr', 90)"_s);
    Exec(u"INSERT INTO TbNumArc (TbNumArc_Fichier, TbNumArc_TableLg, TbNumArc_NumMax) VALUES ('b.kld', 'TbLgFr', 75)"_s);
    EXPECT_EQ(CalculNumeroSuivant(principal, facture), u"91"_s);
    EXPECT_EQ(CalculNumeroSuivant(principal, devis), u"1"_s);
}

// Numbers are padded to five digits and longer ones are kept whole. A changed prefix applies from
// the next call.
TEST_F(NumberingTest, VisibleNumberTakesThePrefixAndSuffixInForce)
{
    const TDocumentKind &facture = *DocumentKind(sortes::Facture);
    EcritRegistreDoss(u"Doss_AvantId1B"_s, u"F-"_s);
    EcritRegistreDoss(u"Doss_ApresId1B"_s, u"-A"_s);
    EXPECT_EQ(NumeroVisible(principal, facture, u"17"_s), u"F-00017-A"_s);
    EcritRegistreDoss(u"Doss_AvantId1B"_s, u"FAC-"_s);
    EXPECT_EQ(NumeroVisible(principal, facture, u"17"_s), u"FAC-00017-A"_s);
    EXPECT_EQ(NumeroVisible(principal, facture, u"123456"_s), u"FAC-123456-A"_s);
    // An empty registry value falls back to the settings row.
    EcritRegistreDoss(u"Doss_AvantId1B"_s, QString());
    Exec(u"UPDATE TbDoss SET TbDoss_AvantId1B = 'R' WHERE TbDoss_IdDoss = '1'"_s);
    EXPECT_EQ(NumeroVisible(principal, facture, u"5"_s), u"R00005-A"_s);
    // Purchase invoices get no visible number at all.
    EXPECT_TRUE(NumeroVisible(principal, *DocumentKind(sortes::FactureAchat), u"5"_s).isEmpty());
}

TEST_F(NumberingTest, SequenceRowHoldsItsNumberAndNullsAndTheNextIsOneMore)
{
    Exec(u"DELETE FROM TbSeq"_s);
    EXPECT_EQ(SequenceSuivante(principal), u"1"_s);
    // The blanks around 7 must be dropped, and columns not supplied stay null.
    SortiSequenceInsert(principal, u" 7 "_s);
    EXPECT_EQ(Values(u"SELECT IdSeq FROM TbSeq"_s), QStringList{u"7"_s});
    EXPECT_EQ(Values(u"SELECT TypeSai FROM TbSeq"_s), QStringList{u"<NULL>"_s});
    EXPECT_EQ(Values(u"SELECT DateSeq FROM TbSeq"_s), QStringList{u"<NULL>"_s});
    EXPECT_EQ(SequenceSuivante(principal), u"8"_s);
}
