/*
 * Pins down what PresentationDemande returns for a request: captions, table names, filter
 * condition, labels, columns, panel and button text. The tests call it directly with plain values
 * and read the returned structure, without a database or a form, and share no state. Expectations
 * sit mostly in local tables whose integer codes are cast to the program's types at the call, so
 * renumbering a request or a kind breaks rows here.
 */
#include <gtest/gtest.h>

#include "requests/request_form/presentation.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(RequestPresentation, CaptionsJoinThePartyAndDocumentNouns)
{
    // With nommage 11, kind 1 takes the noun "loyer", singular for request 3 and plural for
    // request 2. Leading spaces, and the space left before the full stop when there is no noun,
    // are part of the expected text. Code 28 gives empty texts throughout.
    const struct {
        int dde, doc, tiers, nommage;
        const char *caption, *entete, *premier;
    } cases[] = {
        {0, 1, 1, 0, "Paiements Clients", "     Paiements clients - Recherche de factures non payées", ""},
        {3, 1, 1, 11, "Modification d'un loyer.", "     Modifier un loyer", ""},
        {2, 1, 1, 11, "Réedition de loyers", "     Réedition de loyers", "Envoyer ce loyer par mail"},
        {2, 5, 2, 0, "Réedition de bons de commande", "     Réedition de bons de commande",
         "Envoyer ce bon de commande par mail"},
        // No noun for purchase invoices: the caption closes on its own.
        {3, 9, 2, 0, "Modification .", "     Modifier ", ""},
        {21, 9, 2, 0, "Paiements fournisseurs", "       Annulation Paiements fournisseurs - Recherche de factures payées",
         ""},
        {26, 8, 2, 0, "Modification - Suppression Réapprovisionnement [BL Fournisseur]",
         "     Modification - Suppression > Réapprovisionnement [BL Fournisseur]",
         "Supprimer le réapprovisonnement [BL]"},
        {28, 1, 1, 0, "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dde);
        const TPresentationDemande p =
            PresentationDemande(static_cast<TTypeDemande>(c.dde), static_cast<TSorteDoc>(c.doc),
                                static_cast<TTypeTiers>(c.tiers), u"CHQ"_s, c.nommage, u"1"_s);
        // The table holds narrow strings with accents, hence fromUtf8. QString treats null and
        // empty as equal, so a row with "" accepts either.
        EXPECT_EQ(p.Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(p.Entete, QString::fromUtf8(c.entete));
        EXPECT_EQ(p.PremierChoix, QString::fromUtf8(c.premier));
    }
}

TEST(RequestPresentation, TablesAndFilterFollowTheRequestOrTheKind)
{
    // The id passed last, "7", shows up only in the condition of request 3. Request 0 reads TbFre
    // even with kind 3, while request 2 follows the kind and gets no table for kind 2.
    const struct {
        int dde, doc;
        const char *docs, *lignes, *condition;
    } cases[] = {
        {2, 5, "TbBdc", "TbLgBdC", ""},
        {3, 9, "TbAchat", "TbLgAchat", "TbDoc_NmIdDoss = '7'"},
        {19, 1, "TbFre", "TbLgFr", ""},
        {26, 8, "TbReappro", "TbLgReappro", ""},
        {2, 2, "", "", ""},
        {0, 3, "TbFre", "TbLgFr", "TbDoc_PmtTotal_YN = 'N' OR TbDoc_PmtPartiel_YN = 'Y'"},
    };
    for (const auto &c : cases) {
        // Request 2 appears twice, so the trace mixes in the kind: 2 * 100 + 5 gives 205, and kind
        // 2 gives 202.
        SCOPED_TRACE(c.dde * 100 + c.doc);
        const TPresentationDemande p = PresentationDemande(
            static_cast<TTypeDemande>(c.dde), static_cast<TSorteDoc>(c.doc), sortes_tiers::Clients, {}, 0, u"7"_s);
        EXPECT_EQ(p.IdTbDocs, QString::fromUtf8(c.docs));
        EXPECT_EQ(p.IdTbLngDocs, QString::fromUtf8(c.lignes));
        EXPECT_EQ(p.Condition, QString::fromUtf8(c.condition));
    }
}

TEST(RequestPresentation, PartySideNamesTheTabsAndAnUnknownSideLeavesThem)
{
    const TPresentationDemande f =
        PresentationDemande(demandes::Reedition, sortes::BonCommande, sortes_tiers::Fournisseurs, {}, 0, u"1"_s);
    EXPECT_EQ(f.IdTbTiers, u"TbFR"_s);
    EXPECT_EQ(f.TabNom, u"Nom Fournisseur"_s);
    EXPECT_EQ(f.LblNomSimple, u"Fournisseur n°:"_s);
    const TPresentationDemande c =
        PresentationDemande(demandes::Reedition, sortes::BonCommande, sortes_tiers::Clients, {}, 0, u"1"_s);
    EXPECT_EQ(c.TabNom, u"Nom Client"_s);
    EXPECT_EQ(c.Caption, u"Réedition de bons de commande"_s);
    // TTypeTiers{} is the zero value, neither of the two sides used above. The caption keeps its
    // trailing space because the party noun that would follow is missing.
    const TPresentationDemande aucun =
        PresentationDemande(demandes::Paiement, sortes::Facture, TTypeTiers{}, {}, 0, u"1"_s);
    EXPECT_TRUE(aucun.IdTbTiers.isEmpty());
    EXPECT_TRUE(aucun.TabNom.isEmpty());
    EXPECT_EQ(aucun.Caption, u"Paiements "_s);
}

TEST(RequestPresentation, ControlsOfTheRequests)
{
    using P = TPanneauSelection;
    using O = TOngletsDemande;
    // In these rows RecherchePar is true exactly when all tabs show, and the due date is the base
    // only where the tab is name and dates. Requests 9 and 24 show that a selection column does
    // not imply multiple selection.
    const struct {
        int dde;
        P panneau;
        bool selection, multi, recherchePar;
        O onglets;
        bool echeance;
    } cases[] = {
        {0, P::Cache, false, false, true, O::Tous, false},
        {1, P::Ligne1, true, true, false, O::NomDates, true},
        {9, P::Cache, true, false, true, O::Tous, false},
        {16, P::Lignes2, true, true, false, O::NomDates, true},
        {19, P::Resultat, false, false, false, O::Dates, false},
        {24, P::Cache, true, false, false, O::NomDates, true},
        {27, P::Cache, false, false, true, O::Tous, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dde);
        const TPresentationDemande p = PresentationDemande(static_cast<TTypeDemande>(c.dde), sortes::Facture,
                                                           sortes_tiers::Clients, {}, 0, u"1"_s);
        EXPECT_EQ(p.Panneau, c.panneau);
        EXPECT_EQ(p.ColonneSelection, c.selection);
        EXPECT_EQ(p.MultiSelection, c.multi);
        EXPECT_EQ(p.RecherchePar, c.recherchePar);
        EXPECT_EQ(p.Onglets, c.onglets);
        EXPECT_EQ(p.BaseEcheance, c.echeance);
    }
    const TPresentationDemande r =
        PresentationDemande(demandes::Relances, sortes::Facture, sortes_tiers::Clients, {}, 0, u"1"_s);
    EXPECT_EQ(r.Disp[2].Entete, u"Niv. Rlc. Actuel"_s);
    EXPECT_FALSE(r.ColonneEtat);
    const TPresentationDemande m =
        PresentationDemande(demandes::Modification, sortes::Facture, sortes_tiers::Clients, {}, 0, u"1"_s);
    // A hidden column still gets its heading, so Visible is checked apart from Entete.
    EXPECT_EQ(m.Disp[0].Entete, u"Payé"_s);
    EXPECT_FALSE(m.Disp[0].Visible);
    EXPECT_EQ(PresentationDemande(demandes::Paiement, sortes::Facture, sortes_tiers::Clients, u"CHQ"_s, 0, u"1"_s)
                  .LibelleValider,
              u"Enregistrer un chèque"_s);
    // An unknown payment mode yields an empty label, not a default one.
    EXPECT_EQ(PresentationDemande(demandes::Paiement, sortes::Facture, sortes_tiers::Clients, u"X"_s, 0, u"1"_s)
                  .LibelleValider,
              QString());
}

} // namespace
