/*
 * Runs pairs of document kind and amount through the two conditions that make a credit note, then
 * feeds the outcome to the function choosing the stored title.
 */
#include <gtest/gtest.h>

#include "app/core/values/credit_note.h"
#include "app/core/values/document_kind.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A credit note is an invoice-table document below zero; its header row
// stores the title "AVOIR" in place of its own.
TEST(CreditNote, AnInvoiceTableDocumentBelowZeroIsOneAndStoresItsTitle)
{
    // Zero is not below zero, so an invoice of 0 stays an invoice, and even the Avoir kind with a
    // positive amount is not one.
    const struct {
        int Sorte;
        std::int64_t Centimes;
        bool Avoir;
    } cas[] = {
        {sortes::Facture, -1, true},      {sortes::Facture, -12000, true}, {sortes::Facture, 0, false},
        {sortes::Facture, 1, false},      {sortes::Aucune, -50, true},     {sortes::Avoir, -50, true},
        {sortes::Avoir, 50, false},       {sortes::Devis, -50, false},     {sortes::BonLivraison, -50, false},
        {sortes::BonCommande, -50, false}, {sortes::Reappro, -50, false},  {sortes::FactureAchat, -50, false},
        {sortes::Lot, -50, false},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(testing::Message() << c.Sorte << " " << c.Centimes);
        // EstAvoir sees only the amount; without the test on the kind, a quote at -50 would pass.
        const bool avoir =
            sortes::EnTablesFacture(c.Sorte) && avoir::EstAvoir(TMontant::Centimes(c.Centimes));
        EXPECT_EQ(avoir, c.Avoir);
        EXPECT_EQ(avoir::NomStocke(avoir, u"FACTURE"_s), c.Avoir ? u"AVOIR"_s : u"FACTURE"_s);
    }
}

} // namespace
