/*
 * Builds the start-up window and lets it take itself off the screen. Afficher shows it, then
 * installs it as an event filter on the whole application. The first other form to show modally
 * hides it and ends the filtering.
 */
#include "app/shell/splash.h"

#include <QApplication>
#include <QVBoxLayout>

TSplashForm::TSplashForm()
{
    SetCaption(QStringLiteral("Quivane"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(489, 174);
    SetPosition(Position::ScreenCenter);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TSplashForm { background: #87ceeb; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    LblProduit = new ui::Label(this, QStringLiteral("LblProduit"), QStringLiteral("Quivane"));
    LblProduit->setStyleSheet(QStringLiteral("font-size: 30px; font-weight: bold; color: #0b3d5c;"));
    layout->addWidget(LblProduit);
    // The version is read once, here, so it must be set on the application before this window is
    // created, as LancerQuivane does.
    LblVersion = new ui::Label(this, QStringLiteral("LblVersion"),
                               QStringLiteral("Version ") + QApplication::applicationVersion());
    LblVersion->setStyleSheet(QStringLiteral("color: #0b3d5c;"));
    layout->addWidget(LblVersion);
    layout->addStretch();
    LblOuverture = new ui::Label(this, QStringLiteral("LblOuverture"), QStringLiteral("Ouverture..."));
    layout->addWidget(LblOuverture);
    ProgressBar1 = new ui::ProgressBar(this, QStringLiteral("ProgressBar1"));
    // A range of 0 to 0 is Qt's marquee: busy, with no measure of progress.
    ProgressBar1->SetMin(0);
    ProgressBar1->SetMax(0);
    ProgressBar1->setTextVisible(false);
    layout->addWidget(ProgressBar1);
}

void TSplashForm::Afficher()
{
    show();
    raise();
    // Executer starts the message loop only later, so the window is painted directly instead of
    // waiting for its paint event.
    repaint();
    qApp->installEventFilter(this);
    QApplication::processEvents();
}

bool TSplashForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::Show) {
        const auto *form = qobject_cast<ui::Form *>(Watched);
        if (form && form != this && form->InModal()) {
            qApp->removeEventFilter(this);
            hide();
        }
    }
    // False lets the event go on to its receiver; true would swallow it, the modal form's own Show
    // included.
    return false;
}
