#pragma once

#include "reports/model/ReportTemplate.h"

#include <QString>

// .qrt files: our template document on disk, for taking templates from one library to another.
class TTemplateFile
{
public:
    // Reads `path`; false with the reason in the operator's words in `error`.
    static bool Load(const QString& path, TReportTemplate& report, QString* error = nullptr);
    // Writes `path` whole or not at all; false with the reason in `error`.
    static bool Save(const QString& path, const TReportTemplate& report, QString* error = nullptr);
};
