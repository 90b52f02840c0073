#pragma once
// A panel that floats over its parent under a caption strip of its own: the
// user moves it by dragging the strip, and closes, maximises or minimises it
// with the strip's buttons. What a button does is left to the owner
// (OnButtonClick); the panel only hides itself on close when the owner sets
// no handler. Contents go in Client(), laid out by the owner.

#include <QFrame>
#include <functional>

#include "platform/ui/control.h"

class QToolButton;

namespace ui {

class CaptionPanel : public QFrame, public Control {
public:
    enum class CaptionButton { Close, Maximize, Minimize };

    CaptionPanel(QWidget *parent, const QString &name, const QString &caption = {});

    QString Caption() const;
    void SetCaption(const QString &caption);
    QWidget *Client() const { return FClient; }
    QToolButton *Button(CaptionButton button) const;

    // Places the panel, in its parent's coordinates.
    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }
    int Left() const { return x(); }
    int Top() const { return y(); }

    static constexpr int kCaptionHeight = 20;

    std::function<void(CaptionButton)> OnButtonClick;
    // Runs once the user lets go of the strip after moving the panel.
    std::function<void()> OnEndAutoDrag;

private:
    class Strip;
    class Title;
    Strip *FStrip;
    Title *FCaption;
    QWidget *FClient;
    QToolButton *FButtons[3];
};

} // namespace ui
