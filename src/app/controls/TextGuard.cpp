#include "app/controls/TextGuard.h"

#include "app/controls/TypedText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace TextGuard {

namespace {

constexpr int QtDefaultMaxLength = 32767;
const char* const kAttached = "quorinTextGuard";

bool atLimit(const QLineEdit* edit)
{
    return !edit->isReadOnly() && edit->text().size() >= edit->maxLength() && !edit->hasSelectedText();
}

// The note under a full editor, in the colours of a tooltip.
class TFullTip : public QLabel
{
public:
    explicit TFullTip(QWidget* editor) : QLabel(editor, Qt::ToolTip | Qt::FramelessWindowHint), m_editor(editor)
    {
        setForegroundRole(QPalette::ToolTipText);
        setBackgroundRole(QPalette::ToolTipBase);
        setPalette(QToolTip::palette());
        setAutoFillBackground(true);
        setFrameShape(QFrame::Box);
        setMargin(3);
        m_timer.setSingleShot(true);
        m_timer.setInterval(4000);
        QObject::connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
        editor->installEventFilter(this);
    }
    void Restart() { m_timer.start(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_editor && (event->type() == QEvent::FocusOut || event->type() == QEvent::Hide))
            hide();
        return false;
    }

private:
    QWidget* m_editor;
    QTimer m_timer;
};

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
            const bool character = !typed.isEmpty() && typed.at(0).isPrint() &&
                                   !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
            if (character && atLimit(m_edit))
                ShowFull(m_edit, m_edit->maxLength());
        } else if (watched == m_edit && event->type() == QEvent::InputMethod) {
            const auto* input = static_cast<QInputMethodEvent*>(event);
            if (!input->commitString().isEmpty() && atLimit(m_edit))
                ShowFull(m_edit, m_edit->maxLength());
        }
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

QLabel* FullTip(QWidget* editor)
{
    return editor ? editor->findChild<QLabel*>(u"FullTip1"_s, Qt::FindDirectChildrenOnly) : nullptr;
}

void ShowFull(QWidget* editor, int limit)
{
    if (!editor)
        return;
    // Not a QToolTip: that one closes at the release of the very key it is about. This note stays
    // until the editor loses the focus or a few seconds have passed.
    QLabel* tip = FullTip(editor);
    if (!tip) {
        tip = new TFullTip(editor);
        tip->setObjectName(u"FullTip1"_s);
    }
    tip->setText(FullText(limit));
    tip->adjustSize();
    tip->move(editor->mapToGlobal(QPoint(0, editor->height() + 1)));
    tip->show();
    static_cast<TFullTip*>(tip)->Restart();
}

void Attach(QLineEdit* edit)
{
    if (!edit || edit->property(kAttached).toBool())
        return;
    edit->setProperty(kAttached, true);
    if (edit->maxLength() == QtDefaultMaxLength)
        edit->setMaxLength(TypedText::LineLimit);
    edit->installEventFilter(new TFullKeys(edit));
    // textEdited comes from typing and pasting only, never from setText.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString clean = TypedText::Clean(text, false);
        if (clean != text) {
            // the cursor keeps its place among the characters that stayed
            const int before = int(TypedText::Clean(text.left(edit->cursorPosition()), false).size());
            edit->setText(clean);
            edit->setCursorPosition(before);
        }
        // a paste longer than the room left arrives cut to the limit
        if (clean.size() >= edit->maxLength())
            ShowFull(edit, edit->maxLength());
    });
}

} // namespace TextGuard
