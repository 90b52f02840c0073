/*
 * Shows the batch editions' remarks and refuses a run, the message always coming before the abort
 * that leaves the handler.
 */
#include "requests/editions/edition_messages.h"

#include "app/principal/principal.h"
#include "platform/ui/handler.h"

using namespace Qt::Literals::StringLiterals;

namespace {
void Remarque(TDemandeEnCours &Demande, const QString &Texte)
{
    Demande.Principal->TskMessageBox(0, QString(), QString(), Texte, u"Remarque..."_s, 64);
}
} // namespace

void RefusEdition(TDemandeEnCours &Demande, const QString &Texte)
{
    Remarque(Demande, Texte);
    ui::Abort();
}

// Pass a real QString: where the bool overload is also visible, a bare literal converts to bool
// first and selects that one.
bool CtrleEtMsgSiCaseCocheRvY(TDemandeEnCours &Demande, const QString &SiYAlorsAbortSinonMsgSeul)
{
    if (!Demande.Cochees().empty())
        return true;
    const QString texte = u"Les documents doivent être sélectionnés en cochant les cases.\r"
                          u"Il est nécessaire de cocher une ou plusieurs cases de la dernière colonne."_s;
    // Only an exact "Y" ends the handler.
    if (SiYAlorsAbortSinonMsgSeul == u"Y"_s)
        RefusEdition(Demande, texte);
    Remarque(Demande, texte);
    return false;
}
