#include <gtest/gtest.h>

#include "documents/document_kinds.h"

using namespace Qt::Literals::StringLiterals;

TEST(DocumentKinds, SupplierKindsUseTheSupplierTablesAndHaveNoVisibleNumberSettings)
{
    for (int kind : {5, 8, 9}) {
        const TDocumentKind *k = DocumentKind(kind);
        ASSERT_NE(k, nullptr) << kind;
        EXPECT_EQ(k->PartyTable, u"TbFR"_s);
        EXPECT_EQ(k->PartyKind, 2);
    }
    EXPECT_EQ(DocumentKind(8)->StartColumn, u"-1"_s);
    EXPECT_EQ(DocumentKind(9)->LinesTable, u"TbLgAchat"_s);
    EXPECT_TRUE(DocumentKind(9)->PrefixColumn.isEmpty());
    // The suffix's registry value ends in B, its column in C.
    EXPECT_EQ(DocumentKind(3)->SuffixRegistry, u"Doss_ApresId3B"_s);
    EXPECT_EQ(DocumentKind(3)->SuffixColumn, u"TbDoss_ApresId3C"_s);
    EXPECT_EQ(DocumentKind(1)->StartColumn, u"TbDoss_IdDmrDoc1"_s);
    EXPECT_EQ(DocumentKind(6), nullptr);
}

TEST(DocumentKinds, TitlesByIndex)
{
    struct Case {
        int Kind;
        const char *Index;
        QString Title;
    } cases[] = {
        {4, "3", u"Avis d’expédition"_s},
        {3, "9", QString()},
        {5, "x", u"Bon de commande"_s},
        {1, "0", u"FACTURE"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TitreIntegre(c.Kind, QString::fromLatin1(c.Index)), c.Title) << c.Kind << c.Index;
}

TEST(DocumentKinds, WordingsRenameCaptionsAndOutOfRangeChangesNone)
{
    const auto adherent = LibellesTiers(1, 3);
    ASSERT_TRUE(adherent);
    EXPECT_EQ(adherent->Creer, u"Créer un nouvel Adhérent."_s);
    EXPECT_EQ(adherent->CeSeulmt, u"Cet "_s);
    EXPECT_FALSE(LibellesTiers(1, 5));
    EXPECT_EQ(LibellesTiers(5, 7)->Choisir, u"Choisir un fournisseur [liste]"_s);
    EXPECT_EQ(LibellesTiers(9, 0)->Choisir, u"Choisir un fournisseur"_s);

    EXPECT_EQ(LibellesDocument(1, 0)->BandeCreation, u"  FACTURE - CRÉATION"_s);
    EXPECT_EQ(LibellesDocument(1, 2)->BandeCreation, u"  QUITTANCE DE LOYER - CREATION"_s);
    EXPECT_EQ(LibellesDocument(1, 2)->Date, u"Date de la quittance"_s);
    EXPECT_FALSE(LibellesDocument(1, 16));
    EXPECT_EQ(LibellesDocument(9, 0)->Numero, u"Pièce N°:"_s);
    EXPECT_FALSE(LibellesDocument(2, 0));
}
