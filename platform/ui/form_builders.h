#pragma once
// Pieces that form builders repeat: a group of exclusive choices, a group of
// check boxes, a wrapped text, a row of buttons. Each control is created in
// its group or row and handed back through the pointer given with its name
// and caption.

#include <QString>
#include <initializer_list>
#include <utility>

class QHBoxLayout;
class QWidget;

namespace ui {

class Button;
class CheckBox;
class GroupBox;
class Label;
class RadioButton;
class SpeedButton;

// A name and a caption.
using NameCaption = std::pair<QString, QString>;

// Two or three exclusive choices side by side (or one under the other) in a
// group of their own.
GroupBox *RadioGroup(QWidget *parent, const QString &name, const QString &caption,
                     std::initializer_list<std::pair<RadioButton **, NameCaption>> choices,
                     bool vertical = false);

// Check boxes side by side in a group of their own.
GroupBox *CheckGroup(QWidget *parent, const QString &name, const QString &caption,
                     std::initializer_list<std::pair<CheckBox **, NameCaption>> boxes);

// Buttons side by side at the right of a row, as the small forms have their
// "Abandon" and "Valider" above their fields.
QHBoxLayout *ButtonRow(QWidget *parent, std::initializer_list<std::pair<Button **, NameCaption>> buttons);

// A dialog's cancelling and confirming tool buttons at the left of a row,
// with the style's cancel and apply icons and their captions beside them, as
// the request dialogs have them above their pages.
QHBoxLayout *CancelApplyBar(QWidget *parent, std::pair<SpeedButton **, NameCaption> cancel,
                            std::pair<SpeedButton **, NameCaption> apply);

// A label whose text wraps at its width.
Label *WrappedLabel(QWidget *parent, const QString &name, const QString &caption);

} // namespace ui
