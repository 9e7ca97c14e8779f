#include "grids/import/SourceBook.h"
#include "grids/import/TextBook.h"
#include "grids/import/XlsxBook.h"

#include <QBuffer>
#include <QDateTime>
#include <QtEndian>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QString fixture(const QString& name)
{
    return QStringLiteral(QUORIN_IMPORT_FIXTURES "/") + name;
}

QByteArray fixtureBytes(const QString& name)
{
    QFile file(fixture(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool readBytes(const QByteArray& bytes, TSourceBook& book, QString& error)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return book.Read(buffer, u"book.xls"_s, error);
}

// The text of row `n` of long-strings.xls, as the generator in fixtures/README.md wrote it.
QString longText(int n)
{
    const QString name = n % 3 ? u"中华书局出版的史记第一册"_s.left(n % 13) : u"Records"_s;
    return u"%1 %2 ISBN 978-7-101-%3-%4"_s.arg(n, 4, 10, QChar(u'0'))
        .arg(name)
        .arg(n, 5, 10, QChar(u'0'))
        .arg(QString(n % 37, u'x'));
}

// Workbooks built byte by byte, for what no spreadsheet program at hand writes: phonetic guides,
// strings that change width between records, a password.

QByteArray le16(quint16 value)
{
    return QByteArray(1, char(value & 0xFF)) + char(value >> 8);
}

QByteArray le32(quint32 value)
{
    return le16(quint16(value & 0xFFFF)) + le16(quint16(value >> 16));
}

QByteArray record(quint16 type, const QByteArray& data)
{
    return le16(type) + le16(quint16(data.size())) + data;
}

QByteArray utf16(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes += le16(c.unicode());
    return bytes;
}

// A workbook of one worksheet "S" holding `cells`, with `globals` among the records before it.
QByteArray workbookStream(const QByteArray& globals, const QByteArray& cells)
{
    const auto bof = [](quint16 kind) { return record(0x0809, le16(0x0600) + le16(kind) + QByteArray(12, '\0')); };
    QByteArray stream = bof(0x0005) + globals;
    // the sheet starts after its own directory record (13 bytes) and the EOF (4)
    stream += record(0x0085, le32(quint32(stream.size() + 13 + 4)) + QByteArray("\0\0\x01\0S", 5));
    stream += record(0x000A, {});
    return stream + bof(0x0010) + cells + record(0x000A, {});
}

// `stream` as "Workbook" in the smallest compound file: the header, one sector of the sector table
// (sector 0), one of the directory (sector 1), then the stream from sector 2, at least 4096 bytes so
// that it is not in the mini stream.
QByteArray compoundFile(QByteArray stream)
{
    constexpr quint32 EndOfChain = 0xFFFFFFFE;
    constexpr quint32 Free = 0xFFFFFFFF;
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    const quint32 size = quint32(stream.size());
    const quint32 sectors = (size + 511) / 512;
    stream.append(QByteArray(qsizetype(sectors) * 512 - size, '\0'));

    QByteArray header = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(16, '\0');
    header += le16(0x3E) + le16(3) + le16(0xFFFE) + le16(9) + le16(6) + QByteArray(6, '\0');
    header += le32(0) + le32(1) + le32(1) + le32(0) + le32(4096) + le32(EndOfChain) + le32(0) + le32(EndOfChain) +
              le32(0) + le32(0);
    while (header.size() < 512)
        header += le32(Free);

    QByteArray fat = le32(0xFFFFFFFD) + le32(EndOfChain);
    for (quint32 s = 0; s < sectors; ++s)
        fat += le32(s + 1 < sectors ? s + 3 : EndOfChain);
    while (fat.size() < 512)
        fat += le32(Free);

    const auto entry = [](const QString& name, char type, quint32 child, quint32 start, quint32 length) {
        QByteArray e = utf16(name);
        e.append(QByteArray(64 - e.size(), '\0'));
        e += le16(quint16(2 * (name.size() + 1))) + type + char(1) + le32(Free) + le32(Free) + le32(child);
        e.append(QByteArray(0x74 - e.size(), '\0'));
        e += le32(start) + le32(length) + le32(0);
        return e;
    };
    QByteArray directory = entry(u"Root Entry"_s, 5, 1, EndOfChain, 0) + entry(u"Workbook"_s, 2, Free, 2, size);
    directory.append(QByteArray(512 - directory.size(), '\0'));
    return header + fat + directory + stream;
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

    // Every string of a shared string table long enough to go on in six CONTINUE records, split
    // by each program in its own places, some in one-byte strings, most in two-byte ones.
    void longStrings_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("LibreOffice") << u"lo/long-strings.xls"_s;
        QTest::newRow("Gnumeric") << u"gnumeric/long-strings.xls"_s;
    }
    void longStrings()
    {
        QFETCH(QString, file);
        TSourceBook book;
        QString error;
        QVERIFY2(book.Read(fixture(file), error), qPrintable(error));
        const TSourceSheet& sheet = book.Sheets.first();
        QCOMPARE(sheet.Titles, (QStringList{u"编号"_s, u"书目"_s}));
        QCOMPARE(sheet.Rows.size(), 600);
        for (int n = 1; n <= 600; ++n)
            QCOMPARE(sheet.Rows.at(n - 1), (QVariantList{double(n), longText(n)}));
    }

    // Formulas give their last result, whatever its kind, and dates count from 1904 in a workbook
    // that says so. Gnumeric writes a text result too long for one record without the width flag
    // in the next, splitting a character.
    void formulasAnd1904_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("LibreOffice") << u"lo/formulas-1904.xls"_s;
        QTest::newRow("Gnumeric") << u"gnumeric/formulas-1904.xls"_s;
    }
    void formulasAnd1904()
    {
        QFETCH(QString, file);
        TSourceBook book;
        QString error;
        QVERIFY2(book.Read(fixture(file), error), qPrintable(error));
        const QList<QVariantList> expected{
            {u"文字公式"_s, u"共3册"_s},
            {u"长文字公式"_s, u"馆藏"_s.repeated(3000)},
            {u"逻辑公式"_s, u"TRUE"_s},
            {u"错误公式"_s, u"#DIV/0!"_s},
            {u"空文字公式"_s, QVariant()},
            {u"日期"_s, QDate(2003, 5, 1)},
            {u"日期公式"_s, QDate(2003, 5, 2)},
            {u"中文日期格式"_s, QDate(2003, 5, 3)},
            {u"日期时间"_s, QDateTime(QDate(2003, 5, 1), QTime(8, 30))},
            {u"价格公式"_s, 12.5},
        };
        const TSourceSheet& sheet = book.Sheets.first();
        QCOMPARE(sheet.Rows.size(), expected.size());
        for (qsizetype r = 0; r < expected.size(); ++r)
            QCOMPARE(sheet.Rows.at(r), expected.at(r));
    }

    // A shared string whose characters go on in the next record in one-byte form, with formatting
    // runs and a phonetic guide that is itself split; a one-byte string that goes on in two-byte
    // form; the other kinds of cell; a chart sheet that is left out.
    void builtWorkbook()
    {
        const QByteArray phonetic("\x01\x00\x08\x00\x02\x00\x00\x00\x41\x42", 10);
        const QByteArray table = le32(3) + le32(3) + le16(4) + char(0x0D) + le16(2) + le32(10) + utf16(u"图书"_s);
        const QByteArray first = char(0) + QByteArray("ab") + le16(0) + le16(1) + le16(2) + le16(0) + phonetic.left(4);
        const QByteArray second = phonetic.mid(4) + le16(5) + char(1) + utf16(u"ISBN号"_s) + le16(3) + char(0) + "x";
        const QByteArray third = char(1) + utf16(u"yz"_s);
        const QByteArray globals = record(0x0085, le32(0) + QByteArray("\0\x02\x01\0C", 5)) + record(0x00FC, table) +
                                   record(0x003C, first) + record(0x003C, second) + record(0x003C, third);
        const auto cell = [](quint16 type, quint16 column, const QByteArray& value) {
            return record(type, le16(1) + le16(column) + le16(0) + value);
        };
        const QByteArray cells = cell(0x00FD, 0, le32(0)) + cell(0x00FD, 1, le32(1)) + cell(0x00FD, 2, le32(2)) +
                                 cell(0x0205, 3, QByteArray("\x01\x00", 2)) +
                                 cell(0x0204, 4, le16(1) + char(1) + utf16(u"书"_s)) +
                                 cell(0x027E, 5, le32(1234 << 2 | 0x03));
        TSourceBook book;
        QString error;
        QVERIFY2(readBytes(compoundFile(workbookStream(globals, cells)), book, error), qPrintable(error));
        QCOMPARE(book.Sheets.size(), 1);
        QCOMPARE(book.Sheets.first().Name, u"S"_s);
        QCOMPARE(book.Sheets.first().Rows,
                 (QList<QVariantList>{{u"图书ab"_s, u"ISBN号"_s, u"xyz"_s, u"TRUE"_s, u"书"_s, 12.34}}));
    }

    // A workbook that cannot be read is refused with its reason, never read in part, never a crash
    // or an endless loop.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray books = fixtureBytes(u"lo/books.xls"_s);
        const QByteArray longBook = fixtureBytes(u"lo/long-strings.xls"_s);
        const QString damaged = u"文件可能已损坏"_s;
        QTest::newRow("password") << compoundFile(workbookStream(record(0x002F, QByteArray(54, '\0')), {}))
                                  << u"该 Excel 工作簿设有密码保护, 请先在电子表格程序中取消密码再导入."_s;
        QTest::newRow("Excel 95") << fixtureBytes(u"gnumeric/books-excel95.xls"_s) << u"Excel 97-2003"_s;
        QTest::newRow("missing shared string")
            << compoundFile(workbookStream({}, record(0x00FD, le16(1) + le16(0) + le16(0) + le32(0)))) << damaged;
        QTest::newRow("header only") << books.left(512) << damaged;
        QTest::newRow("cut in half") << longBook.left(longBook.size() / 2) << damaged;
        QTest::newRow("garbage after the header") << books.left(512) + QByteArray(books.size() - 512, 'x') << damaged;

        // every entry of the sector table points at its own sector, so every chain loops
        QByteArray loops = books;
        const qsizetype table = (qsizetype(qFromLittleEndian<quint32>(books.constData() + 0x4C)) + 1) * 512;
        for (quint32 i = 0; i < 128; ++i)
            loops.replace(table + 4 * i, 4, le32(i));
        QTest::newRow("chains that loop") << loops << damaged;

        // a link halfway along the workbook stream's chain points back at its first sector
        QByteArray streamLoop = longBook;
        const auto at = [&](qsizetype offset) { return qFromLittleEndian<quint32>(longBook.constData() + offset); };
        const qsizetype directory = (qsizetype(at(0x30)) + 1) * 512;
        QCOMPARE(longBook.mid(directory + 128, 16), utf16(u"Workbook"_s));
        const quint32 start = at(directory + 128 + 0x74);
        const qsizetype fat = (qsizetype(at(0x4C)) + 1) * 512;
        QCOMPARE(at(fat + 4 * (start + 10)), start + 11);
        streamLoop.replace(fat + 4 * (start + 10), 4, le32(start));
        QTest::newRow("stream chain that loops") << streamLoop << damaged;

        // the record after the workbook's first claims to run far past the stream's end
        QByteArray overlong = books;
        const qsizetype bof = books.indexOf(QByteArray("\x09\x08\x10\x00\x00\x06\x05\x00", 8));
        QVERIFY(bof > 0);
        overlong.replace(bof + 20 + 2, 2, le16(0xFFFF));
        QTest::newRow("record past the end") << overlong << damaged;
    }
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        TSourceBook book;
        QString error;
        QVERIFY(!readBytes(bytes, book, error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(book.Sheets.isEmpty());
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
