#include "grids/GridHeader.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeader>

TGridHeader::TGridHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
{
    setHighlightSections(false);
    if (orientation == Qt::Horizontal) {
        setSectionsClickable(true);
        setSectionsMovable(true);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        setSectionResizeMode(QHeaderView::Fixed);
        setDefaultAlignment(Qt::AlignCenter);
    }
}

namespace {

// The sort marker: a triangle this wide and half as high, with this much room around it.
constexpr int kMarkerWidth = 7;
constexpr int kMarkerRoom = kMarkerWidth + 8;

} // namespace

QRect TGridHeader::MarkerRect(const QRect& section) const
{
    const int right = section.right() - 3;
    return QRect(right - kMarkerRoom + 4, section.top(), kMarkerRoom - 4, section.height());
}

void TGridHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    if (orientation() == Qt::Horizontal) {
        // The markers are ours to draw: styles put theirs over the middle of the title (and know
        // only one sorted column), so the title gives up the room at the right end instead.
        option->sortIndicator = QStyleOptionHeader::None;
        const TMarker marker = MarkerOf ? MarkerOf(logicalIndex) : TMarker::None;
        if (marker != TMarker::None) {
            const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, option, this);
            const int room = sectionSize(logicalIndex) - kMarkerRoom - 2 * margin;
            option->text = fontMetrics().elidedText(option->text, Qt::ElideRight, std::max(room, 0));
        }
    } else if (m_indicator == TIndicator::Marker) {
        option->text.clear();
    }
}

void TGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (orientation() == Qt::Horizontal) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        const TMarker marker = MarkerOf ? MarkerOf(logicalIndex) : TMarker::None;
        if (marker == TMarker::None)
            return;
        // ascending points up, as list headers on the desktop show it
        const QRectF room = MarkerRect(rect);
        const QPointF c = room.center();
        const qreal half = kMarkerWidth / 2.0;
        const qreal tip = marker == TMarker::Ascending ? -half / 2 : half / 2;
        QPainterPath arrow;
        arrow.moveTo(c.x() - half, c.y() - tip);
        arrow.lineTo(c.x() + half, c.y() - tip);
        arrow.lineTo(c.x(), c.y() + tip);
        arrow.closeSubpath();
        painter->save();
        // the platform's section painting leaves its own clip behind
        painter->setClipRect(rect, Qt::ReplaceClip);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(arrow, palette().color(QPalette::ButtonText));
        painter->restore();
        return;
    }
    const bool current = CurrentRow && CurrentRow() == logicalIndex;
    painter->save();
    QFont font = this->font();
    font.setBold(current && m_indicator == TIndicator::Numbers);
    painter->setFont(font);
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (current && m_indicator == TIndicator::Marker) {
        // a small black triangle pointing at the current row
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QPointF c = QRectF(rect).center();
        QPainterPath arrow;
        arrow.moveTo(c.x() - 2.5, c.y() - 4);
        arrow.lineTo(c.x() + 2.5, c.y());
        arrow.lineTo(c.x() - 2.5, c.y() + 4);
        arrow.closeSubpath();
        painter->fillPath(arrow, palette().color(QPalette::WindowText));
        painter->restore();
    }
}

QSize TGridHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    // room for a sort marker beside the title, whichever column gets one
    if (orientation() == Qt::Horizontal)
        size.setWidth(size.width() + kMarkerRoom);
    if (orientation() == Qt::Vertical && m_indicator == TIndicator::Numbers) {
        // wide enough for the number in bold, whichever row becomes current
        QFont bold = font();
        bold.setBold(true);
        const int text = QFontMetrics(bold).horizontalAdvance(QString::number(logicalIndex + 1));
        size.setWidth(std::max(size.width(), text + 10));
    }
    return size;
}
