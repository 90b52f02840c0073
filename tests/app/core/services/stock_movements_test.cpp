/*
 * Checks stock movements in two stages, first the sign a line's quantity takes in the journal,
 * then the rows and totals kept in a seeded company database. QuantiteJournal gives the signed
 * quantity, EcrireMouvementStock writes it as a row, and RecalculerStockProduit rebuilds one
 * product's current stock from its rows. The database tests write through the fixture's shared
 * query, inside a transaction guard on its connection.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/core/services/stock_movements.h"
#include "app/principal/company_opening_fixture.h"
#include "db/access/transaction_guard.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class StockMovementsTest : public SeededCompanyTest {};

TEST(StockJournal, EachKindStoresItsSign)
{
    // Invoices, credit notes and delivery notes flip the line's sign, so -2 on a credit note is
    // journalled as 2; a restocking line keeps its own.
    const struct {
        TSorteDoc Type;
        double Ligne;
        bool Conversion;
        double Journal;
    } cas[] = {
        {sortes::Facture, 3, false, -3},
        {sortes::Avoir, -2, false, 2}, // the returned goods come back
        {sortes::Devis, 0, false, 0},
        {sortes::BonLivraison, 5, false, -5},
        {sortes::Reappro, 4, false, 4},
        {sortes::Reappro, -1, false, -1},
        {sortes::BonCommande, 6, true, -6}, // a converted document
    };
    for (const auto &c : cas)
        EXPECT_EQ(QuantiteJournal(c.Type, c.Ligne, c.Conversion), c.Journal) << c.Type << " " << c.Ligne;
    // BonCommande has a journal quantity only with the conversion flag set; without it the call
    // throws instead of returning a zero that could pass for a real movement.
    EXPECT_THROW(QuantiteJournal(sortes::BonCommande, 1, false), std::invalid_argument);
    EXPECT_THROW(QuantiteJournal(sortes::FactureAchat, 1, false), std::invalid_argument);
}

TEST_F(StockMovementsTest, TheCurrentStockIsTheBaseQuantityPlusTheMovements)
{
    Exec(u"INSERT INTO TbPrdt (TbPrdt_NmIdPrdt, TbPrdt_Designation, TbPrdt_Qte_StkInvent, TbPrdt_Qte_StkActuel) "
         u"VALUES (12, 'Vis', 10, 99)"_s);
    Exec(u"INSERT INTO TbPrdt (TbPrdt_NmIdPrdt, TbPrdt_Designation, TbPrdt_Qte_StkInvent, TbPrdt_Qte_StkActuel) "
         u"VALUES (120, 'Clou', 7, 99)"_s);
    TKLDQuery &q = *principal.qQuery;
    {
        TKLDTransactionGuard guard(*principal.KLDDatabase1);
        EcrireMouvementStock(q, {12, sortes::Facture, 31, QDate(2026, 3, 2), QuantiteJournal(sortes::Facture, 1, false)});
        EcrireMouvementStock(q, {12, sortes::Reappro, 4, QDate(2026, 1, 5), QuantiteJournal(sortes::Reappro, 4, false)});
        // Another product whose number begins the same.
        EcrireMouvementStock(q, {120, sortes::Facture, 31, QDate(2026, 3, 2), -50});
        // Product 12 becomes 10 - 1 + 4 = 13. Taking in the -50 of product 120 would give -37, and
        // 120 keeps its 99 because only 12 is recalculated.
        RecalculerStockProduit(q, 12);
        guard.Commit();
    }
    EXPECT_EQ(Values(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 12"_s), QStringList{u"13"_s});
    EXPECT_EQ(Values(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 120"_s), QStringList{u"99"_s});
    EXPECT_EQ(Values(u"SELECT TbTES_DateStr FROM TbTES WHERE TbTES_IdTypeDoc = 1 AND TbTES_NmIdPrdt = 12"_s),
              QStringList{u"20260302"_s});
    // 5 January 2026 is the Monday that opens ISO week 2.
    EXPECT_EQ(Values(u"SELECT TbTES_Semaine FROM TbTES WHERE TbTES_IdTypeDoc = 8"_s), QStringList{u"2"_s});
    EXPECT_EQ(Values(u"SELECT TbTES_DateMois FROM TbTES WHERE TbTES_IdTypeDoc = 8"_s), QStringList{u"1"_s});

    // Without movements, the base quantity.
    Exec(u"INSERT INTO TbPrdt (TbPrdt_NmIdPrdt, TbPrdt_Qte_StkInvent, TbPrdt_Qte_StkActuel) VALUES (5, 6.5, 1)"_s);
    RecalculerStockProduit(q, 5);
    EXPECT_EQ(Values(u"SELECT TbPrdt_Qte_StkActuel FROM TbPrdt WHERE TbPrdt_NmIdPrdt = 5"_s), QStringList{u"6,5"_s});
}

TEST_F(StockMovementsTest, ARolledBackSaveLeavesNoMovement)
{
    TKLDQuery &q = *principal.qQuery;
    {
        TKLDTransactionGuard guard(*principal.KLDDatabase1);
        EcrireMouvementStock(q, {1, sortes::Facture, 31, QDate(2026, 3, 2), -3});
        // The missing date is refused by an exception caught here, so the block ends without
        // Commit and the guard must undo the valid row written before it.
        EXPECT_THROW(EcrireMouvementStock(q, {1, sortes::Facture, 31, QDate(), -3}), std::invalid_argument);
    }
    EXPECT_TRUE(Values(u"SELECT TbTES_NmIdPrdt FROM TbTES"_s).isEmpty());
}

} // namespace
