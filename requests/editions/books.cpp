/*
 * Prints the book of receipts or expenses: it sets the heading values on the main window, then
 * opens the print engine on a job that carries the search's SQL text.
 */
#include "requests/editions/books.h"

#include "app/core/values/document_kind.h"
#include "app/core/services/now.h"
#include "app/core/openers/print_request.h"
#include "app/principal/principal.h"

using namespace Qt::Literals::StringLiterals;

void Proc19EdtLivreRecetteDepense(TDemandeEnCours &Demande, const QString &LivreDepRec)
{
    TPrincipal &P = *Demande.Principal;
    const QDateTime maintenant = Maintenant();
    P.NomSocieteEnCoursImpr = P.NomDeLaSocieteOuverte;
    if (LivreDepRec == u"Rec"_s)
        P.NomDocumentImpr = u"Etat des recettes"_s;
    else if (LivreDepRec == u"Dep"_s)
        P.NomDocumentImpr = u"Etat des dépenses"_s;
    // Time and date come from one reading of the clock, so they agree even around midnight.
    P.HeureImpression = maintenant.time().toString(u"HH:mm:ss"_s);
    P.DateImpression = maintenant.date().toString(u"dd/MM/yyyy"_s);
    P.CriteresImpression = Demande.MemoEdtTxt;
    TTravailImpression travail = TravailImpression({1}, sortes::Livres, sortes::Livres, P.DOSS_SCDECR_IMPR);
    // Must be set before the job is moved into the request below.
    travail.SqlTxt = Demande.IdStrRqNg;
    TFormOpeners::Instance().Open(P, formes::MoteurImpression, RequeteImpression(std::move(travail)));
}
