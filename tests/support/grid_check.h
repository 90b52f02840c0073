#pragma once
// Ticks a grid's check box as a user does: a click on its indicator, or the
// space bar on its cell; picks a document's row by a click on it; finds the
// cells whose text the view cuts short.

#include <QFontMetrics>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include "platform/ui/grid.h"

inline void ClickCheckBox(ui::Grid &Grid, int Row, int Column)
{
    Grid.scrollToItem(Grid.item(Row, Column));
    QStyleOptionViewItem option;
    option.initFrom(Grid.viewport());
    option.rect = Grid.visualItemRect(Grid.item(Row, Column));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect indicator = Grid.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &Grid);
    QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {}, indicator.center());
}

inline void KeyCheckBox(ui::Grid &Grid, int Row, int Column)
{
    Grid.setFocus();
    Grid.setCurrentCell(Row, Column);
    QTest::keyClick(&Grid, Qt::Key_Space);
}

// A click on the row whose first cell holds the id Id, as a user picks a
// document in the main window's grid; false when no row shows it.
inline bool ClickRowOfId(ui::Grid &Grid, int Id)
{
    for (int r = 0; r < Grid.RowCount(); ++r)
        if (Grid.Cell(0, r).toInt() == Id) {
            QTest::mouseClick(Grid.viewport(), Qt::LeftButton, {},
                              QPoint(Grid.columnViewportPosition(3) + 20, Grid.rowViewportPosition(r) + 5));
            return true;
        }
    return false;
}

// "column header, row: text" for every cell of the columns shown that the
// view cuts short with "…": as the style draws an item's text, in the cell's
// text rectangle less the text margins, a wider text is elided.
inline QStringList CutCells(const ui::Grid &Grid)
{
    QStringList cut;
    QStyle *style = Grid.style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &Grid) + 1;
    for (int c = 0; c < Grid.ColumnCount(); ++c) {
        if (Grid.isColumnHidden(c) || Grid.Kind(c) != ui::Grid::ColumnKind::Text)
            continue;
        for (int r = 0; r < Grid.RowCount(); ++r) {
            const QTableWidgetItem *item = Grid.item(r, c);
            if (!item || item->text().isEmpty())
                continue;
            QStyleOptionViewItem option;
            option.initFrom(&Grid);
            option.widget = &Grid;
            option.rect = Grid.visualRect(Grid.model()->index(r, c));
            const QVariant font = item->data(Qt::FontRole);
            option.font = font.isValid() ? font.value<QFont>() : Grid.font();
            option.fontMetrics = QFontMetrics(option.font);
            option.features = QStyleOptionViewItem::HasDisplay;
            option.text = item->text();
            option.displayAlignment = Qt::Alignment(item->data(Qt::TextAlignmentRole).toInt());
            const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, &Grid).width() - 2 * margin;
            if (QFontMetricsF(option.font).horizontalAdvance(option.text) > room)
                cut << QStringLiteral("%1, %2: %3").arg(Grid.ColumnHeader(c)).arg(r).arg(option.text);
        }
    }
    return cut;
}
