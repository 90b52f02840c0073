#include "printing/openers.h"

#include "app/core/openers/form_openers.h"
#include "app/core/openers/print_request.h"
#include "app/core/values/document_kind.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "printing/print_numbers.h"

#include <string>
#include "printing/frm_main_form_xx.h"
#include "printing/frm_rtd.h"
#include "printing/presentation/frm_integr.h"
#include "printing/presentation/frm_pres_doc.h"
#include "printing/print_engine/main_form.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The kinds the engine prints, when the company's print database holds the
// layout model of the kind's style.
bool ModeleDisponible(int kind)
{
    if (kind != sortes::Facture && kind != sortes::Devis && kind != sortes::BonLivraison &&
        kind != sortes::BonCommande && kind != sortes::FactureAchat && kind != sortes::ListeProduits &&
        kind != sortes::ListeTiers && kind != sortes::Livres && kind != sortes::Lot)
        return false;
    try {
        TKLDQuery q;
        q.SetDatabaseName("dbImp");
        // Purchase invoices print with the settings row of the orders.
        q.SetSQLText(("SELECT TypeStyleApp FROM TbModLogDoc WHERE IdDoc = " +
                      std::to_string(kind == sortes::FactureAchat ? sortes::BonCommande : kind))
                         .c_str());
        q.Open();
        const std::string style = q.Eof() || q.Fields(0).IsNull() ? std::string() : q.Fields(0).AsString();
        q.Close();
        // The batch runs keep their own model whatever the style.
        const int modele = kind == sortes::Lot ? 100 : EntierOu(QString::fromStdString(style), -1);
        if (modele < 0)
            return false;
        q.SetSQLText(("SELECT TbRect_IdLgn FROM TbImpARect WHERE TbRect_ID_Doc = '" + std::to_string(modele) +
                      "' AND " + (modele < 100 ? "Tb_Dc01" : "Tb_Dc02") + " = '1'")
                         .c_str());
        q.Open();
        const bool found = !q.Eof();
        q.Close();
        return found;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

std::vector<TStartupForm> RegisterPrintingForms()
{
    // The engine answers kPagesSorties once its pages left, so that a batch
    // run's follow-ups never follow a preview closed without output.
    TFormOpeners::Instance().Register(formes::MoteurImpression, [](TPrincipal &P, const TFormRequest &R) {
        auto f = ui::Form::Create<TMainForm>(P);
        const int resultat = f->AppliquerRequete(R) ? f->ShowModal() : f->ModalResult();
        return f->Sorties() ? kPagesSorties : resultat;
    });
    RegisterWithRequest<TMainFormXX>(formes::VisionneusePdf);
    RegisterWithRequest<TFrmRTD>(formes::RecuDons);
    RegisterWithRequest<TFrmPresDoc>(formes::PresentationDoc);
    RegisterWithRequest<TIntegrFrm>(formes::EditeurLogo);
    InstallerImpressionDisponible(ModeleDisponible);
    return {};
}
