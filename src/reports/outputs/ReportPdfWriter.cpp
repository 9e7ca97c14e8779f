/*
 * Renders a prepared report into a PDF through QPdfWriter and QPainter. PageLayout turns the
 * report's sheet size into an upright page size, an orientation and zero margins. Write applies
 * that layout at 1200 dots per inch and paints each page at the matching scale. After each page it
 * calls the progress callback, and it stops as soon as the callback returns false.
 */
#include "reports/outputs/ReportPdfWriter.h"

#include "app/Product.h"
#include "reports/engine/ReportDocument.h"

#include <QIODevice>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

using namespace Qt::StringLiterals;

namespace {
// Dots per inch of the PDF device; PaintPage gets 1200 / 25.4, about 47.24 dots per millimetre.
constexpr int Resolution = 1200;
}

QPageLayout TReportPdfWriter::PageLayout(const TReportDocument& document)
{
    const QSizeF size = document.PageSize();
    // A sheet wider than tall becomes its portrait size plus Landscape, so 297×210 mm turns into
    // 210×297 Landscape; FuzzyMatch lets a size close to a standard one take that size.
    const bool across = size.width() > size.height();
    const QSizeF upright = across ? size.transposed() : size;
    return QPageLayout(QPageSize(upright, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch),
                       across ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

bool TReportPdfWriter::Write(const TReportDocument& document, QIODevice* device, QString* error,
                             const TProgress& progress)
{
    QPdfWriter writer(device);
    writer.setResolution(Resolution);
    writer.setPageLayout(PageLayout(document));
    writer.setCreator(Product::Name);
    writer.setTitle(document.Template().Title);
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = u"无法写入PDF文件."_s;
        return false;
    }
    const int count = document.PageCount();
    for (int page = 0; page < count; ++page) {
        // The writer starts with one page open, so a new page is added only before the second and
        // later pages.
        if (page > 0)
            writer.newPage();
        document.PaintPage(page, painter, Resolution / 25.4);
        // On cancel the painter is still ended before returning, and the error text tells a cancel
        // apart from a write failure.
        if (progress && !progress(page + 1, count)) {
            painter.end();
            if (error)
                *error = u"已取消."_s;
            return false;
        }
    }
    if (!painter.end()) {
        if (error)
            *error = u"无法写入PDF文件."_s;
        return false;
    }
    return true;
}
