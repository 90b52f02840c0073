#include "printing/openers.h"

#include "app/core/form_openers.h"
#include "app/core/print_request.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "printing/print_numbers.h"

#include <string>
#include "printing/frm_main_form_xx.h"
#include "printing/print_engine/main_form.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The request fields of the print engine.
const QString kLstFr = u"LstFr"_s, kIdDec = u"IdDec"_s, kTypIdDoc = u"TypIdDoc"_s, kAffichage = u"Affichage"_s,
              kEnvoiMail = u"EnvoiMail"_s, kEditionSpeciale = u"EditionSpeciale"_s;

// A print request: prepare, render, then show the preview or the PDF in the
// viewer. A job that fails is reported and shows nothing; the engine is
// released on every way out.
int OuvrirMoteur(TPrincipal &principal, const TFormRequest &request)
{
    auto form = ui::Form::Create<TMainForm>(principal);
    form->EnvoiMail = request.value(kEnvoiMail);
    form->EditionSpeciale = request.value(kEditionSpeciale);
    const QStringList entrees = request.value(kLstFr).split(u'\n', Qt::SkipEmptyParts);
    const int idDec = request.value(kIdDec).toInt();
    const int kind = request.value(kTypIdDoc).toInt();
    if (!ui::RunHandler([&] {
            form->FormCreation(entrees, idDec, kind);
            form->Rendre();
        }))
        return ui::mrCancel;
    int result = ui::mrOk;
    if (request.value(kAffichage) == kAffichageApercu)
        result = form->ShowModal();
    else
        ui::RunHandler([&] { form->BtnPdfViewClick(); });
    ui::RunHandler([&] { principal.MajNgTabul(QString()); });
    return result;
}

int OuvrirVisionneuse(TPrincipal &principal, const TFormRequest &request)
{
    auto form = ui::Form::Create<TMainFormXX>(principal);
    form->LoadFile(request.value(u"Fichier"_s));
    return form->ShowModal();
}

// The kinds the engine prints, when the company's print database holds the
// layout model of the kind's style.
bool ModeleDisponible(int kind)
{
    if (kind != 1 && kind != 3 && kind != 4 && kind != 5 && kind != 9 && kind != 200 && kind != 300)
        return false;
    try {
        TKLDQuery q;
        q.SetDatabaseName("dbImp");
        // Purchase invoices print with the settings row of the orders.
        q.SetSQLText(("SELECT TypeStyleApp FROM TbModLogDoc WHERE IdDoc = " + std::to_string(kind == 9 ? 5 : kind))
                         .c_str());
        q.Open();
        const std::string style = q.Eof() || q.Fields(0).IsNull() ? std::string() : q.Fields(0).AsString();
        q.Close();
        const int modele = EntierOu(QString::fromStdString(style), -1);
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

void RegisterPrintingForms()
{
    TFormOpeners &openers = TFormOpeners::Instance();
    openers.Register(formes::MoteurImpression, OuvrirMoteur);
    openers.Register(u"TMainFormXX"_s, OuvrirVisionneuse);
    InstallerImpressionDisponible(ModeleDisponible);
}
