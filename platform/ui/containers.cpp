#include "platform/ui/containers.h"

#include <QVBoxLayout>

#include "platform/ui/handler.h"
#include "platform/ui/text_controls.h"

namespace ui {

PageControl::PageControl(QWidget *parent, const QString &name)
    : QTabWidget(parent), Control(this, name)
{
    QObject::connect(this, &QTabWidget::currentChanged, this, [this] {
        if (!FByCode)
            Fire(OnChange);
    });
}

TabSheet *PageControl::ActivePage() const { return Page(currentIndex()); }

void PageControl::SetActivePage(TabSheet *page) { SetActivePageIndex(indexOf(page)); }

void PageControl::SetActivePageIndex(int index)
{
    ByCode([&] { setCurrentIndex(index); });
}

void PageControl::SetTabsVisible(bool visible)
{
    // The tab bar is the page control's focus proxy: hidden, it would still
    // be Tab's next stop, and Tab would go nowhere.
    tabBar()->setHidden(!visible);
    tabBar()->setFocusPolicy(visible ? Qt::TabFocus : Qt::NoFocus);
}

TabSheet *PageControl::Page(int index) const { return dynamic_cast<TabSheet *>(widget(index)); }

TabSheet::TabSheet(PageControl *pages, const QString &name, const QString &caption)
    : QWidget(pages), Control(this, name), FPages(pages)
{
    pages->ByCode([&] { pages->addTab(this, caption); });
}

QString TabSheet::Caption() const { return FPages->tabText(PageIndex()); }

void TabSheet::SetCaption(const QString &caption) { FPages->setTabText(PageIndex(), caption); }

bool TabSheet::TabVisible() const { return FPages->isTabVisible(PageIndex()); }

void TabSheet::SetTabVisible(bool visible)
{
    FPages->ByCode([&] { FPages->setTabVisible(PageIndex(), visible); });
}

int TabSheet::PageIndex() const { return FPages->indexOf(const_cast<TabSheet *>(this)); }

GroupBox::GroupBox(QWidget *parent, const QString &name, const QString &caption)
    : QGroupBox(caption, parent), Control(this, name)
{
}

Panel::Panel(QWidget *parent, const QString &name) : QFrame(parent), Control(this, name) {}

CaptionStrip AddCaptionStrip(QWidget *dialog, QBoxLayout &layout, const QString &panelName,
                             const QString &labelName, const QString &caption)
{
    auto *panel = new Panel(dialog, panelName);
    panel->setFrameShape(QFrame::StyledPanel);
    auto *strip = new QVBoxLayout(panel);
    auto *label = new Label(panel, labelName, caption);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    strip->addWidget(label);
    layout.addWidget(panel);
    return {panel, label};
}

} // namespace ui
