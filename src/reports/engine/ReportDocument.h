#pragma once

#include "reports/engine/ReportEvaluator.h"
#include "reports/engine/ReportExpression.h"
#include "reports/model/ReportTemplate.h"

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QVariant>

class QPainter;
class TReportData;

// One band where the first pass put it.
struct RPlacedBand
{
    int Band = -1; // its position in the template's bands
    int Row = -1;  // the row of "d0" it shows (shown order), -1 for none
    QPointF Pos;   // millimetres from the top-left corner of the printable area
    double Height = 0;
    int Line = 0;
    // The stretch of the printed rows its sums cover (positions in Rows()).
    int RangeBegin = 0;
    int RangeEnd = 0;
};

// One object as it comes out on a page: where, and what it shows.
struct RPlacedObject
{
    const RReportObject* Object = nullptr;
    QRectF Rect;    // millimetres from the page's top-left corner
    QString Text;   // the text shown (text objects and bar codes)
    QVariant Value; // pictures: the file name, bytes or key
};

// A report made from a template and the caller's data in two passes. Prepare() lays out every
// page: where each band goes, how far "can grow" texts push their bands, the page breaks, the
// groups and the page count. Each page is then painted on demand onto any painter; nothing is
// kept of a page but its placed bands, and the data set is read in place, never copied.
class TReportDocument
{
public:
    TReportDocument(TReportTemplate report, const TReportData& data);
    ~TReportDocument();
    TReportDocument(const TReportDocument&) = delete;
    TReportDocument& operator=(const TReportDocument&) = delete;

    // The first pass. Date and time are those of this moment for every page.
    void Prepare();
    bool Prepared() const { return m_prepared; }

    int PageCount() const { return int(m_pages.size()); }
    // The sheet in millimetres, as printed.
    QSizeF PageSize() const { return m_template.Page.Size; }
    const TReportTemplate& Template() const { return m_template; }
    const TReportData& Data() const { return m_data; }
    // The rows of "d0" the report prints, in the data set's shown order.
    const QList<int>& Rows() const { return m_rows; }
    const QList<RPlacedBand>& PageBands(int page) const { return m_pages.at(page).Bands; }

    // The objects of one page with their places and values, in painting order.
    QList<RPlacedObject> PageObjects(int page) const;
    // Paints page `page` (from 0) with its top-left corner at the painter's origin, for a device
    // with `devicePerMm` of its units per millimetre.
    void PaintPage(int page, QPainter& painter, double devicePerMm) const;

private:
    friend class TReportLayout;

    struct TPage
    {
        QList<RPlacedBand> Bands;
        int RowBegin = 0;
        int RowEnd = 0;
    };

    REvalContext context(const RPlacedBand& band, int page) const;

    TReportTemplate m_template;
    const TReportData& m_data;
    TReportEvaluator m_evaluator;
    // The parsed text of every object, by band and object position.
    QList<QList<TReportExpression>> m_expressions;
    QList<int> m_rows;
    QList<TPage> m_pages;
    QDateTime m_now;
    bool m_prepared = false;
};
