/*
 * Draws a report template for editing — rulers, the sheet with its margins, and each band with a
 * caption strip above it and its objects — and turns mouse, keyboard and drops into edits through
 * the shared TTemplateEditor. Object positions are millimetres from their band's corner, turned
 * into pixels by m_ppm; BandBody stacks the bands down from the top margin, each below a
 * CaptionHeight strip. A press picks a drag mode (move, resize by handle, band height or selection
 * frame); moving the mouse only records a snapped offset that paintBand draws, and the release
 * applies it as one edit. Each edit that succeeds goes through changed, which resizes the canvas
 * and emits Edited; selection changes emit SelectionChanged.
 */
#include "reports/designer/DesignCanvas.h"

#include "reports/engine/ReportData.h"
#include "reports/engine/ReportPainter.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The side in pixels of a resize handle square, centred on its point.
constexpr double HandleSize = 6;
// How near the lower edge of a band the pointer takes that edge, in pixels.
constexpr double EdgeGrip = 3;

// What a bar code shows while it is designed: its expression cannot be coded, a sample can.
QString sampleCode(TBarcodeType type)
{
    // Code 128 falls through to the digits below.
    switch (type) {
    case TBarcodeType::Ean13:
        return u"9787302000000"_s;
    case TBarcodeType::QrCode:
        return u"QUORIN"_s;
    case TBarcodeType::Code128:
        break;
    }
    return u"0123456789"_s;
}

} // namespace

TDesignCanvas::TDesignCanvas(TTemplateEditor& editor, const TReportData& reportData, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_data(reportData)
{
    setObjectName(u"DesignCanvas1"_s);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor(0xd8, 0xdc, 0xe2));
    setPalette(shade);
}

QString TDesignCanvas::BandCaption(TBandKind kind)
{
    switch (kind) {
    case TBandKind::ReportTitle:
        return u"报表标题"_s;
    case TBandKind::PageHeader:
        return u"页眉"_s;
    case TBandKind::ColumnHeader:
        return u"列标题"_s;
    case TBandKind::GroupHeader:
        return u"分组头"_s;
    case TBandKind::MasterData:
        return u"主数据 (d0)"_s;
    case TBandKind::GroupFooter:
        return u"分组尾"_s;
    case TBandKind::Summary:
        return u"报表汇总"_s;
    case TBandKind::PageFooter:
        return u"页脚"_s;
    }
    return QString();
}

// Sizes in millimetres, with the pressed point as the top-left corner; a line starts with no
// height, so it lies flat, and a picture starts framed on all sides.
RReportObject TDesignCanvas::MakeObject(TObjectKind kind, QPointF pos)
{
    RReportObject object;
    object.Kind = kind;
    switch (kind) {
    case TObjectKind::Text:
        object.Rect = QRectF(pos, QSizeF(30, 6));
        object.Text = u"文本"_s;
        break;
    case TObjectKind::Line:
        object.Rect = QRectF(pos, QSizeF(40, 0));
        break;
    case TObjectKind::Rectangle:
        object.Rect = QRectF(pos, QSizeF(30, 15));
        break;
    case TObjectKind::Picture:
        object.Rect = QRectF(pos, QSizeF(25, 30));
        object.Frame = FrameAll;
        break;
    case TObjectKind::Barcode:
        object.Rect = QRectF(pos, QSizeF(40, 12));
        object.Text = u"[d0.Code]"_s;
        break;
    }
    return object;
}

void TDesignCanvas::SetGrid(double grid)
{
    // A negative grid becomes 0, which painting and the arrow keys treat as no grid.
    m_grid = std::max(0.0, grid);
    update();
}

void TDesignCanvas::SetPixelsPerMm(double ppm)
{
    // Held between 1 and 12 pixels per millimetre; the canvas is resized to its hint at once
    // because every position scales with it.
    m_ppm = std::clamp(ppm, 1.0, 12.0);
    updateGeometry();
    resize(sizeHint());
    update();
}

double TDesignCanvas::bandsLeft() const
{
    // The bands start at the page's left margin; e.g. a 20 mm margin at 4 px/mm lies 80 pixels
    // inside the sheet.
    return RulerSize + SheetGap + report().Page.LeftMargin * m_ppm;
}

double TDesignCanvas::sheetTop() const
{
    return RulerSize + SheetGap;
}

QRectF TDesignCanvas::BandBody(int band) const
{
    const TReportTemplate& t = report();
    // A band out of range has an empty rectangle.
    if (band < 0 || band >= t.Bands.size())
        return QRectF();
    // Each earlier band adds its caption and its height; e.g. at 4 px/mm with a 10 mm top margin,
    // band 1 after a 20 mm band 0 starts at sheetTop + 40 + CaptionHeight + 80 + CaptionHeight.
    double y = sheetTop() + t.Page.TopMargin * m_ppm;
    for (int i = 0; i < band; ++i)
        y += CaptionHeight + t.Bands.at(i).Height * m_ppm;
    y += CaptionHeight;
    return QRectF(bandsLeft(), y, t.Page.PrintableWidth() * m_ppm, t.Bands.at(band).Height * m_ppm);
}

QRectF TDesignCanvas::ObjectRect(RObjectRef ref) const
{
    const RReportObject* object = m_editor.Object(ref);
    if (!object)
        return QRectF();
    const QPointF origin = BandOrigin(ref.Band);
    const QRectF& r = object->Rect;
    // The object's millimetre rectangle scaled into pixels from its band's origin; an empty
    // rectangle when the reference no longer exists.
    return QRectF(origin.x() + r.x() * m_ppm, origin.y() + r.y() * m_ppm, r.width() * m_ppm, r.height() * m_ppm);
}

QSize TDesignCanvas::sizeHint() const
{
    const TReportTemplate& t = report();
    double bands = t.Page.TopMargin * m_ppm;
    for (const RReportBand& band : t.Bands)
        bands += CaptionHeight + band.Height * m_ppm;
    // The sheet is at least the paper's height and grows when the bands run past the bottom
    // margin.
    const double height = std::max(t.Page.Size.height() * m_ppm, bands + t.Page.BottomMargin * m_ppm);
    return QSize(int(RulerSize + 2 * SheetGap + t.Page.Size.width() * m_ppm), int(RulerSize + 2 * SheetGap + height));
}

int TDesignCanvas::bandAt(QPointF pos, QPointF* mm) const
{
    for (int band = 0; band < report().Bands.size(); ++band) {
        QRectF body = BandBody(band);
        // the caption above a band belongs to it, as does the grip on its lower edge
        const QRectF area = body.adjusted(0, -CaptionHeight, 0, EdgeGrip);
        if (area.contains(pos)) {
            if (mm)
                *mm = QPointF((pos.x() - body.left()) / m_ppm, (pos.y() - body.top()) / m_ppm);
            return band;
        }
    }
    // -1 for the margins, the rulers and anything below the last band.
    return -1;
}

std::optional<RObjectRef> TDesignCanvas::objectAt(QPointF pos) const
{
    const TReportTemplate& t = report();
    // Bands and objects are searched from the last, the reverse of painting order, so the object
    // drawn on top is the one hit.
    for (int band = int(t.Bands.size()) - 1; band >= 0; --band)
        // the last painted is on top
        for (int i = int(t.Bands.at(band).Objects.size()) - 1; i >= 0; --i) {
            // Normalized for lines with a negative width or height, and widened by 2 pixels so a
            // flat line can be hit.
            const QRectF r = ObjectRect({band, i}).normalized().adjusted(-2, -2, 2, 2);
            if (r.contains(pos))
                return RObjectRef{band, i};
        }
    return std::nullopt;
}

QList<QRectF> TDesignCanvas::handles(const QRectF& r) const
{
    // Handles run clockwise from the top-left, indexes 0 to 7; draggedRect's cases and the cursor
    // table in mouseMoveEvent depend on this order.
    const QList<QPointF> points{
        r.topLeft(),     QPointF(r.center().x(), r.top()),    r.topRight(),   QPointF(r.right(), r.center().y()),
        r.bottomRight(), QPointF(r.center().x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), r.center().y())};
    QList<QRectF> squares;
    for (const QPointF& p : points)
        squares << QRectF(p.x() - HandleSize / 2, p.y() - HandleSize / 2, HandleSize, HandleSize);
    return squares;
}

int TDesignCanvas::handleAt(QPointF pos) const
{
    // Handles exist only for a single selected object.
    if (m_selection.size() != 1)
        return -1;
    const QList<QRectF> squares = handles(ObjectRect(m_selection.first()));
    // Each handle is grabbed one pixel beyond its square.
    for (int i = 0; i < squares.size(); ++i)
        if (squares.at(i).adjusted(-1, -1, 1, 1).contains(pos))
            return i;
    return -1;
}

void TDesignCanvas::SetSelection(const QList<RObjectRef>& selection)
{
    // An empty selection keeps the current band.
    select(selection, selection.isEmpty() ? m_band : selection.first().Band);
}

void TDesignCanvas::SelectBand(int band)
{
    select({}, band);
}

void TDesignCanvas::select(const QList<RObjectRef>& selection, int band)
{
    QList<RObjectRef> kept;
    // References the editor no longer holds, and repeated ones, are dropped.
    for (const RObjectRef ref : selection)
        if (m_editor.Contains(ref) && !kept.contains(ref))
            kept << ref;
    // A band past the last becomes -1.
    if (band >= report().Bands.size())
        band = -1;
    // Nothing is emitted when neither the selection nor the band changed.
    if (kept == m_selection && band == m_band)
        return;
    m_selection = kept;
    m_band = band;
    update();
    emit SelectionChanged();
}

void TDesignCanvas::Refresh()
{
    updateGeometry();
    resize(sizeHint());
    // Filtering the selection again drops references to objects that are gone after the template
    // changed.
    select(m_selection, m_band);
    update();
}

void TDesignCanvas::SetPendingObject(std::optional<TObjectKind> kind)
{
    m_pending = kind;
    setCursor(kind ? Qt::CrossCursor : Qt::ArrowCursor);
}

void TDesignCanvas::changed(bool edited)
{
    // A failed edit resizes nothing and emits nothing.
    if (!edited)
        return;
    updateGeometry();
    resize(sizeHint());
    update();
    emit Edited();
}

QRectF TDesignCanvas::draggedRect(const QRectF& start) const
{
    // A move shifts the whole rectangle by the snapped offset in millimetres.
    if (m_drag == TDrag::Move)
        return start.translated(m_delta);
    QRectF r = start;
    const double dx = m_delta.x();
    const double dy = m_delta.y();
    // The handle decides which edges follow the offset; e.g. handle 4 (bottom-right) with an
    // offset of (5, -2) widens the object by 5 mm and shortens it by 2 mm.
    switch (m_handle) {
    case 0:
        r.setTopLeft(r.topLeft() + QPointF(dx, dy));
        break;
    case 1:
        r.setTop(r.top() + dy);
        break;
    case 2:
        r.setTopRight(r.topRight() + QPointF(dx, dy));
        break;
    case 3:
        r.setRight(r.right() + dx);
        break;
    case 4:
        r.setBottomRight(r.bottomRight() + QPointF(dx, dy));
        break;
    case 5:
        r.setBottom(r.bottom() + dy);
        break;
    case 6:
        r.setBottomLeft(r.bottomLeft() + QPointF(dx, dy));
        break;
    case 7:
        r.setLeft(r.left() + dx);
        break;
    default:
        break;
    }
    // a line keeps its direction and may lie flat; a box is turned the right way round
    return r;
}

void TDesignCanvas::mousePressEvent(QMouseEvent* event)
{
    // Focus is taken so the arrow keys then reach the canvas.
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF pos = event->position();
    // Every drag measures from here, and the offset starts at zero.
    m_pressPos = pos;
    m_delta = QPointF();
    QPointF mm;
    const int band = bandAt(pos, &mm);

    if (m_pending) {
        // A pending object is placed only inside a band; a press elsewhere keeps it pending.
        if (band < 0)
            return;
        const TObjectKind kind = *m_pending;
        // Cleared before adding, so one press places one object.
        SetPendingObject(std::nullopt);
        const RObjectRef added = m_editor.AddObject(band, MakeObject(kind, TTemplateEditor::Snap(mm, m_grid)));
        // When the add fails, the invalid reference is then dropped by select and the selection
        // ends up empty.
        changed(added.IsValid());
        select({added}, band);
        emit PendingObjectPlaced();
        return;
    }
    // Handles are tried before objects, so the selected object's handle wins over an object lying
    // under it.
    m_handle = handleAt(pos);
    if (m_handle >= 0) {
        m_drag = TDrag::Resize;
        return;
    }
    // Shift or Ctrl toggles the object in the selection and starts no drag.
    const bool adding = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (const auto hit = objectAt(pos)) {
        QList<RObjectRef> selection = m_selection;
        if (adding) {
            if (selection.contains(*hit))
                selection.removeAll(*hit);
            else
                selection << *hit;
            select(selection, hit->Band);
            return;
        }
        // Pressing an object already selected keeps the whole selection, so all of it moves
        // together.
        if (!selection.contains(*hit))
            select({*hit}, hit->Band);
        m_drag = TDrag::Move;
        return;
    }
    // The band's lower edge is taken only where no object was hit.
    if (band >= 0 && std::abs(pos.y() - BandBody(band).bottom()) <= EdgeGrip) {
        m_drag = TDrag::BandHeight;
        m_dragBand = band;
        select({}, band);
        return;
    }
    // With Shift or Ctrl the selection is kept, and the frame adds to it on release.
    if (!adding)
        select({}, band);
    m_drag = TDrag::Frame;
    m_frame = QRectF(pos, pos);
}

void TDesignCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF pos = event->position();
    // While an object waits to be placed, the cross cursor set for it is left alone.
    if (m_drag == TDrag::None) {
        // show what a press here would do
        if (m_pending)
            return;
        Qt::CursorShape shape = Qt::ArrowCursor;
        const int handle = handleAt(pos);
        if (handle >= 0) {
            // Indexed by handle number, in the order handles() returns them.
            static const Qt::CursorShape shapes[] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor,
                                                     Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                     Qt::SizeBDiagCursor, Qt::SizeHorCursor};
            shape = shapes[handle];
        } else if (objectAt(pos))
            shape = Qt::SizeAllCursor;
        else if (const int band = bandAt(pos); band >= 0 && std::abs(pos.y() - BandBody(band).bottom()) <= EdgeGrip)
            shape = Qt::SplitVCursor;
        setCursor(shape);
        return;
    }
    // Pixels moved turned into millimetres before snapping; e.g. 20 pixels at 4 px/mm is 5 mm.
    const QPointF moved = (pos - m_pressPos) / m_ppm;
    if (m_drag == TDrag::Frame) {
        // The selection frame stays in pixels.
        m_frame = QRectF(m_pressPos, pos).normalized();
    } else {
        m_delta = TTemplateEditor::Snap(moved, m_grid);
    }
    update();
}

void TDesignCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_drag == TDrag::None)
        return;
    // The drag state is cleared before the edit, so the repaint that follows no longer draws the
    // dragged preview.
    const TDrag drag = std::exchange(m_drag, TDrag::None);
    const QPointF delta = std::exchange(m_delta, QPointF());
    switch (drag) {
    case TDrag::Move:
        changed(!delta.isNull() && m_editor.MoveObjects(m_selection, delta));
        break;
    case TDrag::Resize: {
        const RObjectRef ref = m_selection.first();
        // draggedRect reads m_drag and m_delta, so they are put back briefly to compute the final
        // rectangle from the stored one.
        m_delta = delta;
        m_drag = TDrag::Resize;
        QRectF r = draggedRect(m_editor.Object(ref)->Rect);
        m_drag = TDrag::None;
        m_delta = QPointF();
        // A line keeps a negative width or height; any other object is normalized, so a handle
        // dragged past the opposite edge flips the box.
        if (m_editor.Object(ref)->Kind != TObjectKind::Line)
            r = r.normalized();
        changed(!delta.isNull() && m_editor.SetObjectRect(ref, r));
        break;
    }
    case TDrag::BandHeight: {
        RReportBand settings = report().Bands.at(m_dragBand);
        // A band keeps at least one grid step, or 1 mm with no grid; e.g. a 20 mm band dragged up
        // 25 mm on a 2 mm grid ends at 2 mm.
        settings.Height = std::max(m_grid > 0 ? m_grid : 1.0, settings.Height + delta.y());
        changed(!delta.isNull() && m_editor.SetBand(m_dragBand, settings));
        break;
    }
    case TDrag::Frame: {
        // The modifiers held at release decide whether the frame adds to the selection or replaces
        // it.
        QList<RObjectRef> chosen =
            (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) ? m_selection : QList<RObjectRef>();
        // A frame no more than 3 pixels in both directions counts as a click and selects no
        // objects.
        if (m_frame.width() > 3 || m_frame.height() > 3) {
            const TReportTemplate& t = report();
            // Any object the frame touches is taken, with one pixel of slack so flat lines are
            // caught.
            for (int band = 0; band < t.Bands.size(); ++band)
                for (int i = 0; i < t.Bands.at(band).Objects.size(); ++i)
                    if (m_frame.intersects(ObjectRect({band, i}).normalized().adjusted(-1, -1, 1, 1)) &&
                        !chosen.contains(RObjectRef{band, i}))
                        chosen << RObjectRef{band, i};
        }
        m_frame = QRectF();
        // The band of the first chosen object becomes the current band.
        select(chosen, chosen.isEmpty() ? m_band : chosen.first().Band);
        break;
    }
    case TDrag::None:
        break;
    }
    update();
}

void TDesignCanvas::keyPressEvent(QKeyEvent* event)
{
    QPointF step;
    switch (event->key()) {
    case Qt::Key_Left:
        step = {-1, 0};
        break;
    case Qt::Key_Right:
        step = {1, 0};
        break;
    case Qt::Key_Up:
        step = {0, -1};
        break;
    case Qt::Key_Down:
        step = {0, 1};
        break;
    case Qt::Key_Escape:
        if (m_pending) {
            SetPendingObject(std::nullopt);
            return;
        }
        QWidget::keyPressEvent(event);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Arrow keys do nothing without a selection; e.g. on a 2.5 mm grid Left moves the selection
    // 2.5 mm, and with Ctrl 0.1 mm.
    if (m_selection.isEmpty())
        return;
    // a grid step, or a tenth of a millimetre with Ctrl; Shift resizes instead of moving
    step *= (event->modifiers() & Qt::ControlModifier) || m_grid <= 0 ? 0.1 : m_grid;
    if (event->modifiers() & Qt::ShiftModifier)
        changed(m_editor.ResizeObjects(m_selection, QSizeF(step.x(), step.y())));
    else
        changed(m_editor.MoveObjects(m_selection, step));
}

void TDesignCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    // Any text is accepted on entering; dragMoveEvent then allows the drop only over a band.
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
}

void TDesignCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    // A position outside every band refuses the drop.
    if (event->mimeData()->hasText() && bandAt(event->position()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDesignCanvas::dropEvent(QDropEvent* event)
{
    QPointF mm;
    const int band = bandAt(event->position(), &mm);
    const QString text = event->mimeData()->text().trimmed();
    if (band < 0 || text.isEmpty()) {
        event->ignore();
        return;
    }
    // The dropped text becomes a text object at the snapped point where it fell.
    RReportObject object = MakeObject(TObjectKind::Text, TTemplateEditor::Snap(mm, m_grid));
    object.Text = text;
    // The new object is no taller than its band; e.g. in a 4 mm band the 6 mm default becomes 4
    // mm.
    object.Rect.setHeight(std::min(object.Rect.height(), report().Bands.at(band).Height));
    const RObjectRef added = m_editor.AddObject(band, object);
    changed(added.IsValid());
    select({added}, band);
    event->acceptProposedAction();
}

void TDesignCanvas::paintRulers(QPainter& painter)
{
    const QColor face(0xf4, 0xf4, 0xf4);
    painter.fillRect(QRectF(0, 0, width(), RulerSize), face);
    painter.fillRect(QRectF(0, 0, RulerSize, height()), face);
    painter.setPen(QColor(0x70, 0x70, 0x70));
    QFont small = font();
    small.setPixelSize(9);
    painter.setFont(small);
    const double left = bandsLeft();
    const double width = report().Page.PrintableWidth();
    // One tick per millimetre across the printable width, labelled in centimetres every 10 mm.
    for (int mm = 0; mm <= int(width); ++mm) {
        const double x = left + mm * m_ppm;
        // Ticks are 10 pixels at each centimetre, 6 at each half and 3 elsewhere.
        const double tick = mm % 10 == 0 ? 10 : mm % 5 == 0 ? 6 : 3;
        painter.drawLine(QPointF(x, RulerSize - tick), QPointF(x, RulerSize));
        if (mm % 10 == 0 && mm > 0)
            painter.drawText(QRectF(x - 15, 1, 30, 11), Qt::AlignCenter, QString::number(mm / 10));
    }
    // the vertical ruler starts again at each band, as object positions do
    for (int band = 0; band < report().Bands.size(); ++band) {
        const QRectF body = BandBody(band);
        // Each band's ruler starts at 0 at its body's top and runs its height.
        for (int mm = 0; mm <= int(report().Bands.at(band).Height); ++mm) {
            const double y = body.top() + mm * m_ppm;
            const double tick = mm % 10 == 0 ? 10 : mm % 5 == 0 ? 6 : 3;
            painter.drawLine(QPointF(RulerSize - tick, y), QPointF(RulerSize, y));
            if (mm % 10 == 0 && mm > 0)
                painter.drawText(QRectF(1, y - 6, 11, 12), Qt::AlignCenter, QString::number(mm / 10));
        }
    }
    painter.drawLine(QPointF(0, RulerSize), QPointF(this->width(), RulerSize));
    painter.drawLine(QPointF(RulerSize, 0), QPointF(RulerSize, height()));
    // The corner is filled again after the ticks, so the unit text is not drawn over them.
    painter.fillRect(QRectF(0, 0, RulerSize, RulerSize), face);
    painter.drawText(QRectF(0, 0, RulerSize, RulerSize), Qt::AlignCenter, u"cm"_s);
}

void TDesignCanvas::paintBand(QPainter& painter, int band)
{
    const RReportBand& b = report().Bands.at(band);
    const QRectF body = BandBody(band);
    const QRectF caption(body.left(), body.top() - CaptionHeight, body.width(), CaptionHeight);
    painter.fillRect(caption, band == m_band ? QColor(0xbf, 0xd4, 0xee) : QColor(0xe6, 0xe9, 0xee));
    painter.setPen(QColor(0x40, 0x40, 0x40));
    QFont small = font();
    small.setPixelSize(11);
    painter.setFont(small);
    // The caption names the band and its height to one decimal, e.g. "  25.0 mm".
    QString text = BandCaption(b.Kind) + u"  %1 mm"_s.arg(b.Height, 0, 'f', 1);
    if (b.Kind == TBandKind::GroupHeader && !b.Condition.isEmpty())
        text += u"  "_s + b.Condition;
    painter.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, text);

    // the grid
    if (m_grid > 0 && m_grid * m_ppm >= 4) {
        // Grid dots are drawn only when a grid step is at least 4 pixels.
        painter.setPen(QPen(QColor(0xc8, 0xcc, 0xd4), 1));
        // Grids under 2.5 mm show every fifth point; e.g. a 1 mm grid at 4 px/mm puts dots 20
        // pixels apart.
        const double step = m_grid * m_ppm * (m_grid < 2.5 ? 5 : 1);
        for (double x = body.left(); x <= body.right() + 0.5; x += step)
            for (double y = body.top(); y <= body.bottom() + 0.5; y += step)
                painter.drawPoint(QPointF(x, y));
    }
    // label sheets print the master band once per column: show where the first column ends
    const RReportPage& page = report().Page;
    if (b.Kind == TBandKind::MasterData && page.Columns > 1) {
        painter.setPen(QPen(QColor(0x90, 0x90, 0xc0), 1, Qt::DashLine));
        for (int c = 1; c < page.Columns; ++c) {
            // The end of column c is c column widths plus c - 1 gaps, and the second line marks
            // where the next column starts; e.g. 60 mm columns with a 5 mm gap give lines at 60
            // and 65 mm, then 125 and 130 mm.
            const double x = body.left() + (c * page.ColumnWidth() + (c - 1) * page.ColumnGap) * m_ppm;
            painter.drawLine(QPointF(x, body.top()), QPointF(x, body.bottom()));
            painter.drawLine(QPointF(x + page.ColumnGap * m_ppm, body.top()),
                             QPointF(x + page.ColumnGap * m_ppm, body.bottom()));
        }
    }
    painter.setPen(QPen(QColor(0xa0, 0xa8, 0xb4), 1));
    painter.drawLine(body.bottomLeft(), body.bottomRight());

    for (int i = 0; i < b.Objects.size(); ++i) {
        const RObjectRef ref{band, i};
        // A copy, so the drag preview never changes the template itself.
        RReportObject object = b.Objects.at(i);
        const bool chosen = m_selection.contains(ref);
        if (chosen && (m_drag == TDrag::Move || m_drag == TDrag::Resize))
            object.Rect = draggedRect(object.Rect);
        // Text objects show their text unevaluated, bar codes a sample, and pictures nothing, with
        // a caption drawn over them below.
        QVariant value = object.Text;
        if (object.Kind == TObjectKind::Barcode)
            value = sampleCode(object.Barcode);
        else if (object.Kind == TObjectKind::Picture)
            value = QVariant();
        painter.save();
        // Moved to the band's corner and scaled to millimetres, so objects are painted by the same
        // painter the report uses.
        painter.translate(body.topLeft());
        TReportPainter::Scale(painter, m_ppm);
        TReportPainter::Paint(painter, object, object.Rect, value, m_data);
        painter.restore();
        const QRectF r(body.left() + object.Rect.x() * m_ppm, body.top() + object.Rect.y() * m_ppm,
                       object.Rect.width() * m_ppm, object.Rect.height() * m_ppm);
        if (object.Kind == TObjectKind::Picture) {
            painter.setPen(QColor(0x90, 0x90, 0x90));
            painter.drawText(r, Qt::AlignCenter, object.Source.isEmpty() ? u"图片"_s : u"读者照片"_s);
        }
        // the outline of every object, so empty and frameless texts can be found
        painter.setPen(QPen(QColor(0x80, 0x80, 0x80, 140), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // Lines get no outline rectangle.
        if (object.Kind != TObjectKind::Line)
            painter.drawRect(r);
        if (chosen) {
            painter.setPen(QPen(QColor(0x20, 0x60, 0xd0), 1));
            painter.drawRect(r.normalized());
            // Filled handles for a single selection, which can be resized; white ones when several
            // objects are selected.
            painter.setBrush(m_selection.size() == 1 ? QColor(0x20, 0x60, 0xd0) : QColor(0xff, 0xff, 0xff));
            for (const QRectF& square : handles(r))
                painter.drawRect(square);
            painter.setBrush(Qt::NoBrush);
        }
    }
}

void TDesignCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const RReportPage& page = report().Page;
    // The sheet's height comes from the size hint, so it grows with bands that run past the paper.
    const QRectF sheet(RulerSize + SheetGap, sheetTop(), page.Size.width() * m_ppm,
                       sizeHint().height() - RulerSize - 2 * SheetGap);
    painter.fillRect(sheet.translated(3, 3), QColor(0xa0, 0xa4, 0xaa));
    painter.fillRect(sheet, Qt::white);
    // the margins
    painter.setPen(QPen(QColor(0xd0, 0xd0, 0xd0), 1, Qt::DashLine));
    painter.drawRect(sheet.adjusted(page.LeftMargin * m_ppm, page.TopMargin * m_ppm, -page.RightMargin * m_ppm,
                                    -page.BottomMargin * m_ppm));
    for (int band = 0; band < report().Bands.size(); ++band)
        paintBand(painter, band);
    // An empty template shows a hint in place of bands.
    if (report().Bands.isEmpty()) {
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawText(
            sheet.adjusted(20, 40, -20, 0), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
            u"这个打印样式还没有区域. 请用 \"插入\" 菜单添加区域 (例如 \"主数据\"), 再在区域中放置对象."_s);
    }
    if (m_drag == TDrag::Frame && !m_frame.isEmpty()) {
        painter.setPen(QPen(QColor(0x20, 0x60, 0xd0), 1, Qt::DashLine));
        painter.setBrush(QColor(0x20, 0x60, 0xd0, 30));
        painter.drawRect(m_frame);
    }
    if (m_drag == TDrag::BandHeight && m_dragBand >= 0) {
        const QRectF body = BandBody(m_dragBand);
        // The new edge follows the raw offset; the release then holds the height at its minimum.
        const double y = body.bottom() + m_delta.y() * m_ppm;
        painter.setPen(QPen(QColor(0x20, 0x60, 0xd0), 1, Qt::DashLine));
        painter.drawLine(QPointF(body.left(), y), QPointF(body.right(), y));
    }
    // The rulers are painted last, so they stay above anything drawn where they overlap.
    paintRulers(painter);
}
