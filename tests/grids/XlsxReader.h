#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reads back what the export wrote into an .xlsx, through libzip, for the tests.
namespace XlsxReader {

// The bytes of one entry of a zip archive; empty when it is missing.
QByteArray Entry(const QByteArray& zip, const QString& name);
// The first sheet's cells as text, row by row (shared strings resolved, _xHHHH_ escapes decoded).
QList<QStringList> Cells(const QByteArray& xlsx);

// One cell as a spreadsheet program sees it.
struct RCell
{
    QString Text;   // the stored value: the text, or the number as written (dates as day numbers)
    QString Type;   // "text", "number", "boolean", "error", or empty for a blank cell
    QString Format; // the number format code ("General", "0.00", "yyyy-mm-dd", "@"), escapes removed
};
using RCells = QList<QList<RCell>>;

// The first sheet's cells with their types and number formats, row by row; a missing cell reads
// as a default RCell.
RCells TypedCells(const QByteArray& xlsx);

} // namespace XlsxReader
