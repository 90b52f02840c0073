/*
 * Pins the French wordings chosen from a document kind and an invoice wording number: the set of
 * forms from NomsDocument and the single noun with its article from IntituleDoc. Both are plain
 * lookups, and a pair they do not know gives empty texts rather than an error.
 */
#include <gtest/gtest.h>

#include "requests/request_form/document_nouns.h"
#include "app/principal/wordings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(DocumentNouns, FormsFollowTheKindAndTheInvoiceWording)
{
    const TNomsDoc f0 = NomsDocument(sortes::Facture, 0);
    EXPECT_EQ(f0.NvStrNmDocSeulSng, u"Nouvelle facture"_s);
    EXPECT_EQ(f0.StrRechercheDocsNonPayes, u" - Recherche de factures non payées"_s);
    EXPECT_EQ(f0.D2StrDocNmArtPlr, u"des factures"_s);

    // Wording 11 makes the invoice a masculine noun, so the article has to change with it in each
    // form: "d'un", "ce" and "du" where wording 0 has the feminine "facture".
    const TNomsDoc loyer = NomsDocument(sortes::Facture, 11);
    EXPECT_EQ(loyer.D2StrDocNmArtSng, u"d'un loyer"_s);
    EXPECT_EQ(loyer.CStrNmDocSeulSng, u"ce loyer"_s);
    EXPECT_EQ(loyer.DStrDocNmArtSng, u"du loyer"_s);

    // The irregular texts stay as the wordings have them.
    EXPECT_EQ(NomsDocument(sortes::Facture, 4).StrDocNmArtPlr, u"les quittance"_s);
    EXPECT_EQ(NomsDocument(sortes::Facture, 5).UStrNmDocSeulPlr, u"Appel"_s);
    EXPECT_EQ(NomsDocument(sortes::Facture, 13).UStrNmDocSeulSng, u"Note de débit"_s);
    EXPECT_EQ(NomsDocument(sortes::Facture, 15).DStrDocNmArtPlr, u"d'honoraires"_s);

    const TNomsDoc avoir = NomsDocument(sortes::Avoir, 7);
    EXPECT_EQ(avoir.StrNmDocSeulSng, u"facture"_s);
    EXPECT_EQ(avoir.CStrNmDocSeulPlr, u"ces facture"_s);
    EXPECT_TRUE(avoir.StrRechercheDocsNonPayes.isEmpty());
    EXPECT_TRUE(NomsDocument(sortes::Devis, 0).D2StrDocNmArtPlr.isEmpty());
    EXPECT_EQ(NomsDocument(sortes::BonCommande, 0).CStrNmDocSeulSng, u"ce bon de commande"_s);
    EXPECT_EQ(NomsDocument(sortes::BonLivraison, 0).DStrDocNmArtPlr, u"de bons de livraison"_s);

    // Wordings 0 and 15 give texts above, so -1 and 16 are the first values outside on either
    // side. Kinds 8, 9 and 0 have no forms here at all.
    for (auto [kind, wording] : {std::pair{8, 0}, {9, 0}, {0, 0}, {1, 16}, {1, -1}}) {
        // The trace packs both numbers into one: kind 1 with wording 16 shows as 116, and with
        // wording -1 as 99.
        SCOPED_TRACE(kind * 100 + wording);
        const TNomsDoc none = NomsDocument(static_cast<TSorteDoc>(kind), wording);
        EXPECT_TRUE(none.StrNmDocSeulSng.isEmpty());
        EXPECT_TRUE(none.D2StrDocNmArtPlr.isEmpty());
    }
}

TEST(DocumentNouns, IntituleDocNamesEveryKindWithItsArticle)
{
    // Unlike NomsDocument, this lookup does name kinds 8 and 9. The wording changes the noun of
    // kind 1, while kind 2 with 13 still reads "l'avoir".
    const struct {
        int kind, wording;
        const char *noun;
    } cases[] = {
        {1, 0, "la facture"},   {1, 5, "l' appel de cotisation"}, {1, 9, "la note d'honoraire"},
        {1, 13, "la note de frais"}, {1, 16, ""},                 {1, -1, ""},
        {2, 13, "l'avoir"},     {3, 0, "le devis"},               {8, 0, "le bon de Livr. Fournisseur [Réappro.]"},
        {9, 3, "la facture"},   {6, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind * 100 + c.wording);
        EXPECT_EQ(IntituleDoc(static_cast<TSorteDoc>(c.kind), c.wording), QString::fromUtf8(c.noun));
    }
}

} // namespace
