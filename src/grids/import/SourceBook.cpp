/*
 * Reads a table file into sheets by choosing a reader from the file's leading bytes, then checks
 * the outcome: a read that succeeds but yields no sheet becomes an error, and any failure leaves
 * Sheets empty. The readers turn raw rows into sheets through MakeSheet, which strips trailing
 * empty rows, pads every row to one width and takes the first row as titles. ColumnName supplies
 * the spreadsheet-style letters used for untitled or repeated columns.
 */
#include "grids/import/SourceBook.h"

#include "grids/import/TextBook.h"
#include "grids/import/XlsBook.h"
#include "grids/import/XlsxBook.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

bool TSourceBook::Read(const QString& fileName, QString& error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        error = u"无法打开文件 %1: %2"_s.arg(fileName, file.errorString());
        return false;
    }
    // The sheet name of a text file is the file name without its last suffix, so "list.v2.csv"
    // gives "list.v2".
    return Read(file, QFileInfo(fileName).completeBaseName(), error);
}

bool TSourceBook::Read(QIODevice& device, const QString& name, QString& error)
{
    Sheets.clear();
    // peek leaves the bytes in the device, so the chosen reader still starts at the first byte.
    const QByteArray head = device.peek(8);
    bool done = false;
    // These are the same eight signature bytes the Excel 97-2003 container check requires;
    // "PK\x03\x04" opens the zip archive that an .xlsx workbook is.
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        done = TXlsBook::Read(device, Sheets, error);
    else if (head.startsWith("PK\x03\x04"))
        done = TXlsxBook::Read(device, Sheets, error);
    else
        done = TTextBook::Read(device, name, Sheets, error);
    if (done && Sheets.isEmpty()) {
        error = u"文件中没有可以导入的工作表."_s;
        done = false;
    }
    if (!done)
        Sheets.clear();
    return done;
}

QString TSourceBook::FileFilter()
{
    return u"表格文件 (*.xls *.xlsx *.csv *.txt *.htm *.html);;Excel 工作簿 (*.xls *.xlsx);;文本文件 (*.csv *.txt);;"
           u"所有文件 (*)"_s;
}

QString TSourceBook::ColumnName(int column)
{
    QString name;
    // This is bijective base 26 with no zero digit. Column 0 gives n=1, which is "A". Column 27
    // gives n=28, so 27%26=1 makes "B", then n=27/26=1 makes "A", giving "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

TSourceSheet TSourceBook::MakeSheet(const QString& name, QList<QVariantList> rows)
{
    TSourceSheet sheet;
    sheet.Name = name;
    // Formatted but empty rows at the end of a sheet are no data; without them a sheet styled down
    // to its last row does not become a million empty rows.
    const auto empty = [](const QVariantList& row) {
        return std::all_of(row.cbegin(), row.cend(), [](const QVariant& cell) { return cell.isNull(); });
    };
    while (!rows.isEmpty() && empty(rows.constLast()))
        rows.removeLast();
    qsizetype width = 0;
    for (const QVariantList& row : std::as_const(rows))
        width = std::max(width, row.size());
    for (QVariantList& row : rows)
        while (row.size() < width)
            row.append(QVariant());
    // When every row was empty, the sheet keeps no titles and no rows.
    if (!rows.isEmpty()) {
        const QVariantList titles = rows.takeFirst();
        QSet<QString> seen;
        for (qsizetype c = 0; c < titles.size(); ++c) {
            QString title = titles.at(c).toString().simplified();
            // Titles are compared case-folded, so "ISBN" and "isbn" clash and the later one is
            // named by its column letter.
            if (title.isEmpty() || seen.contains(title.toCaseFolded()))
                title = ColumnName(int(c));
            seen.insert(title.toCaseFolded());
            sheet.Titles.append(title);
        }
    }
    sheet.Rows = std::move(rows);
    return sheet;
}
