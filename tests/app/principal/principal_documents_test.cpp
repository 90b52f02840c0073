/*
 * Checks what a document kind number leads to: its table names, its French noun, its printable
 * titles, and beside them the list of document states. The title and state lookups by text are
 * static and need no window. The two list fillers write into members of the principal, ListNoms
 * and ListEtats, which the tests then read by position. Input that matches nothing is expected to
 * give empty text rather than an error.
 */
#include "app/principal/principal_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST_F(PrincipalTest, DocumentKindsTablesAndNouns)
{
    // Kinds 2, 8 and 9 have a noun but no tables in these lookups, and kind 5 has tables but no
    // VAT table; 0 gives nothing at all.
    const struct {
        int kind;
        const char *header, *lines, *vat, *noun;
    } cases[] = {
        {1, "TbFre", "TbLgFr", "TbTvaVteRepart", "la facture"},
        {2, "", "", "", "l'avoir"},
        {3, "TbDev", "TbLgDev", "TbTvaVteRepartDV", "le devis"},
        {4, "TbBdl", "TbLgBdl", "TbTvaVteRepartBL", "le bon de livraison"},
        {5, "TbBdC", "TbLgBdC", "", "le bon de commande"},
        {8, "", "", "", "le bon de Livr. Fournisseur [Réappro.]"},
        {9, "", "", "", "la facture"},
        {0, "", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        const auto kind = static_cast<TSorteDoc>(c.kind);
        EXPECT_EQ(TPrincipal::NmTbDocP(kind), QString::fromUtf8(c.header));
        EXPECT_EQ(TPrincipal::NmTbLngDocP(kind), QString::fromUtf8(c.lines));
        EXPECT_EQ(TPrincipal::DefNomTableStatTvaPpl(kind), QString::fromUtf8(c.vat));
        EXPECT_EQ(principal.IntituleDoc(kind), QString::fromUtf8(c.noun));
    }
}

TEST_F(PrincipalTest, TitlesOfAKindAreNumberedByKindAndIndex)
{
    // The object number is the kind followed by the index, not a sum: index 9 of kind 1 gives 19
    // and index 10 gives 110, where 10 + 10 would give 20, the first title of kind 2.
    principal.RecupListeIntitule(sortes::Facture);
    ASSERT_EQ(principal.ListNoms.Count(), 16);
    EXPECT_EQ(principal.ListNoms.Strings(0), u"FACTURE"_s);
    EXPECT_EQ(principal.ListNoms.Objects(0), 10);
    EXPECT_EQ(principal.ListNoms.Objects(9), 19);
    EXPECT_EQ(principal.ListNoms.Objects(10), 110);
    EXPECT_EQ(principal.ListNoms.Strings(15), u"Honoraires"_s);
    EXPECT_EQ(principal.ListNoms.Objects(15), 115);

    principal.RecupListeIntitule(sortes::Avoir);
    ASSERT_EQ(principal.ListNoms.Count(), 2);
    EXPECT_EQ(principal.ListNoms.Objects(0), 20);
    EXPECT_EQ(principal.ListNoms.Objects(1), 21);

    // The list still holds two titles here, so a count of 0 shows that a call replaces the earlier
    // content.
    principal.RecupListeIntitule(sortes::FactureAchat);
    EXPECT_EQ(principal.ListNoms.Count(), 0);
}

TEST(DocumentKinds, TitleByIndex)
{
    EXPECT_EQ(TPrincipal::LectureIdIntitule(sortes::BonLivraison, u"2"_s), u"Bordereau d’expédition"_s);
    EXPECT_EQ(TPrincipal::LectureIdIntitule(sortes::Facture, u"15"_s), u"Honoraires"_s);
    // Text that is no number, or no text, falls back to index 0 and its title; a number outside
    // the list gives empty text.
    EXPECT_EQ(TPrincipal::LectureIdIntitule(sortes::Devis, u"x"_s), u"Devis"_s);
    EXPECT_EQ(TPrincipal::LectureIdIntitule(sortes::BonLivraison, QString()), u"Bon de livraison"_s);
    EXPECT_EQ(TPrincipal::LectureIdIntitule(sortes::Avoir, u"5"_s), QString());
    EXPECT_EQ(TPrincipal::LectureIdIntitule(sortes::Facture, u"-1"_s), QString());
    EXPECT_EQ(TPrincipal::LectureIdIntitule(sortes::FactureAchat, u"0"_s), QString());
}

TEST_F(PrincipalTest, StatesAreListedOnceWithTheirCodes)
{
    // Filled twice on purpose: appending would give 48 entries instead of 24.
    principal.RecupListeEtats(nullptr);
    principal.RecupListeEtats(nullptr);
    ASSERT_EQ(principal.ListEtats.Count(), 24);
    EXPECT_EQ(principal.ListEtats.Strings(0), QString());
    EXPECT_EQ(principal.ListEtats.Strings(23), u"[Vide]"_s);
    EXPECT_EQ(principal.ListEtats.Objects(23), 23);

    EXPECT_EQ(TPrincipal::LectureIdEtat(u"22"_s), u"A Facturer"_s);
    EXPECT_EQ(TPrincipal::LectureIdEtat(u"6"_s), u"Accepté"_s);
    // Code 0 is a listed state whose label is empty, while 24 is one past the last code, 23.
    for (const QString &none : {u"0"_s, u"24"_s, u"-1"_s, QString(), u"abc"_s})
        EXPECT_EQ(TPrincipal::LectureIdEtat(none), QString()) << none.toStdString();
}

} // namespace
