/*
 * Paints one page of a prepared report document scaled from millimetres to screen pixels, using
 * the logical DPI times a zoom, with a grey shadow offset behind a white sheet. SetDocument and
 * SetZoom change the size hint, so they resize the widget; SetPage only repaints. FitZoom gives
 * the zoom at which a page fits an area, and callers pass the result to SetZoom.
 */
#include "reports/chooser/ReportPageView.h"

#include "reports/engine/ReportDocument.h"

#include <QPainter>
#include <cmath>

namespace {
// Pixels the shadow is offset right and down; the size hint adds it and FitZoom leaves room for it
// on both sides.
constexpr int Shadow = 4;
}

TReportPageView::TReportPageView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PageView1"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TReportPageView::SetDocument(const TReportDocument* document)
{
    m_document = document;
    // A new document always starts at its first page, since the old page number may be past its
    // page count.
    m_page = 0;
    updateGeometry();
    adjustSize();
    update();
}

void TReportPageView::SetPage(int page)
{
    m_page = page;
    update();
}

void TReportPageView::SetZoom(double zoom)
{
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    updateGeometry();
    adjustSize();
    update();
}

double TReportPageView::PixelsPerMm() const
{
    // 25.4 mm to the inch: at 96 dpi and zoom 1.0 this is about 3.78 pixels per millimetre.
    return logicalDpiX() / 25.4 * m_zoom;
}

double TReportPageView::FitZoom(const QSize& area, bool widthOnly) const
{
    if (!m_document)
        return 1.0;
    const double perMm = logicalDpiX() / 25.4;
    const QSizeF page = m_document->PageSize() * perMm;
    // The room left after two shadows and 8 more pixels, divided by the page at zoom 1.0; e.g. a
    // 210 mm page at 96 dpi is about 793.7 px, so an 800 px area gives (800 - 16) / 793.7 ≈ 0.99.
    const double across = (area.width() - 2 * Shadow - 8) / page.width();
    const double down = (area.height() - 2 * Shadow - 8) / page.height();
    // Never below 0.1, the same floor SetZoom clamps to.
    return std::max(0.1, widthOnly ? across : std::min(across, down));
}

QSize TReportPageView::sizeHint() const
{
    if (!m_document)
        return QSize(400, 300);
    const QSizeF page = m_document->PageSize() * PixelsPerMm();
    // Rounded up so the last partial pixel of the page is not cut off.
    return QSize(int(std::ceil(page.width())) + Shadow, int(std::ceil(page.height())) + Shadow);
}

void TReportPageView::paintEvent(QPaintEvent*)
{
    // Nothing is painted without a document or for a page out of range, which includes any page of
    // a document with no pages.
    if (!m_document || m_page < 0 || m_page >= m_document->PageCount())
        return;
    QPainter painter(this);
    const double perMm = PixelsPerMm();
    const QSizeF page = m_document->PageSize() * perMm;
    const QRectF sheet(0, 0, page.width(), page.height());
    painter.fillRect(sheet.translated(Shadow, Shadow), QColor(0x60, 0x60, 0x60));
    painter.fillRect(sheet, Qt::white);
    // Clipped to the sheet so the document cannot paint over the shadow or outside the page.
    painter.setClipRect(sheet);
    m_document->PaintPage(m_page, painter, perMm);
}
