/*
 * Turns a template into its XML document and back. Write walks the page and then each band and its
 * objects, leaving out attributes that hold a default. Read drives a TReader that checks every
 * value as it parses and throws TBadDocument with a message for the operator at the first problem;
 * Read catches it, so a failure leaves the caller an empty template and the reason. The name
 * tables below serve both directions, so a name added to a table is at once written and accepted.
 */
#include "reports/model/TemplateXml.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <cmath>
#include <array>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Names of band kinds in the document; lookup and nameOf search these pairs in order, so only the
// first pair matching a name or a kind is ever used.
constexpr std::array<std::pair<TBandKind, const char16_t*>, 8> BandNames{{
    {TBandKind::ReportTitle, u"report-title"},
    {TBandKind::PageHeader, u"page-header"},
    {TBandKind::ColumnHeader, u"column-header"},
    {TBandKind::GroupHeader, u"group-header"},
    {TBandKind::MasterData, u"master-data"},
    {TBandKind::GroupFooter, u"group-footer"},
    {TBandKind::Summary, u"summary"},
    {TBandKind::PageFooter, u"page-footer"},
}};

constexpr std::array<std::pair<TObjectKind, const char16_t*>, 5> ObjectNames{{
    {TObjectKind::Text, u"text"},
    {TObjectKind::Line, u"line"},
    {TObjectKind::Rectangle, u"rectangle"},
    {TObjectKind::Picture, u"picture"},
    {TObjectKind::Barcode, u"barcode"},
}};

constexpr std::array<std::pair<TBarcodeType, const char16_t*>, 3> BarcodeNames{{
    {TBarcodeType::Code128, u"code128"},
    {TBarcodeType::Ean13, u"ean13"},
    {TBarcodeType::QrCode, u"qr"},
}};

// Frame sides are bit flags: flagsText writes the names of the set bits in this order and flags()
// ORs them back, so FrameLeft|FrameTop is written as "left top".
constexpr std::array<std::pair<int, const char16_t*>, 4> FrameNames{{
    {FrameLeft, u"left"},
    {FrameTop, u"top"},
    {FrameRight, u"right"},
    {FrameBottom, u"bottom"},
}};

// Alignment is written the same way, so AlignHCenter|AlignVCenter becomes "center vcenter".
constexpr std::array<std::pair<Qt::AlignmentFlag, const char16_t*>, 6> AlignNames{{
    {Qt::AlignLeft, u"left"},
    {Qt::AlignHCenter, u"center"},
    {Qt::AlignRight, u"right"},
    {Qt::AlignTop, u"top"},
    {Qt::AlignVCenter, u"vcenter"},
    {Qt::AlignBottom, u"bottom"},
}};

// Linear search by exact, case-sensitive name; nullopt for a name not in the table, which each
// caller turns into an error.
template <typename E, std::size_t N>
std::optional<E> lookup(const std::array<std::pair<E, const char16_t*>, N>& names, QStringView text)
{
    for (const auto& [value, name] : names)
        if (text == QStringView(name))
            return value;
    return std::nullopt;
}

// The reverse search; a value with no pair gives an empty string.
template <typename E, std::size_t N> QString nameOf(const std::array<std::pair<E, const char16_t*>, N>& names, E value)
{
    for (const auto& [v, name] : names)
        if (v == value)
            return QString::fromUtf16(name);
    return QString();
}

// Ten significant digits without trailing zeros: 12.5 stays "12.5" and 1.0/3 becomes
// "0.3333333333".
QString number(double value)
{
    return QString::number(value, 'g', 10);
}

// Names of the set bits in table order, separated by spaces; no bit set gives an empty string.
QString flagsText(int flags, const auto& names)
{
    QStringList parts;
    for (const auto& [flag, name] : names)
        if (flags & flag)
            parts << QString::fromUtf16(name);
    return parts.join(u' ');
}

// Raised inside the reader with the reason in the operator's words.
struct TBadDocument
{
    QString Reason;
};

// Parses one template document with a single pull reader. Every helper reads attributes of the
// element the reader currently stands on, and every failure leaves by throwing, so callers never
// check a result.
class TReader
{
public:
    explicit TReader(const QByteArray& data) : m_xml(data) {}

    void Read(TReportTemplate& report)
    {
        // An empty or unparsable document has no first element; fail() picks the incomplete or the
        // damaged message by the reader's error.
        if (!m_xml.readNextStartElement())
            fail();
        if (m_xml.name() != TTemplateXml::RootName)
            throw TBadDocument{u"这不是本程序的打印样式."_s};
        // The format must be a whole number from 1 up to FormatVersion: a missing or non-numeric
        // attribute fails toInt, and with FormatVersion 1 a document saying 2 is refused as newer.
        const QString version = m_xml.attributes().value(u"format"_s).toString();
        bool ok = false;
        const int format = version.toInt(&ok);
        if (!ok || format < 1)
            throw TBadDocument{u"打印样式没有可用的格式版本, 无法读取."_s};
        if (format > TTemplateXml::FormatVersion)
            throw TBadDocument{u"打印样式的格式版本 %1 比本程序新, 请升级程序后再使用."_s.arg(format)};
        report.Title = m_xml.attributes().value(u"title"_s).toString();
        // Children of the root come in any order; a later page element overwrites the earlier one,
        // bands are kept in document order, and any other element ends the read.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"page"_s)
                readPage(report.Page);
            else if (m_xml.name() == u"band"_s)
                report.Bands.append(readBand());
            else
                unknown();
        }
        // readNextStartElement also stops on a reader error, which must not pass for a normal end
        // of the root.
        if (m_xml.hasError())
            fail();
    }

private:
    // A premature end, as in a cut-off file, gets the incomplete message; any other reader error
    // is reported with its line number.
    [[noreturn]] void fail()
    {
        if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            throw TBadDocument{
                u"打印样式已损坏 (第 %1 行: %2), 无法读取."_s.arg(m_xml.lineNumber()).arg(m_xml.errorString())};
        throw TBadDocument{u"打印样式不完整, 无法读取."_s};
    }
    [[noreturn]] void unknown()
    {
        throw TBadDocument{
            u"打印样式已损坏 (第 %1 行: 不认识的内容 \"%2\"), 无法读取."_s.arg(m_xml.lineNumber()).arg(m_xml.name())};
    }
    [[noreturn]] void badValue(const QString& attribute, const QString& value)
    {
        throw TBadDocument{u"打印样式已损坏 (第 %1 行: %2 的值 \"%3\" 不对), 无法读取."_s.arg(m_xml.lineNumber())
                               .arg(attribute, value)};
    }

    // A missing attribute gives `fallback`, but one that is present and empty gives an empty
    // string.
    QString text(const QString& name, const QString& fallback = QString()) const
    {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        return attributes.hasAttribute(name) ? attributes.value(name).toString() : fallback;
    }
    // Missing or empty means `fallback`; otherwise the text must be a finite number within ±10000,
    // so "abc" or "2e5" are rejected as damage.
    double real(const QString& name, double fallback)
    {
        const QString value = text(name);
        if (value.isEmpty())
            return fallback;
        bool ok = false;
        const double result = value.toDouble(&ok);
        if (!ok || !std::isfinite(result) || result < -10000 || result > 10000)
            badValue(name, value);
        return result;
    }
    // Bounds are inclusive: with 1 to 50, "0" and "51" are rejected, and so is "1.5", which is not
    // an integer.
    int integer(const QString& name, int fallback, int low, int high)
    {
        const QString value = text(name);
        if (value.isEmpty())
            return fallback;
        bool ok = false;
        const int result = value.toInt(&ok);
        if (!ok || result < low || result > high)
            badValue(name, value);
        return result;
    }
    // Only "0" and "1" are accepted; "true" or "yes" count as damage.
    bool flag(const QString& name, bool fallback)
    {
        const QString value = text(name);
        if (value.isEmpty())
            return fallback;
        if (value != u"0"_s && value != u"1"_s)
            badValue(name, value);
        return value == u"1"_s;
    }
    // Any text QColor can read, such as "#ff0000"; an unreadable colour is damage rather than a
    // silent default.
    QColor color(const QString& name, const QColor& fallback)
    {
        const QString value = text(name);
        if (value.isEmpty())
            return fallback;
        const QColor result = QColor::fromString(value);
        if (!result.isValid())
            badValue(name, value);
        return result;
    }
    // Unlike the other readers, only a missing attribute gives `fallback`: one that is present and
    // empty means no flag at all, which is how a text object written as align="" comes back as 0
    // and not as the default. Each space-separated name must be in `names`.
    template <typename E, std::size_t N>
    int flags(const QString& name, int fallback, const std::array<std::pair<E, const char16_t*>, N>& names)
    {
        if (!m_xml.attributes().hasAttribute(name))
            return fallback;
        const QString value = text(name);
        int result = 0;
        for (const QStringView part : QStringView(value).split(u' ', Qt::SkipEmptyParts)) {
            const std::optional<E> one = lookup(names, part);
            if (!one)
                badValue(name, value);
            result |= int(*one);
        }
        return result;
    }

    void readPage(RReportPage& page)
    {
        // A4 in millimetres by default; a side under 10 mm is rejected.
        page.Size = QSizeF(real(u"width"_s, 210), real(u"height"_s, 297));
        if (page.Size.width() < 10 || page.Size.height() < 10)
            badValue(u"width"_s, text(u"width"_s));
        page.Landscape = flag(u"landscape"_s, false);
        page.LeftMargin = real(u"left"_s, 10);
        page.TopMargin = real(u"top"_s, 10);
        page.RightMargin = real(u"right"_s, 10);
        page.BottomMargin = real(u"bottom"_s, 10);
        page.Columns = integer(u"columns"_s, 1, 1, 50);
        page.ColumnGap = real(u"column-gap"_s, 0);
        page.RowPitch = real(u"row-pitch"_s, 0);
        // Margins are checked only after all of them are read: the printable width and height must
        // both be positive, so margins that cover the whole paper are refused.
        if (page.PrintableWidth() <= 0 || page.PrintableHeight() <= 0)
            throw TBadDocument{u"打印样式已损坏 (页边距比纸张还大), 无法读取."_s};
        // Write produces the page as an empty element; any content it has is passed over unread.
        m_xml.skipCurrentElement();
    }

    RReportBand readBand()
    {
        RReportBand band;
        // The kind has no default: a missing kind reads as empty text, which is not in BandNames,
        // so it fails like an unknown one.
        const std::optional<TBandKind> kind = lookup(BandNames, text(u"kind"_s));
        if (!kind)
            badValue(u"kind"_s, text(u"kind"_s));
        band.Kind = *kind;
        // The band's own default height stands when the attribute is missing; zero is allowed,
        // negative is not.
        band.Height = real(u"height"_s, band.Height);
        if (band.Height < 0)
            badValue(u"height"_s, text(u"height"_s));
        band.Condition = text(u"condition"_s);
        band.SelectedRowsOnly = flag(u"selected-rows"_s, false);
        band.StartNewPage = flag(u"new-page"_s, false);
        // Every child of a band must be an object element named after its kind; readObject
        // consumes it up to its end tag.
        while (m_xml.readNextStartElement()) {
            const std::optional<TObjectKind> objectKind = lookup(ObjectNames, m_xml.name());
            if (!objectKind)
                unknown();
            band.Objects.append(readObject(*objectKind));
        }
        return band;
    }

    RReportObject readObject(TObjectKind kind)
    {
        RReportObject o;
        o.Kind = kind;
        o.Name = text(u"name"_s);
        // Width and height may be zero, as for a flat line, but not negative; x and y are held
        // only to the general ±10000 range.
        o.Rect = QRectF(real(u"x"_s, 0), real(u"y"_s, 0), real(u"width"_s, 0), real(u"height"_s, 0));
        if (o.Rect.width() < 0 || o.Rect.height() < 0)
            badValue(u"width"_s, text(u"width"_s));
        o.FontFamily = text(u"font"_s);
        o.FontSize = real(u"size"_s, o.FontSize);
        if (o.FontSize <= 0 || o.FontSize > 400)
            badValue(u"size"_s, text(u"size"_s));
        o.Bold = flag(u"bold"_s, false);
        o.Italic = flag(u"italic"_s, false);
        o.Alignment = Qt::Alignment(flags(u"align"_s, int(o.Alignment), AlignNames));
        o.WordWrap = flag(u"wrap"_s, false);
        o.CanGrow = flag(u"can-grow"_s, false);
        o.Format = text(u"format"_s);
        // Colour and frame width fall back to the defaults of a new object, which are the values
        // Write leaves out; fill falls back to an invalid colour, which means no fill.
        o.Color = color(u"color"_s, o.Color);
        o.Fill = color(u"fill"_s, QColor());
        o.Frame = flags(u"frame"_s, FrameNone, FrameNames);
        o.FrameWidth = real(u"frame-width"_s, o.FrameWidth);
        o.Source = text(u"source"_s);
        // Both default to on; Write stores them only for pictures and bar codes, so objects of any
        // other kind always read them back as true.
        o.KeepAspect = flag(u"keep-aspect"_s, true);
        if (kind == TObjectKind::Barcode) {
            // A bar code without a type reads as code128; a type that is present but empty or
            // unknown is damage.
            const std::optional<TBarcodeType> type = lookup(BarcodeNames, text(u"type"_s, u"code128"_s));
            if (!type)
                badValue(u"type"_s, text(u"type"_s));
            o.Barcode = *type;
        }
        o.ShowText = flag(u"show-text"_s, true);
        // The element's content becomes the object's text and the reader ends on the object's end
        // tag; a nested element sets a reader error, which fail() reports as damage.
        o.Text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            fail();
        return o;
    }

    QXmlStreamReader m_xml;
};

} // namespace

// Both give an empty string for a value the tables do not list.
QString TTemplateXml::BandName(TBandKind kind)
{
    return nameOf(BandNames, kind);
}

QString TTemplateXml::BarcodeName(TBarcodeType type)
{
    return nameOf(BarcodeNames, type);
}

// Fields that do not apply to an object's kind are not written, so they read back as defaults: a
// line's Bold, for instance, always comes back false.
QByteArray TTemplateXml::Write(const TReportTemplate& report)
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(RootName);
    xml.writeAttribute(u"format"_s, QString::number(FormatVersion));
    if (!report.Title.isEmpty())
        xml.writeAttribute(u"title"_s, report.Title);

    const RReportPage& page = report.Page;
    // writeEmptyElement leaves the element open for attributes, so the writeAttribute calls below
    // all land on page.
    xml.writeEmptyElement(u"page"_s);
    xml.writeAttribute(u"width"_s, number(page.Size.width()));
    xml.writeAttribute(u"height"_s, number(page.Size.height()));
    xml.writeAttribute(u"landscape"_s, page.Landscape ? u"1"_s : u"0"_s);
    xml.writeAttribute(u"left"_s, number(page.LeftMargin));
    xml.writeAttribute(u"top"_s, number(page.TopMargin));
    xml.writeAttribute(u"right"_s, number(page.RightMargin));
    xml.writeAttribute(u"bottom"_s, number(page.BottomMargin));
    xml.writeAttribute(u"columns"_s, QString::number(page.Columns));
    xml.writeAttribute(u"column-gap"_s, number(page.ColumnGap));
    xml.writeAttribute(u"row-pitch"_s, number(page.RowPitch));

    // A default-constructed object: colour and frame width are written only when they differ from
    // it, to match the fallbacks the reader uses.
    const RReportObject plain;
    for (const RReportBand& band : report.Bands) {
        xml.writeStartElement(u"band"_s);
        xml.writeAttribute(u"kind"_s, BandName(band.Kind));
        xml.writeAttribute(u"height"_s, number(band.Height));
        if (!band.Condition.isEmpty())
            xml.writeAttribute(u"condition"_s, band.Condition);
        if (band.SelectedRowsOnly)
            xml.writeAttribute(u"selected-rows"_s, u"1"_s);
        if (band.StartNewPage)
            xml.writeAttribute(u"new-page"_s, u"1"_s);
        for (const RReportObject& o : band.Objects) {
            xml.writeStartElement(nameOf(ObjectNames, o.Kind));
            if (!o.Name.isEmpty())
                xml.writeAttribute(u"name"_s, o.Name);
            xml.writeAttribute(u"x"_s, number(o.Rect.x()));
            xml.writeAttribute(u"y"_s, number(o.Rect.y()));
            xml.writeAttribute(u"width"_s, number(o.Rect.width()));
            xml.writeAttribute(u"height"_s, number(o.Rect.height()));
            // Font settings are written only for text and bar codes; alignment, wrapping, growing
            // and format only for text.
            if (o.Kind == TObjectKind::Text || o.Kind == TObjectKind::Barcode) {
                if (!o.FontFamily.isEmpty())
                    xml.writeAttribute(u"font"_s, o.FontFamily);
                xml.writeAttribute(u"size"_s, number(o.FontSize));
                if (o.Bold)
                    xml.writeAttribute(u"bold"_s, u"1"_s);
                if (o.Italic)
                    xml.writeAttribute(u"italic"_s, u"1"_s);
            }
            if (o.Kind == TObjectKind::Text) {
                // Alignment is always written for text, even as an empty list, because the reader
                // turns a missing align into the default but an empty one into no bits.
                xml.writeAttribute(u"align"_s, flagsText(int(o.Alignment), AlignNames));
                if (o.WordWrap)
                    xml.writeAttribute(u"wrap"_s, u"1"_s);
                if (o.CanGrow)
                    xml.writeAttribute(u"can-grow"_s, u"1"_s);
                if (!o.Format.isEmpty())
                    xml.writeAttribute(u"format"_s, o.Format);
            }
            if (o.Color != plain.Color)
                xml.writeAttribute(u"color"_s, o.Color.name());
            if (o.Fill.isValid())
                xml.writeAttribute(u"fill"_s, o.Fill.name());
            if (o.Frame != FrameNone)
                xml.writeAttribute(u"frame"_s, flagsText(o.Frame, FrameNames));
            if (o.FrameWidth != plain.FrameWidth)
                xml.writeAttribute(u"frame-width"_s, number(o.FrameWidth));
            if (o.Kind == TObjectKind::Picture) {
                if (!o.Source.isEmpty())
                    xml.writeAttribute(u"source"_s, o.Source);
                xml.writeAttribute(u"keep-aspect"_s, o.KeepAspect ? u"1"_s : u"0"_s);
            }
            if (o.Kind == TObjectKind::Barcode) {
                xml.writeAttribute(u"type"_s, BarcodeName(o.Barcode));
                xml.writeAttribute(u"show-text"_s, o.ShowText ? u"1"_s : u"0"_s);
            }
            // An object without text gets an element with no content, which reads back as an empty
            // string.
            if (!o.Text.isEmpty())
                xml.writeCharacters(o.Text);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

bool TTemplateXml::Read(const QByteArray& data, TReportTemplate& report, QString* error)
{
    // Cleared first so that on failure the caller holds an empty template and not a stale one; the
    // parse goes into a local and is moved in only after the whole document has been read.
    report = TReportTemplate();
    try {
        TReportTemplate read;
        TReader(data).Read(read);
        report = std::move(read);
        return true;
    } catch (const TBadDocument& bad) {
        if (error)
            *error = bad.Reason;
        return false;
    }
}
