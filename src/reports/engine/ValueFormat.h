#pragma once

#include "data/sets/LwDataSet.h"

#include <QString>
#include <QVariant>

// How a report shows a value: as the program shows it everywhere (money with two decimals, whole
// dates without a time), or in a template's display format. Number formats are "0", "0.00", "0.##"
// and "#,##0.00"; date formats are written "yyyy-mm-dd hh:nn:ss" (an "mm" after the hour is minutes),
// so a template reads the same as the list windows' own formats.
class TValueFormat
{
public:
    // The text of `value`, read from `field` (nullptr for a computed value), in `format` when given.
    static QString Text(const QVariant& value, const TField* field, const QString& format);
    // The date format in Qt's letters.
    static QString QtDateFormat(const QString& format);
    // True when `format` is a number format rather than a date format.
    static bool IsNumberFormat(const QString& format);
};
