#pragma once

#include <QString>
#include <functional>

class QIODevice;
class QPageLayout;
class TReportDocument;

// Writes a prepared report as a PDF: its texts stay text, the Chinese fonts embedded, so the file
// can be searched and copied from.
class TReportPdfWriter
{
public:
    // Called after each page with the pages done and the count; false stops the writing.
    using TProgress = std::function<bool(int done, int count)>;

    static bool Write(const TReportDocument& document, QIODevice* device, QString* error = nullptr,
                      const TProgress& progress = {});
    // The sheet of the report as a page layout without margins (the report keeps its own margins).
    static QPageLayout PageLayout(const TReportDocument& document);
};
