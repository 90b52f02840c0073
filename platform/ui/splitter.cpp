#include "platform/ui/splitter.h"

#include "platform/ui/handler.h"

namespace ui {

Splitter::Splitter(QWidget *parent, const QString &name, Qt::Orientation orientation)
    : QSplitter(orientation, parent), Control(this, name)
{
    setChildrenCollapsible(false);
    QObject::connect(this, &QSplitter::splitterMoved, this, [this] { Fire(OnMoved); });
}

void Splitter::SetHint(const QString &hint)
{
    FHint = hint;
    for (int i = 0; i < count(); ++i)
        handle(i)->setToolTip(hint);
}

QSplitterHandle *Splitter::createHandle()
{
    QSplitterHandle *h = QSplitter::createHandle();
    h->setToolTip(FHint);
    return h;
}

} // namespace ui
