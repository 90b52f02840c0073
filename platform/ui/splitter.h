#pragma once
// A splitter between two or more panes, with a hint on its handles and an
// event for the moves the user makes (moves made by code fire nothing).

#include <QSplitter>
#include <functional>

#include "platform/ui/control.h"

namespace ui {

class Splitter : public QSplitter, public Control {
public:
    Splitter(QWidget *parent, const QString &name, Qt::Orientation orientation);

    void SetHint(const QString &hint);
    // Moves handle index to pos, as the user's drag does.
    void Drag(int pos, int index = 1) { moveSplitter(pos, index); }

    std::function<void()> OnMoved;

protected:
    QSplitterHandle *createHandle() override;

private:
    QString FHint;
};

} // namespace ui
