// Importing books: 10,000 rows from an .xlsx workbook (written by our workbook writer), a CSV file
// and, when LibreOffice is installed to convert the workbook, an Excel 97-2003 .xls; each read into
// the preview (every cell judged) and saved on SQLite, beside the same inserts run directly through
// one prepared QSqlQuery in one transaction. Then the memory a 50,000-row workbook takes.
//
//   bench_import [--runs N] [--rows N] [--memory-rows N] [--json]

#include "BenchOut.h"
#include "data/Clock.h"
#include "data/Database.h"
#include "data/schema/Schema.h"
#include "grids/export/DataWriter.h"
#include "grids/import/SourceBook.h"
#include "holdings/imports/TitleImporters.h"
#include "project/Operator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QStringList kTitles = {u"图书编号"_s, u"图书名称"_s, u"作者"_s,     u"ISBN号"_s, u"出版社"_s,
                             u"价格"_s,     u"入馆日期"_s, u"馆存数量"_s, u"备注"_s};

// A book list as a library keeps it: Chinese names, 13-digit ISBNs, prices, dates and counts.
void writeSources(const QString& folder, int rows)
{
    // The set holds the same rows as the CSV so the workbook writer can turn them into books.xlsx;
    // its field names are C0 to C8 and each carries its title from kTitles.
    TLwDataSet set;
    RExportColumns columns;
    // One type per column of kTitles, by index: column 5, the price, is Float and the only one
    // marked Money; 6 is a DateTime and 7 an Integer count.
    const TFieldType types[] = {TFieldType::WideString, TFieldType::WideString, TFieldType::WideString,
                                TFieldType::WideString, TFieldType::WideString, TFieldType::Float,
                                TFieldType::DateTime,   TFieldType::Integer,    TFieldType::WideString};
    for (int c = 0; c < kTitles.size(); ++c) {
        TField& field = set.AddField(types[c], u"C%1"_s.arg(c), 250, true, kTitles.at(c));
        field.Money = c == 5;
        columns.append({c, kTitles.at(c)});
    }
    set.CreateDataSet();
    QFile csv(folder + u"/books.csv"_s);
    if (!csv.open(QIODevice::WriteOnly))
        qFatal("csv");
    // The UTF-8 byte order mark goes first so that a reader of the CSV can tell the Chinese text
    // is UTF-8.
    csv.write("\xEF\xBB\xBF");
    csv.write(kTitles.join(u',').toUtf8() + "\r\n");
    for (int r = 1; r <= rows; ++r) {
        // For r = 1 the row is B0000001, 中国图书第1种, 作者1, ISBN 9787500000001 (13 digits), price 10 +
        // 1 + 0.5 = 11.5, date 2020-01-02 and count 2; no value holds a comma, so the cells need
        // no quoting.
        const QVariantList row = {u"B%1"_s.arg(r, 7, 10, QLatin1Char('0')),
                                  u"中国图书第%1种"_s.arg(r),
                                  u"作者%1"_s.arg(r % 500),
                                  u"978750%1"_s.arg(r, 7, 10, QLatin1Char('0')),
                                  u"人民教育出版社"_s,
                                  10.0 + r % 90 + 0.5,
                                  QDate(2020, 1, 1).addDays(r % 1500).startOfDay(),
                                  1 + r % 3,
                                  u"备注"_s};
        set.Append();
        for (int c = 0; c < row.size(); ++c)
            set.SetValue(c, row.at(c));
        set.Post();
        QStringList cells;
        for (int c = 0; c < row.size(); ++c)
            cells << (c == 6 ? row.at(c).toDateTime().date().toString(u"yyyy-MM-dd"_s) : row.at(c).toString());
        csv.write(cells.join(u',').toUtf8() + "\r\n");
    }
    csv.close();
    QString error;
    if (!TDataWriter::WriteFile(TExportFormat::Excel, folder + u"/books.xlsx"_s, set, columns, &error))
        qFatal("xlsx: %s", qPrintable(error));
    // The .xls is made only when soffice is on the path. HOME points at the temporary folder so
    // LibreOffice keeps its profile there. The wait is capped at 300,000 ms, and a failed
    // conversion leaves no books.xls, which main checks before measuring it.
    if (!QStandardPaths::findExecutable(u"soffice"_s).isEmpty()) {
        QProcess convert;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, folder);
        convert.setProcessEnvironment(env);
        convert.start(u"soffice"_s,
                      {u"--headless"_s, u"--convert-to"_s, u"xls"_s, u"--outdir"_s, folder, folder + u"/books.xlsx"_s});
        convert.waitForFinished(300000);
    }
}

// Takes a copy and sorts it: 3, 1, 2, 4 sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5; an odd
// count gives the middle value.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// The process's peak resident memory in kB, read from the Linux /proc status line "VmHWM:   12345
// kB": after the label, the first word is 12345. It returns 0 where the file or the line is
// missing.
long peakKb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Each run times three steps. The read covers parsing the file, mapping its titles and filling the
// preview. The save goes through the importer. The direct side inserts the same preview values.
// rows keeps the preview count of the last run.
void measure(const QString& label, const QString& file, int runs)
{
    QList<double> reads, saves, directs;
    int rows = 0;
    for (int run = 0; run < runs; ++run) {
        // Each save starts from an empty table, as the direct inserts do, so their ids from 1 up
        // never collide.
        Database().Execute(u"delete from books"_s);
        QElapsedTimer timer;
        timer.start();
        TSourceBook book;
        QString error;
        if (!book.Read(file, error))
            qFatal("%s: %s", qPrintable(file), qPrintable(error));
        TBookImporter importer;
        importer.ReadSheet(book.Sheets.first(), importer.AutoMapping(book.Sheets.first().Titles));
        reads << timer.nsecsElapsed() / 1e6;
        rows = importer.Preview()->RecordCount();
        // Any problem in the preview stops the benchmark, so the save and the direct side write
        // the same rows.
        if (importer.ProblemCount() > 0)
            qFatal("%s: %s", qPrintable(label), qPrintable(importer.FirstProblem()));

        timer.start();
        int failed = -1;
        if (!importer.SaveAll(false, error, failed))
            qFatal("save: %s", qPrintable(error));
        saves << timer.nsecsElapsed() / 1e6;

        // the same rows with the same values, one prepared insert in one transaction
        Database().Execute(u"delete from books"_s);
        QSqlDatabase db = Database().Connection();
        timer.start();
        QSqlQuery insert(db);
        // Placeholders follow the order of fields below, with Id last; QtyOff, QtyLoan and
        // TimesLoan are written as 0 in the statement itself.
        insert.prepare(u"insert into books(Code, Name, Author, ISBN, Publisher, Price, Getdate, QtyLib, Notes, "
                       u"QtyOff, QtyLoan, TimesLoan, Id) values(?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?)"_s);
        // begin immediate takes SQLite's write lock at once; every insert then runs in this one
        // transaction, which commits after the loop.
        QSqlQuery(db).exec(u"begin immediate"_s);
        const TLwDataSet* preview = importer.Preview();
        const QStringList fields = {u"Code"_s,  u"Name"_s,    u"Author"_s, u"ISBN"_s, u"Publisher"_s,
                                    u"Price"_s, u"Getdate"_s, u"QtyLib"_s, u"Notes"_s};
        // Preview column indexes are looked up once here, in the order of fields, rather than for
        // each row.
        QList<int> at;
        for (const QString& field : fields)
            at << preview->FieldIndex(field);
        for (int row = 0; row < preview->RecordCount(); ++row) {
            for (int f = 0; f < at.size(); ++f) {
                // Each cell is read as text and converted by field name: Price to double, QtyLib
                // to int, Getdate parsed as yyyy-MM-dd and passed through Database().ToDb, and
                // anything else bound as text.
                const QString text = preview->CellValue(row, at.at(f)).toString();
                if (fields.at(f) == u"Price"_s)
                    insert.addBindValue(text.toDouble());
                else if (fields.at(f) == u"QtyLib"_s)
                    insert.addBindValue(text.toInt());
                else if (fields.at(f) == u"Getdate"_s)
                    insert.addBindValue(Database().ToDb(QDate::fromString(text, u"yyyy-MM-dd"_s).startOfDay()));
                else
                    insert.addBindValue(text);
            }
            insert.addBindValue(row + 1);
            if (!insert.exec())
                qFatal("direct: %s", qPrintable(insert.lastError().text()));
        }
        QSqlQuery(db).exec(u"commit"_s);
        directs << timer.nsecsElapsed() / 1e6;
    }
    // The ratio is saved time over direct time, and 0 when the direct median is 0.
    std::fprintf(
        Bench::Out(),
        "  %-10s %6d rows   read into the preview %8.1f ms   saved %8.1f ms   directly %8.1f ms   ratio %5.2f\n",
        qPrintable(label), rows, median(reads), median(saves), median(directs),
        median(directs) > 0 ? median(saves) / median(directs) : 0.0);
    std::fflush(Bench::Out());
    // reading a file has no engine side to compare with
    Bench::Figure(u"read %1 into the preview"_s.arg(label), u"none"_s, median(reads), -1, rows);
    Bench::Figure(u"save %1 rows"_s.arg(label), u"sqlite"_s, median(saves), median(directs), rows);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({u"runs"_s, u"Runs per figure."_s, u"N"_s, u"5"_s});
    parser.addOption({u"rows"_s, u"Rows per file."_s, u"N"_s, u"10000"_s});
    parser.addOption(
        {u"memory-rows"_s, u"Rows of the workbook whose memory is measured (0: none)."_s, u"N"_s, u"50000"_s});
    Bench::AddJsonOption(parser);
    parser.process(app);
    Bench::Setup(parser, u"bench_import"_s);
    // With --memory-rows 0 the memory figure is skipped; a negative value is raised to 0.
    const int memoryRows = std::max(0, parser.value(u"memory-rows"_s).toInt());
    const int runs = std::max(1, parser.value(u"runs"_s).toInt());
    const int rows = std::max(1, parser.value(u"rows"_s).toInt());
    CurrentOperator().LoginId = u"sa"_s;

    QTemporaryDir folder;
    QString error;
    // The schema goes into bench.db inside the temporary folder, which is removed when the folder
    // goes out of scope.
    if (!TSchema::CreateDatabase(Database(), u"Provider=QSQLITE;Data Source=%1/bench.db"_s.arg(folder.path()), &error))
        qFatal("sqlite: %s", qPrintable(error));
    writeSources(folder.path(), rows);
    std::fprintf(Bench::Out(), "SQLite, %d book rows per file; median of %d runs\n", rows, runs);
    measure(u".xlsx"_s, folder.filePath(u"books.xlsx"_s), runs);
    measure(u".csv"_s, folder.filePath(u"books.csv"_s), runs);
    if (QFile::exists(folder.filePath(u"books.xls"_s)))
        measure(u".xls"_s, folder.filePath(u"books.xls"_s), runs);
    else
        std::fprintf(Bench::Out(), "  .xls       skipped: LibreOffice (soffice) is not installed to write one\n");

    // memory: a 50,000-row workbook read into the preview
    QTemporaryDir big;
    // VmHWM never falls. The figure is therefore only how far this read pushed the peak above
    // everything the runs before it reached, not the whole memory it used.
    if (memoryRows > 0) {
        writeSources(big.path(), memoryRows);
        const long before = peakKb();
        TSourceBook book;
        book.Read(big.filePath(u"books.xlsx"_s), error);
        TBookImporter importer;
        importer.ReadSheet(book.Sheets.first(), importer.AutoMapping(book.Sheets.first().Titles));
        std::fprintf(Bench::Out(), "  %d rows from .xlsx: %d in the preview, peak memory grew %.1f MB\n", memoryRows,
                     importer.Preview()->RecordCount(), (peakKb() - before) / 1024.0);
    }
    // The connection is released before the temporary folders, and the database file in one of
    // them, are removed at the end of main.
    Database().Release();
    return 0;
}
