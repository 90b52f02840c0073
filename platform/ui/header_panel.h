#pragma once
// A panel with a caption strip along its top. Its contents are placed by
// its owner, under the strip (kHeaderHeight).

#include "platform/ui/containers.h"

namespace ui {

class HeaderPanel : public GroupBox {
public:
    HeaderPanel(QWidget *parent, const QString &name, const QString &caption = {});

    static constexpr int kHeaderHeight = 22;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace ui
