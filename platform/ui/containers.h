#pragma once
// Page controls with their pages, group boxes and panels.

#include <QFrame>
#include <QGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <functional>

#include "platform/ui/control.h"

class QBoxLayout;

namespace ui {

class Label;
class TabSheet;

class PageControl : public QTabWidget, public Control {
public:
    PageControl(QWidget *parent, const QString &name);

    TabSheet *ActivePage() const;
    void SetActivePage(TabSheet *page);
    int ActivePageIndex() const { return currentIndex(); }
    void SetActivePageIndex(int index);
    int PageCount() const { return count(); }
    TabSheet *Page(int index) const;
    // Pages that show no tabs are switched by code only.
    void SetTabsVisible(bool visible);
    bool TabsVisible() const { return !tabBar()->isHidden(); }

    std::function<void()> OnChange; // the user went to another page

private:
    friend class TabSheet;
    // Runs a change made by code, which fires no change event.
    template <typename F>
    void ByCode(F change)
    {
        const bool outer = FByCode;
        FByCode = true;
        change();
        FByCode = outer;
    }
    bool FByCode = false;
};

// A page of a page control: create it with the page control as its parent.
class TabSheet : public QWidget, public Control {
public:
    TabSheet(PageControl *pages, const QString &name, const QString &caption = {});

    QString Caption() const;
    void SetCaption(const QString &caption);
    // Whether the page has a tab of its own.
    bool TabVisible() const;
    void SetTabVisible(bool visible);
    int PageIndex() const;

private:
    PageControl *FPages;
};

class GroupBox : public QGroupBox, public Control {
public:
    GroupBox(QWidget *parent, const QString &name, const QString &caption = {});
    QString Caption() const { return title(); }
    void SetCaption(const QString &caption) { setTitle(caption); }
};

class Panel : public QFrame, public Control {
public:
    Panel(QWidget *parent, const QString &name);
};

// The framed strip with one bold caption that a small dialog opens with,
// added to the dialog's layout.
struct CaptionStrip {
    Panel *panel;
    Label *label;
};
CaptionStrip AddCaptionStrip(QWidget *dialog, QBoxLayout &layout, const QString &panelName,
                             const QString &labelName, const QString &caption);

} // namespace ui
