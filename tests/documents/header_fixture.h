#pragma once
// The seeded company, opened as the program opens it (settings mirrored into
// the company's registry values), with the header step registered and the
// forms it opens faked through the table of openers.

#include <QStringList>
#include <functional>
#include <memory>

#include "app/core/openers/form_openers.h"
#include "app/principal/company_opening_fixture.h"
#include "app/principal/settings_mirror.h"
#include "documents/editor/frm_list_fact.h"
#include "documents/header/frm_list_sai_fre.h"
#include "documents/openers.h"

// A fake form in the table of openers for the lifetime of the object; it
// records every request it is opened with.
class FauxFormulaire {
public:
    using Script = std::function<int(const TFormRequest &)>;
    FauxFormulaire(const QString &Nom, Script S = {}) : FNom(Nom), FScript(std::move(S))
    {
        TFormOpeners::Instance().Register(FNom, [this](TPrincipal &, const TFormRequest &R) {
            Requetes.push_back(R);
            return FScript ? FScript(R) : 2;
        });
    }
    FauxFormulaire(const FauxFormulaire &) = delete;
    FauxFormulaire &operator=(const FauxFormulaire &) = delete;
    ~FauxFormulaire() { TFormOpeners::Instance().Unregister(FNom); }

    std::vector<TFormRequest> Requetes;

private:
    QString FNom;
    Script FScript;
};

class HeaderTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        LanctParamRegistreTva(principal);
        RegisterDocumentsForms();
        host.Dialogs();
        FDialogues = host.Dialogs().size();
    }
    void TearDown() override
    {
        TFormOpeners::Instance().Unregister(formes::SaisieEntete);
        SeededCompanyTest::TearDown();
    }

    // Opens the header step of a kind in creation; the script works it, and
    // it is left with Yes to the closing question.
    void Ouvrir(int Kind, const std::function<void(TFrmListSaiFre &)> &Script, const QString &Mode = QStringLiteral("C"))
    {
        host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &f) {
            Script(f);
            host.Answer(ui::mrYes);
            f.Close();
        });
        TFormOpeners::Instance().Open(principal, formes::SaisieEntete,
                                      {{QStringLiteral("IdTypeDocTrait"), QString::number(Kind)},
                                       {QStringLiteral("EdtTypeAction"), Mode},
                                       {QStringLiteral("IdTypeTiers"), QStringLiteral("1")}});
    }

    // Opens the editor on a hand-over, as the header step does; the
    // script given to the host works it.
    static int OuvrirEditeur(const TRemiseEditeur &R)
    {
        auto f = ui::Form::Create<TListFact>();
        f->Ouvrir(R, nullptr);
        return f->ShowModal();
    }

    // Texts of the dialogs shown since the set-up.
    QStringList Textes() const
    {
        QStringList t;
        for (size_t i = FDialogues; i < host.Dialogs().size(); ++i)
            t << host.Dialogs()[i].Text;
        return t;
    }

    void Client(const QString &Id, const QString &Nom, const QString &CP, const QString &Ville,
                const QString &Table = QStringLiteral("TbCLT"))
    {
        Exec(QStringLiteral("INSERT INTO %1 (TbDCF_NmIdCltFr, TbDCF_Nom, TbDCF_CP, TbDCF_Ville, TbDCF_Visible) "
                            "VALUES (%2, '%3', '%4', '%5', 'Y')")
                 .arg(Table, Id, Nom, CP, Ville));
    }

private:
    size_t FDialogues = 0;
};
