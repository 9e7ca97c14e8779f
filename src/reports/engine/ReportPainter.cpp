/*
 * Draws one report object onto a QPainter and measures growing texts for the layout. Paint
 * converts the object's rectangle by UnitsPerMm and fills the background of every kind but a line.
 * It then draws text, a line, a rectangle, a picture or a bar code, each with a frame except a
 * line. Painting and TMeasurer share Font and TextFlags, so a text breaks into lines the same way
 * when measured as when drawn. Scale is applied to a device's painter before anything is painted,
 * so report units map onto that device.
 */
#include "reports/engine/ReportPainter.h"

#include "reports/engine/Barcode.h"
#include "reports/engine/ReportData.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QRectF toUnits(const QRectF& mm)
{
    const double u = TReportPainter::UnitsPerMm;
    // Every coordinate and size is multiplied by UnitsPerMm, so objects are stored in millimetres
    // and drawn in report units.
    return QRectF(mm.x() * u, mm.y() * u, mm.width() * u, mm.height() * u);
}

void paintFrame(QPainter& painter, const RReportObject& object, const QRectF& r)
{
    if (object.Frame == FrameNone)
        return;
    QPen pen(object.Color);
    pen.setWidthF(object.FrameWidth * TReportPainter::UnitsPerMm);
    // Square caps extend each line by half the pen width, so separately drawn sides meet at the
    // corners.
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // FrameAll draws one rectangle; any other set of flags draws each chosen side as its own line.
    if (object.Frame == FrameAll) {
        painter.drawRect(r);
        return;
    }
    if (object.Frame & FrameLeft)
        painter.drawLine(r.topLeft(), r.bottomLeft());
    if (object.Frame & FrameTop)
        painter.drawLine(r.topLeft(), r.topRight());
    if (object.Frame & FrameRight)
        painter.drawLine(r.topRight(), r.bottomRight());
    if (object.Frame & FrameBottom)
        painter.drawLine(r.bottomLeft(), r.bottomRight());
}

void paintText(QPainter& painter, const RReportObject& object, const QRectF& r, const QString& text)
{
    if (text.isEmpty())
        return;
    const double padX = TReportPainter::TextPadX * TReportPainter::UnitsPerMm;
    const double padY = TReportPainter::TextPadY * TReportPainter::UnitsPerMm;
    // Padding shrinks only the text area; the clip and the frame still use the full rectangle.
    const QRectF inner = r.adjusted(padX, padY, -padX, -padY);
    painter.setFont(TReportPainter::Font(object));
    painter.setPen(object.Color);
    // save and restore keep the clip to this one text.
    painter.save();
    // a text that cannot grow is cut at its edges rather than written over its neighbours
    if (!object.CanGrow)
        painter.setClipRect(r, Qt::IntersectClip);
    painter.drawText(inner, TReportPainter::TextFlags(object), text);
    painter.restore();
}

void paintBarcode(QPainter& painter, const RReportObject& object, const QRectF& r, const QString& text)
{
    const TBarcode code(object.Barcode, text);
    if (!code.IsValid()) {
        // what cannot be coded is printed as it is, so the label is still of use and the fault seen
        RReportObject shown = object;
        shown.Alignment = Qt::AlignCenter;
        shown.WordWrap = true;
        shown.Color = Qt::red;
        paintText(painter, shown, r, text.isEmpty() ? QString() : text);
        return;
    }
    QRectF bars = r;
    // A QR code never gets a text line under it.
    const bool linear = object.Barcode != TBarcodeType::QrCode;
    if (linear && object.ShowText) {
        const QFont font = TReportPainter::Font(object);
        const double textHeight = QFontMetricsF(font).height();
        // The readable line under linear bars is drawn only when it takes less than 60% of the
        // height, which leaves the bars at least 40%.
        if (textHeight < r.height() * 0.6) {
            bars.setBottom(r.bottom() - textHeight);
            painter.setFont(font);
            painter.setPen(object.Color);
            painter.drawText(QRectF(r.left(), bars.bottom(), r.width(), textHeight), Qt::AlignCenter, code.HumanText());
        }
    }
    code.Paint(painter, bars, object.Color);
}

} // namespace

QFont TReportPainter::Font(const RReportObject& object)
{
    QFont font;
    QStringList families;
    if (!object.FontFamily.isEmpty())
        families << object.FontFamily;
    // Where 宋体 is missing: letters and digits from a Latin face, Chinese from a face that gives each
    // character a glyph of its own. Qt's PDF writer names a glyph by the first character that maps to
    // it, so with the Noto faces (whose radicals share the glyphs of 文, 页, ...) a PDF would read
    // "⽂学" and could not be searched; and their own Latin glyphs lose their characters altogether.
    families << u"宋体"_s << u"SimSun"_s << u"Liberation Serif"_s << u"DejaVu Serif"_s << u"Droid Sans Fallback"_s
             << u"WenQuanYi Micro Hei"_s << u"Noto Serif CJK SC"_s << u"Noto Sans CJK SC"_s;
    font.setFamilies(families);
    // a pixel size in report units: the same size on every device, whatever its resolution
    font.setPixelSize(std::max(1, int(std::lround(object.FontSize * 1200.0 / 72.0))));
    font.setBold(object.Bold);
    font.setItalic(object.Italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

int TReportPainter::TextFlags(const RReportObject& object)
{
    int flags = int(object.Alignment);
    // A growing text always wraps, even without WordWrap, since wrapping is what makes it taller.
    if (object.WordWrap || object.CanGrow)
        flags |= Qt::TextWordWrap;
    return flags;
}

TReportPainter::TMeasurer::TMeasurer(const RReportObject& object) : m_object(object), m_font(Font(object))
{
    const QFontMetricsF metrics(m_font);
    m_lineHeight = metrics.height();
    // Room is the width inside the left and right padding, in report units, and never less than 1.
    m_room = std::max(1.0, (object.Rect.width() - 2 * TextPadX) * UnitsPerMm);
}

double TReportPainter::TMeasurer::Height(const QString& text)
{
    const double own = m_object.Rect.height();
    // An empty text keeps the object's own height.
    if (text.isEmpty())
        return own;
    double needed = m_lineHeight;
    // A text with line breaks is measured in full. A single line first has its width looked up, so
    // a short text costs only that width.
    if (text.contains(u'\n') || !(m_object.WordWrap || m_object.CanGrow)) {
        const QFontMetricsF metrics(m_font);
        needed = metrics.boundingRect(QRectF(0, 0, m_room, 1e9), TextFlags(m_object), text).height();
    } else {
        auto known = m_widths.constFind(text);
        if (known == m_widths.constEnd()) {
            // The width cache is emptied once it passes 20000 entries, so it cannot grow without
            // bound over a long report.
            if (m_widths.size() > 20000)
                m_widths.clear();
            known = m_widths.insert(text, QFontMetricsF(m_font).horizontalAdvance(text));
        }
        // only a text wider than its room needs the line breaking
        if (*known > m_room)
            needed = QFontMetricsF(m_font).boundingRect(QRectF(0, 0, m_room, 1e9), TextFlags(m_object), text).height();
    }
    // The needed height is turned back into millimetres and padded top and bottom; the result is
    // never shorter than the object.
    return std::max(own, needed / UnitsPerMm + 2 * TextPadY);
}

void TReportPainter::Scale(QPainter& painter, double devicePerMm)
{
    // The factor makes one report unit span 1 / UnitsPerMm millimetre on a device with devicePerMm
    // pixels per millimetre.
    const double factor = devicePerMm / UnitsPerMm;
    painter.scale(factor, factor);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

QImage TReportPainter::Picture(const RReportObject& object, const QVariant& value, const TReportData& data)
{
    // A picture with a Source is loaded through the data. Otherwise the value is either image
    // bytes or a file path, and a path that is not a file gives a null image, which Paint skips.
    if (!object.Source.isEmpty())
        return data.Picture(object.Source, value);
    if (value.typeId() == QMetaType::QByteArray)
        return QImage::fromData(value.toByteArray());
    const QString path = value.toString().trimmed();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QImage();
    return QImage(path);
}

void TReportPainter::Paint(QPainter& painter, const RReportObject& object, const QRectF& rect, const QVariant& value,
                           const TReportData& data)
{
    const QRectF r = toUnits(rect);
    painter.save();
    // A line has no area to fill.
    if (object.Fill.isValid() && object.Kind != TObjectKind::Line)
        painter.fillRect(r, object.Fill);
    switch (object.Kind) {
    case TObjectKind::Text:
        paintText(painter, object, r, value.toString());
        paintFrame(painter, object, r);
        break;
    case TObjectKind::Line: {
        QPen pen(object.Color);
        pen.setWidthF(object.FrameWidth * UnitsPerMm);
        painter.setPen(pen);
        // A line runs from corner to corner of its rectangle, so a horizontal line has zero
        // height.
        painter.drawLine(r.topLeft(), r.bottomRight());
        break;
    }
    case TObjectKind::Rectangle: {
        RReportObject framed = object;
        framed.Frame = FrameAll;
        paintFrame(painter, framed, r);
        break;
    }
    case TObjectKind::Picture: {
        const QImage image = Picture(object, value, data);
        if (!image.isNull()) {
            QRectF target = r;
            if (object.KeepAspect) {
                // The image is scaled to fit and centred: a 200 × 100 image in a 50 × 50 rectangle
                // becomes 50 × 25, with 12.5 left above and below.
                const QSizeF fitted = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatio);
                target = QRectF(r.center().x() - fitted.width() / 2, r.center().y() - fitted.height() / 2,
                                fitted.width(), fitted.height());
            }
            painter.drawImage(target, image);
        }
        paintFrame(painter, object, r);
        break;
    }
    case TObjectKind::Barcode:
        paintBarcode(painter, object, r, value.toString());
        paintFrame(painter, object, r);
        break;
    }
    painter.restore();
}
