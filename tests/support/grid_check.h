#pragma once
// Ticks a grid's check box as a user does: a click on its indicator, or the
// space bar on its cell.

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
