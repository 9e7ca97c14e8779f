#pragma once

#include "reports/model/ReportTemplate.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// One bar code as bars (or QR modules), encoded once and drawn at any size. An ISBN, with or without
// hyphens, ISBN-10 included, is coded as its EAN-13.
class TBarcode
{
public:
    TBarcode(TBarcodeType type, const QString& data);

    bool IsValid() const { return m_error.isEmpty(); }
    // Why the data cannot be coded, in the operator's words.
    QString Error() const { return m_error; }
    // The text printed under a linear code: the data as coded (an EAN-13 with its check digit).
    QString HumanText() const { return m_human; }
    // The bars, in the code's own units, and the code's size in them.
    const QList<QRectF>& Bars() const { return m_bars; }
    QSizeF Size() const { return m_size; }

    // Draws the bars filling `rect`; a QR code stays square and centred.
    void Paint(QPainter& painter, const QRectF& rect, const QColor& color) const;

private:
    TBarcodeType m_type;
    QList<QRectF> m_bars;
    QSizeF m_size;
    QString m_human;
    QString m_error;
};
