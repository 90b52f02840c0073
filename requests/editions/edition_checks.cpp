/*
 * Guards a run on ticked rows: one check wants a ticked row, the other a valid edition date. Each
 * shows its message before ending the handler.
 */
#include "requests/editions/edition_checks.h"

#include "app/principal/principal.h"
#include "platform/ui/handler.h"
#include "requests/request_routines.h"

using namespace Qt::Literals::StringLiterals;

bool CtrleEtMsgSiCaseCocheRvY(TDemandeEnCours &Dde, bool Abandon)
{
    if (!Dde.Cochees().empty())
        return true;
    Dde.Principal->TskMessageBox(0, QString(), QString(),
                                 u"Les documents doivent être sélectionnés en cochant les cases.\r"
                                 u"Il est nécessaire de cocher une ou plusieurs cases de la dernière colonne."_s,
                                 u"Remarque..."_s, 64);
    // Abort does not come back, so false is returned only to callers that passed Abandon as false.
    if (Abandon)
        ui::Abort();
    return false;
}

QDate CtrleValiditeDateAutresDocs(TDemandeEnCours &Dde)
{
    // A form that supplies no DateEdition is treated like an empty date: an invalid QDate, refused
    // below.
    const QDate date = Dde.DateEdition ? Dde.DateEdition() : QDate();
    if (!date.isValid()) {
        Dde.Principal->TskMessageBox(0, QString(), QString(),
                                     u"Vérifiez la date d'édition.\r"
                                     u"Il faut saisir une date d'édition pour la (ou les) relevé(s)."_s,
                                     u"Remarque..."_s, 64);
        ui::Abort();
    }
    return date;
}
