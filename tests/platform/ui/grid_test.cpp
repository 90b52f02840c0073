#include <QHeaderView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/ui/form.h"
#include "platform/ui/grid.h"
#include "platform/ui/scripted_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Sort = ui::Grid::SortType;

// Each sort type orders a column's texts its own way; texts that are not
// values of the type come first. Empty cells take part as empty texts.
TEST(GridTest, AColumnSortsByItsSortType)
{
    const struct {
        Sort Type;
        QStringList Texts, Sorted;
    } cases[] = {
        {Sort::Numeric,
         {u"1234,5"_s, u"99"_s, u""_s, u"-3.5"_s, u"1 234,50"_s, u"000007"_s},
         {u""_s, u"1 234,50"_s, u"-3.5"_s, u"000007"_s, u"99"_s, u"1234,5"_s}},
        {Sort::Date,
         {u"05/03/2024"_s, u"20/08/2021"_s, u"31/12/2023"_s, u"x"_s},
         {u"x"_s, u"20/08/2021"_s, u"31/12/2023"_s, u"05/03/2024"_s}},
        {Sort::CaseInsensitive,
         {u"zinc"_s, u"Élan"_s, u"abri"_s, u"Bazar"_s},
         {u"abri"_s, u"Bazar"_s, u"Élan"_s, u"zinc"_s}},
        {Sort::Alphabetic, {u"FR"_s, u""_s, u"BL"_s}, {u""_s, u"BL"_s, u"FR"_s}},
    };
    ui::ScriptedHost host;
    for (const auto &c : cases) {
        ui::Form form;
        new QVBoxLayout(&form);
        auto *grid = new ui::Grid(&form, u"NextGridPal"_s);
        form.layout()->addWidget(grid);
        const int column = grid->AddColumn(u"Montant"_s);
        grid->SetColumnSortType(column, c.Type);
        grid->SetSortable(true);
        std::vector<int> clicked;
        grid->OnHeaderClick = [&](int col) { clicked.push_back(col); };
        for (const QString &text : c.Texts)
            grid->SetCell(column, grid->AddRow(), text);
        form.show();
        QCoreApplication::processEvents(); // lays the shown form out, no timers involved
        QHeaderView *header = grid->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(5, header->height() / 2));
        QStringList sorted;
        for (int row = 0; row < grid->RowCount(); ++row)
            sorted << grid->Cell(column, row);
        EXPECT_EQ(sorted, c.Sorted) << c.Texts.join(u'|').toStdString();
        EXPECT_EQ(clicked, std::vector<int>{column});
    }
}

} // namespace
