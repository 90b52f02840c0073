/*
 * Drives the main window's document grid with real mouse, key and wheel events and compares the
 * cells and the selection fields it leaves behind. Tests first write rows to the company database,
 * then call ShowTab or MajNgTabul, because a row added after a rebuild stays invisible until the
 * next one. Cells are read back through Grid() and Column(), with the newest document on top. The
 * window stays the same within a test, so the selected document, the active tab and the registered
 * openers carry over from one step to the next.
 */
#include <QApplication>
#include <QHeaderView>
#include <QTabBar>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QWheelEvent>
#include <string>

#include "app/core/openers/form_openers.h"
#include "platform/ui/containers.h"
#include "platform/ui/grid.h"
#include "platform/ui/menus.h"
#include "platform/ui/text_controls.h"
#include "app/principal/principal_data_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Ids come from insertion order in a fresh company: the first row written to a table is 1, shown
// as 000001, and the expectations count on it.
class DocumentGridTest : public CompanyDataTest {
protected:
    void SetUp() override
    {
        CompanyDataTest::SetUp();
        // A fixed size gives the columns and rows room in the viewport, since the helpers below
        // click at pixel positions.
        principal.resize(1100, 600);
        principal.show();
        QCoreApplication::processEvents(); // lays the shown window out, no timers involved
    }
    // The opener registry is a singleton that outlives the test, while a registered lambda may
    // hold references to the test's locals. Both names are removed here so that no later test can
    // call into a dead stack frame.
    void TearDown() override
    {
        TFormOpeners::Instance().Unregister(u"TFrmChoixDbClick"_s);
        TFormOpeners::Instance().Unregister(u"TMainForm"_s);
        CompanyDataTest::TearDown();
    }

    ui::Grid &Grid() { return *principal.NextGridPal; }
    // Sets the page and then calls the change handler directly, so the grid is rebuilt even when
    // the requested tab is already the active one.
    void ShowTab(int index)
    {
        principal.MultiPagePpal->SetActivePageIndex(index);
        principal.MultiPagePpalChange(principal.MultiPagePpal);
    }
    // Cell() takes the column first, then the row; the texts come back from top to bottom.
    QStringList Column(int column)
    {
        QStringList texts;
        for (int row = 0; row < Grid().RowCount(); ++row)
            texts << Grid().Cell(column, row);
        return texts;
    }
    // A point 20 pixels into column 3 and 5 below the top of the row. It is in viewport
    // coordinates, so clicks using it must go to Grid().viewport() and not to the grid itself.
    QPoint RowCenter(int row)
    {
        return QPoint(Grid().columnViewportPosition(3) + 20, Grid().rowViewportPosition(row) + 5);
    }
    void ClickHeader(int column)
    {
        QHeaderView *header = Grid().horizontalHeader();
        // Section positions are relative to the header's viewport, which is therefore the widget
        // that receives the click.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }
    // One wheel notch over widget, as the system delivers it.
    static void Wheel(QWidget *widget, int delta)
    {
        const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
        QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent() would reset the spontaneous flag, so the event is marked here and handed
        // straight to notify().
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(widget, &event);
    }
    void Invoice(Values values) { Company("TbFre", values); }
    // A row written by SQL, for the columns that take numbers and dates.
    void Insert(const QString &Table, const QString &Columns, const QString &Row)
    {
        // Row is pasted into the statement as it stands: the caller quotes texts and dates, and
        // leaves numbers and NULL bare.
        principal.ExeSqlX(Table, u"INSERT INTO "_s + Table + u" ("_s + Columns + u") VALUES ("_s + Row + u')');
    }
};

TEST_F(DocumentGridTest, ARefreshBeforeAnyTabSwitchDoesNothing)
{
    // With an invoice stored, zero rows can only mean that the refresh read nothing, not that
    // there was nothing to read.
    Invoice({{"TbDoc_NomIdentifiant", "Dupont"}});
    principal.MajNgTabul(QString());
    EXPECT_EQ(Grid().RowCount(), 0);
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(DocumentGridTest, TheLastInvoicesAreTheNewest25ById)
{
    // The temporary string behind c_str() lives until the end of the whole statement, so the
    // pointer stays valid during the Invoice call.
    for (int i = 1; i <= 30; ++i)
        Invoice({{"TbDoc_RefExt", ("F" + std::to_string(i)).c_str()}});
    ShowTab(0);
    ASSERT_EQ(Grid().RowCount(), 25);
    EXPECT_EQ(Grid().Cell(0, 0), u"000030"_s);
    EXPECT_EQ(Grid().Cell(1, 0), u"F30"_s);
    // Row 0 holds invoice 30, so row 24 holds 30 - 24 = 6; invoices 1 to 5 are left out.
    EXPECT_EQ(Grid().Cell(0, 24), u"000006"_s);
    EXPECT_EQ(principal.Find<ui::Label>(u"LblOngletPpal0"_s)->Caption(),
              u"  > Liste des 20 dernières factures"_s);
    EXPECT_TRUE(host.Dialogs().empty());
}

// Which rows each tab lists, the mark of converted documents and the menu
// each tab gives the grid.
TEST_F(DocumentGridTest, EachTabListsItsDocumentsWithItsMark)
{
    // Three combinations tell the tabs apart: invoice 2 is the one with Edite at N and goes to tab
    // 1, invoice 3 the one with Validee at N and goes to tab 2, while tab 0 lists all three.
    Invoice({{"TbDoc_Edite", "Y"}, {"TbDoc_Validee", "Y"}, {"TbDoc_TransfFrToBl_YN", "Y"}});
    Invoice({{"TbDoc_Edite", "N"}, {"TbDoc_Validee", "Y"}, {"TbDoc_TransfFrToBl_YN", "N"}});
    Invoice({{"TbDoc_Edite", "Y"}, {"TbDoc_Validee", "N"}, {"TbDoc_TransfFrToBl_YN", "Y"}});
    Company("TbDev", {{"TbDoc_TransfDvToFr_YN", "Y"}});
    Company("TbDev", {{"TbDoc_TransfDvToFr_YN", "N"}});
    Company("TbBdl", {{"TbDoc_TransfBlToFr_YN", "Y"}});
    // Carries the same Y flag as the row in TbBdl, yet tab 5 does not show the FR that tab 4 does.
    Company("TbBdC", {{"TbDoc_TransfBlToFr_YN", "Y"}});
    const struct {
        int Tab;
        QStringList Ids, Marks;
        ui::PopupMenu *Menu;
    } cases[] = {
        {0, {u"000003"_s, u"000002"_s, u"000001"_s}, {u"BL"_s, u""_s, u"BL"_s}, principal.PopMenuTab0},
        {1, {u"000002"_s}, {u""_s}, principal.PopMenuTab1},
        {2, {u"000003"_s}, {u"BL"_s}, principal.PopMenuTab2},
        {3, {u"000002"_s, u"000001"_s}, {u""_s, u"FR"_s}, principal.PopMenuTab3},
        {4, {u"000001"_s}, {u"FR"_s}, principal.PopMenuTab4},
        {5, {u"000001"_s}, {u""_s}, principal.PopMenuTab5},
    };
    // The tabs are visited in one window without a reset, so leftovers of the previous tab's rows
    // or menu would show up as a failure in the next case.
    for (const auto &c : cases) {
        ShowTab(c.Tab);
        EXPECT_EQ(Column(0), c.Ids) << "tab " << c.Tab;
        EXPECT_EQ(Column(5), c.Marks) << "tab " << c.Tab;
        EXPECT_EQ(Grid().PopupMenu(), c.Menu) << "tab " << c.Tab;
    }
    EXPECT_EQ(principal.StrTableTabul, u"TbBdC"_s);

    // The user's click on a tab rebuilds the grid too.
    auto *tabs = principal.MultiPagePpal->findChild<QTabBar *>();
    // Tab 5 is still active from the loop, so clicking tab 3 is a real change of page. Nothing
    // calls the handler by hand here: the click itself has to reach it.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(3).center());
    EXPECT_EQ(Column(0), (QStringList{u"000002"_s, u"000001"_s}));
    EXPECT_EQ(principal.StrTableTabul, u"TbDev"_s);
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(DocumentGridTest, AmountsShowInTheFrenchFormat)
{
    // Rounding comes before grouping and before the sign: 999.999 becomes 1 000,00 with its
    // separator, and -0.001 becomes 0,00 without a minus. NULL must not come out as 0,00 like a
    // stored zero.
    const std::pair<QString, QString> cases[] = {
        {u"1234.5"_s, u"1 234,50"_s},   {u"NULL"_s, u""_s},
        {u"0"_s, u"0,00"_s},            {u"999.999"_s, u"1 000,00"_s},
        {u"-1234.5"_s, u"-1 234,50"_s}, {u"1234567.891"_s, u"1 234 567,89"_s},
        {u"12.3"_s, u"12,30"_s},        {u"-0.001"_s, u"0,00"_s},
    };
    for (const auto &[total, shown] : cases)
        Insert(u"TbFre"_s, u"TbDoc_Total_ttc"_s, total);
    ShowTab(0);
    ASSERT_EQ(Grid().RowCount(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < Grid().RowCount(); ++i) {
        // The newest row is on top, so the grid runs through the cases backwards: with 8 cases,
        // row 0 shows case 7 and row 7 shows case 0.
        const auto &[total, shown] = cases[std::size(cases) - 1 - static_cast<std::size_t>(i)];
        EXPECT_EQ(Grid().Cell(4, i), shown) << total.toStdString();
    }
}

TEST_F(DocumentGridTest, TheExampleInvoiceListsAsWritten)
{
    principal.OuvertureMajBddExemples(4, 4);
    ShowTab(0);
    ASSERT_EQ(Grid().RowCount(), 1);
    EXPECT_EQ(Column(0), QStringList{u"000001"_s});
    EXPECT_EQ(Grid().Cell(1, 0), u"00001"_s);
    EXPECT_EQ(Grid().Cell(2, 0), u"20/08/2021"_s);
    EXPECT_EQ(Grid().Cell(3, 0), u"EXEMPLE DE CLIENT"_s);
    EXPECT_EQ(Grid().Cell(4, 0), u"34 891,92"_s);
    EXPECT_EQ(Grid().Cell(6, 0), u"1"_s);
    // Column 7 must be the text LectureIdEtat gives for the value in column 8 of the same row, so
    // the wording itself is not fixed here.
    EXPECT_EQ(Grid().Cell(7, 0), TPrincipal::LectureIdEtat(Grid().Cell(8, 0)));
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(DocumentGridTest, AHeaderClickDropsTheSpacesOfItsColumnAndSorts)
{
    const QString columns = u"TbDoc_NomIdentifiant, TbDoc_Total_ttc"_s;
    Insert(u"TbFre"_s, columns, u"'Le Bon Coin', 1234.5"_s);
    Insert(u"TbFre"_s, columns, u"'Au Petit Pont', 99"_s);
    Insert(u"TbFre"_s, columns, u"'Zinc', 20000"_s);
    ShowTab(0);
    ClickHeader(4);
    // The amounts sort as numbers: as text, 1234,50 and 20000,00 would both come before 99,00. The
    // names in column 3 move with their rows and keep their spaces, since that column was not
    // clicked.
    EXPECT_EQ(Column(4), (QStringList{u"99,00"_s, u"1234,50"_s, u"20000,00"_s}));
    EXPECT_EQ(Column(3), (QStringList{u"Au Petit Pont"_s, u"Le Bon Coin"_s, u"Zinc"_s}));
    ClickHeader(3);
    EXPECT_EQ(Column(3), (QStringList{u"AuPetitPont"_s, u"LeBonCoin"_s, u"Zinc"_s}));
    // A refresh brings the texts back.
    principal.MajNgTabul(QString());
    // The refresh reads the database again, so the sort is lost as well and the newest-first order
    // returns.
    EXPECT_EQ(Column(3), (QStringList{u"Zinc"_s, u"Au Petit Pont"_s, u"Le Bon Coin"_s}));
    EXPECT_EQ(Column(4), (QStringList{u"20 000,00"_s, u"99,00"_s, u"1 234,50"_s}));
}

TEST_F(DocumentGridTest, AClickRecordsTheSelectedDocument)
{
    ShowTab(0);
    // Non-zero values make the reset visible: a click on the empty grid must bring both ids back
    // to 0.
    principal.FrmPIdDoc = 5;
    principal.FrmPIdTiers = 5;
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(principal.FrmPIdDoc, 0);
    EXPECT_EQ(principal.FrmPIdTiers, 0);

    for (int i = 1; i <= 7; ++i)
        Insert(u"TbFre"_s,
               u"TbDoc_RefExt, TbDoc_NmIdCltFeur, TbDoc_NomIdentifiant, TbDoc_Date, TbDoc_Total_ttc"_s,
               u"'F%1', 12, 'Dupont', '2024-03-05', 1234.5"_s.arg(i));
    // Becomes invoice 8 and takes row 0, which moves F7 to row 1, the row clicked next.
    Invoice({{"TbDoc_RefExt", "F8"}});
    principal.MajNgTabul(QString());
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, RowCenter(1));
    EXPECT_EQ(principal.FrmPIdDoc, 7);
    EXPECT_EQ(principal.FrmPIdTiers, 12);
    EXPECT_EQ(principal.FrmPStrNumDoc, u"F7"_s);
    EXPECT_EQ(principal.FrmPStrDateDoc, u"05/03/2024"_s);
    EXPECT_EQ(principal.FrmPStrNomTiers, u"Dupont"_s);
    // The date and the amount are recorded in their displayed form, not as stored: 2024-03-05
    // gives 05/03/2024 and 1234.5 gives 1 234,50.
    EXPECT_EQ(principal.FrmPStrMontantDoc, u"1 234,50"_s);
    EXPECT_EQ(principal.FrmPStrMailTiers, u""_s);

    // A row without a party counts as party 0.
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, RowCenter(0));
    EXPECT_EQ(principal.FrmPIdDoc, 8);
    EXPECT_EQ(principal.FrmPIdTiers, 0);

    // A refresh keeps the selected document.
    principal.MajNgTabul(QString());
    // The grid loses its selected row while FrmPIdDoc stays at 8, so the two can disagree after a
    // refresh.
    EXPECT_EQ(Grid().SelectedRow(), -1);
    EXPECT_EQ(principal.FrmPIdDoc, 8);
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(DocumentGridTest, ArrowsSelectAndEnterOpensThePrintOrModifyChoice)
{
    std::vector<TFormRequest> opened;
    TFormOpeners::Instance().Register(u"TFrmChoixDbClick"_s,
                                      [&](TPrincipal &, const TFormRequest &r) {
                                          opened.push_back(r);
                                          return ui::mrOk;
                                      });
    Company("TbDev", {{"TbDoc_NmIdCltFeur", "4"}});
    Company("TbDev", {{"TbDoc_NmIdCltFeur", "9"}});
    ShowTab(3);
    Grid().setFocus();
    QTest::keyClick(&Grid(), Qt::Key_Return);
    EXPECT_TRUE(opened.empty()); // nothing selected

    QTest::keyClick(&Grid(), Qt::Key_Down);
    QTest::keyClick(&Grid(), Qt::Key_Down);
    // The first Down selects row 0, quote 2, and the second moves to row 1, quote 1 with party 4.
    EXPECT_EQ(principal.FrmPIdDoc, 1);
    EXPECT_EQ(principal.FrmPIdTiers, 4);
    QTest::keyClick(&Grid(), Qt::Key_Up);
    EXPECT_EQ(principal.FrmPIdDoc, 2);
    // Neither printing nor modifying is in the program: no choice is offered.
    QTest::keyClick(&Grid(), Qt::Key_Return);
    EXPECT_TRUE(opened.empty());
    TFormOpeners::Instance().Register(u"TMainForm"_s, [](TPrincipal &, const TFormRequest &) { return ui::mrOk; });
    QTest::keyClick(&Grid(), Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1u);
    // The document type is the tab index as text, and the id keeps the six-digit form of the grid.
    // Party type 1 goes with a quote; the purchase order further down gives 2.
    EXPECT_EQ(opened[0], (TFormRequest{{u"RcptTypeDocFrm"_s, u"3"_s},
                                       {u"RcptTypeTiersFrm"_s, u"1"_s},
                                       {u"RcptTypeIdDoc"_s, u"000002"_s},
                                       {u"RcptTypeIdTiers"_s, u"9"_s}}));

    Company("TbBdC", {{"TbDoc_NmIdCltFeur", "3"}});
    ShowTab(5);
    // A double click as the system delivers it: a click, then the second press.
    QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, RowCenter(0));
    QTest::mouseDClick(Grid().viewport(), Qt::LeftButton, {}, RowCenter(0));
    QTest::mouseRelease(Grid().viewport(), Qt::LeftButton, {}, RowCenter(0));
    // The whole gesture, click included, adds exactly one request.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].value(u"RcptTypeDocFrm"_s), u"5"_s);
    EXPECT_EQ(opened[1].value(u"RcptTypeTiersFrm"_s), u"2"_s);
    EXPECT_TRUE(host.Dialogs().empty());
}

TEST_F(DocumentGridTest, TheWheelAnywhereOverTheWindowMovesTheSelection)
{
    for (int i = 1; i <= 3; ++i)
        Invoice({{"TbDoc_NmIdCltFeur", "1"}});
    ShowTab(0);
    // A negative delta moves down. With nothing selected, the first notch lands on row 0, which is
    // invoice 3.
    Wheel(Grid().viewport(), -120);
    EXPECT_EQ(Grid().SelectedRow(), 0);
    EXPECT_EQ(principal.FrmPIdDoc, 3);
    // Over the tab page the notch counts too: this one goes to row 1 and the next to row 2,
    // invoice 1.
    Wheel(principal.MultiPagePpal->ActivePage(), -120);
    Wheel(Grid().viewport(), -120);
    Wheel(Grid().viewport(), -120); // stays on the last row
    EXPECT_EQ(principal.FrmPIdDoc, 1);
    Wheel(Grid().viewport(), 120);
    EXPECT_EQ(principal.FrmPIdDoc, 2);
}

TEST_F(DocumentGridTest, AFailedRefreshIsReportedAndKeepsTheRowsRead)
{
    Invoice({{"TbDoc_NomIdentifiant", "Dupont"}});
    ShowTab(0);
    // MajNgTabul runs the query kept in StrReqTabul, so replacing it here makes the next refresh
    // fail on columns that are not there.
    principal.StrReqTabul = u"SELECT TbDoc_NmIdDoc FROM TbFre"_s; // too few columns
    principal.MajNgTabul(QString());
    ASSERT_EQ(host.Dialogs().size(), 1u);
    EXPECT_EQ(host.Dialogs()[0].Text, u"Vérifier si l'application est déjà ouverte. Bloque Maj Tab - Ln 11975"_s);
    EXPECT_EQ(Grid().RowCount(), 1);
    // Painting must be switched on again on the failure path too, otherwise the grid would stay
    // frozen after the message.
    EXPECT_TRUE(Grid().updatesEnabled());
}

} // namespace
