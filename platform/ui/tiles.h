#pragma once
// A tile control: a title and groups of tiles laid left to right, each
// group filling columns of up to two rows of cells. A regular tile fills a
// cell, a large one two cells side by side, and four small tiles share a
// cell. A tile shows its caption and, under it, a second text.

#include <QAbstractButton>
#include <QColor>
#include <functional>
#include <vector>

#include "platform/ui/control.h"

namespace ui {

class TileControl;

class TileItem : public QAbstractButton, public Control {
public:
    enum class Size { Small, Regular, Large };

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption);
    QString Text2() const { return FText2; }
    void SetText2(const QString &text);
    Size TileSize() const { return FSize; }
    void SetTileSize(Size size);
    QColor Color() const { return FColor; }
    void SetColor(const QColor &color);
    int Group() const { return FGroup; }
    void Click() { click(); }

    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    friend class TileControl;
    TileItem(TileControl *tiles, int group, const QString &name, const QString &caption, Size size);

    TileControl *FTiles;
    int FGroup;
    Size FSize;
    QString FText2;
    QColor FColor;
};

class TileControl : public QWidget, public Control {
public:
    TileControl(QWidget *parent, const QString &name);

    QString Title() const { return FTitle; }
    void SetTitle(const QString &title);

    // A new group, after the others; its index.
    int AddGroup();
    int GroupCount() const { return FGroupCount; }
    TileItem *AddItem(int group, const QString &name, const QString &caption,
                      TileItem::Size size = TileItem::Size::Regular, const QString &text2 = {});
    // Every tile, group after group, in the order added.
    const std::vector<TileItem *> &Items() const { return FItems; }

    // Side of a small tile and the gap between tiles; a regular tile is
    // two small ones and a gap wide.
    static constexpr int kUnit = 70;
    static constexpr int kGap = 6;
    static constexpr int kGroupGap = 26;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TileItem;
    // The width the tiles take; places them when place is true.
    int Relayout(bool place) const;
    int Top() const;

    QString FTitle;
    int FGroupCount = 0;
    std::vector<TileItem *> FItems;
};

} // namespace ui
