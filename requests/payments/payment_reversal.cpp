/*
 * Moves documents between payment states with UPDATE statements on the table that matches the
 * request's document type. Marks go row by row through one helper, which either opens its own
 * transaction or writes inside the caller's. Cancellation instead gathers the statement numbers of
 * the ticked rows and resets whole statements. Where the transaction is opened here, the grid is
 * refreshed only after the commit, so that it shows stored values.
 */
#include "requests/payments/payment_reversal.h"

#include <QStringList>

#include "app/core/services/amount_owed.h"
#include "app/core/values/request_kind.h"
#include "app/core/values/sql_text.h"
#include "app/principal/payment_reset.h"
#include "app/principal/principal.h"
#include "db/access/database.h"
#include "db/access/transaction_guard.h"
#include "platform/ui/handler.h"
#include "requests/editions/edition_checks.h"
#include "requests/request_routines.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString Table(const TDemandeEnCours &Dde) { return QString::fromLatin1(TablePaiementDoc(Dde.TypeDoc)); }

// Only the value and the id are quoted; table and column names are inserted as given and must be
// plain identifiers.
void Maj(TPrincipal &P, const QString &Table, const QString &Colonne, const QString &Valeur, int IdDoc)
{
    P.ExeSqlX(Table, u"UPDATE "_s + Table + u" SET "_s + Colonne + u" = "_s + QuotedStr(Valeur) +
                         u" WHERE TbDoc_NmIdDoc = "_s + QuotedStr(QString::number(IdDoc)));
}

// Writes the mark on every ticked row, in grid order.
void EcrireCochees(TDemandeEnCours &Dde, TMarquePaiement Marque)
{
    TPrincipal &P = *Dde.Principal;
    const QString table = Table(Dde);
    // One UPDATE per column and per row: three ticked rows and a mark of two columns would give
    // six statements.
    for (const TLigneDemande *ligne : Dde.Cochees())
        for (const auto &[colonne, valeur] : ColonnesMarque(Marque))
            Maj(P, table, colonne, valeur, ligne->IdDoc);
}

void MarquerCochees(TDemandeEnCours &Dde, TMarquePaiement Marque, TEcritureSuite Ecriture)
{
    if (Ecriture == TEcritureSuite::DansTransaction) {
        EcrireCochees(Dde, Marque);
        return;
    }
    if (!CtrleEtMsgSiCaseCocheRvY(Dde, false))
        return;
    {
        // The guard lives only in this block, so the refresh below runs once the transaction has
        // ended. If an UPDATE throws, Commit is skipped and no mark stays.
        TKLDTransactionGuard transaction(*Dde.Principal->KLDDatabase1);
        EcrireCochees(Dde, Marque);
        transaction.Commit();
    }
    Dde.Rafraichir();
}

} // namespace

void LanctValidAchat(TDemandeEnCours &Dde)
{
    CtrleEtMsgSiCaseCocheRvY(Dde, true);
    CtrleValiditeDateAutresDocs(Dde);
    // With no third argument this runs in Seule mode, which checks the ticks again before writing.
    MajLngSuiteValidAchat(Dde, u"Valid"_s);
}

void LanctSuppressionTraitesPmt(TDemandeEnCours &Dde)
{
    CtrleEtMsgSiCaseCocheRvY(Dde, true);
    MajLngSuiteSupressRlv(Dde);
}

void MajLngSuiteValidAchat(TDemandeEnCours &Dde, const QString &TitreOuValid, TEcritureSuite Ecriture)
{
    if (TitreOuValid == u"Valid"_s)
        MarquerCochees(Dde, TMarquePaiement::PaiementValide, Ecriture);
    else if (TitreOuValid == u"Titre"_s)
        MarquerCochees(Dde, TMarquePaiement::EnAttente, Ecriture);
}

void MajLngSuiteValidTraiteClt(TDemandeEnCours &Dde, const QString &TitreOuValid, TEcritureSuite Ecriture)
{
    // The comparison is exact; any other text writes nothing and refreshes nothing.
    if (TitreOuValid == u"Traite"_s)
        MarquerCochees(Dde, TMarquePaiement::EnAttente, Ecriture);
}

void MajLngSuiteSupressRlv(TDemandeEnCours &Dde)
{
    if (!CtrleEtMsgSiCaseCocheRvY(Dde, false))
        return;
    TPrincipal &P = *Dde.Principal;
    const int reponse = P.TskMessageDlgBsQuestPmt(
        0, QString(), QString(),
        u"Les paiements de factures regroupés sur un même relevé \r (traite ou paiement) seront supprimés.\r"
        u"Voulez-vous supprimer tous les paiements liés à ce(s) choix ?"_s,
        ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0);
    if (reponse != ui::mrYes)
        return;

    // In the text order of their numbers, each statement once.
    QStringList releves;
    // Ticked rows without a statement. They are used only under AnnulationPaiementFrn; the other
    // requests pass over them.
    std::vector<int> seuls;
    for (const TLigneDemande *ligne : Dde.Cochees()) {
        const QString numero = ligne->IdComt.trimmed();
        if (!numero.isEmpty())
            releves << numero;
        else
            seuls.push_back(ligne->IdDoc);
    }
    // Rows ticked on statements 9, 10 and 9 leave "10" then "9", so each statement is reset once.
    releves.removeDuplicates();
    releves.sort();

    const QString table = Table(Dde);
    const bool attenteSeule = Dde.TypeDde == demandes::AnnulationTraitesClts;
    {
        TKLDTransactionGuard transaction(*P.KLDDatabase1);
        for (const QString &numero : releves) {
            // The number enters the SQL as an integer, not as the text of the cell.
            const int releve = EntierStrict(numero);
            // The statement number is both the filter and one of the cleared columns, so
            // everything has to be set in this one UPDATE: a second one would no longer find the
            // rows.
            if (attenteSeule)
                P.ExeSqlX(table, u"UPDATE "_s + table + u" SET "_s + AffectationsMarque(TMarquePaiement::FinAttente) +
                                     u", TbDoc_IdRlvPmt = NULL, TbDoc_TotalTtcRlvPmt = NULL, "
                                     u"TbDoc_TotalDocsRlvPmt = NULL WHERE TbDoc_IdRlvPmt = "_s +
                                     QString::number(releve));
            else
                RazPmtReleve(P, Dde.TypeDoc, releve);
            // Marked in the same transaction, so that a statement cannot be cancelled while its
            // documents keep their payment.
            MarquerReleveAnnule(P, releve);
        }
        // A purchase invoice whose payment was validated on its own
        // (ValidationPaiementsFrn) belongs to no statement: cancelling its
        // payment resets it alone.
        if (Dde.TypeDde == demandes::AnnulationPaiementFrn)
            for (const int doc : seuls)
                RazPmtDocument(P, Dde.TypeDoc, doc);
        transaction.Commit();
    }
    Dde.Rafraichir();
}

bool MajMajPmtFreAchAvecRlv(TPrincipal &Principal, int, int IdNumDocInt)
{
    // The document type passed by the caller is ignored; purchase invoices are always meant here.
    return MajMajPmtFreVteSansOuAvecRlv(Principal, sortes::FactureAchat, IdNumDocInt);
}
