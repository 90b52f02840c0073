// Tab goes round every form the program opens, as in any desktop dialog: the
// form opens with a control focused, Tab visits each enabled control in sight
// that takes Tab once, in the order of the form, and comes back to the first;
// Shift+Tab goes the other way. Each form is opened through the opener table
// as each main window command opens it, a form that no command showed as
// other forms open it, and the start-up forms as the start-up makes them.

#include <memory>

#include "app/forms/frm_confirm.h"
#include "app/principal/commands.h"
#include "app/principal/company_opening_fixture.h"
#include "printing/frm_print_range.h"
#include "printing/frm_save_pdf.h"
#include "program/forms.h"
#include "requests/editions/frm_aide.h"
#include "support/tab_tour.h"
#include "tools/mail/frm_mot_de_passe_mail.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using tab_tour::Tour;

class FormsKeyboard : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        FDejaLa = TFormOpeners::Instance().Forms();
        FDemarrage = RegisterForms();
    }
    void TearDown() override
    {
        for (const QString &f : TFormOpeners::Instance().Forms())
            if (!FDejaLa.contains(f))
                TFormOpeners::Instance().Unregister(f);
        SeededCompanyTest::TearDown();
    }

    // Opens Form through the table with Request and goes round the first form
    // shown; the forms shown and their faults are noted. A script that no
    // form took waits for the next opening.
    void Ouvrir(const QString &Ouverture, const QString &Form)
    {
        FOuverture = Ouverture;
        FForme = Form;
        if (!FScriptEnAttente) {
            FScriptEnAttente = true;
            host.OnForm<ui::Form>([this](ui::Form &f) {
                FScriptEnAttente = false;
                Montrees.insert(FForme);
                ++Tours;
                if (const QString fautes = Tour(f); !fautes.isEmpty())
                    Fautes << FOuverture + u" (« "_s + f.Caption() + u" ») : "_s + fautes;
                f.hide();
            });
        }
    }
    void Ouvrir(const QString &Ouverture, const QString &Form, const TFormRequest &Request)
    {
        Ouvrir(Ouverture, Form);
        ui::RunHandler([&] { TFormOpeners::Instance().Open(principal, Form, Request); });
    }

    QStringList FDejaLa;
    std::vector<TStartupForm> FDemarrage;
    QString FOuverture;
    QString FForme;
    bool FScriptEnAttente = false;
    QSet<QString> Montrees;
    int Tours = 0;
    QStringList Fautes;
};

TEST_F(FormsKeyboard, TabGoesRoundEveryFormTheProgramOpens)
{
    // A form is opened as each command of the main window opens it; a form
    // that none showed, as other forms open it.
    for (const TCommande &c : Commandes())
        if (TFormOpeners::Instance().Has(c.Forme))
            Ouvrir(c.Nom + u" -> "_s + c.Forme, c.Forme, c.Requete);
    // What the forms that other forms open need to be shown.
    const std::pair<QString, TFormRequest> demandes[] = {
        {formes::PresentationDoc, TFormRequest::Remise(TOuverturePresentation{})},
        {formes::Conversion, TFormRequest::Remise(TDocumentAConvertir{})},
    };
    for (const QString &f : TFormOpeners::Instance().Forms())
        if (!Montrees.contains(f)) {
            const auto d = std::find_if(std::begin(demandes), std::end(demandes), [&](const auto &d) { return d.first == f; });
            Ouvrir(f, f, d == std::end(demandes) ? TFormRequest() : d->second);
        }
    // The start-up forms, and the small dialogs that forms make themselves.
    std::vector<std::pair<QString, std::function<std::unique_ptr<ui::Form>()>>> directes;
    for (const TStartupForm &d : FDemarrage)
        if (d.Create)
            directes.emplace_back(d.Name + u" (démarrage)"_s, d.Create);
    directes.emplace_back(u"TAideFrm"_s, [] { return ui::Form::Create<TAideFrm>(); });
    directes.emplace_back(u"TFConfirm"_s, [] { return ui::Form::Create<TFConfirm>(); });
    directes.emplace_back(u"TFrmMotDePasseMail"_s, [] { return ui::Form::Create<TFrmMotDePasseMail>(); });
    directes.emplace_back(u"TFrmPrintRange"_s, [] { return ui::Form::Create<TFrmPrintRange>(3); });
    directes.emplace_back(u"TFrmSavePdf"_s, [] {
        return ui::Form::Create<TFrmSavePdf>(u"Enregistrer"_s, u"PDF (*.pdf)"_s, u"Facture.pdf"_s);
    });
    for (const auto &[nom, creer] : directes) {
        const std::unique_ptr<ui::Form> f = creer();
        Montrees.insert(nom.section(u' ', 0, 0));
        ++Tours;
        f->show();
        if (const QString fautes = Tour(*f); !fautes.isEmpty())
            Fautes << nom + u" : "_s + fautes;
        f->hide();
    }
    EXPECT_TRUE(Fautes.isEmpty()) << Fautes.size() << " of " << Tours << " forms shown:\n" << Fautes.join(u"\n\n"_s).toStdString();
    QStringList jamais;
    for (const QString &f : TFormOpeners::Instance().Forms())
        if (!Montrees.contains(f))
            jamais << f;
    // The print engine shows only the pages of a print job, which needs a
    // document laid out.
    EXPECT_EQ(jamais.join(u' ').toStdString(), formes::MoteurImpression.toStdString());
}

} // namespace
