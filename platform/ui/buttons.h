#pragma once
// Push buttons and speed buttons (a tool button that may drop down a menu).

#include <QPushButton>
#include <QToolButton>
#include <functional>

#include "platform/ui/control.h"

namespace ui {

class PopupMenu;

class Button : public QPushButton, public Control {
public:
    Button(QWidget *parent, const QString &name, const QString &caption = {});

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption) { setText(caption); }
    // The picture of the button, as an index in its form's image list.
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index) { FImageIndex = index; }
    // Runs the click event as a click of the user does.
    void Click() { click(); }
    // A button that leaves its form (abandon, close) takes no focus when
    // clicked, so the field being typed in is not left and runs no check.
    void SetLeavesForm(bool leaves) { setFocusPolicy(leaves ? Qt::TabFocus : Qt::StrongFocus); }

    std::function<void()> OnClick;

private:
    int FImageIndex = -1;
};

class SpeedButton : public QToolButton, public Control {
public:
    SpeedButton(QWidget *parent, const QString &name, const QString &caption = {});

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption) { setText(caption); }
    // A menu dropped down from the button's arrow; its face still clicks.
    void SetDropDownMenu(PopupMenu *menu);
    void Click() { click(); }

    std::function<void()> OnClick;
};

} // namespace ui
