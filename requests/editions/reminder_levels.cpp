/*
 * Moves reminder levels by working out the next level from the text in the grid row and writing it
 * to the request's documents table. The pop-up entry point does the checks, the transaction and
 * the refresh; the update routine leaves commit and refresh to its caller.
 */
#include "requests/editions/reminder_levels.h"

#include "app/core/values/sql_text.h"
#include "app/principal/principal.h"
#include "db/access/transaction_guard.h"
#include "platform/ui/handler.h"
#include "requests/editions/edition_messages.h"

using namespace Qt::Literals::StringLiterals;

QString ChangtNumRlcMaj(const QString &NumRlcDoc, int SensVar)
{
    const QString n = NumRlcDoc.trimmed();
    // Zero counts as down, since the test is for a positive value.
    if (SensVar > 0) {
        if (n == u"1"_s)
            return u"2"_s;
        if (n == u"2"_s || n == u"3"_s)
            return u"3"_s;
    } else {
        if (n == u"3"_s)
            return u"2"_s;
        if (n == u"1"_s || n == u"2"_s)
            return u"1"_s;
    }
    return u"1"_s;
}

namespace {
bool EstNiveau(const QString &Texte)
{
    const QString n = Texte.trimmed();
    return n == u"1"_s || n == u"2"_s || n == u"3"_s;
}
} // namespace

void MajNiveauxRelance(TDemandeEnCours &Demande, int Sens, const QString *DateRlcIso)
{
    TPrincipal &P = *Demande.Principal;
    const QString table = Demande.IdTbDocs.trimmed();
    if (!EstIdentifiantSql(table))
        ui::Abort();
    for (const TLigneDemande *l : Demande.Cochees()) {
        // Tested first because ChangtNumRlcMaj would turn a blank into level 1. This is a normal
        // return, so the caller still commits the rows already written: with 1, blank, 2 going up,
        // the first row becomes 2 and the third stays 2.
        if (!EstNiveau(l->DispC))
            return;
        const QString id = QuotedStr(QString::number(l->IdDoc));
        P.ExeSqlX(QString(), u"UPDATE "_s + table + u" SET TbDoc_Niv_relance = "_s +
                                 QuotedStr(ChangtNumRlcMaj(l->DispC, Sens)) + u" WHERE TbDoc_NmIdDoc = "_s + id);
        if (DateRlcIso)
            P.ExeSqlX(QString(), u"UPDATE "_s + table + u" SET TbDoc_DateRlcIso = "_s + QuotedStr(*DateRlcIso) +
                                     u" WHERE TbDoc_NmIdDoc = "_s + id);
    }
}

void MajRlcLgnVersHautBas(TDemandeEnCours &Demande, int Sens)
{
    TPrincipal &P = *Demande.Principal;
    if (P.ConsultArchiveYN == u"Y"_s) {
        P.LctMessageArchiveActif(nullptr);
        return;
    }
    CtrleEtMsgSiCaseCocheRvY(Demande, u"Y"_s);
    {
        // The inner block ends the guard before the refresh, so the grid reads committed levels.
        // The next click starts from DispC again and would rewrite the same level without that
        // refresh.
        TKLDTransactionGuard transaction(*P.KLDDatabase1);
        MajNiveauxRelance(Demande, Sens, nullptr);
        transaction.Commit();
    }
    if (Demande.Rafraichir)
        Demande.Rafraichir();
}
