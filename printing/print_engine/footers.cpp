// The footers: on the last page of an entry the VAT table, the totals
// recomputed from the lines, the bottom block of the document's type and the
// mention lines; on the other pages the carried-forward elements.

#include "app/core/values/document_kind.h"
#include "printing/print_engine/main_form.h"

#include "app/core/values/number_text.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "db/access/transaction_guard.h"
#include "platform/canvas/page_canvas.h"
#include "printing/print_numbers.h"

using namespace Qt::Literals::StringLiterals;
using namespace mise_en_page;

// The kinds are tested as ranges, so the order of the values in sortes matters here: a kind
// inserted between two bounds gets that footer. A kind outside them gets none.
void TMainForm::ExtPiedPal()
{
    if (Id_Doc >= sortes::Aucune && Id_Doc <= sortes::FactureAchat) {
        PiedDocument();
    } else if (Id_Doc == sortes::Lot) {
        PiedLot();
    } else if ((Id_Doc >= sortes::ListeProduits && Id_Doc <= sortes::ListeProduitsC) ||
               (Id_Doc >= sortes::ListeTiers && Id_Doc <= sortes::ListeTiersC)) {
        // Elements follow each other every ValeursElement (50) values, so the third one starts at
        // Pied + 100.
        for (int i = 0; i < rect::liste::NbPied; ++i)
            DessRect(rect::liste::Pied + ValeursElement * i, u"NF"_s, QString(), 0);
    }
}

// No totals here, as they belong to the last page. Only the carried-forward elements are drawn,
// with the bottom frame added for block 10.
void TMainForm::ExtPiedSnd()
{
    const QString NF = u"NF"_s;
    if (Id_Doc >= sortes::Aucune && Id_Doc <= sortes::FactureAchat) {
        if (IntTypeImpressBasDoc == 10) {
            DessRect(rect::ReportA, NF, QString(), 0);
            // The frame follows the fourth mention line as in LignesBasTexte, so that it has the
            // same height on every page of the document.
            DessRect(MFrInt.value(intitule::LigneBas(4, 1)).isEmpty() ? rect::CadreBasCourt : rect::CadreBas, NF,
                     QString(), 0);
        } else if (IntTypeImpressBasDoc == 20 || IntTypeImpressBasDoc == 30 || IntTypeImpressBasDoc == 40 ||
                   IntTypeImpressBasDoc == 50) {
            DessRect(rect::ReportA, NF, QString(), 0);
            DessRect(rect::ReportB, NF, QString(), 0);
        }
    } else if (Id_Doc == sortes::Lot || Id_Doc == sortes::ListeProduits || Id_Doc == sortes::ListeProduitsB ||
               Id_Doc == sortes::ListeTiers || Id_Doc == sortes::Livres) {
        for (int i = 0; i < rect::liste::NbPied; ++i)
            DessRect(rect::liste::Pied + ValeursElement * i, NF, QString(), 0);
    }
}

// Onglet picks the set of mention lines: 1, 3, 4 and 5 for blocks 10, 30, 40 and 50. Setting "1"
// draws the frame and the lines, "3" the lines alone, and any other filled value nothing. An empty
// setting is reported and the printing aborted.
void TMainForm::LignesBasTexte(int Onglet)
{
    const QString choix = MFrImp.value(reglage::CadreBasMentAff).trimmed();
    if (choix.isEmpty()) {
        FPrincipal.TskMessageBox(
            0, QString(), QString(),
            u"Revoir les paramétrages Cadre Texte Bas pour l'impression. \r"
            u"Voir Paramétrages > Personnalisation > Mention bas de page - faire un choix et rectifier sur tous les "
            u"documents.\r[Erreur voir rectification ci-dessus]"_s,
            u"Echec Impression Remarques..."_s, 0);
        ui::Abort();
    }
    const QString quatrieme = MFrInt.value(intitule::LigneBas(4, Onglet));
    if (choix == u"1"_s)
        DessRect(quatrieme.isEmpty() ? rect::CadreBasCourt : rect::CadreBas, u"NF"_s, QString(), 0);
    if (choix == u"1"_s || choix == u"3"_s) {
        DessRect(rect::LigneBas1, u"F"_s, MFrInt.value(intitule::LigneBas(1, Onglet)), 0);
        DessRect(rect::LigneBas2, u"F"_s, MFrInt.value(intitule::LigneBas(2, Onglet)), 0);
        DessRect(rect::LigneBas3, u"F"_s, MFrInt.value(intitule::LigneBas(3, Onglet)), 0);
        // Only the fourth line is dropped when empty, which is the case where the short frame was
        // chosen.
        if (!quatrieme.isEmpty())
            DessRect(rect::LigneBas4, u"F"_s, quatrieme, 0);
    }
}

// The block number decides the layout. Block 20 matches none of the branches below, so it gets
// neither totals nor mention lines, though the scratch table is still refilled.
void TMainForm::PiedDocument()
{
    const QString NF = u"NF"_s, F = u"F"_s;
    const int bloc = IntTypeImpressBasDoc;
    // The same test blanks the price columns in DessCellule; both must change together, or the
    // totals would reveal what the lines hide.
    const bool nonChiffre =
        (Id_Doc == sortes::BonLivraison || Id_Doc == sortes::BonCommande) && StrInfoDocChiffrage != u"Y"_s;
    // The totals are the document's own VAT breakdown, read once with its
    // lines; the scratch table TbStTva is refilled from it, emptied first,
    // so that nothing of an earlier use remains there.
    TMontant ht, tva, ttc;
    // Without VAT rows the table is left as it was and the three totals stay at zero, to be
    // printed as such.
    if (!LignesTva.empty()) {
        // One commit for the whole fill, not one wait on the disk per row.
        TKLDTransactionGuard transaction(*FPrincipal.KLDDatabase1, TKLDTransactionGuard::JoinOrStart);
        for (const QString &sql : RemplissageTbStTva(VentilationDoc, FPrincipal.OK_DECIMAL_THOUSND_YN))
            Executer(sql);
        transaction.Commit();
        // Rows are passed from 1 because DessCellule multiplies them by the row pitch: with a
        // pitch of 40, the first rate is drawn 40 below the element's own top and the second 80.
        if (bloc == 10)
            for (int c = 0; c < nbCln2; ++c)
                for (size_t r = 0; r < LignesTva.size(); ++r)
                    DessCols(TslPosCln2 + ValeursElement * c, static_cast<int>(r) + 1, c, DdeDcVrtEntt, LignesTva[r],
                             2);
        ht = VentilationDoc.Ht, tva = VentilationDoc.Tva, ttc = VentilationDoc.Ttc;
    }
    if (bloc == 10 || bloc == 30 || bloc == 40 || bloc == 50) {
        // An unpriced delivery note or order keeps the boxes of the totals but sends them no
        // amount.
        const bool vide = (bloc == 40 || bloc == 50) && nonChiffre;
        DessRect(rect::TotalHt, F, vide ? QString() : ht.Affiche(), 0);
        DessRect(rect::TotalTva, F, vide ? QString() : tva.Affiche(), 0);
        DessRect(rect::TotalTtc, F, vide ? QString() : ttc.Affiche(), 0);
    }
    const QString sigleTva = RecupSigleTvaCourt();
    const QString devise = RecupSigleDeviseCourt();
    if (bloc == 10) {
        DessRect(rect::LibelleMode, NF, QString(), 0);
        DessRect(rect::ModeReglement, F, INF_MD_PMT, 0);
        DessRect(rect::LibelleDate, NF, QString(), 0);
        DessRect(rect::Echeance, F, INF_DT_ECH, 0);
        // The bare numbers are start indexes in the layout lists, in steps of 50 for DessRect and
        // 21 for DessTrait (651, 672, 693, 714). An index off these steps would read the values of
        // two elements mixed.
        DessRect(2700, NF, QString(), 0);
        DessRect(rect::TitreTvaRemarques, F, sigleTva + u" (*)"_s, 0);
        DessRect(2800, NF, QString(), 0);
        DessRect(2850, NF, QString(), 0);
        DessRect(rect::EnteteMontantTva, F, sigleTva.toUpper(), 0);
        DessRect(3000, NF, QString(), 0);
        DessRect(3050, NF, QString(), 0);
        if (SelAffichageYNRegimeTva == u"Y"_s) {
            bool ok = false;
            // Regime 51 has its own text and 54 prints none. Any other number is used directly as
            // an index into MFrInt, and a value that is not a number leaves the mention empty.
            const int regime = SelRegimeTva.trimmed().toInt(&ok);
            QString mention;
            if (ok && regime == 51)
                mention = MentionTvaSiExoTxt;
            else if (ok && regime != 54)
                mention = MFrInt.value(regime);
            DessRect(rect::MentionTva, F, mention, 0);
        }
        const QString net = Id_Doc == sortes::FactureAchat ? u"TOTAL FACTURE (en "_s : u"NET A PAYER (en "_s;
        // A credit note takes precedence over both other labels, a supplier's included.
        DessRect(rect::LibelleTotal, F, (EstAvoir() ? u"TOTAL AVOIR (en "_s : net) + devise + u")"_s, 0);
        DessRect(3150, NF, QString(), 0);
        DessRect(rect::LibelleTotalTva, F, sigleTva.toUpper(), 0);
        DessRect(3250, NF, QString(), 0);
        DessRect(3350, NF, QString(), 0);
        for (int t : {651, 672, 693, 714})
            DessTrait(t, 0);
        // The bottom lines are the company's own terms of sale: not on the
        // record of a supplier's invoice.
        if (Id_Doc != sortes::FactureAchat)
            LignesBasTexte(1);
    } else if (bloc == 30) {
        DessRect(3000, NF, QString(), 0);
        DessRect(3050, NF, QString(), 0);
        DessRect(rect::LibelleTotal, F, u"TOTAL EN ("_s + devise + u")"_s, 0);
        DessRect(3150, NF, QString(), 0);
        DessRect(rect::LibelleTotalTva, F, sigleTva.toUpper(), 0);
        for (int r : {3250, 3650, 3700})
            DessRect(r, NF, QString(), 0);
        DessTrait(735, 0);
        LignesBasTexte(3);
    } else if (bloc == 40 || bloc == 50) {
        // Deliveries and orders reuse the boxes that block 10 gives to the payment mode and due
        // date. "F" sends the new label, while "NF" lets the layout supply the content.
        DessRect(rect::LibelleMode, F, u"Mode Liv."_s, 0);
        DessRect(rect::ModeReglement, NF, QString(), 0);
        DessRect(rect::LibelleDate, F, u"Date Liv."_s, 0);
        for (int r : {rect::Echeance, 2700, 3000, 3050, 3150})
            DessRect(r, NF, QString(), 0);
        if (nonChiffre) {
            // The labels are sent as empty text rather than skipped, so that the frames of the
            // boxes are still drawn.
            for (int r : {rect::LibelleTotal, rect::LibelleTotalTva, 3250})
                DessRect(r, F, QString(), 0);
        } else {
            DessRect(rect::LibelleTotal, F, bloc == 40 ? u"Total Livraison"_s : u"Total Commande"_s, 0);
            DessRect(rect::LibelleTotalTva, F, sigleTva.toUpper(), 0);
            DessRect(3250, NF, QString(), 0);
        }
        DessRect(3350, NF, QString(), 0);
        DessRect(rect::TitreTvaRemarques, F, bloc == 40 ? u"Remarques / Livraison"_s : u"Remarques / Commande"_s, 0);
        DessTrait(714, 0);
        LignesBasTexte(bloc == 40 ? 4 : 5);
    }
}
