/*
 * Turns a QLabel into a picture button: entering and leaving swap pixmaps only while hover is on
 * but always emit their signals, and a left press followed by a matching release makes the click.
 */
#include "app/controls/LwImgBtn.h"

#include <QMouseEvent>

TlwImgBtn::TlwImgBtn(QWidget* parent) : QLabel(parent) {}

void TlwImgBtn::enterEvent(QEnterEvent* event)
{
    QLabel::enterEvent(event);
    if (m_hoverOn)
        ShowHover();
    emit mouseEntered();
}

void TlwImgBtn::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    if (m_hoverOn)
        ShowNormal();
    emit mouseLeft();
}

void TlwImgBtn::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TlwImgBtn::mouseReleaseEvent(QMouseEvent* event)
{
    // The release must also fall inside the label, so dragging off before letting go cancels the
    // click.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}
