#pragma once
// The letter editor: a rich-text edit over a letter document, with a name
// its form finds it by and the menu of a right click.

#include <QMenu>
#include <QPointer>
#include <QTextEdit>

#include "platform/richtext/letter_document.h"
#include "platform/ui/control.h"

namespace richtext {

class TRichViewEdit : public QTextEdit, public ui::Control {
    Q_OBJECT
public:
    TRichViewEdit(QWidget *parent, const QString &name);

    TLetterDocument *Letter() const { return FLetter; }
    bool Modified() const { return FLetter->isModified(); }
    void SetModified(bool Modified) { FLetter->setModified(Modified); }

    // The menu of a right click; nothing shows while it is empty.
    void SetPopupMenu(QMenu *Menu) { FMenu = Menu; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    TLetterDocument *FLetter;
    QPointer<QMenu> FMenu;
};

} // namespace richtext
