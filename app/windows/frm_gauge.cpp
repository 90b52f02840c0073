/*
 * Shows how far a long operation has got, in one window shared through FrmGauge. GaugeProgress
 * sets the bar, then holds a GaugeShown, whose life is the time the window stays visible. FormShow
 * places the window and lets it paint before the operation goes on.
 */
#include "app/windows/frm_gauge.h"

#include <QCoreApplication>
#include <QVBoxLayout>

TFrmGauge *FrmGauge = nullptr;

TFrmGauge::TFrmGauge(QWidget *Centre) : FCentre(Centre)
{
    SetCaption(QStringLiteral("Traitement en cours"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(497, 127);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("TFrmGauge { background: white; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    PnlBandeau = new ui::Panel(this, QStringLiteral("PnlBandeau"));
    PnlBandeau->setStyleSheet(QStringLiteral("background: grey;"));
    auto *band = new QVBoxLayout(PnlBandeau);
    Label1 = new ui::Label(PnlBandeau, QStringLiteral("Label1"),
                           QStringLiteral("Traitement en cours ..."));
    Label1->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 15px;"));
    band->addWidget(Label1);
    layout->addWidget(PnlBandeau);

    ProgressBar1 = new ui::ProgressBar(this, QStringLiteral("ProgressBar1"));
    ProgressBar1->SetMin(0);
    ProgressBar1->SetMax(100);
    ProgressBar1->SetPosition(0);
    ProgressBar1->setFormat(QStringLiteral("%p%"));
    ProgressBar1->setStyleSheet(QStringLiteral("QProgressBar::chunk { background: black; }"));
    auto *gauge = new QVBoxLayout;
    gauge->setContentsMargins(12, 0, 12, 0);
    gauge->addWidget(ProgressBar1);
    layout->addLayout(gauge);

    LblInfos = new ui::Label(this, QStringLiteral("LblInfos"));
    LblInfos->setAlignment(Qt::AlignCenter);
    LblInfos->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    LblInfos->setVisible(false);
    layout->addWidget(LblInfos);
}

void TFrmGauge::FormShow()
{
    // FCentre becomes null when its window is destroyed, and the gauge then stays where it is.
    // Over a 1000 by 700 frame at (100, 50), whose centre is (599, 399), this 497 by 127 frame
    // goes to (351, 336).
    if (FCentre) {
        QRect frame = frameGeometry();
        frame.moveCenter(FCentre->frameGeometry().center());
        move(frame.topLeft());
    }
    QCoreApplication::processEvents();
}

GaugeShown::GaugeShown(TFrmGauge &gauge) : FGauge(gauge) { FGauge.show(); }

GaugeShown::~GaugeShown() { FGauge.hide(); }

GaugeProgress::GaugeProgress(int Position)
{
    // Without a progress window FShown stays empty, and Position and Masquer then do nothing.
    if (!FrmGauge)
        return;
    // Another operation may have left its own range and position: both are set before the window
    // shows, so the old progress is not seen.
    FrmGauge->ProgressBar1->SetMax(100);
    FrmGauge->ProgressBar1->SetPosition(Position);
    FShown.emplace(*FrmGauge);
}

void GaugeProgress::Position(int Position)
{
    if (FShown)
        FrmGauge->ProgressBar1->SetPosition(Position);
}
