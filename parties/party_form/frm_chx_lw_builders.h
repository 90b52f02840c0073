#pragma once
// Small builders the pages of the customer and supplier form share.

#include <QBoxLayout>
#include <QFont>
#include <QPalette>

#include "platform/ui/buttons.h"
#include "platform/ui/text_controls.h"

namespace tiers::construction {

inline ui::Label *Entete(QWidget *parent, const QString &name)
{
    auto *l = new ui::Label(parent, name);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    l->setFont(f);
    l->setAutoFillBackground(true);
    l->setBackgroundRole(QPalette::Mid);
    l->setMinimumHeight(26);
    return l;
}

inline ui::SpeedButton *Bouton(QWidget *parent, QBoxLayout *row, const QString &name, const QString &caption)
{
    auto *b = new ui::SpeedButton(parent, name, caption);
    b->setMinimumHeight(28);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    row->addWidget(b);
    return b;
}

// A bound edit the user never sees: the carrier of a control that is no edit.
inline ui::Edit *Porteur(QWidget *parent, const QString &name, int position)
{
    auto *e = new ui::Edit(parent, name);
    e->Tag = position;
    e->hide();
    return e;
}

} // namespace tiers::construction
