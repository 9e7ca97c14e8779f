#pragma once

#include "grids/import/SourceBook.h"

// Office Open XML workbooks (.xlsx), read with libzip and QXmlStreamReader: the sheets the workbook
// lists, through its relations; shared and inline strings; cells placed by their reference, so
// sparse rows keep their columns; formulas as their last computed value; numbers with a date style
// as dates, in the workbook's 1900 or 1904 date system.
class TXlsxBook
{
public:
    static bool Read(QIODevice& device, QList<TSourceSheet>& sheets, QString& error);

    // The moment of a serial date number in the 1900 (or 1904) date system: a QDate when it has no
    // time of day, a QTime below 1, else a QDateTime.
    static QVariant FromSerial(double serial, bool date1904);
    // Whether number format `id` with code `code` (empty for a built-in format) shows a date or time.
    static bool IsDateFormat(int id, const QString& code);
};
