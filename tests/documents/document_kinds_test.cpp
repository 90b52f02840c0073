/*
 * Checks the lookups that tell the document code which tables, registry values, titles and
 * captions belong to a kind of document. Each result is compared with literal text, so changing a
 * table name or a caption in the lookups means changing it here too. A lookup without an entry
 * answers with a null pointer, an empty title or an empty optional, and the tests cover each of
 * these answers.
 */
#include <gtest/gtest.h>

#include "documents/document_kinds.h"

using namespace Qt::Literals::StringLiterals;

TEST(DocumentKinds, SupplierKindsUseTheSupplierTablesAndHaveNoVisibleNumberSettings)
{
    // The three kinds must share one supplier table. ASSERT_NE ends the test before a missing
    // entry could be dereferenced.
    for (TSorteDoc kind : {sortes::BonCommande, sortes::Reappro, sortes::FactureAchat}) {
        const TDocumentKind *k = DocumentKind(kind);
        ASSERT_NE(k, nullptr) << kind;
        EXPECT_EQ(k->PartyTable, u"TbFR"_s);
        EXPECT_EQ(k->PartyKind, sortes_tiers::Fournisseurs);
    }
    EXPECT_EQ(DocumentKind(sortes::Reappro)->StartColumn, u"-1"_s);
    EXPECT_EQ(DocumentKind(sortes::FactureAchat)->LinesTable, u"TbLgAchat"_s);
    EXPECT_TRUE(DocumentKind(sortes::FactureAchat)->PrefixColumn.isEmpty());
    // The suffix's registry value ends in B, its column in C.
    EXPECT_EQ(DocumentKind(sortes::Devis)->SuffixRegistry, u"Doss_ApresId3B"_s);
    EXPECT_EQ(DocumentKind(sortes::Devis)->SuffixColumn, u"TbDoss_ApresId3C"_s);
    EXPECT_EQ(DocumentKind(sortes::Facture)->StartColumn, u"TbDoss_IdDmrDoc1"_s);
    EXPECT_EQ(DocumentKind(static_cast<TSorteDoc>(6)), nullptr);
}

TEST(DocumentKinds, TitlesByIndex)
{
    // The index is passed as text. One without a title, such as 9 for a quote, gives an empty
    // string, while a purchase order gets its title even from x, which is not a number.
    struct Case {
        TSorteDoc Kind;
        const char *Index;
        QString Title;
    } cases[] = {
        {sortes::BonLivraison, "3", u"Avis d’expédition"_s},
        {sortes::Devis, "9", QString()},
        {sortes::BonCommande, "x", u"Bon de commande"_s},
        {sortes::Facture, "0", u"FACTURE"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TitreIntegre(c.Kind, QString::fromLatin1(c.Index)), c.Title) << c.Kind << c.Index;
}

TEST(DocumentKinds, WordingsRenameCaptionsAndOutOfRangeChangesNone)
{
    const auto adherent = LibellesTiers(sortes::Facture, 3);
    ASSERT_TRUE(adherent);
    EXPECT_EQ(adherent->Creer, u"Créer un nouvel Adhérent."_s);
    EXPECT_EQ(adherent->CeSeulmt, u"Cet "_s);
    EXPECT_FALSE(LibellesTiers(sortes::Facture, 5));
    // Index 7 still gives a wording for a purchase order, although 5 is already out of range for
    // an invoice.
    EXPECT_EQ(LibellesTiers(sortes::BonCommande, 7)->Choisir, u"Choisir un fournisseur [liste]"_s);
    EXPECT_EQ(LibellesTiers(sortes::FactureAchat, 0)->Choisir, u"Choisir un fournisseur"_s);

    EXPECT_EQ(LibellesDocument(sortes::Facture, 0)->BandeCreation, u"  FACTURE - CRÉATION"_s);
    EXPECT_EQ(LibellesDocument(sortes::Facture, 2)->BandeCreation, u"  QUITTANCE DE LOYER - CREATION"_s);
    EXPECT_EQ(LibellesDocument(sortes::Facture, 2)->Date, u"Date de la quittance"_s);
    EXPECT_FALSE(LibellesDocument(sortes::Facture, 16));
    EXPECT_EQ(LibellesDocument(sortes::FactureAchat, 0)->Numero, u"Pièce N°:"_s);
    EXPECT_FALSE(LibellesDocument(sortes::Avoir, 0));
}
