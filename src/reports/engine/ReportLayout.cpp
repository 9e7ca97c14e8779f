/*
 * Lays out a report's pages before anything is drawn. It picks the master rows to print, splits
 * them into groups by a condition, and walks them in order, appending to the document's pages each
 * printed band with its position, height, row and summed range. Run keeps the first band of each
 * kind and builds a measurer for each growing text, then drives newPage, place, placeMaster and
 * closePage. These share the running y position, the current label column and the row position.
 * newPage adds the title and headers, place breaks the page when a band would pass the room above
 * the page footer, and closePage fixes header ranges and adds the footer.
 */
#include "reports/engine/ReportLayout.h"

#include "reports/engine/ReportData.h"

#include <algorithm>

namespace {
// Room left over by rounding is not a reason to break a page.
constexpr double Slack = 0.001;
} // namespace

TReportLayout::TReportLayout(TReportDocument& document) : m_doc(document) {}

TReportLayout::~TReportLayout() = default;

double TReportLayout::limit() const
{
    const double page = m_doc.m_template.Page.PrintableHeight();
    // The room for bands is the printable height less the page footer's fixed height, because
    // closePage puts the footer at exactly this limit.
    return m_pageFooter >= 0 ? page - m_doc.m_template.Bands.at(m_pageFooter).Height : page;
}

void TReportLayout::chooseRows()
{
    m_doc.m_rows.clear();
    const TLwDataSet* master = m_doc.m_data.DataSet(TReportData::Master);
    if (!master)
        return;
    const QList<TLwDataSet::TBookmark>& selection = m_doc.m_data.Selection();
    // Selected rows are used only when the master band asks for them and something is selected;
    // otherwise every record prints in stored order.
    const bool selectedOnly = m_master >= 0 && m_doc.m_template.Bands.at(m_master).SelectedRowsOnly;
    if (selectedOnly && !selection.isEmpty()) {
        for (const TLwDataSet::TBookmark bookmark : selection)
            if (const int row = master->RowOfBookmark(bookmark); row >= 0)
                m_doc.m_rows.append(row);
        // Sorting and removing repeats prints the selection in data order, each row once:
        // bookmarks giving rows 7, 2, 7 print as 2, 7.
        std::sort(m_doc.m_rows.begin(), m_doc.m_rows.end());
        m_doc.m_rows.erase(std::unique(m_doc.m_rows.begin(), m_doc.m_rows.end()), m_doc.m_rows.end());
        return;
    }
    const int count = master->RecordCount();
    m_doc.m_rows.resize(count);
    for (int i = 0; i < count; ++i)
        m_doc.m_rows[i] = i;
}

double TReportLayout::bandHeight(int band, const REvalContext& context)
{
    const RReportBand& b = m_doc.m_template.Bands.at(band);
    double height = b.Height;
    const auto& measurers = m_measurers.at(band);
    for (std::size_t i = 0; i < measurers.size(); ++i) {
        // Only growing texts have a measurer; every other object leaves the band at its own
        // height.
        if (!measurers[i])
            continue;
        const RReportObject& object = b.Objects.at(int(i));
        const QString text = m_doc.m_evaluator.Text(m_doc.m_expressions.at(band).at(int(i)), context, object.Format);
        // The object's top plus its needed height: a text at top 5 needing 12 makes a band of
        // height 10 grow to 17.
        height = std::max(height, object.Rect.top() + measurers[i]->Height(text));
    }
    return height;
}

void TReportLayout::newPage()
{
    TReportDocument::TPage page;
    page.RowBegin = m_rowPos;
    m_doc.m_pages.append(page);
    m_y = 0;
    m_column = 0;
    m_rowHeight = 0;
    const int total = int(m_doc.m_rows.size());
    // Places one top band at the running y; a missing band (-1) adds nothing.
    auto header = [&](int band, int row, int rangeBegin, int rangeEnd) {
        if (band < 0)
            return;
        REvalContext context;
        context.Row = row;
        context.Page = int(m_doc.m_pages.size());
        context.Rows = &m_doc.m_rows;
        context.RangeBegin = rangeBegin;
        context.RangeEnd = rangeEnd;
        context.Now = m_doc.m_now;
        const double height = bandHeight(band, context);
        m_doc.m_pages.last().Bands.append({band, row, QPointF(0, m_y), height, 0, rangeBegin, rangeEnd});
        m_y += height;
    };
    const int firstRow = m_rowPos < total ? m_doc.m_rows.at(m_rowPos) : -1;
    // Only the first page carries the report title, and the title's sums cover all rows.
    if (m_doc.m_pages.size() == 1)
        header(m_title, total > 0 ? m_doc.m_rows.first() : -1, 0, total);
    // Page and column headers start with an empty range, which closePage widens to the rows that
    // came out on the page.
    header(m_pageHeader, firstRow, m_rowPos, m_rowPos);
    header(m_columnHeader, firstRow, m_rowPos, m_rowPos);
    // m_pageTop lets place tell whether a page holds nothing but its headers.
    m_pageTop = m_y;
}

void TReportLayout::closePage()
{
    // A partly filled row of labels is closed so the next page starts at the first column.
    endColumns();
    TReportDocument::TPage& page = m_doc.m_pages.last();
    page.RowEnd = m_rowPos;
    const int lastRow = page.RowEnd > page.RowBegin ? m_doc.m_rows.at(page.RowEnd - 1) : -1;
    // the page's headers sum the rows that came out on it
    for (RPlacedBand& placed : page.Bands) {
        const TBandKind kind = m_doc.m_template.Bands.at(placed.Band).Kind;
        if (kind == TBandKind::PageHeader || kind == TBandKind::ColumnHeader) {
            placed.RangeBegin = page.RowBegin;
            placed.RangeEnd = page.RowEnd;
        }
    }
    if (m_pageFooter >= 0) {
        const double height = m_doc.m_template.Bands.at(m_pageFooter).Height;
        // The footer sits at the limit, at the bottom of the band room, rather than right under
        // the last band.
        page.Bands.append({m_pageFooter, lastRow, QPointF(0, limit()), height, 0, page.RowBegin, page.RowEnd});
    }
}

void TReportLayout::endColumns()
{
    // Only a partly filled row of labels still has height to add; a full row added its own in
    // placeMaster.
    if (m_column > 0)
        m_y += m_rowHeight;
    m_column = 0;
    m_rowHeight = 0;
}

void TReportLayout::place(int band, int row, int line, int rangeBegin, int rangeEnd)
{
    if (band < 0)
        return;
    // A non-label band after labels starts below them.
    endColumns();
    REvalContext context;
    context.Row = row;
    context.Page = int(m_doc.m_pages.size());
    context.Line = line;
    context.Rows = &m_doc.m_rows;
    context.RangeBegin = rangeBegin;
    context.RangeEnd = rangeEnd;
    context.Now = m_doc.m_now;
    const double height = bandHeight(band, context);
    // a band taller than a whole page goes on a page of its own rather than breaking forever
    if (m_y + height > limit() + Slack && m_y > m_pageTop + Slack) {
        closePage();
        newPage();
    }
    m_doc.m_pages.last().Bands.append({band, row, QPointF(0, m_y), height, line, rangeBegin, rangeEnd});
    m_y += height;
}

void TReportLayout::placeMaster(int band, int row, int line)
{
    const RReportPage& sheet = m_doc.m_template.Page;
    // On a one-column sheet each row is placed like any other band and sums only itself.
    if (sheet.Columns <= 1) {
        place(band, row, line, m_rowPos, m_rowPos + 1);
        return;
    }
    REvalContext context;
    context.Row = row;
    context.Page = int(m_doc.m_pages.size());
    context.Line = line;
    context.Rows = &m_doc.m_rows;
    context.RangeBegin = m_rowPos;
    context.RangeEnd = m_rowPos + 1;
    context.Now = m_doc.m_now;
    const double height = bandHeight(band, context);
    // Only the first label of a row may break the page, so all labels of one row share a page.
    if (m_column == 0 && m_y + height > limit() + Slack && m_y > m_pageTop + Slack) {
        closePage();
        newPage();
    }
    // Column 2 with a column width of 60 and a gap of 5 starts at x 130.
    const double x = m_column * (sheet.ColumnWidth() + sheet.ColumnGap);
    m_doc.m_pages.last().Bands.append({band, row, QPointF(x, m_y), height, line, m_rowPos, m_rowPos + 1});
    // A row of labels is as tall as its tallest label, and never less than RowPitch.
    m_rowHeight = std::max({m_rowHeight, height, sheet.RowPitch});
    if (++m_column >= sheet.Columns) {
        m_y += m_rowHeight;
        m_column = 0;
        m_rowHeight = 0;
    }
}

void TReportLayout::Run()
{
    const QList<RReportBand>& bands = m_doc.m_template.Bands;
    // The walk runs backwards so the earliest band of each kind is the one kept.
    for (int i = int(bands.size()) - 1; i >= 0; --i) {
        switch (bands.at(i).Kind) {
        case TBandKind::ReportTitle:
            m_title = i;
            break;
        case TBandKind::PageHeader:
            m_pageHeader = i;
            break;
        case TBandKind::ColumnHeader:
            m_columnHeader = i;
            break;
        case TBandKind::GroupHeader:
            m_groupHeader = i;
            break;
        case TBandKind::MasterData:
            m_master = i;
            break;
        case TBandKind::GroupFooter:
            m_groupFooter = i;
            break;
        case TBandKind::Summary:
            m_summary = i;
            break;
        case TBandKind::PageFooter:
            m_pageFooter = i;
            break;
        }
    }
    m_measurers.clear();
    m_measurers.resize(bands.size());
    // Each object gets one slot, in object order, so that bandHeight can pair slots with objects
    // by index.
    for (int b = 0; b < bands.size(); ++b)
        for (const RReportObject& object : bands.at(b).Objects)
            m_measurers[b].push_back(object.Kind == TObjectKind::Text && object.CanGrow
                                         ? std::make_unique<TReportPainter::TMeasurer>(object)
                                         : nullptr);
    chooseRows();
    const int total = int(m_doc.m_rows.size());

    // the groups: rows whose condition reads the same, one after the other
    QString conditionText;
    // The group header's condition comes first; the footer's is used only when the header has none
    // or is missing.
    if (m_groupHeader >= 0)
        conditionText = bands.at(m_groupHeader).Condition;
    if (conditionText.isEmpty() && m_groupFooter >= 0)
        conditionText = bands.at(m_groupFooter).Condition;
    QList<int> groupStarts;
    if (!conditionText.isEmpty()) {
        const TReportExpression condition(conditionText);
        REvalContext context;
        context.Rows = &m_doc.m_rows;
        context.Now = m_doc.m_now;
        QString previous;
        // Groups are runs of equal keys in print order: keys A, A, B, A give three groups starting
        // at 0, 2 and 3.
        for (int p = 0; p < total; ++p) {
            context.Row = m_doc.m_rows.at(p);
            const QString key = m_doc.m_evaluator.Text(condition, context);
            if (p == 0 || key != previous)
                groupStarts.append(p);
            previous = key;
        }
    }
    const bool grouped = !conditionText.isEmpty();

    m_rowPos = 0;
    newPage();
    int group = -1;
    int groupBegin = 0;
    for (int p = 0; p < total; ++p) {
        if (grouped && group + 1 < groupStarts.size() && groupStarts.at(group + 1) == p) {
            // The previous group's footer closes it first, summing positions groupBegin to p.
            if (group >= 0)
                place(m_groupFooter, m_doc.m_rows.at(p - 1), 0, groupBegin, p);
            ++group;
            groupBegin = p;
            // The header's range reaches the next group start, so its sums cover the whole group
            // before its rows are placed.
            const int groupEnd = group + 1 < groupStarts.size() ? groupStarts.at(group + 1) : total;
            // Only groups after the first may start a new page, so the first group stays under the
            // title.
            if (group > 0 && m_groupHeader >= 0 && bands.at(m_groupHeader).StartNewPage) {
                closePage();
                newPage();
            }
            place(m_groupHeader, m_doc.m_rows.at(p), 0, p, groupEnd);
        }
        if (m_master >= 0)
            placeMaster(m_master, m_doc.m_rows.at(p), p - groupBegin + 1);
        // m_rowPos moves past a row only after it is placed, so a break before the next row ends
        // the page with this one.
        m_rowPos = p + 1;
    }
    // The last group has no following start, so its footer is placed here.
    if (grouped && total > 0)
        place(m_groupFooter, m_doc.m_rows.last(), 0, groupBegin, total);
    // The summary sums every printed row; with no rows it gets row -1.
    place(m_summary, total > 0 ? m_doc.m_rows.last() : -1, 0, 0, total);
    closePage();
}
