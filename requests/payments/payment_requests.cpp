/*
 * Turns the chosen row of the request grid into the opening values of the payment dialog, shows
 * the dialog modally, then runs the request's refresh callback. Both routines need a row with a
 * positive document id: without one the payment routine aborts with no message of its own, while
 * the cancellation shows one and returns.
 */
#include "requests/payments/payment_requests.h"

#include "platform/ui/handler.h"
#include "platform/ui/modal_host.h"
#include "requests/payments/frm_modif_doc_x.h"
#include "requests/request_routines.h"

using namespace Qt::Literals::StringLiterals;

namespace {

TOuvertureModifDocX Ouverture(const TDemandeEnCours &D, const TLigneDemande &L, TOuvertureModifDocX::Page Page)
{
    TOuvertureModifDocX o;
    o.IdDocModif = L.IdDoc;
    o.IdCltFeur = L.IdTiers;
    o.IdTypeDocTrait = D.TypeDoc;
    o.IdTypeTiers = sortes_tiers::Clients;
    // A cell holding only spaces counts as empty; other text is passed on untrimmed.
    o.IdMontantResteDu = L.DispA.trimmed().isEmpty() ? u"0"_s : L.DispA;
    o.Date = L.Date;
    o.NomClient = L.NomTiers;
    o.Montant = L.Montant;
    o.PageActive = Page;
    return o;
}

void Rafraichir(TDemandeEnCours &D)
{
    if (D.Rafraichir)
        D.Rafraichir();
}

} // namespace

void Proc0Pmt(TDemandeEnCours &D)
{
    const TLigneDemande *l = D.Choisie();
    if (!l || l->IdDoc <= 0)
        ui::Abort();
    TOuvertureModifDocX o = Ouverture(D, *l, TOuvertureModifDocX::Page::Paiement);
    o.TypeDePaiement = D.TypeSousDde;
    ui::Form::Create<TFrmModifDocX>(*D.Principal, std::move(o))->ShowModal();
    Rafraichir(D);
}

void Proc11AnnulPmt(TDemandeEnCours &D)
{
    const TLigneDemande *l = D.Choisie();
    if (!l || l->IdDoc <= 0) {
        ui::ShowMessage(u"données manquantes"_s);
        return;
    }
    try {
        ui::Form::Create<TFrmModifDocX>(*D.Principal, Ouverture(D, *l, TOuvertureModifDocX::Page::Annulation))
            ->ShowModal();
    } catch (...) {
        // The list is refreshed even when the dialog ends by an exception, which then goes on to
        // the caller.
        Rafraichir(D);
        throw;
    }
    Rafraichir(D);
}
