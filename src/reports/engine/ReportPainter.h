#pragma once

#include "reports/model/ReportTemplate.h"

#include <QFont>
#include <QHash>
#include <QRectF>
#include <QString>
#include <QVariant>

class QPainter;
class TReportData;

// Draws report objects and measures their text. Everything is drawn in the report's own units
// (1/1200 inch) onto a painter scaled to its device, so text breaks into the same lines on the
// screen, the printer and in a PDF, and a band measured once fits wherever it is painted.
class TReportPainter
{
public:
    static constexpr double UnitsPerMm = 1200.0 / 25.4;
    // The room between a text and its frame, in millimetres.
    static constexpr double TextPadX = 0.6;
    static constexpr double TextPadY = 0.3;

    // The object's font at its size in report units; the families the machine lacks fall back to
    // the CJK fonts a Linux desktop carries.
    static QFont Font(const RReportObject& object);
    static int TextFlags(const RReportObject& object);

    // Measures text heights for one object, remembering the widths of texts it has seen (the same
    // publisher or class name on thousands of rows is measured once).
    class TMeasurer
    {
    public:
        explicit TMeasurer(const RReportObject& object);
        // The object's height in millimetres that shows all of `text`; never less than its own.
        double Height(const QString& text);

    private:
        const RReportObject& m_object;
        QFont m_font;
        double m_lineHeight = 0;
        double m_room = 0; // the width the text has, in report units
        QHash<QString, double> m_widths;
    };

    // Sets `painter` up for a device with `devicePerMm` of its units per millimetre: from here on
    // the painter takes report units.
    static void Scale(QPainter& painter, double devicePerMm);
    // Paints one object in `rect` (millimetres on the page). `value` is the text, or for a picture the
    // file name, the picture's bytes or the key for its source.
    static void Paint(QPainter& painter, const RReportObject& object, const QRectF& rect, const QVariant& value,
                      const TReportData& data);
    // The picture a picture object shows for `value`.
    static QImage Picture(const RReportObject& object, const QVariant& value, const TReportData& data);
};
