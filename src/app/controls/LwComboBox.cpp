/*
 * Gives the program's combo box its focus colours, Enter navigation and Delete-to-clear, and keeps
 * an editable combo's line edit free of a completer and attached to TextGuard. paint recolours
 * both the combo and its edit on each focus change; event catches the edit however the combo
 * became editable, and SetEditable does the same at once when called directly.
 */
#include "app/controls/LwComboBox.h"

#include "app/controls/LwEdit.h"
#include "app/controls/TextGuard.h"

#include <QKeyEvent>
#include <QLineEdit>

TlwComboBox::TlwComboBox(QWidget* parent) : QComboBox(parent)
{
    // The edit, if there is one yet, is painted white too, so the combo starts in its unfocused
    // colour.
    paint(false);
}

void TlwComboBox::SetEditable(bool editable)
{
    setEditable(editable);
    if (editable) {
        setCompleter(nullptr);
        TextGuard::Attach(lineEdit());
    }
}

void TlwComboBox::paint(bool focused)
{
    QPalette colors = palette();
    const QColor color = focused ? QColor(0, 255, 255) : QColor(Qt::white);
    colors.setColor(QPalette::Base, color);
    colors.setColor(QPalette::Button, color);
    setPalette(colors);
    // The edit of an editable combo holds a palette of its own from the moment it was made.
    if (QLineEdit* edit = lineEdit()) {
        QPalette editColors = edit->palette();
        editColors.setColor(QPalette::Base, color);
        edit->setPalette(editColors);
    }
}

bool TlwComboBox::event(QEvent* event)
{
    // setEditable(true) gives the new edit a completer; take it away however the combo became editable.
    if (event->type() == QEvent::ChildPolished && lineEdit()) {
        if (lineEdit()->completer())
            lineEdit()->setCompleter(nullptr);
        TextGuard::Attach(lineEdit());
    }
    return QComboBox::event(event);
}

void TlwComboBox::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    paint(true);
}

void TlwComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    paint(false);
}

void TlwComboBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter is never passed to QComboBox; Shift+Enter moves back instead of forward.
        MoveFocusFrom(this, event->modifiers() & Qt::ShiftModifier);
        event->accept();
        return;
    }
    if (key == Qt::Key_Delete && !isEditable()) {
        // Index -1 leaves no item chosen; only for a fixed list, since in an editable combo Delete
        // still erases text.
        setCurrentIndex(-1);
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}
