/*
 * Builds a report from a template copy and borrowed data. The constructor parses the text of every
 * object once. Prepare clears the pages and lets TReportLayout, a friend that reaches the private
 * state, lay them out. PageObjects then joins each placed band with its template objects, moves
 * them into page coordinates, grows them with the band and evaluates their expressions in a
 * context built from that band. PaintPage draws exactly that list.
 */
#include "reports/engine/ReportDocument.h"

#include "data/Clock.h"
#include "reports/engine/ReportData.h"
#include "reports/engine/ReportLayout.h"
#include "reports/engine/ReportPainter.h"

#include <QPainter>

TReportDocument::TReportDocument(TReportTemplate report, const TReportData& data)
    : m_template(std::move(report)), m_data(data), m_evaluator(data)
{
    // Expressions are stored in the same order as bands and objects, so m_expressions.at(b).at(i)
    // belongs to m_template.Bands.at(b).Objects.at(i).
    for (const RReportBand& band : m_template.Bands) {
        QList<TReportExpression> texts;
        for (const RReportObject& object : band.Objects)
            texts.append(TReportExpression(object.Text));
        m_expressions.append(texts);
    }
}

TReportDocument::~TReportDocument() = default;

void TReportDocument::Prepare()
{
    m_pages.clear();
    // The time is taken once for each Prepare, so every page shows the same date and time.
    m_now = Clock::Now();
    TReportLayout(*this).Run();
    m_prepared = true;
}

REvalContext TReportDocument::context(const RPlacedBand& band, int page) const
{
    REvalContext context;
    context.Row = band.Row;
    // Expressions count pages from 1, while page indices count from 0.
    context.Page = page + 1;
    context.TotalPages = PageCount();
    context.Line = band.Line;
    context.Rows = &m_rows;
    context.RangeBegin = band.RangeBegin;
    context.RangeEnd = band.RangeEnd;
    context.Now = m_now;
    return context;
}

QList<RPlacedObject> TReportDocument::PageObjects(int page) const
{
    QList<RPlacedObject> objects;
    if (page < 0 || page >= m_pages.size())
        return objects;
    // Object rects are relative to their band: with margins 10 and 15, a band at (0, 30) and an
    // object at (5, 2), the object lands at (15, 47).
    const QPointF origin(m_template.Page.LeftMargin, m_template.Page.TopMargin);
    for (const RPlacedBand& placed : m_pages.at(page).Bands) {
        const RReportBand& band = m_template.Bands.at(placed.Band);
        const REvalContext here = context(placed, page);
        // The 0.001 mm margin keeps rounding in the layout from counting as growth.
        const bool grown = placed.Height > band.Height + 0.001;
        for (int i = 0; i < band.Objects.size(); ++i) {
            const RReportObject& object = band.Objects.at(i);
            RPlacedObject out;
            out.Object = &object;
            out.Rect = object.Rect.translated(origin + placed.Pos);
            // a grown band takes along what can grow and whatever reaches its bottom edge, so the
            // frames of a row of cells stay in line
            if (grown && (object.CanGrow || object.Rect.bottom() >= band.Height - 0.001))
                out.Rect.setHeight(placed.Height - object.Rect.top());
            const TReportExpression& expression = m_expressions.at(placed.Band).at(i);
            switch (object.Kind) {
            case TObjectKind::Text:
            case TObjectKind::Barcode:
                // Constant text is shown as written, without evaluation; pictures keep their raw
                // value instead of text.
                out.Text = expression.IsConstant() ? object.Text : m_evaluator.Text(expression, here, object.Format);
                break;
            case TObjectKind::Picture:
                out.Value = m_evaluator.Value(expression, here);
                break;
            default:
                break;
            }
            objects.append(out);
        }
    }
    return objects;
}

void TReportDocument::PaintPage(int page, QPainter& painter, double devicePerMm) const
{
    painter.save();
    TReportPainter::Scale(painter, devicePerMm);
    // Pictures are painted from their value and every other kind from its text.
    for (const RPlacedObject& placed : PageObjects(page))
        TReportPainter::Paint(painter, *placed.Object, placed.Rect,
                              placed.Object->Kind == TObjectKind::Picture ? placed.Value : QVariant(placed.Text),
                              m_data);
    painter.restore();
}
