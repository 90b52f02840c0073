/*
 * Pins the SQL text that RequeteListeProduits builds for a product search, comparing strings
 * without running a query. One test fixes the field list, the other walks a table of searches.
 * Each expected statement is Debut plus the row's Suite, so the table spells just the optional
 * LIKE condition and the ORDER BY.
 */
#include <gtest/gtest.h>

#include "products/product_list_query.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The literals leave no space at the joins, so the field list has to bring one at each end. The
// expected text takes its columns from ChampsListeProduits too, so a changed column is a matter
// for the first test, not for the table.
QString Debut() { return u"SELECT"_s + ChampsListeProduits() + u"FROM TbPrdt WHERE TbPrdt_Visible = 'Y'"_s; }

TEST(ProductListQuery, TheFieldListIsTheNineteenColumnsOfTheList)
{
    EXPECT_TRUE(Debut().startsWith(u"SELECT TbPrdt_NmIdPrdt, TbPrdt_Code_Int, "_s));
    EXPECT_EQ(ChampsListeProduits().count(u','), 18);
    EXPECT_TRUE(ChampsListeProduits().endsWith(u", TbPrdt_PictoHeight "_s));
}

TEST(ProductListQuery, EachSearchGivesItsStatement)
{
    const struct {
        const char16_t *Texte;
        // 0 is the designation, 1 is TbPrdt_Code_Int and 2 is TbPrdt_Code_Ext. Letters sort by the
        // searched column, but digits keep the designation order: on item 1, AB sorts by the code
        // and 0012 does not.
        int Champ;
        // CommencePar anchors the text at the start: 'VIS%' against '%NV%'. Empty text then adds
        // no condition, while the unanchored search still writes LIKE '%%'.
        bool CommencePar, Designation;
        const char16_t *Suite;
    } cas[] = {
        {u"", 0, true, false, u" ORDER BY TbPrdt_Designation"},
        {u"", 0, false, false, u" AND UPPER(TbPrdt_Designation) LIKE '%%' ORDER BY TbPrdt_Designation"},
        {u"vis", 0, true, false, u" AND UPPER(TbPrdt_Designation) LIKE 'VIS%' ORDER BY TbPrdt_Designation"},
        {u"l'eau", 0, true, false, u" AND UPPER(TbPrdt_Designation) LIKE 'L''EAU%' ORDER BY TbPrdt_Designation"},
        {u"nv", 2, false, false, u" AND UPPER(TbPrdt_Code_Ext) LIKE '%NV%' ORDER BY TbPrdt_Code_Ext"},
        // A number searches the product number, or the reference it names.
        {u"12", 0, true, false, u" AND UPPER(TbPrdt_NmIdPrdt) LIKE '12%' ORDER BY TbPrdt_Designation"},
        {u"12", 0, false, false, u" AND UPPER(TbPrdt_Designation) LIKE '%12%' ORDER BY TbPrdt_Designation"},
        {u"0012", 1, true, false, u" AND UPPER(TbPrdt_Code_Int) LIKE '0012%' ORDER BY TbPrdt_Designation"},
        {u"AB", 1, true, false, u" AND UPPER(TbPrdt_Code_Int) LIKE 'AB%' ORDER BY TbPrdt_Code_Int"},
        // Accented letters stand for any characters, ü as é; only a to z
        // change case, a capital stays as typed.
        {u"café", 0, true, false, u" AND UPPER(TbPrdt_Designation) LIKE 'CAF%%' ORDER BY TbPrdt_Designation"},
        {u"crème ü", 0, true, false, u" AND UPPER(TbPrdt_Designation) LIKE 'CR%ME %%' ORDER BY TbPrdt_Designation"},
        {u"Ü", 0, true, false, u" AND UPPER(TbPrdt_Designation) LIKE 'Ü%' ORDER BY TbPrdt_Designation"},
        // A typed % or _ is the character itself.
        {u"10%_x", 0, true, false,
         u" AND UPPER(TbPrdt_Designation) LIKE '10\\%\\_X%' ESCAPE '\\' ORDER BY TbPrdt_Designation"},
        {u"a\\b", 0, true, false, u" AND UPPER(TbPrdt_Designation) LIKE 'A\\B%' ORDER BY TbPrdt_Designation"},
        {u"a\\_", 0, false, false,
         u" AND UPPER(TbPrdt_Designation) LIKE '%A\\\\\\_%' ESCAPE '\\' ORDER BY TbPrdt_Designation"},
        // The quick-entry copy always searches the designation.
        {u"nv", 2, false, true, u" AND UPPER(TbPrdt_Designation) LIKE '%NV%' ORDER BY TbPrdt_Designation"},
        // No item chosen, or one that is not an item: the designation.
        {u"", -1, true, false, u" ORDER BY TbPrdt_Designation"},
        {u"ab", 7, true, false, u" AND UPPER(TbPrdt_Designation) LIKE 'AB%' ORDER BY TbPrdt_Designation"},
    };
    for (const auto &c : cas) {
        const TRechercheProduits r{QString::fromUtf16(c.Texte), c.Champ, c.CommencePar, c.Designation};
        EXPECT_EQ(RequeteListeProduits(r).toStdString(), (Debut() + QString::fromUtf16(c.Suite)).toStdString());
    }
}

} // namespace
