#include "platform/ui/nav_bar.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/ui/handler.h"

using namespace Qt::Literals::StringLiterals;

namespace ui {

namespace {

// Colours of a painter skin: head of the bar, group buttons (top, bottom),
// the active one, child group headers, text.
struct NavColours {
    const char *Title, *ButtonTop, *ButtonBottom, *Active, *Header, *Text, *Border;
};

NavColours ColoursOf(const QString &skin)
{
    if (skin == u"SevenClassic")
        return {"#dbe6f4", "#f7fafd", "#dbe6f4", "#fbe3a6", "#c9daf0", "#1e395b", "#a7bcd6"};
    if (skin == u"Office2007Blue")
        return {"#bfdbff", "#e3efff", "#b8d3f7", "#ffd66b", "#c4ddff", "#15428b", "#8db2e3"};
    return {"#e4e4e4", "#fafafa", "#e6e6e6", "#d4d4d4", "#dadada", "#202020", "#bdbdbd"};
}

void Repolish(QWidget *w)
{
    w->style()->unpolish(w);
    w->style()->polish(w);
}

} // namespace

NavBarItem::NavBarItem(NavBarGroup *group, const QString &name, const QString &caption)
    : QPushButton(caption, group), Control(this, name)
{
    setFlat(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setProperty("navRole", u"item"_s);
    QObject::connect(this, &QPushButton::clicked, this, [this] { Fire(OnClick); });
}

void NavBarItem::enterEvent(QEnterEvent *event)
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QPushButton::enterEvent(event);
}

void NavBarItem::leaveEvent(QEvent *event)
{
    QFont f = font();
    f.setUnderline(false);
    setFont(f);
    QPushButton::leaveEvent(event);
}

NavBarGroup::NavBarGroup(NavBar *bar, NavBarGroup *parentGroup, QWidget *parent,
                         const QString &name, const QString &caption)
    : QWidget(parent), Control(this, name), FBar(bar), FParentGroup(parentGroup), FCaption(caption)
{
    FLayout = new QVBoxLayout(this);
    if (parentGroup) {
        FLayout->setContentsMargins(0, 0, 0, 6);
        FLayout->setSpacing(0);
        FHeader = new QLabel(caption, this);
        FHeader->setProperty("navRole", u"header"_s);
        FLayout->addWidget(FHeader);
    } else {
        FLayout->setContentsMargins(2, 4, 2, 4);
        FLayout->setSpacing(2);
        FLayout->addStretch(1);
    }
}

void NavBarGroup::SetCaption(const QString &caption)
{
    FCaption = caption;
    if (FHeader)
        FHeader->setText(caption);
    if (FButton)
        FButton->setText(caption);
    if (FBar->FActive == this)
        FBar->FTitle->setText(caption);
}

NavBarGroup *NavBarGroup::AddChildGroup(const QString &name, const QString &caption)
{
    auto *child = new NavBarGroup(FBar, this, this, name, caption);
    FLayout->insertWidget(FLayout->count() - 1, child);
    FChildren.push_back(child);
    return child;
}

NavBarItem *NavBarGroup::AddItem(const QString &name, const QString &caption)
{
    auto *item = new NavBarItem(this, name, caption);
    FLayout->addWidget(item);
    FItems.push_back(item);
    return item;
}

void NavBarGroup::SetControl(QWidget *control)
{
    control->setParent(this);
    FLayout->insertWidget(FLayout->count() - 1, control);
}

void NavBarGroup::SetGroupVisible(bool visible)
{
    FGroupVisible = visible;
    if (FButton)
        FButton->setVisible(visible);
}

NavBar::NavBar(QWidget *parent, const QString &name) : QWidget(parent), Control(this, name)
{
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FTitle = new QLabel(this);
    FTitle->setProperty("navRole", u"title"_s);
    layout->addWidget(FTitle);
    FPages = new QStackedWidget(this);
    layout->addWidget(FPages, 1);
    auto *buttons = new QWidget(this);
    FButtons = new QVBoxLayout(buttons);
    FButtons->setContentsMargins(0, 0, 0, 0);
    FButtons->setSpacing(0);
    layout->addWidget(buttons);
    SetPainterSkin(u"Basic"_s);
}

NavBarGroup *NavBar::AddGroup(const QString &name, const QString &caption)
{
    auto *group = new NavBarGroup(this, nullptr, this, name, caption);
    auto *page = new QScrollArea(FPages);
    page->setWidgetResizable(true);
    page->setFrameShape(QFrame::NoFrame);
    page->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page->setWidget(group);
    group->FPage = page;
    FPages->addWidget(page);

    group->FButton = new QPushButton(this);
    group->FButton->setText(caption);
    group->FButton->setProperty("navRole", u"group"_s);
    group->FButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    group->FButton->setCursor(Qt::PointingHandCursor);
    QObject::connect(group->FButton, &QPushButton::clicked, this, [this, group] { ClickGroup(group); });
    FButtons->addWidget(group->FButton);
    FGroups.push_back(group);
    if (!FActive)
        SetActiveGroup(group);
    return group;
}

void NavBar::SetActiveGroup(NavBarGroup *group)
{
    if (!group || group->FParentGroup)
        return;
    FActive = group;
    FPages->setCurrentWidget(group->FPage);
    FTitle->setText(group->FCaption);
    for (NavBarGroup *g : FGroups) {
        g->FButton->setProperty("active", g == group);
        Repolish(g->FButton);
    }
}

void NavBar::ClickGroup(NavBarGroup *group)
{
    SetActiveGroup(group);
    Fire(OnGroupClick, group);
}

void NavBar::SetPainterSkin(const QString &skin)
{
    FSkin = skin;
    Restyle();
}

void NavBar::Restyle()
{
    const NavColours c = ColoursOf(FSkin);
    setStyleSheet(QStringLiteral(
                      "QLabel[navRole=\"title\"] { background: %1; color: %6; font-weight: bold;"
                      " font-size: 11pt; padding: 6px 8px; border-bottom: 1px solid %7; }"
                      "QPushButton[navRole=\"group\"] { background: qlineargradient(x1:0, y1:0,"
                      " x2:0, y2:1, stop:0 %2, stop:1 %3); color: %6; font-weight: bold;"
                      " text-align: left; padding: 6px 8px; border: none;"
                      " border-top: 1px solid %7; }"
                      "QPushButton[navRole=\"group\"][active=\"true\"] { background: %4; }"
                      "QLabel[navRole=\"header\"] { background: %5; color: %6; font-weight: bold;"
                      " padding: 3px 6px; }"
                      "QPushButton[navRole=\"item\"] { color: %6; text-align: left;"
                      " padding: 2px 0px 2px 8px; border: none; }"
                      "QPushButton[navRole=\"item\"]:disabled { color: #9a9a9a; }")
                      .arg(QLatin1String(c.Title), QLatin1String(c.ButtonTop),
                           QLatin1String(c.ButtonBottom), QLatin1String(c.Active),
                           QLatin1String(c.Header), QLatin1String(c.Text),
                           QLatin1String(c.Border)));
}

} // namespace ui
