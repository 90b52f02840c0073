/*
 * Builds small sets of named controls for forms. The group builders return a widget with its
 * layout already installed, while the row builders return a layout without a parent, whose buttons
 * are created on the given widget. The caller still has to place either result in a layout of its
 * own. Output pointers are written unchecked, so none may be null.
 */
#include "platform/ui/form_builders.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>
#include <tuple>

#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/text_controls.h"

namespace ui {

GroupBox *RadioGroup(QWidget *parent, const QString &name, const QString &caption,
                     std::initializer_list<std::pair<RadioButton **, NameCaption>> choices,
                     bool vertical)
{
    auto *g = new GroupBox(parent, name, caption);
    // The two layout classes are siblings, so one branch is cast to their common base for the
    // conditional to compile.
    QBoxLayout *l = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(g)) : new QHBoxLayout(g);
    for (const auto &[button, text] : choices) {
        *button = new RadioButton(g, text.first, text.second);
        l->addWidget(*button);
    }
    // Spare width gathers after the last choice; a vertical group gets no such stretch.
    if (!vertical)
        l->addStretch(1);
    return g;
}

GroupBox *CheckGroup(QWidget *parent, const QString &name, const QString &caption,
                     std::initializer_list<std::pair<CheckBox **, NameCaption>> boxes)
{
    auto *g = new GroupBox(parent, name, caption);
    auto *l = new QHBoxLayout(g);
    for (const auto &[box, text] : boxes) {
        *box = new CheckBox(g, text.first, text.second);
        l->addWidget(*box);
    }
    l->addStretch(1);
    return g;
}

QHBoxLayout *ButtonRow(QWidget *parent, std::initializer_list<std::pair<Button **, NameCaption>> buttons)
{
    auto *row = new QHBoxLayout;
    // The stretch comes first, so it takes the spare width and pushes the buttons right.
    row->addStretch(1);
    for (const auto &[button, text] : buttons)
        *button = new Button(parent, text.first, text.second);
    for (const auto &[button, text] : buttons)
        row->addWidget(*button);
    return row;
}

QHBoxLayout *CancelApplyBar(QWidget *parent, std::pair<SpeedButton **, NameCaption> cancel,
                            std::pair<SpeedButton **, NameCaption> apply)
{
    auto *row = new QHBoxLayout;
    // Both tuples must have the same type to form one list; their order puts cancel leftmost.
    for (const auto &[button, text, icon] : {std::tuple{cancel.first, cancel.second, QStyle::SP_DialogCancelButton},
                                             std::tuple{apply.first, apply.second, QStyle::SP_DialogApplyButton}}) {
        *button = new SpeedButton(parent, text.first, text.second);
        (*button)->setIcon(parent->style()->standardIcon(icon));
        (*button)->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        row->addWidget(*button);
    }
    row->addStretch();
    return row;
}

Label *WrappedLabel(QWidget *parent, const QString &name, const QString &caption)
{
    auto *label = new Label(parent, name, caption);
    // Wrapping makes the label's height depend on the width its layout gives it.
    label->setWordWrap(true);
    return label;
}

} // namespace ui
