/*
 * Converts a quote into an invoice the way a user does, from the main window. The quote is written
 * to the database, its tab is shown, its row is clicked and the menu entry is triggered; the
 * conversion form then opens and its button does the work. The tests read the result in the
 * invoice tab and in the invoice tables.
 */
#include <QAction>
#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "conversion_fixture.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "requests/conversion/frm_lw_doc.h"
#include "requests/openers.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The quote tab's "Convertir en Facture ..." on the main window, with the
// conversion form as the program registers it.
class ConversionGridTest : public ConversionTest {
protected:
    // The forms are registered first so that the menu entry can open the conversion form. The
    // window gets a size and is shown because the test clicks at real pixel positions in the grid.
    void SetUp() override
    {
        ConversionTest::SetUp();
        RegisterRequestsForms();
        principal.MajActionsOnglets();
        principal.resize(1100, 600);
        principal.show();
        QCoreApplication::processEvents();
    }
    ui::Grid &Grid() { return *principal.NextGridPal; }
    void ShowTab(int index)
    {
        principal.MultiPagePpal->SetActivePageIndex(index);
        // The change handler is called explicitly, so the test does not rely on the new index
        // triggering it.
        principal.MultiPagePpalChange(principal.MultiPagePpal);
    }
    // Finds a document by the id in column 0. The result is -1 when it is not listed, so callers
    // check it before using it as a row.
    int Row(int id)
    {
        for (int row = 0; row < Grid().RowCount(); ++row)
            if (Grid().Cell(0, row).toInt() == id)
                return row;
        return -1;
    }
};

TEST_F(ConversionGridTest, TheQuoteTabConvertsTheClickedQuote)
{
    Entete(u"TbDev"_s, 42, u", TbDoc_NomIdentifiant"_s, u", 'Crémerie'"_s);
    Ligne(u"TbLgDev"_s, 42, 1, u"P"_s, 12, u"4"_s, u"1"_s);
    Ligne(u"TbLgDev"_s, 42, 2, u"P"_s, 13, u"2"_s, u"2"_s, u"Clou"_s);
    ShowTab(3);
    const int row = Row(42);
    ASSERT_GE(row, 0);
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {},
                      QPoint(Grid().columnViewportPosition(3) + 20, Grid().rowViewportPosition(row) + 5));
    // The click must have made quote 42 the current document, since the menu entry is triggered
    // without naming one.
    ASSERT_EQ(principal.FrmPIdDoc, 42);

    // Registered before the trigger, because the form opens and is answered while the trigger
    // runs.
    host.OnForm<TFrmLwDoc>([](TFrmLwDoc &f) {
        EXPECT_EQ((TDocumentAConvertir{f.IdDoc, f.Origine, f.Destination}),
                  (TDocumentAConvertir{42, TSorteConversion::Devis, TSorteConversion::Facture}));
        QTest::mouseClick(f.sSpeedButton2, Qt::LeftButton);
    });
    QAction *convertir = nullptr;
    for (QAction *a : principal.PopMenuTab3->actions())
        if (a->text() == u"Convertir en Facture ..."_s)
            convertir = a;
    ASSERT_NE(convertir, nullptr);
    convertir->trigger();
    ASSERT_FALSE(host.Dialogs().empty());
    EXPECT_EQ(host.Dialogs().back().Text, u"La facture N° : 1 a été crée.\r"_s);

    ShowTab(0);
    ASSERT_GE(Row(1), 0);
    // Amounts are written with a point and read back with a decimal comma, so 120.5 becomes
    // "120,5".
    EXPECT_EQ(Values(u"SELECT TbDoc_Total_ttc FROM TbFre WHERE TbDoc_NmIdDoc = 1"_s), QStringList{u"120,5"_s});
    EXPECT_EQ(Values(u"SELECT TbLg_Designation FROM TbLgFr WHERE TbLg_NmIdDoc = 1 ORDER BY TbLg_NmIdLgDoc"_s),
              (QStringList{u"Vis inox"_s, u"Clou"_s}));
    // The quote was stored as 'Y' here; the invoice starts again with a null.
    EXPECT_EQ(Values(u"SELECT TbDoc_Edite FROM TbFre WHERE TbDoc_NmIdDoc = 1"_s), QStringList{u"<NULL>"_s});
    EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u'\n').toStdString();
}

} // namespace
