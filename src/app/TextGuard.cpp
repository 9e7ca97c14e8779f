/*
 * Guards single-line edits. Attach marks an edit once through a dynamic property, lowers Qt's
 * default length limit to TypedText::LineLimit, installs TFullKeys to warn when a printable key or
 * committed input-method text meets a full edit, and cleans each typed or pasted text with
 * TypedText::Clean. ShowFull shows the limit message as a tool tip just below the edit's lower
 * left corner.
 */
#include "app/TextGuard.h"

#include "app/TypedText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace TextGuard {

namespace {

// Qt's default maxLength; only an edit still at it gets the program's limit, so limits callers set
// stay.
constexpr int QtDefaultMaxLength = 32767;
const char* const kAttached = "quorinTextGuard";

bool atLimit(const QLineEdit* edit)
{
    // Read-only edits never warn, and a selection would be replaced by typing, so a full edit with
    // a selection is not at its limit.
    return !edit->isReadOnly() && edit->text().size() >= edit->maxLength() && !edit->hasSelectedText();
}

// Tells the operator about keys the edit refuses because it is full.
class TFullKeys : public QObject
{
public:
    explicit TFullKeys(QLineEdit* edit) : QObject(edit), m_edit(edit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_edit && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const QString typed = key->text();
            // Only printable text without Ctrl, Alt or Meta counts, so shortcuts and navigation
            // keys raise no warning.
            const bool character = !typed.isEmpty() && typed.at(0).isPrint() &&
                                   !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
            if (character && atLimit(m_edit))
                ShowFull(m_edit, m_edit->maxLength());
        } else if (watched == m_edit && event->type() == QEvent::InputMethod) {
            const auto* input = static_cast<QInputMethodEvent*>(event);
            if (!input->commitString().isEmpty() && atLimit(m_edit))
                ShowFull(m_edit, m_edit->maxLength());
        }
        // Returning false lets the edit receive every event; the filter only warns.
        return false;
    }

private:
    QLineEdit* m_edit;
};

} // namespace

QString FullText(int limit)
{
    return u"此处最多可输入 %1 个字符"_s.arg(limit);
}

void ShowFull(QWidget* editor, int limit)
{
    if (!editor)
        return;
    QToolTip::showText(editor->mapToGlobal(QPoint(0, editor->height())), FullText(limit), editor);
}

void Attach(QLineEdit* edit)
{
    if (!edit || edit->property(kAttached).toBool())
        return;
    // Set first, so a second Attach returns at once.
    edit->setProperty(kAttached, true);
    if (edit->maxLength() == QtDefaultMaxLength)
        edit->setMaxLength(TypedText::LineLimit);
    // The filter is parented to the edit and deleted with it.
    edit->installEventFilter(new TFullKeys(edit));
    // textEdited comes from typing and pasting only, never from setText.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString clean = TypedText::Clean(text, false);
        if (clean != text) {
            // the cursor keeps its place among the characters that stayed
            const int before = int(TypedText::Clean(text.left(edit->cursorPosition()), false).size());
            // setText emits no textEdited, so this handler does not run again.
            edit->setText(clean);
            edit->setCursorPosition(before);
        }
        // a paste longer than the room left arrives cut to the limit
        if (clean.size() >= edit->maxLength())
            ShowFull(edit, edit->maxLength());
    });
}

} // namespace TextGuard
