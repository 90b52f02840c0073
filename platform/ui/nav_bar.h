#pragma once
// A navigation bar in the navigation-pane style: top-level groups, one active
// at a time, whose header buttons are stacked at the foot of the bar; the
// active group shows its caption at the head of the bar and, under it, its
// child groups with their items, or a control of its own in their place.
// Groups and items are shown in the order they were added.

#include <QPushButton>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/ui/control.h"

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace ui {

class NavBar;
class NavBarGroup;

// An item of a child group: a link-like button, underlined under the mouse.
class NavBarItem : public QPushButton, public Control {
public:
    NavBarItem(NavBarGroup *group, const QString &name, const QString &caption);

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption) { setText(caption); }
    void Click() { click(); }

    std::function<void()> OnClick;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
};

class NavBarGroup : public QWidget, public Control {
public:
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &caption);

    // Child groups belong to a top-level group, items to a child group.
    NavBarGroup *AddChildGroup(const QString &name, const QString &caption);
    NavBarItem *AddItem(const QString &name, const QString &caption);
    // A control shown in the group in place of child groups.
    void SetControl(QWidget *control);

    const std::vector<NavBarGroup *> &ChildGroups() const { return FChildren; }
    const std::vector<NavBarItem *> &Items() const { return FItems; }
    NavBarGroup *ParentGroup() const { return FParentGroup; }

    // Whether a top-level group is offered at all (its header button shows).
    bool GroupVisible() const { return FGroupVisible; }
    void SetGroupVisible(bool visible);

private:
    friend class NavBar;
    NavBarGroup(NavBar *bar, NavBarGroup *parentGroup, QWidget *parent, const QString &name,
                const QString &caption);

    NavBar *FBar;
    NavBarGroup *FParentGroup;
    QString FCaption;
    QLabel *FHeader = nullptr;        // child groups
    QPushButton *FButton = nullptr;   // top-level groups, at the foot of the bar
    QWidget *FPage = nullptr;         // top-level groups, in the bar's pages
    QVBoxLayout *FLayout;
    std::vector<NavBarGroup *> FChildren;
    std::vector<NavBarItem *> FItems;
    bool FGroupVisible = true;
};

class NavBar : public QWidget, public Control {
public:
    NavBar(QWidget *parent, const QString &name);

    NavBarGroup *AddGroup(const QString &name, const QString &caption);
    const std::vector<NavBarGroup *> &Groups() const { return FGroups; }

    NavBarGroup *ActiveGroup() const { return FActive; }
    void SetActiveGroup(NavBarGroup *group);
    // Clicks the header button of a top-level group, as the user does.
    void ClickGroup(NavBarGroup *group);

    // The painter's skin: "Basic", "SevenClassic" or "Office2007Blue"; any
    // other name paints as "Basic" but is kept.
    QString PainterSkin() const { return FSkin; }
    void SetPainterSkin(const QString &skin);

    // The user clicked the header of a top-level group (it is active now).
    std::function<void(NavBarGroup *)> OnGroupClick;

private:
    friend class NavBarGroup;
    void Restyle();

    QLabel *FTitle;
    QStackedWidget *FPages;
    QVBoxLayout *FButtons;
    std::vector<NavBarGroup *> FGroups;
    NavBarGroup *FActive = nullptr;
    QString FSkin;
};

} // namespace ui
