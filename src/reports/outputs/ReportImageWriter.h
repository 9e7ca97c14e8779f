#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

class QIODevice;
class TReportDocument;

// Pictures of report pages (PNG or JPEG), one file per page.
class TReportImageWriter
{
public:
    static constexpr int DefaultDpi = 150;

    // Page `page` (from 0) on white at `dpi`.
    static QImage Render(const TReportDocument& document, int page, int dpi = DefaultDpi);
    // `format` is "PNG" or "JPEG".
    static bool Write(const TReportDocument& document, int page, QIODevice* device, const QByteArray& format,
                      int dpi = DefaultDpi);
    // Pages `first` to `last` (from 1, both included) beside `path`: one page keeps the name as
    // given, several get "-1", "-2", ... before the extension. The files written land in `written`.
    static bool WriteFiles(const TReportDocument& document, int first, int last, const QString& path,
                           QStringList* written = nullptr, QString* error = nullptr, int dpi = DefaultDpi);
};
