/*
 * Runs a batch edition over the ticked rows, such as reminders, statements or drafts.
 * LanctEdtDocsRlcPmtTrtRlv leads the steps: check the selection and dates, rewrite TbCalcul from
 * the rows, read it back grouped by party, open the print engine, and write the follow-up only if
 * pages came out. The dates checked at the start are handed to both printing and follow-up, so the
 * two agree. TbCalcul holds one run at a time, so its loading must come before its grouping. The
 * checks rely on RefusEdition not returning.
 */
#include "requests/editions/batch_editions.h"

#include <QDate>
#include <map>
#include <stdexcept>
#include <utility>

#include "app/core/services/print_selection.h"
#include "app/core/values/field_text.h"
#include "app/core/values/money.h"
#include "app/core/openers/print_request.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "db/access/transaction_guard.h"
#include "db/query/query.h"
#include "platform/ui/handler.h"
#include "requests/editions/edition_messages.h"
#include "requests/payments/payment_reversal.h"
#include "requests/editions/reminder_levels.h"
#include "requests/editions/statement_register.h"

using namespace Qt::Literals::StringLiterals;

QString EditionSpecialeDe(TTypeDemande TypeDde)
{
    static constexpr std::pair<TTypeDemande, const char16_t *> kEditions[] = {
        {demandes::Relances, u"Rlc"},         {demandes::TitrePaiementFrn, u"RlvP"}, {demandes::TraitesFrn, u"TrtF"},
        {demandes::TraitesClts, u"TrtC"},     {demandes::ReleveImpayes, u"Rlv"},     {demandes::ReleveFrn, u"RlvF"},
        {demandes::ReleveFactures, u"RlvC"},
    };
    // A request kind absent from the table gives an empty text, so a new kind of special edition
    // needs its entry here.
    for (const auto &[demande, edition] : kEditions)
        if (demande == TypeDde)
            return QString::fromUtf16(edition);
    return QString();
}

namespace {

// 5 March 2024 gives "2024-03-05", "05/03/2024", "3" and "2024". The due dates stay empty here;
// CtrleValiditeDateTraite fills them for drafts.
TDatesEdition DatesDe(const QDate &Edition)
{
    return {Edition.toString(u"yyyy-MM-dd"_s), Edition.toString(u"dd/MM/yyyy"_s), QString::number(Edition.month()),
            QString::number(Edition.year()), {}, {}};
}

// A form that sets no date source gives an invalid date, which the callers refuse just like a
// missing entry.
QDate Lire(const std::function<QDate()> &Source) { return Source ? Source() : QDate(); }

void CtrleTrueSiNiveauDiffRelance(TDemandeEnCours &Demande)
{
    const auto cochees = Demande.Cochees();
    // Comparing neighbours is enough: if two rows differ anywhere, some adjacent pair differs too.
    // Levels 1, 1, 2 are refused at index 2; with no row or a single one the loop does not run.
    for (size_t i = 1; i < cochees.size(); ++i)
        if (cochees[i]->DispC.trimmed() != cochees[i - 1]->DispC.trimmed())
            RefusEdition(Demande, u"Des niveaux différents de relance ont été sélectionnés.\r"
                                  u"Il ne faut sélectionner qu'un seul niveau de relance par édition."_s);
}

TDatesEdition CtrleValiditeDateAutresDocs(TDemandeEnCours &Demande)
{
    const QDate edition = Lire(Demande.DateEdition);
    if (!edition.isValid())
        RefusEdition(Demande, Demande.TypeDde == demandes::Relances
                                  ? u"Vérifiez la date d'édition.\rIl faut saisir une date d'édition pour la (ou "
                                    u"les) relance(s)."_s
                                  : u"Vérifiez la date d'édition.\rIl faut saisir une date d'édition pour la (ou "
                                    u"les) relevé(s)."_s);
    return DatesDe(edition);
}

TDatesEdition CtrleValiditeDateTraite(TDemandeEnCours &Demande)
{
    const QDate edition = Lire(Demande.DateEdition);
    if (!edition.isValid())
        RefusEdition(Demande, u"Vérifiez les dates.\rIl faut saisir une date d'édition pour la traite."_s);
    const QDate echeance = Lire(Demande.DateEcheance);
    if (!echeance.isValid())
        RefusEdition(Demande, u"Vérifiez les dates.\rIl faut saisir une date d'échéance pour la traite."_s);
    TDatesEdition dates = DatesDe(edition);
    dates.DateEchIso = echeance.toString(u"yyyy-MM-dd"_s);
    dates.DateEchStd = echeance.toString(u"dd/MM/yyyy"_s);
    // Each of these two warnings stops the run once: its flag is set before the refusal, so a new
    // attempt with the flags kept goes past it. For an edition on 05/01/2024 due 31/12/2023, the
    // first attempt stops on the year, the second on the date, and the third goes through.
    if (Demande.DejaPasseA != u"A"_s && echeance.year() < edition.year()) {
        Demande.DejaPasseA = u"A"_s;
        RefusEdition(Demande, u"Vérifiez les dates.\rL'année d'échéance est inférieure à celle du document."_s);
    }
    if (Demande.DejaPasseB != u"A"_s && echeance < edition) {
        Demande.DejaPasseB = u"A"_s;
        RefusEdition(Demande, u"Vérifiez la date d'échéance [Traite] avant de valider.\r"
                              u"La date d'échéance est inférieure à la date du document."_s);
    }
    return dates;
}

// A grid date as the search shows it ("DD/MM/YYYY" or ISO), for the DATE
// column and its text twin; both empty when it is no date.
std::pair<QString, QString> DateGrille(const QString &Texte)
{
    const QString t = Texte.trimmed();
    QDate d = QDate::fromString(t, u"dd/MM/yyyy"_s);
    // The cut to ten characters drops a time behind an ISO date: "2024-03-05 00:00:00" is read as
    // 2024-03-05.
    if (!d.isValid())
        d = QDate::fromString(t.left(10), u"yyyy-MM-dd"_s);
    if (!d.isValid())
        return {};
    return {d.toString(u"yyyy-MM-dd"_s), d.toString(u"dd/MM/yyyy"_s)};
}

// Blank text becomes an unquoted NULL, so a date that DateGrille could not read reaches its DATE
// column as NULL rather than as an empty string.
QString Valeur(const QString &Texte)
{
    const QString t = Texte.trimmed();
    return t.isEmpty() ? u"NULL"_s : QuotedStr(t);
}

// An amount of the grid, exact with a decimal point; an unreadable one stops
// the run rather than print a wrong total.
QString MontantGrille(TDemandeEnCours &Demande, const QString &Texte)
{
    // A blank amount counts as zero and is not refused; only text that is present but unreadable
    // stops the run.
    if (Texte.trimmed().isEmpty())
        return u"0.00"_s;
    const auto m = TMontant::Lire(Texte);
    if (!m)
        RefusEdition(Demande, u"Montant incorrect : "_s + Texte);
    return m->Sql();
}

// An amount read back from TbCalcul: NULL is 0, a value that is no amount
// stops the run rather than print a wrong total.
TMontant MontantLu(const TField &F)
{
    if (F.IsNull())
        return TMontant();
    const auto m = MontantChamp(F);
    if (!m)
        throw std::runtime_error("amount of TbCalcul");
    return *m;
}

} // namespace

TDatesEdition ControleAvtEditionRlcTitres(TDemandeEnCours &Demande)
{
    // The ticked rows are checked before the dates. Kinds 15 and 16 need a due date as well as an
    // edition date, kind 1 also needs a single reminder level, and a kind outside these tests gets
    // empty dates without any check.
    const int r = Demande.TypeDde;
    if (r == 1 || (r >= 13 && r <= 16) || (r >= 20 && r <= 25))
        CtrleEtMsgSiCaseCocheRvY(Demande, u"Y"_s);
    if (r == 1)
        CtrleTrueSiNiveauDiffRelance(Demande);
    if (r == 1 || r == 13 || r == 14 || (r >= 20 && r <= 25))
        return CtrleValiditeDateAutresDocs(Demande);
    if (r == 15 || r == 16)
        return CtrleValiditeDateTraite(Demande);
    return {};
}

void ChargSelectionTbCalcul(TDemandeEnCours &Demande)
{
    TPrincipal &P = *Demande.Principal;
    // One transaction: one flush for the run rather than one per row, and
    // a refused amount leaves the previous run's rows whole.
    TKLDTransactionGuard transaction(*P.KLDDatabase1);
    P.ExeSqlX(QString(), u"TRUNCATE TABLE TbCalcul"_s);
    for (const TLigneDemande *l : Demande.Cochees()) {
        const QString tiers = QString::number(l->IdTiers);
        // The statements' search shows no due date: the document's own is
        // the one its line prints.
        const QString echeance = l->DispB.trimmed().isEmpty() && !Demande.IdTbDocs.isEmpty()
                                     ? P.InterroX(u"SELECT TbDoc_Date_EchIso FROM "_s + Demande.IdTbDocs +
                                                  u" WHERE TbDoc_NmIdDoc = "_s + QString::number(l->IdDoc))
                                     : l->DispB;
        const auto [echIso, echStd] = DateGrille(echeance);
        const auto [docIso, docStd] = DateGrille(l->Date);
        const QString ttc = MontantGrille(Demande, l->Montant);
        // The generic grid columns take their meaning here: DispA is the amount left to pay, DispB
        // the due date and DispC the reminder level.
        calcul::TLigne valeurs;
        valeurs[calcul::TbCalc_RefInt_IdTiers] = valeurs[calcul::TbCalc_RefExt_Tiers] = tiers;
        valeurs[calcul::TbCalc_RefInt_IdDoc] = QString::number(l->IdDoc);
        valeurs[calcul::TbCalc_RefExt_Doc] = l->RefExt;
        valeurs[calcul::TbCalc_Date_Ech] = echIso;
        valeurs[calcul::TbCalc_Date_Ech_Str] = echStd;
        valeurs[calcul::TbCalc_Date_Doc] = docIso;
        valeurs[calcul::TbCalc_Date_Doc_Str] = docStd;
        valeurs[calcul::TbCalc_NiveauRlc] = l->DispC;
        valeurs[calcul::TbCalc_MontantTotal] = valeurs[calcul::TbCalc_MontantTTC] = ttc;
        valeurs[calcul::TbCalc_MtResteAPayer] = MontantGrille(Demande, l->DispA);
        valeurs[calcul::TbCalc_NomTiers] = l->NomTiers;
        valeurs[calcul::TbCalc_MontantHT] = u"0"_s;
        // Runs once, after the last assignment: each value becomes a quoted literal or NULL,
        // columns left unset included. A value assigned later would enter the statement unquoted.
        for (QString &v : valeurs)
            v = Valeur(v);
        P.ExeSqlX(QString(), calcul::Insertion(valeurs));
    }
    transaction.Commit();
}

TGroupesEdition ChargtTslGroupes(TPrincipal &Principal)
{
    TGroupesEdition g;
    std::map<int, TLigneLot> inscrits;
    TKLDQuery &q = *Principal.qQuery;
    q.Close();
    q.SetSQLText("SELECT TbCalc_RefInt_IdTiers, TbCalc_RefInt_IdDoc, TbCalc_NiveauRlc, TbCalc_MontantTotal "
                 "FROM TbCalcul ORDER BY TbCalc_IdLgn");
    q.Open();
    // The fields are looked up once after Open and read the current row on each pass, so they
    // serve only until the query is closed.
    const TField &tiersLu = q.FieldByName("TbCalc_RefInt_IdTiers"), &docLu = q.FieldByName("TbCalc_RefInt_IdDoc"),
                 &niveauLu = q.FieldByName("TbCalc_NiveauRlc"), &totalLu = q.FieldByName("TbCalc_MontantTotal");
    for (q.First(); !q.Eof(); q.Next()) {
        const int tiers = tiersLu.IsNull() ? 0 : tiersLu.AsInteger();
        const TMontant total = MontantLu(totalLu);
        const int niveau = niveauLu.IsNull() ? 0 : niveauLu.AsInteger();
        // Every party the grid cannot name is a group of one document.
        if (tiers <= 0) {
            g.push_back({0, {.IdDoc = docLu.IsNull() ? 0 : docLu.AsInteger(),
                             .NbDocs = 1,
                             .Niveau = niveau,
                             .Ttc = total}});
            continue;
        }
        // The first row of a party creates its group, and later rows add to it. Rows of 100.00 at
        // level 1 and 50.00 at level 2 give two documents, 150.00 and level 2, the highest level
        // being kept.
        TLigneLot &groupe = inscrits[tiers];
        ++groupe.NbDocs;
        groupe.Ttc += total;
        groupe.Niveau = std::max(groupe.Niveau, niveau);
    }
    q.Close();
    // The map yields the parties by ascending id, after the unnamed single documents, which were
    // added in the order of TbCalcul's rows.
    for (const auto &[tiers, groupe] : inscrits)
        g.push_back({tiers, groupe});
    return g;
}

TFormRequest RequeteEditionSerie(const TDemandeEnCours &Demande, const TDatesEdition &Dates,
                                 const TGroupesEdition &G)
{
    // The entries and lot.Lignes below are both filled in the order of G, so the same position
    // stands for the same group in each. Skipping a group in one loop only would pair a party with
    // another's totals.
    std::vector<int> entrees;
    for (const TGroupeEdition &groupe : G)
        entrees.push_back(groupe.IdTiers);
    TTravailImpression travail =
        TravailImpression(std::move(entrees), sortes::Lot, sortes::Lot, Demande.Principal->DOSS_SCDECR_IMPR);
    travail.EditionSpeciale = EditionSpecialeDe(Demande.TypeDde);
    TImpressionLot &lot = travail.Lot.emplace();
    lot.DateTraiteReleve = Dates.DateDocStd;
    // Only the two draft kinds carry a drawee reference and a due date; the other editions leave
    // both fields of the lot as they were created.
    if (Demande.TypeDde == demandes::TraitesFrn || Demande.TypeDde == demandes::TraitesClts) {
        lot.RefTireTraite = Demande.InfosRefTire.trimmed();
        lot.DateTraiteEcheance = Dates.DateEchStd;
    }
    for (const TGroupeEdition &groupe : G)
        lot.Lignes.push_back(groupe.Ligne);
    return RequeteImpression(std::move(travail));
}

bool LanctOuvertureImpressRlvTrtTlv(TDemandeEnCours &Demande, const TDatesEdition &Dates,
                                    const TGroupesEdition &Groupes)
{
    // Any result other than kPagesSorties counts as not printed and holds back the follow-up.
    return TFormOpeners::Instance().Open(*Demande.Principal, formes::MoteurImpression,
                                         RequeteEditionSerie(Demande, Dates, Groupes)) == kPagesSorties;
}

void MajSuiteEditionRlcTitresPmtEtValid(TDemandeEnCours &Demande, const TDatesEdition &Dates,
                                        const TGroupesEdition &Groupes)
{
    const int r = Demande.TypeDde;
    // Only these four kinds write anything after printing; the others leave the database and the
    // list as they are.
    if (r != 1 && r != 13 && r != 15 && r != 16)
        return;
    TPrincipal &P = *Demande.Principal;
    {
        TKLDTransactionGuard transaction(*P.KLDDatabase1);
        if (r == 1) {
            MajNiveauxRelance(Demande, 1, &Dates.DateDocIso);
        } else {
            // Kind 16 follows the customer path, 13 and 15 share the purchase one. Both calls are
            // told that they run inside a transaction, since the guard above already holds it, and
            // the register entry then commits or fails with them.
            if (r == 16)
                MajLngSuiteValidTraiteClt(Demande, u"Traite"_s, TEcritureSuite::DansTransaction);
            else
                MajLngSuiteValidAchat(Demande, u"Titre"_s, TEcritureSuite::DansTransaction);
            MajRlvInscriptionMajLngs(Demande, Dates, Groupes);
        }
        transaction.Commit();
    }
    // The list is read again only after the commit, and only if the form supplied a refresh.
    if (Demande.Rafraichir)
        Demande.Rafraichir();
}

void LanctEdtDocsRlcPmtTrtRlv(TDemandeEnCours &Demande)
{
    const TDatesEdition dates = ControleAvtEditionRlcTitres(Demande);
    ChargSelectionTbCalcul(Demande);
    const TGroupesEdition groupes = ChargtTslGroupes(*Demande.Principal);
    // With no row ticked TbCalcul is empty, so no group comes back and the print engine is not
    // opened.
    if (groupes.empty())
        return;
    // Without this condition, reminder levels and register entries would move forward for
    // documents that never came out.
    if (LanctOuvertureImpressRlvTrtTlv(Demande, dates, groupes))
        MajSuiteEditionRlcTitresPmtEtValid(Demande, dates, groupes);
}
