#include "platform/ui/tiles.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QTextOption>
#include <algorithm>

#include "platform/ui/handler.h"

namespace ui {

namespace {

constexpr int kCell = 2 * TileControl::kUnit + TileControl::kGap;
constexpr int kMargin = 12;
constexpr int kTitleHeight = 34;

QSize SizeOf(TileItem::Size size)
{
    switch (size) {
    case TileItem::Size::Small:
        return {TileControl::kUnit, TileControl::kUnit};
    case TileItem::Size::Large:
        return {2 * kCell + TileControl::kGap, kCell};
    case TileItem::Size::Regular:
        break;
    }
    return {kCell, kCell};
}

} // namespace

TileItem::TileItem(TileControl *tiles, int group, const QString &name, const QString &caption,
                   Size size)
    : QAbstractButton(tiles), Control(this, name), FTiles(tiles), FGroup(group), FSize(size),
      FColor(0x2b, 0x7c, 0xd3)
{
    setText(caption);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFixedSize(SizeOf(size));
    QObject::connect(this, &QAbstractButton::clicked, this, [this] { Fire(OnClick); });
}

void TileItem::SetCaption(const QString &caption)
{
    setText(caption);
    update();
}

void TileItem::SetText2(const QString &text)
{
    FText2 = text;
    update();
}

void TileItem::SetTileSize(Size size)
{
    if (size == FSize)
        return;
    FSize = size;
    setFixedSize(SizeOf(size));
    FTiles->Relayout(true);
}

void TileItem::SetColor(const QColor &color)
{
    FColor = color;
    update();
}

void TileItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = isEnabled() ? FColor : QColor(0xa8, 0xa8, 0xa8);
    if (isEnabled() && underMouse())
        fill = fill.lighter(isDown() ? 95 : 115);
    p.fillRect(rect(), fill);
    if (hasFocus()) {
        p.setPen(QPen(Qt::white, 2));
        p.drawRect(rect().adjusted(1, 1, -1, -1));
    }
    const bool small = FSize == Size::Small;
    const int pad = small ? 5 : 9;
    const QRect area = rect().adjusted(pad, pad, -pad, -pad);
    QFont caption = font();
    caption.setBold(true);
    caption.setPointSizeF(small ? caption.pointSizeF() * 0.8 : caption.pointSizeF() * 1.05);
    // Words are never cut: the caption gets smaller until its longest word fits.
    const QStringList words = text().split(u' ', Qt::SkipEmptyParts);
    auto fits = [&] {
        const QFontMetrics m(caption);
        return std::all_of(words.begin(), words.end(),
                           [&](const QString &w) { return m.horizontalAdvance(w) <= area.width(); });
    };
    while (!fits() && caption.pointSizeF() > 5)
        caption.setPointSizeF(caption.pointSizeF() - 0.5);
    p.setFont(caption);
    p.setPen(Qt::white);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    const QRectF captionRect =
        p.boundingRect(QRectF(area), text(), wrap).intersected(QRectF(area));
    p.drawText(QRectF(area), text(), wrap);
    if (FText2.isEmpty())
        return;
    QFont second = font();
    second.setPointSizeF(second.pointSizeF() * (small ? 0.75 : 0.85));
    p.setFont(second);
    const QRectF below(area.left(), captionRect.bottom() + 4, area.width(),
                       area.bottom() - captionRect.bottom() - 4);
    p.drawText(below, FText2, wrap);
}

TileControl::TileControl(QWidget *parent, const QString &name) : QWidget(parent), Control(this, name)
{
    setAutoFillBackground(true);
}

void TileControl::SetTitle(const QString &title)
{
    FTitle = title;
    Relayout(true);
    update();
}

int TileControl::AddGroup() { return FGroupCount++; }

TileItem *TileControl::AddItem(int group, const QString &name, const QString &caption,
                               TileItem::Size size, const QString &text2)
{
    auto *item = new TileItem(this, group, name, caption, size);
    item->SetText2(text2);
    // Tiles stay in group order whatever the order of the calls.
    const auto at = std::upper_bound(FItems.begin(), FItems.end(), group,
                                     [](int g, const TileItem *t) { return g < t->FGroup; });
    FItems.insert(at, item);
    Relayout(true);
    return item;
}

int TileControl::Top() const { return FTitle.isEmpty() ? kMargin : kMargin + kTitleHeight; }

int TileControl::Relayout(bool place) const
{
    const int rows = std::clamp((height() - Top() - kMargin + kGap) / (kCell + kGap), 1, 2);
    int x = kMargin;
    std::size_t i = 0;
    for (int group = 0; group < FGroupCount; ++group) {
        // Cells of the group, column after column; small tiles share one.
        int row = 0;
        int columnWidth = 0;
        bool any = false;
        while (i < FItems.size() && FItems[i]->FGroup == group) {
            any = true;
            const int y = Top() + row * (kCell + kGap);
            TileItem *item = FItems[i];
            int width = item->width();
            if (item->FSize == TileItem::Size::Small) {
                int quarter = 0;
                while (quarter < 4 && i < FItems.size() && FItems[i]->FGroup == group &&
                       FItems[i]->FSize == TileItem::Size::Small) {
                    if (place)
                        FItems[i]->move(x + (quarter % 2) * (kUnit + kGap),
                                        y + (quarter / 2) * (kUnit + kGap));
                    ++quarter;
                    ++i;
                }
                width = quarter > 1 ? kCell : kUnit;
            } else {
                if (place)
                    item->move(x, y);
                ++i;
            }
            columnWidth = std::max(columnWidth, width);
            if (++row == rows) {
                x += columnWidth + kGap;
                row = 0;
                columnWidth = 0;
            }
        }
        if (row > 0)
            x += columnWidth + kGap;
        if (any)
            x += kGroupGap - kGap;
    }
    return x - (kGroupGap - kGap) + kMargin;
}

QSize TileControl::sizeHint() const
{
    return {Relayout(false), Top() + 2 * kCell + kGap + kMargin};
}

void TileControl::paintEvent(QPaintEvent *)
{
    if (FTitle.isEmpty())
        return;
    QPainter p(this);
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    p.setFont(f);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(kMargin, kMargin, width() - 2 * kMargin, kTitleHeight - 6),
               Qt::AlignLeft | Qt::AlignVCenter, FTitle);
}

void TileControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Relayout(true);
}

} // namespace ui
