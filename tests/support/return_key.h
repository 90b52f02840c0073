#pragma once
// Return typed with the focus on each button of a form, as a user tabbing to
// a button and pressing Return does.

#include <QStringList>
#include <QTest>
#include <functional>
#include <utility>
#include <vector>

#include "platform/ui/buttons.h"
#include "platform/ui/form.h"

// For each enabled button that Form shows, in creation order:
// "focused > clicked, ...", the buttons that Return clicked. The OnClick
// handlers of the buttons are set aside meanwhile, so that none runs.
inline QStringList ReturnOnEachButton(ui::Form &Form)
{
    struct Watched {
        QAbstractButton *Widget;
        std::function<void()> *OnClick;
        std::function<void()> Handler;
        QMetaObject::Connection Recorder;
    };
    QStringList clicked;
    std::vector<Watched> buttons;
    for (QAbstractButton *b : Form.findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(&Form) || !b->isEnabled())
            continue;
        std::function<void()> *onClick = nullptr;
        if (auto *p = dynamic_cast<ui::Button *>(b))
            onClick = &p->OnClick;
        else if (auto *s = dynamic_cast<ui::SpeedButton *>(b))
            onClick = &s->OnClick;
        else
            continue;
        buttons.push_back({b, onClick, std::exchange(*onClick, {}),
                           QObject::connect(b, &QAbstractButton::clicked, b,
                                            [&clicked, b] { clicked << b->objectName(); })});
    }
    QStringList result;
    for (const Watched &w : buttons) {
        clicked.clear();
        w.Widget->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Form.focusWidget(), Qt::Key_Return);
        result << w.Widget->objectName() + QStringLiteral(" > ") + clicked.join(QStringLiteral(", "));
    }
    for (Watched &w : buttons) {
        *w.OnClick = std::move(w.Handler);
        QObject::disconnect(w.Recorder);
    }
    return result;
}
