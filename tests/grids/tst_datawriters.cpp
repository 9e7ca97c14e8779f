/*
 * Checks the export writers for text, CSV, HTML and xlsx. Each slot builds a data set through
 * GridFixture or makeTyped, writes it with a writer from TDataWriter::Create or a writer class
 * used directly, and then compares the result with expected output. That output is compared as raw
 * bytes, as cells parsed by XlsxReader, or against a golden file. TFullDevice stands for a device
 * that runs out of space, and TDataWriter::WriteFile is checked both for failing without leaving
 * output behind and for replacing an existing file whole. The helpers in the anonymous namespace
 * keep no state between tests.
 */
#include "GridFixture.h"
#include "XlsxReader.h"
#include "grids/export/DataWriter.h"
#include "grids/export/DelimitedWriter.h"
#include "grids/export/HtmlWriter.h"
#include "grids/export/XlsxWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A device that takes `room` bytes and then refuses, as a full disk does.
class TFullDevice : public QIODevice
{
public:
    // Opens itself write-only at construction so a writer can use it at once. room is the total
    // number of bytes accepted over the device's whole life, not a limit per call.
    explicit TFullDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }

protected:
    // Reading is refused outright; the device is only ever written to.
    qint64 readData(char*, qint64) override { return -1; }
    // A write is accepted only if all of it fits, so there are no partial writes. A 10-byte write
    // with 8 bytes of room fails whole and leaves the room at 8. The error string set here is the
    // exact text refusedWritesFail expects the writer to pass on.
    qint64 writeData(const char*, qint64 size) override
    {
        if (size > m_room) {
            setErrorString(u"No space left on device"_s);
            return -1;
        }
        // Each accepted write uses up room. With room 0, the first non-empty write fails, while a
        // zero-size write is still accepted.
        m_room -= size;
        return size;
    }

private:
    qint64 m_room;
};

// Writes the set through the writer for format into an in-memory buffer and returns whatever bytes
// reached it, even when Write fails. A failure only shows up as a warning, so callers judge by the
// bytes alone.
QByteArray written(TExportFormat format, const TLwDataSet& set, const RExportColumns& columns)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    auto writer = TDataWriter::Create(format);
    if (!writer->Write(&buffer, set, columns))
        qWarning("write failed: %s", qPrintable(writer->ErrorString()));
    return buffer.data();
}

// One column of each kind the workbook tells apart; three rows.
std::unique_ptr<TLwDataSet> makeTyped()
{
    // AddField order fixes the row layout below, because each row lists its values in this order
    // and SetValue is called by field index.
    auto set = std::make_unique<TLwDataSet>();
    set->AddField(TFieldType::WideString, u"Code"_s, 20, true, u"编号"_s);
    set->AddField(TFieldType::WideString, u"ISBN"_s, 20, true, u"ISBN号"_s);
    // Money marks Price as a currency column; xlsxCellsAreTyped expects it in the workbook as a
    // number with the 0.00 format.
    set->AddField(TFieldType::Float, u"Price"_s, -1, true, u"价格"_s).Money = true;
    set->AddField(TFieldType::Integer, u"Qty"_s, -1, true, u"数量"_s);
    set->AddField(TFieldType::DateTime, u"Getdate"_s, -1, true, u"入馆日期"_s);
    // A day-only display format on a DateTime field. Row two shows the stored number still keeps
    // the time: 10:00 adds 10/24 ≈ 0.4167 to the day.
    set->AddField(TFieldType::DateTime, u"Shldret"_s, -1, true, u"应还日期"_s).DisplayFormat = u"yyyy-MM-dd"_s;
    set->AddField(TFieldType::Float, u"Rate"_s, -1, true, u"比率"_s);
    // The workbook is expected to drop 0.## to General and to turn 0.00% into 0.00 followed by a
    // quoted literal percent sign, so 12.5 is written as 12.5 without being scaled.
    set->AddField(TFieldType::Float, u"Ratio"_s, -1, true, u"人均"_s).DisplayFormat = u"0.##"_s;
    set->AddField(TFieldType::Float, u"Flow"_s, -1, true, u"流通率(%)"_s).DisplayFormat = u"0.00%"_s;
    set->AddField(TFieldType::Memo, u"Notes"_s, -1, true, u"备注"_s);
    set->CreateDataSet();
    const QDateTime tenTwenty(QDate(2024, 1, 3), QTime(10, 20, 30));
    // Row one fills every field. Row two has whole numbers and date-times. Row three leaves most
    // fields empty and holds the date 1899-12-30, which the workbook keeps as text.
    const QList<QVariantList> rows = {
        {u"0012"_s, u"9787111213826"_s, 148.5, 7, QDate(2024, 1, 2), QDate(2024, 1, 2), 0.125, 1.5, 12.5, u"00123"_s},
        {u"A1"_s, u"7"_s, 39, 0, tenTwenty, QDateTime(QDate(2024, 1, 3), QTime(10, 0)), 1, 2, 0, QString()},
        {u"A2"_s, QString(), QVariant(), QVariant(), QDate(1899, 12, 30), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant()},
    };
    // Each row is appended and posted as its own record, giving three records in insertion order.
    for (const QVariantList& row : rows) {
        set->Append();
        for (int f = 0; f < row.size(); ++f)
            set->SetValue(f, row.at(f));
        set->Post();
    }
    // Leaves the cursor on the first record after the appends.
    set->First();
    return set;
}

QString golden(const QString& name)
{
    // QUORIN_GOLDEN_DIR must be defined as a string literal when this file is compiled. The name
    // is joined with a forward slash, which QFile accepts on every platform Qt supports.
    return QStringLiteral(QUORIN_GOLDEN_DIR) + u'/' + name;
}

} // namespace

// QTest runs these private slots in declaration order, and each slot ending in _data feeds its
// rows to the slot of the same name without the suffix.
class TestDataWriters : public QObject
{
    Q_OBJECT

private slots:
    // Every format of the export sample against a file checked by hand. Set QUORIN_UPDATE_GOLDEN
    // to write them afresh (and read them before committing).
    void goldenFiles_data()
    {
        // The format enum is carried as an int column and cast back to TExportFormat in
        // goldenFiles.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("file");
        QTest::newRow("text") << int(TExportFormat::Text) << u"sample.txt"_s;
        QTest::newRow("csv") << int(TExportFormat::Csv) << u"sample.csv"_s;
        QTest::newRow("html") << int(TExportFormat::Html) << u"sample.html"_s;
    }
    // Writes the shared sample's visible columns in one format and requires the bytes to equal the
    // stored file exactly.
    void goldenFiles()
    {
        QFETCH(int, format);
        QFETCH(QString, file);
        auto set = GridFixture::MakeSample();
        const QByteArray bytes = written(TExportFormat(format), *set, TDataWriter::VisibleFieldColumns(*set));
        QFile expected(golden(file));
        // With the variable set, the fresh bytes overwrite the golden file first, so the
        // comparison below passes by construction. The check guards against changes only when the
        // variable is unset.
        if (qEnvironmentVariableIsSet("QUORIN_UPDATE_GOLDEN")) {
            QVERIFY(expected.open(QIODevice::WriteOnly));
            expected.write(bytes);
            expected.close();
        }
        // The file name is used as the failure message, so a missing golden file reports its own
        // path.
        QVERIFY2(expected.open(QIODevice::ReadOnly), qPrintable(expected.fileName()));
        QCOMPARE(bytes, expected.readAll());
    }

    void csvFollowsChosenColumns()
    {
        auto set = GridFixture::MakeAbc({{1, 2, 3}});
        // Columns come in a chosen order with new captions: field 1 first, then field 0, and field
        // 2 left out. Both delimited outputs start with the same three bytes and end every line,
        // the caption line included, with a delimiter before CRLF.
        const RExportColumns columns = {{1, u"乙"_s}, {0, u"甲"_s}};
        QCOMPARE(written(TExportFormat::Csv, *set, columns), QByteArray("\xEF\xBB\xBF乙,甲,\r\n2,1,\r\n"));
        QCOMPARE(written(TExportFormat::Text, *set, columns), QByteArray("\xEF\xBB\xBF乙\t甲\t\r\n2\t1\t\r\n"));
    }

    void items_data()
    {
        QTest::addColumn<QChar>("delimiter");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("item");
        const QChar comma = u',', tab = u'\t';
        QTest::newRow("csv plain") << comma << u"红楼梦 上册"_s << u"红楼梦 上册"_s;
        // A comma inside the value forces the whole item into quotes.
        QTest::newRow("csv comma") << comma << u"1,5"_s << u"\"1,5\""_s;
        // Each embedded double quote is doubled inside the quoted item, so 他说"好" becomes
        // "他说""好""".
        QTest::newRow("csv quote") << comma << u"他说\"好\""_s << u"\"他说\"\"好\"\"\""_s;
        QTest::newRow("csv line break") << comma << u"a\r\nb"_s << u"\"a\r\nb\""_s;
        QTest::newRow("csv lone LF") << comma << u"a\nb"_s << u"\"a\nb\""_s;
        // With comma as delimiter, a tab needs no quoting and passes through as is.
        QTest::newRow("csv tab stays") << comma << u"a\tb"_s << u"a\tb"_s;
        // A null value gives an empty item, not a pair of quotes.
        QTest::newRow("csv empty") << comma << QString() << QString();
        // With tab as delimiter, commas and quotes need no quoting.
        QTest::newRow("tab plain") << tab << u"a,\"b\""_s << u"a,\"b\""_s;
        // With tab as delimiter nothing is quoted. A tab, a CRLF pair, and each lone CR or LF each
        // become one space, so a\rb\nc gives "a b c".
        QTest::newRow("tab tab") << tab << u"a\tb"_s << u"a b"_s;
        QTest::newRow("tab CRLF is one blank") << tab << u"a\r\nb"_s << u"a b"_s;
        QTest::newRow("tab CR and LF") << tab << u"a\rb\nc"_s << u"a b c"_s;
    }
    void items()
    {
        QFETCH(QChar, delimiter);
        QFETCH(QString, value);
        QFETCH(QString, item);
        QCOMPARE(TDelimitedWriter(delimiter).Item(value), item);
    }

    void htmlEscapes()
    {
        // Ampersand, angle brackets and double quotes are escaped, while single quotes and
        // non-ASCII text pass through unchanged.
        QCOMPARE(THtmlWriter::Escape(u"<a href=\"x\">R&D</a> 中文 'q'"_s),
                 u"&lt;a href=&quot;x&quot;&gt;R&amp;D&lt;/a&gt; 中文 'q'"_s);
    }

    // A spreadsheet program sees each column typed by its field's declared type: money and
    // integers are numbers with their formats, dates are day numbers with date formats, and text
    // stays text even where it looks like a number.
    void xlsxCellsAreTyped_data()
    {
        QTest::addColumn<int>("row"); // 0 is the caption row
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QVariant>("value"); // text, or a number
        // The caption row is text with the text format @, even above a money column.
        QTest::newRow("caption") << 0 << u"Price"_s << u"text"_s << u"@"_s << QVariant(u"价格"_s);
        QTest::newRow("code with leading zeros") << 1 << u"Code"_s << u"text"_s << u"@"_s << QVariant(u"0012"_s);
        QTest::newRow("ISBN") << 1 << u"ISBN"_s << u"text"_s << u"@"_s << QVariant(u"9787111213826"_s);
        QTest::newRow("money") << 1 << u"Price"_s << u"number"_s << u"0.00"_s << QVariant(148.5);
        QTest::newRow("whole money") << 2 << u"Price"_s << u"number"_s << u"0.00"_s << QVariant(39.0);
        // An empty money cell has no type but still carries the column's 0.00 format.
        QTest::newRow("no money") << 3 << u"Price"_s << QString() << u"0.00"_s << QVariant(QString());
        QTest::newRow("integer") << 1 << u"Qty"_s << u"number"_s << u"0"_s << QVariant(7.0);
        // Dates become day numbers: 2024-01-02 is 45293.
        QTest::newRow("date") << 1 << u"Getdate"_s << u"number"_s << u"yyyy-mm-dd"_s << QVariant(45293.0);
        // 2024-01-03 10:20:30 is 45294 plus (36000 + 1200 + 30) / 86400 = 37230 / 86400 ≈ 0.4309,
        // with a date-and-time format.
        QTest::newRow("date with time") << 2 << u"Getdate"_s << u"number"_s << u"yyyy-mm-dd hh:mm:ss"_s
                                        << QVariant(45294.0 + (10 * 3600 + 20 * 60 + 30) / 86400.0);
        // Shldret's display format yyyy-MM-dd is written as yyyy-mm-dd, yet the value keeps the
        // 10:00 time as 10/24 of a day.
        QTest::newRow("declared day format")
            << 2 << u"Shldret"_s << u"number"_s << u"yyyy-mm-dd"_s << QVariant(45294.0 + 10 / 24.0);
        // 1899-12-30 gets no day number; it is written as its ISO text with the text format.
        QTest::newRow("before 1900 stays text")
            << 3 << u"Getdate"_s << u"text"_s << u"@"_s << QVariant(u"1899-12-30"_s);
        // A float with no display format and one with 0.## both come out with the General format.
        QTest::newRow("plain float") << 1 << u"Rate"_s << u"number"_s << u"General"_s << QVariant(0.125);
        QTest::newRow("optional decimals") << 1 << u"Ratio"_s << u"number"_s << u"General"_s << QVariant(1.5);
        // The percent column is written unscaled: 12.5 stays 12.5, and the percent sign is only a
        // quoted literal inside the format.
        QTest::newRow("percent already times 100") << 1 << u"Flow"_s << u"number"_s << u"0.00\"%\""_s << QVariant(12.5);
        QTest::newRow("memo of digits") << 1 << u"Notes"_s << u"text"_s << u"@"_s << QVariant(u"00123"_s);
    }
    void xlsxCellsAreTyped()
    {
        QFETCH(int, row);
        QFETCH(QString, field);
        QFETCH(QString, type);
        QFETCH(QString, format);
        QFETCH(QVariant, value);
        auto set = makeTyped();
        const RExportColumns columns = TDataWriter::VisibleFieldColumns(*set);
        const XlsxReader::RCells cells = XlsxReader::TypedCells(written(TExportFormat::Excel, *set, columns));
        // One caption row plus one row per record, so the three records of makeTyped give 4 rows.
        QCOMPARE(cells.size(), set->RecordCount() + 1);
        // Finds the sheet column by field name instead of by field index, because columns skipped
        // by VisibleFieldColumns would shift positions. If a name appeared twice, the last match
        // would win.
        qsizetype column = -1;
        for (qsizetype c = 0; c < columns.size(); ++c)
            if (set->Field(columns.at(c).Field).Name == field)
                column = c;
        QVERIFY(column >= 0);
        // value() yields a default cell when the row is shorter than column, so a missing cell
        // fails the type check instead of indexing out of range.
        const XlsxReader::RCell cell = cells.at(row).value(column);
        QCOMPARE(cell.Type, type);
        QCOMPARE(cell.Format, format);
        // Numbers are compared as doubles, so a stored text of 39 matches the expected 39.0.
        if (value.typeId() == QMetaType::Double)
            QCOMPARE(cell.Text.toDouble(), value.toDouble());
        else
            QCOMPARE(cell.Text, value.toString());
    }

    // Our workbook reads like one a spreadsheet program wrote with the same values typed by hand
    // (fixtures/README.md says how it was made), cell by cell.
    void xlsxReadsLikeASpreadsheetProgramsOwn()
    {
        QFile file(QStringLiteral(QUORIN_FIXTURE_DIR) + u"/typed.xlsx"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // theirs comes from the fixture workbook, and ours is written from the same values with
        // the same field order and captions, so cells can be matched by position.
        const XlsxReader::RCells theirs = XlsxReader::TypedCells(file.readAll());
        TLwDataSet set;
        set.AddField(TFieldType::WideString, u"Code"_s, 20, true, u"编号"_s);
        set.AddField(TFieldType::Float, u"Price"_s, -1, true, u"价格"_s).Money = true;
        set.AddField(TFieldType::Integer, u"Qty"_s, -1, true, u"数量"_s);
        set.AddField(TFieldType::DateTime, u"Day"_s, -1, true, u"日期"_s);
        set.AddField(TFieldType::DateTime, u"Moment"_s, -1, true, u"时间"_s);
        set.CreateDataSet();
        set.Append();
        set.SetValue(u"Code"_s, u"0012"_s);
        set.SetValue(u"Price"_s, 148.5);
        set.SetValue(u"Qty"_s, 7);
        set.SetValue(u"Day"_s, QDate(2024, 1, 2));
        set.SetValue(u"Moment"_s, QDateTime(QDate(2024, 1, 3), QTime(10, 20, 30)));
        set.Post();
        const XlsxReader::RCells ours =
            XlsxReader::TypedCells(written(TExportFormat::Excel, set, TDataWriter::VisibleFieldColumns(set)));
        // Each workbook holds a caption row and one record.
        QCOMPARE(ours.size(), 2);
        QCOMPARE(theirs.size(), 2);
        // Confirms that the reader picks up the fixture's formats. Without this, matching formats
        // below could both just be empty.
        QCOMPARE(theirs.at(1).at(1).Format, u"0.00"_s); // the reader sees the program's formats
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(ours.at(row).size(), 5);
            QCOMPARE(theirs.at(row).size(), 5);
            for (int c = 0; c < 5; ++c) {
                const XlsxReader::RCell& a = ours.at(row).at(c);
                const XlsxReader::RCell& b = theirs.at(row).at(c);
                const QByteArray where = u"row %1 column %2"_s.arg(row).arg(c).toUtf8();
                QVERIFY2(a.Type == b.Type, where.constData());
                // Numbers must agree within 1e-9, since day fractions such as 37230/86400 may
                // differ in the last digits. Formats are compared only for number cells.
                if (a.Type == u"number"_s) {
                    QVERIFY2(qAbs(a.Text.toDouble() - b.Text.toDouble()) < 1e-9, where.constData());
                    QVERIFY2(a.Format == b.Format, where.constData());
                } else {
                    QVERIFY2(a.Text == b.Text, where.constData());
                }
            }
        }
        // The loop compares only the text of non-number cells, so the @ format of the text cell
        // under Code is checked here for both workbooks.
        QCOMPARE(theirs.at(1).at(0).Format, u"@"_s);
        QCOMPARE(ours.at(1).at(0).Format, u"@"_s);
    }

    // Large sheets are streamed with the texts in their cells; they read back the same.
    void xlsxStreamedReadsTheSame()
    {
        auto set = GridFixture::MakeSample();
        const RExportColumns columns = TDataWriter::VisibleFieldColumns(*set);
        QBuffer stored, streamed;
        stored.open(QIODevice::WriteOnly);
        streamed.open(QIODevice::WriteOnly);
        // A writer built with 1000 and one built with 0 write the same sample. The checks below
        // show that the 0 writer has no shared-strings entry and puts the cell texts in the sheet
        // itself.
        QVERIFY(TXlsxWriter(1000).Write(&stored, *set, columns));
        QVERIFY(TXlsxWriter(0).Write(&streamed, *set, columns));
        QVERIFY(XlsxReader::Entry(streamed.data(), u"xl/sharedStrings.xml"_s).isEmpty());
        QVERIFY(XlsxReader::Entry(streamed.data(), u"xl/worksheets/sheet1.xml"_s).contains("数据库原理"));
        // Both ways must read back to identical cell texts. The sample gives 4 rows, captions
        // included.
        QCOMPARE(XlsxReader::Cells(streamed.data()), XlsxReader::Cells(stored.data()));
        QCOMPARE(XlsxReader::Cells(streamed.data()).size(), 4);
    }

    void xlsxOfEmptySetHasTitlesOnly()
    {
        auto set = GridFixture::MakeAbc({});
        const QByteArray bytes = written(TExportFormat::Excel, *set, TDataWriter::VisibleFieldColumns(*set));
        // With zero records, the sheet still holds the caption row and nothing else.
        QCOMPARE(XlsxReader::Cells(bytes), (QList<QStringList>{{u"甲"_s, u"乙"_s, u"丙"_s}}));
    }

    // What the data set shows is what is written: its filter, its sort, and the record count.
    void followsFilterAndSort_data()
    {
        QTest::addColumn<int>("format");
        // One row per export format, named by that format's default extension.
        for (int format = 0; format < TDataWriter::FormatCount; ++format)
            QTest::newRow(qPrintable(TDataWriter::FormatInfo(TExportFormat(format)).DefaultExt)) << format;
    }
    void followsFilterAndSort()
    {
        QFETCH(int, format);
        auto set = GridFixture::MakeBooks(40);
        // Keeps only records whose Qty is above 3. The check below requires between 6 and 39 of
        // the 40 to remain, so the filter really removed some records.
        set->SetFilter(
            [](const TLwDataSet& s, const QVariantList& v) { return v.at(s.FieldIndex(u"Qty"_s)).toInt() > 3; });
        set->SetSort(u"Price DESC"_s);
        // Moves the cursor off the first record. The bookmark taken here must be unchanged after
        // writing, so writing may walk the records but must put the cursor back.
        set->SetRecNo(3);
        const QList<TLwDataSet::TBookmark> before = {set->Bookmark()};
        // Only field 1, the book code, is written.
        const RExportColumns columns = {{1, u"图书编号"_s}};
        const QByteArray bytes = written(TExportFormat(format), *set, columns);
        QStringList codes;
        // The expected codes are read from the set's own view, in its current filter and sort
        // order.
        for (int row = 0; row < set->RecordCount(); ++row)
            codes.append(set->CellText(row, 1));
        QVERIFY(set->RecordCount() > 5 && set->RecordCount() < 40);
        QStringList got;
        if (TExportFormat(format) == TExportFormat::Excel) {
            // For the workbook, the first cell of each row after the caption row is the code.
            for (const QStringList& row : XlsxReader::Cells(bytes).mid(1))
                got.append(row.value(0));
        } else {
            const QString text = QString::fromUtf8(bytes);
            // For the text formats, each kept code must appear somewhere. The B0000 count must
            // equal the kept count, so no filtered-out record with that prefix is written.
            for (const QString& code : std::as_const(codes))
                if (text.contains(code))
                    got.append(code);
            QCOMPARE(text.count(u"B0000"_s), codes.size());
            // in the order of the sort
            qsizetype at = 0;
            // Each code must appear after the position of the one before it, which proves the
            // output follows the sort. The caption line puts the first code past position 0.
            for (const QString& code : std::as_const(codes)) {
                const qsizetype next = text.indexOf(code, at);
                QVERIFY2(next > at, qPrintable(code));
                at = next;
            }
        }
        QCOMPARE(got, codes);
        QCOMPARE(QList<TLwDataSet::TBookmark>{set->Bookmark()}, before);
    }

    void refusedWritesFail_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<qint64>("room");
        for (int format = 0; format < TDataWriter::FormatCount; ++format) {
            const QString ext = TDataWriter::FormatInfo(TExportFormat(format)).DefaultExt;
            // Room 0 makes the very first write fail.
            QTest::newRow(qPrintable(ext + u" at once"_s)) << format << qint64(0);
            // 300 * 1024 = 307200 bytes admits some writes first, so a set as large as the 20000
            // books below is refused part way.
            QTest::newRow(qPrintable(ext + u" midway"_s)) << format << qint64(300 * 1024);
        }
    }
    void refusedWritesFail()
    {
        QFETCH(int, format);
        QFETCH(qint64, room);
        auto set = GridFixture::MakeBooks(20000);
        TFullDevice device(room);
        auto writer = TDataWriter::Create(TExportFormat(format));
        // The writer must report failure and pass on the device's own error text.
        QVERIFY(!writer->Write(&device, *set, TDataWriter::VisibleFieldColumns(*set)));
        QCOMPARE(writer->ErrorString(), u"No space left on device"_s);
    }

    void writeFileLeavesNothingOnFailure()
    {
        QTemporaryDir folder;
        // A plain file takes the name the target folder would need, so the path below cannot be
        // created.
        QFile blocker(folder.filePath(u"notAFolder"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto set = GridFixture::MakeSample();
        const QString path = folder.filePath(u"notAFolder/list.csv"_s);
        QString error;
        QVERIFY(
            !TDataWriter::WriteFile(TExportFormat::Csv, path, *set, TDataWriter::VisibleFieldColumns(*set), &error));
        // The message starts with a fixed prefix followed by the target path in native separators.
        QVERIFY2(error.startsWith(u"导出失败, 无法写入文件 "_s + QDir::toNativeSeparators(path)), qPrintable(error));
        // Only the blocker file remains, so no temporary or partial output is left in the folder.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{u"notAFolder"_s});
    }

    void writeFileReplacesWholeFile()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"list.csv"_s);
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old content is 100000 bytes, far longer than the new output, so any leftover tail
        // would show in the comparison below.
        old.write(QByteArray(100000, 'x'));
        old.close();
        auto set = GridFixture::MakeAbc({{1, 2, 3}});
        QVERIFY(TDataWriter::WriteFile(TExportFormat::Csv, path, *set, TDataWriter::VisibleFieldColumns(*set)));
        QFile now(path);
        QVERIFY(now.open(QIODevice::ReadOnly));
        QCOMPARE(now.readAll(), QByteArray("\xEF\xBB\xBF甲,乙,丙,\r\n1,2,3,\r\n"));
        // No temporary or backup file remains next to the result.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{u"list.csv"_s});
    }

    void hundredThousandRows()
    {
        auto set = GridFixture::MakeBooks(100000);
        const QByteArray bytes = written(TExportFormat::Csv, *set, TDataWriter::VisibleFieldColumns(*set));
        // One CRLF per line: 1 caption line plus 100000 records gives 100001.
        QCOMPARE(bytes.count("\r\n"), 100001);
        QVERIFY(bytes.endsWith("\r\n"));
        // The last code must appear followed by a comma, either after another item or at the start
        // of a line, depending on its column position.
        QVERIFY(bytes.contains(",B100000,") || bytes.contains("\nB100000,"));
    }
};

// The test runs on a core application without a GUI, since no widget is shown.
QTEST_GUILESS_MAIN(TestDataWriters)
#include "tst_datawriters.moc"
