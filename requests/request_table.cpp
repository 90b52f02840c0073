#include "requests/request_routines.h"

#include "app/core/form_openers.h"
#include "requests/batch_editions.h"
#include "requests/books.h"

// The routine of each request code, one line per code, in code order.
void InscrireTableDemandes()
{
    const QStringList moteur{formes::MoteurImpression};
    const auto livre = [](const QString &Livre) {
        return [Livre](TDemandeEnCours &D) { Proc19EdtLivreRecetteDepense(D, Livre); };
    };
    InscrireDemande(1, {LanctEdtDocsRlcPmtTrtRlv, {}, moteur, {}});
    InscrireDemande(13, {LanctEdtDocsRlcPmtTrtRlv, {}, moteur, {}});
    InscrireDemande(15, {LanctEdtDocsRlcPmtTrtRlv, {}, moteur, {}});
    InscrireDemande(16, {LanctEdtDocsRlcPmtTrtRlv, {}, moteur, {}});
    InscrireDemande(17, {LanctEdtDocsRlcPmtTrtRlv, {}, moteur, {}});
    InscrireDemande(18, {livre(QStringLiteral("Dep")), {}, moteur, {}});
    InscrireDemande(19, {livre(QStringLiteral("Rec")), {}, moteur, {}});
    InscrireDemande(22, {LanctEdtDocsRlcPmtTrtRlv, {}, moteur, {}});
    InscrireDemande(23, {LanctEdtDocsRlcPmtTrtRlv, {}, moteur, {}});
}
