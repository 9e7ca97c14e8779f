#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QIODevice;

// One sheet of a source file: the first row's texts as column titles, then every later row as it was
// read. A cell is null when empty, else a QString, a double, a qlonglong, a QDate, a QDateTime or a
// QTime, as the file typed it (a delimited text file gives text only).
struct TSourceSheet
{
    QString Name;
    QStringList Titles;
    QList<QVariantList> Rows;
};

// A workbook or table file read for an import: every sheet it holds, in file order. Which reader
// reads it is decided by the file's first bytes, not its name: an Excel 97-2003 workbook, an .xlsx
// workbook, an HTML table or a delimited text (comma, tab or semicolon) in UTF-8, UTF-16 or GB18030.
class TSourceBook
{
public:
    QList<TSourceSheet> Sheets;

    // Reads `fileName`; false with the reason in `error`.
    bool Read(const QString& fileName, QString& error);
    bool Read(QIODevice& device, const QString& name, QString& error);

    // The open dialog's filter: every kind the readers take.
    static QString FileFilter();

    // The title of an untitled column: its letter, as spreadsheet programs name it ("A", "AB").
    static QString ColumnName(int column);
    // The first row of `rows` becomes the titles (an empty or repeated title gets its column's name so
    // every column can be mapped); rows shorter than the widest are filled with nulls.
    static TSourceSheet MakeSheet(const QString& name, QList<QVariantList> rows);
};
