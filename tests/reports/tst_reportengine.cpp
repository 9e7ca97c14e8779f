/*
 * Tests for the report engine: how TReportEvaluator turns bracketed expressions into text, how
 * TReportDocument::Prepare lays a template over data as pages of placed bands and objects, barcode
 * encoding, the built-in list and label templates, and the PDF, image, ODT and spreadsheet
 * outputs. Most tests register fixture data sets in a TReportData as d0 and d1 and build a
 * TReportDocument from a template and that data. They call Prepare before reading PageCount,
 * PageBands, PageObjects or the fixture's PageTexts. The tests share no state apart from the
 * clock, which builtInList fixes and cleanup resets.
 */
#include "ReportFixture.h"
#include "data/Clock.h"
#include "reports/engine/Barcode.h"
#include "reports/engine/ReportData.h"
#include "reports/engine/ReportDocument.h"
#include "reports/engine/ReportEvaluator.h"
#include "reports/model/BuiltinTemplates.h"
#include "reports/model/LabelTemplates.h"
#include "reports/model/ListTemplate.h"
#include "reports/outputs/ReportImageWriter.h"
#include "reports/outputs/ReportOdtWriter.h"
#include "reports/outputs/ReportPdfWriter.h"
#include "reports/outputs/ReportXlsxExport.h"

#include <QBuffer>
#include <QTextDocument>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace ReportFixture;

// The engine: expressions, the first pass (pages, growing texts, groups, label columns) and what the
// pages come out as on paper, in a PDF and in the other outputs.
class tst_ReportEngine : public QObject
{
    Q_OBJECT

private:
    // A 100 x 60 mm sheet with 5 mm margins: a page header, rows of 10 mm, a summary, a page footer.
    static TReportTemplate smallList()
    {
        // The printable area is 90 x 50 mm. After the 8 mm header and 6 mm footer, 36 mm are left.
        // Three 10 mm rows use 30 mm and a fourth would need 40, so page 1 holds three rows. Page
        // 2 takes the last two rows plus the 8 mm summary (20 + 8 = 28), so five books make two
        // pages.
        TReportTemplate report;
        report.Page.Size = QSizeF(100, 60);
        report.Page.LeftMargin = report.Page.TopMargin = report.Page.RightMargin = report.Page.BottomMargin = 5;
        report.AddBand(TBandKind::PageHeader, 8).Objects
            << Text(QRectF(0, 0, 90, 8), u"Page [Page#] of [TotalPages#]"_s);
        RReportBand& data = report.AddBand(TBandKind::MasterData, 10);
        data.Objects << Text(QRectF(0, 0, 60, 10), u"[Line#]. [d0.Name]"_s)
                     << Text(QRectF(60, 0, 30, 10), u"[d0.Price]"_s, Qt::AlignRight | Qt::AlignVCenter);
        report.AddBand(TBandKind::Summary, 8).Objects << Text(QRectF(0, 0, 90, 8), u"Total [SUM(d0.Price)]"_s);
        // COUNT in this footer gives the rows on its own page, and 0 when there are none (see
        // noRows), while the summary's SUM spans every row.
        report.AddBand(TBandKind::PageFooter, 6).Objects << Text(QRectF(0, 0, 90, 6), u"[COUNT(d0)] rows"_s);
        return report;
    }

private slots:
    // Qt runs cleanup after each test function; passing an empty date-time here resets the fixed
    // time that builtInList sets.
    void cleanup() { Clock::SetFixed({}); }

    void expressions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // format comes last with an empty default, so most rows can leave it out, while the
        // columns stay in the order text, format, expected.
        const auto row = [](const char* name, const QString& text, const QString& expected,
                            const QString& format = {}) { QTest::newRow(name) << text << format << expected; };
        row("field", u"[d0.Name]"_s, u"红楼梦"_s);
        row("field in any case", u"书名: [D0.name]"_s, u"书名: 红楼梦"_s);
        row("money shows two decimals", u"[d0.Price]"_s, u"2.25"_s);
        row("inline number format", u"[d0.Qty|0.00]"_s, u"2.00"_s);
        // The object format, the second column, shapes the whole result: without it the same sum
        // prints as 15 (row "sum of whole numbers").
        row("object number format", u"[SUM(d0.Qty)]"_s, u"15.00"_s, u"#,##0.00"_s);
        row("second data set", u"[d1.Keyword]"_s, u"算法"_s);
        row("variable through u", u"[u.u_Company]"_s, u"澄岳图书馆"_s);
        row("bare variable", u"[u_Company]"_s, u"澄岳图书馆"_s);
        // An unknown variable prints its bare name, unlike an unknown field or data set, which
        // keeps its whole bracketed text.
        row("unknown variable prints its name", u"[u.u_Nope]"_s, u"u_Nope"_s);
        row("empty variable is one blank", u"<[u_Fax]>"_s, u"< >"_s);
        row("page numbers", u"第[Page#]页/共[TotalPages#]页"_s, u"第2页/共5页"_s);
        row("date", u"[Date]"_s, u"2024-03-05"_s);
        // In a date format, m gives the month without a leading zero, 3 here.
        row("date format", u"[Date|yyyy年m月d日]"_s, u"2024年3月5日"_s);
        row("time", u"[Time]"_s, u"14:07:09"_s);
        row("time format: minutes after the hour", u"[Time|hh:mm]"_s, u"14:07"_s);
        row("line", u"[Line#]"_s, u"7"_s);
        // Over the five fixture books the prices are 1.50 + 2.25 + 10.00 + 4.00 + 0.75 = 18.50,
        // which averages 3.70. The quantities sum to 15 and average 3, and both print as whole
        // numbers.
        row("sum of money", u"[SUM(d0.Price)]"_s, u"18.50"_s);
        row("sum of whole numbers", u"[SUM(d0.Qty)]"_s, u"15"_s);
        row("count", u"共[COUNT(d0)]本"_s, u"共5本"_s);
        row("average of whole numbers", u"[AVG(d0.Qty)]"_s, u"3"_s);
        row("average of money", u"[AVG(d0.Price)]"_s, u"3.70"_s);
        row("max", u"[MAX(d0.Price)]"_s, u"10.00"_s);
        row("unknown field prints as written", u"[d0.Nope]"_s, u"[d0.Nope]"_s);
        row("unknown data set prints as written", u"[d9.Name]"_s, u"[d9.Name]"_s);
        row("unclosed bracket", u"[d0.Name"_s, u"[d0.Name"_s);
        row("plain text", u"图书列表"_s, u"图书列表"_s);
    }
    void expressions()
    {
        QFETCH(QString, text);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        const auto books = FiveBooks();
        const auto conditions = Conditions(u"算法"_s);
        TReportData data;
        data.AddDataSet(u"d0"_s, books.get());
        data.AddDataSet(u"d1"_s, conditions.get());
        data.AddVariable(u"u_Company"_s, u"澄岳图书馆"_s);
        data.AddVariable(u"u_Fax"_s, QString());
        // RangeBegin 0 and RangeEnd 5 over these five row indexes let the aggregates see every
        // book, so the end is one past the last row; COUNT gives 5.
        const QList<int> rows{0, 1, 2, 3, 4};
        REvalContext context;
        // Row 1 is the second book, priced 2.25, and the field expressions read from it.
        context.Row = 1;
        context.Page = 2;
        context.TotalPages = 5;
        context.Line = 7;
        context.Rows = &rows;
        context.RangeBegin = 0;
        context.RangeEnd = 5;
        // Date and Time come from this context time, which is why the expected texts can be exact.
        context.Now = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
        QCOMPARE(TReportEvaluator(data).Text(TReportExpression(text), context, format), expected);
    }

    // Positions and texts of every object of a two-page list: the page header, three rows, the page
    // footer's count of the page's rows; then the last two rows and the summary.
    void goldenLayout()
    {
        const auto books = FiveBooks();
        TReportData data;
        data.AddDataSet(u"d0"_s, books.get());
        TReportDocument document(smallList(), data);
        document.Prepare();
        QCOMPARE(document.PageCount(), 2);

        using TExpected = QList<std::tuple<QString, double, double>>;
        // x is the 5 mm left margin, or 65 for the price cell placed at 60 within its band. Rows
        // start at 13, below the 8 mm header, and step by 10. The footer sits at 60 − 5 − 6 = 49
        // on both pages.
        const QList<TExpected> expected{
            {{u"Page 1 of 2"_s, 5, 5},
             {u"1. 算法导论"_s, 5, 13},
             {u"1.50"_s, 65, 13},
             {u"2. 红楼梦"_s, 5, 23},
             {u"2.25"_s, 65, 23},
             {u"3. 数据库系统"_s, 5, 33},
             {u"10.00"_s, 65, 33},
             {u"3 rows"_s, 5, 49}},
            {{u"Page 2 of 2"_s, 5, 5},
             {u"4. 围城"_s, 5, 13},
             {u"4.00"_s, 65, 13},
             {u"5. 编译原理"_s, 5, 23},
             {u"0.75"_s, 65, 23},
             {u"Total 18.50"_s, 5, 33},
             {u"2 rows"_s, 5, 49}},
        };
        for (int page = 0; page < 2; ++page) {
            const QList<RPlacedObject> objects = document.PageObjects(page);
            QCOMPARE(objects.size(), expected.at(page).size());
            for (int i = 0; i < objects.size(); ++i) {
                const auto& [text, x, y] = expected.at(page).at(i);
                QCOMPARE(objects.at(i).Text, text);
                QCOMPARE(objects.at(i).Rect.x(), x);
                QCOMPARE(objects.at(i).Rect.y(), y);
            }
        }
    }

    // The rows come in the order and filter the window shows, and its current row stays where it was.
    void readsTheCallersViewInPlace()
    {
        const auto books = FiveBooks();
        // The filter and sort leave the three books of that kind in price order 10.00, 1.50, 0.75,
        // with a total of 12.25.
        books->SetKeywordFilter(u"Kind"_s, u"计算机"_s);
        books->SetSort(u"Price DESC"_s);
        // The current record is moved here so the checks at the end can show it is unchanged after
        // Prepare.
        books->SetRecNo(2);
        const QString current = books->AsString(u"Code"_s);
        TReportData data;
        data.AddDataSet(u"d0"_s, books.get());
        TReportTemplate report = smallList();
        // A 200 mm sheet fits every row on one page; mid(1, 6) then skips the page header text.
        report.Page.Size = QSizeF(100, 200);
        TReportDocument document(report, data);
        document.Prepare();
        QCOMPARE(document.PageCount(), 1);
        const QStringList texts = PageTexts(document, 0);
        QCOMPARE(texts.mid(1, 6), (QStringList{u"1. 数据库系统"_s, u"10.00"_s, u"2. 算法导论"_s, u"1.50"_s,
                                               u"3. 编译原理"_s, u"0.75"_s}));
        QCOMPARE(texts.at(7), u"Total 12.25"_s);
        QCOMPARE(books->RecNo(), 2);
        QCOMPARE(books->AsString(u"Code"_s), current);
    }

    // A long title wraps and pushes its row down; the cell beside it reaching the row's bottom grows
    // with it, one that does not stays, and the next row starts below.
    void canGrowPushesTheBandDown()
    {
        const auto books =
            Books({{u"B1", u"中华人民共和国图书馆分类法第五版使用手册", u"K", 1, 1}, {u"B2", u"围城", u"K", 2, 2}});
        TReportData data;
        data.AddDataSet(u"d0"_s, books.get());
        TReportTemplate report;
        report.Page.Size = QSizeF(120, 200);
        RReportBand& band = report.AddBand(TBandKind::MasterData, 6);
        RReportObject name = Text(QRectF(0, 0, 20, 6), u"[d0.Name]"_s);
        name.CanGrow = true;
        // The code cell is as tall as the band, so it grows with the row; the 3 mm quantity cell
        // ends above the band's bottom and keeps its height.
        band.Objects << name << Text(QRectF(20, 0, 30, 6), u"[d0.Code]"_s) << Text(QRectF(50, 0, 30, 3), u"[d0.Qty]"_s);
        TReportDocument document(report, data);
        document.Prepare();

        const QList<RPlacedBand>& bands = document.PageBands(0);
        QCOMPARE(bands.size(), 2);
        // The wrapped title in its 20 mm wide cell must make the row more than twice its 6 mm
        // design height; the short second title leaves its row at 6.
        QVERIFY2(bands.at(0).Height > 12, qPrintable(QString::number(bands.at(0).Height)));
        QCOMPARE(bands.at(1).Height, 6.0);
        QCOMPARE(bands.at(1).Pos.y(), bands.at(0).Pos.y() + bands.at(0).Height);
        const QList<RPlacedObject> objects = document.PageObjects(0);
        QCOMPARE(objects.at(0).Rect.height(), bands.at(0).Height);
        QCOMPARE(objects.at(1).Rect.height(), bands.at(0).Height);
        QCOMPARE(objects.at(2).Rect.height(), 3.0);
        // Each row has three objects, so index 3 is the second row's name cell, which starts right
        // below the grown first row.
        QCOMPARE(objects.at(3).Rect.height(), 6.0);
        QCOMPARE(objects.at(3).Rect.y(), report.Page.TopMargin + bands.at(0).Height);
    }

    // Rows grouped on a field: a header per group, line numbers from 1 in each, and a footer with the
    // group's own sum and count; the summary sums them all.
    void groupFooterSums()
    {
        // The header's Condition groups on Kind, and the rows are given already ordered by it. The
        // first group's footer gives 2.25 + 4 = 6.25 over 2 rows, the second 1.5 + 10 + 0.75 =
        // 12.25 over 3, and the summary gives 18.50.
        const auto books = Books({{u"B2", u"红楼梦", u"文学", 2.25, 2},
                                  {u"B4", u"围城", u"文学", 4, 4},
                                  {u"B1", u"算法导论", u"计算机", 1.5, 1},
                                  {u"B3", u"数据库系统", u"计算机", 10, 3},
                                  {u"B5", u"编译原理", u"计算机", 0.75, 5}});
        TReportData data;
        data.AddDataSet(u"d0"_s, books.get());
        TReportTemplate report;
        report.Page.Size = QSizeF(120, 200);
        RReportBand& header = report.AddBand(TBandKind::GroupHeader, 6);
        header.Condition = u"[d0.Kind]"_s;
        header.Objects << Text(QRectF(0, 0, 100, 6), u"[d0.Kind]"_s);
        report.AddBand(TBandKind::MasterData, 5).Objects << Text(QRectF(0, 0, 100, 5), u"[Line#] [d0.Name]"_s);
        report.AddBand(TBandKind::GroupFooter, 6).Objects
            << Text(QRectF(0, 0, 100, 6), u"[d0.Kind] 小计 [SUM(d0.Price)] / [COUNT(d0)]"_s);
        report.AddBand(TBandKind::Summary, 6).Objects << Text(QRectF(0, 0, 100, 6), u"[SUM(d0.Price)]"_s);
        TReportDocument document(report, data);
        document.Prepare();
        QCOMPARE(document.PageCount(), 1);
        QCOMPARE(PageTexts(document, 0), (QStringList{u"文学"_s, u"1 红楼梦"_s, u"2 围城"_s, u"文学 小计 6.25 / 2"_s,
                                                      u"计算机"_s, u"1 算法导论"_s, u"2 数据库系统"_s, u"3 编译原理"_s,
                                                      u"计算机 小计 12.25 / 3"_s, u"18.50"_s}));
    }

    // Label sheets fill a row of columns before the next row; with rows selected only those print.
    void labelColumnsAndSelection()
    {
        const auto books = FiveBooks();
        TReportData data;
        data.AddDataSet(u"d0"_s, books.get());
        TReportTemplate report = TLabelTemplates::SpineLabels();
        TReportDocument all(report, data);
        all.Prepare();
        QCOMPARE(all.PageCount(), 1);
        const QList<RPlacedBand>& bands = all.PageBands(0);
        QCOMPARE(bands.size(), 5);
        // One label step across is a column's width plus the gap. The five labels fill three
        // columns of the first row, then two of a second row 35 mm lower.
        const double step = report.Page.ColumnWidth() + report.Page.ColumnGap;
        const QList<QPointF> places{{0, 0}, {step, 0}, {2 * step, 0}, {0, 35}, {step, 35}};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(bands.at(i).Pos, places.at(i));

        // The selection names rows 3 and 1 in that order, yet Rows comes back as 1, 3, in the data
        // set's order.
        data.SetSelection({books->BookmarkAt(3), books->BookmarkAt(1)});
        TReportDocument selected(report, data);
        selected.Prepare();
        QCOMPARE(selected.Rows(), (QList<int>{1, 3}));
        QVERIFY(PageTexts(selected, 0).contains(u"红楼梦"_s));
        QVERIFY(PageTexts(selected, 0).contains(u"围城"_s));
        QVERIFY(!PageTexts(selected, 0).contains(u"算法导论"_s));

        // 24 labels to a sheet
        const auto many = Books(QList<TBook>(25, {u"B9", u"书", u"K", 1, 1}));
        TReportData manyData;
        manyData.AddDataSet(u"d0"_s, many.get());
        TReportDocument sheets(report, manyData);
        sheets.Prepare();
        // At 24 labels to a sheet, 25 labels leave one for a second page.
        QCOMPARE(sheets.PageCount(), 2);
        QCOMPARE(sheets.PageBands(0).size(), 24);
    }

    void barcodes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("human");
        QTest::newRow("code 128") << int(TBarcodeType::Code128) << u"B001"_s << true << u"B001"_s;
        // The hyphens are dropped. The EAN-13 check digit weights 978711121382 by 1 and 3 in turn
        // for a sum of 94, and (10 − 94 mod 10) mod 10 = 6.
        QTest::newRow("isbn-13 with hyphens")
            << int(TBarcodeType::Ean13) << u"978-7-111-21382-6"_s << true << u"9787111213826"_s;
        // The ISBN-10 takes the 978 prefix and trades its own check digit 3 for the EAN-13 one, 6.
        QTest::newRow("isbn-10 becomes its ean")
            << int(TBarcodeType::Ean13) << u"7-111-21382-3"_s << true << u"9787111213826"_s;
        // The same number ending in 0 instead of 6 fails the check.
        QTest::newRow("wrong check digit") << int(TBarcodeType::Ean13) << u"9787111213820"_s << false << QString();
        QTest::newRow("not a number") << int(TBarcodeType::Ean13) << u"ABC"_s << false << QString();
        // No human text is given for QR, so the HumanText comparison below is skipped for it.
        QTest::newRow("qr with chinese") << int(TBarcodeType::QrCode) << u"读者 R001"_s << true << QString();
        QTest::newRow("nothing to code") << int(TBarcodeType::Code128) << u" "_s << false << QString();
    }
    void barcodes()
    {
        QFETCH(int, type);
        QFETCH(QString, data);
        QFETCH(bool, valid);
        QFETCH(QString, human);
        const TBarcode code(TBarcodeType(type), data);
        QCOMPARE(code.IsValid(), valid);
        // An invalid code must explain itself in Error, and its bars are not checked.
        if (!valid) {
            QVERIFY(!code.Error().isEmpty());
            return;
        }
        // A valid code has more than ten bars; the 0.01 margin below lets a bar that touches the
        // code's edge pass.
        QVERIFY(code.Bars().size() > 10);
        if (!human.isEmpty())
            QCOMPARE(code.HumanText(), human);
        // the bars lie inside the code's own size
        for (const QRectF& bar : code.Bars())
            QVERIFY(QRectF(QPointF(0, 0), code.Size()).adjusted(-0.01, -0.01, 0.01, 0.01).contains(bar));
    }

    // The list every group can print: the visible fields as columns with their captions, the library
    // as title with the conditions under it, the money summed, the pages and date in the footer.
    void builtInList()
    {
        // The fixed clock makes the footer's print date 2024-03-05.
        Clock::SetFixed(QDateTime(QDate(2024, 3, 5), QTime(9, 0)));
        const auto books = FiveBooks();
        const auto conditions = Conditions(u"算法"_s);
        const TReportTemplate report = TListTemplate::Make(books.get(), conditions.get());
        const RReportBand* header = report.Band(TBandKind::ColumnHeader);
        QVERIFY(header);
        QStringList captions;
        for (const RReportObject& o : header->Objects)
            captions << o.Text;
        // The captions are the fields' display names, not their field names such as Name or Price.
        QCOMPARE(captions, (QStringList{u"图书编号"_s, u"图书名称"_s, u"类别"_s, u"价格"_s, u"数量"_s}));
        const RReportBand* data = report.Band(TBandKind::MasterData);
        // Index 3 is the price column, right-aligned, and the sum is later checked to stand at its
        // x; the name column at index 1 can grow, so long titles wrap.
        QCOMPARE(data->Objects.at(3).Alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QVERIFY(data->Objects.at(1).CanGrow);

        TReportData reportData;
        reportData.AddDataSet(u"d0"_s, books.get());
        reportData.AddDataSet(u"d1"_s, conditions.get());
        reportData.AddVariable(u"u_Company"_s, u"澄岳图书馆"_s);
        TReportDocument document(report, reportData);
        document.Prepare();
        QCOMPARE(document.PageCount(), 1);
        const QStringList texts = PageTexts(document, 0);
        QCOMPARE(texts.first(), u"澄岳图书馆"_s);
        QCOMPARE(texts.at(1), u"关键字: 算法"_s);
        QVERIFY(texts.contains(u"算法导论"_s));
        // The count of 5 and the total of 18.50 are the same figures the expressions test works
        // out.
        QVERIFY(texts.contains(u"合计 (5 条)"_s));
        QVERIFY(texts.contains(u"18.50"_s));
        QVERIFY(texts.contains(u"第 1 页  共 1 页"_s));
        QVERIFY(texts.contains(u"打印日期: 2024-03-05"_s));
        // the sum stands under the price column
        const RReportBand* summary = report.Band(TBandKind::Summary);
        const auto sum = std::find_if(summary->Objects.cbegin(), summary->Objects.cend(),
                                      [](const RReportObject& o) { return o.Text == u"[SUM(d0.Price)]"_s; });
        QVERIFY(sum != summary->Objects.cend());
        QCOMPARE(sum->Rect.x(), data->Objects.at(3).Rect.x());
        // The spreadsheet export takes its five columns, captions included, from the prepared
        // document.
        QCOMPARE(TReportXlsxExport::Columns(document).size(), 5);
        QCOMPARE(TReportXlsxExport::Columns(document).at(3).Caption, u"价格"_s);
    }

    // A list wider than a portrait sheet turns across; without conditions there is no line for them.
    void wideListTurnsAcross()
    {
        auto set = std::make_unique<TLwDataSet>();
        // Twelve text fields are too wide together for a portrait sheet; with no conditions
        // passed, the title band keeps just its one object.
        for (int i = 0; i < 12; ++i)
            set->AddField(TFieldType::WideString, u"F%1"_s.arg(i), 20, true, u"栏目%1"_s.arg(i));
        set->CreateDataSet();
        const TReportTemplate report = TListTemplate::Make(set.get(), nullptr);
        QVERIFY(report.Page.Landscape);
        // The turned sheet is A4 across, 297 x 210 mm, and every data cell must end inside its
        // printable width, within 0.001 mm.
        QCOMPARE(report.Page.Size, QSizeF(297, 210));
        QCOMPARE(report.Band(TBandKind::ReportTitle)->Objects.size(), 1);
        double right = 0;
        for (const RReportObject& o : report.Band(TBandKind::MasterData)->Objects)
            right = std::max(right, o.Rect.right());
        QVERIFY(right <= report.Page.PrintableWidth() + 0.001);
    }

    // The PDF holds the text, Chinese included, page by page.
    void pdfText()
    {
        const auto books = FiveBooks();
        TReportData data;
        data.AddDataSet(u"d0"_s, books.get());
        TReportDocument document(smallList(), data);
        document.Prepare();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QString error;
        QVERIFY2(TReportPdfWriter::Write(document, &buffer, &error), qPrintable(error));
        QVERIFY(buffer.data().startsWith("%PDF"));
        // Setting REPORT_PDF_DUMP to a file name saves the PDF there for inspection; when it is
        // unset the name is empty and nothing is written.
        if (QFile dump(qEnvironmentVariable("REPORT_PDF_DUMP"));
            !dump.fileName().isEmpty() && dump.open(QIODevice::WriteOnly))
            dump.write(buffer.data());
        // PdfPages gives one text per page; an empty list means no text could be extracted, which
        // the skip puts down to pdftotext being missing.
        const QStringList pages = PdfPages(buffer.data());
        if (pages.isEmpty())
            QSKIP("pdftotext is not installed");
        QCOMPARE(pages.size(), 2);
        QVERIFY2(pages.at(0).contains(u"Page 1 of 2"_s), qPrintable(pages.at(0)));
        QVERIFY2(pages.at(0).contains(u"算法导论"_s), qPrintable(pages.at(0)));
        QVERIFY2(pages.at(0).contains(u"数据库系统"_s), qPrintable(pages.at(0)));
        // By the layout worked out in smallList, the fourth book falls on page 2.
        QVERIFY(!pages.at(0).contains(u"围城"_s));
        QVERIFY2(pages.at(1).contains(u"Total 18.50"_s), qPrintable(pages.at(1)));
        QVERIFY(pages.at(1).contains(u"编译原理"_s));
    }

    // Page pictures are of the sheet's size at their resolution, with something drawn on them; the
    // text document holds the rows as a table.
    void picturesAndText()
    {
        const auto books = FiveBooks();
        TReportData data;
        data.AddDataSet(u"d0"_s, books.get());
        TReportDocument document(smallList(), data);
        document.Prepare();
        // At 254 dpi a millimetre is 10 pixels (254 / 25.4), so the 100 x 60 mm sheet gives a 1000
        // x 600 image.
        const QImage image = TReportImageWriter::Render(document, 0, 254);
        QCOMPARE(image.size(), QSize(1000, 600));
        int dark = 0;
        // Every second pixel in each direction is sampled; more than 100 with a gray below 128
        // shows something was drawn.
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                if (qGray(image.pixel(x, y)) < 128)
                    ++dark;
        QVERIFY(dark > 100);

        QTemporaryDir dir;
        QStringList written;
        QString error;
        // Pages 1 to 2 with the base name list.jpg give list-1.jpg and list-2.jpg, because the
        // page number goes before the extension.
        QVERIFY(TReportImageWriter::WriteFiles(document, 1, 2, dir.filePath(u"list.jpg"_s), &written, &error));
        QCOMPARE(written, (QStringList{dir.filePath(u"list-1.jpg"_s), dir.filePath(u"list-2.jpg"_s)}));
        // A range that runs past the last page fails with the message below; written may be null.
        QVERIFY(!TReportImageWriter::WriteFiles(document, 2, 3, dir.filePath(u"x.png"_s), nullptr, &error));
        QCOMPARE(error, u"页码范围不对: 报表共有 2 页."_s);

        QTextDocument text;
        TReportOdtWriter::Build(document, text);
        const QString plain = text.toPlainText();
        QVERIFY2(plain.contains(u"Page 1 of 2"_s), qPrintable(plain));
        QVERIFY(plain.contains(u"数据库系统"_s));
        QVERIFY(plain.contains(u"Total 18.50"_s));
        QBuffer odt;
        odt.open(QIODevice::WriteOnly);
        QVERIFY(TReportOdtWriter::Write(document, &odt));
        // An ODT file is a ZIP archive, so its data starts with PK.
        QVERIFY(odt.data().startsWith("PK"));
    }

    // An empty data set still gives one page with its title and footer.
    void noRows()
    {
        const auto books = Books({});
        TReportData data;
        data.AddDataSet(u"d0"_s, books.get());
        TReportDocument document(smallList(), data);
        document.Prepare();
        // Without rows the page header, the summary with its zero total and the footer's zero
        // count still print, and no data rows appear.
        QCOMPARE(document.PageCount(), 1);
        QCOMPARE(PageTexts(document, 0), (QStringList{u"Page 1 of 1"_s, u"Total 0.00"_s, u"0 rows"_s}));
    }
};

// The Q_OBJECT class is declared in this .cpp, so its moc output is included after QTEST_MAIN,
// which supplies main.
QTEST_MAIN(tst_ReportEngine)
#include "tst_reportengine.moc"
