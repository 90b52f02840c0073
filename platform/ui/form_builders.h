#pragma once
// Pieces that form builders repeat: a group of exclusive choices, a group of
// check boxes, a wrapped text. Each control is created in its group and
// handed back through the pointer given with its name and caption.

#include <QString>
#include <initializer_list>
#include <utility>

class QWidget;

namespace ui {

class CheckBox;
class GroupBox;
class Label;
class RadioButton;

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

// A label whose text wraps at its width.
Label *WrappedLabel(QWidget *parent, const QString &name, const QString &caption);

} // namespace ui
