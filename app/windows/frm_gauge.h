#pragma once
// The one progress window of the program. It is created once at start-up and
// shown, driven and hidden by the long operations, which run on the
// user-interface thread and process pending messages after each change so
// that it paints; it is never modal. Its texts and gauge stay as the last
// operation left them. It centres itself on the window it is made for (the
// main window in the program), and needs nothing else of it.

#include <QPointer>
#include <optional>

#include "platform/ui/bars.h"
#include "platform/ui/containers.h"
#include "platform/ui/form.h"
#include "platform/ui/text_controls.h"

class TFrmGauge : public ui::Form {
    Q_OBJECT
public:
    explicit TFrmGauge(QWidget *Centre = nullptr);

    ui::Panel *PnlBandeau;
    ui::Label *Label1;             // the operation
    ui::ProgressBar *ProgressBar1; // its progress, in percent of Max
    ui::Label *LblInfos;           // a remark, hidden unless an operation shows it

protected:
    // Centred on its window, and painted at once.
    void FormShow() override;

private:
    QPointer<QWidget> FCentre;
};

// The instance created at start-up.
extern TFrmGauge *FrmGauge;

// Shows the progress window for the life of the object and hides it on every
// way out, errors included.
class GaugeShown {
public:
    explicit GaugeShown(TFrmGauge &gauge);
    ~GaugeShown();
    GaugeShown(const GaugeShown &) = delete;
    GaugeShown &operator=(const GaugeShown &) = delete;

private:
    TFrmGauge &FGauge;
};

// The progress window, when the program has one, out of 100 from a first
// position while an operation prepares; hidden by Masquer or on every way out.
class GaugeProgress {
public:
    explicit GaugeProgress(int Position);
    void Position(int Position);
    void Masquer() { FShown.reset(); }

private:
    std::optional<GaugeShown> FShown;
};
