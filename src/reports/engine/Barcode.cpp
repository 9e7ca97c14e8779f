/*
 * Encodes text once, at construction, through the zint library and keeps only the bar rectangles
 * and the symbol's size, in zint's own vector units; Paint then scales those rectangles into
 * whatever rectangle it is given. Every failure on the way stores a message for the operator in
 * m_error and leaves no bars, which makes IsValid false and Paint draw nothing. ISBN and EAN input
 * is first reduced to its digits and then passed to zint's ISBN or EAN symbology.
 */
#include "reports/engine/Barcode.h"

#include <QPainter>
#include <memory>
#include <zint.h>

using namespace Qt::StringLiterals;

namespace {

// Lets the unique_ptr in the constructor free the zint symbol with ZBarcode_Delete on every return
// path.
struct TSymbolDeleter
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

// The digits of an ISBN or EAN ("978-7-111-12345-6", "7-111-12345-X"); empty when it is not one.
QString digitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        // Hyphens and spaces are dropped, an x in either case becomes X, and any other character
        // rejects the whole text: "7-111-12345-x" gives "711112345X".
        if (c.isDigit())
            digits += c;
        else if (c == u'X' || c == u'x')
            digits += u'X';
        else if (c != u'-' && c != u' ')
            return QString();
    }
    return digits;
}

} // namespace

TBarcode::TBarcode(TBarcodeType type, const QString& data) : m_type(type)
{
    const QString text = data.trimmed();
    // Data that is only whitespace counts as empty, so no symbol is created for it.
    if (text.isEmpty()) {
        m_error = u"没有要打印成条码的内容."_s;
        return;
    }
    std::unique_ptr<zint_symbol, TSymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        m_error = u"条码无法生成."_s;
        return;
    }
    // zint prints no text under the bars; the text for that is kept in m_human, and a QR code
    // never gets any.
    symbol->show_hrt = 0;
    symbol->input_mode = UNICODE_MODE;
    // Code 128 and QR are given the trimmed text as UTF-8; for EAN-13 the Latin-1 digits replace
    // it below.
    QByteArray coded = text.toUtf8();
    switch (type) {
    case TBarcodeType::Code128:
        symbol->symbology = BARCODE_CODE128;
        m_human = text;
        break;
    case TBarcodeType::QrCode:
        symbol->symbology = BARCODE_QRCODE;
        break;
    case TBarcodeType::Ean13: {
        const QString digits = digitsOf(text);
        // Only 10, 12 or 13 digits pass; "978-7-111-12345-6" gives 13 digits that start with 978,
        // so it goes to the ISBN symbology.
        if (digits.size() != 10 && digits.size() != 12 && digits.size() != 13) {
            m_error = u"\"%1\" 不是 ISBN 或 EAN-13 号码."_s.arg(text);
            return;
        }
        // ISBN-10 and the 978/979 books go through the ISBN rules, which check the check digit
        const bool isbn = digits.size() == 10 || digits.startsWith(u"978"_s) || digits.startsWith(u"979"_s);
        symbol->symbology = isbn ? BARCODE_ISBNX : BARCODE_EANX;
        coded = digits.toLatin1();
        break;
    }
    }
    const int result =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(coded.constData()), int(coded.size()));
    // Results below ZINT_ERROR are warnings and still give a symbol.
    if (result >= ZINT_ERROR) {
        m_error = u"\"%1\" 无法打印成条码: %2"_s.arg(text, QString::fromLatin1(symbol->errtxt));
        return;
    }
    // Renders the symbol to vector form without rotation; the rectangles read below come from this
    // step.
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector) {
        m_error = u"\"%1\" 无法打印成条码: %2"_s.arg(text, QString::fromLatin1(symbol->errtxt));
        return;
    }
    // For EAN-13 the printed text is the text zint built for the symbol, with any '+' removed, so
    // it carries the check digit.
    if (type == TBarcodeType::Ean13)
        m_human = QString::fromLatin1(reinterpret_cast<const char*>(symbol->text)).remove(u'+');
    m_size = QSizeF(symbol->vector->width, symbol->vector->height);
    // Only rectangles with one of the two colour values tested become bars; a symbol with no such
    // bar or with an empty size is reported as not codable.
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        if (r->colour == -1 || r->colour == 7)
            m_bars.append(QRectF(r->x, r->y, r->width, r->height));
    if (m_bars.isEmpty() || m_size.isEmpty())
        m_error = u"\"%1\" 无法打印成条码."_s.arg(text);
}

void TBarcode::Paint(QPainter& painter, const QRectF& rect, const QColor& color) const
{
    if (!IsValid() || rect.isEmpty())
        return;
    QRectF target = rect;
    // A QR code gets the largest centred square: a 40×20 rect gives a 20×20 square whose left edge
    // is 10 in from the rect's left edge.
    if (m_type == TBarcodeType::QrCode) {
        const double side = std::min(rect.width(), rect.height());
        target = QRectF(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    }
    // Linear codes stretch on each axis separately; with sx = 0.5, a bar at x = 2 with width 1 is
    // drawn at target.x() + 1 with width 0.5.
    const double sx = target.width() / m_size.width();
    const double sy = target.height() / m_size.height();
    // The pen and brush are set only between save and restore, so the caller's painter comes back
    // unchanged.
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (const QRectF& bar : m_bars)
        painter.drawRect(
            QRectF(target.x() + bar.x() * sx, target.y() + bar.y() * sy, bar.width() * sx, bar.height() * sy));
    painter.restore();
}
