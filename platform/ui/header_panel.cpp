#include "platform/ui/header_panel.h"

#include <QPainter>

namespace ui {

HeaderPanel::HeaderPanel(QWidget *parent, const QString &name, const QString &caption)
    : GroupBox(parent, name, caption)
{
}

void HeaderPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Window));
    const QRect strip(0, 0, width(), kHeaderHeight);
    QLinearGradient g(strip.topLeft(), strip.bottomLeft());
    g.setColorAt(0, pal.color(QPalette::Button).lighter(104));
    g.setColorAt(1, pal.color(QPalette::Button).darker(108));
    p.fillRect(strip, g);
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawLine(strip.bottomLeft(), strip.bottomRight());
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(pal.color(QPalette::ButtonText));
    p.drawText(strip.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, title());
}

} // namespace ui
