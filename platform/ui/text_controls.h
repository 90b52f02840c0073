#pragma once
// Labels, single-line edits and memos.

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

#include "platform/ui/control.h"

class QKeyEvent;

namespace ui {

class Label : public QLabel, public Control {
public:
    Label(QWidget *parent, const QString &name, const QString &caption = {});
    QString Caption() const { return text(); }
    void SetCaption(const QString &caption) { setText(caption); }
};

// A key-press handler sees the character typed ("\r" for Enter, "\b" for
// backspace) and may change it, or set it to the null character to drop it.
using KeyPressEvent = std::function<void(QChar &Key)>;

// The character a key press types, as a key-press handler sees it, or the
// null character for keys that type none (Tab, Escape, arrows, shortcuts):
// those keep their meaning whatever the handler lets through.
QChar TypedChar(const QKeyEvent *event);

class Edit : public QLineEdit, public Control {
public:
    Edit(QWidget *parent, const QString &name);

    QString Text() const { return text(); }
    void SetText(const QString &text) { setText(text); }
    int MaxLength() const; // 0: no limit
    void SetMaxLength(int length);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    QColor Color() const { return FColor; }
    void SetColor(const QColor &color);
    // Caret and selection, in characters from the start.
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const { return selectionLength(); }
    void SetSelLength(int length);
    // Whether the edit can take the focus (enabled and shown).
    bool CanFocus() const { return isEnabled() && isVisible(); }

    std::function<void()> OnChange; // any change of the text, from code too
    std::function<void()> OnEnter;
    std::function<void()> OnExit;
    KeyPressEvent OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QColor FColor;
};

class Memo : public QPlainTextEdit, public Control {
public:
    Memo(QWidget *parent, const QString &name);

    QString Text() const { return toPlainText(); }
    void SetText(const QString &text) { setPlainText(text); }
    int MaxLength() const { return FMaxLength; } // 0: no limit
    void SetMaxLength(int length);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }

    std::function<void()> OnChange;

private:
    bool Limit();
    int FMaxLength = 0;
};

} // namespace ui
