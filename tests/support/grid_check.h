#pragma once
// Ticks a grid's check box as a user does: a click on its indicator, or the
// space bar on its cell; picks a document's row by a click on it.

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
