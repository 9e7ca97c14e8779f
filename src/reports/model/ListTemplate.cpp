/*
 * Builds the fallback list from the field descriptions of the master set. Each visible field that
 * is not a blob or memo becomes a column. Its width is estimated from its declared display width
 * (or a width by type) and from its caption, using fixed sizes per character rather than font
 * metrics. If the columns do not fit, the page first turns to landscape, and only then are the
 * columns scaled down. The bands are a title with the conditions, column headers, one data row, a
 * summary with the row count and money sums, and a page footer.
 */
#include "reports/model/ListTemplate.h"

#include "data/sets/LwDataSet.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr double FontSize = 9;
constexpr double RowHeight = 6;
constexpr double HeaderHeight = 7;
// The width of one character of a declared display width, and of a CJK character, at 9 points.
constexpr double CharWidth = 1.8;
constexpr double WideCharWidth = 3.3;
// Millimetres added to every column's estimated width.
constexpr double Padding = 1.6;

// Code points below U+2E80 count as narrow and everything from there up counts as wide. "书名" comes
// to 6.6 mm and "ISBN" to 7.2 mm.
double textWidth(const QString& text)
{
    double width = 0;
    for (const QChar c : text)
        width += c.unicode() < 0x2E80 ? CharWidth : WideCharWidth;
    return width;
}

// Sizes fields that declare no display width. Strings use their Size clamped to 4 to 24, or 20
// when Size is not positive. Size 100 gives 24 and Size 2 gives 4.
int defaultChars(const TField& field)
{
    switch (field.Type) {
    case TFieldType::Integer:
        return 6;
    case TFieldType::Float:
        return 10;
    case TFieldType::DateTime:
        return 10;
    case TFieldType::Boolean:
        return 4;
    default:
        return std::clamp(field.Size > 0 ? field.Size : 20, 4, 24);
    }
}

RReportObject cell(const QRectF& rect, const QString& text, Qt::Alignment horizontal)
{
    RReportObject o;
    o.Kind = TObjectKind::Text;
    o.Rect = rect;
    o.Text = text;
    o.FontSize = FontSize;
    o.Alignment = horizontal | Qt::AlignVCenter;
    o.Frame = FrameAll;
    o.FrameWidth = 0.2;
    return o;
}

// Date-times at midnight print as a date only and others to the minute, without DisplayText. Every
// other type goes through DisplayText.
QString valueText(const TField& field, const QVariant& value)
{
    if (field.Type == TFieldType::DateTime)
        return value.toDateTime().toString(value.toDateTime().time() == QTime(0, 0) ? u"yyyy-MM-dd"_s
                                                                                    : u"yyyy-MM-dd hh:mm"_s);
    return TLwDataSet::DisplayText(field, value);
}

} // namespace

QString TListTemplate::ConditionsText(const TLwDataSet* conditions)
{
    if (!conditions || conditions->RecordCount() == 0)
        return QString();
    // RecNo is taken as 1-based. When it is 0 or less, the first row is used.
    const int row = conditions->RecNo() > 0 ? conditions->RecNo() - 1 : 0;
    QStringList parts;
    for (int i = 0; i < conditions->FieldCount(); ++i) {
        const TField& field = conditions->Field(i);
        const QVariant value = conditions->CellValue(row, i);
        if (value.isNull() || field.Type == TFieldType::Blob)
            continue;
        const QString text = valueText(field, value).trimmed();
        // the reserved class codes stand for "every class", which is no condition to print
        if (text.isEmpty() || text.startsWith(u"sys-"_s))
            continue;
        // The pairs are joined by three spaces into a single line.
        parts << u"%1: %2"_s.arg(field.Title(), text);
    }
    return parts.join(u"   "_s);
}

TReportTemplate TListTemplate::Make(const TLwDataSet* master, const TLwDataSet* conditions)
{
    TReportTemplate report;
    report.Title = u"通用列表"_s;

    struct TColumn
    {
        const TField* Field;
        double Width;
    };
    QList<TColumn> columns;
    double total = 0;
    if (master) {
        for (const TField& field : master->Fields()) {
            // long notes and pictures do not belong in a list
            if (!field.Visible || field.Type == TFieldType::Blob || field.Type == TFieldType::Memo)
                continue;
            const int chars = field.DisplayWidth > 0 ? field.DisplayWidth : defaultChars(field);
            // The width is the larger of chars × 1.8 and the caption's width, plus 1.6, clamped to
            // 10 to 70 mm. An Integer column captioned "册数" gets max(10.8, 6.6) + 1.6 = 12.4 mm.
            const double width =
                std::clamp(std::max(chars * CharWidth, textWidth(field.Title())) + Padding, 10.0, 70.0);
            columns.append({&field, width});
            total += width;
        }
    }

    RReportPage& page = report.Page;
    page.LeftMargin = page.RightMargin = 12;
    page.TopMargin = page.BottomMargin = 12;
    // The portrait printable width is 210 - 24 = 186 mm. Wider lists switch to A4 across, with 297
    // - 24 = 273 mm of printable width.
    if (total > page.PrintableWidth()) {
        page.Landscape = true;
        page.Size = QSizeF(297, 210);
    }
    double fontSize = FontSize;
    // Checked again against the landscape width; the columns are scaled so that their sum is
    // exactly 273 mm. A total of 341.25 mm gives a factor of 0.8 and keeps 9 pt. A total of 400 mm
    // gives a factor of 0.68 and drops to 7.5 pt.
    if (total > page.PrintableWidth()) {
        const double factor = page.PrintableWidth() / total;
        for (TColumn& column : columns)
            column.Width *= factor;
        total = page.PrintableWidth();
        // squeezed columns get a smaller type, so fewer values break onto a second line
        if (factor < 0.8)
            fontSize = 7.5;
    }
    // The full printable width of the final orientation. The title, the count line and the footer
    // span it even when the columns add up to less.
    const double width = page.PrintableWidth();

    RReportBand& title = report.AddBand(TBandKind::ReportTitle, 12);
    RReportObject company;
    company.Rect = QRectF(0, 0, width, 10);
    company.Text = u"[u_Company]"_s;
    company.FontSize = 16;
    company.Bold = true;
    company.Alignment = Qt::AlignCenter;
    title.Objects.append(company);
    // The title band grows from 12 to 18 mm only when there is a conditions line to show under the
    // company name.
    if (const QString where = ConditionsText(conditions); !where.isEmpty()) {
        RReportObject line;
        line.Rect = QRectF(0, 11, width, 5);
        line.Text = where;
        line.FontSize = FontSize;
        line.Alignment = Qt::AlignLeft | Qt::AlignVCenter;
        line.CanGrow = true;
        title.Objects.append(line);
        title.Height = 18;
    }

    RReportBand& header = report.AddBand(TBandKind::ColumnHeader, HeaderHeight);
    RReportBand& data = report.AddBand(TBandKind::MasterData, RowHeight);
    double x = 0;
    // Holds the x offset and column of each money field, in column order. The summary lays its
    // sums out from these.
    QList<std::pair<double, const TColumn*>> money;
    for (const TColumn& column : columns) {
        const TField& field = *column.Field;
        RReportObject caption = cell(QRectF(x, 0, column.Width, HeaderHeight), field.Title(), Qt::AlignHCenter);
        caption.Bold = true;
        caption.FontSize = fontSize;
        caption.WordWrap = true;
        caption.Fill = QColor(0xEE, 0xEE, 0xEE);
        header.Objects.append(caption);

        // Uses the field's own horizontal alignment, or left when it has none.
        const Qt::Alignment horizontal = field.Alignment & Qt::AlignHorizontal_Mask;
        RReportObject value = cell(QRectF(x, 0, column.Width, RowHeight), u"[d0.%1]"_s.arg(field.Name),
                                   horizontal ? horizontal : Qt::AlignLeft);
        value.FontSize = fontSize;
        // names and titles wrap and push the row down instead of being cut off
        value.CanGrow = field.Type == TFieldType::String || field.Type == TFieldType::WideString;
        data.Objects.append(value);
        if (field.Money)
            money.append({x, &column});
        x += column.Width;
    }

    RReportBand& summary = report.AddBand(TBandKind::Summary, RowHeight);
    // Used when the first money column is not the first column. A count cell spans the columns
    // before it and each money column gets a SUM cell beneath it. Empty framed cells fill the
    // gaps, so the frames run unbroken to the total width. For example, with widths 30, 20, 25, 15
    // and money at x = 30 and 75, the cells are count 0–30, sum 30–50, empty 50–75 and sum 75–90.
    if (!money.isEmpty() && money.first().first > 0) {
        // the sums under their columns, the count of rows in the room before the first of them
        double left = 0;
        summary.Objects.append(
            cell(QRectF(0, 0, money.first().first, RowHeight), u"合计 ([COUNT(d0)] 条)"_s, Qt::AlignLeft));
        summary.Objects.last().Bold = true;
        summary.Objects.last().FontSize = fontSize;
        left = money.first().first;
        for (const auto& [at, column] : money) {
            if (at > left)
                summary.Objects.append(cell(QRectF(left, 0, at - left, RowHeight), QString(), Qt::AlignLeft));
            RReportObject sum = cell(QRectF(at, 0, column->Width, RowHeight),
                                     u"[SUM(d0.%1)]"_s.arg(column->Field->Name), Qt::AlignRight);
            sum.Bold = true;
            sum.FontSize = fontSize;
            summary.Objects.append(sum);
            left = at + column->Width;
        }
        // The 0.01 mm tolerance stops rounding errors from scaling adding a sliver of a cell.
        if (left < total - 0.01)
            summary.Objects.append(cell(QRectF(left, 0, total - left, RowHeight), QString(), Qt::AlignLeft));
    } else {
        // Used when there are no money columns, or when the first column is one and leaves no room
        // for the count. In that case one unframed line carries the count and a "caption合计: [SUM]"
        // for each money column.
        RReportObject count;
        count.Rect = QRectF(0, 1, width, RowHeight - 1);
        count.Text = u"共 [COUNT(d0)] 条记录"_s;
        count.FontSize = FontSize;
        count.Alignment = Qt::AlignLeft | Qt::AlignVCenter;
        if (!money.isEmpty())
            for (const auto& entry : money)
                count.Text += u"   %1合计: [SUM(d0.%2)]"_s.arg(entry.second->Field->Title(), entry.second->Field->Name);
        summary.Objects.append(count);
    }

    // The rule is drawn 1 mm down. The page numbers fill the middle third and the print date the
    // right third; the date is copied from the page-number object, so it keeps its 8 pt size.
    RReportBand& footer = report.AddBand(TBandKind::PageFooter, 8);
    RReportObject rule;
    rule.Kind = TObjectKind::Line;
    rule.Rect = QRectF(0, 1, width, 0);
    rule.FrameWidth = 0.2;
    footer.Objects.append(rule);
    RReportObject pages;
    pages.Rect = QRectF(width / 3, 2, width / 3, 5);
    pages.Text = u"第 [Page#] 页  共 [TotalPages#] 页"_s;
    pages.FontSize = 8;
    pages.Alignment = Qt::AlignCenter;
    footer.Objects.append(pages);
    RReportObject date = pages;
    date.Rect = QRectF(width * 2 / 3, 2, width / 3, 5);
    date.Text = u"打印日期: [Date]"_s;
    date.Alignment = Qt::AlignRight | Qt::AlignVCenter;
    footer.Objects.append(date);
    return report;
}
