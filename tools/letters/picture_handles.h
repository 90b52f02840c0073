#pragma once
// The black squares of a picture chosen in the letter editor: a click on a
// picture chooses it and shows a square at each corner and side; dragging a
// square changes the picture's width and height in the letter (a corner both,
// a side one), which the model keeps when it is saved.

#include <QObject>
#include <QPointer>
#include <QRect>

class QTextEdit;
class QWidget;

class TPictureHandles : public QObject {
    Q_OBJECT
public:
    explicit TPictureHandles(QTextEdit &Editor);

    // The position of the chosen picture in the letter; -1 for none.
    int Chosen() const { return FPosition; }
    // The picture's rectangle in the editor's viewport; empty for none.
    QRect PictureRect() const;
    // The eight squares, corners first (top left, top right, bottom right,
    // bottom left), then the sides (top, right, bottom, left).
    QRect Handle(int Index) const;
    static constexpr int kHandles = 8;
    static constexpr int kSize = 7;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    QRect RectAt(int Position) const;
    // The position of a picture under Point, -1 for none.
    int PictureAt(const QPoint &Point) const;
    void Choose(int Position);
    void Resize(const QPoint &To);

    QTextEdit &FEditor;
    QWidget *FViewport;
    QPointer<QWidget> FOverlay;
    int FPosition = -1;
    int FDragged = -1; // the square being dragged
    QRect FStart;      // the picture's rectangle when the drag began
    QPoint FFrom;
};
