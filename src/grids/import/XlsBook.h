#pragma once

#include "grids/import/SourceBook.h"

// Excel 97-2003 workbooks (.xls), read through FreeXL: every worksheet with its cells typed, dates as
// dates. A workbook protected by a password is refused with a message.
class TXlsBook
{
public:
    static bool Read(QIODevice& device, QList<TSourceSheet>& sheets, QString& error);
    static bool Read(const QString& fileName, QList<TSourceSheet>& sheets, QString& error);
};
