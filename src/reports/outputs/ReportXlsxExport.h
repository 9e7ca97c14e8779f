#pragma once

#include "grids/export/DataWriter.h"

#include <QString>

class TReportDocument;

// The master rows of a report as an Excel workbook, through the program's workbook writer: the
// columns the master band prints ("[d0.Field]" texts, left to right), or every visible field when
// it prints none on its own.
class TReportXlsxExport
{
public:
    static RExportColumns Columns(const TReportDocument& document);
    static bool WriteFile(const TReportDocument& document, const QString& path, QString* error = nullptr);
};
