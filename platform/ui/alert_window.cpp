#include "platform/ui/alert_window.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/form.h"

namespace ui {

AlertWindow::AlertWindow(QWidget *parent, const QString &name, QSize size)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Control(this, name)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(size);
    setAutoFillBackground(true);
    auto *dehors = new QVBoxLayout(this);
    dehors->setContentsMargins(0, 0, 0, 0);
    auto *cadre = new QFrame(this);
    cadre->setFrameShape(QFrame::Box);
    dehors->addWidget(cadre);

    auto *v = new QVBoxLayout(cadre);
    v->setContentsMargins(6, 4, 6, 8);
    auto *haut = new QHBoxLayout;
    FCaption = new QLabel(cadre);
    FCaption->setObjectName(name + QStringLiteral("Caption"));
    auto *fermer = new QToolButton(cadre);
    fermer->setObjectName(name + QStringLiteral("Close"));
    fermer->setText(QStringLiteral("×"));
    fermer->setAutoRaise(true);
    fermer->setToolTip(QStringLiteral("Fermer"));
    connect(fermer, &QToolButton::clicked, this, &QWidget::hide);
    haut->addWidget(FCaption, 1);
    haut->addWidget(fermer);
    v->addLayout(haut);

    FLabel = new QLabel(cadre);
    FLabel->setObjectName(name + QStringLiteral("Text"));
    FLabel->setAlignment(Qt::AlignCenter);
    FLabel->setWordWrap(true);
    QFont gras = FLabel->font();
    gras.setBold(true);
    FLabel->setFont(gras);
    v->addWidget(FLabel, 1);
}

QString AlertWindow::Caption() const { return FCaption->text(); }

void AlertWindow::SetCaption(const QString &caption)
{
    FCaption->setText(caption);
    setWindowTitle(caption);
}

void AlertWindow::SetText(const QString &text)
{
    FText = text;
    QString lignes = text;
    lignes.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    FLabel->setText(lignes.trimmed());
}

void AlertWindow::Popup()
{
    QRect zone;
    if (QWidget *main = Form::MainForm(); main && main->isVisible() && !main->isMinimized())
        zone = main->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        zone = screen->availableGeometry();
    if (zone.isValid())
        move(zone.right() - width() - 8, zone.bottom() - height() - 8);
    ++FPopups;
    show();
    raise();
    if (FSound)
        QApplication::beep();
}

} // namespace ui
