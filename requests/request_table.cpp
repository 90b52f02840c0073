#include "requests/request_routines.h"

#include "app/core/openers/form_openers.h"
#include "platform/ui/modal_host.h"
#include "requests/editions/batch_editions.h"
#include "requests/editions/books.h"
#include "requests/document_operations.h"
#include "requests/payments/payment_requests.h"
#include "requests/payments/payment_reversal.h"

using namespace Qt::Literals::StringLiterals;

// The routine of each request code, one line per code, in code order.
void InscrireTableDemandes()
{
    const QString saisieEntete = formes::SaisieEntete;
    const QStringList moteur{formes::MoteurImpression};
    const auto livre = [](const QString &Livre) {
        return [Livre](TDemandeEnCours &D) { Proc19EdtLivreRecetteDepense(D, Livre); };
    };
    InscrireDemande(0, {Proc0Pmt, {}, {}, {}});
    InscrireDemande(1, {LanctEdtDocsRlcPmtTrtRlv, {}, moteur, {}});
    InscrireDemande(2, {Proc2DdeReedit, [](TDemandeEnCours &d) { DdeEditionDocX(d, true); }, moteur,
                        {u"TFrmEnvoiMail"_s}});
    InscrireDemande(3, {Proc3DdeModification, {}, {saisieEntete}, {}});
    InscrireDemande(4, {Proc4ValidDocX, {}, {}, {}});
    InscrireDemande(5, {Proc5DdeCopieSur, {}, {saisieEntete}, {}});
    InscrireDemande(6, {Proc6BlVersFr, {}, {formes::Conversion}, {}});
    InscrireDemande(7, {Proc7FrVersBl, {}, {formes::Conversion}, {}});
    InscrireDemande(8, {Proc8DvVersFr, {}, {formes::Conversion}, {}});
    InscrireDemande(9, {Proc2DdeReedit, {}, moteur, {}});
    InscrireDemande(10, {Proc10SuppressionDocX, {}, {}, {}});
    InscrireDemande(11, {Proc11AnnulPmt, {}, {}, {}});
    InscrireDemande(12, {Proc12AnnulValidDocX, {}, {}, {}});
    InscrireDemande(13, {LanctEdtDocsRlcPmtTrtRlv, {}, moteur, {}});
    InscrireDemande(14, {LanctValidAchat, {}, {}, {}});
    InscrireDemande(15, {LanctEdtDocsRlcPmtTrtRlv, {}, moteur, {}});
    InscrireDemande(16, {LanctEdtDocsRlcPmtTrtRlv, {}, moteur, {}});
    InscrireDemande(17, {LanctEdtDocsRlcPmtTrtRlv, {}, moteur, {}});
    InscrireDemande(18, {livre(u"Dep"_s), {}, moteur, {}});
    InscrireDemande(19, {livre(u"Rec"_s), {}, moteur, {}});
    // Request 20 is kept dressed as the supplier payments, and does nothing.
    InscrireDemande(20, {[](TDemandeEnCours &) { ui::ShowMessage(u"INACTIF"_s); }, {}, {}, {}});
    InscrireDemande(21, {LanctSuppressionTraitesPmt, {}, {}, {}});
    InscrireDemande(22, {LanctEdtDocsRlcPmtTrtRlv, {}, moteur, {}});
    InscrireDemande(23, {LanctEdtDocsRlcPmtTrtRlv, {}, moteur, {}});
    InscrireDemande(24, {LanctSuppressionTraitesPmt, {}, {}, {}});
    InscrireDemande(25, {LanctSuppressionTraitesPmt, {}, {}, {}});
    InscrireDemande(26, {Proc3DdeModification, Proc10SuppressionDocX, {saisieEntete}, {}});
    InscrireDemande(27, {Proc3DdeModification, Proc10SuppressionDocX, {saisieEntete}, {}});
}
