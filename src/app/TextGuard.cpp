#include "app/TextGuard.h"

#include "app/TypedText.h"

#include <QLineEdit>

namespace TextGuard {

namespace {

constexpr int QtDefaultMaxLength = 32767;
const char* const kAttached = "quorinTextGuard";

} // namespace

void Attach(QLineEdit* edit)
{
    if (!edit || edit->property(kAttached).toBool())
        return;
    edit->setProperty(kAttached, true);
    if (edit->maxLength() == QtDefaultMaxLength)
        edit->setMaxLength(TypedText::LineLimit);
    // textEdited comes from typing and pasting only, never from setText.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString clean = TypedText::Clean(text, false);
        if (clean == text)
            return;
        // the cursor keeps its place among the characters that stayed
        const int before = int(TypedText::Clean(text.left(edit->cursorPosition()), false).size());
        edit->setText(clean);
        edit->setCursorPosition(before);
    });
}

} // namespace TextGuard
