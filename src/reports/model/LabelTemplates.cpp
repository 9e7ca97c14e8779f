/*
 * Builds the two label sheets in code. Each is a single master data band with SelectedRowsOnly
 * set, laid out inside one column of a multi-column page. The page's RowPitch steps from one row
 * of labels to the next. The helpers in the anonymous namespace set only the fields that differ
 * per object and leave the rest at the RReportObject defaults.
 */
#include "reports/model/LabelTemplates.h"

using namespace Qt::StringLiterals;

namespace {

RReportObject text(const QRectF& rect, const QString& value, double size, Qt::Alignment alignment, bool bold = false)
{
    RReportObject o;
    o.Kind = TObjectKind::Text;
    o.Rect = rect;
    o.Text = value;
    o.FontSize = size;
    o.Alignment = alignment;
    o.Bold = bold;
    return o;
}

RReportObject outline(const QRectF& rect)
{
    RReportObject o;
    o.Kind = TObjectKind::Rectangle;
    o.Rect = rect;
    // A thin grey frame; as a rectangle it draws with FrameWidth as its pen.
    o.FrameWidth = 0.15;
    o.Color = QColor(0x80, 0x80, 0x80);
    return o;
}

RReportObject barcode(const QRectF& rect, const QString& value)
{
    RReportObject o;
    o.Kind = TObjectKind::Barcode;
    o.Barcode = TBarcodeType::Code128;
    o.Rect = rect;
    o.Text = value;
    o.FontSize = 7;
    return o;
}

} // namespace

TReportTemplate TLabelTemplates::SpineLabels()
{
    TReportTemplate report;
    report.Title = u"书标条码"_s;
    RReportPage& page = report.Page;
    // The printable width is 210 - 15 = 195 mm, so three columns with two 2.5 mm gaps give (195 -
    // 5) / 3 ≈ 63.3 mm per label. The printable height of 297 - 16 = 281 mm holds eight rows at a
    // 35 mm pitch. That leaves 2 mm between 33 mm labels.
    page.LeftMargin = page.RightMargin = 7.5;
    page.TopMargin = page.BottomMargin = 8;
    page.Columns = 3;
    page.ColumnGap = 2.5;
    page.RowPitch = 35;

    RReportBand& label = report.AddBand(TBandKind::MasterData, 33);
    label.SelectedRowsOnly = true;
    // Read after the page is set up, since ColumnWidth depends on the margins, the column count
    // and the gap.
    const double w = page.ColumnWidth();
    label.Objects << outline(QRectF(0, 0, w, 33));
    label.Objects << text(QRectF(1, 1, w - 2, 4.5), u"[u_Company]"_s, 7, Qt::AlignCenter);
    // The bar code is inset 4 mm on each side so the frame does not touch its bars.
    label.Objects << barcode(QRectF(4, 5.5, w - 8, 13), u"[d0.Code]"_s);
    label.Objects << text(QRectF(1, 19, w - 2, 6.5), u"[d0.CataMark]"_s, 12, Qt::AlignCenter, true);
    label.Objects << text(QRectF(1, 26, w - 2, 6), u"[d0.Name]"_s, 8, Qt::AlignCenter);
    return report;
}

TReportTemplate TLabelTemplates::ReaderCards()
{
    TReportTemplate report;
    report.Title = u"读者证"_s;
    RReportPage& page = report.Page;
    page.LeftMargin = page.RightMargin = 14;
    page.TopMargin = page.BottomMargin = 12;
    page.Columns = 2;
    // The printable width is 210 - 28 = 182 mm, which gives a gap of 182 - 171.2 = 10.8 mm.
    // ColumnWidth is then (182 - 10.8) / 2 = 85.6, exactly one card. The printable height of 273
    // mm holds four rows at a 62 mm pitch, leaving 8 mm between 54 mm cards.
    page.ColumnGap = page.PrintableWidth() - 2 * 85.6;
    page.RowPitch = 62;

    RReportBand& card = report.AddBand(TBandKind::MasterData, 54);
    card.SelectedRowsOnly = true;
    card.Objects << outline(QRectF(0, 0, 85.6, 54));
    card.Objects << text(QRectF(2, 2.5, 81.6, 7), u"[u_Company]"_s, 12, Qt::AlignCenter, true);
    card.Objects << text(QRectF(2, 9.5, 81.6, 5), u"读 者 证"_s, 9, Qt::AlignCenter);

    RReportObject photo;
    photo.Kind = TObjectKind::Picture;
    photo.Rect = QRectF(4, 16, 22, 29);
    // The picture comes from the named source, with the reader's Id as the key.
    photo.Source = u"ReaderPhoto"_s;
    photo.Text = u"[d0.Id]"_s;
    photo.Frame = FrameAll;
    photo.FrameWidth = 0.15;
    photo.Color = QColor(0x80, 0x80, 0x80);
    card.Objects << photo;

    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    card.Objects << text(QRectF(30, 16, 53, 6), u"姓名: [d0.Name]"_s, 10, left);
    card.Objects << text(QRectF(30, 22.5, 53, 6), u"类别: [d0.KindName]"_s, 10, left);
    card.Objects << text(QRectF(30, 29, 53, 6), u"编号: [d0.Code]"_s, 10, left);
    card.Objects << barcode(QRectF(30, 36, 52, 14), u"[d0.Code]"_s);
    return report;
}
