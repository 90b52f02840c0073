// The company settings form with the tools registered: its "+ Série..."
// opens the VAT series form and its default-rate list moves the default
// flag of the series in force.

#include <QTest>

#include "app/company/frm_lw_chx_doss.h"
#include "app/core/openers/form_openers.h"
#include "app/principal/company_opening_fixture.h"
#include "app/principal/settings_mirror.h"
#include "tools/vat_series/fm_gest_tva.h"
#include "tools/openers.h"
#include "tools/vat_series/vat_series_rules.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A seeded company presented as open under a name, with the VAT settings in the registry and the
// tool forms registered, as the settings form expects to find them.
class CompanySettingsVatTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        principal.NomBaseDt = u"Rezuvora.kld"_s;
        principal.NomDuDossierOuvert = u"Mon dossier"_s;
        LanctParamRegistreTva(principal);
        RegisterToolsForms();
    }
    void TearDown() override
    {
        // The openers live in one shared instance that outlasts the test, so the entries added in
        // SetUp are taken out before the company goes.
        TFormOpeners::Instance().Unregister(formes::GestionTva);
        TFormOpeners::Instance().Unregister(formes::ListesDiverses);
        SeededCompanyTest::TearDown();
    }
};

TEST_F(CompanySettingsVatTest, TheDefaultRateListAndTheSeriesButtonUseTheVatForm)
{
    host.OnForm<TFrmLwChxDoss>([&](TFrmLwChxDoss &f) {
        EXPECT_TRUE(f.BtnPlusSerieTva->isEnabled());
        const int i = f.CbxTvaDefaut->findText(u"Taux 5,5"_s);
        ASSERT_GE(i, 0);
        f.CbxTvaDefaut->SetItemIndex(i);
        f.CbxTvaDefaut->OnChange();
        // What is stored is the row number that the list item carries as its object, not the
        // item's position in the list.
        EXPECT_EQ(IdLgnTxDefautTableTva(principal), QString::number(f.CbxTvaDefaut->Object(i)));
        // The placeholder: no default.
        f.CbxTvaDefaut->SetItemIndex(0);
        f.CbxTvaDefaut->OnChange();
        EXPECT_EQ(IdLgnTxDefautTableTva(principal), u"-1"_s);

        // The script for the VAT form is registered from inside the first one, because the button
        // clicked below opens that form on top of this one.
        host.OnForm<TFmGestTva>([&](TFmGestTva &g) {
            QTest::mouseClick(g.BtnCreerSerie, Qt::LeftButton);
            QTest::mouseClick(g.BtnValiderSortir, Qt::LeftButton);
        });
        f.BtnPlusSerieTva->Click();
        f.DdeFermFrmDoss = u"Ok"_s;
        f.Close();
    });
    auto form = ui::Form::Create<TFrmLwChxDoss>();
    form->OuvDistante = u"P"_s;
    form->ShowModal();
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
    // The two forms are the settings form and the VAT form opened from it. The count below
    // includes the series created there.
    EXPECT_EQ(host.Forms().size(), 2);
    EXPECT_EQ(Values(u"SELECT COUNT(*) FROM TbGestTva"_s), QStringList{u"3"_s});
}

} // namespace
