/*
 * Turns a value into report text by filling in a TField and handing it to TLwDataSet::DisplayText,
 * so reports format values as the list windows do. Text takes the type from the given field, or
 * guesses it from the variant's type for a computed value. It then puts in the template's format
 * only where the format suits that type: a date format goes through QtDateFormat, and a number
 * format is used only if IsNumberFormat accepts it. Any other format is dropped, and the field's
 * own DisplayFormat stays.
 */
#include "reports/engine/ValueFormat.h"

using namespace Qt::StringLiterals;

// Accepts only strings made entirely of 0, #, period and comma. "#,##0.00" passes, while "0.00 kg"
// or "yyyy" fails, and an empty string returns false.
bool TValueFormat::IsNumberFormat(const QString& format)
{
    if (format.isEmpty())
        return false;
    for (const QChar c : format)
        if (c != u'0' && c != u'#' && c != u'.' && c != u',')
            return false;
    return true;
}

QString TValueFormat::QtDateFormat(const QString& format)
{
    QString out;
    bool afterHour = false;
    // Reads the format in runs of one letter, compared case-insensitively, and maps each whole
    // run. "YYYY-MM-DD hh:nn:ss" gives "yyyy-MM-dd hh:mm:ss". The default branch never clears
    // afterHour, so separators do not break the link to the hour. In "hh:mm" the mm is therefore
    // minutes, while in "yyyy-mm" it is the month, because y clears the flag.
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i).toLower();
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run).toLower() == c)
            ++run;
        const auto repeat = [run](char16_t letter) { return QString(run, QChar(letter)); };
        switch (c.unicode()) {
        case u'y':
        case u'd':
            out += repeat(c.unicode());
            afterHour = false;
            break;
        case u'm':
            // minutes right after an hour, the month anywhere else
            out += repeat(afterHour ? u'm' : u'M');
            afterHour = false;
            break;
        case u'h':
            out += repeat(u'h');
            afterHour = true;
            break;
        case u'n':
            out += repeat(u'm');
            afterHour = false;
            break;
        case u's':
        case u'z':
            out += repeat(c.unicode());
            afterHour = false;
            break;
        default:
            // other ASCII letters would mean something to Qt; they print as written
            for (qsizetype k = 0; k < run; ++k) {
                const QChar literal = format.at(i + k);
                if (literal.isLetter() && literal.unicode() < 128)
                    out += u'\'' + QString(literal) + u'\'';
                else if (literal == u'\'')
                    out += u"''"_s;
                else
                    out += literal;
            }
            break;
        }
        i += run;
    }
    return out;
}

QString TValueFormat::Text(const QVariant& value, const TField* field, const QString& format)
{
    // Null and invalid values print as empty text before any type is guessed.
    if (value.isNull() || !value.isValid())
        return QString();
    TField shown = field ? *field : TField{};
    // With no field, integers, floating values, dates and date-times get their matching types.
    // Everything else is shown as a wide string, which takes no format.
    if (!field) {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            shown.Type = TFieldType::Integer;
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            shown.Type = TFieldType::Float;
            break;
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            shown.Type = TFieldType::DateTime;
            break;
        default:
            shown.Type = TFieldType::WideString;
            break;
        }
    }
    // A format that does not fit the type is ignored. For example, "0.00" on a date or "yyyy" on a
    // number keeps the field's own DisplayFormat.
    if (!format.isEmpty()) {
        if (shown.Type == TFieldType::DateTime)
            shown.DisplayFormat = QtDateFormat(format);
        else if ((shown.Type == TFieldType::Float || shown.Type == TFieldType::Integer) && IsNumberFormat(format))
            shown.DisplayFormat = format;
    }
    QVariant shownValue = value;
    // A bare QDate becomes midnight of that day, so the value matches the DateTime type chosen for
    // it.
    if (shown.Type == TFieldType::DateTime && value.typeId() == QMetaType::QDate)
        shownValue = value.toDate().startOfDay();
    return TLwDataSet::DisplayText(shown, shownValue);
}
