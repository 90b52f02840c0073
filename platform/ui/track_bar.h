#pragma once
// A horizontal track bar over a range of integers, one tick a step. Its
// change event runs at each change of position, by the user or by code, as
// the cards rely on to redraw what the position shows.

#include <QSlider>
#include <functional>

#include "platform/ui/control.h"

namespace ui {

class TrackBar : public QSlider, public Control {
public:
    TrackBar(QWidget *parent, const QString &name, int min = 0, int max = 10);

    int Position() const { return value(); }
    // Kept within the range, as the user's moves are.
    void SetPosition(int position) { setValue(position); }
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    void SetRange(int min, int max) { setRange(min, max); }

    std::function<void()> OnChange;
};

} // namespace ui
