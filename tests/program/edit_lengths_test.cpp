// The edits of the party, product, company and bank forms that the user
// types in take no more characters than their column holds, and each has a
// limit: what the user types is what is saved, never cut. The hidden edits
// that carry a combo's or a picture's value are filled by the form itself.

#include <QStackedWidget>

#include "app/principal/company_opening_fixture.h"
#include "app/company/frm_lw_chx_doss.h"
#include "db/access/field.h"
#include "parties/party_form/frm_chx_lw.h"
#include "products/product_form/frm_chx_lw_prdt.h"
#include "requests/frm_z_bank.h"
#include "platform/ui/text_controls.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class EditLengthsTest : public SeededCompanyTest {};

// Whether the user can type in the edit once the form is shown: nothing
// between it and the form is hidden, a page of a page control aside.
bool Saisissable(const ui::Edit &Edit, const QWidget &Form)
{
    if (Edit.ReadOnly())
        return false;
    for (const QWidget *w = &Edit; w && w != &Form; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<const QStackedWidget *>(w->parentWidget()))
            return false;
    return true;
}

TEST_F(EditLengthsTest, NoBoundEditTakesMoreThanItsColumn)
{
    struct Cas {
        const char *Forme;
        QString Table;
        QString Prefixe; // the edits bound to the table's columns
        std::function<std::unique_ptr<ui::Form>()> Creer;
    };
    const Cas cas[] = {
        {"clients", u"TbCLT"_s, u"XQST_DCF_"_s, [&] { return ui::Form::Create<TFrmChxLw>(principal); }},
        {"produits", u"TbPrdt"_s, u"XQST_Prdt_"_s, [] { return ui::Form::Create<TFrmChxLwPrdt>(); }},
        {"dossier", u"TbDoss"_s, u"XQST_Doss_"_s, [] { return ui::Form::Create<TFrmLwChxDoss>(); }},
        {"banques", u"TbEtbBque"_s, u"XQST_BQ_"_s, [&] { return ui::Form::Create<TFrmZBank>(principal); }},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.Forme);
        TKLDQuery &q = *principal.qQuery4;
        q.Close();
        q.SetSQLText(("SELECT * FROM " + c.Table).toStdString());
        q.Open();
        const std::unique_ptr<ui::Form> forme = c.Creer();
        int vus = 0;
        for (const ui::Edit *e : forme->findChildren<ui::Edit *>()) {
            if (!e->objectName().startsWith(c.Prefixe) || e->Tag < 0 || e->Tag >= q.FieldCount() ||
                !Saisissable(*e, *forme))
                continue;
            const TField &f = q.Fields(e->Tag);
            if (f.DataType() != ftString)
                continue;
            ++vus;
            EXPECT_GT(e->MaxLength(), 0) << e->objectName().toStdString() << " " << f.FieldName();
            EXPECT_LE(e->MaxLength(), f.Size()) << e->objectName().toStdString() << " " << f.FieldName();
        }
        EXPECT_GT(vus, 3);
        q.Close();
    }
}

} // namespace
