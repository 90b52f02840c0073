#include "platform/ui/caption_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/handler.h"

namespace ui {

// The caption strip: a press starts a drag, each move follows the mouse,
// the release ends it and tells the panel when the panel moved.
class CaptionPanel::Strip : public QFrame {
public:
    explicit Strip(CaptionPanel *panel) : QFrame(panel), FPanel(panel)
    {
        setFixedHeight(kCaptionHeight);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Highlight);
        setForegroundRole(QPalette::HighlightedText);
        setCursor(Qt::SizeAllCursor);
    }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        FDragging = true;
        FMoved = false;
        FGrab = event->globalPosition().toPoint() - FPanel->pos();
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!FDragging)
            return;
        const QPoint to = event->globalPosition().toPoint() - FGrab;
        if (to != FPanel->pos()) {
            FPanel->move(to);
            FMoved = true;
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || !FDragging)
            return;
        FDragging = false;
        if (FMoved)
            Fire(FPanel->OnEndAutoDrag);
    }

private:
    CaptionPanel *FPanel;
    QPoint FGrab;
    bool FDragging = false;
    bool FMoved = false;
};

// The caption's text, cut with an ellipsis where the strip is too narrow for
// it (a product's designation can be long): the strip's buttons keep their
// room and the whole text shows as the strip's tooltip.
class CaptionPanel::Title : public QLabel {
public:
    Title(const QString &text, QFrame *strip) : QLabel(strip), FStrip(strip) { SetFullText(text); }

    const QString &FullText() const { return FText; }
    void SetFullText(const QString &text)
    {
        FText = text;
        Elide();
    }

    QSize sizeHint() const override { return {0, QLabel::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        Elide();
    }

private:
    void Elide()
    {
        const QString shown = fontMetrics().elidedText(FText, Qt::ElideRight, contentsRect().width());
        setText(shown);
        FStrip->setToolTip(shown == FText ? QString() : FText);
    }

    QFrame *FStrip;
    QString FText;
};

CaptionPanel::CaptionPanel(QWidget *parent, const QString &name, const QString &caption)
    : QFrame(parent), Control(this, name), FStrip(new Strip(this)),
      FCaption(new Title(caption, FStrip)), FClient(new QWidget(this))
{
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);
    outer->addWidget(FStrip);
    outer->addWidget(FClient, 1);

    QFont bold = FCaption->font();
    bold.setBold(true);
    FCaption->setFont(bold);
    FCaption->setForegroundRole(QPalette::HighlightedText);
    // The caption is part of the strip: pressing it drags too.
    FCaption->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(FStrip);
    row->setContentsMargins(4, 0, 1, 0);
    row->setSpacing(1);
    row->addWidget(FCaption, 1);

    const struct {
        CaptionButton button;
        QStyle::StandardPixmap icon;
        const char *tip;
    } buttons[] = {
        {CaptionButton::Minimize, QStyle::SP_TitleBarMinButton, "Réduire"},
        {CaptionButton::Maximize, QStyle::SP_TitleBarMaxButton, "Agrandir"},
        {CaptionButton::Close, QStyle::SP_TitleBarCloseButton, "Fermer"},
    };
    for (const auto &b : buttons) {
        auto *tool = new QToolButton(FStrip);
        tool->setIcon(style()->standardIcon(b.icon));
        tool->setToolTip(QString::fromUtf8(b.tip));
        tool->setAutoRaise(true);
        tool->setFixedSize(kCaptionHeight - 2, kCaptionHeight - 2);
        tool->setCursor(Qt::ArrowCursor);
        // Like a window's own caption buttons, they are no stop of Tab.
        tool->setFocusPolicy(Qt::NoFocus);
        row->addWidget(tool);
        FButtons[static_cast<int>(b.button)] = tool;
        const CaptionButton which = b.button;
        QObject::connect(tool, &QToolButton::clicked, this, [this, which] {
            if (OnButtonClick)
                Fire(OnButtonClick, which);
            else if (which == CaptionButton::Close)
                hide();
        });
    }
}

QString CaptionPanel::Caption() const { return FCaption->FullText(); }

void CaptionPanel::SetCaption(const QString &caption) { FCaption->SetFullText(caption); }

QToolButton *CaptionPanel::Button(CaptionButton button) const
{
    return FButtons[static_cast<int>(button)];
}

} // namespace ui
