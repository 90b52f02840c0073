#include <gtest/gtest.h>

#include "app/principal/company_opening_fixture.h"
#include "products/product_record.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class ProductRecordTest : public SeededCompanyTest {};

// The positions are what the card's Tags and the line readers rely on: the
// list must be the table the company schema makes, column for column.
TEST_F(ProductRecordTest, TheLayoutIsTheTableOfTheCompanySchema)
{
    TKLDTable &t = *principal.tCurTable;
    t.Close();
    t.SetTableName("TbPrdt");
    t.Open();
    const auto &colonnes = ColonnesTbPrdt();
    ASSERT_EQ(colonnes.size(), 104u);
    ASSERT_EQ(t.FieldCount(), 104);
    for (int i = 0; i < t.FieldCount(); ++i)
        EXPECT_EQ(colonnes[static_cast<std::size_t>(i)].toStdString(), t.Fields(i).FieldName()) << i;
    t.Close();

    const std::pair<const char16_t *, int> positions[] = {
        {u"TbPrdt_NmIdPrdt", 0},         {u"TbPrdt_Code_Ext", 4},       {u"TbPrdt_Marge%", 13},
        {u"TbPrdt_Qte_StkActuel", 19},   {u"TbPrdt_Stock_alerte", 35},  {u"TbPrdt_Remise", 60},
        {u"TbPrdt_Reports_Doc01", 78},   {u"TbPrdt_DesignationAchat", 86}, {u"TbPrdt_EvalFlags", 89},
        {u"TbPrdt_RemiseAchat", 92},     {u"TbPrdt_ActiverLimDateYN", 103}, {u"TbPrdt_Inconnue", -1}};
    for (const auto &[colonne, position] : positions)
        EXPECT_EQ(PositionColonnePrdt(QString::fromUtf16(colonne)), position);
}

} // namespace
