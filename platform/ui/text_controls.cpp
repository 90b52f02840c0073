#include "platform/ui/text_controls.h"

#include <QKeyEvent>
#include <QTextCursor>

#include "platform/ui/handler.h"

namespace ui {

namespace {

// Qt's own ceiling for a line edit, which stands for "no limit".
constexpr int kNoLimit = 32767;

} // namespace

QChar TypedChar(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QLatin1Char('\r');
    case Qt::Key_Backspace: return QLatin1Char('\b');
    default: break;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return QChar();
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isPrint())
        return text.at(0);
    return QChar();
}

Label::Label(QWidget *parent, const QString &name, const QString &caption)
    : QLabel(caption, parent), Control(this, name)
{
}

Edit::Edit(QWidget *parent, const QString &name) : QLineEdit(parent), Control(this, name)
{
    QObject::connect(this, &QLineEdit::textChanged, this, [this] { Fire(OnChange); });
}

int Edit::MaxLength() const { return maxLength() == kNoLimit ? 0 : maxLength(); }

void Edit::SetMaxLength(int length) { setMaxLength(length <= 0 ? kNoLimit : length); }

void Edit::SetColor(const QColor &color)
{
    FColor = color;
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

int Edit::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

void Edit::SetSelStart(int start) { setCursorPosition(std::max(0, start)); }

void Edit::SetSelLength(int length)
{
    const int start = SelStart();
    if (length > 0)
        setSelection(start, length);
    else
        setCursorPosition(start);
}

void Edit::keyPressEvent(QKeyEvent *event)
{
    const QChar typed = TypedChar(event);
    if (typed.isNull() || !OnKeyPress) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar key = typed;
    if (!Fire(OnKeyPress, key) || key.isNull()) {
        event->accept();
        return;
    }
    if (key == typed) {
        QLineEdit::keyPressEvent(event);
    } else if (!isReadOnly()) {
        insert(QString(key));
        event->accept();
    }
}

void Edit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    Fire(OnEnter);
}

void Edit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The field is left only for another control of its window: a message or
    // question opening over it, a menu, or the window closing leave it as it
    // is, so that a check run on exit can never stop the form from closing.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !isVisible())
        return;
    Fire(OnExit);
}

Memo::Memo(QWidget *parent, const QString &name) : QPlainTextEdit(parent), Control(this, name)
{
    // Tab goes on to the next control, as from any field of a form; it types
    // no tab character.
    setTabChangesFocus(true);
    QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!Limit()) // a cut fires this again with the text that stays
            Fire(OnChange);
    });
}

void Memo::SetMaxLength(int length)
{
    FMaxLength = std::max(0, length);
    Limit();
}

// What goes past the limit (typed or pasted) is cut off at its end; true when
// something was cut.
bool Memo::Limit()
{
    if (FMaxLength == 0 || toPlainText().size() <= FMaxLength)
        return false;
    QTextCursor cursor(document());
    cursor.setPosition(FMaxLength);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    return true;
}

} // namespace ui
