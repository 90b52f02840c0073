/*
 * Lets the user choose and resize a picture of a text editor by filtering the mouse events of its
 * viewport. A press either grabs a square, which opens a drag, or chooses the picture under the
 * pointer; moves and the release then rewrite the picture's format in the document. A transparent
 * child widget paints the frame and squares from the same geometry that the hit tests use.
 * FPosition is the shared state: everything drawn or tested is computed again from it, so
 * scrolling and edits need only a repaint.
 */
#include "tools/letters/picture_handles.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextImageFormat>
#include <algorithm>

namespace {

// Smallest width and height, in pixels, that a drag can give, so a picture dragged past its
// opposite edge neither vanishes nor turns negative.
constexpr int kMinimum = 8;

// Draws the squares over the viewport; the editor keeps every mouse event.
class TOverlay : public QWidget {
public:
    TOverlay(QWidget *Parent, const TPictureHandles &Handles) : QWidget(Parent), FHandles(Handles)
    {
        // Without this the overlay, which covers the whole viewport, would take the clicks meant
        // for the editor.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (FHandles.Chosen() < 0)
            return;
        QPainter p(this);
        p.setPen(QPen(Qt::black, 1, Qt::DashLine));
        // With a one pixel pen, drawRect covers one pixel more than the rectangle's width and
        // height; the adjustment keeps the frame inside the picture.
        p.drawRect(FHandles.PictureRect().adjusted(0, 0, -1, -1));
        for (int i = 0; i < TPictureHandles::kHandles; ++i)
            p.fillRect(FHandles.Handle(i), Qt::black);
    }

private:
    const TPictureHandles &FHandles;
};

// A picture is a single character of the document. The cursor ends just after it because
// charFormat gives the format of the character before the cursor; a character that is no picture
// gives an invalid format. Position + 1 must still lie within the document.
QTextImageFormat ImageAt(QTextDocument &Doc, int Position)
{
    QTextCursor c(&Doc);
    c.setPosition(Position);
    c.setPosition(Position + 1, QTextCursor::KeepAnchor);
    return c.charFormat().toImageFormat();
}

} // namespace

TPictureHandles::TPictureHandles(QTextEdit &Editor) : QObject(&Editor), FEditor(Editor)
{
    // The viewport is kept as a plain pointer so that the event filter can compare it without
    // calling the editor. This object is a child of the editor and ends with it.
    FViewport = Editor.viewport();
    FOverlay = new TOverlay(FViewport, *this);
    FOverlay->resize(Editor.viewport()->size());
    FOverlay->show();
    Editor.viewport()->installEventFilter(this);
    // A change of the letter may move or remove the picture.
    connect(Editor.document(), &QTextDocument::contentsChanged, this, [this] {
        // characterCount includes the closing paragraph separator: five characters count as 6, so
        // the last possible picture is at 4. The bound is tested before ImageAt, which needs a
        // valid position.
        if (FPosition >= 0 && (FPosition + 1 >= FEditor.document()->characterCount() ||
                               !ImageAt(*FEditor.document(), FPosition).isValid()))
            FPosition = -1;
        FOverlay->update();
    });
    for (QScrollBar *bar : {Editor.verticalScrollBar(), Editor.horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, FOverlay, [this] { FOverlay->update(); });
}

QRect TPictureHandles::PictureRect() const { return RectAt(FPosition); }

QRect TPictureHandles::RectAt(int Position) const
{
    if (Position < 0)
        return {};
    QTextDocument &doc = *FEditor.document();
    const QTextImageFormat image = ImageAt(doc, Position);
    const QTextBlock block = doc.findBlock(Position);
    const QTextLayout *layout = block.layout();
    if (!image.isValid() || !layout)
        return {};
    // The layout counts positions from the start of its block, not of the document.
    const QTextLine line = layout->lineForTextPosition(Position - block.position());
    if (!line.isValid())
        return {};
    const QPointF origin = doc.documentLayout()->blockBoundingRect(block).topLeft();
    const double x = line.cursorToX(Position - block.position());
    // A picture stands on the line's base line.
    const double bottom = line.y() + line.ascent();
    const QPoint scroll(FEditor.horizontalScrollBar()->value(), FEditor.verticalScrollBar()->value());
    // Document coordinates become viewport ones by taking off the scroll. For a block at 100, a
    // line at 0 with an ascent of 60 and a picture 40 high, the top is 100 + 60 - 40 = 120;
    // scrolled by 50, it shows at 70.
    return QRectF(origin.x() + x, origin.y() + bottom - image.height(), image.width(), image.height())
        .toRect()
        .translated(-scroll);
}

QRect TPictureHandles::Handle(int Index) const
{
    const QRect r = PictureRect();
    // The order of these centres must match the edge tables of Resize. QRect::right() and bottom()
    // are the last pixel inside, hence the + 1: a picture at 10, 100 wide, has right() 109 and its
    // right squares centred on 110, from 107 to 113.
    const QPoint centres[kHandles] = {r.topLeft(),
                                      QPoint(r.right() + 1, r.top()),
                                      QPoint(r.right() + 1, r.bottom() + 1),
                                      QPoint(r.left(), r.bottom() + 1),
                                      QPoint(r.center().x(), r.top()),
                                      QPoint(r.right() + 1, r.center().y()),
                                      QPoint(r.center().x(), r.bottom() + 1),
                                      QPoint(r.left(), r.center().y())};
    return QRect(centres[Index] - QPoint(kSize / 2, kSize / 2), QSize(kSize, kSize));
}

int TPictureHandles::PictureAt(const QPoint &Point) const
{
    const QTextCursor c = FEditor.cursorForPosition(Point);
    QTextDocument &doc = *FEditor.document();
    // The click falls on the picture's left or right half.
    for (const int at : {c.position(), c.position() - 1}) {
        // The cursor snaps to the nearest text even when the click is far from it, so the
        // rectangle must also contain the point.
        if (at >= 0 && at + 1 < doc.characterCount() && ImageAt(doc, at).isValid() && RectAt(at).contains(Point))
            return at;
    }
    return -1;
}

void TPictureHandles::Choose(int Position)
{
    FPosition = Position;
    FOverlay->update();
}

// Computes the size from the rectangle and point saved at the press, not from the last move, so
// rounding and the minimum do not add up during a drag. From 100 x 50, the top left square moved
// by (10, -20) gives 90 x 70. Width and height are independent; the proportions are not kept.
void TPictureHandles::Resize(const QPoint &To)
{
    const QPoint d = To - FFrom;
    // Which edges the square moves: corners two, sides one.
    static constexpr bool left[kHandles] = {true, false, false, true, false, false, false, true};
    static constexpr bool right[kHandles] = {false, true, true, false, false, true, false, false};
    static constexpr bool top[kHandles] = {true, true, false, false, true, false, false, false};
    static constexpr bool bottom[kHandles] = {false, false, true, true, false, false, true, false};
    int w = FStart.width(), h = FStart.height();
    if (left[FDragged])
        w -= d.x();
    if (right[FDragged])
        w += d.x();
    if (top[FDragged])
        h -= d.y();
    if (bottom[FDragged])
        h += d.y();
    QTextDocument &doc = *FEditor.document();
    QTextImageFormat image = ImageAt(doc, FPosition);
    image.setWidth(std::max(kMinimum, w));
    image.setHeight(std::max(kMinimum, h));
    QTextCursor c(&doc);
    c.setPosition(FPosition);
    c.setPosition(FPosition + 1, QTextCursor::KeepAnchor);
    // Only the format changes, so FPosition still points at the picture; the document's change
    // signal then repaints the overlay.
    c.setCharFormat(image);
}

bool TPictureHandles::eventFilter(QObject *Watched, QEvent *Event)
{
    // Compared with the pointer kept: while the editor is destroyed its
    // viewport still hears of its children leaving.
    if (Watched != FViewport)
        return false;
    switch (Event->type()) {
    case QEvent::Resize:
        if (FOverlay)
            FOverlay->resize(FViewport->size());
        break;
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(Event);
        if (e->button() != Qt::LeftButton)
            break;
        const QPoint at = e->position().toPoint();
        // Squares are tested before pictures because they stand half outside the picture, where a
        // plain click would drop the choice. The margin of 2 widens the 7 pixel square to an 11
        // pixel target.
        if (FPosition >= 0)
            for (int i = 0; i < kHandles; ++i)
                if (Handle(i).adjusted(-2, -2, 2, 2).contains(at)) {
                    FDragged = i;
                    FStart = PictureRect();
                    FFrom = at;
                    // Returning true keeps the press from the editor, which would otherwise move
                    // its cursor or start a selection during the drag.
                    return true;
                }
        // A press beside any picture gives -1 and clears the choice. The event still goes on to
        // the editor, so the text cursor moves as usual.
        Choose(PictureAt(at));
        break;
    }
    case QEvent::MouseMove:
        if (FDragged >= 0) {
            Resize(static_cast<QMouseEvent *>(Event)->position().toPoint());
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (FDragged >= 0) {
            // The release point is applied too, since it may differ from that of the last move.
            Resize(static_cast<QMouseEvent *>(Event)->position().toPoint());
            FDragged = -1;
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}
