#include "platform/ui/track_bar.h"

#include "platform/ui/handler.h"

namespace ui {

TrackBar::TrackBar(QWidget *parent, const QString &name, int min, int max)
    : QSlider(Qt::Horizontal, parent), Control(this, name)
{
    setRange(min, max);
    setSingleStep(1);
    setPageStep(1);
    setTickInterval(1);
    setTickPosition(QSlider::TicksBelow);
    QObject::connect(this, &QSlider::valueChanged, this, [this] { Fire(OnChange); });
}

} // namespace ui
