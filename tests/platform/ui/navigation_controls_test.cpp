#include <QCoreApplication>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/ui/form.h"
#include "platform/ui/nav_bar.h"
#include "platform/ui/splitter.h"
#include "platform/ui/tiles.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Size = ui::TileItem::Size;

TEST(NavBarTest, OneTopLevelGroupIsActiveAtATime)
{
    ui::Form form;
    auto *bar = new ui::NavBar(&form, u"Bar"_s);
    ui::NavBarGroup *first = bar->AddGroup(u"G1"_s, u"Premier"_s);
    ui::NavBarGroup *second = bar->AddGroup(u"G2"_s, u"Second"_s);
    ui::NavBarItem *item = first->AddChildGroup(u"C1"_s, u"ENFANT"_s)->AddItem(u"I1"_s, u"Élément"_s);
    EXPECT_EQ(bar->ActiveGroup(), first);
    EXPECT_EQ(form.FindComponent(u"I1"_s), item);
    EXPECT_EQ(item->Caption(), u"Élément"_s);

    std::vector<ui::NavBarGroup *> clicked;
    bar->OnGroupClick = [&](ui::NavBarGroup *g) {
        EXPECT_EQ(bar->ActiveGroup(), g); // active before the event runs
        clicked.push_back(g);
    };
    bar->ClickGroup(second);
    bar->SetActiveGroup(first); // by code: no event
    EXPECT_EQ(clicked, std::vector<ui::NavBarGroup *>{second});
    EXPECT_EQ(bar->ActiveGroup(), first);
    // A child group is never a page of its own.
    bar->SetActiveGroup(first->ChildGroups().front());
    EXPECT_EQ(bar->ActiveGroup(), first);

    int clicks = 0;
    item->OnClick = [&] { ++clicks; };
    item->Click();
    EXPECT_EQ(clicks, 1);

    bar->SetPainterSkin(u"Inconnu"_s);
    EXPECT_EQ(bar->PainterSkin(), u"Inconnu"_s);
}

// Whether any two tiles of the control overlap.
bool Chevauchement(const ui::TileControl &tiles)
{
    const auto &items = tiles.Items();
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = i + 1; j < items.size(); ++j)
            if (items[i]->geometry().intersects(items[j]->geometry()))
                return true;
    return false;
}

TEST(TileControlTest, TilesOfEachGroupFollowTheOthersWithoutOverlap)
{
    ui::Form form;
    auto *tiles = new ui::TileControl(&form, u"Tiles"_s);
    tiles->resize(1200, 340);
    form.show(); // resizing a shown control lays it out again at once
    const int g0 = tiles->AddGroup(), g1 = tiles->AddGroup(), g2 = tiles->AddGroup();
    ui::TileItem *large = tiles->AddItem(g1, u"T5"_s, u"Grande"_s, Size::Regular, u"texte"_s);
    tiles->AddItem(g0, u"T0"_s, u"Facture"_s);
    for (int i = 1; i <= 4; ++i)
        tiles->AddItem(g0, u"T%1"_s.arg(i), u"Petite"_s, Size::Small);
    ui::TileItem *last = tiles->AddItem(g2, u"T6"_s, u"Seule"_s, Size::Small);
    // Group order, whatever the order of the calls.
    EXPECT_EQ(tiles->Items().front()->Name(), u"T0"_s);
    EXPECT_EQ(tiles->Items()[5], large);
    EXPECT_FALSE(Chevauchement(*tiles));
    // Four small tiles share the cell under the regular one.
    EXPECT_EQ(tiles->Items()[1]->x(), tiles->Items()[0]->x());
    EXPECT_EQ(tiles->Items()[2]->y(), tiles->Items()[1]->y());
    EXPECT_GT(tiles->Items()[3]->y(), tiles->Items()[1]->y());

    const int before = last->x();
    large->SetTileSize(Size::Large);
    EXPECT_EQ(large->width(), 2 * large->height() + ui::TileControl::kGap);
    EXPECT_FALSE(Chevauchement(*tiles));
    EXPECT_GT(last->x(), before);
    EXPECT_GE(tiles->sizeHint().width(), last->geometry().right());

    // A title moves every tile down; a low control puts them in one row.
    tiles->SetTitle(u"Titre"_s);
    EXPECT_GT(tiles->Items().front()->y(), 12);
    tiles->resize(1200, 200);
    EXPECT_EQ(tiles->Items()[1]->y(), tiles->Items()[0]->y());
    EXPECT_FALSE(Chevauchement(*tiles));
}

TEST(SplitterTest, OnlyTheUsersMovesFireTheEvent)
{
    ui::Form form;
    auto *layout = new QVBoxLayout(&form);
    auto *splitter = new ui::Splitter(&form, u"Split"_s, Qt::Vertical);
    splitter->SetHint(u"Redimensionner"_s);
    splitter->addWidget(new QWidget);
    splitter->addWidget(new QWidget);
    layout->addWidget(splitter);
    form.resize(300, 400);
    form.show();
    QCoreApplication::processEvents();
    int moves = 0;
    splitter->OnMoved = [&] { ++moves; };
    splitter->setSizes({100, 200});
    EXPECT_EQ(moves, 0);
    splitter->Drag(150);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(splitter->sizes().front(), 150);
    EXPECT_EQ(splitter->handle(1)->toolTip(), u"Redimensionner"_s);
}

} // namespace
