/*
 * Implements the program's line edit and the Enter-to-next-field helper the program's controls
 * share. keyPressEvent handles Enter and filters printable characters through AcceptsKey by edit
 * type; the focus events swap in a coloured palette and put the saved one back. The As* and SetAs*
 * pairs convert between text and typed values, with parseTyped behind the date readers and
 * EConvertError thrown for text that does not convert.
 */
#include "app/controls/LwEdit.h"

#include "app/controls/TextGuard.h"
#include "data/DbError.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QtNumeric>

using namespace Qt::StringLiterals;

namespace {

const QString kDate = u"yyyy-MM-dd"_s;
const QString kDateTime = u"yyyy-MM-dd hh:mm:ss"_s;

QDateTime parseTyped(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The first format that matches the whole trimmed text wins; the padded forms come first and
    // the last two take unpadded month, day and time parts.
    for (const QString& format : {kDateTime, u"yyyy-MM-dd hh:mm"_s, kDate, u"yyyy-M-d H:m:s"_s, u"yyyy-M-d"_s}) {
        const QDateTime value = QDateTime::fromString(trimmed, format);
        if (value.isValid())
            return value;
    }
    // An invalid QDateTime, which AsDateTime turns into EConvertError.
    return {};
}

} // namespace

void MoveFocusFrom(QWidget* widget, bool backwards)
{
    // Queued, as a posted message would be: the key that asked for it is finished first.
    QPointer<QWidget> guard(widget);
    // With the widget as context the call is dropped if the widget is deleted first.
    QTimer::singleShot(0, widget, [guard, backwards] {
        if (!guard)
            return;
        QWidget* next = guard;
        // The next control that can take the focus in the window's tab chain.
        for (int i = 0; i < 500; ++i) {
            next = backwards ? next->previousInFocusChain() : next->nextInFocusChain();
            // Coming back round to the widget means no other control qualifies, and the focus
            // stays.
            if (!next || next == guard)
                return;
            // The chain can run into other windows; only visible, enabled, tab-focusable controls
            // of the same window without a focus proxy are taken.
            if (next->window() == guard->window() && next->isVisible() && next->isEnabled() &&
                (next->focusPolicy() & Qt::TabFocus) && !next->focusProxy()) {
                next->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
                return;
            }
        }
    });
}

TlwEdit::TlwEdit(QWidget* parent) : QLineEdit(parent)
{
    TextGuard::Attach(this);
}

void TlwEdit::SetEditType(TEditType type)
{
    m_editType = type;
    // An input method commits whole strings past the key filter; number edits take keys only.
    setAttribute(Qt::WA_InputMethodEnabled, type == etFree);
}

bool TlwEdit::AcceptsKey(TEditType type, const QString& text, QChar key)
{
    switch (type) {
    case etFree:
        return true;
    case etInteger:
        // ASCII digits only, as isDigit also accepts digits of other scripts.
        return key.isDigit() && key.unicode() < 128;
    case etNumber:
        if (key == u'.')
            return !text.isEmpty() && !text.contains(u'.');
        if (key == u'0')
            return text.contains(u'.') || !text.startsWith(u'0');
        return key.isDigit() && key.unicode() < 128;
    }
    // Reached only for a value outside the enumeration.
    return true;
}

void TlwEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Saved only on the first focus-in after a focus-out, so the coloured palette is never saved
    // as the original.
    if (!m_painted) {
        m_savedPalette = palette();
        // WA_SetPalette tells whether the palette was set on the edit itself or inherited.
        m_hadOwnPalette = testAttribute(Qt::WA_SetPalette);
        m_painted = true;
    }
    QPalette colored = m_savedPalette;
    // The read-only state is checked at each focus-in, so the colour follows it.
    colored.setColor(QPalette::Base, isReadOnly() ? m_colorOnReadOnly : m_colorOnEnter);
    setPalette(colored);
}

void TlwEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (m_painted) {
        // An edit that followed its window's palette goes back to following it.
        setPalette(m_hadOwnPalette ? m_savedPalette : QPalette());
        m_painted = false;
    }
}

void TlwEdit::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // An edit that is itself a window passes Enter on instead.
        if (m_tabOnEnter && window() != this) {
            MoveFocusFrom(this, event->modifiers() & Qt::ShiftModifier);
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Only typed characters are filtered; editing keys, arrows and shortcuts pass.
    const QString typed = event->text();
    // One printable character with no Ctrl, Alt or Meta, so shortcuts such as Ctrl+V are never
    // judged as characters.
    const bool character = typed.size() == 1 && typed.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // AcceptsKey sees the whole current text, not the cursor position or the selection.
    if (character && !AcceptsKey(m_editType, text(), typed.at(0))) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

double TlwEdit::AsDouble() const
{
    // Only truly empty text reads 0; text of spaces alone trims to empty, fails to parse and
    // throws.
    if (text().isEmpty())
        return 0;
    bool ok = false;
    const double value = text().trimmed().toDouble(&ok);
    // "inf" and "nan" parse, but no amount or count is either.
    if (!ok || !qIsFinite(value))
        throw EConvertError(u"\"%1\" 不是有效的数字."_s.arg(text()));
    return value;
}

void TlwEdit::SetAsDouble(double value)
{
    // Zero empties the edit; 15 significant digits print 0.1 as "0.1" rather than with binary
    // noise.
    setText(value == 0 ? QString() : QString::number(value, 'g', 15));
}

int TlwEdit::AsInteger() const
{
    if (text().isEmpty())
        return 0;
    bool ok = false;
    // Fractions and values beyond int range fail toInt and throw.
    const int value = text().trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(u"\"%1\" 不是有效的整数."_s.arg(text()));
    return value;
}

void TlwEdit::SetAsInteger(int value)
{
    setText(value == 0 ? QString() : QString::number(value));
}

QVariant TlwEdit::AsDate() const
{
    const QVariant value = AsDateTime();
    // Any readable text, one with a time included, becomes that day at midnight; empty stays null.
    return value.isNull() ? QVariant() : QVariant(value.toDateTime().date().startOfDay());
}

void TlwEdit::SetAsDate(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) {
        clear();
        return;
    }
    // Only the date part is written, so the text reads back at midnight.
    setText(value.toDateTime().isValid() ? value.toDateTime().toString(kDate) : value.toDate().toString(kDate));
}

QVariant TlwEdit::AsDateTime() const
{
    if (text().isEmpty())
        return QVariant();
    const QDateTime value = parseTyped(text());
    if (!value.isValid())
        throw EConvertError(u"\"%1\" 不是有效的日期."_s.arg(text()));
    return value;
}

void TlwEdit::SetAsDateTime(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) {
        clear();
        return;
    }
    // A QDate becomes its midnight and is written with a 00:00:00 time.
    const QDateTime moment = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
    setText(moment.toString(kDateTime));
}

QVariant TlwEdit::AsVariant() const
{
    // Checked first so an empty number edit gives null here, not the 0 AsDouble would.
    if (text().isEmpty())
        return QVariant();
    switch (m_editType) {
    case etNumber:
        return AsDouble();
    case etInteger:
        return AsInteger();
    case etFree:
        break;
    }
    return text();
}

void TlwEdit::SetAsVariant(const QVariant& value)
{
    // Number types go through their setters, so writing zero also empties the edit.
    if (value.isNull() || !value.isValid()) {
        clear();
        return;
    }
    switch (m_editType) {
    case etNumber:
        SetAsDouble(value.toDouble());
        return;
    case etInteger:
        SetAsInteger(value.toInt());
        return;
    case etFree:
        break;
    }
    setText(value.toString());
}
