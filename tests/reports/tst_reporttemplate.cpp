/*
 * Checks TTemplateXml against a template that sets every field to a value other than its default.
 * roundTrip writes the template, reads it back, requires equality, and requires a second write to
 * give identical bytes. refused feeds in documents that are not XML, belong to another program,
 * carry a newer or missing format, are cut short, or hold unknown or invalid values. Each must
 * fail with a reason that starts with the given text, and the output template must be left empty.
 */
#include "reports/model/TemplateXml.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Our template document: everything a template holds comes back as written, and what is not a
// template of ours, is newer than this program or is damaged is refused with the reason.
class tst_ReportTemplate : public QObject
{
    Q_OBJECT

private:
    // Every field differs from its default, so any field the writer or reader drops breaks the
    // equality in roundTrip; the title carries <, >, & and quotes to exercise escaping.
    static TReportTemplate everything()
    {
        TReportTemplate report;
        report.Title = u"借阅清单 <月报> & \"汇总\""_s;
        report.Page.Size = QSizeF(297, 210);
        report.Page.Landscape = true;
        report.Page.LeftMargin = 12.5;
        report.Page.Columns = 3;
        report.Page.ColumnGap = 2.5;
        report.Page.RowPitch = 35;

        // Bands are added in the order group header, master data, page footer, report title;
        // roundTrip checks that this is not the order kept.
        RReportBand& header = report.AddBand(TBandKind::GroupHeader, 7);
        header.Condition = u"[d0.CataName]"_s;
        header.StartNewPage = true;
        RReportObject text;
        text.Name = u"Memo1"_s;
        text.Rect = QRectF(1.5, 0.25, 80, 7);
        text.Text = u"分类: [d0.CataName]\n共 [COUNT(d0)] 本"_s;
        text.FontFamily = u"Noto Serif CJK SC"_s;
        text.FontSize = 10.5;
        text.Bold = true;
        text.Italic = true;
        text.Alignment = Qt::AlignRight | Qt::AlignBottom;
        text.WordWrap = true;
        text.CanGrow = true;
        text.Format = u"0.00"_s;
        text.Color = QColor(0x20, 0x40, 0x60);
        text.Fill = QColor(0xEE, 0xEE, 0xEE);
        text.Frame = FrameLeft | FrameBottom;
        text.FrameWidth = 0.5;
        header.Objects << text;

        RReportBand& data = report.AddBand(TBandKind::MasterData, 33);
        data.SelectedRowsOnly = true;
        RReportObject line;
        line.Kind = TObjectKind::Line;
        line.Rect = QRectF(0, 1, 60, 0);
        RReportObject box;
        box.Kind = TObjectKind::Rectangle;
        box.Rect = QRectF(0, 0, 63, 33);
        RReportObject photo;
        photo.Kind = TObjectKind::Picture;
        photo.Rect = QRectF(2, 2, 20, 28);
        photo.Source = u"ReaderPhoto"_s;
        photo.Text = u"[d0.Id]"_s;
        photo.KeepAspect = false;
        RReportObject code;
        code.Kind = TObjectKind::Barcode;
        code.Barcode = TBarcodeType::Ean13;
        code.Rect = QRectF(4, 5, 50, 13);
        code.Text = u"[d0.ISBN]"_s;
        code.ShowText = false;
        data.Objects << line << box << photo << code;
        report.AddBand(TBandKind::PageFooter, 8);
        report.AddBand(TBandKind::ReportTitle, 12);
        return report;
    }

private slots:
    void roundTrip()
    {
        const TReportTemplate report = everything();
        // bands keep page order whatever order they were added in
        QCOMPARE(report.Bands.first().Kind, TBandKind::ReportTitle);
        QCOMPARE(report.Bands.last().Kind, TBandKind::PageFooter);
        const QByteArray xml = TTemplateXml::Write(report);
        // The root element carries format 1, which the newer-format row's 7 is measured against.
        QVERIFY(xml.contains("<quorin-report format=\"1\""));
        TReportTemplate read;
        QString error;
        QVERIFY2(TTemplateXml::Read(xml, read, &error), qPrintable(error));
        QVERIFY(read == report);
        // Writing the read template again must give the same bytes, so repeated saves do not
        // drift.
        QCOMPARE(TTemplateXml::Write(read), xml);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("reason");
        // A complete document, cut in half below for the truncated case.
        const QByteArray good = TTemplateXml::Write(everything());
        QTest::newRow("not xml") << QByteArray("\x01\x02 binary template from elsewhere")
                                 << u"打印样式已损坏 (第 1 行: "_s;
        QTest::newRow("another program's xml")
            << QByteArray("<?xml version=\"1.0\"?><TfrxReport Version=\"4\"/>") << u"这不是本程序的打印样式."_s;
        QTest::newRow("newer format") << QByteArray("<quorin-report format=\"7\"></quorin-report>")
                                      << u"打印样式的格式版本 7 比本程序新, 请升级程序后再使用."_s;
        QTest::newRow("no format") << QByteArray("<quorin-report></quorin-report>")
                                   << u"打印样式没有可用的格式版本, 无法读取."_s;
        QTest::newRow("cut short") << good.left(good.size() / 2) << u"打印样式不完整, 无法读取."_s;
        QTest::newRow("unknown band") << QByteArray(
                                             "<quorin-report format=\"1\"><band kind=\"sidebar\"/></quorin-report>")
                                      << u"打印样式已损坏 (第 1 行: kind 的值 \"sidebar\" 不对), 无法读取."_s;
        QTest::newRow("unknown object")
            << QByteArray("<quorin-report format=\"1\"><band kind=\"summary\"><chart/></band></quorin-report>")
            << u"打印样式已损坏 (第 1 行: 不认识的内容 \"chart\"), 无法读取."_s;
        QTest::newRow("bad number")
            << QByteArray("<quorin-report format=\"1\">\n<band kind=\"summary\" height=\"abc\"/></quorin-report>")
            << u"打印样式已损坏 (第 2 行: height 的值 \"abc\" 不对), 无法读取."_s;
        QTest::newRow("margins wider than the sheet")
            << QByteArray("<quorin-report format=\"1\"><page width=\"50\" height=\"50\" left=\"30\" right=\"30\"/>"
                          "</quorin-report>")
            << u"打印样式已损坏 (页边距比纸张还大), 无法读取."_s;
    }
    void refused()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, reason);
        // Starts full so that the test shows a failed read empties the template instead of leaving
        // it as it was.
        TReportTemplate read = everything();
        QString error;
        QVERIFY(!TTemplateXml::Read(document, read, &error));
        QVERIFY2(error.startsWith(reason), qPrintable(error));
        QVERIFY(read.IsEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_ReportTemplate)
#include "tst_reporttemplate.moc"
