/*
 * Gives the multi-line editor a background that follows focus and read-only state, and caps pasted
 * or dropped text at the memo limit. Both focus handlers let the base class act first and then
 * repaint. A paste passes through TypedText::Clean and is cut to the room left once the selection
 * is replaced.
 */
#include "app/controls/LwMemo.h"

#include "app/controls/TextGuard.h"
#include "app/controls/TypedText.h"

#include <QMimeData>

TlwMemo::TlwMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    paint(false);
}

void TlwMemo::paint(bool focused)
{
    QColor color = Qt::white;
    // Only a focused editor is tinted: yellow when read-only, cyan when editable. It returns to
    // white on every focus loss.
    if (focused)
        color = isReadOnly() ? QColor(255, 255, 0) : QColor(0, 255, 255);
    QPalette colors = palette();
    colors.setColor(QPalette::Base, color);
    setPalette(colors);
}

void TlwMemo::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    paint(true);
}

void TlwMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    paint(false);
}

void TlwMemo::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = TypedText::Clean(source->text(), true);
    // These are the characters that remain once the selection is replaced. For example, 19990
    // characters with 10 selected keeps 19980, so room is 20; a 50-character paste is cut to 20
    // and the note appears.
    const int kept = int(toPlainText().size() - textCursor().selectedText().size());
    // qMax holds room at zero when the program has already set text beyond the limit.
    const int room = qMax(0, TypedText::MemoLimit - kept);
    if (text.size() > room) {
        text.truncate(room);
        TextGuard::ShowFull(this, TypedText::MemoLimit);
    }
    insertPlainText(text);
}
