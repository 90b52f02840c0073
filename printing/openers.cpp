#include "printing/openers.h"

#include "app/core/form_openers.h"
#include "app/core/print_request.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "printing/print_numbers.h"

#include <string>
#include "printing/frm_main_form_xx.h"
#include "printing/frm_rtd.h"
#include "printing/main_form/main_form.h"
#include "printing/presentation/frm_integr.h"
#include "printing/presentation/frm_pres_doc.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The request fields of the print engine.
const QString kLstFr = u"LstFr"_s, kIdDec = u"IdDec"_s, kTypIdDoc = u"TypIdDoc"_s, kAffichage = u"Affichage"_s,
              kEnvoiMail = u"EnvoiMail"_s, kEditionSpeciale = u"EditionSpeciale"_s;

// The cash count sheet of the cash count form, drawn over its background.
int OuvrirFicheCaisse(TPrincipal &principal, const TFicheCaisse &fiche)
{
    auto form = ui::Form::Create<TMainForm>(principal);
    form->CAI_NOM_DOC = fiche.CAI_NOM_DOC;
    form->CAI_DATE_DOC = fiche.CAI_DATE_DOC;
    form->CAI_RMQA_DOC = fiche.CAI_RMQA_DOC;
    form->CAI_RMQB_DOC = fiche.CAI_RMQB_DOC;
    form->CAI_TOTG_DOC = fiche.CAI_TOTG_DOC;
    if (!ui::RunHandler([&] { form->ImpressionCAI(fiche.LstCaiQte, fiche.LstCaiTot); }))
        return ui::mrCancel;
    return form->MontrerPagesDessinees();
}

// A print request: prepare, render, then show the preview or the PDF in the
// viewer. A job that fails is reported and shows nothing; the engine is
// released on every way out.
int OuvrirMoteur(TPrincipal &principal, const TFormRequest &request)
{
    if (const auto fiche = FicheCaisseDeRequete(request))
        return OuvrirFicheCaisse(principal, *fiche);
    auto form = ui::Form::Create<TMainForm>(principal);
    form->EnvoiMail = request.value(kEnvoiMail);
    form->EditionSpeciale = request.value(kEditionSpeciale);
    form->MailDocTypeSpeStr_DCC_DON = request.value(u"MailDocTypeSpeStr_DCC_DON"_s);
    form->MailDateDoc = request.value(u"MailDateDoc"_s);
    form->MailRefNumDoc = request.value(u"MailRefNumDoc"_s);
    form->MailMontantDoc = request.value(u"MailMontantDoc"_s);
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

// The donation receipt, with the donor the customer list chose when it
// opens it.
int OuvrirRecuDon(TPrincipal &principal, const TFormRequest &request)
{
    auto form = ui::Form::Create<TFrmRTD>(principal);
    form->AppliquerRequete(request);
    return form->ShowModal();
}

int OuvrirVisionneuse(TPrincipal &principal, const TFormRequest &request)
{
    auto form = ui::Form::Create<TMainFormXX>(principal);
    form->LoadFile(request.value(u"Fichier"_s));
    return form->ShowModal();
}

// The presentation settings on the kind and page the main window asks for
// (TabPosDoc 1, 3, 4 or 5; TabPosEvent 0 to 3).
int OuvrirPresentation(TPrincipal &principal, const TFormRequest &request)
{
    const int kind = request.value(u"TabPosDoc"_s).toInt();
    const int page = request.value(u"TabPosEvent"_s).toInt();
    if (kind != 1 && kind != 3 && kind != 4 && kind != 5)
        return ui::mrCancel;
    if (page < 0 || page > 3)
        return ui::mrCancel;
    auto form = ui::Form::Create<TFrmPresDoc>(principal);
    if (!ui::RunHandler([&] { form->Preparer(kind, page); }))
        return ui::mrCancel;
    return form->ShowModal();
}

// The logo editor on its own: the picture of a kind and position, with
// nothing to write back into.
int OuvrirEditeurLogo(TPrincipal &principal, const TFormRequest &request)
{
    const QString kind = request.value(u"IdDoc"_s, u"1"_s);
    if (kind != u"1"_s && kind != u"3"_s && kind != u"4"_s && kind != u"5"_s)
        return ui::mrCancel;
    auto form = ui::Form::Create<TIntegrFrm>(principal, nullptr);
    form->XPosLogo = request.value(u"XPosLogo"_s) == u"2"_s ? 2 : 1;
    form->IdDoc = kind;
    form->IdStylePresentation = request.value(u"IdStylePresentation"_s);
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
    openers.Register(u"TFrmRTD"_s, OuvrirRecuDon);
    openers.Register(formes::PresentationDoc, OuvrirPresentation);
    openers.Register(u"TIntegrFrm"_s, OuvrirEditeurLogo);
    InstallerImpressionDisponible(ModeleDisponible);
}
