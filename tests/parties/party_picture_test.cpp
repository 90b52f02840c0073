/*
 * Builds picture names for customers and suppliers, tests the size limit, and runs a table of
 * stored name and extension pairs through the validator.
 */
#include <gtest/gtest.h>

#include "parties/party_picture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(PartyPictureTest, NamesFollowTheRule)
{
    // The company number is padded to three digits and the party number to four, so "1" and "42"
    // give Doss001 and 0042.
    EXPECT_EQ(tiers::NomImageTiers(sortes_tiers::Clients, u"1"_s, u"42"_s), u"ImgTiersTyp1Doss001TbCLT0042"_s);
    EXPECT_EQ(tiers::NomImageTiers(sortes_tiers::Fournisseurs, u"12"_s, u"7"_s), u"ImgTiersTyp2Doss012TbFR0007"_s);
    // Padding is a minimum width: longer numbers stay whole instead of being cut.
    EXPECT_EQ(tiers::NomImageTiers(sortes_tiers::Clients, u"1234"_s, u"123456"_s),
              u"ImgTiersTyp1Doss1234TbCLT123456"_s);

    // The limit itself is refused.
    EXPECT_TRUE(tiers::TailleImageAcceptee(2'199'999));
    EXPECT_FALSE(tiers::TailleImageAcceptee(2'200'000));
}

TEST(PartyPictureTest, OnlyTheRulesNamesWithAPictureExtensionAreTrusted)
{
    // The validator gets the name and the extension apart, the dot belonging to the extension.
    const struct {
        const char16_t *Nom, *Ext;
        bool Valide;
    } cas[] = {
        {u"ImgTiersTyp1Doss001TbCLT0001", u".png", true},
        {u"ImgTiersTyp1Doss001TbCLT0001", u".jpg", true},
        {u"ImgTiersTyp1Doss001TbCLT12345", u".png", true},
        {u"ImgTiersTyp1Doss001TbCLT001", u".png", false},
        {u"ImgTiersTyp2Doss001TbFR0001", u".png", false}, // another kind
        {u"ImgTiersTyp1Doss002TbCLT0001", u".png", false}, // another company
        {u"ImgTiersTyp1Doss001TbCLT0001/../../x", u".png", false},
        {u"../ImgTiersTyp1Doss001TbCLT0001", u".png", false},
        {u"ImgTiersTyp1Doss001TbCLT0001", u".sh", false},
        {u"ImgTiersTyp1Doss001TbCLT0001", u".wmf", false},
        {u"ImgTiersTyp1Doss001TbCLT0001", u"png", false},
        {u"ImgTiersTyp1Doss001TbCLT0001", u"./png", false},
        {u"", u"", false},
    };
    // Each row is judged for customers of company "1", so a well-formed name of another kind or
    // company still has to fail.
    for (const auto &c : cas)
        EXPECT_EQ(tiers::NomImageStockeValide(sortes_tiers::Clients, u"1"_s, QString::fromUtf16(c.Nom),
                                              QString::fromUtf16(c.Ext)),
                  c.Valide)
            << QString::fromUtf16(c.Nom).toStdString() << QString::fromUtf16(c.Ext).toStdString();
}

} // namespace
