// A company the user creates during the program's first session, as a new
// firm does: its invoices and credit notes print its own identity, never the
// example company's phone, registration number or pointers to the settings.

#include <QTest>

#include "app/company/frm_chx_doss.h"
#include "app/company/frm_lw_chx_doss.h"
#include "scenarios/scenario_company.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QStringList kLignesExemple = {
    u"Tél. : 00 00 00 00 00 - Fax : 00 00 00 00 00"_s,
    u"SIRET : 000 000 000 00000 - APE : 0000Z"_s,
    u"^ Voir Présentation des documents ^"_s,
    u"^ Onglet : En-tête - Emetteur (Adresse - mentions) ^"_s,
};

class FirstSessionCompanyScenario : public ScenarioCompanyTest {
protected:
    void SetUp() override
    {
        ScenarioCompanyTest::SetUp();
        principal.VarTtePremiereOuvertureYN = u"Y"_s;
        principal.NomBaseDt = u"Rezuvora.kld"_s;
        principal.NomBaseImp = u"RezuvoraImp.kld"_s;
        principal.IdLgnGlobBddPpal = u"1"_s;
        ExecGlob(u"INSERT INTO TbGlob (TbGlob_IdDoss, TbGlob_NomDoss, TbGlob_NomFichierBase, TbGlob_VisibleY_N, "
             u"TbGlob_EstUneArchiveY_N) VALUES (1, 'EXEMPLE DE SOCIETE', 'Rezuvora.kld', 'Y', 'N')"_s);
    }
    // The example lines as an earlier version seeded them into the open company.
    void EcrireLignesExemple()
    {
        Exec(u"UPDATE TbAffDoc SET TbAffDoc_EdtTelDoc1 = '%1', TbAffDoc_EdtFaxDoc1 = '%2', "
             u"TbAffDoc_EdtApeDoc1 = '%3', TbAffDoc_EdtSrtDoc1 = '%4'"_s.arg(kLignesExemple[0], kLignesExemple[1],
                                                                             kLignesExemple[2], kLignesExemple[3]));
    }
    // Creates the company through the settings form, as the main window's
    // command does; it becomes the open company.
    void CreerDossier()
    {
        host.OnForm<TFrmLwChxDoss>([](TFrmLwChxDoss &f) {
            f.X(u"XQST_Glob_NomDoss"_s)->SetText(u"Boulangerie"_s);
            f.X(u"XQST_Doss_Nom"_s)->SetText(u"Boulangerie Martin"_s);
            f.X(u"XQST_Doss_Siren"_s)->SetText(u"10.71C"_s);
            f.BtnValiderTerminer->click();
        });
        TFormOpeners::Instance().Open(principal, u"TFrmLwChxDoss"_s, {{u"TypSai"_s, u"INSERT"_s}});
        Depuis = host.Dialogs().size();
    }
    // The example lines found in Page, joined.
    static std::string Exemples(const QString &Page)
    {
        QStringList vus;
        for (const QString &l : kLignesExemple)
            if (Resserre(Page).contains(l))
                vus << l;
        if (Page.contains(u"000 000 000"_s) || Page.contains(u'^'))
            vus << u"000 000 000 / ^"_s;
        return vus.join(u" | "_s).toStdString();
    }
    QString Facture(const QString &Qte)
    {
        Ecran vu;
        return FactureRapide(QDate(2026, 3, 2), {{u"Pain de campagne"_s, Qte, u"4,20"_s, {}, u"Taux 20 %"_s}}, vu);
    }
};

TEST_F(FirstSessionCompanyScenario, ItsInvoicesAndCreditNotesPrintNoExampleLine)
{
    // The example company keeps its guide.
    EcrireLignesExemple();
    TFrmChxDoss::LanctParamMajAffichagePpalDocs();
    const QString exemple = Facture(u"3"_s);
    ASSERT_FALSE(exemple.isEmpty()) << Messages().join(u"; "_s).toStdString();
    EXPECT_EQ(Exemples(exemple), (kLignesExemple + QStringList{u"000 000 000 / ^"_s}).join(u" | "_s).toStdString());

    CreerDossier();
    ASSERT_EQ(principal.NomBaseDt, u"RirOzAdov0002.kld"_s);
    EXPECT_EQ(Values(u"SELECT TbAffDoc_EdtFaxDoc1 FROM TbAffDoc"_s).join(u""_s).toStdString(), "<NULL>");
    const struct {
        const char *Nom;
        QString Qte, Titre;
    } pieces[] = {{"facture", u"3"_s, u"FACTURE"_s}, {"avoir", u"-2"_s, u"AVOIR"_s}};
    for (const auto &p : pieces) {
        const QString page = Facture(p.Qte);
        ASSERT_FALSE(page.isEmpty()) << p.Nom << ": " << Messages().join(u"; "_s).toStdString();
        EXPECT_TRUE(page.contains(p.Titre)) << p.Nom;
        EXPECT_TRUE(page.contains(u"Boulangerie Martin"_s)) << p.Nom;
        EXPECT_EQ(Exemples(page), "") << p.Nom;
    }

    // A company that an earlier version gave the example lines, opened again.
    EcrireLignesExemple();
    TFrmChxDoss::EtapesOuvertureDossier(nullptr, u"2"_s);
    ASSERT_EQ(principal.AffDoc_EdtFaxDoc1, kLignesExemple[1]);
    for (const auto &p : pieces)
        EXPECT_EQ(Exemples(Facture(p.Qte)), "") << p.Nom;
}

} // namespace
