#include "platform/richtext/rich_edit.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace richtext {

TRichViewEdit::TRichViewEdit(QWidget *parent, const QString &name)
    : QTextEdit(parent), ui::Control(this, name), FLetter(new TLetterDocument(this))
{
    setDocument(FLetter);
    setAcceptRichText(true);
}

void TRichViewEdit::contextMenuEvent(QContextMenuEvent *event)
{
    if (FMenu && !FMenu->isEmpty())
        FMenu->exec(event->globalPos());
}

} // namespace richtext
