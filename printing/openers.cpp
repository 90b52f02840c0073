#include "printing/openers.h"

#include "app/core/form_openers.h"
#include "app/core/print_request.h"
#include "app/principal/principal.h"
#include "printing/frm_main_form_xx.h"
#include "printing/main_form/main_form.h"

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

} // namespace

void RegisterPrintingForms()
{
    TFormOpeners &openers = TFormOpeners::Instance();
    openers.Register(formes::MoteurImpression, OuvrirMoteur);
    openers.Register(u"TMainFormXX"_s, OuvrirVisionneuse);
}
