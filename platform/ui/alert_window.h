#pragma once
// The alert window: a small pop-up with a caption, a close button and a bold,
// centred, wrapped text, shown in the bottom-right corner of the main window
// (of the screen without one). It takes no focus and blocks nothing; it stays
// until closed or popped up again with another text.

#include <QWidget>

#include "platform/ui/control.h"

class QLabel;

namespace ui {

class AlertWindow : public QWidget, public Control {
public:
    // parent only owns the window; it still pops up on its own.
    AlertWindow(QWidget *parent, const QString &name, QSize size = QSize(333, 178));

    QString Caption() const;
    void SetCaption(const QString &caption);
    // Lines are separated by "\r", as the program's messages write them.
    QString Text() const { return FText; }
    void SetText(const QString &text);
    // A beep when the window pops up.
    bool Sound() const { return FSound; }
    void SetSound(bool sound) { FSound = sound; }

    void Popup();
    void ClosePopup() { hide(); }
    bool Showing() const { return isVisible(); }
    // How many times the window popped up: what tests look at.
    int PopupCount() const { return FPopups; }

private:
    QLabel *FCaption, *FLabel;
    QString FText;
    bool FSound = false;
    int FPopups = 0;
};

} // namespace ui
