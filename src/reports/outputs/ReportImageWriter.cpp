/*
 * Renders report pages to raster images. Render paints one page onto a white image sized from the
 * page in millimetres, Write encodes that image to a device, and WriteFiles checks the page range
 * and writes each page to its own save file.
 */
#include "reports/outputs/ReportImageWriter.h"

#include "reports/engine/ReportDocument.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <cmath>

using namespace Qt::StringLiterals;

QImage TReportImageWriter::Render(const TReportDocument& document, int page, int dpi)
{
    // At the default 150 dpi there are about 5.906 pixels per millimetre, so an A4 page of 210 x
    // 297 mm becomes 1240 x 1754 pixels, and the image records 5906 dots per metre.
    const double perMm = dpi / 25.4;
    const QSize size(int(std::lround(document.PageSize().width() * perMm)),
                     int(std::lround(document.PageSize().height() * perMm)));
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(perMm * 1000)));
    image.setDotsPerMeterY(int(std::lround(perMm * 1000)));
    image.fill(Qt::white);
    QPainter painter(&image);
    document.PaintPage(page, painter, perMm);
    painter.end();
    return image;
}

bool TReportImageWriter::Write(const TReportDocument& document, int page, QIODevice* device, const QByteArray& format,
                               int dpi)
{
    QImageWriter writer(device, format);
    // JPEG gets quality 90; other formats keep the writer's default.
    if (format.compare("JPEG", Qt::CaseInsensitive) == 0 || format.compare("JPG", Qt::CaseInsensitive) == 0)
        writer.setQuality(90);
    return writer.write(Render(document, page, dpi));
}

bool TReportImageWriter::WriteFiles(const TReportDocument& document, int first, int last, const QString& path,
                                    QStringList* written, QString* error, int dpi)
{
    const int count = document.PageCount();
    if (first < 1 || last > count || first > last) {
        if (error)
            *error = u"页码范围不对: 报表共有 %1 页."_s.arg(count);
        return false;
    }
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    // Only .jpg and .jpeg give JPEG; any other extension, or none, is written as PNG.
    const QByteArray format = suffix == u"jpg"_s || suffix == u"jpeg"_s ? "JPEG" : "PNG";
    for (int page = first; page <= last; ++page) {
        QString name = path;
        // For pages 2 to 3 of "out/p.png" this gives "out/p-2.png" and "out/p-3.png"; with no
        // extension "png" is added. A single page keeps the name as given.
        if (first != last)
            name = info.path() + u'/' + info.completeBaseName() + u"-%1."_s.arg(page) +
                   (info.suffix().isEmpty() ? u"png"_s : info.suffix());
        QSaveFile file(name);
        if (!file.open(QIODevice::WriteOnly) || !Write(document, page - 1, &file, format, dpi) || !file.commit()) {
            if (error)
                *error = u"无法写入文件 %1: %2"_s.arg(name, file.errorString());
            return false;
        }
        if (written)
            written->append(name);
    }
    return true;
}
