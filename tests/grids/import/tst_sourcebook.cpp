#include "grids/import/SourceBook.h"
#include "grids/import/TextBook.h"
#include "grids/import/XlsxBook.h"

#include <QBuffer>
#include <QDateTime>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QString fixture(const QString& name)
{
    return QStringLiteral(QUORIN_IMPORT_FIXTURES "/") + name;
}

} // namespace

// Reading the files librarians have: workbooks saved by two spreadsheet programs, text tables in
// the encodings Chinese programs write, an HTML table under an Excel name; each gives the same rows.
class tst_SourceBook : public QObject
{
    Q_OBJECT

private slots:
    void realFiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("workbook"); // typed cells and a second sheet
        QTest::newRow("LibreOffice xlsx") << u"lo/books.xlsx"_s << true;
        QTest::newRow("LibreOffice xls") << u"lo/books.xls"_s << true;
        QTest::newRow("Gnumeric xlsx") << u"gnumeric/books.xlsx"_s << true;
        QTest::newRow("Gnumeric xls") << u"gnumeric/books.xls"_s << true;
        QTest::newRow("csv, UTF-8 with BOM") << u"lo/books-utf8bom.csv"_s << false;
        QTest::newRow("csv, GBK") << u"lo/books-gbk.csv"_s << false;
        QTest::newRow("HTML saved as xls") << u"lo/books-html.xls"_s << false;
    }
    void realFiles()
    {
        QFETCH(QString, file);
        QFETCH(bool, workbook);
        TSourceBook book;
        QString error;
        QVERIFY2(book.Read(fixture(file), error), qPrintable(error));
        QCOMPARE(book.Sheets.size(), workbook ? 2 : 1);
        const TSourceSheet& sheet = book.Sheets.first();
        if (workbook)
            QCOMPARE(sheet.Name, u"图书"_s);
        QCOMPARE(sheet.Titles,
                 (QStringList{u"图书编号"_s, u"图书名称"_s, u"ISBN号"_s, u"价格"_s, u"入馆日期"_s, u"馆存数量"_s}));
        QCOMPARE(sheet.Rows.size(), 3);
        const QVariantList& first = sheet.Rows.at(0);
        QCOMPARE(first.size(), 6);
        QCOMPARE(first.at(0).toString(), u"B0001"_s);
        QCOMPARE(first.at(1).toString(), u"红楼梦"_s);
        // the empty row is read, as empty
        for (const QVariant& cell : sheet.Rows.at(1))
            QVERIFY(cell.isNull());
        const QVariantList& third = sheet.Rows.at(2);
        QCOMPARE(third.at(1).toString(), u"围城 (第二版)"_s);
        QCOMPARE(third.at(2).toString(), u"978-7-02-002431-3"_s);
        QCOMPARE(third.at(4).toString(), u"2003年5月2日"_s);
        QVERIFY(third.at(5).isNull());
        if (workbook) {
            // numbers as numbers, the formula as its value, the date cell as a date
            QCOMPARE(first.at(2).toDouble(), 9787020002207.0);
            QCOMPARE(first.at(3).toDouble(), 59.7);
            QCOMPARE(third.at(3).toDouble(), 12.5);
            QCOMPARE(first.at(4).typeId(), QMetaType::QDate);
            QCOMPARE(first.at(4).toDate(), QDate(2003, 5, 1));
            QCOMPARE(first.at(5).toDouble(), 3.0);
            const TSourceSheet& notes = book.Sheets.at(1);
            QCOMPARE(notes.Name, u"说明"_s);
            // the merged title names the first column; an untitled column gets its letter
            QCOMPARE(notes.Titles, (QStringList{u"本馆图书清单"_s, u"B"_s}));
            QCOMPARE(notes.Rows.at(0).at(1).toString(), u"李老师"_s);
        } else {
            QCOMPARE(first.at(2).toString(), u"9787020002207"_s);
            QCOMPARE(first.at(3).toString(), u"59.70"_s);
            QCOMPARE(first.at(4).toString(), u"2003-05-01"_s);
        }
    }

    // The kind is the content's, whatever the name says.
    void kindByContent()
    {
        QFile xlsx(fixture(u"lo/books.xlsx"_s));
        QVERIFY(xlsx.open(QIODevice::ReadOnly));
        QBuffer renamed;
        renamed.setData(xlsx.readAll());
        QVERIFY(renamed.open(QIODevice::ReadOnly));
        TSourceBook book;
        QString error;
        QVERIFY2(book.Read(renamed, u"books.csv"_s, error), qPrintable(error));
        QCOMPARE(book.Sheets.size(), 2);

        QBuffer broken;
        broken.setData(QByteArray("PK\x03\x04 not really a workbook", 30));
        QVERIFY(broken.open(QIODevice::ReadOnly));
        QVERIFY(!book.Read(broken, u"x.xlsx"_s, error));
        QVERIFY(!error.isEmpty());
        QVERIFY(book.Sheets.isEmpty());

        QBuffer oleGarbage;
        oleGarbage.setData(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, 'x'));
        QVERIFY(oleGarbage.open(QIODevice::ReadOnly));
        QVERIFY(!book.Read(oleGarbage, u"x.xls"_s, error));
        QVERIFY(!error.isEmpty());
    }

    void delimited_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QVariantList>>("rows");
        QTest::newRow("comma, quotes") << u"a,\"b, c\",\"say \"\"hi\"\"\"\r\n1,,3\r\n"_s
                                       << QList<QVariantList>{{u"a"_s, u"b, c"_s, u"say \"hi\""_s},
                                                              {u"1"_s, QVariant(), u"3"_s}};
        QTest::newRow("tab") << u"编号\t名称\nB1\t书, 一\n"_s
                             << QList<QVariantList>{{u"编号"_s, u"名称"_s}, {u"B1"_s, u"书, 一"_s}};
        QTest::newRow("semicolon") << u"a;b\n1,5;2\n"_s << QList<QVariantList>{{u"a"_s, u"b"_s}, {u"1,5"_s, u"2"_s}};
        QTest::newRow("line break in quotes, no final newline")
            << u"a,b\n\"x\ny\",z"_s << QList<QVariantList>{{u"a"_s, u"b"_s}, {u"x\ny"_s, u"z"_s}};
    }
    void delimited()
    {
        QFETCH(QString, text);
        QFETCH(QList<QVariantList>, rows);
        QCOMPARE(TTextBook::ParseDelimited(text), rows);
    }

    void encodings()
    {
        const QString text = u"图书编号,价格"_s;
        QCOMPARE(TTextBook::Decode(text.toUtf8()), text);
        QStringEncoder gbk("GB18030");
        QCOMPARE(TTextBook::Decode(gbk(text)), text);
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        QCOMPARE(TTextBook::Decode(utf16(text)), text);
    }

    void serialDates_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("2003-05-01") << 37742.0 << false << QVariant(QDate(2003, 5, 1));
        QTest::newRow("1904 system") << 36280.0 << true << QVariant(QDate(2003, 5, 1));
        QTest::newRow("before the missing leap day") << 59.0 << false << QVariant(QDate(1900, 2, 28));
        QTest::newRow("after it") << 61.0 << false << QVariant(QDate(1900, 3, 1));
        QTest::newRow("with a time") << 37742.5 << false << QVariant(QDateTime(QDate(2003, 5, 1), QTime(12, 0)));
        QTest::newRow("a time alone") << 0.75 << false << QVariant(QTime(18, 0));
    }
    void serialDates()
    {
        QFETCH(double, serial);
        QFETCH(bool, date1904);
        QFETCH(QVariant, expected);
        QCOMPARE(TXlsxBook::FromSerial(serial, date1904), expected);
    }

    void dateFormats_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("date");
        QTest::newRow("built-in date") << 14 << QString() << true;
        QTest::newRow("built-in number") << 2 << QString() << false;
        QTest::newRow("custom date") << 164 << u"yyyy\"年\"m\"月\"d\"日\""_s << true;
        QTest::newRow("Chinese date") << 165 << u"yyyy年m月d日"_s << true;
        QTest::newRow("money") << 166 << u"0.00\"元\""_s << false;
        QTest::newRow("red negative") << 167 << u"#,##0.00;[Red]-#,##0.00"_s << false;
        QTest::newRow("elapsed hours") << 168 << u"[h]:mm"_s << true;
    }
    void dateFormats()
    {
        QFETCH(int, id);
        QFETCH(QString, code);
        QFETCH(bool, date);
        QCOMPARE(TXlsxBook::IsDateFormat(id, code), date);
    }

    void htmlTable()
    {
        const QString html = u"<html><body><table><tr><th>编号</th><th colspan=2>名称</th><th>备注</th></tr>"
                             u"<tr><td>B1</td><td>A &amp; B</td><td>x</td><td><b>粗</b>体</td></tr></table>"_s;
        const QList<QVariantList> rows = TTextBook::ParseHtmlTable(html);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0), (QVariantList{u"编号"_s, u"名称"_s, QVariant(), u"备注"_s}));
        QCOMPARE(rows.at(1), (QVariantList{u"B1"_s, u"A & B"_s, u"x"_s, u"粗体"_s}));
    }
};

QTEST_GUILESS_MAIN(tst_SourceBook)
#include "tst_sourcebook.moc"
