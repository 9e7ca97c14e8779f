#pragma once

#include "grids/import/SourceBook.h"

// Excel 97-2003 workbooks (.xls): the compound file's "Workbook" stream, read record by record. Every
// worksheet with its cells typed: shared and cell strings, numbers, formulas as their last result (a
// text result too), numbers with a date or time format as dates in the workbook's 1900 or 1904 date
// system. A workbook protected by a password, one of Excel 5.0/95 or a damaged file is refused with a
// message; nothing is read in part.
class TXlsBook
{
public:
    static bool Read(QIODevice& device, QList<TSourceSheet>& sheets, QString& error);
    static bool Read(const QString& fileName, QList<TSourceSheet>& sheets, QString& error);
};
