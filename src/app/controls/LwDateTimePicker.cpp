/*
 * Adds an optional tick box to QDateTimeEdit so that a date field can hold no value. The box sits
 * in the edit's left text margin; its tick decides whether the As* readers give a value or null.
 * Every program write goes through write, which raises m_writing around setDateTime so the
 * dateTimeChanged handler ticks the box only on the operator's changes. paint recolours base and
 * text on each focus or tick change, greying the text while the picker reads null.
 */
#include "app/controls/LwDateTimePicker.h"

#include "app/controls/LwEdit.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>

using namespace Qt::StringLiterals;

TlwDateTimePicker::TlwDateTimePicker(QWidget* parent) : QDateTimeEdit(parent)
{
    m_writing = true;
    setDateTime(QDateTime::currentDateTime());
    m_writing = false;
    setDisplayFormat(u"yyyy-MM-dd"_s);
    setCalendarPopup(true);

    m_check = new QCheckBox(this);
    m_check->setObjectName(u"CheckBox"_s);
    // NoFocus keeps the box out of the tab chain, so focus, colours and Enter stay with the
    // picker; Space toggles it instead.
    m_check->setFocusPolicy(Qt::NoFocus);
    m_check->setChecked(false);
    m_check->hide();
    connect(m_check, &QCheckBox::toggled, this, [this](bool checked) {
        // Repainted on every toggle so the text greys or darkens with the tick.
        paint();
        emit checkedChanged(checked);
    });
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] {
        // Only with the box shown; a hidden box keeps its state, which reads then ignore.
        if (!m_writing && m_showCheckBox)
            m_check->setChecked(true);
    });
    paint();
}

int TlwDateTimePicker::checkWidth() const
{
    // Two pixels of gap beyond the box's own width; used both as the edit's left text margin and
    // as the extra width in the size hints.
    return m_check->sizeHint().width() + 2;
}

void TlwDateTimePicker::SetShowCheckBox(bool show)
{
    // A repeated call changes nothing, so margins and geometry are not redone.
    if (m_showCheckBox == show)
        return;
    m_showCheckBox = show;
    m_check->setVisible(show);
    // The margin moves the date to the right of the box, which resizeEvent places at the left
    // edge.
    lineEdit()->setTextMargins(show ? checkWidth() : 0, 0, 0, 0);
    updateGeometry();
    paint();
}

bool TlwDateTimePicker::Checked() const
{
    return m_check->isChecked();
}

void TlwDateTimePicker::SetChecked(bool checked)
{
    m_check->setChecked(checked);
}

QVariant TlwDateTimePicker::AsDate() const
{
    // Only the date is kept: a picker showing 14:20 on some day reads that day at 00:00.
    return isNull() ? QVariant() : QVariant(date().startOfDay());
}

QVariant TlwDateTimePicker::AsTime() const
{
    return isNull() ? QVariant() : QVariant(time());
}

QVariant TlwDateTimePicker::AsDateTime() const
{
    return isNull() ? QVariant() : QVariant(dateTime());
}

void TlwDateTimePicker::write(const QDateTime& value, bool checked)
{
    m_writing = true;
    setDateTime(value);
    m_writing = false;
    // The tick is set after the value, so the toggled handler repaints with the final value.
    m_check->setChecked(checked);
}

void TlwDateTimePicker::SetAsDate(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) {
        Clear();
        return;
    }
    // A QDate is taken as is, anything else through toDateTime; the time of day shown so far is
    // kept.
    const QDate day = value.typeId() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
    write(QDateTime(day, time()), true);
}

void TlwDateTimePicker::SetAsTime(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) {
        Clear();
        return;
    }
    const QTime moment = value.typeId() == QMetaType::QTime ? value.toTime() : value.toDateTime().time();
    // The date shown so far is kept and only the time replaced.
    write(QDateTime(date(), moment), true);
}

void TlwDateTimePicker::SetAsDateTime(const QVariant& value)
{
    if (value.isNull() || !value.isValid()) {
        Clear();
        return;
    }
    // A QDate becomes its midnight; other types go through toDateTime.
    write(value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime(), true);
}

void TlwDateTimePicker::Clear()
{
    // The current moment keeps the field from looking empty, while the untick makes reads give
    // null when the box is shown.
    write(QDateTime::currentDateTime(), false);
}

QSize TlwDateTimePicker::sizeHint() const
{
    QSize size = QDateTimeEdit::sizeHint();
    if (m_showCheckBox)
        size.rwidth() += checkWidth();
    return size;
}

QSize TlwDateTimePicker::minimumSizeHint() const
{
    QSize size = QDateTimeEdit::minimumSizeHint();
    if (m_showCheckBox)
        size.rwidth() += checkWidth();
    return size;
}

void TlwDateTimePicker::paint()
{
    QPalette colors = palette();
    colors.setColor(QPalette::Base, m_focused ? QColor(0, 255, 255) : QColor(Qt::white));
    // An unticked picker shows its date greyed: it is not a value.
    const QPalette defaults;
    // Colours come from a default palette, not the widget's own, so the grey is the application's
    // disabled text colour whatever palette the picker holds.
    colors.setColor(QPalette::Text, isNull() ? defaults.color(QPalette::Disabled, QPalette::Text)
                                             : defaults.color(QPalette::Active, QPalette::Text));
    setPalette(colors);
}

void TlwDateTimePicker::focusInEvent(QFocusEvent* event)
{
    QDateTimeEdit::focusInEvent(event);
    m_focused = true;
    paint();
}

void TlwDateTimePicker::focusOutEvent(QFocusEvent* event)
{
    QDateTimeEdit::focusOutEvent(event);
    m_focused = false;
    paint();
}

void TlwDateTimePicker::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        MoveFocusFrom(this, event->modifiers() & Qt::ShiftModifier);
        event->accept();
        return;
    }
    // Space with a modifier held, or with the box hidden, goes on to QDateTimeEdit.
    if (key == Qt::Key_Space && m_showCheckBox && event->modifiers() == Qt::NoModifier) {
        m_check->toggle();
        event->accept();
        return;
    }
    QDateTimeEdit::keyPressEvent(event);
}

void TlwDateTimePicker::resizeEvent(QResizeEvent* event)
{
    QDateTimeEdit::resizeEvent(event);
    const QSize box = m_check->sizeHint();
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // Two pixels inside the frame and centred vertically, at its hinted size, which is checkWidth
    // less the gap.
    m_check->setGeometry(frame + 2, (height() - box.height()) / 2, box.width(), box.height());
}
