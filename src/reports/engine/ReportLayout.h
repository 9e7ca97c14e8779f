#pragma once

#include "reports/engine/ReportDocument.h"
#include "reports/engine/ReportPainter.h"

#include <memory>
#include <vector>

// The first pass over a report: which rows print, where each band goes, the page breaks.
class TReportLayout
{
public:
    explicit TReportLayout(TReportDocument& document);
    ~TReportLayout();
    void Run();

private:
    void chooseRows();
    // The height of one printing of band `band` in the given place: its own, or more when a
    // "can grow" text needs it.
    double bandHeight(int band, const REvalContext& context);
    void newPage();
    void closePage();
    // Puts the band at the current place, breaking the page first when it does not fit.
    void place(int band, int row, int line, int rangeBegin, int rangeEnd);
    void placeMaster(int band, int row, int line);
    void endColumns();
    double limit() const;

    TReportDocument& m_doc;
    int m_title = -1, m_pageHeader = -1, m_columnHeader = -1, m_groupHeader = -1, m_master = -1, m_groupFooter = -1,
        m_summary = -1, m_pageFooter = -1;
    std::vector<std::vector<std::unique_ptr<TReportPainter::TMeasurer>>> m_measurers;
    double m_y = 0;
    double m_pageTop = 0; // below the page's headers
    int m_column = 0;
    double m_rowHeight = 0; // the tallest label of the current row of labels
    int m_rowPos = 0;       // the position in Rows() of the row being laid out
};
