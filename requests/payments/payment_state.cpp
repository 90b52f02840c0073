/*
 * Reads the payment state of an invoice from its TbFre row and writes the changes to it. The
 * caller keeps the TFacturePaiement it was given and hands it back to record or cancel a payment;
 * the row is then read again inside the transaction and compared with that copy, so a change made
 * meanwhile stops the write. A recorded payment updates the invoice row and may add a cheque to
 * TbCae before the commit.
 */
#include "requests/payments/payment_state.h"

#include <stdexcept>

#include "app/core/services/amount_owed.h"
#include "app/core/values/field_text.h"
#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "db/access/transaction_guard.h"
#include "db/query/query.h"
#include "platform/ui/handler.h"
#include "platform/ui/modal_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString Cite(const TMontant &m) { return QuotedStr(m.Sql()); }

void MajFacture(TPrincipal &P, int IdDoc, const QString &Affectations)
{
    P.ExeSqlX(u"TbFre"_s,
              u"UPDATE TbFre SET "_s + Affectations + u" WHERE TbDoc_NmIdDoc = "_s + QString::number(IdDoc));
}

} // namespace

TEtatPaiement EtatPaiement(const QString &PmtTotalYN, const QString &PmtPartielYN, const QString &PmtAttenteYN)
{
    const bool total = PmtTotalYN == u"Y"_s, attente = PmtAttenteYN == u"Y"_s;
    // The awaiting flag is tested first because it changes the meaning of the total flag: total
    // "Y" with awaiting "Y" is a validated supplier payment, total "Y" alone is a paid invoice.
    // The partial flag counts only when both others are off.
    if (attente)
        return total ? TEtatPaiement::PaiementFournisseurValide : TEtatPaiement::EnAttente;
    if (total)
        return TEtatPaiement::Paye;
    return PmtPartielYN == u"Y"_s ? TEtatPaiement::PartiellementPaye : TEtatPaiement::Impaye;
}

std::optional<TFacturePaiement> LireFacturePaiement(TPrincipal &P, int IdDoc)
{
    const QString sql = u"SELECT TbDoc_NmIdCltFeur, TbDoc_Total_ttc, TbDoc_Mtant_paye, TbDoc_Reste_du, "
                        u"TbDoc_PmtTotal_YN, TbDoc_PmtPartiel_YN, TbDoc_PmtAttente_YN FROM TbFre "
                        u"WHERE TbDoc_NmIdDoc = "_s +
                        QString::number(IdDoc);
    TKLDQuery &q = *P.qQueryX;
    try {
        // The query object belongs to P and is shared, so it is closed before its text is
        // replaced, and again on each way out.
        q.Close();
        q.SetSQLText(sql.toStdString());
        q.Open();
        if (q.Eof()) {
            q.Close();
            return std::nullopt;
        }
        auto montant = [&q](int i) -> std::optional<TMontant> {
            // A null amount gets a default below, whereas one that cannot be converted throws and
            // ends in the same message as a failed query.
            if (q.Fields(i).IsNull())
                return std::nullopt;
            const auto m = MontantChamp(q.Fields(i));
            if (!m)
                throw std::runtime_error("amount out of range");
            return m;
        };
        auto texte = [&q](int i) { return QString::fromStdString(q.Fields(i).AsString()).trimmed(); };
        TFacturePaiement f;
        f.IdDoc = IdDoc;
        f.IdClient = q.Fields(0).IsNull() ? 0 : q.Fields(0).AsInteger();
        f.Total = montant(1).value_or(TMontant());
        f.Paye = montant(2).value_or(TMontant());
        // Needs Total and Paye to be set already: with a total of 120.00, 50.00 paid and a null
        // rest, the rest becomes 70.00.
        f.ResteDu = montant(3).value_or(f.Total - f.Paye);
        f.Etat = EtatPaiement(texte(4), texte(5), texte(6));
        q.Close();
        return f;
    } catch (const std::exception &) {
        q.Close();
    }
    ui::ShowMessage(u"Erreur dans InterroX: \r"_s + SqlAffichable(sql));
    ui::Abort();
}

TIssuePaiement ControlerMontant(const TFacturePaiement &F, const TMontant &Montant)
{
    // Zero has no direction, so it is refused before the sign is compared.
    if (Montant.EstNul())
        return TIssuePaiement::MontantNul;
    // A credit note has a negative rest due: it is settled by negative
    // amounts, none of them below the rest.
    const bool avoir = F.EstAvoir();
    if (Montant.EstNegatif() != avoir)
        return TIssuePaiement::MauvaisSigne;
    // With a rest of 100.00, 40.00 is accepted and 100.01 is too large. With a rest of -100.00,
    // -40.00 is accepted and -100.01 is too large, hence the reversed comparison.
    if (avoir ? Montant < F.ResteDu : Montant > F.ResteDu)
        return TIssuePaiement::MontantTropGrand;
    return (F.ResteDu - Montant).EstNul() ? TIssuePaiement::Paye : TIssuePaiement::PartiellementPaye;
}

std::optional<TIssuePaiement> EnregistrerPaiement(TPrincipal &P, const TFacturePaiement &Lue,
                                                  const TPaiement &Paiement, bool Integral)
{
    TKLDTransactionGuard transaction(*P.KLDDatabase1);
    const std::optional<TFacturePaiement> f = LireFacturePaiement(P, Lue.IdDoc);
    // The comparison covers every field of the copy. If the dialog read a rest of 100.00 and the
    // row now holds 60.00, the payment is dropped before any write.
    if (!f || *f != Lue || !f->OnPeutPayer())
        return std::nullopt;
    const TMontant montant = Integral ? f->ResteDu : Paiement.Montant;
    // A full payment skips ControlerMontant, so a rest of zero is accepted here, while a partial
    // payment of zero is refused.
    const TIssuePaiement issue = Integral ? TIssuePaiement::Paye : ControlerMontant(*f, montant);
    if (issue != TIssuePaiement::Paye && issue != TIssuePaiement::PartiellementPaye)
        return issue;

    const bool paye = issue == TIssuePaiement::Paye;
    // A partial payment of 40.00 on 100.00 leaves 60.00; on a credit note, -40.00 on -100.00
    // leaves -60.00.
    const TMontant reste = paye ? TMontant() : f->ResteDu - montant;
    // TbDoc_Date_modif receives the date of the payment, not the day of the write.
    MajFacture(P, f->IdDoc,
               AffectationsResteDu(ApresPaiement(f->Total, reste)) + u", TbDoc_Inf_reglt = "_s +
                   QuotedStr(Paiement.InfReglt) + u", TbDoc_Date_modif = "_s +
                   QuotedStr(Paiement.Date.toString(u"dd/MM/yyyy"_s)));
    // A full payment of what was already settled queues no empty cheque.
    if (Paiement.Cheque && !montant.EstNul())
        InsertionInfosDansCae(P, f->IdDoc, Paiement.NomClient, montant, Paiement.Date);
    transaction.Commit();
    return issue;
}

bool AnnulerPaiement(TPrincipal &P, const TFacturePaiement &Lue)
{
    TKLDTransactionGuard transaction(*P.KLDDatabase1);
    const std::optional<TFacturePaiement> f = LireFacturePaiement(P, Lue.IdDoc);
    // An awaiting invoice can be paid but not cancelled here: OnPeutAnnuler admits only paid and
    // partially paid ones.
    if (!f || *f != Lue || !f->OnPeutAnnuler())
        return false;
    MajFacture(P, f->IdDoc,
               AffectationsResteDu(SansPaiement(f->Total)) + u", TbDoc_Inf_reglt = '', TbDoc_Date_modif = ''"_s);
    // Done before the commit, so that the cheques and the payment disappear together or both
    // remain.
    P.PpalSortieDeCae(QString::number(f->IdDoc));
    transaction.Commit();
    return true;
}

void InsertionInfosDansCae(TPrincipal &P, int IdDoc, const QString &NomClient, const TMontant &Montant,
                           const QDate &Date)
{
    const QString id = QString::number(IdDoc);
    const int client = P.InterroXInt(u"SELECT TbDoc_NmIdCltFeur FROM TbFre WHERE TbDoc_NmIdDoc = "_s + id);
    const QString date = QuotedStr(Date.toString(Qt::ISODate));
    // The values match the column list below by position, so a new column needs its value at the
    // same place. The ISO date serves both CaeDate and CaeDateRem, while CaeDateRemStr stays
    // empty.
    const QStringList valeurs = {
        QuotedStr(NomClient.trimmed()),
        Cite(Montant),
        date,
        QuotedStr(Date.toString(u"yyyyMMdd"_s)),
        date,
        u"''"_s,
        QString::number(Date.year()),
        QString::number(client),
        u"''"_s,
        u"''"_s,
        u"''"_s,
        id,
        u"''"_s,
    };
    P.ExeSqlX(u"TbCae"_s, u"INSERT INTO TbCae ( CaeNomTiers , CaeMontant ,  CaeDate , CaeDateStr ,  CaeDateRem , "
                          u"CaeDateRemStr ,  CaeAnnee , CaeIdClient ,  CaeBanque , CaePreSel ,  CaeDevise , "
                          u"CaeIdDocPaye ,  CaeValTjrsVide ) VALUES ( "_s +
                              valeurs.join(u',') + u")"_s);
}
